#pragma once

#include "platform/vcl/TColor.h"
#include "platform/vcl/TFont.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBevelCut { bvNone, bvLowered, bvRaised };
// The one shape the forms draw a bevel in: a sunken line along its top.
enum TBevelShape { bsTopLine };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize };
enum TPosition { poDesigned, poScreenCenter };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// A set of border icons in one byte; empty by default.
class TBorderIcons {
public:
    TBorderIcons();
    TBorderIcons(std::initializer_list<TBorderIcon> Icons);
    TBorderIcons& operator<<(TBorderIcon Icon);
    bool Contains(TBorderIcon Icon) const;
    bool operator==(const TBorderIcons& Other) const;

private:
    std::uint8_t FBits = 0;
};

enum class TControlKind { Label, Panel, Button, ListBox, PageControl, TabSheet, Bevel, PaintBox };

// Unset members come from the parent's font.
// Every member has a default, so designated initialisers may leave any of them out.
struct TFontDescription {
    std::optional<std::string> Name{};
    std::optional<TFontCharset> Charset{};
    std::optional<int> Height{};
    std::optional<TColor> Color{};
    std::optional<TFontStyles> Style{};
};

struct TControlDescription {
    std::string Name{};
    TControlKind Kind = TControlKind::Label;
    std::string Parent{}; // "" = the form
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::string Caption{};
    TAlign Align = alNone;
    TAlignment Alignment = taLeftJustify;
    bool AutoSize = false;
    TFontDescription Font{};
    std::optional<TColor> Color{}; // unset: the parent's colour (list boxes: clWindow)
    TBevelCut BevelInner = bvNone, BevelOuter = bvRaised;
    TBevelShape Shape = bsTopLine;
    int TabOrder = -1;
    bool Visible = true;
    int ItemHeight = 0;
    bool MultiSelect = false;
    std::string Hint{};
    bool ShowHint = false;
    std::string ActivePage{}; // PageControl: name of the sheet in front
};

struct TFormDescription {
    std::string Name{};
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int ClientWidth = 0, ClientHeight = 0; // when set, they size the client area instead of Width/Height
    TFormBorderStyle BorderStyle = bsSizeable;
    TBorderIcons BorderIcons{};
    TPosition Position = poDesigned;
    TColor Color = clBtnFace;
    TFontDescription Font{};
    bool Visible = false;
    std::string Caption{};
    std::vector<TControlDescription> Controls{}; // in creation order
};
