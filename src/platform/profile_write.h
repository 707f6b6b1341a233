// The library's INI writes. Windows does not serialise writers of one
// file in different processes, and two of them at once lose each other's
// changes; so on Windows each write of ours holds a mutex named after the file.
//
// A platform that cannot store the whole file (a quota, a full disk) may
// still answer yes; so each write is read back with the platform's own read,
// and one that does not hold counts as failed.
#pragma once

#include "platform/platform.h"
#include "text/ini_blanks.h"

#include <cstring>
#include <string>
#include <vector>

// Whether the file reads as the write asked: the value as the platform reads
// any value (blanks around it trimmed, one pair of matching quotes taken
// off), or the key or section gone. The platform's copy of the file is
// dropped first (the documented call with null names), so that the read
// comes from the file itself.
inline bool ProfileHoldsWrite(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchValue, LPCSTR pchFileName) {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, pchFileName);
    if (pchValue == nullptr) {
        // Gone when a read gives each of two defaults back: no stored text is both.
        const DWORD kSize = 4;
        char achFirst[kSize] = {};
        char achSecond[kSize] = {};
        GetPrivateProfileStringA(pchSection, pchKey, "a", achFirst, kSize, pchFileName);
        GetPrivateProfileStringA(pchSection, pchKey, "b", achSecond, kSize, pchFileName);
        return std::strcmp(achFirst, "a") == 0 && std::strcmp(achSecond, "b") == 0;
    }
    std::string strExpected(TrimIniBlanks(pchValue));
    if (strExpected.size() >= 2 && (strExpected[0] == '"' || strExpected[0] == '\'') &&
        strExpected.back() == strExpected[0]) {
        strExpected = strExpected.substr(1, strExpected.size() - 2);
    }
    // Room for more than was written, so that a longer text shows as one.
    std::vector<char> achRead(strExpected.size() + 4, '\0');
    // A default no value of this length can be.
    std::string strDefault(strExpected.size() + 2, 'x');
    DWORD cchRead = GetPrivateProfileStringA(pchSection, pchKey, strDefault.c_str(), achRead.data(),
                                             static_cast<DWORD>(achRead.size()), pchFileName);
    return cchRead == strExpected.size() && std::memcmp(achRead.data(), strExpected.data(), cchRead) == 0;
}

#ifdef _WIN32
// FALSE also when the file's mutex cannot be had in time, and when the file
// does not read back as written.
BOOL WriteProfileSerialized(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchValue, LPCSTR pchFileName);

// The mutex's name for an INI file name, as the write above resolves it; empty
// when the name cannot be resolved.
std::string ProfileMutexName(LPCSTR pchFileName);
#else
// The host layer serialises every write with a lock file already.
inline BOOL WriteProfileSerialized(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchValue, LPCSTR pchFileName) {
    return WritePrivateProfileStringA(pchSection, pchKey, pchValue, pchFileName) &&
                   ProfileHoldsWrite(pchSection, pchKey, pchValue, pchFileName)
               ? TRUE
               : FALSE;
}
#endif
