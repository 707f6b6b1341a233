// Host build: the ANSI code page of the private-profile calls, for files
// that are UTF-8 (with a mark) or UTF-16.
#pragma once

#include <cstdint>

namespace ansi_code_page {

// The character an ANSI byte stands for.
uint16_t ToUnicode(unsigned char uch);

// The byte a character becomes ('?' when the code page has nothing near it);
// *pbExact tells whether the byte stands for that very character.
unsigned char FromUnicode(uint32_t uChar, bool* pbExact);

}  // namespace ansi_code_page
