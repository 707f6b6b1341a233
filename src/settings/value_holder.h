// A typed current value with the rules it must meet: a runtime attribute on
// its own, and the value part of every setting.
#pragma once

#include "settings/settings_memory.h"
#include "settings/validators.h"
#include "settings/value.h"

#include <array>
#include <cstddef>
#include <memory>

class ValueHolder : public SettingsHeapObject {
public:
    static constexpr size_t kMaxValidators = 10;

    explicit ValueHolder(LONG nTypeIn) : nType(nTypeIn) {}
    // The validator (none allowed) is attached as by AddValidator: to the first place.
    ValueHolder(LONG nTypeIn, const Validator* pValidator) : nType(nTypeIn), pFirstValidator(pValidator) {}
    ValueHolder(const ValueHolder&) = delete;
    ValueHolder& operator=(const ValueHolder&) = delete;

    LONG GetType() const { return nType; }
    BOOL HasValue() const { return pValue != nullptr ? TRUE : FALSE; }
    // Still owned by the holder.
    const Value* GetValue() const { return pValue.get(); }
    // 0 unless the holder is an integer holder with a value.
    LONG GetInteger() const;
    // None unless the holder is a string holder with a value; the value's text
    // may itself be none.
    const char* GetText() const;

    // Copies the value (none empties the holder). 0 when its type differs
    // (nothing changes) or the copy could not be made (the holder is empty).
    BOOL SetValue(const Value* pNewValue);
    // Takes the value: on success pNewValue is empty; on a type mismatch the
    // caller keeps it and nothing changes.
    BOOL SetValue(std::unique_ptr<Value>& pNewValue) {
        if (pNewValue != nullptr && pNewValue->GetType() != nType) {
            return FALSE;
        }
        pValue = std::move(pNewValue);
        return TRUE;
    }
    // The same for a value made for the holder's type, which need not be asked.
    void TakeValueOfItsType(std::unique_ptr<Value>& pNewValue) { pValue = std::move(pNewValue); }
    // 0 when memory ran out; the old value is then kept.
    BOOL SetInteger(LONG nValue);
    // None is accepted and gives a value without text.
    BOOL SetString(const char* pchValue);

    // 0 when all places are taken, or when the places beyond the first could
    // not be made. Attaching none changes nothing.
    BOOL AddValidator(const Validator* pValidator);
    // 1 when every attached validator accepts the current value. Inline for
    // the one validator of a table's row that every read asks.
    BOOL Validate() const {
        if (pFirstValidator == nullptr) {
            return TRUE;
        }
        if (pLaterValidators == nullptr) {
            return pFirstValidator->Check(pValue.get());
        }
        return ValidateAll();
    }

private:
    BOOL ValidateAll() const;

    struct LaterValidators : SettingsHeapObject {
        std::array<const Validator*, kMaxValidators - 1> apPlaces{};
    };

    LONG nType;
    std::unique_ptr<Value> pValue;
    // The places of the validators, filled in order; borrowed, as the
    // validators are process-wide. A row of a table attaches one at most, and
    // a suite makes thousands of holders: the first place is the holder's
    // own, the others are made when a second validator is attached.
    const Validator* pFirstValidator = nullptr;
    std::unique_ptr<LaterValidators> pLaterValidators;
};
