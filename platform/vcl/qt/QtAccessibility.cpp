#include "platform/vcl/qt/QtAccessibility.h"

#include "platform/vcl/Backend.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBevel.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TListBox.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPaintBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTabSheet.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

std::function<void(const QAccessibleEvent&)> TheWatcher;

TControl* FindControl(const TComponent* Owner, const QObject* Widget)
{
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent* component = Owner->Components(i);
        auto* control = dynamic_cast<TControl*>(component);
        if (control && control->Widget() && QtWidget(control) == Widget)
            return control;
        if (TControl* found = FindControl(component, Widget))
            return found;
    }
    return nullptr;
}

// The control behind a widget, looked up afresh every time: a widget outlives the C++ object of its
// control for a moment while the form is destroyed, and a kept pointer would then dangle.
TControl* ControlOf(const QObject* Widget)
{
    return Application && Widget ? FindControl(Application, Widget) : nullptr;
}

template <class T>
T* ControlOf(const QObject* Widget)
{
    return dynamic_cast<T*>(ControlOf(Widget));
}

QTabWidget* PageControlWidgetOf(const QTabBar* Bar)
{
    auto* tabs = qobject_cast<QTabWidget*>(Bar->parentWidget());
    return tabs && tabs->tabBar() == Bar && ControlOf<TPageControl>(tabs) ? tabs : nullptr;
}

// The page control hands its focus on to its tab row. The row counts as focused while it is its
// window's focus, as the form library counts it, so that the tab in front says so as soon as the
// keyboard reaches the row.
bool TabRowHasFocus(const QTabWidget* Tabs)
{
    return Tabs->isVisible() && Tabs->window()->focusWidget() == Tabs->tabBar();
}

bool Exposed(QWidget* Widget);

// What a screen reader finds inside a widget. A page control stands for its tab bar: the pages hang
// under their tabs, so the bar of tabs is the one object a reader needs.
std::vector<QWidget*> ExposedChildren(const QWidget* Widget)
{
    std::vector<QWidget*> children;
    for (QObject* object : Widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || !Exposed(child))
            continue;
        if (ControlOf<TPageControl>(child))
            children.push_back(static_cast<QTabWidget*>(child)->tabBar());
        else
            children.push_back(child);
    }
    return children;
}

// Drawings and boxes that say nothing are left out, so that a reader does not stop at empty objects:
// a paint box without a role, a bevel's line, a panel that only shows a colour, an empty label.
bool Exposed(QWidget* Widget)
{
    if (Widget->isWindow() || Widget->isHidden())
        return false;
    TControl* control = ControlOf(Widget);
    if (auto* paintBox = dynamic_cast<TPaintBox*>(control))
        return paintBox->AccessibleRole() != TAccessibleRole::None;
    if (dynamic_cast<TBevel*>(control))
        return false;
    if (auto* label = dynamic_cast<TLabel*>(control))
        return !label->Caption().empty();
    if (auto* panel = dynamic_cast<TPanel*>(control))
        return !panel->Caption().empty() || !ExposedChildren(Widget).empty();
    return true;
}

// A control of ours whose children are those a reader should find.
class TAccessibleControl : public QAccessibleWidget {
public:
    TAccessibleControl(QWidget* Widget, QAccessible::Role Role) : QAccessibleWidget(Widget, Role) {}

    int childCount() const override { return static_cast<int>(Children().size()); }

    QAccessibleInterface* child(int Index) const override
    {
        const std::vector<QWidget*> children = Children();
        if (Index < 0 || Index >= static_cast<int>(children.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[static_cast<std::size_t>(Index)]);
    }

    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        if (!Child)
            return -1;
        const std::vector<QWidget*> children = Children();
        auto found = std::find(children.begin(), children.end(), Child->object());
        return found == children.end() ? -1 : static_cast<int>(found - children.begin());
    }

protected:
    virtual std::vector<QWidget*> Children() const { return ExposedChildren(widget()); }
};

// The main window is a frame, the dialog a dialog, modal while it is shown modally.
class TAccessibleForm : public TAccessibleControl {
public:
    TAccessibleForm(QWidget* Widget, const TForm* Form)
        : TAccessibleControl(Widget, Form->BorderStyle() == bsDialog ? QAccessible::Dialog : QAccessible::Window)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (const auto* form = ControlOf<TForm>(widget()))
            state.modal = form->Modal();
        return state;
    }
};

class TAccessibleLabel : public QAccessibleWidget {
public:
    explicit TAccessibleLabel(QWidget* Widget) : QAccessibleWidget(Widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind != QAccessible::Name)
            return QAccessibleWidget::text(Kind);
        const auto* label = ControlOf<TLabel>(widget());
        return label ? ToQString(label->Caption()) : QString();
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

class TAccessibleDrawnItem;

// A paint box read as its form describes it: a list of drawn entries or an image with a name.
class TAccessiblePaintBox : public QAccessibleWidget {
public:
    explicit TAccessiblePaintBox(QWidget* Widget)
        : QAccessibleWidget(Widget, RoleOf(ControlOf<TPaintBox>(Widget))), FKnownNames(ItemNames())
    {
    }
    ~TAccessiblePaintBox() override;

    QAccessible::Role role() const override { return RoleOf(PaintBox()); }

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind != QAccessible::Name)
            return QAccessibleWidget::text(Kind);
        const TPaintBox* paintBox = PaintBox();
        return paintBox ? ToQString(paintBox->AccessibleName()) : QString();
    }

    int childCount() const override { return static_cast<int>(Items().size()); }
    QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        for (const auto& [index, id] : FItemIds)
            if (QAccessible::accessibleInterface(id) == Child)
                return index;
        return -1;
    }

    const std::vector<TAccessibleItem>& Items() const
    {
        static const std::vector<TAccessibleItem> none;
        const TPaintBox* paintBox = PaintBox();
        return paintBox && paintBox->AccessibleRole() == TAccessibleRole::List ? paintBox->AccessibleItems() : none;
    }

    // Entries that went are forgotten, the reader is told the list changed, and each entry that
    // stayed but reads differently says so.
    void ItemsChanged()
    {
        const int count = childCount();
        for (auto it = FItemIds.begin(); it != FItemIds.end();) {
            if (it->first >= count) {
                QAccessible::deleteAccessibleInterface(it->second);
                it = FItemIds.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<QString> names = ItemNames();
        if (names.size() != FKnownNames.size()) {
            QAccessibleEvent reorder(widget(), QAccessible::ObjectReorder);
            Announce(reorder);
        }
        for (std::size_t i = 0; i < std::min(names.size(), FKnownNames.size()); ++i)
            if (names[i] != FKnownNames[i]) {
                QAccessibleEvent renamed(widget(), QAccessible::NameChanged);
                renamed.setChild(static_cast<int>(i));
                Announce(renamed);
            }
        FKnownNames = std::move(names);
    }

private:
    static QAccessible::Role RoleOf(const TPaintBox* PaintBox)
    {
        if (PaintBox && PaintBox->AccessibleRole() == TAccessibleRole::List)
            return QAccessible::List;
        if (PaintBox && PaintBox->AccessibleRole() == TAccessibleRole::Image)
            return QAccessible::Graphic;
        return QAccessible::Client;
    }

    const TPaintBox* PaintBox() const { return ControlOf<TPaintBox>(widget()); }

    std::vector<QString> ItemNames() const
    {
        std::vector<QString> names;
        for (const TAccessibleItem& item : Items())
            names.push_back(ToQString(item.Name));
        return names;
    }

    mutable std::map<int, QAccessible::Id> FItemIds;
    std::vector<QString> FKnownNames;
};

// One drawn entry: it has no widget of its own, so it reads its name and place from the paint box.
class TAccessibleDrawnItem : public QAccessibleInterface {
public:
    TAccessibleDrawnItem(QWidget* PaintBox, int Index) : FPaintBox(PaintBox), FIndex(Index) {}

    bool isValid() const override { return Item() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FPaintBox ? FPaintBox->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FPaintBox.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text Kind) const override
    {
        const TAccessibleItem* item = Item();
        return item && Kind == QAccessible::Name ? ToQString(item->Name) : QString();
    }

    QRect rect() const override
    {
        const TAccessibleItem* item = Item();
        if (!item)
            return {};
        return {FPaintBox->mapToGlobal(QPoint(item->Left, item->Top)), QSize(item->Width, item->Height)};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !FPaintBox || !FPaintBox->isVisible();
        state.offscreen = state.invisible;
        return state;
    }

private:
    const TAccessibleItem* Item() const
    {
        if (!FPaintBox)
            return nullptr;
        auto* box = dynamic_cast<TAccessiblePaintBox*>(QAccessible::queryAccessibleInterface(FPaintBox.data()));
        if (!box || FIndex >= static_cast<int>(box->Items().size()))
            return nullptr;
        return &box->Items()[static_cast<std::size_t>(FIndex)];
    }

    QPointer<QWidget> FPaintBox;
    int FIndex;
};

TAccessiblePaintBox::~TAccessiblePaintBox()
{
    for (const auto& [index, id] : FItemIds)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* TAccessiblePaintBox::child(int Index) const
{
    if (Index < 0 || Index >= childCount())
        return nullptr;
    auto found = FItemIds.find(Index);
    if (found != FItemIds.end())
        return QAccessible::accessibleInterface(found->second);
    auto* item = new TAccessibleDrawnItem(widget(), Index);
    FItemIds[Index] = QAccessible::registerAccessibleInterface(item);
    return item;
}

// The tabs of a page control, without the bar's scroll buttons while they are hidden.
class TAccessibleTabBar : public TAccessibleControl {
public:
    explicit TAccessibleTabBar(QTabBar* Bar) : TAccessibleControl(Bar, QAccessible::PageTabList) {}

    QAccessibleInterface* parent() const override
    {
        QTabWidget* tabs = Tabs();
        return tabs ? QAccessible::queryAccessibleInterface(tabs->parentWidget()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        QTabWidget* tabs = Tabs();
        return tabs && TabRowHasFocus(tabs) ? child(tabs->currentIndex()) : nullptr;
    }

protected:
    std::vector<QWidget*> Children() const override
    {
        std::vector<QWidget*> children;
        QTabWidget* tabs = Tabs();
        if (!tabs)
            return children;
        for (int i = 0; i < tabs->count(); ++i)
            children.push_back(tabs->widget(i));
        for (QObject* object : widget()->children())
            if (auto* button = qobject_cast<QToolButton*>(object); button && button->isVisible())
                children.push_back(button);
        return children;
    }

private:
    QTabWidget* Tabs() const { return PageControlWidgetOf(static_cast<QTabBar*>(widget())); }
};

// What a page shows, in the order the eye reads it, row by row from the top: the text of every
// label and the name of every drawing.
QString PageTexts(QAccessibleInterface* Page)
{
    std::vector<std::pair<QRect, QString>> texts;
    const std::function<void(QAccessibleInterface*)> collect = [&](QAccessibleInterface* Node) {
        for (int i = 0; i < Node->childCount(); ++i) {
            QAccessibleInterface* child = Node->child(i);
            if (!child)
                continue;
            const QString name = child->text(QAccessible::Name);
            const QAccessible::Role role = child->role();
            if ((role == QAccessible::StaticText || role == QAccessible::Graphic) && !name.isEmpty())
                texts.emplace_back(child->rect(), name);
            collect(child);
        }
    };
    collect(Page);
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.top(), a.first.left()) < std::pair(b.first.top(), b.first.left());
    });
    QStringList read;
    for (const auto& text : texts)
        read.append(text.second);
    return read.join(QLatin1Char(' '));
}

// A page is read as its tab: named by the tab's text, selected while in front, and holding the
// page's controls only then, since the pages behind show nothing. The tab in front is described by
// what its page shows, which a reader says when the tab is chosen.
class TAccessiblePageTab : public TAccessibleControl {
public:
    explicit TAccessiblePageTab(QWidget* Widget) : TAccessibleControl(Widget, QAccessible::PageTab) {}

    QAccessibleInterface* parent() const override
    {
        QTabWidget* tabs = Tabs();
        return tabs ? QAccessible::queryAccessibleInterface(tabs->tabBar()) : nullptr;
    }

    QString text(QAccessible::Text Kind) const override
    {
        QTabWidget* tabs = Tabs();
        if (!tabs)
            return TAccessibleControl::text(Kind);
        if (Kind == QAccessible::Description)
            return tabs->currentWidget() == widget() ? PageTexts(const_cast<TAccessiblePageTab*>(this)) : QString();
        if (Kind != QAccessible::Name)
            return TAccessibleControl::text(Kind);
        return tabs->tabText(tabs->indexOf(widget()));
    }

    QRect rect() const override
    {
        QTabWidget* tabs = Tabs();
        if (!tabs)
            return {};
        const QRect tab = tabs->tabBar()->tabRect(tabs->indexOf(widget()));
        return {tabs->tabBar()->mapToGlobal(tab.topLeft()), tab.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        QTabWidget* tabs = Tabs();
        if (!tabs)
            return state;
        const bool inFront = tabs->currentWidget() == widget();
        state.invisible = !tabs->isVisible();
        state.offscreen = state.invisible;
        state.focusable = tabs->tabBar()->focusPolicy() != Qt::NoFocus;
        state.focused = inFront && TabRowHasFocus(tabs);
        state.selectable = true;
        state.selected = inFront;
        return state;
    }

protected:
    std::vector<QWidget*> Children() const override
    {
        QTabWidget* tabs = Tabs();
        if (!tabs || tabs->currentWidget() != widget())
            return {};
        return ExposedChildren(widget());
    }

private:
    QTabWidget* Tabs() const
    {
        const auto* sheet = ControlOf<TTabSheet>(widget());
        return sheet ? static_cast<QTabWidget*>(QtWidget(sheet->PageControl())) : nullptr;
    }
};

QAccessibleInterface* CreateInterface(const QString&, QObject* Object)
{
    if (!Object || !Object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(Object);
    if (auto* bar = qobject_cast<QTabBar*>(widget); bar && PageControlWidgetOf(bar))
        return new TAccessibleTabBar(bar);
    TControl* control = ControlOf(widget);
    if (auto* form = dynamic_cast<TForm*>(control))
        return new TAccessibleForm(widget, form);
    if (dynamic_cast<TLabel*>(control))
        return new TAccessibleLabel(widget);
    if (dynamic_cast<TPaintBox*>(control))
        return new TAccessiblePaintBox(widget);
    if (dynamic_cast<TTabSheet*>(control))
        return new TAccessiblePageTab(widget);
    if (dynamic_cast<TPanel*>(control))
        return new TAccessibleControl(widget, QAccessible::Pane);
    // The list, the button and the page control's own widgets keep Qt's interfaces.
    return nullptr;
}

// The tab in front is told to have the description of its page, after the focus came to it, so that
// a reader that has just said the tab says what is on its page.
void DescribePageInFront(QTabWidget* Tabs)
{
    if (!Tabs || !TabRowHasFocus(Tabs) || !Tabs->currentWidget())
        return;
    QAccessibleEvent described(Tabs->currentWidget(), QAccessible::DescriptionChanged);
    Announce(described);
}

// Focus moves that Qt announces for the whole widget, told again for the part a reader wants: the
// current drive of a list that gets the focus back from the dialog, the tab in front of a tab bar.
// Told after Qt's own announcement, so that it is the last word.
void AnnounceFocusedPart(QWidget* Widget)
{
    QPointer<QWidget> target(Widget);
    PostToEventLoop([target] {
        if (!target || !target->hasFocus())
            return;
        int part = -1;
        if (auto* list = qobject_cast<QListWidget*>(target.data()); list && ControlOf<TListBox>(list))
            part = list->currentRow();
        else if (auto* bar = qobject_cast<QTabBar*>(target.data()); bar && PageControlWidgetOf(bar))
            part = bar->currentIndex();
        if (part < 0)
            return;
        QAccessibleEvent focus(target.data(), QAccessible::Focus);
        focus.setChild(part);
        Announce(focus);
        if (auto* bar = qobject_cast<QTabBar*>(target.data()))
            DescribePageInFront(PageControlWidgetOf(bar));
    });
}

class TFocusWatcher : public QObject {
public:
    explicit TFocusWatcher(QObject* Parent) : QObject(Parent) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::FocusIn && Watched->isWidgetType())
            AnnounceFocusedPart(static_cast<QWidget*>(Watched));
        else if (Event->type() == QEvent::Show && Watched->isWidgetType())
            ShowFocusOfModalForm(static_cast<QWidget*>(Watched));
        else if (Event->type() == QEvent::Hide && Watched->isWidgetType())
            KeepTabShowing(static_cast<QWidget*>(Watched));
        return false;
    }

private:
    // A page that goes behind another is hidden, and Qt tells readers its object is no longer
    // showing; but that object is the page's tab, which still shows in the row. Told again that it
    // shows, a reader's review of the window keeps every tab.
    static void KeepTabShowing(QWidget* Widget)
    {
        if (!ControlOf<TTabSheet>(Widget))
            return;
        QPointer<QWidget> page(Widget);
        PostToEventLoop([page] {
            const auto* sheet = page ? ControlOf<TTabSheet>(page.data()) : nullptr;
            auto* tabs = sheet ? static_cast<QTabWidget*>(QtWidget(sheet->PageControl())) : nullptr;
            if (!tabs || !tabs->isVisible())
                return;
            QAccessibleEvent shown(page.data(), QAccessible::ObjectShow);
            Announce(shown);
        });
    }

    // A dialog opened from the keyboard is used from the keyboard: its focused control shows its
    // focus at once, not only after the first Tab.
    static void ShowFocusOfModalForm(QWidget* Widget)
    {
        if (!Widget->isWindow())
            return;
        if (const auto* form = ControlOf<TForm>(Widget); form && form->Modal())
            Widget->setAttribute(Qt::WA_KeyboardFocusChange);
    }
};

QAccessibleInterface* InterfaceOf(const TControl* Control)
{
    if (!QCoreApplication::instance() || !Control->Widget())
        return nullptr;
    return QAccessible::queryAccessibleInterface(QtWidget(Control));
}

} // namespace

void InstallAccessibility()
{
    QAccessible::installFactory(CreateInterface);
    QCoreApplication::instance()->installEventFilter(new TFocusWatcher(QCoreApplication::instance()));
}

void Announce(QAccessibleEvent& Event)
{
    QAccessible::updateAccessibility(&Event);
    if (TheWatcher)
        TheWatcher(Event);
}

void AnnouncePageInFront(QWidget* Tabs)
{
    QPointer<QTabWidget> target(qobject_cast<QTabWidget*>(Tabs));
    // After Qt has told that the new tab has the focus.
    PostToEventLoop([target] { DescribePageInFront(target.data()); });
}

void WatchAnnouncements(std::function<void(const QAccessibleEvent&)> Watcher)
{
    TheWatcher = std::move(Watcher);
}

// A window's title is told whenever it changes, as the dialog is reused for each drive before it is
// shown. Inside a hidden window nothing is told: each paint of the chart writes the closed dialog's
// labels for every drive, which no reader can see.
void AccessibleNameChanged(TControl* Control, const std::string& OldName)
{
    if (!Control->Widget())
        return;
    QWidget* widget = QtWidget(Control);
    if (!widget->isWindow() && !widget->isVisible())
        return;
    QAccessibleInterface* control = InterfaceOf(Control);
    if (!control)
        return;
    // A label that comes or goes with its text changes what its parent holds.
    if (dynamic_cast<TLabel*>(Control) && OldName.empty() != Control->Caption().empty()) {
        if (QAccessibleInterface* parent = control->parent(); parent && parent->object()) {
            QAccessibleEvent reorder(parent->object(), QAccessible::ObjectReorder);
            Announce(reorder);
        }
    }
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    Announce(event);
}

void AccessibleItemsChanged(TControl* Control, int)
{
    if (auto* paintBox = dynamic_cast<TAccessiblePaintBox*>(InterfaceOf(Control)))
        paintBox->ItemsChanged();
}
