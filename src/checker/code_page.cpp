#include "checker/code_page.h"

#include "platform/platform.h"

namespace code_page {

namespace {

#ifndef _WIN32
// The host build reads files in code page 1252, as the Windows build's tests
// see them under Wine: these are its characters of 0x80 to 0x9f, the rest
// are Latin-1.
const uint16_t kHighControls[32] = {0x20ac, 0x81,   0x201a, 0x192,  0x201e, 0x2026, 0x2020, 0x2021,
                                    0x2c6,  0x2030, 0x160,  0x2039, 0x152,  0x8d,   0x17d,  0x8f,
                                    0x90,   0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                    0x2dc,  0x2122, 0x161,  0x203a, 0x153,  0x9d,   0x17e,  0x178};
#endif

void AppendUtf8(uint32_t uChar, std::string& out) {
    if (uChar < 0x80) {
        out += static_cast<char>(uChar);
    } else if (uChar < 0x800) {
        out += static_cast<char>(0xc0 | (uChar >> 6));
        out += static_cast<char>(0x80 | (uChar & 0x3f));
    } else if (uChar < 0x10000) {
        out += static_cast<char>(0xe0 | (uChar >> 12));
        out += static_cast<char>(0x80 | ((uChar >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (uChar & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (uChar >> 18));
        out += static_cast<char>(0x80 | ((uChar >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((uChar >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (uChar & 0x3f));
    }
}

}  // namespace

std::vector<uint16_t> Decoded(const std::string& ansi) {
    std::vector<uint16_t> units;
#ifdef _WIN32
    // A double-byte code page needs the whole text at once.
    if (!ansi.empty()) {
        int cch = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(cch > 0 ? cch : 0), L'\0');
        if (cch > 0) {
            MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], cch);
        }
        units.assign(wide.begin(), wide.end());
    }
#else
    units.reserve(ansi.size());
    for (char ch : ansi) {
        auto uch = static_cast<unsigned char>(ch);
        units.push_back(uch >= 0x80 && uch < 0xa0 ? kHighControls[uch - 0x80] : uch);
    }
#endif
    return units;
}

std::string Utf8(const std::string& ansi) {
    std::vector<uint16_t> units = Decoded(ansi);
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t uChar = units[i];
        if (uChar >= 0xd800 && uChar < 0xdc00 && i + 1 < units.size() && units[i + 1] >= 0xdc00 &&
            units[i + 1] < 0xe000) {
            uChar = 0x10000 + ((uChar - 0xd800) << 10) + (units[i + 1] - 0xdc00);
            ++i;
        }
        AppendUtf8(uChar, out);
    }
    return out;
}

}  // namespace code_page
