#pragma once

#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include "platform/vcl/TApplication.h"
#include "tests/platform/vcl/FormDriver.h"

// Clicks row Row of the main window's drive list as the user would and tells whether that opened a
// modal form; one that opened is closed again at once, so a case that expects none does not hang.
inline bool ClickOpensADialog(int Row)
{
    bool opened = false;
    formdriver::Post([&] {
        opened = Application->ModalForm() != nullptr;
        if (opened)
            Form2->Close();
    });
    Form1->ListBox1->SetItemIndex(Row);
    Form1->ListBox1Click(Form1->ListBox1);
    formdriver::ProcessMessages();
    return opened;
}
