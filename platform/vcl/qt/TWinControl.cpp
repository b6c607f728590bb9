#include "platform/vcl/TWinControl.h"

#include "platform/vcl/AlignLayout.h"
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
    if (!widget || !widget->isVisible())
        return false;
    // A page control hands the focus on to its tab row, which is part of it.
    const QWidget* focused = widget->window()->focusWidget();
    return focused == widget || (focused && focused == widget->focusProxy());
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
    std::vector<QWidget*> widgets;
    std::vector<TAlignedControl> aligned;
    for (TControl* control : FControls) {
        QWidget* widget = QtWidget(control);
        if (control->Align() == alNone || !widget || widget->isHidden())
            continue;
        widgets.push_back(widget);
        aligned.push_back({control->Align(), widget->width(), widget->height()});
    }
    const QRect area = client->contentsRect();
    const std::vector<TBounds> placed =
        AlignInArea({area.left(), area.top(), area.width(), area.height()}, aligned);
    for (std::size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->setGeometry(placed[i].Left, placed[i].Top, placed[i].Width, placed[i].Height);
}
