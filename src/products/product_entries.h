// The product list of the product information file: the section "Suite
// Products" with the keys Product1Description, Product2Description and so on,
// each naming a product and its section. The list ends at the first number
// whose entry is missing, empty or "error".
#pragma once

#include "platform/platform.h"

#include <cstddef>

constexpr char kSuiteProductsSection[] = "Suite Products";
constexpr size_t kEntryKeySize = 64;
// The size of the read of an entry's value, terminator included.
constexpr size_t kEntryValueSize = 1024;

// The key of entry n, counted from 1.
void FormatProductEntryKey(int n, char* pchKey, size_t cchKey);
// Reads entry n of the file into the buffer; FALSE where the list ends.
BOOL ReadProductEntry(const char* pchPath, int n, char* pchValue, DWORD cchValue);
// The number of the entry that the key names, compared as the platform
// compares keys; 0 for a key that names no entry.
int ProductEntryNumber(const char* pchKey);
