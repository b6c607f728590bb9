#pragma once

// The backend's own view of a control: its window, or for a control without one (label, bevel,
// paint box) its place on the parent that paints it. Only the backend's .cpp files include this
// header; it is the one backend header that brings <windows.h> along.

#include "platform/vcl/BevelLines.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TFont.h"
#include "platform/windows/WindowsApi.h"

#include <functional>
#include <string>
#include <vector>

class TControl;
class TForm;

namespace win32 {

std::wstring Wide(const std::string& Text);

// The class of the windows the backend paints itself: forms, panels, tab sheets.
extern const wchar_t* const ContainerClass;
// Registers the window classes and the common controls, once; throws EDisplayUnavailable when the
// system refuses, as then no window can be made.
void RegisterWindowClasses();

COLORREF ToColorRef(TColor Color);
// The colour of a text drawn on Ground: its own, or under high contrast the scheme's (HighContrast.h).
COLORREF TextColorRef(TColor Text, TColor Ground);
// One brush per colour for the life of the program: panels and lists ask on every paint.
HBRUSH SolidBrush(TColor Color);
void FillLines(HDC Dc, const std::vector<TBevelLine>& Lines);

class TWidget {
public:
    TWidget(TControl* Control, TWidget* Parent);
    virtual ~TWidget();
    TWidget(const TWidget&) = delete;
    TWidget& operator=(const TWidget&) = delete;

    TControl* Control() const { return FControl; }
    TWidget* Parent() const { return FParent; }
    // The widget's window; none yet while its form puts its windows off (MakeWindows).
    HWND Window() const { return FWindow; }
    const std::vector<TWidget*>& Children() const { return FChildren; }
    static TWidget* FromWindow(HWND Window);
    // A form makes its windows when it is first shown or something first needs one of them, not when
    // it is made: under Wine each window costs requests to the wineserver, and a dialog that stays
    // hidden through the start would delay the main window's first paint. This makes the windows of
    // the widget's form now, in the order the widgets were made, if they are not made yet.
    void MakeWindows();
    // Every widget there is, oldest first.
    static const std::vector<TWidget*>& All();

    // The box in the parent's client area; a top-level window has its own rules (TForm).
    int X() const { return FX; }
    int Y() const { return FY; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    virtual void SetGeometry(int X, int Y, int Width, int Height);
    bool Hidden() const { return FHidden; }
    virtual void SetHidden(bool Value);
    // Shown on the screen: itself and every parent up to the top-level window.
    bool Showing() const;
    void Repaint();
    // The control's font, sent to its window again; also after the application's faces change.
    virtual void ApplyFont();

    // The client area of the widget in its own coordinates, less what its frame takes.
    virtual RECT ContentsRect() const;
    // Where the widget's top-left corner is in the client area of the window that shows it.
    POINT OriginIn(HWND Window) const;
    // The nearest window that shows the widget: its own, or its parent's.
    HWND HostWindow() const;

    // A control without a window paints itself on the parent's paint, with the origin at its own
    // top-left corner and clipped to its box.
    virtual void PaintGraphic(HDC) {}
    // Before a paint of its parent: a control whose box waits on its text takes its box now.
    virtual void PreparePaint() {}
    // A container paints its background and frame before the controls without windows on it.
    virtual void PaintBackground(HDC Dc, const RECT& Client);
    // What the window's paint puts in Area of its client area, drawn into Dc with the client area's
    // origin at Dc's: the background, then the controls without windows in the order they were
    // made. With Last, up to that control: it as it stands over what lies under it.
    void PaintInto(HDC Dc, const RECT& Area, const TWidget* Last = nullptr);

    std::function<void()> OnResized;

    // Messages to the widget's window. true when handled, with the result in Result.
    virtual bool Handle(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);
    // Notifications that the window sent to its parent (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR...),
    // handed back to the control they are about.
    virtual bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);
    LRESULT CallDefault(UINT Message, WPARAM WParam, LPARAM LParam);

    // Whether the window shows a hint under the mouse; its tooltip is made when the mouse first
    // comes over the window.
    void SetHintShown(bool Value);
    // The text of the hint now, where the mouse is.
    virtual std::string HintText();

protected:
    // The widget's window now, or when its form makes its windows: MakeWindow then makes it with
    // everything set on the control meanwhile. Called at the end of a widget's constructor.
    void RequestWindow();
    // Makes the window (CreateWindowed) and gives it what the widget keeps: its text, font, items...
    virtual void MakeWindow() {}
    // A form's own widget puts its windows and those of its controls off until MakeWindows.
    void PutOffWindows() { FPutOff = true; }
    // Makes the widget's window: of the backend's own class when Class is ContainerClass, else a
    // system control whose messages go through Handle first.
    void CreateWindowed(const wchar_t* Class, DWORD Style, DWORD ExStyle, HWND ParentWindow,
                        const std::wstring& Text = {});
    void DestroyWindowed();
    HWND ParentWindowForChild() const;
    void PaintContainer();
    HWND FTooltip = nullptr;

private:
    friend LRESULT CALLBACK ContainerProcedure(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK ControlProcedure(HWND, UINT, WPARAM, LPARAM);
    void Attach(HWND Window);
    void Detached();
    TWidget* Root();
    void ShowHintAt(UINT Message, WPARAM WParam, LPARAM LParam);

    TControl* FControl;
    TWidget* FParent;
    HWND FWindow = nullptr;
    WNDPROC FSystemProcedure = nullptr;
    std::vector<TWidget*> FChildren;
    int FX = 0;
    int FY = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool FHidden = false;
    bool FHintShown = false;
    bool FPutOff = false;
    bool FWindowPending = false;
    std::wstring FHintBuffer;
};

// The form a window belongs to, if it is one of the backend's.
TForm* FormOfWindow(HWND Window);

// Keys that move the focus between the controls of a form; true when the message was one.
bool HandleNavigationKey(MSG& Message);

// The answer of a window the backend paints itself to WM_GETOBJECT for its client area; 0 where the
// system's own object will do, as for a window that draws no control with something to say.
LRESULT AnswerClientObject(const TWidget& Host, WPARAM WParam);

// Windowed controls that take the keyboard, in the order Tab visits them.
std::vector<TWidget*> FocusChain(TWidget* Root);

} // namespace win32
