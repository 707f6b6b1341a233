#include "settings/value.h"

#include "settings/settings_memory.h"

#include <cstring>

BOOL IntegerValue::Clone(std::unique_ptr<Value>& pOut) const {
    pOut = MakeOwned<IntegerValue>(nInteger);
    return pOut != nullptr ? TRUE : FALSE;
}

// None, or a text too long for the value itself.
BOOL StringValue::SetLongText(const char* pchValue, size_t cchValue) {
    if (pchValue == nullptr) {
        ReleaseHeapText();
        pchText = nullptr;
        return TRUE;
    }
    // The copy is made before the old text goes, so that a value can be given
    // its own text; the outcome is the same as releasing first.
    size_t cbText = cchValue + 1;
    SettingsBuffer pchCopy = MakeBlock(cbText);
    if (pchCopy == nullptr) {
        ReleaseHeapText();
        pchText = nullptr;
        return FALSE;
    }
    std::memcpy(pchCopy.get(), pchValue, cbText);
    ReleaseHeapText();
    pchText = pchCopy.release();
    return TRUE;
}

BOOL StringValue::Clone(std::unique_ptr<Value>& pOut) const {
    pOut.reset();
    std::unique_ptr<StringValue> pCopy = MakeOwned<StringValue>();
    if (pCopy == nullptr || !pCopy->SetText(pchText)) {
        return FALSE;
    }
    pOut = std::move(pCopy);
    return TRUE;
}
