#pragma once

#include "platform/drives/DriveServices.h"

#include <functional>
#include <memory>

// The exit status when no display can be opened: the program could not do what it is for.
constexpr int NoDisplayStatus = 1;

// The windowed program: chooses the drive provider, then creates the main window and the details
// dialog and runs until the main window is closed, then destroys both. Returns 0, or
// NoDisplayStatus when no display can be opened.
int RunDriveUsage(std::unique_ptr<drives::DriveServices> provider);

// Runs the start-up steps and shows what escapes them in the standard error box: an Exception
// with its message, anything else as an empty one, and returns 0. A display that cannot be opened
// is said in one line on stderr and gives NoDisplayStatus.
int RunShowingFailures(const std::function<void()>& steps);
