/*
 * Reads and writes values under HKEY_LOCAL_MACHINE with direct registry calls. Each function opens
 * the key for itself in a UniqueRegKey, which closes it on every return, so no state passes
 * between calls.
 */
#include "test_registry.h"

#include "platform/unique_handle.h"

bool RegistryKeyExists(const std::string& key) {
    UniqueRegKey hKey;
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, hKey.put()) == ERROR_SUCCESS;
}

std::pair<DWORD, std::string> QueryRegistryValue(const std::string& key, const char* pchName) {
    UniqueRegKey hKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, hKey.put()) != ERROR_SUCCESS) {
        return {REG_NONE, "<absent>"};
    }
    // Values of up to 4096 bytes fit; for a longer one the query fails and the value is reported
    // as absent.
    char data[4096] = {};
    DWORD dwType = 0;
    DWORD cbData = sizeof(data);
    if (RegQueryValueExA(hKey.get(), pchName, nullptr, &dwType, reinterpret_cast<LPBYTE>(data), &cbData) !=
        ERROR_SUCCESS) {
        return {REG_NONE, "<absent>"};
    }
    // The length comes from cbData, so zeros inside the data and a stored closing zero stay in the
    // string.
    return {dwType, std::string(data, cbData)};
}

LONG SetRegistryValue(const std::string& key, const char* pchName, DWORD dwType, const void* pData, DWORD cbData) {
    UniqueRegKey hKey;
    LONG nResult =
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, hKey.put(), nullptr);
    if (nResult != ERROR_SUCCESS) {
        return nResult;
    }
    return RegSetValueExA(hKey.get(), pchName, 0, dwType, static_cast<const BYTE*>(pData), cbData);
}
