#pragma once

// Shared by the resource script and the code that loads the resources.
#define DRIVEUSAGE_ICON 1
