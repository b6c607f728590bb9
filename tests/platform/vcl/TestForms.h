/*
 * Builds form descriptions as plain data, and the TForm classes that load them, so that cases on
 * different backends work on the same layouts. A control names its parent by string and stands
 * after it in the list; one without a parent name lies on the form itself. The constructors hand
 * the description to TForm and can look up controls by name once that base is built.
 */
#pragma once

// Forms shaped like the program's two, for the cases of the form library on every backend and for
// the few that look at one toolkit's widgets.

#include "VclTestSupport.h"

#include "platform/vcl/TBevel.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPaintBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTabSheet.h"

#include <functional>
#include <vector>

namespace testforms {

// clang-format off
inline const TFontDescription FormFont{.Name = "ＭＳ Ｐゴシック", .Charset = SHIFTJIS_CHARSET, .Height = -12,
                                       .Color = clWindowText};
// clang-format on

// A dialog shaped like the details dialog: a flat bottom panel with a button, a page control
// filling the rest with three sheets, the third in front.
inline TFormDescription TabbedDialogDescription()
{
    // clang-format off
    return {.Name = "Tabbed", .ClientWidth = 401, .ClientHeight = 333, .BorderStyle = bsDialog,
            .Position = poScreenCenter, .Font = FormFont,
            .Controls = {
                {.Name = "Panel1", .Kind = TControlKind::Panel, .Left = 0, .Top = 292, .Width = 401, .Height = 41,
                 .Align = alBottom, .BevelOuter = bvNone, .TabOrder = 0},
                {.Name = "Label27", .Kind = TControlKind::Label, .Parent = "Panel1", .Left = 24, .Top = 16,
                 .Width = 5, .Height = 12, .Caption = "Label27", .AutoSize = true, .Font = {.Color = clBlue}},
                {.Name = "Button1", .Kind = TControlKind::Button, .Parent = "Panel1", .Left = 304, .Top = 8,
                 .Width = 75, .Height = 25, .Caption = "戻る", .TabOrder = 0},
                {.Name = "PageControl1", .Kind = TControlKind::PageControl, .Width = 401, .Height = 292,
                 .Align = alClient, .TabOrder = 1, .ActivePage = "TabSheet3"},
                {.Name = "TabSheet1", .Kind = TControlKind::TabSheet, .Parent = "PageControl1", .Caption = "物理ディスク情報"},
                {.Name = "TabSheet2", .Kind = TControlKind::TabSheet, .Parent = "PageControl1", .Caption = "ボリューム情報"},
                {.Name = "TabSheet3", .Kind = TControlKind::TabSheet, .Parent = "PageControl1", .Caption = "使用状況"},
                {.Name = "Label20", .Kind = TControlKind::Label, .Parent = "TabSheet3", .Left = 140, .Top = 12,
                 .Width = 160, .Height = 12, .Caption = "Label20", .Alignment = taRightJustify},
                {.Name = "Label21", .Kind = TControlKind::Label, .Parent = "TabSheet3", .Left = 140, .Top = 40,
                 .Width = 160, .Height = 12, .Caption = "Label21", .Alignment = taRightJustify, .AutoSize = true},
                {.Name = "Bevel1", .Kind = TControlKind::Bevel, .Parent = "TabSheet3", .Left = 20, .Top = 70,
                 .Width = 345, .Height = 5, .Shape = bsTopLine},
            }};
    // clang-format on
}

// Closes on its button and lets a case act while it is shown: each activation records the front
// tab and then posts WhileShown, if the case has set it.
class TTabbedDialog : public TForm {
public:
    explicit TTabbedDialog(TComponent* Owner) : TForm(Owner, TabbedDialogDescription())
    {
        FindComponent<TButton>("Button1")->OnClick = [this](TObject*) { Close(); };
        OnActivate = [this](TObject*) {
            TabsSeen.push_back(FindComponent<TPageControl>("PageControl1")->TabIndex());
            // Posted rather than called, so the hook runs from the event loop and not inside this
            // handler. The lambda holds this and reads WhileShown only when it runs, so the dialog
            // must live and the hook stay set until then.
            if (WhileShown)
                formdriver::Post([this] { WhileShown(this); });
        };
    }

    // One entry for each activation, so its size also tells how often the dialog was activated.
    std::vector<int> TabsSeen;
    std::function<void(TTabbedDialog*)> WhileShown;
};

// Label1 has no width or height of its own and relies on AutoSize. The list box has its own font
// instead of the form's, with an ItemHeight of 19 to go with the font height of -19.
inline TFormDescription MainDescription()
{
    // clang-format off
    return {.Name = "Main", .Left = 201, .Top = 167, .ClientWidth = 576, .ClientHeight = 527,
            .BorderIcons = {biSystemMenu, biMinimize}, .Font = FormFont, .Visible = true,
            .Controls = {
                {.Name = "Label1", .Kind = TControlKind::Label, .Left = 244, .Top = 24, .Caption = "使用領域",
                 .AutoSize = true},
                {.Name = "ListBox1", .Kind = TControlKind::ListBox, .Left = 384, .Top = 48, .Width = 41,
                 .Height = 161,
                 .Font = {.Name = "ＭＳ Ｐゴシック", .Height = -19, .Color = clNavy, .Style = TFontStyles{fsBold}},
                 .TabOrder = 0, .ItemHeight = 19, .MultiSelect = true, .Hint = "クリックすると詳細表示します",
                 .ShowHint = true},
            }};
    // clang-format on
}

class TMainForm : public TForm {
public:
    explicit TMainForm(TComponent* Owner) : TForm(Owner, MainDescription()) {}
};

// The main form, created hidden.
class THiddenMainForm : public TForm {
public:
    explicit THiddenMainForm(TComponent* Owner) : TForm(Owner, Hidden(MainDescription())) {}

private:
    // Static, as it runs while the argument of the base constructor is worked out, before the form
    // exists. It changes its own copy of the description, so the rest of the layout stays that of
    // TMainForm.
    static TFormDescription Hidden(TFormDescription description)
    {
        description.Visible = false;
        return description;
    }
};

} // namespace testforms

// Stands in the global namespace so that test files including this header share one class:
// GoogleTest demands a single fixture class for each suite, and cases named Forms in several files
// form one suite.
class Forms : public VclTest {};
