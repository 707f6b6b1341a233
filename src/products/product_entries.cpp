#include "products/product_entries.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Also the default of the read, so a missing key reads as this word.
const char kEndOfList[] = "error";

}  // namespace

void FormatProductEntryKey(int n, char* pchKey, size_t cchKey) {
    std::snprintf(pchKey, cchKey, "Product%dDescription", n);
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
