#pragma once

#include <QEvent>
#include <QMargins>

class QWidget;

// The frame a window manager draws around a top-level window. The forms' outer sizes include it,
// but under X11 it is known only once the window manager has taken the window, which may be after
// the window is first shown; this follows it.
class TWindowFrame {
public:
    // Starts following the frames: a change reaches the window as an event of ChangedEventType().
    static void Watch();
    static QEvent::Type ChangedEventType();

    // The frame around the window, in the window's pixels, as far as it is known now; none where
    // there is no window manager. Known, if given, says whether the window manager has told it
    // (under X11; elsewhere it is always known).
    static QMargins Current(QWidget* Window, bool* Known = nullptr);

    // Before a hidden window is shown: asks the window manager for the frame it will draw, and waits
    // a short, bounded time for the answer. Does nothing where it cannot be asked.
    static void Request(QWidget* Window);
};
