/*
 * Each typed Check turns away a missing value or one of the other type, then passes the bare
 * integer or text to the concrete rule.
 */
#include "settings/validators.h"

#include "settings/value.h"

BOOL IntegerValidator::Check(const Value* pValue) const {
    if (pValue == nullptr || pValue->GetType() != kTypeInteger) {
        return FALSE;
    }
    return CheckInteger(static_cast<DWORD>(static_cast<const IntegerValue*>(pValue)->GetInteger()));
}

BOOL StringValidator::Check(const Value* pValue) const {
    if (pValue == nullptr || pValue->GetType() != kTypeString) {
        return FALSE;
    }
    return CheckString(static_cast<const StringValue*>(pValue)->GetText());
}

BOOL RangeValidator::CheckInteger(DWORD dwValue) const {
    return dwMinimum <= dwValue && dwValue <= dwMaximum ? TRUE : FALSE;
}

BOOL NonEmptyStringValidator::CheckString(const char* pchValue) const {
    // The null test must come first, as a string value may hold no text; " " passes.
    return pchValue != nullptr && pchValue[0] != '\0' ? TRUE : FALSE;
}
