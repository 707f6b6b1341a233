#include "products/product_entries.h"

#include <cstdlib>

namespace {

// Also the default of the read, so a missing key reads as this word.
const char kEndOfList[] = "error";

// Around the entry's number.
const char kEntryKeyPrefix[] = "Product";
const char kEntryKeySuffix[] = "Description";

}  // namespace

void FormatProductEntryKey(int n, char* pchKey, size_t cchKey) {
    // By hand: a formatted print costs more than the read of the entry itself.
    if (cchKey == 0) {
        return;
    }
    char szDigits[16];
    size_t cchDigits = 0;
    unsigned int uRest = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
    do {
        szDigits[cchDigits++] = static_cast<char>('0' + uRest % 10);
        uRest /= 10;
    } while (uRest != 0);
    if (n < 0) {
        szDigits[cchDigits++] = '-';
    }
    size_t cchWritten = 0;
    auto fnAppend = [&](char ch) {
        if (cchWritten + 1 < cchKey) {
            pchKey[cchWritten++] = ch;
        }
    };
    for (const char* pch = kEntryKeyPrefix; *pch != '\0'; ++pch) {
        fnAppend(*pch);
    }
    while (cchDigits > 0) {
        fnAppend(szDigits[--cchDigits]);
    }
    for (const char* pch = kEntryKeySuffix; *pch != '\0'; ++pch) {
        fnAppend(*pch);
    }
    pchKey[cchWritten] = '\0';
}

BOOL ReadProductEntry(const char* pchPath, int n, char* pchValue, DWORD cchValue) {
    char szKey[kEntryKeySize];
    FormatProductEntryKey(n, szKey, sizeof(szKey));
    DWORD cchRead = GetPrivateProfileStringA(kSuiteProductsSection, szKey, kEndOfList, pchValue, cchValue, pchPath);
    return cchRead != 0 && lstrcmpiA(pchValue, kEndOfList) != 0;
}

int ProductEntryNumber(const char* pchKey) {
    const char* pchDigits = pchKey;
    while (*pchDigits != '\0' && (*pchDigits < '0' || *pchDigits > '9')) {
        ++pchDigits;
    }
    if (*pchDigits == '\0') {
        return 0;
    }
    // Formatting the number back rules out signs, leading zeros and any other
    // spelling that the list's own reads would never ask for.
    long nNumber = std::strtol(pchDigits, nullptr, 10);
    if (nNumber < 1 || nNumber > 0x7FFFFFFF) {
        return 0;
    }
    char szKey[kEntryKeySize];
    FormatProductEntryKey(static_cast<int>(nNumber), szKey, sizeof(szKey));
    return lstrcmpiA(szKey, pchKey) == 0 ? static_cast<int>(nNumber) : 0;
}
