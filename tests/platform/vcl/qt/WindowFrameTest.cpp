#include "tests/platform/vcl/VclTestSupport.h"

#include "platform/vcl/qt/QtHandles.h"

#include <QGuiApplication>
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

// Does what a window manager does when it has framed the window: sets _NET_FRAME_EXTENTS (left,
// right, top, bottom), and waits until the server has it, without letting the program see the event.
void WindowManagerTellsFrame(QWidget* window, std::array<std::uint32_t, 4> extents)
{
    xcb_connection_t* connection = Connection();
    const char name[] = "_NET_FRAME_EXTENTS";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr), &std::free);
    ASSERT_TRUE(atom);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), atom->atom,
                        XCB_ATOM_CARDINAL, 32, 4, extents.data());
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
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

}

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
