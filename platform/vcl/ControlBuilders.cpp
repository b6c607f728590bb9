/*
 * Makes live controls out of form descriptions. BuildControl picks a builder by the item's kind;
 * the builder creates the control under its parent, sets what is particular to that kind, and
 * leaves the common properties to Describe. Fonts are inherited through ResolveFont, which starts
 * from the parent's font as it stands at that moment. A parent therefore has to be built and
 * described before its children. An item that cannot be built ends in an Exception.
 */
#include "platform/vcl/ControlBuilders.h"

#include "platform/vcl/Exception.h"
#include "platform/vcl/TBevel.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TListBox.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPaintBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTabSheet.h"

namespace {

// What a kind of control leaves out of the description that every other kind takes.
struct TExceptions {
    // A list box has its own default colour, set when it is made.
    bool Color = false;
    // A tab sheet fills its page control and shows when its tab is chosen.
    bool BoundsAndVisibility = false;
};

// Applies the properties that the kinds share. Left names those a builder handles itself or that
// do not apply to its kind, and by default nothing is left out.
void Describe(TControl& Control, const TWinControl& Parent, const TControlDescription& Item, TExceptions Left = {})
{
    Control.SetName(Item.Name);
    // The parent's font is read once here, so the item's description needs to name only what
    // differs from it.
    Control.SetFont(ResolveFont(*Parent.Font(), Item.Font));
    // Without a colour in the description, the control keeps the one it was made with.
    if (Item.Color && !Left.Color)
        Control.SetColor(*Item.Color);
    if (!Left.BoundsAndVisibility)
        Control.SetBounds(Item.Left, Item.Top, Item.Width, Item.Height);
    Control.SetCaption(Item.Caption);
    // A hint text without the flag, or the flag without a text, is still passed on; SetHint is
    // skipped only when the item has neither.
    if (!Item.Hint.empty() || Item.ShowHint)
        Control.SetHint(Item.Hint, Item.ShowHint);
    // Only hiding is applied, since a visible item needs no call.
    if (!Item.Visible && !Left.BoundsAndVisibility)
        Control.SetVisible(false);
}

TControl* BuildLabel(TComponent* Owner, TWinControl& Parent, const TControlDescription& Item)
{
    auto* label = new TLabel(Owner, &Parent);
    label->SetAlignment(Item.Alignment);
    Describe(*label, Parent, Item);
    // After the caption and the box, which an auto-sized label follows.
    label->SetAutoSize(Item.AutoSize);
    return label;
}

TControl* BuildPanel(TComponent* Owner, TWinControl& Parent, const TControlDescription& Item)
{
    auto* panel = new TPanel(Owner, &Parent);
    panel->SetBevelInner(Item.BevelInner);
    panel->SetBevelOuter(Item.BevelOuter);
    Describe(*panel, Parent, Item);
    return panel;
}

TControl* BuildButton(TComponent* Owner, TWinControl& Parent, const TControlDescription& Item)
{
    auto* button = new TButton(Owner, &Parent);
    Describe(*button, Parent, Item);
    return button;
}

TControl* BuildListBox(TComponent* Owner, TWinControl& Parent, const TControlDescription& Item)
{
    auto* listBox = new TListBox(Owner, &Parent);
    listBox->SetItemHeight(Item.ItemHeight);
    listBox->SetMultiSelect(Item.MultiSelect);
    // The colour is settled here, as the item's own or clWindow where it gives none, and Describe
    // is then told to leave it alone.
    listBox->SetColor(Item.Color.value_or(clWindow));
    Describe(*listBox, Parent, Item, {.Color = true});
    return listBox;
}

TControl* BuildPageControl(TComponent* Owner, TWinControl& Parent, const TControlDescription& Item)
{
    auto* pageControl = new TPageControl(Owner, &Parent);
    Describe(*pageControl, Parent, Item);
    return pageControl;
}

TControl* BuildTabSheet(TComponent* Owner, TWinControl& Parent, const TControlDescription& Item)
{
    // The parent's kind is checked before anything is created, so a misplaced sheet throws without
    // leaving a half-built control behind. TTabSheet is also given the page control by its own
    // type, which the general Parent reference does not provide.
    auto* pageControl = dynamic_cast<TPageControl*>(&Parent);
    if (!pageControl)
        throw Exception("Tab sheet '" + Item.Name + "' is not on a page control");
    auto* sheet = new TTabSheet(Owner, pageControl);
    // Position, size and visibility in the item are ignored for a sheet, while its name, font,
    // colour, caption and hint still apply.
    Describe(*sheet, Parent, Item, {.BoundsAndVisibility = true});
    return sheet;
}

TControl* BuildBevel(TComponent* Owner, TWinControl& Parent, const TControlDescription& Item)
{
    auto* bevel = new TBevel(Owner, &Parent);
    bevel->SetShape(Item.Shape);
    Describe(*bevel, Parent, Item);
    return bevel;
}

TControl* BuildPaintBox(TComponent* Owner, TWinControl& Parent, const TControlDescription& Item)
{
    auto* paintBox = new TPaintBox(Owner, &Parent);
    Describe(*paintBox, Parent, Item);
    return paintBox;
}

} // namespace

// Overlays a description on a copy of the parent's font, field by field; an absent field keeps the
// parent's value. A parent of height -11 and a description that gives only a style result in
// height -11 with the new style.
TFont ResolveFont(const TFont& Parent, const TFontDescription& Description)
{
    TFont font = Parent;
    if (Description.Name)
        font.Name = *Description.Name;
    if (Description.Charset)
        font.Charset = *Description.Charset;
    if (Description.Height)
        font.Height = *Description.Height;
    if (Description.Color)
        font.Color = *Description.Color;
    // A given style replaces the parent's as a whole; the two are not merged.
    if (Description.Style)
        font.Style = *Description.Style;
    return font;
}

TControl* BuildControl(TComponent* Owner, TWinControl& Parent, const TControlDescription& Item)
{
    // The switch has no default label, so a compiler that checks enumerations can point out a kind
    // added without a builder.
    switch (Item.Kind) {
    case TControlKind::Label:
        return BuildLabel(Owner, Parent, Item);
    case TControlKind::Panel:
        return BuildPanel(Owner, Parent, Item);
    case TControlKind::Button:
        return BuildButton(Owner, Parent, Item);
    case TControlKind::ListBox:
        return BuildListBox(Owner, Parent, Item);
    case TControlKind::PageControl:
        return BuildPageControl(Owner, Parent, Item);
    case TControlKind::TabSheet:
        return BuildTabSheet(Owner, Parent, Item);
    case TControlKind::Bevel:
        return BuildBevel(Owner, Parent, Item);
    case TControlKind::PaintBox:
        return BuildPaintBox(Owner, Parent, Item);
    }
    // Reached when Kind holds a value that no case covers; throwing here spares callers a null
    // result.
    throw Exception("Control '" + Item.Name + "' is of an unknown kind");
}
