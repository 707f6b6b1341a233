// Where a setting's value is kept: one named value in an INI section or in a
// registry key. Storages print nothing; they answer with a status.
#pragma once

#include "settings/status.h"

class Value;

class SettingStorage {
public:
    // Fills pValue, a fresh value of the setting's type: 0, or 2 (not there,
    // no name, not bound, platform failure) or 4 (no memory for the text).
    virtual Status Read(const char* pchName, Value* pValue) = 0;
    // A value without text is not stored (2).
    virtual Status Write(const char* pchName, const Value* pValue) = 0;
    virtual Status Delete(const char* pchName) = 0;

protected:
    // Storages are plain members of their owners, never destroyed through this interface.
    ~SettingStorage() = default;
};

// A section of an INI file. Both texts are borrowed and must stay valid and
// unchanged while the storage is bound to them.
class IniSectionStorage final : public SettingStorage {
public:
    // The largest text read back, terminator included.
    static constexpr DWORD kTextSize = 1024;

    IniSectionStorage() = default;
    void Bind(const char* pchFileNameIn, const char* pchSectionIn);

    Status Read(const char* pchName, Value* pValue) override;
    Status Write(const char* pchName, const Value* pValue) override;
    Status Delete(const char* pchName) override;

private:
    bool IsBound() const { return pchFileName != nullptr && pchSection != nullptr; }

    const char* pchFileName = nullptr;
    const char* pchSection = nullptr;
};

// A key under a predefined registry root. The key path is borrowed. Every
// operation opens the key and closes it again: nothing is kept in between.
class RegistryKeyStorage final : public SettingStorage {
public:
    RegistryKeyStorage(HKEY hRootKeyIn, const char* pchSubKeyIn) : hRootKey(hRootKeyIn), pchSubKey(pchSubKeyIn) {}

    Status Read(const char* pchName, Value* pValue) override;
    Status Write(const char* pchName, const Value* pValue) override;
    Status Delete(const char* pchName) override;

private:
    bool IsBound() const { return hRootKey != nullptr && pchSubKey != nullptr; }

    HKEY hRootKey;
    const char* pchSubKey;
};
