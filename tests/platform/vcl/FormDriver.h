#pragma once

#include "platform/vcl/TColor.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TCanvas;
class TControl;
class TFont;
class TForm;
class TListBox;
class TPageControl;
class TPaintBox;
class TWinControl;

// What a test does to the windows as the user would, and what it reads back, without naming the
// toolkit behind them: each backend's test support implements it, and the cases written against it
// run unchanged on every backend.
//
// Units. Form pixels are the units of the form library itself: Left, Top, Width and Height of
// controls and forms, the coordinates a TCanvas draws at. Device pixels are what the screen shows;
// on a desktop at 96 dpi, the only one the shared cases run on, the two are the same.
//
// Every action below is delivered the way the platform delivers the user's own input, never by
// calling the form library's handlers directly, and has been handled in full when the function
// returns, including any OnClick it raises. A click is a button press and release at a point of the
// window under it (on Win32: WM_LBUTTONDOWN and WM_LBUTTONUP there, in its client coordinates). A key
// goes through what the event loop does to keyboard input before a window sees it, as the keyboard's
// own would (on Win32: key down, the character message where the key types one, key up, taken from
// the thread's queue by the loop, so that dialog navigation such as Tab, and Return on a focused
// button, applies). An action that opens a modal form returns only when that form has closed again,
// as it would for the user; what a test wants done inside the modal form it posts beforehand with
// Post.
namespace formdriver {

// A rectangle in form pixels: Left and Top of its top left pixel, Width and Height.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Why windows cannot be shown on this machine, for the cases to be skipped, if so (a test run meant
// for an X server that has none, say).
std::optional<std::string> WhyNoWindows();

// The installed faces that stand in for the face the test forms are written in ("ＭＳ Ｐゴシック")
// where that face is not installed, best first; empty where the platform maps the face itself.
std::vector<std::string> FormFaceSubstitutes();

// Handles every event that is waiting, as the event loop would between two of the user's actions,
// and returns once none is left. Events that the window system has not yet sent are not waited for.
void ProcessMessages();
// As ProcessMessages, and also lets the window system deliver what it still sends in answer to what
// has been done so far (activation, focus, exposure). Where it answers asynchronously, as an X server
// does, this gives it a short while; where every answer is queued before the call that caused it
// returns, as on a thread's message queue, it is ProcessMessages. A test calls it before checking
// that something did NOT happen.
void Settle();
// Lets the event loop run until Condition holds, checking it between events, at most five seconds;
// false if it never held. The five seconds only bound a case that fails; no case waits on them.
bool RunUntil(const std::function<bool()>& Condition);
// Runs Action once from the event loop, after the event being handled now: from the innermost loop
// that runs then, a modal form's own loop included. Actions run in the order they were posted;
// nothing runs them unless some loop runs.
void Post(std::function<void()> Action);

// A left button press and release in the middle of Control, a push button say.
void ClickControl(TControl* Control);

enum class THeld { Nothing, Control, ControlShift };
// A left button press and release in the middle of row Row of the list, with Held down.
void ClickListRow(TListBox* ListBox, int Row, THeld Held = THeld::Nothing);
// Where row Row of the list lies, in form pixels, relative to the top left of the list's client
// area (inside its border).
TRect ListRowRect(TListBox* ListBox, int Row);

// A left click on the tab of page Index of the page control, as the user picks a page.
void ClickTab(TPageControl* Pages, int Index);
// The user asks the window to close with the close box of its title bar (the system menu's Close, or
// Alt+F4: what the window manager sends); the form decides what follows as it does for the user.
void ClickCloseBox(TForm* Form);

// The keys the cases press; Enter is the numeric keypad's, Return the main keyboard's.
enum class TKey { Return, Enter, Escape, Space, Up, Down, Tab, Home, PageDown, PageUp };
// The key pressed and released while Control has the keyboard, whether or not it has the focus: the
// key goes to Control's own window (Control may be a form).
void PressKey(TWinControl* Control, TKey Key);
// The key pressed and released as the keyboard gives it: to the control of Form's window that has the
// focus, or to the window itself while no control has it; with Held down meanwhile (Ctrl+Tab, say).
void PressKeyOnFocus(TForm* Form, TKey Key, THeld Held = THeld::Nothing);
// Whether some control of Form's window has the keyboard focus (a part of a control counts as the
// control, the tab row of a page control say).
bool SomeControlFocused(TForm* Form);
// The key of a lower-case letter pressed and released without Shift while Control has the keyboard:
// the control sees the key and the character it types.
void TypeLetter(TWinControl* Control, char Letter);

// The title the window system shows in the window's title bar, in UTF-8.
std::string WindowTitle(TForm* Form);
// The window's outer rectangle on the screen, its frame included where the window system draws one,
// in form pixels.
TRect OuterRect(TForm* Form);
// The window's client area on the screen, inside its frame, in form pixels.
TRect ClientRectOnScreen(TForm* Form);
// The part of the screen that windows are placed and centred in: the whole screen less what the
// desktop keeps for itself (task bar, panels), in form pixels.
TRect WorkArea();
// Where Control lies on Form's client area, in form pixels.
TRect RectInForm(TControl* Control);

// The width in form pixels that the platform gives Text drawn in Font.
int TextWidth(const TFont& Font, const std::string& Text);

// The font the platform draws a control's text in: the installed face it found (its family name as
// the platform names it), the character height in pixels without the leading, and whether it is
// bold.
struct TShownFont {
    std::string Face;
    int PixelHeight = 0;
    bool Bold = false;
};
TShownFont ShownFont(TControl* Control);

// 0xRRGGBB of what the platform shows for Colour, system colours (clBtnFace...) resolved.
std::uint32_t ShownRgb(TColor Colour);

// Pixels read back, one 0xRRGGBB value per device pixel, row by row.
struct TPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Rgb;

    std::uint32_t At(int X, int Y) const { return Rgb[static_cast<std::size_t>(Y) * Width + X]; }
};
// What a paint box of a visible form shows on the screen, read back from the window after the box
// has been painted anew: Width() x Height() pixels, the paint over what its parent draws under it.
TPixels PaintBoxPixels(TPaintBox* PaintBox);
// What a visible form shows in its client area, controls and all, read back after the whole client
// area has been painted anew: ClientWidth() x ClientHeight() pixels.
TPixels FormPixels(TForm* Form);
// One paint of the paint box (TPaintBox::PaintOn, its OnPaint included) into a bitmap of the box's
// size first filled with Backdrop (0xRRGGBB), on the platform's own drawing device; what the
// paint leaves untouched keeps the backdrop.
TPixels PaintBoxPixelsOver(TPaintBox* PaintBox, std::uint32_t Backdrop);
// A canvas drawing on the platform's own drawing device into a Width x Height bitmap first filled
// with white, read back after Paint.
TPixels DrawOffscreen(int Width, int Height, const std::function<void(TCanvas&)>& Paint);

} // namespace formdriver
