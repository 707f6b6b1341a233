// Host build: the registry calls over a file-backed store.
//
// Each predefined root is one text file in the registry folder, in the
// REGEDIT4 form that Windows users know from exports:
//
//     REGEDIT4
//
//     [HKEY_LOCAL_MACHINE\SOFTWARE\Tessivar]
//     "Count"=dword:00000007
//     "Name"="text with \\ and \" escaped"
//     @="the key's unnamed value"
//     "Raw"=hex(2):25,00
//
// The folder is named by KAVORI_REGISTRY_DIR; without it the store lives in
// $HOME/.kavori/registry, or /tmp/kavori-registry when HOME is not set.
// Names of keys and values are compared without regard to case and keep the
// case they were created with. Every call reads the file again (nothing is
// cached), writers take the store's lock and replace the file as a whole.
#include "platform/platform.h"
#include "platform/posix/host_file.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

// What a key handle refers to: the root and the key's path below it.
struct HKEY__ {
    HKEY hRoot;
    std::vector<std::string> aPath;
    REGSAM samGranted;
};

namespace {

using host_file::EqualNoCase;
using host_file::FoldCase;

const char kRegistryDirVariable[] = "KAVORI_REGISTRY_DIR";
const char kHomeRegistryDir[] = "/.kavori/registry";
const char kFallbackRegistryDir[] = "/tmp/kavori-registry";
const char kStoreSuffix[] = ".reg";
const char kHeader[] = "REGEDIT4";
const char kLineEnd[] = "\r\n";
const unsigned int kStoreDirMode = 0700;

// Access rights beyond the ones the seam declares, with their Windows values.
const REGSAM kMaximumAllowed = 0x02000000;
const REGSAM kGenericAll = 0x10000000;
const REGSAM kQueryRights = KEY_QUERY_VALUE | GENERIC_READ | kGenericAll | kMaximumAllowed;
const REGSAM kSetRights = KEY_SET_VALUE | GENERIC_WRITE | kGenericAll | kMaximumAllowed;

// Predefined handles run from HKEY_CLASSES_ROOT up; closing any of them succeeds.
const uintptr_t kFirstPredefined = 0x80000000u;
const uintptr_t kLastPredefined = 0x80000006u;

struct RootName {
    HKEY hRoot;
    const char* pchName;
};

const RootName kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
};

bool IsPredefined(HKEY hKey) {
    uintptr_t uValue = reinterpret_cast<uintptr_t>(hKey);
    return uValue >= kFirstPredefined && uValue <= kLastPredefined;
}

const char* RootNameOf(HKEY hRoot) {
    for (const RootName& root : kRoots) {
        if (root.hRoot == hRoot) {
            return root.pchName;
        }
    }
    return nullptr;
}

// ---- handles ----------------------------------------------------------------

// Live handles, so that a closed or foreign handle is refused rather than used.
std::mutex& HandleMutex() {
    static std::mutex s_mutex;
    return s_mutex;
}

std::set<const HKEY__*>& LiveHandles() {
    static std::set<const HKEY__*> s_handles;
    return s_handles;
}

// A copy of what a handle refers to; false for a handle that is not open.
bool ResolveHandle(HKEY hKey, HKEY__& keyOut) {
    if (IsPredefined(hKey)) {
        if (RootNameOf(hKey) == nullptr) {
            return false;
        }
        keyOut.hRoot = hKey;
        keyOut.aPath.clear();
        keyOut.samGranted = KEY_ALL_ACCESS | kMaximumAllowed;
        return true;
    }
    std::lock_guard<std::mutex> guard(HandleMutex());
    if (hKey == nullptr || LiveHandles().count(hKey) == 0) {
        return false;
    }
    keyOut = *hKey;
    return true;
}

HKEY OpenHandle(const HKEY__& key) {
    std::unique_ptr<HKEY__> pKey(new HKEY__(key));
    std::lock_guard<std::mutex> guard(HandleMutex());
    LiveHandles().insert(pKey.get());
    return pKey.release();
}

// A path below a key: parts separated by backslashes; repeated and trailing
// backslashes are accepted, a leading one is not.
LONG AppendSubKey(LPCSTR pchSubKey, std::vector<std::string>& aPath) {
    if (pchSubKey == nullptr || *pchSubKey == '\0') {
        return ERROR_SUCCESS;
    }
    if (*pchSubKey == '\\') {
        return ERROR_BAD_PATHNAME;
    }
    const char* pch = pchSubKey;
    while (*pch != '\0') {
        const char* pchEnd = std::strchr(pch, '\\');
        if (pchEnd == nullptr) {
            pchEnd = pch + std::strlen(pch);
        }
        if (pchEnd > pch) {
            aPath.emplace_back(pch, pchEnd);
        }
        pch = *pchEnd == '\\' ? pchEnd + 1 : pchEnd;
    }
    return ERROR_SUCCESS;
}

// ---- the store --------------------------------------------------------------

struct RegValue {
    std::string strName;
    DWORD dwType;
    std::string strData;
};

// The lines of a key are kept as they stand (a value continued over several
// lines as one, with its inner line ends) and only the one a call asks for is
// read: a value's line is rewritten when the value is set, every other line,
// comments and forms this store does not read included, stays byte for byte.
struct RegKey {
    std::vector<std::string> aPath;
    bool bForeign;          // a header of another root, or not a key; kept as it stands
    std::string strHeader;  // the header text of a foreign section
    std::vector<std::string> aLines;
};

bool SamePath(const std::vector<std::string>& aFirst, const std::vector<std::string>& aSecond, size_t nParts) {
    if (aFirst.size() < nParts || aSecond.size() < nParts) {
        return false;
    }
    for (size_t i = 0; i < nParts; ++i) {
        if (!EqualNoCase(aFirst[i], aSecond[i])) {
            return false;
        }
    }
    return true;
}

std::string TrimBlanks(const std::string& strText) {
    size_t nStart = strText.find_first_not_of(" \t");
    if (nStart == std::string::npos) {
        return std::string();
    }
    size_t nEnd = strText.find_last_not_of(" \t");
    return strText.substr(nStart, nEnd - nStart + 1);
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1;
}

// A quoted text starting at nPos (on the opening quote), with \\ and \" undone.
bool ParseQuoted(const std::string& strLine, size_t& nPos, std::string& strOut) {
    strOut.clear();
    for (size_t i = nPos + 1; i < strLine.size(); ++i) {
        char ch = strLine[i];
        if (ch == '\\' && i + 1 < strLine.size() && (strLine[i + 1] == '\\' || strLine[i + 1] == '"')) {
            strOut += strLine[++i];
        } else if (ch == '"') {
            nPos = i + 1;
            return true;
        } else {
            strOut += ch;
        }
    }
    return false;
}

std::string Quote(const std::string& strText) {
    std::string strOut = "\"";
    for (char ch : strText) {
        if (ch == '\\' || ch == '"') {
            strOut += '\\';
        }
        strOut += ch;
    }
    return strOut + "\"";
}

bool ParseHexBytes(const std::string& strText, std::string& strData) {
    strData.clear();
    size_t i = 0;
    for (;;) {
        while (i < strText.size() && (strText[i] == ' ' || strText[i] == '\t')) {
            ++i;
        }
        if (i == strText.size()) {
            return true;
        }
        int nHigh = HexDigit(strText[i]);
        int nLow = i + 1 < strText.size() ? HexDigit(strText[i + 1]) : -1;
        if (nHigh < 0 || nLow < 0) {
            return false;
        }
        strData += static_cast<char>(nHigh * 16 + nLow);
        i += 2;
        while (i < strText.size() && (strText[i] == ' ' || strText[i] == '\t')) {
            ++i;
        }
        if (i < strText.size() && strText[i] == ',') {
            ++i;
        } else if (i != strText.size()) {
            return false;
        }
    }
}

// Whether a line names the value, read without copying: a quick first look
// before the line is read in full.
bool NamesValue(const std::string& strLine, const std::string& strName) {
    size_t i = strLine.find_first_not_of(" \t");
    if (i == std::string::npos) {
        return false;
    }
    size_t nMatched = 0;
    if (strLine[i] == '@') {
        ++i;
    } else if (strLine[i] == '"') {
        for (++i;; ++i) {
            if (i >= strLine.size()) {
                return false;
            }
            char ch = strLine[i];
            if (ch == '"') {
                ++i;
                break;
            }
            if (ch == '\\' && i + 1 < strLine.size() && (strLine[i + 1] == '\\' || strLine[i + 1] == '"')) {
                ch = strLine[++i];
            }
            if (nMatched >= strName.size() || FoldCase(ch) != FoldCase(strName[nMatched])) {
                return false;
            }
            ++nMatched;
        }
    } else {
        return false;
    }
    if (nMatched != strName.size()) {
        return false;
    }
    i = strLine.find_first_not_of(" \t", i);
    return i != std::string::npos && strLine[i] == '=';
}

// One value line: "name"=data or @=data, with data "text", dword:, hex: or hex(type):.
bool ParseValue(const std::string& strLine, RegValue& value) {
    size_t nPos = 0;
    if (strLine.compare(0, 1, "@") == 0) {
        value.strName.clear();
        nPos = 1;
    } else if (strLine.compare(0, 1, "\"") != 0 || !ParseQuoted(strLine, nPos, value.strName)) {
        return false;
    }
    std::string strRest = TrimBlanks(strLine.substr(nPos));
    if (strRest.empty() || strRest[0] != '=') {
        return false;
    }
    std::string strData = TrimBlanks(strRest.substr(1));
    if (!strData.empty() && strData[0] == '"') {
        size_t nEnd = 0;
        if (!ParseQuoted(strData, nEnd, value.strData) || nEnd != strData.size()) {
            return false;
        }
        value.dwType = REG_SZ;
        value.strData += '\0';
        return true;
    }
    if (strData.compare(0, 6, "dword:") == 0) {
        std::string strDigits = strData.substr(6);
        if (strDigits.empty() || strDigits.size() > 8) {
            return false;
        }
        DWORD dwValue = 0;
        for (char ch : strDigits) {
            int nDigit = HexDigit(ch);
            if (nDigit < 0) {
                return false;
            }
            dwValue = dwValue * 16 + static_cast<DWORD>(nDigit);
        }
        value.dwType = REG_DWORD;
        value.strData.assign(reinterpret_cast<const char*>(&dwValue), sizeof(dwValue));
        return true;
    }
    if (strData.compare(0, 4, "hex:") == 0) {
        value.dwType = REG_BINARY;
        return ParseHexBytes(strData.substr(4), value.strData);
    }
    if (strData.compare(0, 4, "hex(") == 0) {
        size_t nClose = strData.find("):", 4);
        if (nClose == std::string::npos || nClose == 4 || nClose > 12) {
            return false;
        }
        DWORD dwType = 0;
        for (size_t i = 4; i < nClose; ++i) {
            int nDigit = HexDigit(strData[i]);
            if (nDigit < 0) {
                return false;
            }
            dwType = dwType * 16 + static_cast<DWORD>(nDigit);
        }
        value.dwType = dwType;
        return ParseHexBytes(strData.substr(nClose + 2), value.strData);
    }
    return false;
}

// A text the quoted form can hold: one terminating zero, nothing that would
// break the line or the quoting.
bool FitsQuotedForm(const std::string& strData) {
    if (strData.empty() || strData.back() != '\0') {
        return false;
    }
    for (size_t i = 0; i + 1 < strData.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(strData[i]);
        if (ch < 0x20 || ch == 0x7f) {
            return false;
        }
    }
    return true;
}

std::string FormatValue(const RegValue& value) {
    static const char s_achHex[] = "0123456789abcdef";
    std::string strOut = value.strName.empty() ? "@" : Quote(value.strName);
    strOut += '=';
    if (value.dwType == REG_SZ && FitsQuotedForm(value.strData)) {
        return strOut + Quote(value.strData.substr(0, value.strData.size() - 1));
    }
    if (value.dwType == REG_DWORD && value.strData.size() == sizeof(DWORD)) {
        DWORD dwValue;
        std::memcpy(&dwValue, value.strData.data(), sizeof(dwValue));
        strOut += "dword:";
        for (int nShift = 28; nShift >= 0; nShift -= 4) {
            strOut += s_achHex[(dwValue >> nShift) & 0xf];
        }
        return strOut;
    }
    if (value.dwType == REG_BINARY) {
        strOut += "hex:";
    } else {
        std::string strType;
        for (DWORD dwType = value.dwType; dwType != 0 || strType.empty(); dwType >>= 4) {
            strType.insert(strType.begin(), s_achHex[dwType & 0xf]);
        }
        strOut += "hex(" + strType + "):";
    }
    for (size_t i = 0; i < value.strData.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(value.strData[i]);
        if (i > 0) {
            strOut += ',';
        }
        strOut += s_achHex[ch >> 4];
        strOut += s_achHex[ch & 0xf];
    }
    return strOut;
}

// The keys of one root as its file holds them.
class RegStore {
public:
    explicit RegStore(const char* pchRootName) : strRootName(pchRootName) {}

    void Parse(const std::string& strContent) {
        std::vector<std::string> aRawLines = SplitLines(strContent);
        RegKey* pCurrent = nullptr;
        for (size_t nLine = 0; nLine < aRawLines.size(); ++nLine) {
            std::string strRaw = aRawLines[nLine];
            std::string strLine = TrimBlanks(strRaw);
            // Long hex data goes on over lines that end in a backslash.
            bool bHex = strLine.find("=hex") != std::string::npos;
            for (std::string strPart = strLine;
                 bHex && !strPart.empty() && strPart.back() == '\\' && nLine + 1 < aRawLines.size();) {
                strPart = TrimBlanks(aRawLines[++nLine]);
                strRaw += kLineEnd + aRawLines[nLine];
            }
            if (strLine.empty()) {
                continue;
            }
            if (pCurrent == nullptr && aKeys.empty() && aPreamble.empty() && strLine == kHeader) {
                continue;
            }
            if (strLine[0] == '[' && strLine.back() == ']') {
                aKeys.push_back(ParseHeader(strLine.substr(1, strLine.size() - 2)));
                pCurrent = &aKeys.back();
                continue;
            }
            (pCurrent != nullptr ? pCurrent->aLines : aPreamble).push_back(strRaw);
        }
    }

    std::string Serialize() const {
        std::string strOut = std::string(kHeader) + kLineEnd;
        for (const std::string& strRaw : aPreamble) {
            strOut += strRaw + kLineEnd;
        }
        for (const RegKey& key : aKeys) {
            strOut += kLineEnd;
            strOut += "[" + (key.bForeign ? key.strHeader : FullName(key.aPath)) + "]" + kLineEnd;
            for (const std::string& strLine : key.aLines) {
                strOut += strLine;
                strOut += kLineEnd;
            }
        }
        return strOut + kLineEnd;
    }

    // A key exists when it has a section, or when a key below it has one; the root always exists.
    bool KeyExists(const std::vector<std::string>& aPath) const {
        if (aPath.empty()) {
            return true;
        }
        for (const RegKey& key : aKeys) {
            if (!key.bForeign && SamePath(key.aPath, aPath, aPath.size())) {
                return true;
            }
        }
        return false;
    }

    RegKey* FindKey(const std::vector<std::string>& aPath) {
        for (RegKey& key : aKeys) {
            if (!key.bForeign && key.aPath.size() == aPath.size() && SamePath(key.aPath, aPath, aPath.size())) {
                return &key;
            }
        }
        return nullptr;
    }

    // Creates the key and every missing key above it, spelling the parts that
    // exist as they already are; true when the key did not exist.
    bool CreateKey(const std::vector<std::string>& aPath) {
        bool bCreated = !KeyExists(aPath);
        std::vector<std::string> aSpelled;
        for (size_t nParts = 1; nParts <= aPath.size(); ++nParts) {
            aSpelled.push_back(aPath[nParts - 1]);
            if (KeyExists(aSpelled)) {
                aSpelled.back() = ExistingSpelling(aSpelled);
            } else {
                aKeys.push_back(RegKey{aSpelled, false, std::string(), std::vector<std::string>()});
            }
        }
        return bCreated;
    }

    // The key's section, made when the key exists only through the keys below it.
    RegKey& SectionFor(const std::vector<std::string>& aPath) {
        RegKey* pKey = FindKey(aPath);
        if (pKey == nullptr) {
            CreateKey(aPath);
            pKey = FindKey(aPath);
            if (pKey == nullptr) {
                aKeys.push_back(RegKey{aPath, false, std::string(), std::vector<std::string>()});
                pKey = &aKeys.back();
            }
        }
        return *pKey;
    }

    // The index of the first line that holds the named value, read into value; kNoValue if none.
    static size_t FindValue(const RegKey& key, const std::string& strName, RegValue& value) {
        for (size_t nLine = 0; nLine < key.aLines.size(); ++nLine) {
            if (NamesValue(key.aLines[nLine], strName) && ParseValue(JoinedLine(key.aLines[nLine]), value)) {
                return nLine;
            }
        }
        return kNoValue;
    }

    static constexpr size_t kNoValue = static_cast<size_t>(-1);

private:
    // A value continued over several lines as the one line it stands for.
    static std::string JoinedLine(const std::string& strRaw) {
        if (strRaw.find_first_of("\r\n") == std::string::npos) {
            return TrimBlanks(strRaw);
        }
        std::string strJoined;
        for (const std::string& strPart : SplitLines(strRaw)) {
            if (!strJoined.empty() && strJoined.back() == '\\') {
                strJoined.pop_back();
            }
            strJoined += TrimBlanks(strPart);
        }
        return strJoined;
    }

    static std::vector<std::string> SplitLines(const std::string& strContent) {
        std::vector<std::string> aLines;
        size_t nPos = 0;
        while (nPos < strContent.size()) {
            size_t nEnd = strContent.find_first_of("\r\n", nPos);
            if (nEnd == std::string::npos) {
                aLines.push_back(strContent.substr(nPos));
                break;
            }
            aLines.push_back(strContent.substr(nPos, nEnd - nPos));
            nPos = strContent[nEnd] == '\r' && nEnd + 1 < strContent.size() && strContent[nEnd + 1] == '\n' ? nEnd + 2
                                                                                                            : nEnd + 1;
        }
        return aLines;
    }

    RegKey ParseHeader(const std::string& strName) const {
        RegKey key{std::vector<std::string>(), true, strName, std::vector<std::string>()};
        size_t cchRoot = strRootName.size();
        if (strName.size() < cchRoot || !EqualNoCase(strName.substr(0, cchRoot), strRootName) ||
            (strName.size() > cchRoot && strName[cchRoot] != '\\')) {
            return key;
        }
        std::vector<std::string> aPath;
        if (strName.size() > cchRoot + 1 && AppendSubKey(strName.c_str() + cchRoot + 1, aPath) != ERROR_SUCCESS) {
            return key;
        }
        key.aPath = aPath;
        key.bForeign = false;
        return key;
    }

    std::string FullName(const std::vector<std::string>& aPath) const {
        std::string strName = strRootName;
        for (const std::string& strPart : aPath) {
            strName += '\\';
            strName += strPart;
        }
        return strName;
    }

    // How the last part of an existing path is spelled in the file.
    std::string ExistingSpelling(const std::vector<std::string>& aPath) const {
        for (const RegKey& key : aKeys) {
            if (!key.bForeign && SamePath(key.aPath, aPath, aPath.size())) {
                return key.aPath[aPath.size() - 1];
            }
        }
        return aPath.back();
    }

    std::string strRootName;
    std::vector<std::string> aPreamble;
    std::vector<RegKey> aKeys;
};

std::string RegistryDirectory() {
    const char* pchDir = std::getenv(kRegistryDirVariable);
    if (pchDir != nullptr && *pchDir != '\0') {
        return pchDir;
    }
    const char* pchHome = std::getenv("HOME");
    if (pchHome != nullptr && *pchHome != '\0') {
        return std::string(pchHome) + kHomeRegistryDir;
    }
    return kFallbackRegistryDir;
}

std::string StorePath(HKEY hRoot) {
    return host_file::ResolveLinks(RegistryDirectory() + "/" + RootNameOf(hRoot) + kStoreSuffix);
}

LONG LoadStore(const std::string& strPath, RegStore& store) {
    std::string strContent;
    host_file::ReadStatus status = host_file::ReadWholeFile(strPath, strContent);
    if (status == host_file::ReadStatus::Failed) {
        return ERROR_CANTREAD;
    }
    store.Parse(strContent);
    return ERROR_SUCCESS;
}

LONG ReadStore(HKEY hRoot, RegStore& store) {
    std::string strPath = StorePath(hRoot);
    host_file::FileLock lock(strPath, host_file::LockKind::Reader);
    return LoadStore(strPath, store);
}

// Runs an edit of the store under the writer's lock and saves the result when
// the edit asks for it (returns ERROR_SUCCESS and sets bChanged).
template <typename Edit>
LONG EditStore(HKEY hRoot, Edit edit) {
    std::string strDir = RegistryDirectory();
    if (!host_file::MakeDirectories(strDir, kStoreDirMode)) {
        return ERROR_CANTWRITE;
    }
    std::string strPath = StorePath(hRoot);
    host_file::FileLock lock(strPath, host_file::LockKind::Writer);
    if (!lock.IsHeld()) {
        return ERROR_CANTWRITE;
    }
    RegStore store(RootNameOf(hRoot));
    LONG nResult = LoadStore(strPath, store);
    if (nResult != ERROR_SUCCESS) {
        return nResult;
    }
    bool bChanged = false;
    nResult = edit(store, bChanged);
    if (nResult == ERROR_SUCCESS && bChanged && !host_file::ReplaceFile(strPath, store.Serialize())) {
        nResult = ERROR_CANTWRITE;
    }
    return nResult;
}

bool IsStringType(DWORD dwType) {
    return dwType == REG_SZ || dwType == REG_EXPAND_SZ || dwType == REG_MULTI_SZ;
}

LONG OpenKey(HKEY hKey, LPCSTR pchSubKey, REGSAM samDesired, PHKEY phkResult) {
    if (phkResult == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    HKEY__ key;
    if (!ResolveHandle(hKey, key)) {
        return ERROR_INVALID_HANDLE;
    }
    LONG nResult = AppendSubKey(pchSubKey, key.aPath);
    if (nResult != ERROR_SUCCESS) {
        return nResult;
    }
    if (IsPredefined(hKey) && key.aPath.empty()) {
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    RegStore store(RootNameOf(key.hRoot));
    nResult = ReadStore(key.hRoot, store);
    if (nResult != ERROR_SUCCESS) {
        return nResult;
    }
    if (!store.KeyExists(key.aPath)) {
        return ERROR_FILE_NOT_FOUND;
    }
    key.samGranted = samDesired;
    *phkResult = OpenHandle(key);
    return ERROR_SUCCESS;
}

LONG CreateKey(HKEY hKey, LPCSTR pchSubKey, REGSAM samDesired, PHKEY phkResult, LPDWORD pdwDisposition) {
    if (phkResult == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    HKEY__ key;
    if (!ResolveHandle(hKey, key)) {
        return ERROR_INVALID_HANDLE;
    }
    LONG nResult = AppendSubKey(pchSubKey, key.aPath);
    if (nResult != ERROR_SUCCESS) {
        return nResult;
    }
    bool bCreated = false;
    if (IsPredefined(hKey) && key.aPath.empty()) {
        *phkResult = hKey;
    } else {
        nResult = EditStore(key.hRoot, [&](RegStore& store, bool& bChanged) {
            bCreated = store.CreateKey(key.aPath);
            bChanged = bCreated;
            return ERROR_SUCCESS;
        });
        if (nResult != ERROR_SUCCESS) {
            return nResult;
        }
        key.samGranted = samDesired;
        *phkResult = OpenHandle(key);
    }
    if (pdwDisposition != nullptr) {
        *pdwDisposition = bCreated ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    return ERROR_SUCCESS;
}

LONG QueryValue(HKEY hKey, LPCSTR pchValueName, LPDWORD pdwReserved, LPDWORD pdwType, LPBYTE pData, LPDWORD pcbData) {
    if (pdwReserved != nullptr || (pData != nullptr && pcbData == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    HKEY__ key;
    if (!ResolveHandle(hKey, key)) {
        return ERROR_INVALID_HANDLE;
    }
    if ((key.samGranted & kQueryRights) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    RegStore store(RootNameOf(key.hRoot));
    LONG nResult = ReadStore(key.hRoot, store);
    if (nResult != ERROR_SUCCESS) {
        return nResult;
    }
    RegKey* pKey = store.FindKey(key.aPath);
    RegValue value{std::string(), REG_NONE, std::string()};
    if (pKey == nullptr ||
        RegStore::FindValue(*pKey, pchValueName != nullptr ? pchValueName : "", value) == RegStore::kNoValue) {
        return ERROR_FILE_NOT_FOUND;
    }
    DWORD cbValue = static_cast<DWORD>(value.strData.size());
    if (pdwType != nullptr) {
        *pdwType = value.dwType;
    }
    if (pData == nullptr) {
        if (pcbData != nullptr) {
            *pcbData = cbValue;
        }
        return ERROR_SUCCESS;
    }
    DWORD cbBuffer = *pcbData;
    *pcbData = cbValue;
    if (cbBuffer < cbValue) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(pData, value.strData.data(), cbValue);
    // As on Windows: a text stored without its zero gets one when there is room for it.
    if (IsStringType(value.dwType) && cbValue > 0 && cbValue < cbBuffer && pData[cbValue - 1] != 0) {
        pData[cbValue] = 0;
    }
    return ERROR_SUCCESS;
}

LONG SetValue(HKEY hKey, LPCSTR pchValueName, DWORD dwType, const BYTE* pData, DWORD cbData) {
    HKEY__ key;
    if (!ResolveHandle(hKey, key)) {
        return ERROR_INVALID_HANDLE;
    }
    if ((key.samGranted & kSetRights) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    if (pData == nullptr && cbData != 0) {
        return ERROR_NOACCESS;
    }
    // Exactly the bytes given: Windows may count one byte more for a text whose
    // zero was left out, but only by reading past the size the caller gave.
    RegValue value{pchValueName != nullptr ? pchValueName : "", dwType,
                   std::string(reinterpret_cast<const char*>(pData), pData != nullptr ? cbData : 0)};
    return EditStore(key.hRoot, [&](RegStore& store, bool& bChanged) {
        // A key whose section went (a hand edit) gets it back rather than losing the value.
        RegKey& regKey = store.SectionFor(key.aPath);
        RegValue old{std::string(), REG_NONE, std::string()};
        size_t nLine = RegStore::FindValue(regKey, value.strName, old);
        if (nLine != RegStore::kNoValue) {
            // The value keeps the spelling of its name.
            regKey.aLines[nLine] = FormatValue(RegValue{old.strName, value.dwType, value.strData});
        } else {
            regKey.aLines.push_back(FormatValue(value));
        }
        bChanged = true;
        return ERROR_SUCCESS;
    });
}

LONG DeleteValue(HKEY hKey, LPCSTR pchValueName) {
    HKEY__ key;
    if (!ResolveHandle(hKey, key)) {
        return ERROR_INVALID_HANDLE;
    }
    if ((key.samGranted & kSetRights) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    std::string strName = pchValueName != nullptr ? pchValueName : "";
    return EditStore(key.hRoot, [&](RegStore& store, bool& bChanged) {
        RegKey* pKey = store.FindKey(key.aPath);
        RegValue old{std::string(), REG_NONE, std::string()};
        size_t nLine = pKey != nullptr ? RegStore::FindValue(*pKey, strName, old) : RegStore::kNoValue;
        if (nLine == RegStore::kNoValue) {
            return ERROR_FILE_NOT_FOUND;
        }
        pKey->aLines.erase(pKey->aLines.begin() + static_cast<std::ptrdiff_t>(nLine));
        bChanged = true;
        return ERROR_SUCCESS;
    });
}

}  // namespace

extern "C" {

// ---- RegOpenKeyExA ------------------------------------------------------------
LONG RegOpenKeyExA(HKEY hKey, LPCSTR pchSubKey, DWORD /*dwOptions*/, REGSAM samDesired, PHKEY phkResult) {
    try {
        return OpenKey(hKey, pchSubKey, samDesired, phkResult);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// ---- RegCreateKeyExA ----------------------------------------------------------
// Keys have no class and no security here; a volatile key is kept like any other.
LONG RegCreateKeyExA(HKEY hKey, LPCSTR pchSubKey, DWORD /*dwReserved*/, LPSTR /*pchClass*/, DWORD /*dwOptions*/,
                     REGSAM samDesired, LPSECURITY_ATTRIBUTES /*pSecurity*/, PHKEY phkResult, LPDWORD pdwDisposition) {
    try {
        return CreateKey(hKey, pchSubKey, samDesired, phkResult, pdwDisposition);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// ---- RegQueryValueExA ---------------------------------------------------------
LONG RegQueryValueExA(HKEY hKey, LPCSTR pchValueName, LPDWORD pdwReserved, LPDWORD pdwType, LPBYTE pData,
                      LPDWORD pcbData) {
    try {
        return QueryValue(hKey, pchValueName, pdwReserved, pdwType, pData, pcbData);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// ---- RegSetValueExA -----------------------------------------------------------
LONG RegSetValueExA(HKEY hKey, LPCSTR pchValueName, DWORD /*dwReserved*/, DWORD dwType, const BYTE* pData,
                    DWORD cbData) {
    try {
        return SetValue(hKey, pchValueName, dwType, pData, cbData);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// ---- RegDeleteValueA ----------------------------------------------------------
LONG RegDeleteValueA(HKEY hKey, LPCSTR pchValueName) {
    try {
        return DeleteValue(hKey, pchValueName);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// ---- RegCloseKey --------------------------------------------------------------
LONG RegCloseKey(HKEY hKey) {
    if (IsPredefined(hKey)) {
        return ERROR_SUCCESS;
    }
    std::unique_ptr<HKEY__> pKey;
    {
        std::lock_guard<std::mutex> guard(HandleMutex());
        if (hKey == nullptr || LiveHandles().erase(hKey) == 0) {
            return ERROR_INVALID_HANDLE;
        }
        pKey.reset(hKey);
    }
    return ERROR_SUCCESS;
}

}  // extern "C"
