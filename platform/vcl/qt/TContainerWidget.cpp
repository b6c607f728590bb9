/*
 * Hands each resize to an optional callback, once QWidget's own handling has run.
 */
#include "platform/vcl/qt/TContainerWidget.h"

TContainerWidget::TContainerWidget(QWidget* Parent, Qt::WindowFlags Flags) : QWidget(Parent, Flags) {}

void TContainerWidget::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    if (OnResized)
        OnResized();
}
