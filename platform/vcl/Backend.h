#pragma once

#include <functional>
#include <string>

class TControl;

// What a backend provides to the neutral code of the library, beyond the controls themselves.

// Runs Action from the event loop once the current event has been handled; false when there is no
// event loop to run it (the windowing system has not been started).
bool PostToEventLoop(std::function<void()> Action);

// Screen readers are told that what a control says has changed: its name (a caption, a paint box's
// accessible name), which was OldName, or the entries of a paint box's list, which numbered OldCount.
void AccessibleNameChanged(TControl* Control, const std::string& OldName);
void AccessibleItemsChanged(TControl* Control, int OldCount);
