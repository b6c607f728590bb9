#include "platform/vcl/TForm.h"

#include "platform/vcl/Backend.h"
#include "platform/vcl/ControlBuilders.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/ScreenFit.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TTabSheet.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"
#include "platform/vcl/qt/TContainerWidget.h"
#include "platform/vcl/qt/TWindowFrame.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <map>
#include <utility>

// The top-level window of a form; its close box goes through the form.
class TFormWidget : public TContainerWidget {
public:
    explicit TFormWidget(TForm* Form) : FForm(Form) {}

protected:
    bool event(QEvent* Event) override
    {
        if (Event->type() == TWindowFrame::ChangedEventType()) {
            TWindowFrame::Reread(this);
            FForm->FrameChanged();
            return true;
        }
        return TContainerWidget::event(Event);
    }

    void closeEvent(QCloseEvent* Event) override
    {
        bool accept = true;
        FForm->CloseRequested(accept);
        Event->setAccepted(accept);
    }

private:
    TForm* FForm;
};

namespace {

Qt::WindowFlags WindowFlagsFor(TFormBorderStyle style, const TBorderIcons& icons)
{
    if (style == bsNone)
        return Qt::Window | Qt::FramelessWindowHint;
    if (style == bsDialog)
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons.Contains(biSystemMenu))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons.Contains(biMinimize))
        flags |= Qt::WindowMinimizeButtonHint;
    if (icons.Contains(biMaximize))
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

bool FixedSize(TFormBorderStyle style)
{
    return style == bsDialog || style == bsSingle || style == bsNone;
}

QMargins FrameOf(const TForm* Form, bool* Known = nullptr)
{
    return TWindowFrame::Current(QtWidget(Form), Known);
}

QRect OuterGeometryOf(const TForm* Form)
{
    return QtWidget(Form)->geometry().marginsAdded(FrameOf(Form));
}

// The outer frame's top-left, moved where needed so that the frame stays inside the work area of the
// screen it is on. The offscreen platform's screen is no screen anyone sees.
QPoint KeptOnScreen(QWidget* window, const QRect& outer)
{
    QScreen* screen = QGuiApplication::screenAt(outer.topLeft());
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen || QGuiApplication::platformName() == "offscreen")
        return outer.topLeft();
    const QRect area = screen->availableGeometry();
    const TBounds kept = KeptInWorkArea({outer.x(), outer.y(), outer.width(), outer.height()},
                                        {area.x(), area.y(), area.width(), area.height()});
    return QPoint(kept.Left, kept.Top);
}

}

// Where the code put the window: the frame's top-left, and a width and a height that are each the
// outer or the client size, whichever the code set last.
struct TForm::TPlacement {
    QPoint Outer;
    QSize Size;
    bool OuterWidth = false;
    bool OuterHeight = false;
    // The client area that came of it, and the frame it was worked out with; whether the window
    // manager had yet to tell the frame.
    QRect Client;
    QMargins Frame;
    bool FrameAwaited = false;
    // Placed while it was maximised: the window manager has yet to restore it.
    bool Restoring = false;
};

TForm::TForm(TComponent* Owner, const TFormDescription& Description)
    : TWinControl(Owner, nullptr), FPlacement(std::make_unique<TPlacement>())
{
    // Qt aborts the process when a window is built before the windowing system; a failure can be shown.
    if (!Application || !Application->Initialized())
        throw Exception("The application has not been initialised");
    auto* widget = new TFormWidget(this);
    SetWidget(ToNative(widget));
    widget->setWindowFlags(WindowFlagsFor(Description.BorderStyle, Description.BorderIcons));
    widget->setAutoFillBackground(true);
    widget->OnResized = [this] { AlignControls(); };
    BuildControls(Description);
}

TForm::~TForm()
{
    DestroyComponents();
    if (Application)
        Application->FormDestroyed(this);
}

// Where the description puts the window, by its outer or its client size, whichever it gives.
void TForm::PlaceAsDescribed(const TFormDescription& Description)
{
    TPlacement placement;
    placement.Outer = QPoint(Description.Left, Description.Top);
    if (Description.ClientWidth > 0 || Description.ClientHeight > 0) {
        placement.Size = QSize(Description.ClientWidth, Description.ClientHeight);
    } else {
        placement.Size = QSize(Description.Width, Description.Height);
        placement.OuterWidth = placement.OuterHeight = true;
    }
    Place(placement);
}

// The keyboard moves through the container's controls in their tab order.
void TForm::ChainTabOrder(TWinControl& Container)
{
    std::vector<TWinControl*> focusable;
    for (int i = 0; i < Container.ControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(Container.Controls(i));
        if (child && QtWidget(child)->focusPolicy() != Qt::NoFocus)
            focusable.push_back(child);
    }
    std::stable_sort(focusable.begin(), focusable.end(),
                     [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (std::size_t i = 1; i < focusable.size(); ++i)
        QWidget::setTabOrder(QtWidget(focusable[i - 1]), QtWidget(focusable[i]));
}

int TForm::Left() const
{
    return OuterGeometryOf(this).x();
}

void TForm::SetLeft(int Value)
{
    TPlacement placement = CurrentPlacement();
    placement.Outer.setX(Value);
    Place(placement);
}

int TForm::Top() const
{
    return OuterGeometryOf(this).y();
}

void TForm::SetTop(int Value)
{
    TPlacement placement = CurrentPlacement();
    placement.Outer.setY(Value);
    Place(placement);
}

int TForm::Width() const
{
    return OuterGeometryOf(this).width();
}

void TForm::SetWidth(int Value)
{
    TPlacement placement = CurrentPlacement();
    placement.Size.setWidth(Value);
    placement.OuterWidth = true;
    Place(placement);
}

int TForm::Height() const
{
    return OuterGeometryOf(this).height();
}

void TForm::SetHeight(int Value)
{
    TPlacement placement = CurrentPlacement();
    placement.Size.setHeight(Value);
    placement.OuterHeight = true;
    Place(placement);
}

int TForm::ClientWidth() const
{
    return QtWidget(this)->width();
}

void TForm::SetClientWidth(int Value)
{
    TPlacement placement = CurrentPlacement();
    placement.Size.setWidth(Value);
    placement.OuterWidth = false;
    Place(placement);
}

int TForm::ClientHeight() const
{
    return QtWidget(this)->height();
}

void TForm::SetClientHeight(int Value)
{
    TPlacement placement = CurrentPlacement();
    placement.Size.setHeight(Value);
    placement.OuterHeight = false;
    Place(placement);
}

TForm::TPlacement TForm::CurrentPlacement() const
{
    TPlacement placement = *FPlacement;
    // While the window is where the code put it, the code's placement stands even if the frame
    // has changed since: worked out from the window again, the old frame would move it.
    if (PlacedByCode())
        return placement;
    placement.Outer = OuterGeometryOf(this).topLeft();
    placement.Size = QSize(placement.OuterWidth ? Width() : ClientWidth(),
                           placement.OuterHeight ? Height() : ClientHeight());
    return placement;
}

// Qt places and sizes the client area exactly on every platform; the frame goes around it.
void TForm::Place(const TPlacement& Wanted)
{
    QWidget* widget = QtWidget(this);
    // A maximised window placed by code is a normal one again. Until the window manager has restored
    // it and tells its frame again, the frame it knows is the maximised one (no border, no handle):
    // the frame the window had when the code last placed it stands in, and the window is placed
    // again once the window manager has told the frame.
    const auto stretched = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (widget->windowState() & stretched) {
        widget->setWindowState(widget->windowState() & ~stretched);
        TWindowFrame::Assume(widget, FPlacement->Frame);
        FPlacement->Restoring = true;
    }
    bool known = true;
    const QMargins frame = FrameOf(this, &known);
    const int width = Wanted.OuterWidth ? Wanted.Size.width() - frame.left() - frame.right() : Wanted.Size.width();
    const int height = Wanted.OuterHeight ? Wanted.Size.height() - frame.top() - frame.bottom() : Wanted.Size.height();
    const QSize size(std::max(0, width), std::max(0, height));
    if (FixedSize(FBorderStyle))
        widget->setFixedSize(size);
    else
        widget->setMinimumSize(QSize(FMinClientWidth, FMinClientHeight).boundedTo(size));
    const QRect outer(Wanted.Outer, size.grownBy(frame));
    widget->setGeometry(QRect(KeptOnScreen(widget, outer) + QPoint(frame.left(), frame.top()), size));
    const bool restoring = FPlacement->Restoring;
    *FPlacement = Wanted;
    FPlacement->Restoring = restoring;
    FPlacement->Client = QtWidget(this)->geometry();
    FPlacement->Frame = frame;
    FPlacement->FrameAwaited = !known;
}

// A window placed before its frame was known is still the code's: the placement may still be on its
// way to the window, and the user cannot have moved a window that has no frame yet.
bool TForm::PlacedByCode() const
{
    return FPlacement->FrameAwaited || QtWidget(this)->geometry() == FPlacement->Client;
}

void TForm::PlaceAgainIfFrameChanged()
{
    // Only a placement of the code's own is made again, not one the user has made since.
    if (!PlacedByCode() || FrameOf(this) == FPlacement->Frame)
        return;
    if (FPosition == poScreenCenter && QtWidget(this)->isVisible())
        CenterOnScreen();
    else
        Place(TPlacement(*FPlacement));
}

void TForm::FrameChanged()
{
    // The window manager changes the frame of a maximised window, which keeps its place.
    QWidget* widget = QtWidget(this);
    const auto placedByTheWindowManager = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (!widget->isVisible() || (widget->windowState() & placedByTheWindowManager))
        return;
    if (FPlacement->Restoring) {
        FPlacement->Restoring = false;
        Place(TPlacement(*FPlacement));
        return;
    }
    PlaceAgainIfFrameChanged();
}

void TForm::ApplyMinClientSize()
{
    QWidget* widget = QtWidget(this);
    if (!FixedSize(FBorderStyle))
        widget->setMinimumSize(QSize(FMinClientWidth, FMinClientHeight).boundedTo(widget->size()));
}

bool TForm::Visible() const
{
    return QtWidget(this)->isVisible();
}

void TForm::SetCaption(const std::string& Value)
{
    const std::string oldCaption = std::exchange(FCaption, Value);
    QtWidget(this)->setWindowTitle(ToQString(Value));
    if (oldCaption != Value)
        AccessibleNameChanged(this, oldCaption);
}

void TForm::SetColor(TColor Value)
{
    FColor = Value;
    QPalette palette = QtWidget(this)->palette();
    palette.setColor(QPalette::Window, ToQColor(Value));
    QtWidget(this)->setPalette(palette);
}

void TForm::CenterOnScreen()
{
    QScreen* screen = QtWidget(this)->screen() ? QtWidget(this)->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    TPlacement placement = CurrentPlacement();
    placement.Outer = QPoint(available.x() + (available.width() - Width()) / 2,
                             available.y() + (available.height() - Height()) / 2);
    Place(placement);
}

void TForm::ShowWindow()
{
    QWidget* widget = QtWidget(this);
    // Another form is the main form's transient, as the Windows backend makes it the main form's
    // owned window: the window manager keeps the two together, a modal dialog above its window and
    // minimised with it, never alone.
    if (TForm* mainForm = Application->MainForm(); mainForm && mainForm != this) {
        QtWidget(mainForm)->winId();
        widget->winId();
        widget->windowHandle()->setTransientParent(QtWidget(mainForm)->windowHandle());
    }
    // Where the window manager tells the frame before the window is mapped, the window goes to its
    // place at once; where it tells later, FrameChanged moves it then.
    TWindowFrame::Request(widget);
    PlaceAgainIfFrameChanged();
    if (FPosition == poScreenCenter)
        CenterOnScreen();
    widget->show();
    // The offscreen platform has no stacking order and says so on every raise.
    if (QGuiApplication::platformName() != "offscreen")
        widget->raise();
    widget->activateWindow();
}

void TForm::Show()
{
    QWidget* widget = QtWidget(this);
    // Held back until the activation has run: OnActivate comes before the first paint.
    widget->setUpdatesEnabled(false);
    ShowWindow();
    Application->ActivateForm(this);
    widget->setUpdatesEnabled(true);
}

void TForm::Hide()
{
    QtWidget(this)->hide();
    Application->FormHidden(this);
}

int TForm::ShowModal()
{
    if (FModal || Visible())
        throw Exception("Cannot make a visible window modal");
    TForm* previous = Application->ActiveForm();
    FModalResult = mrNone;
    FModal = true;
    Application->FModalForms.push_back(this);
    QtWidget(this)->setWindowModality(Qt::ApplicationModal);
    Show();
    if (FModalResult == mrNone) {
        QEventLoop loop;
        FModalLoop = ToNative(&loop);
        loop.exec(QEventLoop::DialogExec);
        FModalLoop = nullptr;
    }
    Hide();
    QtWidget(this)->setWindowModality(Qt::NonModal);
    std::erase(Application->FModalForms, this);
    FModal = false;
    int result = FModalResult;
    // The form that had the activation before gets it back, as when the user returns to it.
    if (previous && previous != this && previous->Visible()) {
        QtWidget(previous)->activateWindow();
        Application->ActivateForm(previous);
    }
    return result;
}

void TForm::Close()
{
    if (FModal)
        SetModalResult(mrCancel);
    else
        QtWidget(this)->close();
}

void TForm::SetModalResult(int Value)
{
    FModalResult = Value;
    if (FModal && Value != mrNone && FModalLoop)
        ToQt(FModalLoop)->exit();
}
