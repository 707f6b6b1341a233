// Host build: the private-profile (INI) calls over plain files.
//
// Reads follow the platform's rules: blanks trimmed around lines, names and
// "=", names compared without regard to case, the first matching section and
// the first matching key in it, one pair of quotes removed, and the platform's
// truncation and return values. Files with a UTF-8 or UTF-16 mark are seen
// through the ANSI code page (ansi_code_page.h). A write changes only the one
// line it concerns (or adds one at the end of the section, or a section at
// the end of the file) and keeps every other byte, except where the
// platform's own rewrite of the whole file would change what another line
// reads as (Rewritten). Writes replace the file as a whole through a
// temporary file and are serialised between processes by a lock file. Files
// are kept parsed between calls (file_cache.h).
#include "platform/platform.h"
#include "platform/posix/ansi_code_page.h"
#include "platform/posix/file_cache.h"
#include "platform/posix/host_file.h"
#include "text/short_copy.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The platform reads an integer through a text buffer of this size.
const DWORD kIntegerTextSize = 30;
const char kDefaultProfileName[] = "win.ini";
const char kLineEnd[] = "\r\n";
const char kUtf8Mark[] = "\xef\xbb\xbf";

// Tab to carriage return and space, and ^Z, an end-of-file mark of old editors.
inline bool IsBlank(char ch) {
    const uint64_t kBlanks = (uint64_t{0x1f} << '\t') | (uint64_t{1} << ' ') | (uint64_t{1} << 0x1a);
    auto uch = static_cast<unsigned char>(ch);
    return uch <= ' ' && ((kBlanks >> uch) & 1) != 0;
}

inline std::string_view TrimView(const char* pchText) {
    const char* pchBegin = pchText;
    const char* pchEnd = pchText + std::strlen(pchText);
    while (pchBegin < pchEnd && IsBlank(*pchBegin)) {
        ++pchBegin;
    }
    while (pchEnd > pchBegin && IsBlank(pchEnd[-1])) {
        --pchEnd;
    }
    return {pchBegin, static_cast<size_t>(pchEnd - pchBegin)};
}

std::string Trim(const char* pchText) {
    return std::string(TrimView(pchText));
}

// An ignored line is an entry the platform does not keep.
enum class LineKind { Blank, Section, Entry, Ignored };

// How a file's text is stored. A file with a mark is read as UTF-8 or UTF-16
// and seen through the ANSI code page, as the platform does; writes into it
// are stored in its own encoding.
enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

// One character of the file as the ANSI calls see it. A character the code
// page has only an approximation for is not exact: it shows as its byte but
// matches no name and no syntax.
struct Unit {
    char ch;
    bool bExact;
    size_t nRaw;  // its first byte in the file
};

struct Span {
    size_t nBegin;
    size_t nEnd;
};

struct Line {
    size_t nStart;  // first byte of the line
    size_t nEnd;    // end of the text, before the line end
    size_t nNext;   // start of the next line
    LineKind kind;
    std::string strName;  // section name or key name, trimmed, up to a zero
    bool bNameExact;      // the name can be matched
    bool bHasValue;       // an entry with "="
    std::string strValue;
    bool bValueExact;
    bool bCut;       // a zero byte ends its name or value
    bool bNameless;  // an entry whose name is empty
    // Where the name's and the value's own bytes are.
    Span rawName;
    Span rawValue;
};

const size_t kNoLine = static_cast<size_t>(-1);

// The lines before the first header form a section without a name and
// without a header; it always comes first, so a lookup of "" finds it.
struct Section {
    std::string strName;
    size_t nHeader;              // index of the header line; kNoLine for the leading section
    size_t nFirst;               // first line of the body
    size_t nLast;                // one past the last line of the body
    size_t nFirstKey = kNoLine;  // the first line that the name table gives for its name
};

const size_t kNoSection = static_cast<size_t>(-1);

// Eight bytes of a name with their ASCII capitals made small, all at once:
// a byte below 0x80 that is at least "A" and not beyond "Z" gains 0x20.
uint64_t FoldedWord(uint64_t qwBytes) {
    const uint64_t kEach = 0x0101010101010101ull;
    uint64_t qwLow = qwBytes & (0x7f * kEach);
    uint64_t qwFromA = qwLow + (0x80 - 'A') * kEach;
    uint64_t qwBeyondZ = qwLow + (0x80 - 'Z' - 1) * kEach;
    uint64_t qwCapitals = qwFromA & ~qwBeyondZ & ~qwBytes & (0x80 * kEach);
    return qwBytes | (qwCapitals >> 2);
}

const size_t kWordSize = sizeof(uint64_t);

inline uint64_t WordAt(const char* pch) {
    uint64_t qwBytes;
    std::memcpy(&qwBytes, pch, kWordSize);
    return qwBytes;
}

inline uint64_t HalfWordAt(const char* pch) {
    uint32_t dwBytes;
    std::memcpy(&dwBytes, pch, sizeof(dwBytes));
    return dwBytes;
}

inline uint64_t ByteAt(const char* pch) {
    return static_cast<unsigned char>(*pch);
}

// The bytes of strText from nAt on, fewer than eight, as one word that tells
// them apart from any other bytes of their number; from one load where the
// text is long enough: a copy of a few bytes to the stack and a load of all
// eight stalls. A shorter text takes two loads that overlap, or three bytes.
inline uint64_t TailAt(std::string_view strText, size_t nAt) {
    size_t cchLeft = strText.size() - nAt;
    const char* pchTail = strText.data() + nAt;
    if (cchLeft == 0) {
        return 0;
    }
    if (strText.size() >= kWordSize) {
        return WordAt(strText.data() + strText.size() - kWordSize) >> ((kWordSize - cchLeft) * 8);
    }
    if (cchLeft >= 4) {
        return HalfWordAt(pchTail) | (HalfWordAt(pchTail + cchLeft - 4) << 32);
    }
    return ByteAt(pchTail) | (ByteAt(pchTail + cchLeft / 2) << 8) | (ByteAt(pchTail + cchLeft - 1) << 16);
}

// A hash of the folded name, eight bytes a step: every read hashes the names
// it is given, so this is on the path of every cached read.
inline uint32_t NameHash(std::string_view strName) {
    const uint64_t kMultiplier = 0xff51afd7ed558ccdull;
    uint64_t qwHash = 0x9e3779b97f4a7c15ull ^ strName.size();
    size_t n = 0;
    for (; n + kWordSize <= strName.size(); n += kWordSize) {
        qwHash = (qwHash ^ FoldedWord(WordAt(strName.data() + n))) * kMultiplier;
        qwHash ^= qwHash >> 29;
    }
    qwHash = (qwHash ^ FoldedWord(TailAt(strName, n))) * kMultiplier;
    return static_cast<uint32_t>(qwHash ^ (qwHash >> 32));
}

// Names compared without regard to ASCII case, eight bytes a step; a
// program mostly spells a name as the file does, so equal bytes come first.
inline bool SameWord(uint64_t qwFirst, uint64_t qwSecond) {
    return qwFirst == qwSecond || FoldedWord(qwFirst) == FoldedWord(qwSecond);
}

// Of two names of one length.
[[gnu::noinline]] bool SameFoldedName(std::string_view strFirst, std::string_view strSecond) {
    size_t n = 0;
    for (; n + kWordSize <= strFirst.size(); n += kWordSize) {
        if (!SameWord(WordAt(strFirst.data() + n), WordAt(strSecond.data() + n))) {
            return false;
        }
    }
    return n == strFirst.size() || SameWord(TailAt(strFirst, n), TailAt(strSecond, n));
}

// Of two names of one length: the last eight bytes, which overlap the ones
// before, go first, as names of a series differ at their end.
[[gnu::always_inline]] inline bool SameBytes(std::string_view strFirst, std::string_view strSecond) {
    size_t cch = strFirst.size();
    if (cch < kWordSize) {
        return TailAt(strFirst, 0) == TailAt(strSecond, 0);
    }
    if (cch <= 2 * kWordSize) {
        return ((WordAt(strFirst.data()) ^ WordAt(strSecond.data())) |
                (WordAt(strFirst.data() + cch - kWordSize) ^ WordAt(strSecond.data() + cch - kWordSize))) == 0;
    }
    uint64_t qwDiffer = WordAt(strFirst.data() + cch - kWordSize) ^ WordAt(strSecond.data() + cch - kWordSize);
    for (size_t n = 0; n + kWordSize < cch && qwDiffer == 0; n += kWordSize) {
        qwDiffer = WordAt(strFirst.data() + n) ^ WordAt(strSecond.data() + n);
    }
    return qwDiffer == 0;
}

// The bytes alike come first: a program mostly spells a name as the file does.
[[gnu::always_inline]] inline bool SameName(std::string_view strFirst, std::string_view strSecond) {
    return strFirst.size() == strSecond.size() &&
           (SameBytes(strFirst, strSecond) || SameFoldedName(strFirst, strSecond));
}

// Names by the hash of their folded form, in open addressing: a lookup
// compares the names of the few slots it probes, and copies none. The slots
// are cut into regions, one for the sections and one for the keys of each
// section, so that the reads of one section's keys stay near each other.
class NameTable {
public:
    struct Region {
        size_t nFirst = 0;
        unsigned nBits = 0;  // 2^nBits slots; none before Reserve
    };

    // A new region with room for nItems names.
    Region Reserve(size_t nItems) {
        if (nItems >= kEmpty / 4) {
            // A file this large could not have been parsed in the first place.
            throw std::bad_alloc();
        }
        Region region{aSlots.size(), 1};
        while ((size_t{1} << region.nBits) < nItems * 2) {
            ++region.nBits;
        }
        aSlots.resize(aSlots.size() + (size_t{1} << region.nBits));
        return region;
    }

    // Adds nIndex under its name, unless an earlier index has the same name:
    // the first one wins, and only then is the answer true. fnSameName tells
    // whether a kept index has the name.
    template <typename Same>
    bool Add(const Region& region, uint32_t nHash, size_t nIndex, Same fnSameName) {
        Slot& slot = aSlots[Probe(region, nHash, fnSameName)];
        if (slot.nIndex != kEmpty) {
            return false;
        }
        slot = Slot{nHash, static_cast<uint32_t>(nIndex)};
        return true;
    }

    // The index kept for the name, or kNoLine.
    template <typename Same>
    size_t Find(const Region& region, uint32_t nHash, Same fnSameName) const {
        if (region.nBits == 0) {
            return kNoLine;
        }
        uint32_t nIndex = aSlots[Probe(region, nHash, fnSameName)].nIndex;
        return nIndex == kEmpty ? kNoLine : nIndex;
    }

private:
    static constexpr uint32_t kEmpty = 0xffffffffu;

    struct Slot {
        uint32_t nHash = 0;
        uint32_t nIndex = kEmpty;
    };

    // The slot that holds the name, or the empty one where it would go.
    template <typename Same>
    size_t Probe(const Region& region, uint32_t nHash, Same fnSameName) const {
        size_t nMask = (size_t{1} << region.nBits) - 1;
        size_t nSlot = static_cast<uint32_t>(nHash * 0x9e3779b1u) >> (32 - region.nBits);
        for (;; nSlot = (nSlot + 1) & nMask) {
            const Slot& slot = aSlots[region.nFirst + nSlot];
            if (slot.nIndex == kEmpty || (slot.nHash == nHash && fnSameName(slot.nIndex))) {
                return region.nFirst + nSlot;
            }
        }
    }

    std::vector<Slot> aSlots;
};

bool IsComment(const Line& line) {
    return !line.strName.empty() && line.strName[0] == ';';
}

std::string TrimLeft(const char* pchText) {
    while (*pchText != '\0' && IsBlank(*pchText)) {
        ++pchText;
    }
    return pchText;
}

void AppendUtf8(std::string& strOut, uint32_t u) {
    if (u < 0x80) {
        strOut += static_cast<char>(u);
    } else if (u < 0x800) {
        strOut += static_cast<char>(0xc0 | (u >> 6));
        strOut += static_cast<char>(0x80 | (u & 0x3f));
    } else {
        strOut += static_cast<char>(0xe0 | (u >> 12));
        strOut += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
        strOut += static_cast<char>(0x80 | (u & 0x3f));
    }
}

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

// Where the next lookup of a series is likely to be: atomic, as the readers
// of a kept text may be several, and copied as a plain number with the text.
class LookupHint {
public:
    LookupHint() = default;
    LookupHint(const LookupHint& other) : nIndex(other.Get()) {}
    LookupHint& operator=(const LookupHint& other) {
        Set(other.Get());
        return *this;
    }
    size_t Get() const { return nIndex.load(std::memory_order_relaxed); }
    void Set(size_t nNew) const { nIndex.store(nNew, std::memory_order_relaxed); }

private:
    mutable std::atomic<size_t> nIndex{static_cast<size_t>(-1)};
};

// One file's content, split into lines and sections.
class IniText {
public:
    explicit IniText(std::string strContent) : strBytes(std::move(strContent)) { Parse(); }

    const std::string& Bytes() const { return strBytes; }
    const std::vector<Section>& Sections() const { return aSections; }
    const Line& LineAt(size_t nLine) const { return aLines[nLine]; }

    // What a read of a key needs of its line, kept apart from the lines.
    bool HasValue(size_t nLine) const { return aKeys[nLine].bHasValue != 0; }
    std::string_view ValueAt(size_t nLine) const {
        const KeyView& key = aKeys[nLine];
        return {strKeyTexts.data() + key.nName + key.cchName, key.cchValue};
    }

    // The first section of the name, or kNoSection. A program reads a
    // section's keys one after the other, and often goes back and forth
    // between two sections, or on to the next one: the two sections found
    // last, and those that follow them, are tried first.
    size_t FindSectionIndex(std::string_view strName) const {
        size_t nLast = sectionHint.Get();
        if (IsSectionNamed(nLast, strName)) {
            return nLast;
        }
        return FindSectionNear(nLast, strName);
    }

    // Out of line, so that the hinted case needs no registers kept.
    [[gnu::noinline]] size_t FindSectionNear(size_t nLast, std::string_view strName) const {
        size_t nBefore = sectionHintBefore.Get();
        size_t nFound = kNoSection;
        if (IsSectionNamed(nBefore, strName)) {
            nFound = nBefore;
        } else if (nLast != kNoSection && IsSectionNamed(nLast + 1, strName)) {
            nFound = nLast + 1;
        } else if (nBefore != kNoSection && IsSectionNamed(nBefore + 1, strName)) {
            nFound = nBefore + 1;
        } else {
            nFound = names.Find(sectionRegion, NameHash(strName),
                                [&](size_t nKept) { return SameName(aSections[nKept].strName, strName); });
            if (nFound == kNoLine) {
                return kNoSection;
            }
        }
        sectionHintBefore.Set(nLast);
        sectionHint.Set(nFound);
        return nFound;
    }

    const Section* FindSection(std::string_view strName) const {
        size_t nSection = FindSectionIndex(strName);
        return nSection != kNoSection ? &aSections[nSection] : nullptr;
    }

    // Every section of the name, in file order.
    std::vector<size_t> SectionsNamed(std::string_view strName) const {
        std::vector<size_t> aNamed;
        for (size_t nSection = 0; nSection < aSections.size(); ++nSection) {
            if (IsMatchable(aSections[nSection]) && SameName(aSections[nSection].strName, strName)) {
                aNamed.push_back(nSection);
            }
        }
        return aNamed;
    }

    // Any entry counts, with or without "=", comments included: the platform
    // finds those too (it only leaves them out when it lists the keys).
    // Keys are mostly read in the order of the file: in each section, the
    // line after the one found last is tried first, then the section's first
    // key, each taken when it is its name's first key.
    size_t FindEntry(size_t nSection, std::string_view strKey) const {
        const LookupHint& hint = aLineHints[nSection];
        size_t nHinted = hint.Get();
        if (IsKeyNamed(aSections[nSection], nHinted, strKey)) {
            hint.Set(nHinted + 1);
            return nHinted;
        }
        return FindEntryByName(nSection, strKey);
    }

    // Then the line as far into the section as the last key that the table
    // found was into its own: sections of one file often list their keys alike.
    [[gnu::noinline]] size_t FindEntryByName(size_t nSection, std::string_view strKey) const {
        const Section& section = aSections[nSection];
        size_t nLine = section.nFirstKey;
        if (!IsKeyNamed(section, nLine, strKey)) {
            nLine = section.nFirst + tableFoundOffset.Get();
            if (!IsKeyNamed(section, nLine, strKey)) {
                nLine = names.Find(aKeyRegions[nSection], NameHash(strKey),
                                   [&](size_t nKept) { return SameName(KeyNameAt(nKept), strKey); });
                if (nLine != kNoLine) {
                    tableFoundOffset.Set(nLine - section.nFirst);
                }
            }
        }
        if (nLine != kNoLine) {
            aLineHints[nSection].Set(nLine + 1);
        }
        return nLine;
    }

    // Where a new key of the section goes: after its last key, so that
    // comments and blank lines that lead into the next section stay with it.
    // A key that reads back without a name goes after the last entry, as on
    // the platform, where it would otherwise follow another key without a
    // name and not be kept.
    size_t InsertionPoint(const Section& section, bool bNameless) {
        for (size_t nLine = section.nLast; nLine > section.nFirst; --nLine) {
            const Line& line = aLines[nLine - 1];
            if (line.kind == LineKind::Entry && (!IsComment(line) || bNameless)) {
                return EndLine(nLine - 1);
            }
        }
        if (section.nHeader != kNoLine) {
            return EndLine(section.nHeader);
        }
        return nContentStart;
    }

    // The start of the first header, or of where it would go: the end of the unnamed section.
    size_t UnnamedEnd() const { return aSections.size() > 1 ? aLines[aSections[1].nHeader].nStart : strBytes.size(); }
    size_t ContentStart() const { return nContentStart; }

    void Replace(size_t nStart, size_t nEnd, const std::string& strText) {
        strBytes.replace(nStart, nEnd - nStart, strText);
    }

    // Adds a line end at the end of the file when the last line has none.
    size_t TerminatedEnd() {
        if (!strBytes.empty() && !EndsInLineEnd()) {
            strBytes += Encode(kLineEnd);
        }
        return strBytes.size();
    }

    // An ANSI text in the file's own encoding.
    std::string Encode(const std::string& strText) const {
        if (encoding == Encoding::Ansi) {
            return strText;
        }
        std::string strOut;
        for (char ch : strText) {
            uint16_t u = ansi_code_page::ToUnicode(static_cast<unsigned char>(ch));
            if (encoding == Encoding::Utf8) {
                AppendUtf8(strOut, u);
            } else {
                char chHigh = static_cast<char>(u >> 8);
                char chLow = static_cast<char>(u & 0xff);
                strOut += encoding == Encoding::Utf16Be ? chHigh : chLow;
                strOut += encoding == Encoding::Utf16Be ? chLow : chHigh;
            }
        }
        return strOut;
    }

    // The file as the platform holds it before a write: without the entries
    // it does not keep, a UTF-8 sequence cut by the end of the file as the
    // replacement character it reads as, and an odd last byte of a UTF-16
    // file completed.
    std::string Repaired() const {
        std::string strOut;
        size_t nKept = 0;
        for (const Line& line : aLines) {
            if (line.kind == LineKind::Ignored) {
                strOut.append(strBytes, nKept, line.nStart - nKept);
                nKept = line.nNext;
            }
        }
        if (nCutTail != std::string::npos && nCutTail >= nKept) {
            strOut.append(strBytes, nKept, nCutTail - nKept);
            strOut += "\xef\xbf\xbd";
            return strOut;
        }
        strOut.append(strBytes, nKept, std::string::npos);
        if ((encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) && strOut.size() % 2 != 0) {
            strOut.insert(encoding == Encoding::Utf16Le ? strOut.size() : strOut.size() - 1, 1, '\0');
        }
        return strOut;
    }

    // The file as the platform writes it back, but for the lines it keeps as
    // they are: a header without a name goes, so that its keys join the
    // section before it, and a line with a zero byte is written as it reads.
    std::string Rewritten() const {
        std::string strOut;
        size_t nKept = 0;
        for (const Section& section : aSections) {
            if (section.nHeader != kNoLine && (section.strName.empty() || aLines[section.nHeader].bCut)) {
                const Line& header = aLines[section.nHeader];
                strOut.append(strBytes, nKept, header.nStart - nKept);
                nKept = header.nNext;
                if (!section.strName.empty()) {
                    strOut += Encode("[") + Raw(header.rawName) + Encode("]");
                    nKept = header.nEnd;
                }
            }
            for (size_t nLine = section.nFirst; nLine < section.nLast; ++nLine) {
                const Line& line = aLines[nLine];
                if (line.kind == LineKind::Entry && line.bCut) {
                    strOut.append(strBytes, nKept, line.nStart - nKept);
                    strOut += Raw(line.rawName);
                    if (line.bHasValue) {
                        strOut += Encode("=") + Raw(line.rawValue);
                    }
                    nKept = line.nEnd;
                }
            }
        }
        strOut.append(strBytes, nKept, std::string::npos);
        // The platform drops blank lines and leading blanks: text that then
        // starts the file with a mark makes it a marked file.
        if (encoding == Encoding::Ansi) {
            size_t nFirst = 0;
            while (nFirst < strOut.size() && IsBlank(strOut[nFirst])) {
                ++nFirst;
            }
            if (strOut.compare(nFirst, std::strlen(kUtf8Mark), kUtf8Mark) == 0 ||
                strOut.compare(nFirst, 2, "\xff\xfe") == 0 || strOut.compare(nFirst, 2, "\xfe\xff") == 0) {
                strOut.erase(0, nFirst);
            }
        }
        return strOut;
    }

private:
    std::string Raw(const Span& span) const { return strBytes.substr(span.nBegin, span.nEnd - span.nBegin); }

    bool EndsInLineEnd() const { return bEndsInLineEnd; }

    // The position after the line's end, giving the line an end if it had none.
    size_t EndLine(size_t nLine) {
        Line& line = aLines[nLine];
        if (line.nNext == line.nEnd) {
            std::string strEnd = Encode(kLineEnd);
            strBytes.insert(line.nEnd, strEnd);
            return line.nEnd + strEnd.size();
        }
        return line.nNext;
    }

    void Decode() {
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
        aUnits.reserve(strBytes.size() - nContentStart);
        size_t nPos = nContentStart;
        while (nPos < strBytes.size()) {
            size_t nRaw = nPos;
            uint32_t uChar;
            if (encoding == Encoding::Ansi) {
                aUnits.push_back(Unit{strBytes[nPos++], true, nRaw});
                continue;
            }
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
                nPos += 2;
                nPos = std::min(nPos, strBytes.size());
            }
            // A character beyond the first plane is two halves, each shown as the code page shows a half.
            if (uChar > 0xffff) {
                aUnits.push_back(Unit{'?', false, nRaw});
                uChar = 0xdc00;
            }
            bool bExact = false;
            char ch = static_cast<char>(ansi_code_page::FromUnicode(uChar, &bExact));
            aUnits.push_back(Unit{ch, bExact, nRaw});
        }
    }

    size_t RawAt(size_t nUnit) const { return nUnit < aUnits.size() ? aUnits[nUnit].nRaw : strBytes.size(); }

    bool UnitIs(size_t nUnit, char ch) const { return aUnits[nUnit].bExact && aUnits[nUnit].ch == ch; }

    void Parse() {
        Decode();
        aSections.push_back(Section{std::string(), kNoLine, 0, 0});
        bool bLastKeyNameless = false;
        size_t nPos = 0;
        while (nPos < aUnits.size()) {
            size_t nEnd = nPos;
            while (nEnd < aUnits.size() && !UnitIs(nEnd, '\r') && !UnitIs(nEnd, '\n')) {
                ++nEnd;
            }
            size_t nNext = nEnd;
            if (nEnd < aUnits.size()) {
                nNext = UnitIs(nEnd, '\r') && nEnd + 1 < aUnits.size() && UnitIs(nEnd + 1, '\n') ? nEnd + 2 : nEnd + 1;
            }
            aLines.push_back(ParseLine(nPos, nEnd, nNext));
            Line& line = aLines.back();
            if (line.kind == LineKind::Section) {
                aSections.back().nLast = aLines.size() - 1;
                aSections.push_back(Section{line.strName, aLines.size() - 1, aLines.size(), aLines.size()});
                bLastKeyNameless = false;
            } else if (line.kind == LineKind::Entry) {
                // The platform keeps no key without a name right after another one without a name.
                if (line.bNameless && bLastKeyNameless) {
                    line.kind = LineKind::Ignored;
                } else {
                    bLastKeyNameless = line.strName.empty();
                }
            }
            nPos = nNext;
        }
        aSections.back().nLast = aLines.size();
        bEndsInLineEnd = aUnits.empty() || UnitIs(aUnits.size() - 1, '\r') || UnitIs(aUnits.size() - 1, '\n');
        // The characters are needed while parsing only; the text is kept long.
        aUnits.clear();
        aUnits.shrink_to_fit();
        // A kept text answers many lookups; a name that cannot be matched is left out.
        sectionRegion = names.Reserve(aSections.size());
        aKeyRegions.reserve(aSections.size());
        abSectionFound.assign(aSections.size(), 0);
        MakeKeyViews();
        for (size_t nSection = 0; nSection < aSections.size(); ++nSection) {
            const Section& section = aSections[nSection];
            if (IsMatchable(section)) {
                abSectionFound[nSection] = static_cast<uint8_t>(
                    names.Add(sectionRegion, NameHash(section.strName), nSection,
                              [&](size_t nKept) { return SameName(aSections[nKept].strName, section.strName); }));
            }
            size_t nKeys = 0;
            for (size_t nLine = section.nFirst; nLine < section.nLast; ++nLine) {
                nKeys += IsKey(aLines[nLine]) ? 1 : 0;
            }
            NameTable::Region keys = names.Reserve(nKeys);
            aKeyRegions.push_back(keys);
            for (size_t nLine = section.nFirst; nLine < section.nLast; ++nLine) {
                const Line& line = aLines[nLine];
                if (IsKey(line)) {
                    aKeys[nLine].bFound =
                        static_cast<uint8_t>(names.Add(keys, NameHash(line.strName), nLine, [&](size_t nKept) {
                            return SameName(aLines[nKept].strName, line.strName);
                        }));
                    if (aKeys[nLine].bFound != 0 && aSections[nSection].nFirstKey == kNoLine) {
                        aSections[nSection].nFirstKey = nLine;
                    }
                }
            }
        }
        aLineHints.resize(aSections.size());
        for (size_t nSection = 0; nSection < aSections.size(); ++nSection) {
            aLineHints[nSection].Set(aSections[nSection].nFirstKey);
        }
    }

    bool IsMatchable(const Section& section) const {
        return section.nHeader == kNoLine || aLines[section.nHeader].bNameExact;
    }

    static bool IsKey(const Line& line) { return line.kind == LineKind::Entry && line.bNameExact; }

    bool IsBlankUnit(size_t nUnit) const { return aUnits[nUnit].bExact && IsBlank(aUnits[nUnit].ch); }

    // The trimmed text of units [nBegin, nEnd), up to a zero; its length
    // before the zero. raw is where the text's own bytes are.
    size_t TextOf(size_t nBegin, size_t nEnd, std::string& strText, bool& bExact, bool& bCut, Span& raw) const {
        while (nBegin < nEnd && IsBlankUnit(nBegin)) {
            ++nBegin;
        }
        while (nEnd > nBegin && IsBlankUnit(nEnd - 1)) {
            --nEnd;
        }
        strText.clear();
        bExact = true;
        size_t n = nBegin;
        for (; n < nEnd; ++n) {
            if (UnitIs(n, '\0')) {
                bCut = true;
                break;
            }
            strText += aUnits[n].ch;
            bExact = bExact && aUnits[n].bExact;
        }
        raw = Span{RawAt(nBegin), RawAt(n)};
        return nEnd - nBegin;
    }

    Line ParseLine(size_t nBegin, size_t nEnd, size_t nNext) const {
        Line line{RawAt(nBegin), RawAt(nEnd), RawAt(nNext), LineKind::Blank, std::string(), true,      false,
                  std::string(), true,        false,        false,           Span{0, 0},    Span{0, 0}};
        while (nBegin < nEnd && IsBlankUnit(nBegin)) {
            ++nBegin;
        }
        while (nEnd > nBegin && IsBlankUnit(nEnd - 1)) {
            --nEnd;
        }
        if (nBegin == nEnd) {
            return line;
        }
        if (UnitIs(nBegin, '[')) {
            // The name runs to the last "]"; whatever follows it is ignored.
            size_t nClose = nEnd;
            while (nClose > nBegin && !UnitIs(nClose - 1, ']')) {
                --nClose;
            }
            if (nClose > nBegin + 1) {
                line.kind = LineKind::Section;
                TextOf(nBegin + 1, nClose - 1, line.strName, line.bNameExact, line.bCut, line.rawName);
                return line;
            }
        }
        line.kind = LineKind::Entry;
        size_t nEquals = nBegin;
        while (nEquals < nEnd && !UnitIs(nEquals, '=')) {
            ++nEquals;
        }
        line.bNameless = TextOf(nBegin, nEquals, line.strName, line.bNameExact, line.bCut, line.rawName) == 0;
        if (nEquals < nEnd) {
            line.bHasValue = true;
            bool bValueCut = false;
            TextOf(nEquals + 1, nEnd, line.strValue, line.bValueExact, bValueCut, line.rawValue);
            line.bCut = line.bCut || bValueCut;
        }
        return line;
    }

    bool IsSectionNamed(size_t nSection, std::string_view strName) const {
        return nSection < aSections.size() && abSectionFound[nSection] != 0 &&
               SameName(aSections[nSection].strName, strName);
    }

    bool IsKeyNamed(const Section& section, size_t nLine, std::string_view strKey) const {
        return nLine >= section.nFirst && nLine < section.nLast && aKeys[nLine].bFound != 0 &&
               SameName(KeyNameAt(nLine), strKey);
    }

    std::string_view KeyNameAt(size_t nLine) const {
        const KeyView& key = aKeys[nLine];
        return {strKeyTexts.data() + key.nName, key.cchName};
    }

    // Every line's name and value, one after the other in one text, in the
    // order of the file: the reads of a section's keys touch a few lines of
    // memory, where the lines themselves, with their texts apart, are many.
    void MakeKeyViews() {
        size_t cchAll = 0;
        for (const Line& line : aLines) {
            cchAll += line.strName.size() + line.strValue.size();
        }
        if (cchAll > UINT32_MAX) {
            // A file this large could not have been parsed in the first place.
            throw std::bad_alloc();
        }
        strKeyTexts.reserve(cchAll);
        aKeys.resize(aLines.size());
        for (size_t nLine = 0; nLine < aLines.size(); ++nLine) {
            const Line& line = aLines[nLine];
            KeyView& key = aKeys[nLine];
            key.nName = static_cast<uint32_t>(strKeyTexts.size());
            key.cchName = static_cast<uint32_t>(line.strName.size());
            key.cchValue = static_cast<uint32_t>(line.strValue.size());
            key.bHasValue = line.bHasValue ? 1 : 0;
            strKeyTexts += line.strName;
            strKeyTexts += line.strValue;
        }
    }

    std::string strBytes;
    Encoding encoding = Encoding::Ansi;
    size_t nContentStart = 0;
    size_t nCutTail = std::string::npos;  // a UTF-8 sequence that the end of the file cuts
    bool bEndsInLineEnd = true;
    std::vector<Unit> aUnits;
    std::vector<Line> aLines;
    std::vector<Section> aSections;
    // The first section of each name; the first key of each name in each section.
    NameTable names;
    NameTable::Region sectionRegion;
    std::vector<NameTable::Region> aKeyRegions;  // by section
    // 1 for each section that the table gives for its name.
    std::vector<uint8_t> abSectionFound;
    // A line's name and value in strKeyTexts, the value right after the name.
    struct KeyView {
        uint32_t nName = 0;
        uint32_t cchName = 0;
        uint32_t cchValue = 0;
        uint8_t bHasValue = 0;
        uint8_t bFound = 0;  // the table gives this line for its name
    };
    std::vector<KeyView> aKeys;  // by line
    std::string strKeyTexts;
    LookupHint sectionHint;
    LookupHint sectionHintBefore;
    LookupHint tableFoundOffset;
    std::vector<LookupHint> aLineHints;  // by section
};

// A relative name without a folder lives in the Windows directory, as on the
// platform; an empty name names no file at all. Links are not followed yet.
// A name with a folder is used as given; strJoined holds any other.
std::string_view JoinedProfilePath(std::string_view strName, std::string& strJoined);

inline std::string_view ProfilePath(LPCSTR pchFileName, std::string& strJoined) {
    std::string_view strName = pchFileName != nullptr ? pchFileName : kDefaultProfileName;
    if (strName.empty() || strName[0] == '/' || strName.find('/') != std::string_view::npos) {
        return strName;
    }
    return JoinedProfilePath(strName, strJoined);
}

std::string_view JoinedProfilePath(std::string_view strName, std::string& strJoined) {
    char szWindowsDir[MAX_PATH];
    UINT cchDir = GetWindowsDirectoryA(szWindowsDir, MAX_PATH);
    if (cchDir == 0 || cchDir >= MAX_PATH) {
        return strName;
    }
    strJoined.assign(szWindowsDir, cchDir);
    if (strJoined.back() != '/') {
        strJoined += '/';
    }
    strJoined += strName;
    return strJoined;
}

using ProfileCache = host_file::FileCache<IniText>;

inline ProfileCache& TheProfileCache() {
    static ProfileCache s_cache;
    return s_cache;
}

std::shared_ptr<const IniText> ParseProfile(std::string strBytes) {
    return std::make_shared<const IniText>(std::move(strBytes));
}

// Most values are short: copied in place, without a call of the library.
inline void CopyBytes(char* pchTo, const char* pchFrom, size_t cch) {
    if (cch > kLongestShortMove) {
        std::memcpy(pchTo, pchFrom, cch);
    } else {
        MoveShort(pchTo, pchFrom, cch);
    }
}

// The caller's buffer of dwSize characters (at least 2), filled from its
// start; the text in it is always cut to dwSize - 1 characters.
class ReturnedText {
public:
    ReturnedText(LPSTR pchBufferIn, DWORD dwSizeIn) : pchBuffer(pchBufferIn), dwSize(dwSizeIn) {}

    DWORD Size() const { return dwSize; }

    void Append(const char* pchText, size_t cchText) {
        size_t cch = std::min(cchText, dwSize - 1 - cchLength);
        CopyBytes(pchBuffer + cchLength, pchText, cch);
        cchLength += cch;
    }

    void CutTo(size_t cch) { cchLength = std::min(cchLength, cch); }

    // Ends the text with a zero; its length.
    DWORD Finish() {
        pchBuffer[cchLength] = '\0';
        return static_cast<DWORD>(cchLength);
    }

private:
    LPSTR pchBuffer;
    DWORD dwSize;
    size_t cchLength = 0;
};

// What the platform copies for a value or default: one pair of matching
// quotes around the whole text goes, and the closing one only when the text
// fits (a quirk callers of small buffers see).
[[gnu::always_inline]] inline void CopyEntry(std::string_view strText, ReturnedText& returned) {
    size_t nSkip = 0;
    bool bQuoted = false;
    if (strText.size() >= 2 && (strText[0] == '"' || strText[0] == '\'') && strText.back() == strText[0]) {
        nSkip = 1;
        bQuoted = true;
    }
    size_t cchSource = strText.size() - nSkip;
    size_t cchCopied = std::min<size_t>(cchSource, returned.Size() - 1);
    if (bQuoted && returned.Size() >= cchSource && cchCopied > 0) {
        --cchCopied;
    }
    returned.Append(strText.data() + nSkip, cchCopied);
}

// The default loses its trailing spaces (tabs stay), though never its first character.
inline std::string_view PrepareDefault(LPCSTR pchDefault) {
    if (pchDefault == nullptr || *pchDefault == '\0') {
        return {};
    }
    std::string_view strDefault = pchDefault;
    size_t cch = strDefault.size();
    while (cch > 1 && strDefault[cch - 1] == ' ') {
        --cch;
    }
    return strDefault.substr(0, cch);
}

// The names of all sections, each ending in a zero. When they do not fit,
// the last one is cut and the count is the buffer's size - 2.
void ListSections(const IniText& text, ReturnedText& returned) {
    size_t cchLeft = returned.Size() - 1;
    for (const Section& section : text.Sections()) {
        if (section.strName.empty()) {
            continue;
        }
        size_t cchName = section.strName.size() + 1;
        if (cchName >= cchLeft) {
            returned.Append(section.strName.data(), cchLeft - 1);
            return;
        }
        returned.Append(section.strName.data(), cchName);
        cchLeft -= cchName;
    }
}

bool IsListedKey(const Line& line) {
    return line.kind == LineKind::Entry && line.bHasValue && !IsComment(line);
}

// The keys of a section that have a value, comments left out, each ending in
// a zero; names are given as they stand, quotes included. A list that would
// start with an empty name reads as no list: false, and nothing written.
bool ListKeys(const IniText& text, const Section& section, ReturnedText& returned) {
    DWORD dwSize = returned.Size();
    size_t nFirstListed = section.nFirst;
    while (nFirstListed < section.nLast && !IsListedKey(text.LineAt(nFirstListed))) {
        ++nFirstListed;
    }
    if (dwSize <= 2 || nFirstListed == section.nLast || text.LineAt(nFirstListed).strName.empty()) {
        return false;
    }
    size_t cchLeft = dwSize;
    for (size_t nLine = nFirstListed; nLine < section.nLast; ++nLine) {
        if (cchLeft <= 2) {
            break;
        }
        const Line& line = text.LineAt(nLine);
        if (!IsListedKey(line)) {
            continue;
        }
        size_t cchName = std::min(line.strName.size(), cchLeft - 2);
        returned.Append(line.strName.data(), cchName);
        returned.Append("", 1);
        cchLeft -= cchName + 1;
        if (cchLeft < 2) {
            break;
        }
    }
    if (cchLeft <= 1) {
        // Cut: the count leaves out the zero that ends the cut name.
        returned.CutTo(dwSize - 2);
    }
    return true;
}

// The text GetPrivateProfileStringA hands back. A read of a key trims the
// names it is given; a key list takes the section name as it stands, and its
// default keeps its blanks.
[[gnu::noinline]] void LookUpList(const IniText& text, LPCSTR pchSection, LPCSTR pchDefault, ReturnedText& returned) {
    if (pchSection == nullptr) {
        ListSections(text, returned);
        return;
    }
    const Section* pSection = text.FindSection(pchSection);
    if (pSection == nullptr || !ListKeys(text, *pSection, returned)) {
        CopyEntry(pchDefault != nullptr ? pchDefault : "", returned);
    }
}

inline void LookUp(const IniText& text, LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchDefault, ReturnedText& returned) {
    if (pchSection == nullptr || pchKey == nullptr) {
        LookUpList(text, pchSection, pchDefault, returned);
        return;
    }
    size_t nSection = text.FindSectionIndex(TrimView(pchSection));
    if (nSection != kNoSection) {
        size_t nLine = text.FindEntry(nSection, TrimView(pchKey));
        if (nLine != kNoLine && text.HasValue(nLine)) {
            CopyEntry(text.ValueAt(nLine), returned);
            return;
        }
    }
    CopyEntry(PrepareDefault(pchDefault), returned);
}

// What a file that cannot be read, or no file, reads as.
const IniText& EmptyProfile() {
    static const IniText s_empty{std::string()};
    return s_empty;
}

// Hands fnUse the text of the file; one that cannot be read reads as one
// without sections or keys.
template <typename Use>
void ReadProfile(std::string_view strPath, Use fnUse) {
    bool bUsed = false;
    if (!strPath.empty()) {
        TheProfileCache().Read(strPath, ParseProfile, [&](const IniText& text) {
            bUsed = true;
            fnUse(text);
        });
    }
    if (!bUsed) {
        fnUse(EmptyProfile());
    }
}

// A key's line: the value as given, but where the name holds "=" its
// leading blanks go, as the platform writes it, since they would read as
// part of the value.
std::string EntryText(const std::string& strName, LPCSTR pchValue) {
    std::string strValue = strName.find('=') != std::string::npos ? TrimLeft(pchValue) : std::string(pchValue);
    return strName + "=" + strValue + kLineEnd;
}

// Applies one write to the text; false when the platform refuses the call.
// bChanged tells whether the platform counts the file as changed. Deletes
// take the names as they stand; a write trims them. New lines are written as
// Windows writes them (trimmed names, the value as given).
bool ApplyWrite(IniText& text, LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchValue, bool& bChanged) {
    bChanged = false;
    if (pchKey == nullptr) {
        const Section* pFound = text.FindSection(pchSection);
        if (pFound == nullptr) {
            return true;
        }
        bChanged = true;
        if (pFound->nHeader == kNoLine) {
            text.Replace(text.ContentStart(), text.UnnamedEnd(), std::string());
            return true;
        }
        size_t nStart = text.LineAt(pFound->nHeader).nStart;
        size_t nEnd =
            pFound->nLast > pFound->nFirst ? text.LineAt(pFound->nLast - 1).nNext : text.LineAt(pFound->nHeader).nNext;
        text.Replace(nStart, nEnd, std::string());
        return true;
    }
    if (pchValue == nullptr) {
        // The key goes from the first section of the name that has it.
        for (size_t nSection : text.SectionsNamed(pchSection)) {
            size_t nLine = text.FindEntry(nSection, pchKey);
            if (nLine != kNoLine) {
                text.Replace(text.LineAt(nLine).nStart, text.LineAt(nLine).nNext, std::string());
                bChanged = true;
                return true;
            }
        }
        return true;
    }
    size_t nSection = text.FindSectionIndex(TrimView(pchSection));
    if (nSection == kNoSection) {
        size_t nEnd = text.TerminatedEnd();
        text.Replace(nEnd, nEnd,
                     text.Encode("[" + Trim(pchSection) + "]" + kLineEnd + EntryText(Trim(pchKey), pchValue)));
        bChanged = true;
        return true;
    }
    Section section = text.Sections()[nSection];
    size_t nLine = text.FindEntry(nSection, TrimView(pchKey));
    if (nLine != kNoLine) {
        const Line& line = text.LineAt(nLine);
        // The same value, but for leading blanks, leaves the file as it is.
        if (!line.bHasValue || !line.bValueExact || line.strValue != TrimLeft(pchValue)) {
            // The key keeps the spelling it has in the file.
            text.Replace(line.nStart, line.nNext, text.Encode(EntryText(line.strName, pchValue)));
            bChanged = true;
        }
        return true;
    }
    std::string strKey = Trim(pchKey);
    size_t nAt = text.InsertionPoint(section, strKey.empty() || strKey[0] == '=');
    text.Replace(nAt, nAt, text.Encode(EntryText(strKey, pchValue)));
    bChanged = true;
    return true;
}

BOOL WriteProfile(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchValue, LPCSTR pchFileName) {
    // A null section is refused, also the (documented) null, null, null that flushes a cache we do not have.
    if (pchSection == nullptr) {
        return FALSE;
    }
    std::string strJoined;
    std::string strName(ProfilePath(pchFileName, strJoined));
    if (strName.empty()) {
        return FALSE;
    }
    std::string strPath = host_file::ResolveLinks(strName);
    host_file::FileLock lock(strPath, host_file::LockKind::Writer);
    if (!lock.IsHeld()) {
        return FALSE;
    }
    // Looked at under the lock: a writer that went before may have replaced the file.
    std::shared_ptr<const IniText> pCurrent;
    if (TheProfileCache().Load(strPath, ProfileCache::Locking::WriterLockHeld, ParseProfile, pCurrent) ==
        host_file::ReadStatus::Failed) {
        return FALSE;
    }
    IniText text(pCurrent->Repaired());
    bool bChanged = false;
    if (!ApplyWrite(text, pchSection, pchKey, pchValue, bChanged)) {
        return FALSE;
    }
    if (!bChanged) {
        return TRUE;
    }
    text = IniText(IniText(text.Bytes()).Rewritten());
    if (text.Bytes() == pCurrent->Bytes()) {
        return TRUE;
    }
    std::optional<host_file::FileIdentity> written;
    if (!host_file::ReplaceFile(strPath, text.Bytes(), &written)) {
        TheProfileCache().Forget(strPath);
        return FALSE;
    }
    if (written) {
        TheProfileCache().Store(strPath, *written, std::string(text.Bytes()), ParseProfile(text.Bytes()));
    } else {
        TheProfileCache().Forget(strPath);
    }
    return TRUE;
}

// The read when this thread does not remember the file: it may look at the
// file, and allocate.
[[gnu::noinline]] void ReadThroughCache(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchDefault, LPCSTR pchFileName,
                                        ReturnedText& returned) {
    try {
        std::string strJoined;
        ReadProfile(ProfilePath(pchFileName, strJoined),
                    [&](const IniText& text) { LookUp(text, pchSection, pchKey, pchDefault, returned); });
    } catch (const std::bad_alloc&) {
        // Without memory the file cannot be read: it reads as empty.
        returned.CutTo(0);
        if (pchSection != nullptr) {
            CopyEntry(PrepareDefault(pchDefault), returned);
        }
    }
}

// GetPrivateProfileStringA, also for the integer read, which need not go
// through the exported call.
[[gnu::always_inline]] inline DWORD ReadProfileString(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchDefault,
                                                      LPSTR pchReturned, DWORD dwSize, LPCSTR pchFileName) {
    if (pchReturned == nullptr || dwSize == 0) {
        return 0;
    }
    if (dwSize == 1) {
        pchReturned[0] = '\0';
        return 0;
    }
    // A file served from the cache costs no allocation: the text goes
    // straight from the parsed file into the buffer.
    ReturnedText returned(pchReturned, dwSize);
    // A path from the root is used as given, and this thread may have been
    // served the file under it already in this call.
    const IniText* pText = nullptr;
    if (pchFileName != nullptr && pchFileName[0] == '/') {
        pText = TheProfileCache().Remembered(pchFileName);
    }
    if (pText != nullptr) {
        LookUp(*pText, pchSection, pchKey, pchDefault, returned);
    } else {
        ReadThroughCache(pchSection, pchKey, pchDefault, pchFileName, returned);
    }
    return returned.Finish();
}

}  // namespace

extern "C" {

// ---- GetPrivateProfileStringA -------------------------------------------------
DWORD GetPrivateProfileStringA(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchDefault, LPSTR pchReturned, DWORD dwSize,
                               LPCSTR pchFileName) {
    return ReadProfileString(pchSection, pchKey, pchDefault, pchReturned, dwSize, pchFileName);
}

// ---- GetPrivateProfileIntA ----------------------------------------------------
// Blanks, one sign, a base prefix "0x", "0o" or "0b", then digits up to the
// first that does not belong, accumulated modulo 2^32.
UINT GetPrivateProfileIntA(LPCSTR pchSection, LPCSTR pchKey, INT nDefault, LPCSTR pchFileName) {
    char szText[kIntegerTextSize];
    DWORD cchText = ReadProfileString(pchSection, pchKey, "", szText, kIntegerTextSize, pchFileName);
    if (cchText == 0) {
        return static_cast<UINT>(nDefault);
    }
    const char* pch = szText;
    while (*pch != '\0' && static_cast<unsigned char>(*pch) <= ' ') {
        ++pch;
    }
    bool bNegative = false;
    if (*pch == '+' || *pch == '-') {
        bNegative = *pch == '-';
        ++pch;
    }
    UINT uBase = 10;
    if (pch[0] == '0' && (pch[1] == 'x' || pch[1] == 'o' || pch[1] == 'b')) {
        uBase = pch[1] == 'x' ? 16 : (pch[1] == 'o' ? 8 : 2);
        pch += 2;
    }
    UINT uValue = 0;
    for (;; ++pch) {
        UINT uDigit;
        if (*pch >= '0' && *pch <= '9') {
            uDigit = static_cast<UINT>(*pch - '0');
        } else if (*pch >= 'a' && *pch <= 'z') {
            uDigit = static_cast<UINT>(*pch - 'a') + 10;
        } else if (*pch >= 'A' && *pch <= 'Z') {
            uDigit = static_cast<UINT>(*pch - 'A') + 10;
        } else {
            break;
        }
        if (uDigit >= uBase) {
            break;
        }
        uValue = uValue * uBase + uDigit;
    }
    return bNegative ? 0u - uValue : uValue;
}

// ---- WritePrivateProfileStringA -----------------------------------------------
BOOL WritePrivateProfileStringA(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchString, LPCSTR pchFileName) {
    try {
        return WriteProfile(pchSection, pchKey, pchString, pchFileName);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

}  // extern "C"
