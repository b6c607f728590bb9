#include "tests/platform/vcl/VclTestSupport.h"

#include "platform/vcl/qt/QtHandles.h"
#include "platform/vcl/qt/TWindowFrame.h"

#include <QGuiApplication>
#include <QMargins>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Sets four CARDINALs (left, right, top, bottom) on the window, and waits until the server has them,
// without letting the program see the event.
void SetExtents(xcb_window_t window, const char* name, std::array<std::uint32_t, 4> extents)
{
    xcb_connection_t* connection = Connection();
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    ASSERT_TRUE(atom);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL, 32, 4,
                        extents.data());
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Does what a window manager does when it has framed the window: sets _NET_FRAME_EXTENTS.
void WindowManagerTellsFrame(QWidget* window, std::array<std::uint32_t, 4> extents)
{
    SetExtents(static_cast<xcb_window_t>(window->winId()), "_NET_FRAME_EXTENTS", extents);
}

TFormDescription FramedDescription()
{
    TFormDescription description;
    description.Name = "FrameForm";
    description.Left = 40;
    description.Top = 30;
    description.Width = 300;
    description.Height = 200;
    description.Caption = "枠";
    return description;
}

class TFramedForm : public TForm {
public:
    explicit TFramedForm(TComponent* Owner) : TForm(Owner, FramedDescription()) {}
};

} // namespace

// A form that reads its outer width and sets a wider one in one handler, while the window manager
// tells the frame in between, as it may at any moment after the window is mapped. The handler must
// work with one frame throughout; the frame's arrival then places the window once more.
TEST_F(VclTest, FramesTheFormWidthsOneFrameInOneHandlerAndTheNextEventBringsTheNewOne)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "the window frame is told by an X11 window manager";
    TFramedForm* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    ASSERT_TRUE(RunUntil([&] { return QtWidget(form)->isVisible(); }));
    formdriver::ProcessMessages();

    form->SetWidth(450);
    WindowManagerTellsFrame(QtWidget(form), {1, 1, 24, 1});
    form->SetWidth(form->Width() + 395);
    EXPECT_EQ(form->Width(), 845) << "the frame changed within the handler";

    // Without a window manager to move it, the window's client area is where the form puts it.
    ASSERT_TRUE(RunUntil([&] { return form->ClientWidth() == 843; })) << "client width " << form->ClientWidth();
    EXPECT_EQ(form->Width(), 845);
    EXPECT_EQ(form->ClientHeight(), 175);
    EXPECT_EQ(form->Left(), 40);
    EXPECT_EQ(form->Top(), 30);
}

namespace {

// The first 32-bit TrueColor visual of the screen: one whose pixels carry alpha.
xcb_visualid_t ArgbVisual(xcb_screen_t* screen)
{
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth)) {
        if (depth.data->depth != 32)
            continue;
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
            if (visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                return visual.data->visual_id;
        }
    }
    return XCB_NONE;
}

// Reads the frame again at each change, as a form's window does.
class TRereadOnChange : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == TWindowFrame::ChangedEventType())
            TWindowFrame::Reread(static_cast<QWidget*>(watched));
        return false;
    }
};

void Fill(xcb_connection_t* connection, xcb_window_t window, std::uint32_t pixel, xcb_rectangle_t area)
{
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, window, XCB_GC_FOREGROUND, &pixel);
    xcb_poly_fill_rectangle(connection, window, gc, 1, &area);
    xcb_free_gc(connection, gc);
}

} // namespace

// A window manager that tells no frame (twm; weston's X11 window manager) frames the client in a
// window of its own, whose border counts, and which may hold a shadow it declares in
// _GTK_FRAME_EXTENTS. The frame is read from that window, and the shadow is no part of it. A frame
// window with alpha (weston's) may hold a translucent shadow it declares nowhere: the frame is then
// what is opaque around the client, and none is known while nothing has been drawn there.
TEST_F(VclTest, FrameThatIsNotToldIsTheWindowAroundTheClientLessItsShadow)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "the window frame is read from the X11 window tree";
    enum class TAlpha { None, Drawn, NotDrawnYet };
    struct TCase {
        const char* What;
        std::uint16_t Border;
        std::uint32_t Shadow;
        bool ShadowDeclared;
        TAlpha Alpha;
        bool Known;
        QMargins Frame;
    };
    // Around a client of 300 x 200: sides of 4, a title bar of 24 and the shadow, in the frame window.
    const TCase cases[] = {
        {"a plain frame window", 0, 0, false, TAlpha::None, true, QMargins(4, 24, 4, 4)},
        {"a frame window with a border of 2", 2, 0, false, TAlpha::None, true, QMargins(6, 26, 6, 6)},
        {"a shadow of 30 declared", 0, 30, true, TAlpha::None, true, QMargins(4, 24, 4, 4)},
        {"a shadow of 30 not declared", 0, 30, false, TAlpha::None, true, QMargins(34, 54, 34, 34)},
        {"an opaque frame in a window with alpha", 0, 0, false, TAlpha::Drawn, true, QMargins(4, 24, 4, 4)},
        {"a translucent shadow of 30 not declared", 0, 30, false, TAlpha::Drawn, true, QMargins(4, 24, 4, 4)},
        {"a translucent shadow of 30 declared", 0, 30, true, TAlpha::Drawn, true, QMargins(4, 24, 4, 4)},
        {"a window with alpha not drawn yet", 0, 30, false, TAlpha::NotDrawnYet, false, QMargins()},
    };
    xcb_connection_t* connection = Connection();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t root = screen->root;
    const xcb_visualid_t argb = ArgbVisual(screen);
    for (const TCase& c : cases) {
        if (c.Alpha != TAlpha::None && argb == XCB_NONE) {
            ADD_FAILURE() << "the X server offers no 32-bit visual for " << c.What;
            continue;
        }
        QWidget client;
        client.resize(300, 200);
        const auto window = static_cast<xcb_window_t>(client.winId());
        const xcb_window_t frame = xcb_generate_id(connection);
        const auto shadow = static_cast<std::uint16_t>(c.Shadow);
        const auto width = static_cast<std::uint16_t>(300 + 8 + 2 * shadow);
        const auto height = static_cast<std::uint16_t>(200 + 28 + 2 * shadow);
        xcb_colormap_t colormap = XCB_NONE;
        if (c.Alpha == TAlpha::None) {
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, frame, root, 10, 10, width, height, c.Border,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        } else {
            colormap = xcb_generate_id(connection);
            xcb_create_colormap(connection, XCB_COLORMAP_ALLOC_NONE, colormap, root, argb);
            // Cleared to fully transparent, as a window is before its window manager draws it.
            const std::uint32_t values[] = {0, 0, colormap};
            xcb_create_window(connection, 32, frame, root, 10, 10, width, height, c.Border,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, argb,
                              XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, values);
        }
        xcb_reparent_window(connection, window, frame, static_cast<std::int16_t>(shadow + 4),
                            static_cast<std::int16_t>(shadow + 24));
        if (c.Alpha != TAlpha::None) {
            xcb_map_window(connection, frame);
            if (c.Alpha == TAlpha::Drawn) {
                Fill(connection, frame, 0x40000000, {0, 0, width, height});
                Fill(connection, frame, 0xff808080,
                     {static_cast<std::int16_t>(shadow), static_cast<std::int16_t>(shadow), 308, 228});
            }
        }
        if (c.ShadowDeclared)
            SetExtents(frame, "_GTK_FRAME_EXTENTS", {c.Shadow, c.Shadow, c.Shadow, c.Shadow});
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

        TWindowFrame::Reread(&client);
        bool known = false;
        QMargins read = TWindowFrame::Current(&client, &known);
        if (c.Alpha == TAlpha::Drawn) {
            // Nothing says when a frame has been drawn: what is drawn stands in until looks at it
            // a little later agree. The looks come to the window as frame changes.
            EXPECT_FALSE(known) << c.What << ", at the first look";
            EXPECT_EQ(read, c.Frame) << c.What << ", at the first look";
            TRereadOnChange follower;
            client.installEventFilter(&follower);
            EXPECT_TRUE(RunUntil([&] {
                TWindowFrame::Current(&client, &known);
                return known;
            })) << c.What
                << ": the looks never settled";
            client.removeEventFilter(&follower);
        }
        read = TWindowFrame::Current(&client, &known);
        EXPECT_EQ(known, c.Known) << c.What;
        if (c.Known) {
            EXPECT_EQ(read, c.Frame) << c.What;
        }
        EXPECT_TRUE(TWindowFrame::ReadFromTree(&client)) << c.What;

        if (c.Alpha == TAlpha::Drawn) {
            // Made larger, the window is cleared before its window manager draws it again.
            Fill(connection, frame, 0, {0, 0, width, height});
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            TWindowFrame::Reread(&client);
            EXPECT_EQ(TWindowFrame::Current(&client), c.Frame) << c.What << ", cleared for drawing again";
        }

        xcb_reparent_window(connection, window, root, 0, 0);
        xcb_destroy_window(connection, frame);
        if (colormap != XCB_NONE)
            xcb_free_colormap(connection, colormap);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}
