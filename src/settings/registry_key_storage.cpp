/*
 * Reads, writes and deletes one named value under a registry key, as an integer or as text. Each
 * operation checks its arguments and the binding first, then opens the key with just the rights it
 * needs and leaves the closing to UniqueRegKey, so that early returns need no cleanup. Read hands
 * the open key to ReadInteger or ReadString according to the type of the value it is to fill.
 */
#include "settings/setting_storage.h"

#include "platform/unique_handle.h"
#include "settings/settings_memory.h"
#include "settings/value.h"

#include <cstring>

namespace {

// Only a REG_DWORD counts: digits stored as text are refused, not converted. The 32 bits are taken
// as signed, so 0xFFFFFFFF reads as -1, which Write stores as the same bits.
Status ReadInteger(HKEY hKey, const char* pchName, IntegerValue* pValue) {
    DWORD dwType = 0;
    DWORD dwData = 0;
    DWORD cbData = sizeof(dwData);
    LONG nResult = RegQueryValueExA(hKey, pchName, nullptr, &dwType, reinterpret_cast<LPBYTE>(&dwData), &cbData);
    if (nResult != ERROR_SUCCESS || dwType != REG_DWORD) {
        return kStatusStorageFailure;
    }
    pValue->SetInteger(static_cast<LONG>(dwData));
    return kStatusOk;
}

Status ReadString(HKEY hKey, const char* pchName, StringValue* pValue) {
    DWORD cbData = 0;
    if (RegQueryValueExA(hKey, pchName, nullptr, nullptr, nullptr, &cbData) != ERROR_SUCCESS) {
        return kStatusStorageFailure;
    }
    // One byte more than the data, so that text stored without its terminator
    // still ends inside the buffer.
    SettingsBuffer pchData = MakeBuffer(static_cast<size_t>(cbData) + 1);
    if (pchData == nullptr) {
        return kStatusNoMemory;
    }
    DWORD dwType = 0;
    DWORD cbRead = cbData;
    // The size comes from the call before, so a value that has grown since then fails here instead
    // of being cut.
    LONG nResult = RegQueryValueExA(hKey, pchName, nullptr, &dwType, reinterpret_cast<LPBYTE>(pchData.get()), &cbRead);
    if (nResult != ERROR_SUCCESS || dwType != REG_SZ) {
        return kStatusStorageFailure;
    }
    // For the two bytes "ab" without a terminator cbData is 2 and the zero goes to index 2 of the
    // 3 bytes. Data of no bytes gives the empty text with status ok.
    pchData[cbRead <= cbData ? cbRead : cbData] = '\0';
    return pValue->SetText(pchData.get()) ? kStatusOk : kStatusNoMemory;
}

}  // namespace

Status RegistryKeyStorage::Read(const char* pchName, Value* pValue) {
    if (pchName == nullptr || pValue == nullptr || !IsBound()) {
        return kStatusStorageFailure;
    }
    LONG nType = pValue->GetType();
    if (nType != kTypeInteger && nType != kTypeString) {
        return kStatusStorageFailure;
    }
    UniqueRegKey key;
    if (RegOpenKeyExA(hRootKey, pchSubKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
        return kStatusStorageFailure;
    }
    if (nType == kTypeInteger) {
        return ReadInteger(key.get(), pchName, static_cast<IntegerValue*>(pValue));
    }
    return ReadString(key.get(), pchName, static_cast<StringValue*>(pValue));
}

Status RegistryKeyStorage::Write(const char* pchName, const Value* pValue) {
    if (pchName == nullptr || pValue == nullptr || !IsBound()) {
        return kStatusStorageFailure;
    }
    LONG nType = pValue->GetType();
    const char* pchText = nullptr;
    // The text is checked before the key is created, so that a value without text leaves no new
    // empty key behind.
    if (nType == kTypeString) {
        pchText = static_cast<const StringValue*>(pValue)->GetText();
        if (pchText == nullptr) {
            return kStatusStorageFailure;
        }
    } else if (nType != kTypeInteger) {
        return kStatusStorageFailure;
    }
    UniqueRegKey key;
    DWORD dwDisposition = 0;
    if (RegCreateKeyExA(hRootKey, pchSubKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.put(), &dwDisposition) !=
        ERROR_SUCCESS) {
        return kStatusStorageFailure;
    }
    LONG nResult;
    if (nType == kTypeInteger) {
        auto dwData = static_cast<DWORD>(static_cast<const IntegerValue*>(pValue)->GetInteger());
        nResult =
            RegSetValueExA(key.get(), pchName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwData), sizeof(dwData));
    } else {
        // The terminator is stored too: the empty text is one zero byte.
        nResult = RegSetValueExA(key.get(), pchName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pchText),
                                 static_cast<DWORD>(std::strlen(pchText) + 1));
    }
    return nResult == ERROR_SUCCESS ? kStatusOk : kStatusStorageFailure;
}

Status RegistryKeyStorage::Delete(const char* pchName) {
    if (pchName == nullptr || !IsBound()) {
        return kStatusStorageFailure;
    }
    // Opened, not created: deleting under a missing key creates nothing.
    UniqueRegKey key;
    if (RegOpenKeyExA(hRootKey, pchSubKey, 0, KEY_WRITE, key.put()) != ERROR_SUCCESS) {
        return kStatusStorageFailure;
    }
    // A value that is not there answers the same failure as a missing key.
    return RegDeleteValueA(key.get(), pchName) == ERROR_SUCCESS ? kStatusOk : kStatusStorageFailure;
}
