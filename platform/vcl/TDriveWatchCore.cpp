#include "platform/vcl/TDriveWatch.h"

#include "platform/vcl/TApplication.h"
#include "platform/vcl/TTimer.h"

TDriveWatch::TDriveWatch(TComponent* Owner) : TComponent(Owner), FDelay(new TTimer(this))
{
    FDelay->SetEnabled(false);
    FDelay->SetInterval(static_cast<unsigned>(Delay.count()));
    FDelay->OnTimer = [this](TObject* Sender) { DelayEnded(Sender); };
    StartNative();
}

TDriveWatch::~TDriveWatch()
{
    StopNative();
}

// Notices during the delay join the first: a stream of them still raises OnChange every Delay,
// never later.
void TDriveWatch::Noticed()
{
    if (!FDelay->Enabled())
        FDelay->SetEnabled(true);
}

void TDriveWatch::DelayEnded(TObject*)
{
    FDelay->SetEnabled(false);
    CallHandler(this, [this] {
        if (OnChange)
            OnChange(this);
    });
}
