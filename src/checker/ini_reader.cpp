/*
 * Lists the section and key names of an INI file and reads values of any length up to a fixed
 * ceiling. The public calls share one read that retries with a larger buffer. The name lists are
 * then split at their zeros and lose repeats, compared as SameName does.
 */
#include "checker/ini_reader.h"

#include "platform/platform.h"

namespace ini_reader {

namespace {

constexpr DWORD kFirstSize = 4096;
constexpr DWORD kLargestSize = 1u << 24;

// A list form answers size - 2 when the names did not fit; a value, size - 1.
std::string ReadGrowing(const char* pchSection, const char* pchKey, const std::string& path, DWORD dwShortBy) {
    // With 4096 bytes a cut value answers 4095, and 4095 + 1 is not below 4096, so 8192 is tried.
    // At kLargestSize the text is returned even if cut, which ends the loop.
    for (DWORD dwSize = kFirstSize;; dwSize *= 2) {
        std::string buffer(dwSize, '\0');
        DWORD cch = GetPrivateProfileStringA(pchSection, pchKey, "", &buffer[0], dwSize, path.c_str());
        if (cch + dwShortBy < dwSize || dwSize >= kLargestSize) {
            buffer.resize(cch);
            return buffer;
        }
    }
}

std::vector<std::string> SplitAtZeros(const std::string& names) {
    std::vector<std::string> list;
    size_t nStart = 0;
    while (nStart < names.size()) {
        size_t nEnd = names.find('\0', nStart);
        // The last name may come without a closing zero.
        if (nEnd == std::string::npos) {
            nEnd = names.size();
        }
        std::string name = names.substr(nStart, nEnd - nStart);
        bool bSeen = false;
        for (const std::string& earlier : list) {
            bSeen = bSeen || SameName(earlier, name);
        }
        if (!bSeen) {
            list.push_back(name);
        }
        nStart = nEnd + 1;
    }
    return list;
}

}  // namespace

std::vector<std::string> SectionNames(const std::string& path) {
    return SplitAtZeros(ReadGrowing(nullptr, nullptr, path, 2));
}

std::vector<std::string> KeyNames(const std::string& path, const std::string& section) {
    return SplitAtZeros(ReadGrowing(section.c_str(), nullptr, path, 2));
}

std::string WholeValue(const std::string& path, const std::string& section, const std::string& key) {
    return ReadGrowing(section.c_str(), key.c_str(), path, 1);
}

bool SameName(const std::string& first, const std::string& second) {
    return lstrcmpiA(first.c_str(), second.c_str()) == 0;
}

}  // namespace ini_reader
