// The host INI layer: a fuzzed file, then writes of names and values that the
// library could write. Properties: a write succeeds and reads back; every
// other key reads as before; the same write again changes no byte. Both hold
// for the file as this process keeps it parsed and for a copy of its bytes,
// which is what another process reads.
#include "fuzz_support.h"
#include "platform/platform.h"
#include "profile_lists.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Room for every list and value of a case: inputs stay well under this.
constexpr DWORD kBufferSize = 1 << 16;
constexpr int kMaxWrites = 4;
constexpr size_t kMaxName = 12;

bool IsBlank(char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// Printable, the edges without blanks, and nothing that a reader would take
// for a header, a comment, an "=" or the quotes around a value.
std::string Printable(const std::string& strRaw) {
    std::string strText;
    for (char ch : strRaw) {
        auto uch = static_cast<unsigned char>(ch);
        strText += uch >= 0x20 && uch < 0x7f ? ch : static_cast<char>('a' + uch % 26);
    }
    while (!strText.empty() && IsBlank(strText.front())) {
        strText.erase(0, 1);
    }
    while (!strText.empty() && IsBlank(strText.back())) {
        strText.pop_back();
    }
    return strText;
}

bool IsWritableName(const std::string& strName) {
    return !strName.empty() && strName[0] != ';' && strName.find_first_of("=[]") == std::string::npos;
}

bool IsWritableValue(const std::string& strValue) {
    return strValue.empty() ||
           (strValue.front() != '"' && strValue.front() != '\'' && strValue.back() != '"' && strValue.back() != '\'');
}

// Names of ASCII text only: the library writes no others, and a name with
// bytes of 0x80 and above goes through the code page on every call.
bool IsAsciiText(const std::string& strName) {
    for (char ch : strName) {
        if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7F) {
            return false;
        }
    }
    return true;
}

// Which byte order mark the file starts with, if any.
int EncodingMark(const std::string& strBytes) {
    if (strBytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        return 8;
    }
    if (strBytes.compare(0, 2, "\xFF\xFE") == 0 || strBytes.compare(0, 2, "\xFE\xFF") == 0) {
        return 16;
    }
    return 0;
}

// The platform's own comparison of names.
bool EqualNoCase(const std::string& strFirst, const std::string& strSecond) {
    return lstrcmpiA(strFirst.c_str(), strSecond.c_str()) == 0;
}

struct Entry {
    std::string strSection;
    std::string strKey;
    std::string strValue;
};

std::string Read(const std::string& strPath, const char* pchSection, const char* pchKey, DWORD& cchRead) {
    std::vector<char> achBuffer(kBufferSize);
    cchRead =
        GetPrivateProfileStringA(pchSection, pchKey, "\x01missing", achBuffer.data(), kBufferSize, strPath.c_str());
    return {achBuffer.data(), cchRead};
}

// Every key of every section, with the value a read of it gives.
std::vector<Entry> Snapshot(const std::string& strPath) {
    std::vector<Entry> aEntries;
    std::vector<char> achList(kBufferSize);
    DWORD cchSections = GetPrivateProfileStringA(nullptr, nullptr, "", achList.data(), kBufferSize, strPath.c_str());
    for (const std::string& strSection : SplitList(achList, cchSections)) {
        std::vector<char> achKeys(kBufferSize);
        DWORD cchKeys =
            GetPrivateProfileStringA(strSection.c_str(), nullptr, "", achKeys.data(), kBufferSize, strPath.c_str());
        for (const std::string& strKey : SplitList(achKeys, cchKeys)) {
            DWORD cchRead = 0;
            aEntries.push_back({strSection, strKey, Read(strPath, strSection.c_str(), strKey.c_str(), cchRead)});
        }
    }
    return aEntries;
}

std::string Describe(const Entry& entry) {
    return "[" + entry.strSection + "] " + entry.strKey + "=" + entry.strValue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
    static const std::string s_strPath = fuzz::ScratchFile("case.ini");
    static const std::string s_strCopy = fuzz::ScratchFile("copy.ini");
    static const std::string s_strSettled = fuzz::ScratchFile("settled.ini");
    fuzz::Input input(pbData, cbData);
    int nWrites = 1 + input.Byte() % kMaxWrites;
    std::vector<Entry> aWrites;
    for (int i = 0; i < nWrites; ++i) {
        Entry write;
        write.strSection = Printable(input.Text(kMaxName));
        write.strKey = Printable(input.Text(kMaxName));
        write.strValue = Printable(input.Text(2 * kMaxName));
        if (IsWritableName(write.strSection) && IsWritableName(write.strKey) && IsWritableValue(write.strValue)) {
            aWrites.push_back(write);
        }
    }
    const std::string strInput = input.Rest();
    fuzz::WriteWholeFile(s_strPath, strInput);
    // The platform rewrites the whole file on a write, and in doing so settles
    // lines it does not keep as they stand (zero bytes, nameless headers and
    // keys, a new mark), which can change how other keys read. One write first
    // settles them; from then on a write may change only its own key.
    fuzz::Check(WritePrivateProfileStringA("kavori fuzz", "settled", "1", s_strPath.c_str()) != FALSE,
                "the settling write succeeds", "[kavori fuzz] settled=1");
    // The properties start from the settled bytes as a fresh reader sees them:
    // the writing process itself keeps what it wrote, not what its bytes parse to.
    const std::string strSettled = fuzz::ReadWholeFile(s_strPath);
    // A rewrite that trims the first line can bring a byte order mark to the
    // start, and then the file is read in another encoding, on the platform too.
    if (EncodingMark(strSettled) != EncodingMark(strInput)) {
        return 0;
    }
    fuzz::WriteWholeFile(s_strSettled, strSettled);
    // A line with a zero byte is mended by whichever later write rewrites it,
    // so with one in the file other keys may read otherwise after any write.
    const bool bOthersKept = strSettled.find('\0') == std::string::npos;

    for (const Entry& write : aWrites) {
        std::vector<Entry> aBefore = Snapshot(s_strSettled);
        fuzz::Check(WritePrivateProfileStringA(write.strSection.c_str(), write.strKey.c_str(), write.strValue.c_str(),
                                               s_strSettled.c_str()) != FALSE,
                    "the write succeeds", Describe(write));
        if (EncodingMark(fuzz::ReadWholeFile(s_strSettled)) != EncodingMark(strSettled)) {
            return 0;
        }
        fuzz::WriteWholeFile(s_strCopy, fuzz::ReadWholeFile(s_strSettled));
        for (const std::string& strPath : {s_strSettled, s_strCopy}) {
            DWORD cchRead = 0;
            std::string strRead = Read(strPath, write.strSection.c_str(), write.strKey.c_str(), cchRead);
            fuzz::Check(
                strRead == write.strValue, "a written value reads back",
                strPath + ": " + Describe(write) + "\nread: " + strRead + "\nfile:\n" + fuzz::ReadWholeFile(strPath));

            for (const Entry& before : aBefore) {
                if ((EqualNoCase(before.strSection, write.strSection) && EqualNoCase(before.strKey, write.strKey)) ||
                    !bOthersKept || !IsAsciiText(before.strSection) || !IsAsciiText(before.strKey)) {
                    continue;
                }
                std::string strNow = Read(strPath, before.strSection.c_str(), before.strKey.c_str(), cchRead);
                fuzz::Check(strNow == before.strValue, "other values are untouched",
                            strPath + ": written: " + Describe(write) + "\nbefore: " + Describe(before) +
                                "\nnow: " + strNow + "\nfile:\n" + fuzz::ReadWholeFile(strPath));
            }
        }

        std::string strBytes = fuzz::ReadWholeFile(s_strSettled);
        fuzz::Check(WritePrivateProfileStringA(write.strSection.c_str(), write.strKey.c_str(), write.strValue.c_str(),
                                               s_strSettled.c_str()) != FALSE,
                    "the second write succeeds", Describe(write));
        fuzz::Check(fuzz::ReadWholeFile(s_strSettled) == strBytes, "an identical second write changes no byte",
                    Describe(write));
    }
    return 0;
}
