#include "settings/setting_storage.h"

#include "platform/profile_write.h"
#include "settings/value.h"

#include <cstdio>
#include <cstring>

namespace {

// Two defaults no stored text can both give: a key that reads as -1 is asked
// again, and only a missing key answers 0x7FFFFFFF the second time.
constexpr INT kMissingFirst = -1;
constexpr INT kMissingSecond = 0x7FFFFFFF;

// What a missing string key reads as; a stored "error" is taken for missing too.
constexpr char kMissingText[] = "error";

// Unsigned 32-bit decimal, terminator included.
constexpr size_t kDigitsSize = 16;

// A text the file can keep as one value that reads back whole: no line end,
// which would start lines of its own (new keys, new sections) for every later
// reader, and short enough for the read's buffer, which would cut it.
bool ReadsBackWhole(const char* pchText) {
    for (size_t cch = 0; cch < IniSectionStorage::kTextSize; ++cch) {
        char ch = pchText[cch];
        if (ch == '\0') {
            return true;
        }
        if (ch == '\r' || ch == '\n') {
            return false;
        }
    }
    return false;
}

}  // namespace

void IniSectionStorage::Bind(const char* pchFileNameIn, const char* pchSectionIn) {
    pchFileName = pchFileNameIn;
    pchSection = pchSectionIn;
}

Status IniSectionStorage::Read(const char* pchKey, Value* pValue) {
    if (pchKey == nullptr || pValue == nullptr || !IsBound()) {
        return kStatusStorageFailure;
    }
    LONG nType = pValue->GetType();
    if (nType == kTypeInteger) {
        UINT uValue = GetPrivateProfileIntA(pchSection, pchKey, kMissingFirst, pchFileName);
        if (uValue == static_cast<UINT>(kMissingFirst)) {
            uValue = GetPrivateProfileIntA(pchSection, pchKey, kMissingSecond, pchFileName);
            if (uValue == static_cast<UINT>(kMissingSecond)) {
                return kStatusStorageFailure;
            }
        }
        static_cast<IntegerValue*>(pValue)->SetInteger(static_cast<LONG>(uValue));
        return kStatusOk;
    }
    if (nType == kTypeString) {
        // The call always ends the text; the buffer is large and need not be cleared.
        char szText[kTextSize];
        szText[0] = '\0';
        DWORD cchRead = GetPrivateProfileStringA(pchSection, pchKey, kMissingText, szText, kTextSize, pchFileName);
        szText[kTextSize - 1] = '\0';
        // The first letter is asked first: the comparison is a call of its own.
        if (cchRead == 0 || (szText[0] == kMissingText[0] && std::strcmp(szText, kMissingText) == 0)) {
            return kStatusStorageFailure;
        }
        // The call's count is the text's length (a zero byte in it ends the
        // text all the same); never beyond the buffer.
        size_t cchText = cchRead < kTextSize ? cchRead : kTextSize - 1;
        return static_cast<StringValue*>(pValue)->SetText(szText, cchText) ? kStatusOk : kStatusNoMemory;
    }
    return kStatusStorageFailure;
}

Status IniSectionStorage::Write(const char* pchKey, const Value* pValue) {
    if (pchKey == nullptr || pValue == nullptr || !IsBound()) {
        return kStatusStorageFailure;
    }
    BOOL bWritten = FALSE;
    if (pValue->GetType() == kTypeInteger) {
        // Written as the unsigned reading of the 32 bits: -1 is 4294967295.
        char szDigits[kDigitsSize];
        auto dwValue = static_cast<DWORD>(static_cast<const IntegerValue*>(pValue)->GetInteger());
        std::snprintf(szDigits, sizeof(szDigits), "%lu", static_cast<unsigned long>(dwValue));
        bWritten = WriteProfileSerialized(pchSection, pchKey, szDigits, pchFileName);
    } else if (pValue->GetType() == kTypeString) {
        const char* pchText = static_cast<const StringValue*>(pValue)->GetText();
        if (pchText == nullptr || !ReadsBackWhole(pchText)) {
            return kStatusStorageFailure;
        }
        bWritten = WriteProfileSerialized(pchSection, pchKey, pchText, pchFileName);
    } else {
        return kStatusStorageFailure;
    }
    return bWritten ? kStatusOk : kStatusStorageFailure;
}

Status IniSectionStorage::Delete(const char* pchKey) {
    if (pchKey == nullptr || !IsBound()) {
        return kStatusStorageFailure;
    }
    return WriteProfileSerialized(pchSection, pchKey, nullptr, pchFileName) ? kStatusOk : kStatusStorageFailure;
}
