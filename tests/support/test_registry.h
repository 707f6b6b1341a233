// Raw registry access under HKEY_LOCAL_MACHINE for tests that check what the
// library stored, or plant values it must refuse.
#pragma once

#include "platform/platform.h"

#include <string>
#include <utility>

bool RegistryKeyExists(const std::string& key);
// The value's type and bytes; REG_NONE with "<absent>" when it is not there.
std::pair<DWORD, std::string> QueryRegistryValue(const std::string& key, const char* pchName);
// Creates the key when needed; the result of RegSetValueExA, or of the create when it failed.
LONG SetRegistryValue(const std::string& key, const char* pchName, DWORD dwType, const void* pData, DWORD cbData);
