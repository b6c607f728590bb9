#pragma once

#include <functional>

// What a backend provides to the neutral code of the library, beyond the controls themselves.

// Runs Action from the event loop once the current event has been handled; false when there is no
// event loop to run it (the windowing system has not been started).
bool PostToEventLoop(std::function<void()> Action);
