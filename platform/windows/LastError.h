#pragma once

#include <string>

namespace windows {

// The system's text for the calling thread's last error (GetLastError), in UTF-8, for a message a
// user can pass on; "error N" where the system has no text for it.
std::string LastErrorText();

} // namespace windows
