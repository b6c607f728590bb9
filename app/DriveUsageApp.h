#pragma once

#include "platform/drives/DriveServices.h"

#include <functional>
#include <memory>

// The windowed program: chooses the drive provider, then creates the main window and the details
// dialog and runs until the main window is closed, then destroys both. Every way out returns 0.
int RunDriveUsage(std::unique_ptr<drives::DriveServices> provider);

// Runs the start-up steps and shows what escapes them in the standard error box: an Exception
// with its message, anything else as an empty one. Returns 0 in every case.
int RunShowingFailures(const std::function<void()>& steps);
