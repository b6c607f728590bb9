/*
 * Shows a list box through a QListWidget that also holds the items, so Items() works directly on
 * the widget's rows. Mouse and key events pass through TListBoxClicks around Qt's own handling: it
 * is given the current row and selection from before and after, and says whether a click is due or
 * a typed key may go on. Row height comes from a delegate that reads ItemHeight back from the list
 * box. Colours are set through the widget's palette.
 */
#include "platform/vcl/TListBox.h"

#include "platform/vcl/Exception.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TListBoxClicks.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace {

// Rows of the list's ItemHeight instead of the font's natural height.
class TItemHeightDelegate : public QStyledItemDelegate {
public:
    TItemHeightDelegate(const TListBox* ListBox, QObject* Parent) : QStyledItemDelegate(Parent), FListBox(ListBox) {}

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        // A height of zero or less keeps the natural height of the style and font.
        if (FListBox->ItemHeight() > 0)
            size.setHeight(FListBox->ItemHeight());
        return size;
    }

private:
    const TListBox* FListBox;
};

class TListBoxWidget : public QListWidget {
public:
    TListBoxWidget(TListBox* ListBox, QWidget* Parent) : QListWidget(Parent), FListBox(ListBox), FClicks(ListBox)
    {
        // The view does not own its delegate, so the widget is made its parent and deletes it.
        setItemDelegate(new TItemHeightDelegate(ListBox, this));
        // The view may take one row's size for all of them, which holds because the delegate gives
        // the same ItemHeight to each row.
        setUniformItemSizes(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A narrow list clips its item texts at the edge; shortened to "…" a drive name is lost.
        setTextElideMode(Qt::ElideNone);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mousePressEvent(QMouseEvent* Event) override
    {
        // The state is taken before Qt handles the press, since that handling can move the current
        // row and the selection. A press beside the items or with another button is reported as
        // false.
        FClicks.Pressed(Event->button() == Qt::LeftButton && itemAt(Event->position().toPoint()) != nullptr, State());
        QListWidget::mousePressEvent(Event);
    }

    void mouseDoubleClickEvent(QMouseEvent* Event) override
    {
        // Qt sends the second press of a double click here instead of to mousePressEvent, so it
        // has to be reported here too, or the release after it would have no matching press.
        FClicks.Pressed(Event->button() == Qt::LeftButton && itemAt(Event->position().toPoint()) != nullptr, State());
        QListWidget::mouseDoubleClickEvent(Event);
    }

    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        const bool clicked = FClicks.Released(State());
        QListWidget::mouseReleaseEvent(Event);
        // Raised last, so that the handler runs when Qt has finished with the release. A release
        // of another button is still reported to FClicks above, but raises nothing.
        if (clicked && Event->button() == Qt::LeftButton)
            FClicks.RaiseClick();
    }

    void keyPressEvent(QKeyEvent* Event) override
    {
        // Keys without text, such as the arrows, skip the KeyTyped question and go straight to the
        // list. The conversion to UCS-4 gives a character outside the basic plane as one value,
        // not as half of a surrogate pair.
        QString text = Event->text();
        if (!text.isEmpty()) {
            char32_t key = text.toUcs4().value(0);
            if (!FClicks.KeyTyped(key)) {
                // A refused key ends here: the list does not search its items for it, and being
                // accepted it does not travel on to the parent widget.
                Event->accept();
                return;
            }
        }
        // Taken around Qt's handling, so that KeyHandled can compare the two and see whether the
        // key changed the current row or the selection.
        const TListSelection before = State();
        QListWidget::keyPressEvent(Event);
        FClicks.KeyHandled(before, State());
    }

    // The tip stays only while the mouse is over its item, so moving to the next item asks again.
    bool viewportEvent(QEvent* Event) override
    {
        if (Event->type() == QEvent::ToolTip && FListBox->ShowHint() && FListBox->OnItemHint) {
            auto* help = static_cast<QHelpEvent*>(Event);
            if (QListWidgetItem* item = itemAt(help->pos())) {
                std::string hint = FListBox->Hint();
                const int index = row(item);
                // The list's own hint is the starting text. The lambda holds it by reference, so
                // it must have run before the tip is shown below.
                CallHandler(FListBox, [this, index, &hint] { FListBox->OnItemHint(FListBox, index, hint); });
                // An empty text makes Qt hide the tip instead of showing one.
                QToolTip::showText(help->globalPos(), ToQString(hint), viewport(), visualItemRect(item));
                return true;
            }
        }
        return QListWidget::viewportEvent(Event);
    }

private:
    // Takes a snapshot of the current row, -1 when there is none, and the selected rows.
    TListSelection State() const
    {
        TListSelection state;
        state.Current = currentRow();
        for (const QModelIndex& index : selectionModel()->selectedIndexes())
            state.Selected.push_back(index.row());
        // Qt promises no order for the selected indexes; sorted, two snapshots of the same
        // selection compare equal.
        std::sort(state.Selected.begin(), state.Selected.end());
        return state;
    }

    TListBox* FListBox;
    TListBoxClicks FClicks;
};

} // namespace

// The items live in the list widget itself.
class TListBox::TListBoxStrings : public TStrings {
public:
    explicit TListBoxStrings(QListWidget* List) : FList(List) {}

    void Add(const std::string& Text) override { FList->addItem(ToQString(Text)); }
    void Insert(int Index, const std::string& Text) override
    {
        // The bound is one more than in Delete, because an index equal to the count appends: with
        // 3 items, index 3 adds a fourth.
        CheckIndex(Index, Count() + 1);
        FList->insertItem(Index, ToQString(Text));
    }
    void Delete(int Index) override
    {
        CheckIndex(Index, Count());
        // takeItem removes the row and hands the item over to the caller, so it has to be deleted
        // here.
        delete FList->takeItem(Index);
    }
    int Count() const override { return FList->count(); }
    std::string Strings(int Index) const override
    {
        CheckIndex(Index, Count());
        return FList->item(Index)->text().toStdString();
    }
    void Clear() override { FList->clear(); }

private:
    QListWidget* FList;
};

TListBox::TListBox(TComponent* Owner, TWinControl* Parent) : TWinControl(Owner, Parent)
{
    auto* list = new TListBoxWidget(this, Parent ? QtClientWidget(Parent) : nullptr);
    SetWidget(ToNative(list));
    FItems = std::make_unique<TListBoxStrings>(list);
    // Needs the widget, so it comes after SetWidget.
    SetMultiSelect(false);
    FColor = clWindow;
}

TListBox::~TListBox() = default;

TStrings* TListBox::Items()
{
    // The list box keeps ownership; the caller must not delete the result.
    return FItems.get();
}

int TListBox::ItemIndex() const
{
    return static_cast<QListWidget*>(QtWidget(this))->currentRow();
}

// An index outside the list, such as -1, clears both the current row and the selection. A valid
// one becomes the only selected row, even in multi-select mode.
void TListBox::SetItemIndex(int Value)
{
    auto* list = static_cast<QListWidget*>(QtWidget(this));
    if (Value < 0 || Value >= list->count())
        list->setCurrentRow(-1, QItemSelectionModel::Clear);
    else
        list->setCurrentRow(Value, QItemSelectionModel::ClearAndSelect);
}

bool TListBox::Selected(int Index) const
{
    auto* list = static_cast<QListWidget*>(QtWidget(this));
    QListWidgetItem* item = list->item(Index);
    // Qt returns null for an index outside the list, which counts as not selected.
    return item && item->isSelected();
}

void TListBox::SetItemHeight(int Value)
{
    FItemHeight = Value;
    auto* list = static_cast<QListWidget*>(QtWidget(this));
    // The delegate reads the new height only when the view asks for size hints again, and a new
    // layout makes it ask.
    list->doItemsLayout();
}

void TListBox::SetMultiSelect(bool Value)
{
    FMultiSelect = Value;
    static_cast<QListWidget*>(QtWidget(this))
        ->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TListBox::SetFont(const TFont& Value)
{
    TControl::SetFont(Value);
    QPalette palette = QtWidget(this)->palette();
    // A QFont carries no colour, so the text colour goes into the palette; working on a copy of
    // the current palette keeps its other roles, such as the background from SetColor.
    palette.setColor(QPalette::Text, ToQColor(Value.Color));
    QtWidget(this)->setPalette(palette);
}

void TListBox::SetColor(TColor Value)
{
    FColor = Value;
    QPalette palette = QtWidget(this)->palette();
    palette.setColor(QPalette::Base, ToQColor(Value));
    QtWidget(this)->setPalette(palette);
}

// Qt's own list items read this role as their name where it is set.
// Each item is compared with its own name, since the items themselves may have been replaced.
void TListBox::ApplyItemAccessibleNames(const std::vector<std::string>&)
{
    auto* list = static_cast<QListWidget*>(QtWidget(this));
    for (int i = 0; i < list->count(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        // There may be fewer names than items; the items past the end get an empty name.
        const QString name = index < FItemAccessibleNames.size() ? ToQString(FItemAccessibleNames[index]) : QString();
        QListWidgetItem* item = list->item(i);
        // Writing only differences spares the view and its readers change signals for names that
        // stay the same. An empty name removes the role, so that the item's text serves as its
        // name again.
        if (item->data(Qt::AccessibleTextRole).toString() != name)
            item->setData(Qt::AccessibleTextRole, name.isEmpty() ? QVariant() : QVariant(name));
    }
}
