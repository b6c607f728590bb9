#include "platform/vcl/TForm.h"

#include "platform/vcl/Backend.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/ScreenFit.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"
#include "platform/vcl/qt/TContainerWidget.h"
#include "platform/vcl/qt/TWindowFrame.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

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

QMargins FrameOf(QWidget* Window, bool* Known = nullptr)
{
    return TWindowFrame::Current(Window, Known);
}

QRect OuterGeometryOf(QWidget* Window)
{
    return Window->geometry().marginsAdded(FrameOf(Window));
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

std::optional<TFormKey> FormKeyOf(const QKeyEvent& Event)
{
    const Qt::KeyboardModifiers held = Event.modifiers() & ~Qt::KeypadModifier;
    if (Event.key() == Qt::Key_Escape && held == Qt::NoModifier)
        return TFormKey::Escape;
    if (!(held & Qt::ControlModifier) || (held & (Qt::AltModifier | Qt::MetaModifier)))
        return std::nullopt;
    const bool shift = held & Qt::ShiftModifier;
    switch (Event.key()) {
    case Qt::Key_Tab:
        return shift ? TFormKey::PreviousPage : TFormKey::NextPage;
    case Qt::Key_Backtab:
        return TFormKey::PreviousPage;
    case Qt::Key_PageDown:
        return shift ? std::nullopt : std::optional(TFormKey::NextPage);
    case Qt::Key_PageUp:
        return shift ? std::nullopt : std::optional(TFormKey::PreviousPage);
    default:
        return std::nullopt;
    }
}

} // namespace

// The top-level window of a form; its close box goes through the form. It keeps the place the code
// gave the window, so that a change of the window manager's frame leaves the outer frame there.
class TFormWidget : public TContainerWidget {
public:
    explicit TFormWidget(TForm* Form) : FForm(Form) {}

    // Where the code put the window: the frame's top-left, and a width and a height that are each the
    // outer or the client size, whichever the code set last.
    struct TPlacement {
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

    TPlacement CurrentPlacement() const;
    void Place(const TPlacement& Wanted);
    void PlaceAgainIfFrameChanged();
    void CenterOnScreen();
    void ApplyMinClientSize();
    void FollowScreens();

protected:
    bool event(QEvent* Event) override
    {
        if (Event->type() == TWindowFrame::ChangedEventType()) {
            TWindowFrame::Reread(this);
            FrameChanged();
            return true;
        }
        if (Event->type() == TWindowFrame::ConfiguredEventType()) {
            FollowReportedSize();
            if (TWindowFrame::ReadFromTree(this)) {
                TWindowFrame::Reread(this);
                FrameChanged();
            }
            return true;
        }
        return TContainerWidget::event(Event);
    }

    void resizeEvent(QResizeEvent* Event) override
    {
        if (FScale == 0)
            FScale = devicePixelRatioF();
        if (devicePixelRatioF() == FScale)
            FScaledSize = size();
        TContainerWidget::resizeEvent(Event);
    }

    // What no control of the window took comes here last.
    void keyPressEvent(QKeyEvent* Event) override
    {
        if (const auto key = FormKeyOf(*Event); key && FForm->FormKey(*key)) {
            Event->accept();
            return;
        }
        TContainerWidget::keyPressEvent(Event);
    }

    void closeEvent(QCloseEvent* Event) override
    {
        bool accept = true;
        FForm->CloseRequested(accept);
        Event->setAccepted(accept);
    }

private:
    bool PlacedByCode() const;
    // The window manager's frame around the window changed: a placement made by code is made again
    // with the new frame, so that the outer frame stays where the code put it.
    void FrameChanged();
    // The window went to a screen of another scale: it keeps its size in its own pixels.
    void FollowScale();
    // The size the window has on the screen, where the window manager kept another than was asked.
    void FollowReportedSize();

    TForm* FForm;
    TPlacement FPlacement;
    // The client size, in the window's own pixels, at the scale it was last given or seen at.
    QSize FScaledSize;
    double FScale = 0;
    bool FFollowingScreens = false;
};

namespace {

TFormWidget* FormWidget(const TForm* Form)
{
    return static_cast<TFormWidget*>(QtWidget(Form));
}

// The window shown and raised. Another form is the main form's transient, as the Windows backend
// makes it the main form's owned window: the window manager keeps the two together, a modal dialog
// above its window and minimised with it, never alone.
void ShowWindow(TForm* Form)
{
    TFormWidget* widget = FormWidget(Form);
    if (TForm* mainForm = Application->MainForm(); mainForm && mainForm != Form) {
        QtWidget(mainForm)->winId();
        widget->winId();
        widget->windowHandle()->setTransientParent(QtWidget(mainForm)->windowHandle());
    }
    widget->FollowScreens();
    // Where the window manager tells the frame before the window is mapped, the window goes to its
    // place at once; where it tells later, FrameChanged moves it then.
    TWindowFrame::Request(widget);
    widget->PlaceAgainIfFrameChanged();
    if (Form->Position() == poScreenCenter)
        widget->CenterOnScreen();
    widget->show();
    // The offscreen platform has no stacking order and says so on every raise.
    if (QGuiApplication::platformName() != "offscreen")
        widget->raise();
    widget->activateWindow();
}

} // namespace

TFormWidget::TPlacement TFormWidget::CurrentPlacement() const
{
    TPlacement placement = FPlacement;
    // While the window is where the code put it, the code's placement stands even if the frame
    // has changed since: worked out from the window again, the old frame would move it.
    if (PlacedByCode())
        return placement;
    placement.Outer = OuterGeometryOf(QtWidget(FForm)).topLeft();
    placement.Size = QSize(placement.OuterWidth ? FForm->Width() : FForm->ClientWidth(),
                           placement.OuterHeight ? FForm->Height() : FForm->ClientHeight());
    return placement;
}

// Qt places and sizes the client area exactly on every platform; the frame goes around it.
void TFormWidget::Place(const TPlacement& Wanted)
{
    // A maximised window placed by code is a normal one again. Until the window manager has restored
    // it and tells its frame again, the frame it knows is the maximised one (no border, no handle):
    // the frame the window had when the code last placed it stands in, and the window is placed
    // again once the window manager has told the frame.
    const auto stretched = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (windowState() & stretched) {
        setWindowState(windowState() & ~stretched);
        TWindowFrame::Assume(this, FPlacement.Frame);
        FPlacement.Restoring = true;
    }
    bool known = true;
    const QMargins frame = FrameOf(this, &known);
    const int width = Wanted.OuterWidth ? Wanted.Size.width() - frame.left() - frame.right() : Wanted.Size.width();
    const int height = Wanted.OuterHeight ? Wanted.Size.height() - frame.top() - frame.bottom() : Wanted.Size.height();
    const QSize size(std::max(0, width), std::max(0, height));
    if (FixedSize(FForm->BorderStyle()))
        setFixedSize(size);
    else
        setMinimumSize(QSize(FForm->MinClientWidth(), FForm->MinClientHeight()).boundedTo(size));
    const QRect outer(Wanted.Outer, size.grownBy(frame));
    setGeometry(QRect(KeptOnScreen(this, outer) + QPoint(frame.left(), frame.top()), size));
    // The geometry took the window to its screen, and to that screen's scale.
    FScaledSize = size;
    FScale = devicePixelRatioF();
    const bool restoring = FPlacement.Restoring;
    FPlacement = Wanted;
    FPlacement.Restoring = restoring;
    FPlacement.Client = geometry();
    FPlacement.Frame = frame;
    FPlacement.FrameAwaited = !known;
}

// A window placed before its frame was known is still the code's: the placement may still be on its
// way to the window, and the user cannot have moved a window that has no frame yet.
bool TFormWidget::PlacedByCode() const
{
    return FPlacement.FrameAwaited || geometry() == FPlacement.Client;
}

void TFormWidget::PlaceAgainIfFrameChanged()
{
    // Only a placement of the code's own is made again, not one the user has made since.
    if (!PlacedByCode() || FrameOf(this) == FPlacement.Frame)
        return;
    if (FForm->Position() == poScreenCenter && isVisible())
        CenterOnScreen();
    else
        Place(TPlacement(FPlacement));
}

void TFormWidget::FrameChanged()
{
    // The window manager changes the frame of a maximised window, which keeps its place.
    const auto placedByTheWindowManager = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (!isVisible() || (windowState() & placedByTheWindowManager))
        return;
    if (FPlacement.Restoring) {
        FPlacement.Restoring = false;
        Place(TPlacement(FPlacement));
        return;
    }
    PlaceAgainIfFrameChanged();
}

void TFormWidget::FollowReportedSize()
{
    // Qt sets the widget to the size it asks for at once, and follows the window manager's answer only
    // where that changes the window: a tiling window manager that keeps the window as it is would
    // leave the widget the size asked for, painted no further than that. Its window is told the
    // size last reported, as Qt tells it a new one; nothing is asked of the window manager, so a
    // later answer still has the last word.
    QWindow* handle = windowHandle();
    if (!handle || !isVisible() || handle->geometry().size() == size())
        return;
    QResizeEvent resize(handle->geometry().size(), size());
    QCoreApplication::sendEvent(handle, &resize);
}

void TFormWidget::FollowScreens()
{
    if (FFollowingScreens)
        return;
    winId();
    // Qt gives the window the new screen's scale first and works its size out again from the device
    // pixels afterwards; the size is set once both are done.
    connect(
        windowHandle(), &QWindow::screenChanged, this, [this] { FollowScale(); }, Qt::QueuedConnection);
    FFollowingScreens = true;
}

void TFormWidget::FollowScale()
{
    const double scale = devicePixelRatioF();
    if (scale == FScale)
        return;
    FScale = scale;
    // The window manager sizes a stretched window to the screen.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen) || FScaledSize.isEmpty()) {
        FScaledSize = size();
        return;
    }
    const bool placedByCode = PlacedByCode();
    if (FixedSize(FForm->BorderStyle()))
        setFixedSize(FScaledSize);
    else
        setMinimumSize(QSize(FForm->MinClientWidth(), FForm->MinClientHeight()).boundedTo(FScaledSize));
    resize(FScaledSize);
    if (placedByCode)
        FPlacement.Client = geometry();
}

// A form other than the main one is centred on the main window's screen, where the user is.
void TFormWidget::CenterOnScreen()
{
    QScreen* screen = this->screen();
    if (TForm* mainForm = Application->MainForm(); mainForm && mainForm != FForm && QtWidget(mainForm)->isVisible())
        screen = QtWidget(mainForm)->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // On the screen before anything is worked out: the frame is told in that screen's pixels.
    if (windowHandle() && windowHandle()->screen() != screen)
        windowHandle()->setScreen(screen);
    const QRect available = screen->availableGeometry();
    TPlacement placement = CurrentPlacement();
    placement.Outer = QPoint(available.x() + (available.width() - FForm->Width()) / 2,
                             available.y() + (available.height() - FForm->Height()) / 2);
    Place(placement);
}

void TFormWidget::ApplyMinClientSize()
{
    if (!FixedSize(FForm->BorderStyle()))
        setMinimumSize(QSize(FForm->MinClientWidth(), FForm->MinClientHeight()).boundedTo(size()));
}

TForm::TForm(TComponent* Owner, const TFormDescription& Description) : TWinControl(Owner, nullptr)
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

// Where the description puts the window, by its outer or its client size, whichever it gives.
void TForm::PlaceAsDescribed(const TFormDescription& Description)
{
    TFormWidget::TPlacement placement;
    placement.Outer = QPoint(Description.Left, Description.Top);
    if (Description.ClientWidth > 0 || Description.ClientHeight > 0) {
        placement.Size = QSize(Description.ClientWidth, Description.ClientHeight);
    } else {
        placement.Size = QSize(Description.Width, Description.Height);
        placement.OuterWidth = placement.OuterHeight = true;
    }
    FormWidget(this)->Place(placement);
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
    return OuterGeometryOf(QtWidget(this)).x();
}

void TForm::SetLeft(int Value)
{
    auto placement = FormWidget(this)->CurrentPlacement();
    placement.Outer.setX(Value);
    FormWidget(this)->Place(placement);
}

int TForm::Top() const
{
    return OuterGeometryOf(QtWidget(this)).y();
}

void TForm::SetTop(int Value)
{
    auto placement = FormWidget(this)->CurrentPlacement();
    placement.Outer.setY(Value);
    FormWidget(this)->Place(placement);
}

int TForm::Width() const
{
    return OuterGeometryOf(QtWidget(this)).width();
}

void TForm::SetWidth(int Value)
{
    auto placement = FormWidget(this)->CurrentPlacement();
    placement.Size.setWidth(Value);
    placement.OuterWidth = true;
    FormWidget(this)->Place(placement);
}

int TForm::Height() const
{
    return OuterGeometryOf(QtWidget(this)).height();
}

void TForm::SetHeight(int Value)
{
    auto placement = FormWidget(this)->CurrentPlacement();
    placement.Size.setHeight(Value);
    placement.OuterHeight = true;
    FormWidget(this)->Place(placement);
}

int TForm::ClientWidth() const
{
    return QtWidget(this)->width();
}

void TForm::SetClientWidth(int Value)
{
    auto placement = FormWidget(this)->CurrentPlacement();
    placement.Size.setWidth(Value);
    placement.OuterWidth = false;
    FormWidget(this)->Place(placement);
}

int TForm::ClientHeight() const
{
    return QtWidget(this)->height();
}

void TForm::SetClientHeight(int Value)
{
    auto placement = FormWidget(this)->CurrentPlacement();
    placement.Size.setHeight(Value);
    placement.OuterHeight = false;
    FormWidget(this)->Place(placement);
}

void TForm::ApplyMinClientSize()
{
    FormWidget(this)->ApplyMinClientSize();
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

void TForm::Show()
{
    QWidget* widget = QtWidget(this);
    // Held back until the activation has run: OnActivate comes before the first paint.
    widget->setUpdatesEnabled(false);
    ShowWindow(this);
    Application->ActivateForm(this);
    widget->setUpdatesEnabled(true);
}

void TForm::Hide()
{
    QtWidget(this)->hide();
    Application->FormHidden(this);
}

void TForm::RunModal()
{
    // Each modal show starts at the first control of the tab order, as the first one does, not at the
    // control that had the focus when the form last closed (the tabs, where Return does nothing). Set
    // while the window is hidden, the focus goes there when the window is activated.
    QWidget* window = QtWidget(this);
    for (QWidget* next = window->nextInFocusChain(); next != window; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(window)) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    window->setWindowModality(Qt::ApplicationModal);
    Show();
    if (FModalResult == mrNone) {
        QEventLoop loop;
        FModalLoop = ToNative(&loop);
        loop.exec(QEventLoop::DialogExec);
        FModalLoop = nullptr;
    }
    Hide();
    QtWidget(this)->setWindowModality(Qt::NonModal);
}

void TForm::EndModalLoop()
{
    ToQt(FModalLoop)->exit();
}

void TForm::TakeBackActivation()
{
    QtWidget(this)->activateWindow();
    Application->ActivateForm(this);
}

void TForm::Close()
{
    if (FModal)
        SetModalResult(mrCancel);
    else
        QtWidget(this)->close();
}
