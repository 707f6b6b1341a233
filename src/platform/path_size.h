// The size of every path and file name buffer of the library, terminator
// included: the system's own limit.
#pragma once

#include "platform/platform.h"

#include <cstddef>

constexpr size_t kPathSize = MAX_PATH;
