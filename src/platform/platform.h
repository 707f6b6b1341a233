// The platform seam: the only way core code reaches the operating system.
// On Windows this is the system header itself; on the host build it is our
// own declaration of the small subset of Win32 that the core uses.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include "posix/win32_host.h"
#endif
