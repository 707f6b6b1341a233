// A stored setting: a name, a typed value with its rules, an optional default
// and the storage it is read from and written to.
#pragma once

#include "settings/settings_memory.h"
#include "settings/status.h"
#include "settings/value.h"
#include "settings/value_holder.h"

#include <memory>

class SettingStorage;
class Validator;

// What a repository does with any setting.
class Setting {
public:
    virtual Status Read() = 0;
    virtual Status Write() = 0;
    virtual Status Delete() = 0;

protected:
    ~Setting() = default;
};

class SettingDefault {
public:
    SettingDefault() = default;
    SettingDefault(const SettingDefault&) = delete;
    SettingDefault& operator=(const SettingDefault&) = delete;

    BOOL HasDefault() const { return bHasDefault; }
    const Value* GetDefault() const { return pDefault.get(); }
    // Replaces the default by a copy of the value; none leaves no default.
    // 0 when the copy could not be made: there is then no default.
    BOOL SetDefault(const Value* pValue);
    // Takes the value; on success pValue is empty.
    BOOL SetDefault(std::unique_ptr<Value>& pValue) {
        pDefault = std::move(pValue);
        bHasDefault = pDefault != nullptr ? TRUE : FALSE;
        return TRUE;
    }
    // Makes a copy of the default the current value; 0 without a default or
    // when the copy failed.
    virtual BOOL ApplyDefault() = 0;

protected:
    ~SettingDefault() = default;

private:
    BOOL bHasDefault = FALSE;
    std::unique_ptr<Value> pDefault;
};

class IniFileSetting final : public Setting, public SettingDefault, public SettingsHeapObject {
public:
    // Inline, as a repository makes dozens for every product of a suite.
    // Integer with a fixed default.
    IniFileSetting(const char* pchNameIn, SettingStorage* pStorageIn, LONG nDefault, const Validator* pValidator)
        : holder(kTypeInteger, pValidator), name(pchNameIn), pStorage(pStorageIn) {
        std::unique_ptr<Value> pInteger = MakeOwned<IntegerValue>(nDefault);
        SetDefault(pInteger);
    }
    // Text with a fixed default; "" is a default of its own.
    IniFileSetting(const char* pchNameIn, SettingStorage* pStorageIn, const char* pchDefault,
                   const Validator* pValidator)
        : holder(kTypeString, pValidator), name(pchNameIn), pStorage(pStorageIn) {
        // A default whose text could not be copied is no default at all.
        std::unique_ptr<StringValue> pText = MakeOwned<StringValue>();
        if (pText != nullptr && pText->SetText(pchDefault)) {
            std::unique_ptr<Value> pValue = std::move(pText);
            SetDefault(pValue);
        }
    }
    // Without a fixed default, of either type.
    IniFileSetting(LONG nType, const char* pchNameIn, SettingStorage* pStorageIn, const Validator* pValidator)
        : holder(nType, pValidator), name(pchNameIn), pStorage(pStorageIn) {}

    Status Read() override;
    Status Write() override;
    Status Delete() override;
    BOOL ApplyDefault() override;

    const char* GetName() const { return name.GetText(); }
    ValueHolder& GetHolder() { return holder; }
    const ValueHolder& GetHolder() const { return holder; }

    // A secret's value never reaches the trace; LogValue shows a mask instead.
    void MarkSecret() { bSecret = TRUE; }
    BOOL IsSecret() const { return bSecret; }
    // "name = value" at information level.
    void LogValue() const;

private:
    const char* NameForTrace() const;
    Status FallBackToDefault(Status nStatus);

    ValueHolder holder;
    StringValue name;
    // Borrowed from the repository's owner; none for a setting kept only in memory.
    SettingStorage* pStorage;
    BOOL bSecret = FALSE;
};
