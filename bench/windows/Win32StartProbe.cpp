// Linked into both Windows start-up programs, so that both stop at the same point: once the first
// paint of the shown windows has been handled completely, each shown window is asked to close, and
// the program ends as it would when the user closes it. DRIVEUSAGE_BENCH_VERBOSE=1 tells on stderr
// how many windows were painted and when, in wall-clock and CPU time since the process was made,
// and the same for the start of the program's own code (its static initialisation).
//
// A thread's timer message is the last thing its queue hands out: only when nothing is posted or
// sent and no window of the thread has anything left to paint. A timer set before main runs
// therefore comes at the first moment the program's loop has nothing else to do; once a window is
// shown, that is the end of its first paint, its child windows' included. Nothing watches each
// message: a hook would cost both programs a call to the wineserver for every message they handle.
#include "platform/windows/WindowsApi.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The thread's shown windows, child windows included, and how many of them still wait for a paint.
struct TPaintState {
    int Shown = 0;
    int Unpainted = 0;
} PaintState;

BOOL CALLBACK CountWindow(HWND Window, LPARAM)
{
    if (!IsWindowVisible(Window))
        return TRUE;
    ++PaintState.Shown;
    if (GetUpdateRect(Window, nullptr, FALSE))
        ++PaintState.Unpainted;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND Window, LPARAM)
{
    if (IsWindowVisible(Window)) {
        CountWindow(Window, 0);
        EnumChildWindows(Window, &CountWindow, 0);
    }
    return TRUE;
}

BOOL CALLBACK CloseTopLevel(HWND Window, LPARAM)
{
    if (IsWindowVisible(Window))
        PostMessageW(Window, WM_CLOSE, 0, 0);
    return TRUE;
}

// Wall-clock time since the process was made and the CPU time it has used, in milliseconds.
struct TTimes {
    double Wall = 0;
    double Cpu = 0;
};

TTimes TimesSinceStart()
{
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimePreciseAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
        return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    };
    return {(ticks(now) - ticks(created)) / 10000.0, (ticks(kernel) + ticks(user)) / 10000.0};
}

extern const TTimes StaticInitialisation;

void CALLBACK CheckFirstPaint(HWND, UINT, UINT_PTR Timer, DWORD)
{
    PaintState = {};
    EnumThreadWindows(GetCurrentThreadId(), &CountTopLevel, 0);
    // Before any window is shown, or while one still waits for its paint, the timer comes again.
    if (PaintState.Shown == 0 || PaintState.Unpainted > 0)
        return;
    KillTimer(nullptr, Timer);
    if (std::getenv("DRIVEUSAGE_BENCH_VERBOSE")) {
        const TTimes painted = TimesSinceStart();
        std::fprintf(stderr,
                     "static initialisation at %.1f ms (%.0f ms CPU), first complete paint of %d windows at %.1f ms "
                     "(%.0f ms CPU)\n",
                     StaticInitialisation.Wall, StaticInitialisation.Cpu, PaintState.Shown, painted.Wall, painted.Cpu);
    }
    EnumThreadWindows(GetCurrentThreadId(), &CloseTopLevel, 0);
}

const TTimes StaticInitialisation = TimesSinceStart();
const UINT_PTR FirstPaintTimer = SetTimer(nullptr, 0, 0, &CheckFirstPaint);

} // namespace
