// Host build: the private-profile (INI) calls over plain files.
//
// Reads follow the platform's rules (ini_text.h) and its truncation and
// return values; writes change the text as the platform does
// (ini_editor.h). Writes replace the file as a whole through a temporary
// file and are serialised between processes by a lock file. Files are kept
// parsed between calls (file_cache.h).
#include "platform/fast_paths.h"
#include "platform/platform.h"
#include "platform/posix/file_cache.h"
#include "platform/posix/host_file.h"
#include "platform/posix/ini_editor.h"
#include "platform/posix/ini_text.h"
#include "text/short_copy.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

using ini::IniText;
using ini::kNoLine;
using ini::kNoSection;
using ini::LineKind;
using ini::Section;

// The platform reads an integer through a text buffer of this size.
const DWORD kIntegerTextSize = 30;
const char kDefaultProfileName[] = "win.ini";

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
    // An empty text may have no bytes at all, and the library's copy takes none.
    if (cch == 0) {
        return;
    }
    if (!KAVORI_FAST_PATHS || cch > kLongestShortMove) {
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
inline void CopyEntry(std::string_view strText, ReturnedText& returned) {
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
    for (size_t nSection = 0; nSection < text.Sections().size(); ++nSection) {
        std::string_view strName = text.SectionName(nSection);
        if (strName.empty()) {
            continue;
        }
        size_t cchName = strName.size() + 1;
        if (cchName >= cchLeft) {
            returned.Append(strName.data(), cchLeft - 1);
            return;
        }
        // The name's zero: the key views keep no zeros, so it is added apart.
        returned.Append(strName.data(), strName.size());
        returned.Append("", 1);
        cchLeft -= cchName;
    }
}

bool IsListedKey(const IniText& text, size_t nLine) {
    return text.Lines()[nLine].kind == LineKind::Entry && text.HasValue(nLine) && !text.IsComment(nLine);
}

// The keys of a section that have a value, comments left out, each ending in
// a zero; names are given as they stand, quotes included. A list that would
// start with an empty name reads as no list: false, and nothing written.
bool ListKeys(const IniText& text, const Section& section, ReturnedText& returned) {
    DWORD dwSize = returned.Size();
    size_t nFirstListed = section.nFirst;
    while (nFirstListed < section.nLast && !IsListedKey(text, nFirstListed)) {
        ++nFirstListed;
    }
    if (dwSize <= 2 || nFirstListed == section.nLast || text.NameAt(nFirstListed).empty()) {
        return false;
    }
    size_t cchLeft = dwSize;
    for (size_t nLine = nFirstListed; nLine < section.nLast; ++nLine) {
        if (cchLeft <= 2) {
            break;
        }
        if (!IsListedKey(text, nLine)) {
            continue;
        }
        std::string_view strName = text.NameAt(nLine);
        size_t cchName = std::min(strName.size(), cchLeft - 2);
        returned.Append(strName.data(), cchName);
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
void LookUpList(const IniText& text, LPCSTR pchSection, LPCSTR pchDefault, ReturnedText& returned) {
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
    size_t nSection = text.FindSectionIndex(TrimIniBlanks(pchSection));
    if (nSection != kNoSection) {
        size_t nLine = text.FindEntry(nSection, TrimIniBlanks(pchKey));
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
    // The replacement by rename would go through where the platform refuses, even for an unchanged value.
    if (host_file::IsReadOnlyFile(strPath)) {
        return FALSE;
    }
    // Looked at under the lock: a writer that went before may have replaced the file.
    std::shared_ptr<const IniText> pCurrent;
    if (TheProfileCache().Load(strPath, ProfileCache::Locking::WriterLockHeld, ParseProfile, pCurrent) ==
        host_file::ReadStatus::Failed) {
        return FALSE;
    }
    std::shared_ptr<const IniText> pBase = pCurrent;
    std::string strRepaired;
    if (ini::Repaired(*pCurrent, strRepaired)) {
        pBase = ParseProfile(std::move(strRepaired));
    }
    ini::Edit edit;
    if (!ini::PlanWrite(*pBase, pchSection, pchKey, pchValue, edit)) {
        return TRUE;
    }
    // One parse of the changed text serves the rewrite and the next reads; a
    // second one only where the rewrite changes something.
    const std::string& strBase = pBase->Bytes();
    std::string strBytes;
    strBytes.reserve(strBase.size() - (edit.nEnd - edit.nStart) + edit.strText.size());
    strBytes.append(strBase, 0, edit.nStart).append(edit.strText).append(strBase, edit.nEnd, std::string::npos);
    std::shared_ptr<const IniText> pWritten = ParseProfile(std::move(strBytes));
    std::string strRewritten;
    if (ini::Rewritten(*pWritten, strRewritten)) {
        pWritten = ParseProfile(std::move(strRewritten));
    }
    if (pWritten->Bytes() == pCurrent->Bytes()) {
        return TRUE;
    }
    std::optional<host_file::FileIdentity> written;
    if (!host_file::ReplaceFile(strPath, pWritten->Bytes(), &written)) {
        TheProfileCache().Forget(strPath);
        return FALSE;
    }
    if (written) {
        TheProfileCache().Store(strPath, *written, std::string(pWritten->Bytes()), pWritten);
    } else {
        TheProfileCache().Forget(strPath);
    }
    return TRUE;
}

// The read when this thread does not remember the file: it may look at the
// file, and allocate.
void ReadThroughCache(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchDefault, LPCSTR pchFileName, ReturnedText& returned) {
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
inline DWORD ReadProfileString(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchDefault, LPSTR pchReturned, DWORD dwSize,
                               LPCSTR pchFileName) {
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
#if KAVORI_FAST_PATHS
    if (pchFileName != nullptr && pchFileName[0] == '/') {
        pText = TheProfileCache().Remembered(pchFileName);
    }
#endif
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
