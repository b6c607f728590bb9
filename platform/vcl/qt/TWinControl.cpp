#include "platform/vcl/TWinControl.h"

#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>

TWinControl::TWinControl(TComponent* Owner, TWinControl* Parent) : TControl(Owner, Parent) {}

bool TWinControl::CanFocus() const
{
    QWidget* widget = QtWidget(this);
    if (!widget || !widget->isVisible() || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus)
        return false;
    // A form behind a modal form takes no input.
    TForm* modal = Application ? Application->ModalForm() : nullptr;
    return !modal || modal == ParentForm();
}

void TWinControl::SetFocus()
{
    if (CanFocus())
        QtWidget(this)->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const
{
    QWidget* widget = QtWidget(this);
    return widget && widget->isVisible() && widget->window()->focusWidget() == widget;
}

int TWinControl::TabOrder() const
{
    return FTabOrder;
}

void TWinControl::SetTabOrder(int Value)
{
    FTabOrder = Value;
}

int TWinControl::ControlCount() const
{
    return static_cast<int>(FControls.size());
}

TControl* TWinControl::Controls(int Index) const
{
    if (Index < 0 || Index >= ControlCount())
        return nullptr;
    return FControls[static_cast<std::size_t>(Index)];
}

TNativeWidget* TWinControl::ClientWidget() const
{
    return Widget();
}

void TWinControl::AlignControls()
{
    QWidget* client = QtClientWidget(this);
    if (!client)
        return;
    QRect area = client->contentsRect();
    // Edges first, in the order top, bottom, left, right; the client-aligned control takes the rest.
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* control : FControls) {
            QWidget* widget = QtWidget(control);
            if (control->Align() != align || !widget || widget->isHidden())
                continue;
            QRect bounds;
            switch (align) {
            case alTop:
                bounds = QRect(area.left(), area.top(), area.width(), widget->height());
                area.setTop(area.top() + widget->height());
                break;
            case alBottom:
                bounds = QRect(area.left(), area.bottom() + 1 - widget->height(), area.width(), widget->height());
                area.setBottom(area.bottom() - widget->height());
                break;
            case alLeft:
                bounds = QRect(area.left(), area.top(), widget->width(), area.height());
                area.setLeft(area.left() + widget->width());
                break;
            case alRight:
                bounds = QRect(area.right() + 1 - widget->width(), area.top(), widget->width(), area.height());
                area.setRight(area.right() - widget->width());
                break;
            default:
                bounds = area;
                break;
            }
            bounds.setWidth(std::max(0, bounds.width()));
            bounds.setHeight(std::max(0, bounds.height()));
            widget->setGeometry(bounds);
        }
    }
}
