#include "platform/vcl/HighContrast.h"

#include <gtest/gtest.h>

TEST(TextColorOn, TheSchemesTextColourOnItsFacesAndTheFormsOwnElsewhere)
{
    struct TCase {
        TColor Text;
        TColor Ground;
        TColorScheme Scheme;
        TColor Drawn;
    };
    constexpr TColorScheme normal = TColorScheme::Normal;
    constexpr TColorScheme high = TColorScheme::HighContrast;
    const TCase cases[] = {
        // Without high contrast every text keeps its colour.
        {clBlue, clBtnFace, normal, clBlue},
        {clBlack, clBtnFace, normal, clBlack},
        {clNavy, clWindow, normal, clNavy},
        {clWindowText, clBtnFace, normal, clWindowText},
        // Under it, a text on the face takes the button text, one on the window the window text.
        {clBlue, clBtnFace, high, clBtnText},
        {clBlack, clBtnFace, high, clBtnText},
        {clFuchsia, clBtnFace, high, clBtnText},
        {clWindowText, clBtnFace, high, clBtnText},
        {clNavy, clWindow, high, clWindowText},
        {clBtnText, clWindow, high, clWindowText},
        {clBlue, clBtnShadow, high, clBtnText},
        // A text on a fixed colour is on no face of the scheme and keeps its own.
        {clBlack, clBlue, high, clBlack},
        {clWhite, clFuchsia, high, clWhite},
        {clBlue, clWhite, high, clBlue},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TextColorOn(c.Text, c.Ground, c.Scheme), c.Drawn)
            << std::hex << "text " << c.Text << " on " << c.Ground
            << (c.Scheme == high ? ", high contrast" : ", normal scheme");
}
