#include "platform/vcl/win32/Win32CanvasDevice.h"

#include "platform/vcl/TCanvas.h"
#include "platform/vcl/win32/Win32Fonts.h"
#include "platform/vcl/win32/Win32Widget.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsApi.h"

#include <algorithm>
#include <optional>

namespace {

// One GDI object made from the canvas's tool, made again only when the tool has changed since: a
// paint draws hundreds of shapes with a handful of pens and brushes.
template <typename TTool, typename THandle>
class TCachedObject {
public:
    ~TCachedObject() { Release(); }

    // Whether Get with this tool would replace the object made last.
    bool Replaces(const TTool& Tool) const { return FTool && !Same(*FTool, Tool); }

    template <typename TMake>
    THandle Get(const TTool& Tool, TMake Make)
    {
        if (!FTool || !Same(*FTool, Tool)) {
            Release();
            FHandle = Make(Tool);
            FTool = Tool;
        }
        return FHandle;
    }

    void Release()
    {
        if (FHandle)
            DeleteObject(FHandle);
        FHandle = nullptr;
        FTool.reset();
    }

private:
    static bool Same(const TPen& A, const TPen& B)
    {
        return A.Color == B.Color && A.Width == B.Width && A.Style == B.Style;
    }
    static bool Same(const TBrush& A, const TBrush& B) { return A.Color == B.Color && A.Style == B.Style; }
    static bool Same(const TFont& A, const TFont& B) { return A == B; }

    std::optional<TTool> FTool;
    THandle FHandle = nullptr;
};

HPEN MakePen(const TPen& Pen)
{
    if (Pen.Style == psClear)
        return nullptr;
    return CreatePen(PS_SOLID, std::max(1, Pen.Width), win32::ToColorRef(Pen.Color));
}

HBRUSH MakeBrush(const TBrush& Brush)
{
    if (Brush.Style == bsClear)
        return nullptr;
    return CreateSolidBrush(win32::ToColorRef(Brush.Color));
}

// The face the form asks for at its height in pixels. Without anti-aliasing, so text is as sharp as
// the lines around it and the same at every run.
HFONT MakeFont(const TFont& Font)
{
    return win32::CreateFontFor(Font, win32::TFontQuality::Aliased);
}

} // namespace

struct TWin32CanvasDevice::TState {
    HDC Dc = nullptr;
    int Saved = 0;
    TCachedObject<TPen, HPEN> Pen;
    TCachedObject<TBrush, HBRUSH> Brush;
    TCachedObject<TFont, HFONT> Font;

    // A cleared pen or brush is the stock null object, which is never deleted. A GDI object cannot be
    // deleted while it is selected, so a stock object goes in first where the cache replaces its own.
    void Select(const TCanvas& Canvas)
    {
        if (Pen.Replaces(*Canvas.Pen))
            SelectObject(Dc, GetStockObject(NULL_PEN));
        if (Brush.Replaces(*Canvas.Brush))
            SelectObject(Dc, GetStockObject(NULL_BRUSH));
        HPEN pen = Pen.Get(*Canvas.Pen, MakePen);
        HBRUSH brush = Brush.Get(*Canvas.Brush, MakeBrush);
        SelectIfNew(OBJ_PEN, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
        SelectIfNew(OBJ_BRUSH, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
    }

    void SelectFont(const TCanvas& Canvas)
    {
        if (Font.Replaces(*Canvas.Font))
            SelectObject(Dc, GetStockObject(SYSTEM_FONT));
        SelectIfNew(OBJ_FONT, Font.Get(*Canvas.Font, MakeFont));
    }

    // Selecting a font again is not free: the system realises it anew (under Wine, its X11 driver
    // asks for the X server's font settings each time), and a paint writes text after text in one.
    void SelectIfNew(UINT Kind, HGDIOBJ Object)
    {
        if (GetCurrentObject(Dc, Kind) != Object)
            SelectObject(Dc, Object);
    }
};

TWin32CanvasDevice::TWin32CanvasDevice(HDC__* Dc) : F(std::make_unique<TState>())
{
    F->Dc = Dc;
    // SaveDC keeps the selected objects, colours and modes; RestoreDC puts them back, so the objects
    // made here are no longer selected when they are deleted.
    F->Saved = SaveDC(Dc);
    SetArcDirection(Dc, AD_COUNTERCLOCKWISE);
    SetTextAlign(Dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    SetROP2(Dc, R2_COPYPEN);
    SetPolyFillMode(Dc, ALTERNATE);
}

TWin32CanvasDevice::~TWin32CanvasDevice()
{
    if (F->Saved)
        RestoreDC(F->Dc, F->Saved);
}

void TWin32CanvasDevice::Rectangle(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2)
{
    F->Select(Canvas);
    if (Canvas.Pen->Style != psClear) {
        ::Rectangle(F->Dc, X1, Y1, X2, Y2);
        return;
    }
    // Without a pen GDI's Rectangle fills a pixel short on the right and at the bottom; the canvas
    // fills the same area whatever its pen.
    if (Canvas.Brush->Style == bsClear)
        return;
    RECT area{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
    FillRect(F->Dc, &area, F->Brush.Get(*Canvas.Brush, MakeBrush));
}

void TWin32CanvasDevice::TextOut(const TCanvas& Canvas, int X, int Y, const std::string& Text)
{
    F->SelectFont(Canvas);
    // A text without cells of its own stands on the face the paint box is on.
    const TColor ground = Canvas.Brush->Style == bsSolid ? Canvas.Brush->Color : clBtnFace;
    SetTextColor(F->Dc, win32::TextColorRef(Canvas.Font->Color, ground));
    // A solid brush fills the character cells behind the glyphs, as the background of the text.
    if (Canvas.Brush->Style == bsSolid) {
        SetBkMode(F->Dc, OPAQUE);
        SetBkColor(F->Dc, win32::ToColorRef(Canvas.Brush->Color));
    } else {
        SetBkMode(F->Dc, TRANSPARENT);
    }
    std::wstring text = windows::Utf16FromUtf8(Text);
    ExtTextOutW(F->Dc, X, Y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
}

void TWin32CanvasDevice::Ellipse(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2)
{
    F->Select(Canvas);
    ::Ellipse(F->Dc, X1, Y1, X2, Y2);
}

void TWin32CanvasDevice::Arc(const TCanvas& Canvas, bool Pie, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4,
                             int Y4)
{
    F->Select(Canvas);
    if (Pie)
        ::Pie(F->Dc, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    else
        ::Arc(F->Dc, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TWin32CanvasDevice::Line(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2)
{
    F->Select(Canvas);
    MoveToEx(F->Dc, X1, Y1, nullptr);
    LineTo(F->Dc, X2, Y2);
}
