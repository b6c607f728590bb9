/*
 * Paints a panel and keeps the controls in it aligned. The widget requests its container window
 * while it is being constructed; painting then goes from background to bevel to caption, and
 * alignment takes its area from ContentsRect. A resize or a bevel change runs AlignControls again.
 */
#include "platform/vcl/TPanel.h"

#include "platform/vcl/win32/Win32Fonts.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

namespace {

class TPanelWidget : public win32::TWidget {
public:
    TPanelWidget(TPanel* Panel, TWidget* Parent) : TWidget(Panel, Parent), FPanel(Panel) { RequestWindow(); }

    void MakeWindow() override
    {
        CreateWindowed(win32::ContainerClass, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
                       ParentWindowForChild());
    }

    void PaintBackground(HDC Dc, const RECT& Client) override
    {
        TWidget::PaintBackground(Dc, Client);
        TBounds inside{Client.left, Client.top, Client.right - Client.left, Client.bottom - Client.top};
        win32::FillLines(Dc, PanelBevelLines(FPanel->BevelOuter(), FPanel->BevelInner(), inside));
        RECT area{inside.Left, inside.Top, inside.Left + inside.Width, inside.Top + inside.Height};
        if (!FPanel->Caption().empty()) {
            HGDIOBJ previous = SelectObject(Dc, win32::FontHandle(*FPanel->Font()));
            SetBkMode(Dc, TRANSPARENT);
            SetTextColor(Dc, win32::TextColorRef(FPanel->Font()->Color, FPanel->Color()));
            std::wstring caption = win32::Wide(FPanel->Caption());
            // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX shows an
            // ampersand in the caption as itself instead of underlining the next letter.
            DrawTextW(Dc, caption.c_str(), static_cast<int>(caption.size()), &area,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            // The caller gets its device context back with the font it had, so the panel's font is
            // not left selected in it.
            SelectObject(Dc, previous);
        }
    }

    RECT ContentsRect() const override
    {
        RECT area = TWidget::ContentsRect();
        // Negative amounts shrink the rectangle on each side: a border of 4 turns 0,0 to 100,50
        // into 4,4 to 96,46.
        InflateRect(&area, -FPanel->BorderWidth(), -FPanel->BorderWidth());
        return area;
    }

private:
    TPanel* FPanel;
};

} // namespace

TPanel::TPanel(TComponent* Owner, TWinControl* Parent) : TWinControl(Owner, Parent)
{
    auto* widget = new TPanelWidget(this, Parent ? ToWin32(Parent->ClientWidget()) : nullptr);
    widget->OnResized = [this] { AlignControls(); };
    SetWidget(ToNative(widget));
    FColor = clBtnFace;
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    ToWin32(Widget())->Repaint();
    AlignControls();
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    ToWin32(Widget())->Repaint();
    AlignControls();
}
