#include "DriveUsageApp.h"

#include "ui/FormFonts.h"
#include "ui/MainLayout.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include "platform/vcl/EDisplayUnavailable.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/TApplication.h"

int RunShowingFailures(const std::function<void()>& steps)
{
    try {
        steps();
    } catch (const EDisplayUnavailable& e) {
        // Without a window system the error box has nowhere to go: its one line goes to stderr.
        Application->ShowException(e);
        return NoDisplayStatus;
    } catch (...) {
        // What is not an Exception cannot be shown itself; an empty error box at least tells that
        // start-up failed.
        Application->HandleException(nullptr);
    }
    return 0;
}

int RunDriveUsage(std::unique_ptr<drives::DriveServices> provider)
{
    drives::UseDriveServices(std::move(provider));
    UseFormFonts();
    Application->SetLargestFormSize(WidenedWidthOf(MainWindowWidth), MainWindowHeight);
    const int exitCode = RunShowingFailures([] {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->Run();
    });
    // The windows go while the windowing system can still take them down, not after main returns.
    Application->Finalize();
    Form1 = nullptr;
    Form2 = nullptr;
    return exitCode;
}
