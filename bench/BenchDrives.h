#pragma once

#include "platform/drives/FixedDriveServices.h"
#include "report/ReportOutput.h"

#include <string>

namespace bench {

// Every letter A to Z a readable NTFS drive of about 80 GB, each with its own share used.
drives::DriveTable TwentySixDrives();

class DroppedOutput final : public ReportOutput {
public:
    void ShowDriveType(const std::string&) override {}
    void ShowUsedBytes(const std::string&) override {}
    void ShowFreeBytes(const std::string&) override {}
    void ShowTotalBytes(const std::string&) override {}
    void ShowDriveCaption(const std::string&) override {}
    void FocusDriveList() override {}
};

} // namespace bench
