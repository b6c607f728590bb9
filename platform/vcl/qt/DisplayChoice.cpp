/*
 * Turns environment variables and desktop resolutions into decisions made before Qt starts,
 * without opening a display. TDisplayEnvironment::OfProcess takes a snapshot of the variables, and
 * the other functions work on the values they are handed, so the same input gives the same answer.
 * PlatformCandidates sets the order of platforms to try, which NoDisplayReason builds on, while
 * CannotOpenMessage words the failure of one candidate. The scale functions share ParseFactor,
 * which refuses bad numbers, and WholeScaleFactor, which does the rounding, so they agree on where
 * a factor tips over to the next whole one.
 */
#include "platform/vcl/qt/DisplayChoice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    return value ? value : "";
}

TPlatformCandidate Candidate(const std::string& name)
{
    // Qt takes arguments after a colon ("xcb:foo"); the plugin's name comes before it.
    const std::string plugin = name.substr(0, name.find(':'));
    // The shortened name serves the comparison alone; the candidate keeps the full one, so the
    // arguments are not lost.
    if (plugin == "xcb")
        return {name, TWindowSystem::X11};
    // A prefix test, so that variants such as "wayland-egl" count as Wayland too.
    if (plugin.starts_with("wayland"))
        return {name, TWindowSystem::Wayland};
    return {name, TWindowSystem::Other};
}

std::optional<double> ParseFactor(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" ends early and is refused whole
    // rather than read as 1.5.
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

} // namespace

TDisplayEnvironment TDisplayEnvironment::OfProcess()
{
    return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("WAYLAND_SOCKET"), Variable("XDG_RUNTIME_DIR"),
            Variable("QT_QPA_PLATFORM")};
}

std::vector<TPlatformCandidate> PlatformCandidates(const TDisplayEnvironment& Environment)
{
    std::vector<TPlatformCandidate> candidates;
    // A choice by the user shuts out the guesses below: DISPLAY and WAYLAND_DISPLAY add nothing to
    // it. Empty names are skipped, so "xcb;;wayland" gives two candidates.
    if (!Environment.QpaPlatform.empty()) {
        std::istringstream list(Environment.QpaPlatform);
        for (std::string name; std::getline(list, name, ';');)
            if (!name.empty())
                candidates.push_back(Candidate(name));
        return candidates;
    }
    if (!Environment.Display.empty())
        candidates.push_back({"xcb", TWindowSystem::X11});
    if (!Environment.WaylandDisplay.empty() || !Environment.WaylandSocket.empty())
        candidates.push_back({"wayland", TWindowSystem::Wayland});
    return candidates;
}

std::optional<std::string> NoDisplayReason(const TDisplayEnvironment& Environment)
{
    if (PlatformCandidates(Environment).empty())
        return "DISPLAY is not set";
    return std::nullopt;
}

std::string WaylandSocketPath(const TDisplayEnvironment& Environment)
{
    std::string name = Environment.WaylandDisplay.empty() ? "wayland-0" : Environment.WaylandDisplay;
    // An absolute path stands by itself. Otherwise "wayland-1" with the folder "/run/user/1000"
    // gives "/run/user/1000/wayland-1"; without a folder the bare name is returned.
    if (name.starts_with('/') || Environment.RuntimeDir.empty())
        return name;
    return Environment.RuntimeDir + "/" + name;
}

std::string CannotOpenMessage(const TDisplayEnvironment& Environment, const TPlatformCandidate& Candidate)
{
    const std::string elsewhere = "run it in a desktop session, under Xvfb, or with QT_QPA_PLATFORM=offscreen";
    if (Candidate.System == TWindowSystem::X11) {
        // PlatformCandidates offers xcb of its own accord only when DISPLAY is set, so an X11
        // candidate without it comes from QT_QPA_PLATFORM.
        if (Environment.Display.empty())
            return "cannot open an X display: QT_QPA_PLATFORM=" + Environment.QpaPlatform +
                   " asks for X11 but DISPLAY is not set; set DISPLAY, or " + elsewhere;
        return "cannot open the X display \"" + Environment.Display +
               "\" (DISPLAY): no X server answers there; check DISPLAY, or " + elsewhere;
    }
    return "cannot open the Wayland display \"" + WaylandSocketPath(Environment) +
           "\" (WAYLAND_DISPLAY): no compositor answers there; check WAYLAND_DISPLAY and XDG_RUNTIME_DIR, or " +
           elsewhere;
}

int WholeScaleFactor(double DesktopFactor)
{
    // 1.49 gives 1, 1.5 gives 2, 2.4 gives 2 and 2.5 gives 3. Infinity and NaN count as unscaled.
    if (!std::isfinite(DesktopFactor) || DesktopFactor < 1.5)
        return 1;
    // Far beyond any screen; keeps the conversion defined.
    constexpr double Largest = 16;
    return static_cast<int>(std::floor(std::min(DesktopFactor, Largest) + 0.5));
}

std::string WholeScreenScaleFactors(const std::string& Factors)
{
    std::string result;
    std::istringstream list(Factors);
    for (std::string entry; std::getline(list, entry, ';');) {
        // The name keeps its equals sign, so the whole factor can simply be appended: "eDP-1=1.5"
        // becomes "eDP-1=" and "2".
        const auto equals = entry.rfind('=');
        const std::string name = equals == std::string::npos ? "" : entry.substr(0, equals + 1);
        const auto factor = ParseFactor(equals == std::string::npos ? entry : entry.substr(equals + 1));
        if (!factor)
            continue;
        // Tests the result and not the position in the list, so a dropped first entry leaves no
        // leading semicolon.
        if (!result.empty())
            result += ';';
        result += name + std::to_string(WholeScaleFactor(*factor));
    }
    return result;
}

int WholeDesktopFactor(std::optional<double> DesktopDpi, const std::string& ScaleFactor,
                       const std::string& ScreenScaleFactors)
{
    constexpr double DesignDpi = 96;
    int screen = DesktopDpi ? WholeScaleFactor(*DesktopDpi / DesignDpi) : 1;
    if (!ScreenScaleFactors.empty()) {
        const std::string first = ScreenScaleFactors.substr(0, ScreenScaleFactors.find(';'));
        // Without an equals sign rfind gives npos, and npos + 1 wraps to 0, so the entry is parsed
        // from its start. If it cannot be read, the factor from the resolution stays.
        if (const auto factor = ParseFactor(first.substr(first.rfind('=') + 1)))
            screen = WholeScaleFactor(*factor);
    }
    const auto global = ParseFactor(ScaleFactor);
    // Each part is rounded before multiplying: 144 dpi is 1.5 and becomes 2, a QT_SCALE_FACTOR of
    // "1.5" becomes 2, and the result is 4, not 2.25 rounded.
    return screen * (global ? WholeScaleFactor(*global) : 1);
}

std::optional<double> XftDpiOf(const std::string& Resources)
{
    std::istringstream lines(Resources);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        std::erase_if(name, [](char c) { return c == ' ' || c == '\t'; });
        if (name != "Xft.dpi")
            continue;
        std::string value = line.substr(colon + 1);
        // ParseFactor wants the number to fill the whole text, so a trailing blank would make it
        // refuse the value.
        std::erase_if(value, [](char c) { return c == ' ' || c == '\t'; });
        // The first Xft.dpi line settles the matter, even when its value cannot be read.
        return ParseFactor(value);
    }
    return std::nullopt;
}

std::optional<int> FontDpiToFix(std::optional<double> DesktopDpi)
{
    constexpr double DesignDpi = 96;
    // 120 dpi is 1.25, rounds to 1 and is fixed at 96; 144 dpi rounds to 2 and is left to Qt. An
    // unknown resolution fixes nothing.
    if (DesktopDpi && WholeScaleFactor(*DesktopDpi / DesignDpi) == 1)
        return static_cast<int>(DesignDpi);
    return std::nullopt;
}
