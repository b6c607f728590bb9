/*
 * Shows pages as tabs of a QTabWidget and keeps its own list of them in FPages. The page in front
 * is not stored: TabIndex asks the tab widget for it and finds it in the list by its widget. A
 * TTabSheet enters itself on construction and leaves on destruction.
 */
#include "platform/vcl/TPageControl.h"

#include "platform/vcl/TTabSheet.h"

#include <QTabWidget>

#include <algorithm>

TPageControl::TPageControl(TComponent* Owner, TWinControl* Parent) : TWinControl(Owner, Parent)
{
    auto* tabs = new QTabWidget(Parent ? Parent->ClientWidget() : nullptr);
    tabs->setFocusPolicy(Qt::TabFocus);
    SetWidget(tabs);
}

TTabSheet* TPageControl::ActivePage() const
{
    int index = TabIndex();
    return index >= 0 && index < PageCount() ? FPages[static_cast<std::size_t>(index)] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* Page)
{
    // A null page or one of another page control is ignored.
    if (Page && Page->PageControl() == this)
        static_cast<QTabWidget*>(Widget())->setCurrentWidget(Page->Widget());
}

int TPageControl::TabIndex() const
{
    auto* tabs = static_cast<QTabWidget*>(Widget());
    QWidget* current = tabs->currentWidget();
    auto found = std::find_if(FPages.begin(), FPages.end(),
                              [current](const TTabSheet* page) { return page->Widget() == current; });
    return found == FPages.end() ? -1 : static_cast<int>(found - FPages.begin());
}

int TPageControl::PageCount() const
{
    return static_cast<int>(FPages.size());
}

TTabSheet* TPageControl::Pages(int Index) const
{
    if (Index < 0 || Index >= PageCount())
        return nullptr;
    return FPages[static_cast<std::size_t>(Index)];
}

void TPageControl::AddPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    // The page needs its widget by now; the tab stays without text until the page's SetCaption.
    static_cast<QTabWidget*>(Widget())->addTab(Page->Widget(), QString());
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    // Changes the list only; a page not in it is no error.
    std::erase(FPages, Page);
}
