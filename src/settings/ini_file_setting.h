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

    BOOL HasDefault() const { return nFixed != kNoFixed || pDefault != nullptr ? TRUE : FALSE; }
    // Replaces the default by a copy of the value; none leaves no default.
    // 0 when the copy could not be made: there is then no default.
    BOOL SetDefault(const Value* pValue);
    // Makes the default the current value; 0 without a default or when its
    // copy could not be made.
    virtual BOOL ApplyDefault() = 0;

protected:
    ~SettingDefault() = default;

    // A default of the setting's own row is kept as the row gives it and
    // copied only when it is applied: most settings read a stored value, and
    // a suite makes thousands of them.
    void FixDefault(LONG nInteger) {
        nFixed = kFixedInteger;
        nFixedInteger = nInteger;
    }
    // The text is borrowed: it lives as long as the setting.
    void FixDefault(const char* pchText) {
        nFixed = kFixedText;
        pchFixedText = pchText;
    }
    BOOL ApplyDefaultTo(ValueHolder& holder) const;

private:
    enum FixedDefault : unsigned char { kNoFixed, kFixedInteger, kFixedText };

    FixedDefault nFixed = kNoFixed;
    LONG nFixedInteger = 0;
    const char* pchFixedText = nullptr;
    // A default set later, from another setting's value; it replaces the fixed one.
    std::unique_ptr<Value> pDefault;
};

class IniFileSetting final : public Setting, public SettingDefault, public SettingsHeapObject {
public:
    // Inline, as a repository makes dozens for every product of a suite. The
    // name is borrowed and must outlive the setting.
    // Integer with a fixed default.
    IniFileSetting(const char* pchNameIn, SettingStorage* pStorageIn, LONG nDefault, const Validator* pValidator)
        : holder(kTypeInteger, pValidator), pchName(pchNameIn), pStorage(pStorageIn) {
        FixDefault(nDefault);
    }
    // Text with a fixed default, borrowed (a table's row); "" is a default of its own.
    IniFileSetting(const char* pchNameIn, SettingStorage* pStorageIn, const char* pchDefault,
                   const Validator* pValidator)
        : holder(kTypeString, pValidator), pchName(pchNameIn), pStorage(pStorageIn) {
        FixDefault(pchDefault);
    }
    // Without a fixed default, of either type.
    IniFileSetting(LONG nType, const char* pchNameIn, SettingStorage* pStorageIn, const Validator* pValidator)
        : holder(nType, pValidator), pchName(pchNameIn), pStorage(pStorageIn) {}

    Status Read() override;
    Status Write() override;
    Status Delete() override;
    BOOL ApplyDefault() override;

    const char* GetName() const { return pchName; }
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
    // Borrowed, as the default's text: a table's row, which outlives the setting.
    const char* pchName;
    // Borrowed from the repository's owner; none for a setting kept only in memory.
    SettingStorage* pStorage;
    BOOL bSecret = FALSE;
};
