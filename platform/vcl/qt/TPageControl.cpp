/*
 * Shows tab sheets in a QTabWidget and keeps them in FPages as well, in the order they were added.
 * TTabSheet's constructor calls AddPage once its widget exists; changes of the current tab are
 * passed on to AnnouncePageInFront.
 */
#include "platform/vcl/TPageControl.h"

#include "platform/vcl/TTabSheet.h"
#include "platform/vcl/qt/QtAccessibility.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QTabWidget>

#include <algorithm>

TPageControl::TPageControl(TComponent* Owner, TWinControl* Parent) : TWinControl(Owner, Parent)
{
    auto* tabs = new QTabWidget(Parent ? QtClientWidget(Parent) : nullptr);
    tabs->setFocusPolicy(Qt::TabFocus);
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [tabs] { AnnouncePageInFront(tabs); });
    SetWidget(ToNative(tabs));
}

void TPageControl::SetActivePage(TTabSheet* Page)
{
    // Null or a page of another control leaves the current page as it is.
    if (Page && Page->PageControl() == this)
        static_cast<QTabWidget*>(QtWidget(this))->setCurrentWidget(QtWidget(Page));
}

int TPageControl::TabIndex() const
{
    auto* tabs = static_cast<QTabWidget*>(QtWidget(this));
    QWidget* current = tabs->currentWidget();
    auto found = std::find_if(FPages.begin(), FPages.end(),
                              [current](const TTabSheet* page) { return QtWidget(page) == current; });
    // Gives the position in FPages, or -1 when no page is current.
    return found == FPages.end() ? -1 : static_cast<int>(found - FPages.begin());
}

void TPageControl::AddPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    // The tab starts without text; TTabSheet::SetCaption fills it in.
    static_cast<QTabWidget*>(QtWidget(this))->addTab(QtWidget(Page), QString());
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    std::erase(FPages, Page);
}
