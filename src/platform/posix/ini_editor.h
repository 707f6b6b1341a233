// Host build: what a write does to an INI file's text. A write changes only
// the one line it concerns (or adds one at the end of the section, or a
// section at the end of the file) and keeps every other byte, except where
// the platform's own rewrite of the whole file would change what another
// line reads as (Rewritten).
#pragma once

#include "platform/posix/ini_text.h"

#include <cstddef>
#include <string>

namespace ini {

// One change of the bytes: [nStart, nEnd) becomes strText.
struct Edit {
    size_t nStart = 0;
    size_t nEnd = 0;
    std::string strText;
};

// The change of one WritePrivateProfileStringA on the text (a null value
// deletes the key, a null key the section; the section is not null); false
// when the platform leaves the file as it is. Deletes take the names as they
// stand; a write trims them. New lines are written as the platform writes
// them (trimmed names, the value as given).
bool PlanWrite(const IniText& text, const char* pchSection, const char* pchKey, const char* pchValue, Edit& edit);

// The file as the platform holds it before a write: without the entries it
// does not keep, a UTF-8 sequence cut by the end of the file as the
// replacement character it reads as, and an odd last byte of a UTF-16 file
// completed. False, and strOut untouched, when that is the file as it is.
bool Repaired(const IniText& text, std::string& strOut);

// The file as the platform writes it back, but for the lines it keeps as
// they are: a header without a name goes, so that its keys join the section
// before it, and a line with a zero byte is written as it reads. False, and
// strOut untouched, when that is the file as it is.
bool Rewritten(const IniText& text, std::string& strOut);

// An ANSI text in the file's own encoding.
std::string Encode(const IniText& text, const std::string& strText);

}  // namespace ini
