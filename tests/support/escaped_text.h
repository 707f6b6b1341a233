// Bytes as the test programs' transcripts show them: printable ASCII as
// itself, a backslash doubled, every other byte as \xNN.
#pragma once

#include <cstdio>
#include <string>

inline void AppendEscapedByte(std::string& strOut, unsigned char uch) {
    if (uch == '\\') {
        strOut += "\\\\";
    } else if (uch < 0x20 || uch >= 0x7f) {
        char szHex[8];
        std::snprintf(szHex, sizeof(szHex), "\\x%02x", uch);
        strOut += szHex;
    } else {
        strOut += static_cast<char>(uch);
    }
}
