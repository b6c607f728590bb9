#pragma once

#include "platform/vcl/qt/DisplayChoice.h"

#include <string>

// Whether Qt's plugin for that platform ("xcb", "wayland", "offscreen", arguments after a colon
// left out) can be found and loaded where Qt will look for it. Qt ends the process when it cannot,
// so this is asked first.
bool PlatformPluginLoads(const std::string& Name);

// The Debian package that holds the plugin of that platform.
std::string PlatformPluginPackage(const std::string& Name);

// The one line that says which plugin is missing and which package brings it back.
std::string MissingPluginMessage(const TPlatformCandidate& Candidate);
