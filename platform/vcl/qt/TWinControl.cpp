#include "platform/vcl/TWinControl.h"

#include "platform/vcl/AlignLayout.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>

// Shown, enabled and made to take the keyboard focus.
bool TWinControl::WidgetTakesFocus() const
{
    QWidget* widget = QtWidget(this);
    return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

bool TWinControl::Showing() const
{
    QWidget* widget = QtWidget(this);
    return widget && widget->isVisible() && !widget->window()->isMinimized();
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
    const std::vector<TBounds> placed = AlignInArea({area.left(), area.top(), area.width(), area.height()}, aligned);
    for (std::size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->setGeometry(placed[i].Left, placed[i].Top, placed[i].Width, placed[i].Height);
}

// Qt's interfaces, its own and ours, read them from the widget; setting them tells the readers.
void TWinControl::ApplyAccessibleTexts()
{
    QWidget* widget = QtWidget(this);
    widget->setAccessibleName(ToQString(FAccessibleName));
    widget->setAccessibleDescription(ToQString(FAccessibleDescription));
}
