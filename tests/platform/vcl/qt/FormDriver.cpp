/*
 * Plays the user and the observer for tests of the form library on Qt. A control is turned into
 * its QWidget, QTest sends it mouse and key events, and geometry, fonts, colours and pixels come
 * back in plain types. The events reach the widget before the call returns, but queued work and
 * the window system's answers need the event loop, which ProcessMessages, Settle and RunUntil run.
 */
#include "tests/platform/vcl/FormDriver.h"

#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TListBox.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPaintBox.h"
#include "platform/vcl/qt/QtCanvasDevice.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMetaObject>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace formdriver {

namespace {

TPixels PixelsOf(const QImage& grabbed)
{
    // One known format whatever the source. pixel() returns alpha in the top byte, so the mask
    // turns 0xFF0000FF into 0x0000FF. Rows follow each other from the top: the pixel at x, y is
    // Rgb[y * width + x].
    const QImage image = grabbed.convertToFormat(QImage::Format_RGB32);
    TPixels pixels{image.width(), image.height(), {}};
    pixels.Rgb.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.Rgb.push_back(image.pixel(x, y) & 0xFFFFFFu);
    return pixels;
}

TRect RectOf(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

QWidget* FocusIn(TForm* Form)
{
    // A window's focusWidget() is the child that has the focus or would get it on activation, so
    // keys find their target even while the window is inactive. With no such child they go to the
    // form itself.
    QWidget* focus = QtWidget(Form)->focusWidget();
    return focus ? focus : QtWidget(Form);
}

} // namespace

std::optional<std::string> WhyNoWindows()
{
    // Reads the environment only, so it needs no QApplication. Qt ends the process when its xcb
    // platform finds no display, which is too late for a test to skip.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::string(platform) == "xcb" && !std::getenv("DISPLAY"))
        return "no X server (DISPLAY is not set)";
    return std::nullopt;
}

std::vector<std::string> FormFaceSubstitutes()
{
    // Gothics of the same metrics as the forms' face, under the names Linux distributions give them.
    return {"IPAPGothic", "Noto Sans CJK JP"};
}

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

void Settle()
{
    // An X server answers a map or a focus change some time later; a fifth of a second is what it
    // takes on a loaded machine. Only the checks that something did not happen depend on it.
    QTest::qWait(200);
}

bool RunUntil(const std::function<bool()>& Condition)
{
    // Runs the event loop while it waits and returns as soon as the condition holds; false means
    // five seconds passed without it.
    return QTest::qWaitFor(Condition, 5000);
}

void Post(std::function<void()> Action)
{
    // Queued even when called on the application's own thread: the action runs in a later turn of
    // the event loop, never inside Post. A test can thus post a click and then open a modal form,
    // whose own loop carries it out.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(Action), Qt::QueuedConnection);
}

void ClickControl(TControl* Control)
{
    QWidget* widget = QtWidget(Control);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void ClickListRow(TListBox* ListBox, int Row, THeld Held)
{
    auto* list = static_cast<QListWidget*>(QtWidget(ListBox));
    const Qt::KeyboardModifiers modifiers = Held == THeld::Control ? Qt::ControlModifier : Qt::NoModifier;
    // An item view takes its mouse events on the viewport, and visualItemRect is in the viewport's
    // coordinates, so the click goes there and not to the list widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(Row)).center());
}

TRect ListRowRect(TListBox* ListBox, int Row)
{
    auto* list = static_cast<QListWidget*>(QtWidget(ListBox));
    return RectOf(list->visualItemRect(list->item(Row)));
}

void ClickTab(TPageControl* Pages, int Index)
{
    // tabRect is in the tab bar's coordinates, so the bar gets the click, not the tab widget
    // around it.
    QTabBar* bar = static_cast<QTabWidget*>(QtWidget(Pages))->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Index).center());
}

void ClickCloseBox(TForm* Form)
{
    // What the window manager's close request comes to in Qt: a close event the window may refuse.
    QtWidget(Form)->close();
}

namespace {

void KeyClick(QWidget* Widget, TKey Key, Qt::KeyboardModifiers Held = Qt::NoModifier)
{
    // Indexed by the numeric value of TKey, so the order must follow that enum: value 2 sends
    // Key_Escape. A key added to the enum needs its entry at the same position.
    static constexpr Qt::Key QtKeys[] = {Qt::Key_Return,   Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space,
                                         Qt::Key_Up,       Qt::Key_Down,  Qt::Key_Tab,    Qt::Key_Home,
                                         Qt::Key_PageDown, Qt::Key_PageUp};
    // Qt marks the Enter of the numeric keypad with this modifier; Return is the main keyboard's
    // key.
    const Qt::KeyboardModifiers modifiers = Key == TKey::Enter ? Held | Qt::KeypadModifier : Held;
    // Shift turns Tab into Backtab, as the keyboard's own does.
    const bool backtab = Key == TKey::Tab && (Held & Qt::ShiftModifier);
    QTest::keyClick(Widget, backtab ? Qt::Key_Backtab : QtKeys[static_cast<int>(Key)], modifiers);
}

} // namespace

void PressKey(TWinControl* Control, TKey Key)
{
    KeyClick(QtWidget(Control), Key);
}

void PressKeyOnFocus(TForm* Form, TKey Key, THeld Held)
{
    // With ControlShift held, Tab reaches KeyClick with both modifiers and goes out as Backtab,
    // still carrying Control and Shift.
    const Qt::KeyboardModifiers held = Held == THeld::Control        ? Qt::ControlModifier
                                       : Held == THeld::ControlShift ? Qt::ControlModifier | Qt::ShiftModifier
                                                                     : Qt::NoModifier;
    KeyClick(FocusIn(Form), Key, held);
}

bool SomeControlFocused(TForm* Form)
{
    // Asks Qt directly, because FocusIn falls back to the form and so cannot tell that nothing has
    // the focus.
    return QtWidget(Form)->focusWidget() != nullptr;
}

void TypeLetter(TWinControl* Control, char Letter)
{
    QTest::keyClick(QtWidget(Control), Letter);
}

std::string WindowTitle(TForm* Form)
{
    return QtWidget(Form)->windowTitle().toStdString();
}

TRect OuterRect(TForm* Form)
{
    // frameGeometry includes the window manager's frame and geometry, used below, leaves it out;
    // both are in screen coordinates for a top-level window.
    return RectOf(QtWidget(Form)->frameGeometry());
}

TRect ClientRectOnScreen(TForm* Form)
{
    return RectOf(QtWidget(Form)->geometry());
}

TRect WorkArea()
{
    return RectOf(QGuiApplication::primaryScreen()->availableGeometry());
}

TRect RectInForm(TControl* Control)
{
    QWidget* widget = QtWidget(Control);
    // Adds up the offsets of all parents up to the window: a control at 5, 8 on a page at 10, 20
    // of the form gives 15, 28.
    const QPoint topLeft = widget->mapTo(widget->window(), QPoint(0, 0));
    return {topLeft.x(), topLeft.y(), widget->width(), widget->height()};
}

int TextWidth(const TFont& Font, const std::string& Text)
{
    return QFontMetrics(ToQFont(Font)).horizontalAdvance(ToQString(Text));
}

TShownFont ShownFont(TControl* Control)
{
    // QFontInfo describes the font Qt actually matched, not the one asked for, so a substituted
    // face shows up here.
    const QFontInfo font(QtWidget(Control)->font());
    return {font.family().toStdString(), font.pixelSize(), font.bold()};
}

std::uint32_t ShownRgb(TColor Colour)
{
    // Without the alpha byte the value is 0xRRGGBB, the same form as in TPixels, so the two can be
    // compared directly.
    return ToQColor(Colour).rgb() & 0xFFFFFFu;
}

TPixels PaintBoxPixels(TPaintBox* PaintBox)
{
    // The grab is in device pixels: on a screen scaled by 2 it is twice as wide and high as the
    // control.
    return PixelsOf(QtWidget(PaintBox)->grab().toImage());
}

TPixels FormPixels(TForm* Form)
{
    return PixelsOf(QtWidget(Form)->grab().toImage());
}

TPixels PaintBoxPixelsOver(TPaintBox* PaintBox, std::uint32_t Backdrop)
{
    QImage image(PaintBox->Width(), PaintBox->Height(), QImage::Format_RGB32);
    // Pixels that PaintOn leaves alone keep this colour, which shows what the paint box does not
    // cover.
    image.fill(QColor::fromRgb(Backdrop));
    QPainter painter(&image);
    PaintBox->PaintOn(ToNative(&painter));
    painter.end();
    return PixelsOf(image);
}

TPixels DrawOffscreen(int Width, int Height, const std::function<void(TCanvas&)>& Paint)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas;
    canvas.Attach(std::make_unique<TQtCanvasDevice>(painter));
    Paint(canvas);
    // The device draws through this painter, so it is detached before the painter ends, and the
    // painter ends before the image is read.
    canvas.Detach();
    painter.end();
    return PixelsOf(image);
}

} // namespace formdriver
