/*
 * Builds a page's widget, enters the page in its page control and writes the caption on its tab.
 * The destructor still calls the page control, which must therefore outlive the page.
 */
#include "platform/vcl/TTabSheet.h"

#include "platform/vcl/QtConversion.h"
#include "platform/vcl/TContainerWidget.h"
#include "platform/vcl/TPageControl.h"

#include <QTabWidget>

TTabSheet::TTabSheet(TComponent* Owner, TPageControl* PageControl)
    : TWinControl(Owner, PageControl), FPageControl(PageControl)
{
    auto* widget = new TContainerWidget();
    widget->OnResized = [this] { AlignControls(); };
    // Must come before AddPage, which passes Widget() to the tab widget.
    SetWidget(widget);
    FPageControl->AddPage(this);
}

TTabSheet::~TTabSheet()
{
    FPageControl->RemovePage(this);
}

void TTabSheet::SetCaption(const std::string& Value)
{
    FCaption = Value;
    auto* tabs = static_cast<QTabWidget*>(FPageControl->Widget());
    // The tab is looked up by widget, in the tab widget's own order.
    tabs->setTabText(tabs->indexOf(Widget()), ToQString(Value));
}

TPageControl* TTabSheet::PageControl() const
{
    return FPageControl;
}

int TTabSheet::PageIndex() const
{
    for (int i = 0; i < FPageControl->PageCount(); ++i)
        if (FPageControl->Pages(i) == this)
            return i;
    return -1;
}
