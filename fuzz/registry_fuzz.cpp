// The host registry store: a fuzzed store file, then values set under keys
// that the library could write. Properties: a value set reads back with its
// type and bytes; every other value reads as before; the same set again
// changes no byte of the store. Both hold for the store as this process keeps
// it parsed and for a copy of its bytes, which is what another process reads.
#include "fuzz_support.h"
#include "platform/platform.h"

#include <sys/stat.h>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kMaxSets = 4;
constexpr size_t kMaxName = 12;
constexpr DWORD kBufferSize = 1 << 16;

// Printable texts, as the library's value names and texts are; the parts of
// a key's path also without the separator.
std::string Printable(const std::string& strRaw, bool bKeyPart) {
    std::string strText;
    for (char ch : strRaw) {
        auto uch = static_cast<unsigned char>(ch);
        bool bKept = uch >= 0x20 && uch < 0x7f && !(bKeyPart && ch == '\\');
        strText += bKept ? ch : static_cast<char>('a' + uch % 26);
    }
    return strText;
}

// Parts of a key's path, folded, as the store compares them.
std::string KeyOf(const std::string& strPath) {
    std::string strKey;
    bool bSeparator = false;
    for (char ch : strPath) {
        if (ch == '\\') {
            bSeparator = true;
            continue;
        }
        if (bSeparator && !strKey.empty()) {
            strKey += '\\';
        }
        bSeparator = false;
        strKey += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return strKey;
}

// Compared as the calls see the names: up to a zero byte.
bool SameValue(const std::string& strKey1, const std::string& strName1, const std::string& strKey2,
               const std::string& strName2) {
    return KeyOf(strKey1.c_str()) == KeyOf(strKey2.c_str()) && lstrcmpiA(strName1.c_str(), strName2.c_str()) == 0;
}

struct Query {
    std::string strKey;
    std::string strName;
    LONG nOpen;
    LONG nQuery;
    DWORD dwType;
    std::string strData;
};

Query Ask(const std::string& strKey, const std::string& strName) {
    Query query{strKey, strName, 0, 0, 0, {}};
    HKEY hKey = nullptr;
    query.nOpen = RegOpenKeyExA(HKEY_LOCAL_MACHINE, strKey.c_str(), 0, KEY_READ, &hKey);
    if (query.nOpen == ERROR_SUCCESS) {
        std::vector<BYTE> abData(kBufferSize);
        DWORD cbData = kBufferSize;
        query.nQuery = RegQueryValueExA(hKey, strName.c_str(), nullptr, &query.dwType, abData.data(), &cbData);
        if (query.nQuery == ERROR_SUCCESS) {
            query.strData.assign(reinterpret_cast<const char*>(abData.data()), cbData);
        }
        RegCloseKey(hKey);
    }
    return query;
}

bool operator==(const Query& first, const Query& second) {
    return first.nOpen == second.nOpen && first.nQuery == second.nQuery && first.dwType == second.dwType &&
           first.strData == second.strData;
}

std::string Describe(const Query& query) {
    return "[" + query.strKey + "] \"" + query.strName + "\": open " + std::to_string(query.nOpen) + ", query " +
           std::to_string(query.nQuery) + ", type " + std::to_string(query.dwType) + ", " +
           std::to_string(query.strData.size()) + " bytes";
}

// The keys and value names that the store's text names, as far as a simple
// look at its lines finds them: each one is asked before and after a set.
void AddNamesOfText(const std::string& strText, std::vector<Query>& aQueries) {
    const std::string kRoot = "[HKEY_LOCAL_MACHINE\\";
    std::string strKey;
    size_t nStart = 0;
    while (nStart < strText.size()) {
        size_t nEnd = strText.find_first_of("\r\n", nStart);
        if (nEnd == std::string::npos) {
            nEnd = strText.size();
        }
        std::string strLine = strText.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strLine.compare(0, kRoot.size(), kRoot) == 0 && strLine.back() == ']') {
            strKey = strLine.substr(kRoot.size(), strLine.size() - kRoot.size() - 1);
            aQueries.push_back({strKey, "", 0, 0, 0, {}});
        } else if (!strLine.empty() && strLine[0] == '"') {
            std::string strName;
            for (size_t i = 1; i < strLine.size() && strLine[i] != '"'; ++i) {
                if (strLine[i] == '\\' && i + 1 < strLine.size()) {
                    ++i;
                }
                strName += strLine[i];
            }
            aQueries.push_back({strKey, strName, 0, 0, 0, {}});
        }
    }
}

const char kStoreName[] = "HKEY_LOCAL_MACHINE.reg";

std::string StorePath() {
    return fuzz::ScratchFile(kStoreName);
}

// The store's directory is looked up at every call: pointing it at a copy
// of the store's bytes reads them afresh.
class CopyOfStore {
public:
    CopyOfStore() {
        static const std::string s_strDirectory = MakeDirectory();
        fuzz::WriteWholeFile(s_strDirectory + "/" + kStoreName, fuzz::ReadWholeFile(StorePath()));
        setenv("KAVORI_REGISTRY_DIR", s_strDirectory.c_str(), 1);
    }
    ~CopyOfStore() { setenv("KAVORI_REGISTRY_DIR", fuzz::ScratchDirectory().c_str(), 1); }
    CopyOfStore(const CopyOfStore&) = delete;
    CopyOfStore& operator=(const CopyOfStore&) = delete;

private:
    static std::string MakeDirectory() {
        std::string strDirectory = fuzz::ScratchFile("copy");
        fuzz::Check(mkdir(strDirectory.c_str(), 0700) == 0, "the copy's directory is made", strDirectory);
        return strDirectory;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
    static const bool s_bDirectory = setenv("KAVORI_REGISTRY_DIR", fuzz::ScratchDirectory().c_str(), 1) == 0;
    fuzz::Check(s_bDirectory, "the store's directory is set");
    fuzz::Input input(pbData, cbData);

    struct Set {
        std::string strKey;
        std::string strName;
        DWORD dwType;
        std::string strData;
    };
    std::vector<Set> aSets;
    int nSets = 1 + input.Byte() % kMaxSets;
    for (int i = 0; i < nSets; ++i) {
        Set set;
        int nParts = 1 + input.Byte() % 3;
        for (int nPart = 0; nPart < nParts; ++nPart) {
            std::string strPart = Printable(input.Text(kMaxName), true);
            set.strKey += (nPart > 0 ? "\\" : "") + (strPart.empty() ? std::string("k") : strPart);
        }
        set.strName = Printable(input.Text(kMaxName), false);
        if (input.Byte() % 2 == 0) {
            set.dwType = REG_DWORD;
            DWORD dwValue = input.Dword();
            set.strData.assign(reinterpret_cast<const char*>(&dwValue), sizeof(dwValue));
        } else {
            set.dwType = REG_SZ;
            set.strData = Printable(input.Text(2 * kMaxName), false);
            set.strData += '\0';
        }
        aSets.push_back(set);
    }
    std::string strStore = input.Rest();
    fuzz::WriteWholeFile(StorePath(), strStore);

    std::vector<Query> aQueries;
    AddNamesOfText(strStore, aQueries);
    for (const Set& set : aSets) {
        aQueries.push_back({set.strKey, set.strName, 0, 0, 0, {}});
    }
    for (const Set& set : aSets) {
        for (Query& query : aQueries) {
            query = Ask(query.strKey, query.strName);
        }
        HKEY hKey = nullptr;
        LONG nCreate = RegCreateKeyExA(HKEY_LOCAL_MACHINE, set.strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                       &hKey, nullptr);
        fuzz::Check(nCreate == ERROR_SUCCESS, "the key is created", set.strKey + ": " + std::to_string(nCreate));
        auto SetValue = [&]() {
            return RegSetValueExA(hKey, set.strName.c_str(), 0, set.dwType,
                                  reinterpret_cast<const BYTE*>(set.strData.data()),
                                  static_cast<DWORD>(set.strData.size()));
        };
        LONG nSet = SetValue();
        fuzz::Check(nSet == ERROR_SUCCESS, "the value is set", set.strKey + " " + set.strName);

        for (bool bCopy : {false, true}) {
            std::optional<CopyOfStore> copy;
            if (bCopy) {
                copy.emplace();
            }
            const std::string strWhere = bCopy ? "copy" : "store";
            Query written = Ask(set.strKey, set.strName);
            fuzz::Check(
                written.nQuery == ERROR_SUCCESS && written.dwType == set.dwType && written.strData == set.strData,
                "a value set reads back",
                strWhere + ": " + Describe(written) + "\nstore:\n" + fuzz::ReadWholeFile(StorePath()));
            for (const Query& before : aQueries) {
                if (SameValue(before.strKey, before.strName, set.strKey, set.strName)) {
                    continue;
                }
                Query now = Ask(before.strKey, before.strName);
                if (before.nOpen == ERROR_FILE_NOT_FOUND && now.nOpen == ERROR_SUCCESS) {
                    // The set created the key, or a key below it: it has no values yet.
                    now.nOpen = before.nOpen;
                    fuzz::Check(now.nQuery == ERROR_FILE_NOT_FOUND, "a new key has no other values", Describe(now));
                    now.nQuery = 0;
                }
                fuzz::Check(now == before, "other values are untouched",
                            strWhere + ": set: [" + set.strKey + "] \"" + set.strName +
                                "\"\nbefore: " + Describe(before) + "\nnow: " + Describe(now) + "\nstore:\n" +
                                fuzz::ReadWholeFile(StorePath()));
            }
        }

        std::string strBytes = fuzz::ReadWholeFile(StorePath());
        fuzz::Check(SetValue() == ERROR_SUCCESS, "the second set succeeds");
        fuzz::Check(fuzz::ReadWholeFile(StorePath()) == strBytes, "an identical second set changes no byte",
                    set.strKey + " " + set.strName);
        RegCloseKey(hKey);
    }
    return 0;
}
