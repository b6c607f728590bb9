/*
 * Provides one page of a page control: a container widget that aligns its children when resized,
 * with its colour in the palette and its caption on the tab.
 */
#include "platform/vcl/TTabSheet.h"

#include "platform/vcl/TPageControl.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"
#include "platform/vcl/qt/TContainerWidget.h"

#include <QTabWidget>

TTabSheet::TTabSheet(TComponent* Owner, TPageControl* PageControl)
    : TWinControl(Owner, PageControl), FPageControl(PageControl)
{
    // Made without a parent; adding it to the QTabWidget gives it one.
    auto* widget = new TContainerWidget();
    widget->OnResized = [this] { AlignControls(); };
    // A page shows its own colour, the form's face, not the style's lighter tab pane.
    widget->setAutoFillBackground(true);
    SetWidget(ToNative(widget));
    SetColor(FColor);
    // Comes last because AddPage needs the widget. The page control must not be null.
    FPageControl->AddPage(this);
}

void TTabSheet::SetColor(TColor Value)
{
    FColor = Value;
    QPalette palette = QtWidget(this)->palette();
    palette.setColor(QPalette::Window, ToQColor(Value));
    QtWidget(this)->setPalette(palette);
}

void TTabSheet::SetCaption(const std::string& Value)
{
    FCaption = Value;
    auto* tabs = static_cast<QTabWidget*>(QtWidget(FPageControl));
    // The tab is looked up by widget at each call, so no index is stored that could go stale.
    tabs->setTabText(tabs->indexOf(QtWidget(this)), ToQString(Value));
}
