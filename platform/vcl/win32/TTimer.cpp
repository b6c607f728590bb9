#include "platform/vcl/TTimer.h"

#include "platform/windows/WindowsApi.h"

#include <map>

// The system names a thread timer by the number it gave it; the tick finds its timer by that number.
struct TNativeTimer {
    UINT_PTR Id = 0;
};

namespace {

std::map<UINT_PTR, TTimer*>& NativeTimers()
{
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
}

} // namespace

// A timer of the thread, without a window: the message loop hands WM_TIMER to the procedure.
void TTimer::StartNative()
{
    struct TProcedure {
        static void CALLBACK Tick(HWND, UINT, UINT_PTR Id, DWORD)
        {
            const auto found = NativeTimers().find(Id);
            if (found != NativeTimers().end())
                found->second->Tick();
        }
    };
    const UINT_PTR id = SetTimer(nullptr, 0, FInterval, &TProcedure::Tick);
    if (id == 0)
        return;
    FNative = new TNativeTimer{id};
    NativeTimers()[id] = this;
}

void TTimer::StopNative()
{
    if (!FNative)
        return;
    KillTimer(nullptr, FNative->Id);
    NativeTimers().erase(FNative->Id);
    delete FNative;
    FNative = nullptr;
}
