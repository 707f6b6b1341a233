// Host build: decoding, parsing and lookup of one INI file's text.
#include "platform/posix/ini_text.h"

#include "platform/posix/ansi_code_page.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace ini {

namespace {

const char kUtf8Mark[] = "\xef\xbb\xbf";

// One UTF-8 character from nPos; a sequence that breaks off or names no
// character stands for one replacement character, as far as it got. A
// sequence cut by the end of the file takes the rest of the file.
uint32_t DecodeUtf8(const std::string& strBytes, size_t& nPos) {
    const uint32_t kReplacement = 0xfffd;
    auto uchLead = static_cast<unsigned char>(strBytes[nPos++]);
    if (uchLead < 0x80) {
        return uchLead;
    }
    size_t nFollow = uchLead >= 0xc2 && uchLead <= 0xdf   ? 1
                     : uchLead >= 0xe0 && uchLead <= 0xef ? 2
                     : uchLead >= 0xf0 && uchLead <= 0xf4 ? 3
                                                          : 0;
    if (nFollow == 0) {
        return kReplacement;
    }
    if (nPos + nFollow > strBytes.size()) {
        nPos = strBytes.size();
        return kReplacement;
    }
    uint32_t uChar = uchLead & (0x3f >> nFollow);
    for (size_t i = 0; i < nFollow; ++i) {
        auto uchNext = static_cast<unsigned char>(strBytes[nPos]);
        if ((uchNext & 0xc0) != 0x80) {
            return kReplacement;
        }
        ++nPos;
        uChar = (uChar << 6) | (uchNext & 0x3f);
        // Too long a form, a surrogate, or beyond the last character: known from the first byte that follows.
        if (i == 0 && ((nFollow == 2 && (uChar < 0x20 || (uChar >= 0x360 && uChar < 0x380))) ||
                       (nFollow == 3 && (uChar < 0x10 || uChar >= 0x110)))) {
            return kReplacement;
        }
    }
    return uChar;
}

}  // namespace

// The file's characters as the ANSI calls see them, while it is parsed. A
// file without a mark is its own bytes, all exact: nothing is copied.
struct IniText::Units {
    std::string_view chars;
    std::string strDecoded;
    std::vector<uint8_t> abExact;  // by character; empty: all exact
    std::vector<size_t> anRaw;     // each character's first byte; empty: its index
    size_t nRawEnd = 0;

    size_t Count() const { return chars.size(); }
    bool IsExact(size_t n) const { return abExact.empty() || abExact[n] != 0; }
    bool Is(size_t n, char ch) const { return chars[n] == ch && IsExact(n); }
    bool IsBlankAt(size_t n) const { return IsIniBlank(chars[n]) && IsExact(n); }
    size_t RawAt(size_t n) const {
        if (n >= chars.size()) {
            return nRawEnd;
        }
        return anRaw.empty() ? n : anRaw[n];
    }
    void Add(char ch, bool bExact, size_t nRaw) {
        strDecoded += ch;
        abExact.push_back(bExact ? 1 : 0);
        anRaw.push_back(nRaw);
    }
};

IniText::IniText(std::string strContent) : strBytes(std::move(strContent)) {
    if (strBytes.size() >= UINT32_MAX) {
        // The key views count in 32 bits; no INI file comes near.
        throw std::bad_alloc();
    }
    Parse();
}

void IniText::Parse() {
    Units units;
    units.nRawEnd = strBytes.size();
    if (strBytes.compare(0, std::strlen(kUtf8Mark), kUtf8Mark) == 0) {
        encoding = Encoding::Utf8;
        nContentStart = std::strlen(kUtf8Mark);
    } else if (strBytes.compare(0, 2, "\xff\xfe") == 0) {
        encoding = Encoding::Utf16Le;
        nContentStart = 2;
    } else if (strBytes.compare(0, 2, "\xfe\xff") == 0) {
        encoding = Encoding::Utf16Be;
        nContentStart = 2;
    }
    if (encoding == Encoding::Ansi) {
        units.chars = strBytes;
    } else {
        units.strDecoded.reserve(strBytes.size() - nContentStart);
        size_t nPos = nContentStart;
        while (nPos < strBytes.size()) {
            size_t nRaw = nPos;
            uint32_t uChar;
            if (encoding == Encoding::Utf8) {
                uChar = DecodeUtf8(strBytes, nPos);
                if (nPos == strBytes.size() && uChar == 0xfffd && nPos - nRaw > 1) {
                    nCutTail = nRaw;
                }
            } else {
                // An odd last byte is a character of its own.
                auto uchFirst = static_cast<unsigned char>(strBytes[nPos]);
                auto uchSecond = nPos + 1 < strBytes.size() ? static_cast<unsigned char>(strBytes[nPos + 1]) : 0;
                uChar = nPos + 1 >= strBytes.size()     ? uchFirst
                        : encoding == Encoding::Utf16Le ? uchFirst | (uchSecond << 8)
                                                        : (uchFirst << 8) | uchSecond;
                nPos = std::min(nPos + 2, strBytes.size());
            }
            // A character beyond the first plane is two halves, each shown as the code page shows a half.
            if (uChar > 0xffff) {
                units.Add('?', false, nRaw);
                uChar = 0xdc00;
            }
            bool bExact = false;
            char ch = static_cast<char>(ansi_code_page::FromUnicode(uChar, &bExact));
            units.Add(ch, bExact, nRaw);
        }
        units.chars = units.strDecoded;
    }

    if (encoding == Encoding::Ansi) {
        pchTexts = strBytes.data();
    } else {
        strKeyTexts.reserve(units.Count());
        pchTexts = strKeyTexts.data();
    }
    aSections.push_back(Section{kNoLine, 0, 0});
    bool bLastKeyNameless = false;
    size_t nPos = 0;
    while (nPos < units.Count()) {
        // Line ends in a row make empty lines, which are not kept: a file of them is parsed as fast as it is read.
        if (units.abExact.empty()) {
            while (nPos < units.Count() && (units.chars[nPos] == '\r' || units.chars[nPos] == '\n')) {
                ++nPos;
            }
        } else {
            while (nPos < units.Count() && (units.Is(nPos, '\r') || units.Is(nPos, '\n'))) {
                ++nPos;
            }
        }
        if (nPos == units.Count()) {
            break;
        }
        size_t nEnd = nPos;
        while (nEnd < units.Count() && !units.Is(nEnd, '\r') && !units.Is(nEnd, '\n')) {
            ++nEnd;
        }
        size_t nNext = nEnd;
        if (nEnd < units.Count()) {
            nNext = units.Is(nEnd, '\r') && nEnd + 1 < units.Count() && units.Is(nEnd + 1, '\n') ? nEnd + 2 : nEnd + 1;
        }
        size_t nBegin = nPos;
        nPos = nNext;
        size_t nLines = aLines.size();
        ParseLine(units, nBegin, nEnd, nNext);
        if (aLines.size() == nLines) {
            continue;
        }
        Line& line = aLines.back();
        if (line.kind == LineKind::Section) {
            aSections.back().nLast = nLines;
            aSections.push_back(Section{nLines, nLines + 1, nLines + 1});
            bLastKeyNameless = false;
        } else if (line.bNameless && bLastKeyNameless) {
            // The platform keeps no key without a name right after another one without a name.
            line.kind = LineKind::Ignored;
        } else {
            bLastKeyNameless = NameAt(nLines).empty();
        }
    }
    aSections.back().nLast = aLines.size();
    if (encoding != Encoding::Ansi) {
        // Never moved while parsing, as room for every character was made; said once more for the reader.
        pchTexts = strKeyTexts.data();
    }
    bEndsInLineEnd = units.Count() == 0 || units.Is(units.Count() - 1, '\r') || units.Is(units.Count() - 1, '\n');
    IndexNames();
}

// The trimmed text of units [nBegin, nEnd), up to a zero, in the key texts at
// nText; its length before the zero. raw is where the text's own bytes are.
size_t IniText::TextOf(const Units& units, size_t nBegin, size_t nEnd, bool& bExact, bool& bCut, Span& raw,
                       uint32_t& nText, uint32_t& cchText) {
    while (nBegin < nEnd && units.IsBlankAt(nBegin)) {
        ++nBegin;
    }
    while (nEnd > nBegin && units.IsBlankAt(nEnd - 1)) {
        --nEnd;
    }
    bExact = true;
    size_t n = nBegin;
    if (units.abExact.empty()) {
        const void* pZero = std::memchr(units.chars.data() + nBegin, '\0', nEnd - nBegin);
        n = pZero != nullptr ? static_cast<size_t>(static_cast<const char*>(pZero) - units.chars.data()) : nEnd;
        bCut = bCut || pZero != nullptr;
        nText = static_cast<uint32_t>(nBegin);
    } else {
        for (; n < nEnd; ++n) {
            if (units.Is(n, '\0')) {
                bCut = true;
                break;
            }
            bExact = bExact && units.IsExact(n);
        }
        nText = static_cast<uint32_t>(strKeyTexts.size());
        strKeyTexts.append(units.chars.data() + nBegin, n - nBegin);
    }
    cchText = static_cast<uint32_t>(n - nBegin);
    raw = Span{units.RawAt(nBegin), units.RawAt(n)};
    return nEnd - nBegin;
}

// Adds the line of units [nBegin, nEnd), unless it is blank.
void IniText::ParseLine(const Units& units, size_t nBegin, size_t nEnd, size_t nNext) {
    Line line{units.RawAt(nBegin),
              units.RawAt(nEnd),
              units.RawAt(nNext),
              Span{0, 0},
              Span{0, 0},
              LineKind::Entry,
              true,
              true,
              false,
              false};
    while (nBegin < nEnd && units.IsBlankAt(nBegin)) {
        ++nBegin;
    }
    while (nEnd > nBegin && units.IsBlankAt(nEnd - 1)) {
        --nEnd;
    }
    if (nBegin == nEnd) {
        return;
    }
    KeyView key;
    if (units.Is(nBegin, '[')) {
        // The name runs to the last "]"; whatever follows it is ignored.
        size_t nClose = nEnd;
        while (nClose > nBegin && !units.Is(nClose - 1, ']')) {
            --nClose;
        }
        if (nClose > nBegin + 1) {
            line.kind = LineKind::Section;
            TextOf(units, nBegin + 1, nClose - 1, line.bNameExact, line.bCut, line.rawName, key.nName, key.cchName);
            aLines.push_back(line);
            aKeys.push_back(key);
            return;
        }
    }
    size_t nEquals = nBegin;
    while (nEquals < nEnd && !units.Is(nEquals, '=')) {
        ++nEquals;
    }
    line.bNameless =
        TextOf(units, nBegin, nEquals, line.bNameExact, line.bCut, line.rawName, key.nName, key.cchName) == 0;
    if (nEquals < nEnd) {
        key.bHasValue = 1;
        bool bValueCut = false;
        TextOf(units, nEquals + 1, nEnd, line.bValueExact, bValueCut, line.rawValue, key.nValue, key.cchValue);
        line.bCut = line.bCut || bValueCut;
    }
    aLines.push_back(line);
    aKeys.push_back(key);
}

// A name that cannot be matched is left out of the tables.
void IniText::IndexNames() {
    sectionRegion = names.Reserve(aSections.size());
    aKeyRegions.reserve(aSections.size());
    abSectionFound.assign(aSections.size(), 0);
    apLineHints = std::make_unique<LookupHint[]>(aSections.size());
    for (size_t nSection = 0; nSection < aSections.size(); ++nSection) {
        const Section& section = aSections[nSection];
        std::string_view strSection = SectionName(nSection);
        if (IsMatchable(nSection)) {
            abSectionFound[nSection] =
                static_cast<uint8_t>(names.Add(sectionRegion, NameHash(strSection), nSection,
                                               [&](size_t nKept) { return SameName(SectionName(nKept), strSection); }));
        }
        size_t nKeys = 0;
        for (size_t nLine = section.nFirst; nLine < section.nLast; ++nLine) {
            nKeys += aLines[nLine].kind == LineKind::Entry && aLines[nLine].bNameExact ? 1 : 0;
        }
        apLineHints[nSection].Set(section.nFirst);
        NameTable::Region keys = names.Reserve(nKeys);
        aKeyRegions.push_back(keys);
        for (size_t nLine = section.nFirst; nLine < section.nLast; ++nLine) {
            if (aLines[nLine].kind == LineKind::Entry && aLines[nLine].bNameExact) {
                std::string_view strKey = NameAt(nLine);
                aKeys[nLine].bFound = static_cast<uint8_t>(names.Add(
                    keys, NameHash(strKey), nLine, [&](size_t nKept) { return SameName(NameAt(nKept), strKey); }));
            }
        }
    }
}

size_t IniText::FindSectionByName(std::string_view strName) const {
    size_t nFound = names.Find(sectionRegion, NameHash(strName),
                               [&](size_t nKept) { return SameName(SectionName(nKept), strName); });
#if KAVORI_FAST_PATHS
    if (nFound != kNoSection) {
        sectionHint.Set(nFound);
    }
#endif
    return nFound;
}

std::vector<size_t> IniText::SectionsNamed(std::string_view strName) const {
    std::vector<size_t> aNamed;
    for (size_t nSection = 0; nSection < aSections.size(); ++nSection) {
        if (IsMatchable(nSection) && SameName(SectionName(nSection), strName)) {
            aNamed.push_back(nSection);
        }
    }
    return aNamed;
}

size_t IniText::FindEntryByName(size_t nSection, std::string_view strKey) const {
    size_t nLine = names.Find(aKeyRegions[nSection], NameHash(strKey),
                              [&](size_t nKept) { return SameName(NameAt(nKept), strKey); });
#if KAVORI_FAST_PATHS
    if (nLine != kNoLine) {
        apLineHints[nSection].Set(nLine + 1);
    }
#endif
    return nLine;
}

}  // namespace ini
