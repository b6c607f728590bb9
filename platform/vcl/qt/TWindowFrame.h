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
    // The X server or the window manager told the window's geometry (ConfigureNotify): Qt may have
    // kept the size it asked for although the window manager kept another.
    static QEvent::Type ConfiguredEventType();

    // The frame around the window, in the window's pixels, as far as it is known; none where there
    // is no window manager. Known, if given, says whether the window manager has told it (under
    // X11; elsewhere it is always known).
    //
    // Under X11 this is the frame as the event loop last saw it, not as the server holds it this
    // instant: a form that reads its outer size and sets a new one in the same handler must see one
    // frame in both. A change between two events reaches the window as the event of
    // ChangedEventType(), after Reread.
    static QMargins Current(QWidget* Window, bool* Known = nullptr);

    // Takes Frame (in the window's pixels) as the window's frame until the window manager tells
    // another: the frame a maximised window will have again once it is restored.
    static void Assume(QWidget* Window, QMargins Frame);

    // Takes the frame the window manager holds now as the window's frame. A window manager that
    // sets no _NET_FRAME_EXTENTS has its frame read from the window tree: the window it framed the
    // client in, less any shadow it declares, and, in a frame window with alpha, less what is not
    // opaque. What is drawn is looked at again every 100 ms until a second of looks agrees, and is
    // not known (Current) until then.
    static void Reread(QWidget* Window);

    // Whether the frame last read came from the window tree; it may then change with any move.
    static bool ReadFromTree(QWidget* Window);

    // Before a hidden window is shown: asks the window manager for the frame it will draw, and waits
    // a short, bounded time for the answer. Does nothing where it cannot be asked.
    static void Request(QWidget* Window);
};
