/*
 * The base of the controls: it adds to component ownership a second link, to the container the
 * control sits in, and a backend widget that does the showing. The owner decides when the control
 * is destroyed, the parent takes part in its layout. Position, size and visibility go through
 * virtual methods that a subclass such as TForm replaces.
 */
#pragma once

#include "platform/vcl/NativeHandles.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TComponent.h"
#include "platform/vcl/TFont.h"
#include "platform/vcl/TFormDescription.h"

#include <string>

class TForm;
class TWinControl;

class TControl : public TComponent {
public:
    TControl(TComponent* Owner, TWinControl* Parent);
    ~TControl() override; // backend

    virtual int Left() const;          // backend
    virtual void SetLeft(int Value);   // backend
    virtual int Top() const;           // backend
    virtual void SetTop(int Value);    // backend
    virtual int Width() const;         // backend
    virtual void SetWidth(int Value);  // backend
    virtual int Height() const;        // backend
    virtual void SetHeight(int Value); // backend
    void SetBounds(int Left, int Top, int Width, int Height);
    virtual bool Visible() const;        // backend
    virtual void SetVisible(bool Value); // backend
    std::string Caption() const;
    virtual void SetCaption(const std::string& Value); // a visible control repaints
    // Gives the live font, so a change made through the pointer skips the update that SetFont
    // makes.
    TFont* Font();
    const TFont* Font() const;
    virtual void SetFont(const TFont& Value); // backend
    TColor Color() const;
    virtual void SetColor(TColor Value);
    TAlign Align() const;
    void SetAlign(TAlign Value);
    std::string Hint() const;
    bool ShowHint() const;
    void SetHint(const std::string& Hint, bool ShowHint); // backend

    TWinControl* Parent() const;
    // The form the control sits on (itself for a form).
    TForm* ParentForm() const;
    void Invalidate(); // backend

    // The backend's widget behind the control.
    TNativeWidget* Widget() const;

protected:
    // Stores the pointer without deleting the one held before; the destructor deletes the widget
    // held last.
    void SetWidget(TNativeWidget* Widget);
    std::string FCaption;
    TFont FFont;
    TColor FColor = clBtnFace;

private:
    // Not owned, and null at the top of the parent chain; set at construction.
    TWinControl* FParent;
    TNativeWidget* FWidget = nullptr;
    TAlign FAlign = alNone;
    std::string FHint;
    bool FShowHint = false;
};
