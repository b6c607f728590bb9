#pragma once

#include <string>

// Where a query sends the texts it writes straight into the details dialog, and its request to
// give the drive list the keyboard focus. The windows implement it; a program without windows
// can print the texts or drop them.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;

    virtual void ShowDriveType(const std::string& text) = 0;    // the dialog's Label5
    virtual void ShowUsedBytes(const std::string& text) = 0;    // Label20
    virtual void ShowFreeBytes(const std::string& text) = 0;    // Label21
    virtual void ShowTotalBytes(const std::string& text) = 0;   // Label22
    virtual void ShowDriveCaption(const std::string& text) = 0; // Label26
    virtual void FocusDriveList() = 0;                          // the main window's ListBox1
};
