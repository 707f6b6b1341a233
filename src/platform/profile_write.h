// The library's own INI writes. Windows does not serialise writers of one
// file in different processes, and two of them at once lose each other's
// changes; so on Windows each write of ours holds a mutex named after the file.
#pragma once

#include "platform/platform.h"

#ifdef _WIN32
#include <string>

// FALSE also when the file's mutex cannot be had in time.
BOOL WriteProfileSerialized(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchValue, LPCSTR pchFileName);

// The mutex's name for an INI file name, as the write above resolves it; empty
// when the name cannot be resolved.
std::string ProfileMutexName(LPCSTR pchFileName);
#else
// The host layer serialises every write with a lock file already.
inline BOOL WriteProfileSerialized(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchValue, LPCSTR pchFileName) {
    return WritePrivateProfileStringA(pchSection, pchKey, pchValue, pchFileName);
}
#endif
