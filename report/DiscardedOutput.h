#pragma once

#include "ReportOutput.h"

// Drops the dialog texts and the focus request, for a query whose record is all that is wanted.
class DiscardedOutput final : public ReportOutput {
public:
    void ShowDriveType(const std::string&) override {}
    void ShowUsedBytes(const std::string&) override {}
    void ShowFreeBytes(const std::string&) override {}
    void ShowTotalBytes(const std::string&) override {}
    void ShowDriveCaption(const std::string&) override {}
    void FocusDriveList() override {}
};
