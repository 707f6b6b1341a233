/*
 * Converts text between the ANSI code page and UTF-8, with UTF-16 code units as the step in
 * between. Utf8 goes through Decoded and joins surrogate pairs before AppendUtf8 writes each
 * character. Ansi goes the other way: it splits UTF-8 into units, then has them turned into bytes
 * of the code page. On Windows the system conversions with CP_ACP do the work, elsewhere the
 * ansi_code_page functions do it unit by unit. No state is kept between calls.
 */
#include "checker/code_page.h"

#include "platform/platform.h"
#ifndef _WIN32
#include "platform/posix/ansi_code_page.h"
#endif

namespace code_page {

namespace {

// UTF-8 as UTF-16 code units; a broken sequence is one replacement
// character, as the platform decodes a marked file.
std::vector<uint16_t> Utf16Units(const std::string& utf8) {
    std::vector<uint16_t> units;
    for (size_t i = 0; i < utf8.size();) {
        auto uch = static_cast<unsigned char>(utf8[i]);
        // How many bytes must follow the lead byte. 0xc0, 0xc1 and 0xf5 upward begin no valid
        // sequence, so like a stray continuation byte they get 0 here and become a replacement
        // character below.
        size_t cchFollow = uch >= 0xc2 && uch <= 0xdf   ? 1
                           : uch >= 0xe0 && uch <= 0xef ? 2
                           : uch >= 0xf0 && uch <= 0xf4 ? 3
                                                        : 0;
        uint32_t uChar = uch;
        ++i;
        if (uch >= 0x80) {
            // The mask keeps the lead byte's payload: 0x1f, 0x0f or 0x07 for 1, 2 or 3 following
            // bytes. A sequence that would run past the end is given up here, so the loop never
            // reads beyond the text.
            uChar = cchFollow == 0 || i + cchFollow > utf8.size() ? 0xfffd : uch & (0x3f >> cchFollow);
            for (size_t j = 0; j < cchFollow && uChar != 0xfffd; ++j) {
                auto uchNext = static_cast<unsigned char>(utf8[i]);
                // The byte that breaks a sequence is not consumed; the outer loop reads it again
                // as the start of the next character.
                if ((uchNext & 0xc0) != 0x80) {
                    uChar = 0xfffd;
                    break;
                }
                uChar = (uChar << 6) | (uchNext & 0x3f);
                ++i;
            }
            // Overlong forms, surrogate halves and values above 0x10ffff are refused after all
            // their bytes are consumed: e0 80 80 gives a single 0xfffd.
            if (uChar != 0xfffd && ((cchFollow == 2 && (uChar < 0x800 || (uChar >= 0xd800 && uChar < 0xe000))) ||
                                    (cchFollow == 3 && (uChar < 0x10000 || uChar > 0x10ffff)))) {
                uChar = 0xfffd;
            }
        }
        if (uChar > 0xffff) {
            // 0x1f600 becomes 0xd83d 0xde00: 0xf600 >> 10 is 0x3d, and 0xf600 & 0x3ff is 0x200.
            units.push_back(static_cast<uint16_t>(0xd800 + ((uChar - 0x10000) >> 10)));
            units.push_back(static_cast<uint16_t>(0xdc00 + ((uChar - 0x10000) & 0x3ff)));
        } else {
            units.push_back(static_cast<uint16_t>(uChar));
        }
    }
    return units;
}

}  // namespace

// Appends without clearing out. 0x20ac takes three bytes: e2 82 ac. Callers join surrogate pairs
// first, because each half would otherwise be written as a character of its own.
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

std::vector<uint16_t> Decoded(const std::string& ansi) {
    std::vector<uint16_t> units;
#ifdef _WIN32
    // A double-byte code page needs the whole text at once.
    if (!ansi.empty()) {
        // With no output buffer the call only returns the length needed; a failure gives 0 and
        // leaves the result empty.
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
        units.push_back(ansi_code_page::ToUnicode(static_cast<unsigned char>(ch)));
    }
#endif
    return units;
}

std::string Ansi(const std::string& utf8, bool* pbLost) {
    std::vector<uint16_t> units = Utf16Units(utf8);
    std::string ansi;
    *pbLost = false;
#ifdef _WIN32
    if (units.empty()) {
        return ansi;
    }
    std::wstring wide(units.begin(), units.end());
    const int cchWide = static_cast<int>(wide.size());
    int cch = WideCharToMultiByte(CP_ACP, 0, wide.data(), cchWide, nullptr, 0, nullptr, nullptr);
    if (cch <= 0) {
        return ansi;
    }
    ansi.assign(static_cast<size_t>(cch), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), cchWide, &ansi[0], cch, nullptr, nullptr);
    // Without the nearest bytes, a character the code page lacks takes the
    // default one. (A UTF-8 code page refuses the question: it lacks none.)
    std::string exact(static_cast<size_t>(cch) + 4 * wide.size(), '\0');
    BOOL bUsedDefault = FALSE;
    // The bytes of this second conversion are dropped, only the flag counts. If the call fails,
    // *pbLost stays false.
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), cchWide, &exact[0],
                            static_cast<int>(exact.size()), nullptr, &bUsedDefault) > 0) {
        *pbLost = bUsedDefault != FALSE;
    }
#else
    ansi.reserve(units.size());
    // Each unit gives one byte, so a character above 0xffff gives two. One inexact unit marks the
    // whole text as lossy.
    for (uint16_t uUnit : units) {
        bool bExact = false;
        ansi += static_cast<char>(ansi_code_page::FromUnicode(uUnit, &bExact));
        *pbLost = *pbLost || !bExact;
    }
#endif
    return ansi;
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
