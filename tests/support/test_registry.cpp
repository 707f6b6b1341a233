#include "test_registry.h"

bool RegistryKeyExists(const std::string& key) {
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(hKey);
    return true;
}

std::pair<DWORD, std::string> QueryRegistryValue(const std::string& key, const char* pchName) {
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) {
        return {REG_NONE, "<absent>"};
    }
    char data[512] = {};
    DWORD dwType = 0;
    DWORD cbData = sizeof(data);
    LONG nResult = RegQueryValueExA(hKey, pchName, nullptr, &dwType, reinterpret_cast<LPBYTE>(data), &cbData);
    RegCloseKey(hKey);
    if (nResult != ERROR_SUCCESS) {
        return {REG_NONE, "<absent>"};
    }
    return {dwType, std::string(data, cbData)};
}

LONG SetRegistryValue(const std::string& key, const char* pchName, DWORD dwType, const void* pData, DWORD cbData) {
    HKEY hKey = nullptr;
    LONG nResult = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr);
    if (nResult != ERROR_SUCCESS) {
        return nResult;
    }
    nResult = RegSetValueExA(hKey, pchName, 0, dwType, static_cast<const BYTE*>(pData), cbData);
    RegCloseKey(hKey);
    return nResult;
}
