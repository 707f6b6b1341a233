/*
 * Keeps one owned value of a fixed type and runs borrowed rules over it. SetInteger and SetString
 * build a separate value and move it in, so the current one survives a failure. Storing checks the
 * type but runs no rule; that waits for Validate.
 */
#include "settings/value_holder.h"

#include "settings/settings_memory.h"
#include "settings/validators.h"

LONG ValueHolder::GetInteger() const {
    if (nType != kTypeInteger || pValue == nullptr) {
        return 0;
    }
    // The cast relies on the value matching nType: both SetValue forms check this, while
    // TakeValueOfItsType leaves it to its caller.
    return static_cast<const IntegerValue*>(pValue.get())->GetInteger();
}

const char* ValueHolder::GetText() const {
    if (nType != kTypeString || pValue == nullptr) {
        return nullptr;
    }
    return static_cast<const StringValue*>(pValue.get())->GetText();
}

BOOL ValueHolder::SetValue(const Value* pNewValue) {
    if (pNewValue != nullptr && pNewValue->GetType() != nType) {
        return FALSE;
    }
    // The old value goes first, so a copy that fails leaves the holder empty.
    pValue.reset();
    if (pNewValue == nullptr) {
        return TRUE;
    }
    std::unique_ptr<Value> pCopy;
    if (!pNewValue->Clone(pCopy)) {
        return FALSE;
    }
    pValue = std::move(pCopy);
    return TRUE;
}

BOOL ValueHolder::SetInteger(LONG nValue) {
    std::unique_ptr<Value> pNew = MakeOwned<IntegerValue>(nValue);
    if (pNew == nullptr) {
        return FALSE;
    }
    return SetValue(pNew);
}

BOOL ValueHolder::SetString(const char* pchValue) {
    std::unique_ptr<StringValue> pNew = MakeOwned<StringValue>();
    // The text is copied before the old value goes, so the holder's own text may be passed in.
    if (pNew == nullptr || !pNew->SetText(pchValue)) {
        return FALSE;
    }
    // The SetValue that takes ownership needs a unique_ptr<Value> to bind to, hence the move to
    // the base type.
    std::unique_ptr<Value> pTaken = std::move(pNew);
    return SetValue(pTaken);
}

BOOL ValueHolder::AddValidator(const Validator* pValidator) {
    if (pValidator == nullptr) {
        return TRUE;
    }
    if (pFirstValidator == nullptr) {
        pFirstValidator = pValidator;
        return TRUE;
    }
    if (pLaterValidators == nullptr) {
        pLaterValidators = MakeOwned<LaterValidators>();
        if (pLaterValidators == nullptr) {
            return FALSE;
        }
    }
    // Nine places here and the first make ten; an eleventh validator gets 0. Duplicates are not
    // detected and use a place each.
    for (const Validator*& pPlace : pLaterValidators->apPlaces) {
        if (pPlace == nullptr) {
            pPlace = pValidator;
            return TRUE;
        }
    }
    return FALSE;
}

// Places are filled in order and never emptied: the first empty one ends the rules.
BOOL ValueHolder::ValidateAll() const {
    // No null test is needed: later places are made only once the first is filled.
    if (!pFirstValidator->Check(pValue.get())) {
        return FALSE;
    }
    if (pLaterValidators == nullptr) {
        return TRUE;
    }
    for (const Validator* pValidator : pLaterValidators->apPlaces) {
        if (pValidator == nullptr) {
            break;
        }
        if (!pValidator->Check(pValue.get())) {
            return FALSE;
        }
    }
    return TRUE;
}
