// Host build: the private-profile (INI) calls over plain files.
//
// Reads follow the platform's rules: blanks trimmed around lines, names and
// "=", names compared without regard to case, the first matching section and
// the first matching key in it, one pair of quotes removed, and the platform's
// truncation and return values. A write changes only the one line it concerns
// (or adds one at the end of the section, or a section at the end of the
// file) and keeps every other byte. Writes replace the file as a whole through
// a temporary file and are serialised between processes by a lock file.
// Files are kept parsed between calls (file_cache.h).
#include "platform/platform.h"
#include "platform/posix/file_cache.h"
#include "platform/posix/host_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using host_file::EqualNoCase;
using host_file::FoldCase;

// The platform reads an integer through a text buffer of this size.
const DWORD kIntegerTextSize = 30;
const char kDefaultProfileName[] = "win.ini";
const char kLineEnd[] = "\r\n";
const char kUtf8Mark[] = "\xef\xbb\xbf";

// Tab to carriage return and space, and ^Z, an end-of-file mark of old editors.
bool IsBlank(char ch) {
    auto uch = static_cast<unsigned char>(ch);
    return (uch >= '\t' && uch <= '\r') || uch == ' ' || uch == 0x1a;
}

std::string Trim(const char* pchBegin, const char* pchEnd) {
    while (pchBegin < pchEnd && IsBlank(*pchBegin)) {
        ++pchBegin;
    }
    while (pchEnd > pchBegin && IsBlank(pchEnd[-1])) {
        --pchEnd;
    }
    return {pchBegin, pchEnd};
}

std::string Trim(const char* pchText) {
    return Trim(pchText, pchText + std::strlen(pchText));
}

enum class LineKind { Blank, Section, Entry };

struct Line {
    size_t nStart;  // first byte of the line
    size_t nEnd;    // end of the text, before the line end
    size_t nNext;   // start of the next line
    LineKind kind;
    std::string strName;  // section name or key name, trimmed
    bool bHasValue;       // an entry with "="
    std::string strValue;
};

// The lines before the first header form a section without a name and
// without a header; it always comes first, so a lookup of "" finds it.
struct Section {
    std::string strName;
    size_t nHeader;  // index of the header line; kNoLine for the leading section
    size_t nFirst;   // first line of the body
    size_t nLast;    // one past the last line of the body
};

const size_t kNoLine = static_cast<size_t>(-1);

std::string Folded(const std::string& strName) {
    std::string strFolded(strName);
    std::transform(strFolded.begin(), strFolded.end(), strFolded.begin(), FoldCase);
    return strFolded;
}

bool IsComment(const Line& line) {
    return !line.strName.empty() && line.strName[0] == ';';
}

// One file's content, split into lines and sections.
class IniText {
public:
    explicit IniText(std::string strContent) : strBytes(std::move(strContent)) { Parse(); }

    const std::string& Bytes() const { return strBytes; }
    const std::vector<Section>& Sections() const { return aSections; }
    const Line& LineAt(size_t nLine) const { return aLines[nLine]; }

    const Section* FindSection(const std::string& strName) const {
        auto it = mapFirstSection.find(Folded(strName));
        return it != mapFirstSection.end() ? &aSections[it->second] : nullptr;
    }

    // Any entry counts, with or without "=", comments included: the platform
    // finds those too (it only leaves them out when it lists the keys).
    size_t FindEntry(const Section& section, const std::string& strKey) const {
        unsigned nKeyHash = NameHash(strKey);
        for (size_t nLine = section.nFirst; nLine < section.nLast; ++nLine) {
            if (aNameHashes[nLine] == nKeyHash && aLines[nLine].kind == LineKind::Entry &&
                EqualNoCase(aLines[nLine].strName, strKey)) {
                return nLine;
            }
        }
        return kNoLine;
    }

    // Where a new key of the section goes: after its last key, so that
    // comments and blank lines that lead into the next section stay with it.
    size_t InsertionPoint(const Section& section) {
        for (size_t nLine = section.nLast; nLine > section.nFirst; --nLine) {
            const Line& line = aLines[nLine - 1];
            if (line.kind == LineKind::Entry && !IsComment(line)) {
                return EndLine(nLine - 1);
            }
        }
        if (section.nHeader != kNoLine) {
            return EndLine(section.nHeader);
        }
        return nContentStart;
    }

    void Replace(size_t nStart, size_t nEnd, const std::string& strText) {
        strBytes.replace(nStart, nEnd - nStart, strText);
    }

    // Adds a line end at the end of the file when the last line has none.
    size_t TerminatedEnd() {
        if (!strBytes.empty() && strBytes.back() != '\r' && strBytes.back() != '\n') {
            strBytes += kLineEnd;
        }
        return strBytes.size();
    }

private:
    // The position after the line's end, giving the line an end if it had none.
    size_t EndLine(size_t nLine) {
        Line& line = aLines[nLine];
        if (line.nNext == line.nEnd) {
            strBytes.insert(line.nEnd, kLineEnd);
            return line.nEnd + std::strlen(kLineEnd);
        }
        return line.nNext;
    }

    void Parse() {
        nContentStart = strBytes.compare(0, std::strlen(kUtf8Mark), kUtf8Mark) == 0 ? std::strlen(kUtf8Mark) : 0;
        aSections.push_back(Section{std::string(), kNoLine, 0, 0});
        size_t nPos = nContentStart;
        while (nPos < strBytes.size()) {
            size_t nEnd = strBytes.find_first_of("\r\n", nPos);
            size_t nNext;
            if (nEnd == std::string::npos) {
                nEnd = strBytes.size();
                nNext = nEnd;
            } else if (strBytes[nEnd] == '\r' && nEnd + 1 < strBytes.size() && strBytes[nEnd + 1] == '\n') {
                nNext = nEnd + 2;
            } else {
                nNext = nEnd + 1;
            }
            aLines.push_back(ParseLine(nPos, nEnd, nNext));
            const Line& line = aLines.back();
            if (line.kind == LineKind::Section) {
                aSections.back().nLast = aLines.size() - 1;
                aSections.push_back(Section{line.strName, aLines.size() - 1, aLines.size(), aLines.size()});
            }
            nPos = nNext;
        }
        aSections.back().nLast = aLines.size();
        // A kept text answers many lookups; the first section of a name wins.
        for (size_t nSection = 0; nSection < aSections.size(); ++nSection) {
            mapFirstSection.emplace(Folded(aSections[nSection].strName), nSection);
        }
        aNameHashes.reserve(aLines.size());
        for (const Line& line : aLines) {
            aNameHashes.push_back(NameHash(line.strName));
        }
    }

    // FNV-1a of the folded name: a key search compares the names of the few
    // lines whose hash matches, not of every line of the section.
    static unsigned NameHash(const std::string& strName) {
        unsigned nHash = 2166136261u;
        for (char ch : strName) {
            nHash = (nHash ^ static_cast<unsigned char>(FoldCase(ch))) * 16777619u;
        }
        return nHash;
    }

    Line ParseLine(size_t nStart, size_t nEnd, size_t nNext) const {
        Line line{nStart, nEnd, nNext, LineKind::Blank, std::string(), false, std::string()};
        // The platform's texts end at a zero byte.
        const char* pchBegin = strBytes.data() + nStart;
        const char* pchEnd = static_cast<const char*>(std::memchr(pchBegin, '\0', nEnd - nStart));
        if (pchEnd == nullptr) {
            pchEnd = strBytes.data() + nEnd;
        }
        while (pchBegin < pchEnd && IsBlank(*pchBegin)) {
            ++pchBegin;
        }
        while (pchEnd > pchBegin && IsBlank(pchEnd[-1])) {
            --pchEnd;
        }
        if (pchBegin == pchEnd) {
            return line;
        }
        if (*pchBegin == '[') {
            // The name runs to the last "]"; whatever follows it is ignored.
            const char* pchClose = pchEnd;
            while (pchClose > pchBegin && pchClose[-1] != ']') {
                --pchClose;
            }
            if (pchClose > pchBegin + 1) {
                line.kind = LineKind::Section;
                line.strName = Trim(pchBegin + 1, pchClose - 1);
                return line;
            }
        }
        line.kind = LineKind::Entry;
        const char* pchEquals = static_cast<const char*>(std::memchr(pchBegin, '=', pchEnd - pchBegin));
        if (pchEquals == nullptr) {
            line.strName.assign(pchBegin, pchEnd);
            return line;
        }
        line.strName = Trim(pchBegin, pchEquals);
        line.bHasValue = true;
        line.strValue = Trim(pchEquals + 1, pchEnd);
        return line;
    }

    std::string strBytes;
    size_t nContentStart = 0;
    std::vector<Line> aLines;
    std::vector<Section> aSections;
    // NameHash of each line's name, by line.
    std::vector<unsigned> aNameHashes;
    // Each section name, folded, to the first section of that name.
    std::unordered_map<std::string, size_t> mapFirstSection;
};

// A relative name without a folder lives in the Windows directory, as on the
// platform; an empty name names no file at all. Links are not followed yet.
std::string ProfilePath(LPCSTR pchFileName) {
    std::string strName = pchFileName != nullptr ? pchFileName : kDefaultProfileName;
    if (strName.empty() || strName.find('/') != std::string::npos) {
        return strName;
    }
    char szWindowsDir[MAX_PATH];
    UINT cchDir = GetWindowsDirectoryA(szWindowsDir, MAX_PATH);
    if (cchDir == 0 || cchDir >= MAX_PATH) {
        return strName;
    }
    std::string strDir(szWindowsDir, cchDir);
    if (strDir.back() != '/') {
        strDir += '/';
    }
    return strDir + strName;
}

using ProfileCache = host_file::FileCache<IniText>;

ProfileCache& TheProfileCache() {
    static ProfileCache s_cache;
    return s_cache;
}

std::shared_ptr<const IniText> ParseProfile(std::string strBytes) {
    return std::make_shared<const IniText>(std::move(strBytes));
}

// What the platform copies for a value or default into a buffer of dwSize
// characters: one pair of matching quotes around the whole text goes, and the
// closing one only when the text fits (a quirk callers of small buffers see).
std::string CopyEntry(const std::string& strText, DWORD dwSize) {
    size_t nSkip = 0;
    bool bQuoted = false;
    if (strText.size() >= 2 && (strText[0] == '"' || strText[0] == '\'') && strText.back() == strText[0]) {
        nSkip = 1;
        bQuoted = true;
    }
    size_t cchSource = strText.size() - nSkip;
    std::string strOut = strText.substr(nSkip, std::min<size_t>(cchSource, dwSize - 1));
    if (bQuoted && dwSize >= cchSource && !strOut.empty()) {
        strOut.pop_back();
    }
    return strOut;
}

// The default loses its trailing spaces (tabs stay), though never its first character.
std::string PrepareDefault(LPCSTR pchDefault) {
    std::string strDefault = pchDefault != nullptr ? pchDefault : "";
    size_t cch = strDefault.size();
    while (cch > 1 && strDefault[cch - 1] == ' ') {
        --cch;
    }
    strDefault.resize(cch);
    return strDefault;
}

// The names of all sections, each ending in a zero, for a buffer of dwSize (at least 2).
// When they do not fit, the last one is cut and the count is dwSize - 2.
std::string ListSections(const IniText& text, DWORD dwSize) {
    std::string strOut;
    size_t cchLeft = dwSize - 1;
    for (const Section& section : text.Sections()) {
        if (section.strName.empty()) {
            continue;
        }
        size_t cchName = section.strName.size() + 1;
        if (cchName >= cchLeft) {
            strOut.append(section.strName, 0, cchLeft - 1);
            return strOut;
        }
        strOut += section.strName;
        strOut += '\0';
        cchLeft -= cchName;
    }
    return strOut;
}

// The keys of a section that have a value, comments left out, each ending in a
// zero; names are given as they stand, quotes included.
std::string ListKeys(const IniText& text, const Section& section, DWORD dwSize) {
    std::string strOut;
    size_t cchLeft = dwSize;
    for (size_t nLine = section.nFirst; nLine < section.nLast; ++nLine) {
        if (cchLeft <= 2) {
            break;
        }
        const Line& line = text.LineAt(nLine);
        if (line.kind != LineKind::Entry || !line.bHasValue || IsComment(line)) {
            continue;
        }
        std::string strName = line.strName.substr(0, cchLeft - 2);
        strOut += strName;
        strOut += '\0';
        cchLeft -= strName.size() + 1;
        if (cchLeft < 2) {
            break;
        }
    }
    if (cchLeft <= 1) {
        // Cut: the count leaves out the zero that ends the cut name.
        strOut.resize(dwSize - 2);
    }
    return strOut;
}

// The text GetPrivateProfileStringA hands back for a buffer of dwSize (at least 2).
std::string LookUp(const IniText& text, LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchDefault, DWORD dwSize) {
    if (pchSection == nullptr) {
        return ListSections(text, dwSize);
    }
    const Section* pSection = text.FindSection(Trim(pchSection));
    if (pchKey == nullptr) {
        if (pSection != nullptr) {
            std::string strKeys = ListKeys(text, *pSection, dwSize);
            if (!strKeys.empty()) {
                return strKeys;
            }
        }
        return CopyEntry(PrepareDefault(pchDefault), dwSize);
    }
    if (pSection != nullptr) {
        size_t nLine = text.FindEntry(*pSection, Trim(pchKey));
        if (nLine != kNoLine && text.LineAt(nLine).bHasValue) {
            return CopyEntry(text.LineAt(nLine).strValue, dwSize);
        }
    }
    return CopyEntry(PrepareDefault(pchDefault), dwSize);
}

// A file that cannot be read reads as one without sections or keys.
std::shared_ptr<const IniText> ReadProfile(const std::string& strPath) {
    std::shared_ptr<const IniText> pText;
    if (!strPath.empty()) {
        TheProfileCache().Load(strPath, ProfileCache::Locking::TakeReaderLock, ParseProfile, pText);
    }
    return pText ? pText : ParseProfile(std::string());
}

// Applies one write to the text; false when the platform refuses the call.
bool ApplyWrite(IniText& text, LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchValue) {
    std::string strSection = Trim(pchSection);
    const Section* pFound = text.FindSection(strSection);
    if (pchKey == nullptr) {
        if (pFound == nullptr) {
            return true;
        }
        // The lines before the first section have no header to remove them by.
        if (pFound->nHeader == kNoLine) {
            return false;
        }
        size_t nStart = text.LineAt(pFound->nHeader).nStart;
        size_t nEnd =
            pFound->nLast > pFound->nFirst ? text.LineAt(pFound->nLast - 1).nNext : text.LineAt(pFound->nHeader).nNext;
        text.Replace(nStart, nEnd, std::string());
        return true;
    }
    std::string strKey = Trim(pchKey);
    if (pFound == nullptr) {
        if (pchValue == nullptr) {
            return true;
        }
        size_t nEnd = text.TerminatedEnd();
        text.Replace(nEnd, nEnd, "[" + strSection + "]" + kLineEnd + strKey + "=" + pchValue + kLineEnd);
        return true;
    }
    Section section = *pFound;
    size_t nLine = text.FindEntry(section, strKey);
    if (nLine != kNoLine) {
        const Line& line = text.LineAt(nLine);
        if (pchValue == nullptr) {
            text.Replace(line.nStart, line.nNext, std::string());
        } else if (!line.bHasValue || line.strValue != pchValue) {
            // The key keeps the spelling it has in the file.
            text.Replace(line.nStart, line.nNext, line.strName + "=" + pchValue + kLineEnd);
        }
        return true;
    }
    if (pchValue != nullptr) {
        size_t nAt = text.InsertionPoint(section);
        text.Replace(nAt, nAt, strKey + "=" + pchValue + kLineEnd);
    }
    return true;
}

BOOL WriteProfile(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchValue, LPCSTR pchFileName) {
    // A null section is refused, also the (documented) null, null, null that flushes a cache we do not have.
    if (pchSection == nullptr) {
        return FALSE;
    }
    std::string strName = ProfilePath(pchFileName);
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
    IniText text(*pCurrent);
    if (!ApplyWrite(text, pchSection, pchKey, pchValue)) {
        return FALSE;
    }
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

}  // namespace

extern "C" {

// ---- GetPrivateProfileStringA -------------------------------------------------
DWORD GetPrivateProfileStringA(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchDefault, LPSTR pchReturned, DWORD dwSize,
                               LPCSTR pchFileName) {
    if (pchReturned == nullptr || dwSize == 0) {
        return 0;
    }
    if (dwSize == 1) {
        pchReturned[0] = '\0';
        return 0;
    }
    std::string strOut;
    try {
        std::shared_ptr<const IniText> pText = ReadProfile(ProfilePath(pchFileName));
        strOut = LookUp(*pText, pchSection, pchKey, pchDefault, dwSize);
    } catch (const std::bad_alloc&) {
        // Without memory the file cannot be read: it reads as empty.
        try {
            strOut = pchSection != nullptr ? CopyEntry(PrepareDefault(pchDefault), dwSize) : std::string();
        } catch (const std::bad_alloc&) {
            strOut.clear();
        }
    }
    size_t cchOut = std::min<size_t>(strOut.size(), dwSize - 1);
    std::memcpy(pchReturned, strOut.data(), cchOut);
    pchReturned[cchOut] = '\0';
    return static_cast<DWORD>(cchOut);
}

// ---- GetPrivateProfileIntA ----------------------------------------------------
// Blanks, one sign, a base prefix "0x", "0o" or "0b", then digits up to the
// first that does not belong, accumulated modulo 2^32.
UINT GetPrivateProfileIntA(LPCSTR pchSection, LPCSTR pchKey, INT nDefault, LPCSTR pchFileName) {
    char szText[kIntegerTextSize];
    DWORD cchText = GetPrivateProfileStringA(pchSection, pchKey, "", szText, kIntegerTextSize, pchFileName);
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
