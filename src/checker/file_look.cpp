#include "checker/file_look.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

std::string FileBytes(const std::string& path) {
    std::string bytes;
    FILE* pFile = std::fopen(path.c_str(), "rb");
    if (pFile == nullptr) {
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
    return bytes.compare(0, std::char_traits<char>::length(pchMark), pchMark) == 0;
}

// The zero bytes of UTF-16 text: in most of one half of the byte pairs and
// hardly any in the other. The first 4 KB tell.
bool LooksLikeUtf16(const std::string& bytes) {
    size_t cPairs = std::min<size_t>(bytes.size(), 4096) / 2;
    if (cPairs < 2) {
        return false;
    }
    size_t acZeros[2] = {0, 0};
    for (size_t i = 0; i < cPairs * 2; ++i) {
        acZeros[i % 2] += bytes[i] == '\0' ? 1 : 0;
    }
    for (size_t nHalf = 0; nHalf < 2; ++nHalf) {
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

bool IsBlank(char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

std::string Trimmed(const std::string& text) {
    size_t nStart = 0;
    size_t nEnd = text.size();
    while (nStart < nEnd && IsBlank(text[nStart])) {
        ++nStart;
    }
    while (nEnd > nStart && IsBlank(text[nEnd - 1])) {
        --nEnd;
    }
    return text.substr(nStart, nEnd - nStart);
}

bool AboveAscii(const std::string& text) {
    for (char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            return true;
        }
    }
    return false;
}

// Lines end at CR, LF or CR LF, as the platform reads them.
std::vector<FileLine> NonAsciiLines(const std::string& bytes) {
    std::vector<FileLine> lines;
    std::string section;
    int nLine = 0;
    size_t nStart = 0;
    while (nStart < bytes.size()) {
        size_t nEnd = bytes.find_first_of("\r\n", nStart);
        if (nEnd == std::string::npos) {
            nEnd = bytes.size();
        }
        ++nLine;
        std::string text = Trimmed(bytes.substr(nStart, nEnd - nStart));
        nStart = nEnd + (bytes.compare(nEnd, 2, "\r\n") == 0 ? 2 : 1);
        if (text.empty() || text[0] == ';') {
            continue;
        }
        std::string key;
        std::string shown = text;
        if (text[0] == '[') {
            size_t nClose = text.rfind(']');
            section =
                Trimmed(text.substr(1, nClose == std::string::npos || nClose == 0 ? std::string::npos : nClose - 1));
        } else if (text.find('=') != std::string::npos) {
            key = Trimmed(text.substr(0, text.find('=')));
            std::string value = Trimmed(text.substr(text.find('=') + 1));
            // The key is named beside it: the value alone, where it holds the text.
            if (AboveAscii(value)) {
                shown = value;
            }
        }
        if (AboveAscii(text)) {
            lines.push_back({nLine, section, key, shown});
        }
    }
    return lines;
}

}  // namespace

FileLook LookAtFile(const std::string& path) {
    FileLook look;
    std::string bytes = FileBytes(path);
    for (char ch : bytes) {
        look.bBlank = look.bBlank && IsBlank(ch);
    }
    if (StartsWith(bytes, "\xef\xbb\xbf")) {
        look.nEncoding = FileEncoding::kUtf8Marked;
    } else if (StartsWith(bytes, "\xff\xfe") || StartsWith(bytes, "\xfe\xff")) {
        look.nEncoding = FileEncoding::kUtf16Marked;
    } else if (LooksLikeUtf16(bytes)) {
        look.nEncoding = FileEncoding::kUtf16Unmarked;
    } else if (IsUtf8AboveAscii(bytes)) {
        look.nEncoding = FileEncoding::kUtf8Unmarked;
        look.nonAsciiLines = NonAsciiLines(bytes);
    }
    return look;
}
