#include "settings/ini_file_setting.h"

#include "settings/secret_settings.h"
#include "settings/setting_storage.h"
#include "settings/settings_memory.h"
#include "trace/trace_log.h"
#include "trace/traced_call.h"

BOOL SettingDefault::SetDefault(const Value* pValue) {
    nFixed = kNoFixed;
    pDefault.reset();
    if (pValue == nullptr) {
        return TRUE;
    }
    return pValue->Clone(pDefault);
}

// As for a default set later: a copy that cannot be made leaves the holder empty.
BOOL SettingDefault::ApplyDefaultTo(ValueHolder& holder) const {
    std::unique_ptr<Value> pCopy;
    if (nFixed == kFixedInteger) {
        pCopy = MakeOwned<IntegerValue>(nFixedInteger);
    } else if (nFixed == kFixedText) {
        std::unique_ptr<StringValue> pText = MakeOwned<StringValue>();
        if (pText != nullptr && pText->SetText(pchFixedText)) {
            pCopy = std::move(pText);
        }
    } else {
        return pDefault != nullptr && holder.SetValue(pDefault.get()) ? TRUE : FALSE;
    }
    bool bMade = pCopy != nullptr;
    return holder.SetValue(pCopy) && bMade ? TRUE : FALSE;
}

const char* IniFileSetting::NameForTrace() const {
    return pchName != nullptr ? pchName : "(null)";
}

BOOL IniFileSetting::ApplyDefault() {
    return ApplyDefaultTo(holder);
}

Status IniFileSetting::Read() {
    TracedCall call("IniFileSetting::Read");
    // The two lines of every read are asked for first: a call to Print costs more than the asking.
    if (TraceLog::WouldPrint(kPrintInfo, 0)) {
        TraceLog::Print(kPrintInfo, 0, "Reading setting [%s]...\n", NameForTrace());
    }
    if (pStorage == nullptr) {
        TraceLog::Print(kPrintError, 0, "Storage is not defined.\n");
        return kStatusStorageFailure;
    }
    std::unique_ptr<Value> pFresh;
    if (holder.GetType() == kTypeInteger) {
        pFresh = MakeOwned<IntegerValue>();
    } else if (holder.GetType() == kTypeString) {
        pFresh = MakeOwned<StringValue>();
    }
    if (pFresh == nullptr) {
        TraceLog::Print(kPrintError, 0, "Memory allocation failed.\n");
        return kStatusNoMemory;
    }
    Status nStatus = pStorage->Read(pchName, pFresh.get());
    if (TraceLog::WouldPrint(kPrintInfo, 0)) {
        TraceLog::Print(kPrintInfo, 0, "Reading result: [%d]\n", static_cast<int>(nStatus));
    }
    if (nStatus != kStatusOk) {
        // The fresh value goes with this scope; the holder keeps what it had
        // unless the default replaces it.
        return FallBackToDefault(nStatus);
    }
    holder.TakeValueOfItsType(pFresh);
    if (holder.Validate()) {
        return kStatusOk;
    }
    TraceLog::Print(kPrintWarning, 0, "Value is invalid\n");
    // The default is taken as it stands, even when it breaks the rule itself.
    return FallBackToDefault(kStatusInvalidValue);
}

// A read that gave no usable value: the default replaces it when there is one,
// else the read's status stands.
Status IniFileSetting::FallBackToDefault(Status nStatus) {
    if (!HasDefault()) {
        TraceLog::Print(kPrintError, 0, "Setting can't be defaulted.\n");
        return nStatus;
    }
    TraceLog::Print(kPrintWarning, 0, "Defaulting...\n");
    if (!ApplyDefault()) {
        TraceLog::Print(kPrintError, 0, "Failed.\n");
        return nStatus;
    }
    return kStatusOk;
}

Status IniFileSetting::Write() {
    TracedCall call("IniFileSetting::Write");
    TraceLog::Print(kPrintInfo, 0, "Writing setting [%s]...\n", NameForTrace());
    if (pStorage == nullptr) {
        return kStatusStorageFailure;
    }
    return pStorage->Write(pchName, holder.GetValue());
}

Status IniFileSetting::Delete() {
    TracedCall call("IniFileSetting::Delete");
    TraceLog::Print(kPrintInfo, 0, "Deleting setting [%s]...\n", NameForTrace());
    if (pStorage == nullptr) {
        return kStatusStorageFailure;
    }
    return pStorage->Delete(pchName);
}

void IniFileSetting::LogValue() const {
    LONG nType = holder.GetType();
    if (nType == kTypeInteger && !bSecret) {
        TraceLog::Print(kPrintInfo, 0, "%s = %d\n", NameForTrace(), static_cast<int>(holder.GetInteger()));
        return;
    }
    if (nType != kTypeInteger && nType != kTypeString) {
        return;
    }
    const char* pchText = holder.GetText();
    const char* pchShown = bSecret ? kSecretMask : (pchText != nullptr ? pchText : "(null)");
    TraceLog::Print(kPrintInfo, 0, "%s = %s\n", NameForTrace(), pchShown);
}
