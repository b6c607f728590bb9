#include "platform/vcl/qt/TWindowFrame.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QRect>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

namespace {

// A window manager answers the request within a few milliseconds; without an answer in this time
// the frame is taken when it arrives, and the window is placed again then.
constexpr auto RequestPatience = std::chrono::milliseconds(250);
constexpr auto RequestPoll = std::chrono::milliseconds(2);

xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

struct TAtoms {
    xcb_atom_t FrameExtents = XCB_ATOM_NONE;
    xcb_atom_t GtkFrameExtents = XCB_ATOM_NONE;
    xcb_atom_t RequestFrameExtents = XCB_ATOM_NONE;
    xcb_atom_t Supported = XCB_ATOM_NONE;
    xcb_atom_t SupportingWmCheck = XCB_ATOM_NONE;
};

// Interned once per connection; the X server keeps atoms for its whole life.
const TAtoms& Atoms(xcb_connection_t* connection)
{
    static xcb_connection_t* internedFor = nullptr;
    static TAtoms atoms;
    if (internedFor != connection) {
        atoms.FrameExtents = Atom(connection, "_NET_FRAME_EXTENTS");
        atoms.GtkFrameExtents = Atom(connection, "_GTK_FRAME_EXTENTS");
        atoms.RequestFrameExtents = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
        atoms.Supported = Atom(connection, "_NET_SUPPORTED");
        atoms.SupportingWmCheck = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
        internedFor = connection;
    }
    return atoms;
}

using TPropertyReply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

TPropertyReply Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                        std::uint32_t length)
{
    return TPropertyReply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, length), nullptr),
        &std::free);
}

// _NET_FRAME_EXTENTS (or another property of its form): left, right, top, bottom in device pixels.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    TPropertyReply reply = Property(connection, window, property, XCB_ATOM_CARDINAL, 4);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]), static_cast<int>(values[1]),
                    static_cast<int>(values[3]));
}

xcb_window_t Root(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window)
{
    return FrameExtents(connection, window, Atoms(connection).FrameExtents);
}

// A window manager that follows the desktop conventions runs now (a stale _NET_SUPPORTED of one that
// has gone does not count) and says it supports the atom.
bool ManagerSupports(xcb_connection_t* connection, xcb_atom_t feature)
{
    const TAtoms& atoms = Atoms(connection);
    const xcb_window_t root = Root(connection);
    TPropertyReply check = Property(connection, root, atoms.SupportingWmCheck, XCB_ATOM_WINDOW, 1);
    if (!check || check->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(check.get()) != 4)
        return false;
    const xcb_window_t manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
    TPropertyReply echo = Property(connection, manager, atoms.SupportingWmCheck, XCB_ATOM_WINDOW, 1);
    if (!echo || xcb_get_property_value_length(echo.get()) != 4 ||
        *static_cast<const xcb_window_t*>(xcb_get_property_value(echo.get())) != manager)
        return false;
    TPropertyReply supported = Property(connection, root, atoms.Supported, XCB_ATOM_ATOM, 1024);
    if (!supported || supported->type != XCB_ATOM_ATOM)
        return false;
    const auto* list = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    return std::find(list, list + count, feature) != list + count;
}

bool ManagerAnswersFrameRequests(xcb_connection_t* connection)
{
    return ManagerSupports(connection, Atoms(connection).RequestFrameExtents);
}

xcb_window_t ParentOf(xcb_connection_t* connection, xcb_window_t window)
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    return tree ? tree->parent : xcb_window_t{XCB_WINDOW_NONE};
}

// Alpha of one pixel of a ZPixmap image of depth 32, in the server's byte order.
std::uint32_t AlphaAt(const std::uint8_t* data, int index, bool msbFirst, std::uint32_t alphaMask)
{
    const std::uint8_t* p = data + std::ptrdiff_t{4} * index;
    const std::uint32_t pixel =
        msbFirst ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
                 : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
    return pixel & alphaMask;
}

// The bits of a window's pixels that are none of its visual's colours: its alpha, if it has one.
std::uint32_t AlphaMask(xcb_connection_t* connection, xcb_window_t window)
{
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    if (!attributes)
        return 0;
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth)) {
            if (depth.data->depth != 32)
                continue;
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == attributes->visual && visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                    return ~(visual.data->red_mask | visual.data->green_mask | visual.data->blue_mask);
            }
        }
    }
    return 0;
}

struct TSeenFrame {
    // The frame window has not been drawn around the client yet.
    bool Unpainted = false;
    std::optional<QMargins> Frame;
};

// A frame window with an alpha channel may hold a translucent shadow around the frame that is seen,
// declared nowhere (weston's X11 window manager, whose windows have neither _NET_FRAME_EXTENTS nor a
// shape that leaves the shadow out). The frame seen is what is opaque: on each side of the client,
// along the line through its middle, the opaque pixels next to it, up to the margin in the window.
// Nothing is known yet where the image cannot be had (a window not viewable, or partly off the
// screen).
// Deliberate: the opaque border and title bar count as frame, as any window manager's do, so under
// weston the frame seen has the program's sizes and the inside is smaller by them; only the shadow
// is left out.
TSeenFrame VisibleFrame(xcb_connection_t* connection, xcb_window_t frame, QRect client, QMargins margins)
{
    const std::uint32_t alphaMask = AlphaMask(connection, frame);
    if (alphaMask == 0)
        return {};
    const bool msbFirst = xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    struct TSide {
        int X, Y, Width, Height;
        // Pixel index of the n-th pixel outward from the client.
        int (*Outward)(int n, int length);
    };
    const int middleX = client.left() + client.width() / 2;
    const int middleY = client.top() + client.height() / 2;
    auto fromEnd = [](int n, int length) { return length - 1 - n; };
    auto fromStart = [](int n, int) { return n; };
    const TSide sides[4] = {
        {client.left() - margins.left(), middleY, margins.left(), 1, fromEnd},
        {middleX, client.top() - margins.top(), 1, margins.top(), fromEnd},
        {client.right() + 1, middleY, margins.right(), 1, fromStart},
        {middleX, client.bottom() + 1, 1, margins.bottom(), fromStart},
    };
    int seen[4] = {0, 0, 0, 0};
    bool anyPixels = false;
    bool drawn = true;
    for (int side = 0; side < 4; ++side) {
        const TSide& s = sides[side];
        if (s.Width <= 0 || s.Height <= 0)
            continue;
        xcb_generic_error_t* error = nullptr;
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(connection,
                                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, frame,
                                              static_cast<std::int16_t>(s.X), static_cast<std::int16_t>(s.Y),
                                              static_cast<std::uint16_t>(s.Width), static_cast<std::uint16_t>(s.Height),
                                              ~0u),
                                &error),
            &std::free);
        std::free(error);
        const int length = std::max(s.Width, s.Height);
        // Not viewable, or partly off the screen: nothing is seen for now.
        if (!image || image->depth != 32 || xcb_get_image_data_length(image.get()) < 4 * length)
            return {true, std::nullopt};
        anyPixels = true;
        const std::uint8_t* data = xcb_get_image_data(image.get());
        // Frame or shadow, something is drawn right next to the client; a window manager has yet to
        // draw a side that is transparent there (it clears a window it makes larger).
        drawn = drawn && AlphaAt(data, s.Outward(0, length), msbFirst, alphaMask) != 0;
        while (seen[side] < length && AlphaAt(data, s.Outward(seen[side], length), msbFirst, alphaMask) == alphaMask)
            ++seen[side];
    }
    if (!anyPixels)
        return {};
    if (!drawn)
        return {true, std::nullopt};
    return {false, QMargins(seen[0], seen[1], seen[2], seen[3])};
}

// The frame of a window manager that does not tell it: the window manager's window around the
// client, the root's child that holds it, less what lies outside the frame that is seen: a shadow
// it declares in _GTK_FRAME_EXTENTS of that window, or one it only draws translucent. Nothing while
// the client is not framed, or while its frame window is yet to be drawn (Unpainted then says so).
// FromPixels says whether it was told by what is drawn, which no event announces.
std::optional<QMargins> FrameAroundClient(xcb_connection_t* connection, xcb_window_t client, bool* Unpainted,
                                          bool* FromPixels)
{
    *Unpainted = false;
    *FromPixels = false;
    const xcb_window_t root = Root(connection);
    xcb_window_t frame = client;
    for (xcb_window_t parent = ParentOf(connection, frame); parent != root; parent = ParentOf(connection, frame)) {
        if (parent == XCB_WINDOW_NONE)
            return std::nullopt;
        frame = parent;
    }
    if (frame == client)
        return std::nullopt;
    using TGeometryReply = std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)>;
    TGeometryReply outer(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr), &std::free);
    TGeometryReply inner(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, client), nullptr), &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> offset(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, client, frame, 0, 0),
                                        nullptr),
        &std::free);
    if (!outer || !inner || !offset)
        return std::nullopt;
    // The frame window's own border counts on every side; the offset is measured inside it.
    const int border = outer->border_width;
    QMargins frameMargins(offset->dst_x + border, offset->dst_y + border,
                          outer->width - offset->dst_x - inner->width + border,
                          outer->height - offset->dst_y - inner->height + border);
    if (const auto shadow = FrameExtents(connection, frame, Atoms(connection).GtkFrameExtents))
        frameMargins -= *shadow;
    if (outer->depth == 32) {
        const QRect clientArea(offset->dst_x, offset->dst_y, inner->width, inner->height);
        const TSeenFrame seen = VisibleFrame(connection, frame, clientArea, frameMargins);
        *FromPixels = seen.Unpainted || seen.Frame.has_value();
        if (seen.Unpainted) {
            *Unpainted = true;
            return std::nullopt;
        }
        if (seen.Frame)
            frameMargins = *seen.Frame;
    }
    return QMargins(std::max(0, frameMargins.left()), std::max(0, frameMargins.top()),
                    std::max(0, frameMargins.right()), std::max(0, frameMargins.bottom()));
}

double PixelRatio(QWidget* window)
{
    if (QWindow* handle = window->windowHandle())
        return handle->devicePixelRatio();
    return qGuiApp->devicePixelRatio();
}

// Device pixels to the window's own, rounded up so the frame is never counted smaller than it is.
int FromDevice(int pixels, double ratio)
{
    return static_cast<int>(std::ceil(pixels / ratio));
}

class TFrameFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Posted: Qt updates the window from the same event after this filter.
        switch (event->response_type & 0x7F) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            xcb_connection_t* connection = X11Connection();
            if (connection && change->atom == Atoms(connection).FrameExtents)
                Post(change->window, TWindowFrame::ChangedEventType());
            break;
        }
        // A window manager that does not tell the frame has framed the window, or given it up.
        case XCB_REPARENT_NOTIFY:
            Post(reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window, TWindowFrame::ChangedEventType());
            break;
        case XCB_CONFIGURE_NOTIFY:
            Post(reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window,
                 TWindowFrame::ConfiguredEventType());
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void Post(xcb_window_t window, QEvent::Type type)
    {
        if (QWidget* widget = QWidget::find(window); widget && widget->isWindow())
            QCoreApplication::postEvent(widget, new QEvent(type));
    }
};

} // namespace

void TWindowFrame::Watch()
{
    static TFrameFilter filter;
    if (X11Connection())
        QCoreApplication::instance()->installNativeEventFilter(&filter);
}

namespace {

// The frame as last read, kept on the window: QMargins in device pixels once the window manager has
// told it, false while it has yet to, nothing before the first read.
constexpr const char* SeenFrameProperty = "driveusageSeenFrame";

// How many times in a row a frame read from what the window manager drew has been looked at again
// without settling; it is looked at no more after MaxFrameLooks.
constexpr const char* FrameLooksProperty = "driveusageFrameLooks";
constexpr int MaxFrameLooks = 60;
constexpr int SettledAfterLooks = 10;
// How many of those looks in a row have agreed with the read before them.
constexpr const char* FrameAgreeingLooksProperty = "driveusageFrameAgreeingLooks";
constexpr auto FrameLookInterval = std::chrono::milliseconds(100);
// Set while the next read is a look again, not one an event asked for.
constexpr const char* FrameLookDueProperty = "driveusageFrameLookDue";

// Whether the frame was read from the window tree, for want of _NET_FRAME_EXTENTS.
constexpr const char* FrameFromTreeProperty = "driveusageFrameFromTree";

QVariant ReadFrame(xcb_connection_t* connection, QWidget* Window)
{
    const auto window = static_cast<xcb_window_t>(Window->internalWinId());
    std::optional<QMargins> extents = FrameExtents(connection, window);
    // Where the window manager sets _NET_FRAME_EXTENTS, the frame is known once it has.
    const bool fromTree = !extents && !ManagerSupports(connection, Atoms(connection).FrameExtents);
    if (fromTree) {
        bool unpainted = false;
        bool fromPixels = false;
        extents = FrameAroundClient(connection, window, &unpainted, &fromPixels);
        const QVariant before = Window->property(SeenFrameProperty);
        const bool knownBefore =
            before.metaType() == QMetaType::fromType<QMargins>() && TWindowFrame::ReadFromTree(Window);
        // A frame window is drawn some time after it is made or resized; until then the frame read
        // before holds, and none is known before the first drawing.
        if (unpainted && knownBefore)
            extents = before.value<QMargins>();
        // Nothing tells when the window manager has drawn the frame, and right after a change it may
        // be seen half drawn, or as drawn before the change: it is looked at again a little later,
        // until ten such looks in a row (a second) agree with the read before them.
        const bool timedLook = Window->property(FrameLookDueProperty).toBool();
        Window->setProperty(FrameLookDueProperty, false);
        const bool agrees = timedLook && !unpainted && knownBefore && extents == before.value<QMargins>();
        const int agreeing = agrees ? Window->property(FrameAgreeingLooksProperty).toInt() + 1 : 0;
        Window->setProperty(FrameAgreeingLooksProperty, agreeing);
        const bool settled = agreeing >= SettledAfterLooks;
        int looks = Window->property(FrameLooksProperty).toInt();
        looks = !fromPixels || settled ? 0 : looks + 1;
        Window->setProperty(FrameLooksProperty, looks);
        if (looks > 0 && looks <= MaxFrameLooks) {
            // The window is the timer's context: the look goes with it.
            QTimer::singleShot(FrameLookInterval, Window, [Window] {
                Window->setProperty(FrameLookDueProperty, true);
                QCoreApplication::postEvent(Window, new QEvent(TWindowFrame::ChangedEventType()));
            });
        }
    }
    Window->setProperty(FrameFromTreeProperty, fromTree);
    return extents ? QVariant::fromValue(*extents) : QVariant(false);
}

} // namespace

QEvent::Type TWindowFrame::ChangedEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type TWindowFrame::ConfiguredEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool TWindowFrame::ReadFromTree(QWidget* Window)
{
    return Window->property(FrameFromTreeProperty).toBool();
}

QMargins TWindowFrame::Current(QWidget* Window, bool* Known)
{
    if (Known)
        *Known = true;
    if (xcb_connection_t* connection = X11Connection(); connection && Window->internalWinId()) {
        QVariant seen = Window->property(SeenFrameProperty);
        if (!seen.isValid()) {
            seen = ReadFrame(connection, Window);
            Window->setProperty(SeenFrameProperty, seen);
        }
        const bool known = seen.metaType() == QMetaType::fromType<QMargins>();
        // A frame read from what is drawn is known once the looks at it have settled; until then it
        // stands in, as a frame to be told later does.
        const int looks = Window->property(FrameLooksProperty).toInt();
        if (Known)
            *Known = known && (looks == 0 || looks > MaxFrameLooks);
        if (known) {
            const QMargins extents = seen.value<QMargins>();
            const double ratio = PixelRatio(Window);
            return QMargins(FromDevice(extents.left(), ratio), FromDevice(extents.top(), ratio),
                            FromDevice(extents.right(), ratio), FromDevice(extents.bottom(), ratio));
        }
    }
    const QRect outer = Window->frameGeometry();
    const QRect inner = Window->geometry();
    if (!Window->isVisible() || outer == inner)
        return {};
    return QMargins(std::max(0, inner.left() - outer.left()), std::max(0, inner.top() - outer.top()),
                    std::max(0, outer.right() - inner.right()), std::max(0, outer.bottom() - inner.bottom()));
}

void TWindowFrame::Assume(QWidget* Window, QMargins Frame)
{
    if (!X11Connection() || !Window->internalWinId())
        return;
    const double ratio = PixelRatio(Window);
    auto device = [ratio](int pixels) { return static_cast<int>(std::lround(pixels * ratio)); };
    const QMargins extents(device(Frame.left()), device(Frame.top()), device(Frame.right()), device(Frame.bottom()));
    Window->setProperty(SeenFrameProperty, QVariant::fromValue(extents));
}

void TWindowFrame::Reread(QWidget* Window)
{
    if (xcb_connection_t* connection = X11Connection(); connection && Window->internalWinId())
        Window->setProperty(SeenFrameProperty, ReadFrame(connection, Window));
}

void TWindowFrame::Request(QWidget* Window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || Window->isVisible())
        return;
    const auto window = static_cast<xcb_window_t>(Window->winId());
    // A window manager leaves the extents of a window it no longer manages as they were, or zero;
    // only a fresh answer counts.
    xcb_delete_property(connection, window, Atoms(connection).FrameExtents);
    Window->setProperty(SeenFrameProperty, QVariant(false));
    if (!ManagerAnswersFrameRequests(connection)) {
        xcb_flush(connection);
        return;
    }
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = Atoms(connection).RequestFrameExtents;
    xcb_send_event(connection, 0, Root(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
    const auto deadline = std::chrono::steady_clock::now() + RequestPatience;
    while (!FrameExtents(connection, window) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(RequestPoll);
    Reread(Window);
}
