#pragma once

#include "platform/vcl/AlignLayout.h"
#include "platform/vcl/qt/DisplayChoice.h"

#include <memory>
#include <optional>

// What trying a display found out.
struct TDisplayAnswer {
    bool Opened = false;
    // An X desktop's Xft.dpi, which is its scale factor.
    std::optional<double> DesktopDpi = std::nullopt;
    // The part of the screen that panels leave to windows (_NET_WORKAREA of the current desktop, else
    // the whole screen), in device pixels; X11 only.
    std::optional<TBounds> WorkArea = std::nullopt;
    // The connection of the try, to be let go once the toolkit has connected: an X server with no
    // other client starts over when the last one leaves, and refuses connections meanwhile.
    std::shared_ptr<void> Connection = nullptr;
};

// Whether a client can connect to that display now, asked the way the toolkit will ask: the toolkit
// itself ends the process when it cannot, so it is asked only once this says yes. Platforms of
// other window systems are taken on trust.
TDisplayAnswer TryDisplay(const TDisplayEnvironment& Environment, const TPlatformCandidate& Candidate);
