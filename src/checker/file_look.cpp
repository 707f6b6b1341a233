/*
 * Reads a file whole, decides its encoding from its mark or, without one, from its bytes, and then
 * splits its text into INI sections and keys. LookAtFile drives this: it sets the encoding first,
 * because ReadLines depends on it to choose the conversion to ANSI and the list that unusual lines
 * go to. Text after a mark reaches ReadLines as UTF-8, other text as the raw bytes, and UTF-16
 * without a mark is recognized but not split into lines. The results gather in one FileLook, in
 * the order of the file's lines.
 */
#include "checker/file_look.h"

#include "checker/code_page.h"
#include "text/ini_blanks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

std::string FileBytes(const std::string& path) {
    std::string bytes;
    FILE* pFile = std::fopen(path.c_str(), "rb");
    if (pFile == nullptr) {
        // A file that cannot be opened gives the same empty text as an empty file.
        return bytes;
    }
    char achBuffer[4096];
    size_t cch = 0;
    while ((cch = std::fread(achBuffer, 1, sizeof(achBuffer), pFile)) > 0) {
        bytes.append(achBuffer, cch);
    }
    std::fclose(pFile);
    return bytes;
}

bool StartsWith(const std::string& bytes, const char* pchMark) {
    // Text shorter than the mark compares unequal, so no length check is needed. The mark's length
    // ends at its first zero byte, so a mark must not contain one.
    return bytes.compare(0, std::char_traits<char>::length(pchMark), pchMark) == 0;
}

// The zero bytes of UTF-16 text: in most of one half of the byte pairs and
// hardly any in the other. The first 4 KB tell.
bool LooksLikeUtf16(const std::string& bytes) {
    // An odd last byte belongs to no pair and is left out. Fewer than two pairs are too little to
    // judge by.
    size_t cPairs = std::min<size_t>(bytes.size(), 4096) / 2;
    if (cPairs < 2) {
        return false;
    }
    size_t acZeros[2] = {0, 0};
    for (size_t i = 0; i < cPairs * 2; ++i) {
        acZeros[i % 2] += bytes[i] == '\0' ? 1 : 0;
    }
    for (size_t nHalf = 0; nHalf < 2; ++nHalf) {
        // One half needs zeros in at least half of the pairs, the other in fewer than an eighth.
        // ASCII text of 4 characters in little-endian order has 0 and 4 zeros: 4 * 2 >= 4 and 0 *
        // 8 < 4, so it counts as UTF-16.
        if (acZeros[nHalf] * 2 >= cPairs && acZeros[1 - nHalf] * 8 < cPairs) {
            return true;
        }
    }
    return false;
}

// Valid UTF-8 with at least one character above ASCII.
bool IsUtf8AboveAscii(const std::string& bytes) {
    bool bAbove = false;
    for (size_t i = 0; i < bytes.size();) {
        auto uch = static_cast<unsigned char>(bytes[i]);
        size_t cchFollow = 0;
        // The least value that needs this many bytes; anything smaller is an overlong form. c0 af
        // would decode to 0x2f, below 0x80, and is refused.
        uint32_t uLeast = 0;
        if (uch < 0x80) {
            ++i;
            continue;
        } else if ((uch & 0xe0) == 0xc0) {
            cchFollow = 1;
            uLeast = 0x80;
        } else if ((uch & 0xf0) == 0xe0) {
            cchFollow = 2;
            uLeast = 0x800;
        } else if ((uch & 0xf8) == 0xf0) {
            cchFollow = 3;
            uLeast = 0x10000;
        } else {
            return false;
        }
        // The last byte of the sequence is at i + cchFollow and must lie inside the text. A single
        // broken or cut sequence rules out UTF-8 for the whole file.
        if (i + cchFollow >= bytes.size()) {
            return false;
        }
        uint32_t uChar = uch & (0x3f >> cchFollow);
        for (size_t j = 1; j <= cchFollow; ++j) {
            auto uchNext = static_cast<unsigned char>(bytes[i + j]);
            if ((uchNext & 0xc0) != 0x80) {
                return false;
            }
            uChar = (uChar << 6) | (uchNext & 0x3f);
        }
        if (uChar < uLeast || uChar > 0x10ffff || (uChar >= 0xd800 && uChar < 0xe000)) {
            return false;
        }
        bAbove = true;
        i += cchFollow + 1;
    }
    return bAbove;
}

std::string Trimmed(const std::string& text) {
    return std::string(TrimIniBlanks(text));
}

bool AboveAscii(const std::string& text) {
    for (char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            return true;
        }
    }
    return false;
}

// The text of a UTF-16 file after its mark, as UTF-8; a lone half of a pair
// is a replacement character, and so is an odd last byte.
std::string Utf16AsUtf8(const std::string& bytes, bool bBigEndian) {
    std::string text;
    text.reserve(bytes.size());
    // Reads the bytes at i and i + 1, so the caller must check that both exist; hence the test of
    // i + 3 before the second half of a pair is looked at.
    auto unitAt = [&](size_t i) {
        auto uchFirst = static_cast<unsigned char>(bytes[i]);
        auto uchSecond = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<uint32_t>(bBigEndian ? (uchFirst << 8) | uchSecond : uchFirst | (uchSecond << 8));
    };
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        uint32_t uChar = unitAt(i);
        if (uChar >= 0xd800 && uChar < 0xdc00 && i + 3 < bytes.size() && unitAt(i + 2) >= 0xdc00 &&
            unitAt(i + 2) < 0xe000) {
            uChar = 0x10000 + ((uChar - 0xd800) << 10) + (unitAt(i + 2) - 0xdc00);
            // Skips the second half, which is already part of uChar; the loop's own step then
            // passes the first.
            i += 2;
        } else if (uChar >= 0xd800 && uChar < 0xe000) {
            uChar = 0xfffd;
        }
        code_page::AppendUtf8(uChar, text);
    }
    if (i < bytes.size()) {
        code_page::AppendUtf8(0xfffd, text);
    }
    return text;
}

// The ANSI bytes of a file's text: the bytes themselves without a mark.
std::string AsAnsi(const std::string& text, bool bMarked, bool* pbLost) {
    *pbLost = false;
    return bMarked ? code_page::Ansi(text, pbLost) : text;
}

// Lines end at CR, LF or CR LF, as the platform reads them. The text is the
// file's bytes, or UTF-8 for a file with a mark.
void ReadLines(const std::string& text, FileLook& look) {
    const bool bMarked = look.nEncoding == FileEncoding::kUtf8Marked || look.nEncoding == FileEncoding::kUtf16Marked;
    std::string section;
    std::string ansiSection;
    int nLine = 0;
    size_t nStart = 0;
    while (nStart < text.size()) {
        size_t nEnd = text.find_first_of("\r\n", nStart);
        if (nEnd == std::string::npos) {
            nEnd = text.size();
        }
        // Blank lines and comments are counted too, so the numbers match the lines of the file.
        ++nLine;
        std::string line = Trimmed(text.substr(nStart, nEnd - nStart));
        // At the end of the text the compare finds nothing, nStart becomes one more than the size
        // and the loop ends.
        nStart = nEnd + (text.compare(nEnd, 2, "\r\n") == 0 ? 2 : 1);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        bool bLost = false;
        IniLine iniLine{nLine, false, "", "", "", "", ""};
        std::string value;
        if (line[0] == '[') {
            // The last bracket closes the name: "[a]b]" gives "a]b". Without a closing bracket the
            // rest of the line is the name. The section then holds for the lines below until the
            // next one.
            size_t nClose = line.rfind(']');
            section =
                Trimmed(line.substr(1, nClose == std::string::npos || nClose == 0 ? std::string::npos : nClose - 1));
            ansiSection = AsAnsi(section, bMarked, &bLost);
            iniLine.bSection = true;
        } else if (line.find('=') != std::string::npos) {
            // The first equals sign divides the line, so "a=b=c" has the key "a" and the value
            // "b=c".
            iniLine.key = Trimmed(line.substr(0, line.find('=')));
            iniLine.ansiKey = AsAnsi(iniLine.key, bMarked, &bLost);
            value = Trimmed(line.substr(line.find('=') + 1));
            iniLine.ansiValue = AsAnsi(value, bMarked, &bLost);
        }
        iniLine.section = section;
        iniLine.ansiSection = ansiSection;
        // A line that is neither a section nor has an equals sign is not stored, but the checks
        // below still look at it.
        if (iniLine.bSection || line.find('=') != std::string::npos) {
            look.iniLines.push_back(iniLine);
        }
        // The key is named beside it: the value alone, where it holds the text.
        if (look.nEncoding == FileEncoding::kUtf8Unmarked && AboveAscii(line)) {
            look.nonAsciiLines.push_back({nLine, section, iniLine.key, AboveAscii(value) ? value : line});
        }
        // AsAnsi sets bLost anew each time, so this call over the whole line is the one that
        // decides. Without a mark nothing is converted, and no line is ever reported as lossy.
        std::string ansiLine = AsAnsi(line, bMarked, &bLost);
        if (bLost) {
            bool bValueLost = false;
            AsAnsi(value, bMarked, &bValueLost);
            // The value alone is shown when it lost a character itself; otherwise the loss is
            // elsewhere, as in the key, and the whole line is shown.
            look.outsideLines.push_back(
                {nLine, ansiSection, iniLine.ansiKey, bValueLost ? iniLine.ansiValue : ansiLine});
        }
    }
}

}  // namespace

FileLook LookAtFile(const std::string& path) {
    FileLook look;
    std::string bytes = FileBytes(path);
    for (char ch : bytes) {
        // One byte that is not a blank turns bBlank off for good.
        look.bBlank = look.bBlank && IsIniBlank(ch);
    }
    // Marks are tested before the guesses. Among those UTF-16 comes first, because zero bytes are
    // valid in UTF-8 as well.
    if (StartsWith(bytes, "\xef\xbb\xbf")) {
        look.nEncoding = FileEncoding::kUtf8Marked;
    } else if (StartsWith(bytes, "\xff\xfe") || StartsWith(bytes, "\xfe\xff")) {
        look.nEncoding = FileEncoding::kUtf16Marked;
    } else if (LooksLikeUtf16(bytes)) {
        look.nEncoding = FileEncoding::kUtf16Unmarked;
    } else if (IsUtf8AboveAscii(bytes)) {
        look.nEncoding = FileEncoding::kUtf8Unmarked;
    }
    switch (look.nEncoding) {
        case FileEncoding::kUtf8Marked:
            ReadLines(bytes.substr(3), look);
            break;
        case FileEncoding::kUtf16Marked:
            // The mark is cut off before decoding, and its first byte tells the byte order: 0xfe
            // means big-endian.
            ReadLines(Utf16AsUtf8(bytes.substr(2), bytes[0] == '\xfe'), look);
            break;
        case FileEncoding::kUtf16Unmarked:
            break;
        case FileEncoding::kAnsi:
        case FileEncoding::kUtf8Unmarked:
            ReadLines(bytes, look);
            break;
    }
    return look;
}
