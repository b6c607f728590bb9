#pragma once

#include "FormDriver.h"

#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TListBox.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

inline const std::string TestFormFace = "ＭＳ Ｐゴシック";

// One application for the whole test program; every case starts without forms and with the error
// box replaced by a list of what it would have shown.
class VclTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const auto reason = formdriver::WhyNoWindows())
            GTEST_SKIP() << *reason;
        // The forms of these tests are written in the face the program uses; the machine may have a
        // Gothic of the same metrics under another name.
        if (const auto substitutes = formdriver::FormFaceSubstitutes(); !substitutes.empty())
            Application->SetFontSubstitutes(TestFormFace, substitutes);
        Application->SetDefaultFont(TestFormFace, 12);
        Application->Initialize();
        Application->SetExceptionPresenter(
            [this](const std::string& title, const std::string& message) { Shown.emplace_back(title, message); });
    }

    void TearDown() override
    {
        Application->ReleaseForms();
        Application->SetExceptionPresenter({});
    }

    // Lets the event loop run until the condition holds; false if it never did.
    template <class Condition>
    static bool RunUntil(Condition condition)
    {
        return formdriver::RunUntil(condition);
    }

    std::vector<std::pair<std::string, std::string>> Shown;
};

// A left click in the middle of row Row of the list, as the user makes it.
inline void ClickItem(TListBox* ListBox, int Row)
{
    formdriver::ClickListRow(ListBox, Row);
}
