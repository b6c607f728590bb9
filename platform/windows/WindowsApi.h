#pragma once

// The one place that includes <windows.h>. It defines macros with the names the project uses for
// its own constants (the drive type codes, the font character sets, a canvas operation); left
// defined they break the build or, worse, quietly turn the project's names into the system's
// values. Include this header only in .cpp files of the Windows code; no project header includes
// it, and with the macros gone the order of the includes does not matter.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#undef DRIVE_UNKNOWN
#undef DRIVE_NO_ROOT_DIR
#undef DRIVE_REMOVABLE
#undef DRIVE_FIXED
#undef DRIVE_REMOTE
#undef DRIVE_CDROM
#undef DRIVE_RAMDISK
#undef DEFAULT_CHARSET
#undef SHIFTJIS_CHARSET
#undef TextOut
