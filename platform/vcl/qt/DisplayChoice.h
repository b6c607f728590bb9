#pragma once

#include <optional>
#include <string>
#include <vector>

// What the environment says about the window systems within reach. An empty value is an unset one.
struct TDisplayEnvironment {
    std::string Display = {};        // DISPLAY
    std::string WaylandDisplay = {}; // WAYLAND_DISPLAY
    std::string WaylandSocket = {};  // WAYLAND_SOCKET, a connection handed over by the compositor
    std::string RuntimeDir = {};     // XDG_RUNTIME_DIR, where Wayland sockets live
    std::string QpaPlatform = {};    // QT_QPA_PLATFORM, the user's own choice

    static TDisplayEnvironment OfProcess();
};

enum class TWindowSystem { X11, Wayland, Other };

// One platform to try, as Qt names it, and the window system behind it.
struct TPlatformCandidate {
    std::string Name = {};
    TWindowSystem System = TWindowSystem::Other;
};

// The platforms to try, best first. The user's QT_QPA_PLATFORM is taken as it stands. Otherwise X11
// comes first wherever DISPLAY is set, Wayland sessions included (XWayland): a Wayland compositor
// places windows itself, so only on X11 does the window go where the program puts it. Empty: no
// window system at all.
std::vector<TPlatformCandidate> PlatformCandidates(const TDisplayEnvironment& Environment);

// Why no window can be shown here at all, if so.
std::optional<std::string> NoDisplayReason(const TDisplayEnvironment& Environment);

// The place a Wayland client connects to: WAYLAND_DISPLAY (wayland-0 when unset), under
// XDG_RUNTIME_DIR unless it is a path of its own.
std::string WaylandSocketPath(const TDisplayEnvironment& Environment);

// The one line that says which display could not be opened and what to do; for the first candidate,
// the one the user meant.
std::string CannotOpenMessage(const TDisplayEnvironment& Environment, const TPlatformCandidate& Candidate);

// A desktop's scale factor rounded to a whole one, halves up, never below 1: window edges then stay
// on device pixels.
int WholeScaleFactor(double DesktopFactor);

// QT_SCREEN_SCALE_FACTORS ("2;1.5" or "eDP-1=1.5;HDMI-1=1") with every factor made whole; entries
// that are not understood are left out.
std::string WholeScreenScaleFactors(const std::string& Factors);

// The whole factor the windows are scaled by on the first screen, from the variables as
// WholeScreenScaleFactors and WholeScaleFactor leave them: the screen's factor (the first of
// QT_SCREEN_SCALE_FACTORS, else the desktop's resolution over 96) times QT_SCALE_FACTOR.
int WholeDesktopFactor(std::optional<double> DesktopDpi, const std::string& ScaleFactor,
                       const std::string& ScreenScaleFactors);

// The resolution an X desktop asks of its programs: Xft.dpi in the resource text of the root window.
std::optional<double> XftDpiOf(const std::string& Resources);

// The font resolution to fix before Qt starts, if any. A desktop scaled by less than 1.5 is drawn
// unscaled, but Qt would still hand its resolution to the style and to point sizes and so change
// the layout; 96 undoes that. From 1.5 on, Qt scales by the whole factor and keeps 96 itself.
std::optional<int> FontDpiToFix(std::optional<double> DesktopDpi);
