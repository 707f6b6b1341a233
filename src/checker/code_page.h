// Texts of the suite's files as the library holds them: bytes of the ANSI
// code page. The reports show the characters those bytes stand for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace code_page {

// The UTF-16 code units of the characters the ANSI bytes stand for.
std::vector<uint16_t> Decoded(const std::string& ansi);
// The same characters, written as UTF-8.
std::string Utf8(const std::string& ansi);
// One character, written as UTF-8.
void AppendUtf8(uint32_t uChar, std::string& out);
// The other way: the ANSI bytes the library gets for a file's text (UTF-8),
// with the nearest byte for a character the code page lacks, or "?".
// *pbLost tells whether there was such a character.
std::string Ansi(const std::string& utf8, bool* pbLost);

}  // namespace code_page
