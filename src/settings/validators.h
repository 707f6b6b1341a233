// Rules that a value read from storage must meet, and the four process-wide
// validators shared (never owned) by every setting and runtime attribute.
#pragma once

#include "platform/platform.h"

class Value;

class Validator {
public:
    // 1 when the value (which may be none) meets the rule.
    virtual BOOL Check(const Value* pValue) const = 0;

protected:
    ~Validator() = default;
};

// Refuses none and every value that is not an integer.
class IntegerValidator : public Validator {
public:
    BOOL Check(const Value* pValue) const override;
    virtual BOOL CheckInteger(DWORD dwValue) const = 0;

protected:
    ~IntegerValidator() = default;
};

// Refuses none and every value that is not a text.
class StringValidator : public Validator {
public:
    BOOL Check(const Value* pValue) const override;
    virtual BOOL CheckString(const char* pchValue) const = 0;

protected:
    ~StringValidator() = default;
};

// Inclusive bounds, compared unsigned: -1 is above every range.
class RangeValidator final : public IntegerValidator {
public:
    RangeValidator(DWORD dwMinimumIn, DWORD dwMaximumIn) : dwMinimum(dwMinimumIn), dwMaximum(dwMaximumIn) {}
    BOOL CheckInteger(DWORD dwValue) const override;
    DWORD GetMinimum() const { return dwMinimum; }
    DWORD GetMaximum() const { return dwMaximum; }

private:
    DWORD dwMinimum;
    DWORD dwMaximum;
};

// A text with at least one character.
class NonEmptyStringValidator final : public StringValidator {
public:
    BOOL CheckString(const char* pchValue) const override;
};

// Validator kinds of the definition tables.
enum ValidatorKind : unsigned int {
    kValidatorNone = 0,
    kValidatorZeroToOne = 1,
    kValidatorZeroToTwo = 2,
    kValidatorOneToThree = 3,
    kValidatorNonEmpty = 4,
};

// The four shared validators. They are defined with the library's other
// process-wide objects so that they are built in load order.
extern const RangeValidator g_validatorZeroToOne;
extern const RangeValidator g_validatorZeroToTwo;
extern const RangeValidator g_validatorOneToThree;
extern const NonEmptyStringValidator g_validatorNonEmpty;

// The validator of a definition row's validator kind; none for kind 0 and any
// kind above 4. Inline: every entry of a repository asks.
inline const Validator* GetValidator(unsigned int nKind) {
    switch (nKind) {
        case kValidatorZeroToOne:
            return &g_validatorZeroToOne;
        case kValidatorZeroToTwo:
            return &g_validatorZeroToTwo;
        case kValidatorOneToThree:
            return &g_validatorOneToThree;
        case kValidatorNonEmpty:
            return &g_validatorNonEmpty;
        default:
            return nullptr;
    }
}
