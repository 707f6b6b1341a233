// Host build: one INI file's text as the private-profile calls read it,
// parsed from a string, so it can be tested without files.
//
// Blanks are trimmed around lines, names and "="; the first section of a
// name and the first key of a name in it count. Files with a UTF-8 or UTF-16
// mark are seen through the ANSI code page (ansi_code_page.h): a character
// the code page has only an approximation for shows as its byte but matches
// no name and no syntax. Each name and value is kept once, in the key views.
#pragma once

#include "platform/fast_paths.h"
#include "platform/posix/ini_names.h"
#include "text/ini_blanks.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ini {

// An ignored line is an entry the platform does not keep. Blank lines are not kept as lines.
enum class LineKind : uint8_t { Section, Entry, Ignored };

// How a file's text is stored; writes into a marked file are stored in its own encoding.
enum class Encoding : uint8_t { Ansi, Utf8, Utf16Le, Utf16Be };

// Bytes of the file, from nBegin to before nEnd.
struct Span {
    size_t nBegin;
    size_t nEnd;
};

struct Line {
    size_t nStart;  // first byte of the line
    size_t nEnd;    // end of the text, before the line end
    size_t nNext;   // start of the next line
    // Where the name's and the value's own bytes are.
    Span rawName;
    Span rawValue;
    LineKind kind;
    bool bNameExact;   // the name can be matched
    bool bValueExact;  // the value stands for the file's very characters
    bool bCut;         // a zero byte ends its name or value
    bool bNameless;    // an entry whose name is empty
};

const size_t kNoLine = kNotFound;
const size_t kNoSection = kNotFound;

// The lines before the first header form a section without a name and
// without a header; it always comes first, so a lookup of "" finds it.
struct Section {
    size_t nHeader;  // index of the header line; kNoLine for the leading section
    size_t nFirst;   // first line of the body
    size_t nLast;    // one past the last line of the body
};

// Lookups answer what the name tables answer: the first section of a name,
// and the first key of a name in its section. Two hints only shorten the
// way there, as a program reads a section's keys one after the other: the
// section found last, and in each section the line after the key found last
// in it. A hinted section or line is taken only when the table gives it for
// its name, and a line only when it lies in the section looked in. Hints are
// atomic, as the readers of a kept text may be several.
class IniText {
public:
    explicit IniText(std::string strContent);
    IniText(const IniText&) = delete;
    IniText& operator=(const IniText&) = delete;

    const std::string& Bytes() const { return strBytes; }
    Encoding TextEncoding() const { return encoding; }
    // The first byte after the mark.
    size_t ContentStart() const { return nContentStart; }
    // Where a UTF-8 sequence that the end of the file cuts begins; npos for none.
    size_t CutTail() const { return nCutTail; }
    bool EndsInLineEnd() const { return bEndsInLineEnd; }

    const std::vector<Section>& Sections() const { return aSections; }
    const std::vector<Line>& Lines() const { return aLines; }

    // A section's or key's name, trimmed, up to a zero; the leading section's is empty.
    std::string_view NameAt(size_t nLine) const {
        const KeyView& key = aKeys[nLine];
        return {pchTexts + key.nName, key.cchName};
    }
    bool HasValue(size_t nLine) const { return aKeys[nLine].bHasValue != 0; }
    std::string_view ValueAt(size_t nLine) const {
        const KeyView& key = aKeys[nLine];
        return {pchTexts + key.nValue, key.cchValue};
    }
    std::string_view SectionName(size_t nSection) const {
        size_t nHeader = aSections[nSection].nHeader;
        return nHeader == kNoLine ? std::string_view() : NameAt(nHeader);
    }
    bool IsComment(size_t nLine) const {
        std::string_view strName = NameAt(nLine);
        return !strName.empty() && strName[0] == ';';
    }
    // The byte after the section's last line: the start of the next header, or the end of the file.
    size_t SectionEnd(size_t nSection) const {
        return nSection + 1 < aSections.size() ? aLines[aSections[nSection + 1].nHeader].nStart : strBytes.size();
    }
    std::string Raw(const Span& span) const { return strBytes.substr(span.nBegin, span.nEnd - span.nBegin); }

    // The first section of the name, or kNoSection.
    size_t FindSectionIndex(std::string_view strName) const {
#if KAVORI_FAST_PATHS
        size_t nHinted = sectionHint.Get();
        if (IsSectionNamed(nHinted, strName)) {
            return nHinted;
        }
#endif
        return FindSectionByName(strName);
    }
    const Section* FindSection(std::string_view strName) const {
        size_t nSection = FindSectionIndex(strName);
        return nSection != kNoSection ? &aSections[nSection] : nullptr;
    }
    // Every section of the name, in file order.
    std::vector<size_t> SectionsNamed(std::string_view strName) const;
    // The first entry of the name in the section, or kNoLine. Any entry
    // counts, with or without "=", comments included: the platform finds
    // those too (it only leaves them out when it lists the keys).
    size_t FindEntry(size_t nSection, std::string_view strKey) const {
#if KAVORI_FAST_PATHS
        const LookupHint& lineHint = apLineHints[nSection];
        size_t nHinted = lineHint.Get();
        if (IsKeyNamed(aSections[nSection], nHinted, strKey)) {
            lineHint.Set(nHinted + 1);
            return nHinted;
        }
#endif
        return FindEntryByName(nSection, strKey);
    }

private:
    struct Units;

    class LookupHint {
    public:
        size_t Get() const { return nIndex.load(std::memory_order_relaxed); }
        void Set(size_t nNew) const { nIndex.store(nNew, std::memory_order_relaxed); }

    private:
        mutable std::atomic<size_t> nIndex{kNotFound};
    };

    // A line's name and value in the texts.
    struct KeyView {
        uint32_t nName = 0;
        uint32_t cchName = 0;
        uint32_t nValue = 0;
        uint32_t cchValue = 0;
        uint8_t bHasValue = 0;
        uint8_t bFound = 0;  // the table gives this line for its name
    };

    // The lookups in the name tables, where the hints above do not answer.
    size_t FindSectionByName(std::string_view strName) const;
    size_t FindEntryByName(size_t nSection, std::string_view strKey) const;
    void Parse();
    void ParseLine(const Units& units, size_t nBegin, size_t nEnd, size_t nNext);
    size_t TextOf(const Units& units, size_t nBegin, size_t nEnd, bool& bExact, bool& bCut, Span& raw, uint32_t& nText,
                  uint32_t& cchText);
    void IndexNames();
    bool IsMatchable(size_t nSection) const {
        size_t nHeader = aSections[nSection].nHeader;
        return nHeader == kNoLine || aLines[nHeader].bNameExact;
    }
    bool IsSectionNamed(size_t nSection, std::string_view strName) const {
        return nSection < aSections.size() && abSectionFound[nSection] != 0 && SameName(SectionName(nSection), strName);
    }
    bool IsKeyNamed(const Section& section, size_t nLine, std::string_view strKey) const {
        return nLine >= section.nFirst && nLine < section.nLast && aKeys[nLine].bFound != 0 &&
               SameName(NameAt(nLine), strKey);
    }

    std::string strBytes;
    Encoding encoding = Encoding::Ansi;
    size_t nContentStart = 0;
    size_t nCutTail = std::string::npos;
    bool bEndsInLineEnd = true;
    std::vector<Line> aLines;
    std::vector<Section> aSections;
    std::vector<KeyView> aKeys;  // by line
    // Every line's name and value, in the order of the file, so that the reads
    // of a section's keys touch a few lines of memory: in a file without a
    // mark they are the file's own bytes, in a marked one its characters as
    // the code page shows them, one name and value after the other.
    std::string strKeyTexts;
    const char* pchTexts = nullptr;
    // The first section of each name; the first key of each name in each section.
    NameTable names;
    NameTable::Region sectionRegion;
    std::vector<NameTable::Region> aKeyRegions;  // by section
    std::vector<uint8_t> abSectionFound;         // 1: the table gives this section for its name
    LookupHint sectionHint;                      // the section found last
    std::unique_ptr<LookupHint[]> apLineHints;   // by section: the line after the key found last in it
};

}  // namespace ini
