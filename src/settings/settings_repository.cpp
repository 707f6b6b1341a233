#include "settings/settings_repository.h"

#include "settings/secret_settings.h"
#include "settings/settings_memory.h"
#include "settings/validators.h"
#include "trace/traced_call.h"

#include <new>

namespace {

// None: the system's own test.
SettingsCodePage::LeadByteTest g_pfnIsLeadByte = nullptr;

bool IsLeadByte(char ch) {
    BYTE chByte = static_cast<BYTE>(ch);
    return (g_pfnIsLeadByte != nullptr ? g_pfnIsLeadByte(chByte) : IsDBCSLeadByte(chByte)) != FALSE;
}

// What every block of the settings heap is aligned to, on either build.
constexpr size_t kBlockAlignment = 8;

// A row makes an entry when its index has a place and its type is known.
template <typename Row>
bool MakesEntry(const Row& row) {
    return SettingIndex(row.dwId) < kMaxTableEntries && (row.nType == kTypeInteger || row.nType == kTypeString);
}

template <typename Row>
size_t CountEntries(const Row* pTable) {
    size_t nEntries = 0;
    for (const Row* pRow = pTable; pRow->dwId != kTableEnd; ++pRow) {
        nEntries += MakesEntry(*pRow) ? 1 : 0;
    }
    return nEntries;
}

template <typename T>
T* SlotOf(const SettingsBuffer& pBlock, size_t nSlot) {
    return reinterpret_cast<T*>(pBlock.get() + nSlot * sizeof(T));
}

}  // namespace

// The test is shared by every repository; nullptr brings back the system's own.
void SettingsCodePage::SetLeadByteTest(LeadByteTest pfnIsLeadByte) {
    g_pfnIsLeadByte = pfnIsLeadByte;
}

SettingsRepository::SettingsRepository(DWORD dwGroupIn, const AttributeDefinition* pAttributeTableIn,
                                       const SettingDefinition* pSettingTableIn, SettingStorage* const* apStorageMap)
    : dwGroup(dwGroupIn), pAttributeTable(pAttributeTableIn), pSettingTable(pSettingTableIn) {
    if (pAttributeTable == nullptr || pSettingTable == nullptr) {
        return;
    }
    // A block that cannot be made leaves all of its places empty.
    static_assert(alignof(ValueHolder) <= kBlockAlignment && alignof(IniFileSetting) <= kBlockAlignment,
                  "a block's entries need no more than its own alignment");
    pAttributeBlock = MakeBlock(CountEntries(pAttributeTable) * sizeof(ValueHolder));
    if (pAttributeBlock != nullptr) {
        for (const AttributeDefinition* pRow = pAttributeTable; pRow->dwId != kTableEnd; ++pRow) {
            AddAttribute(*pRow);
        }
    }
    pSettingBlock = MakeBlock(CountEntries(pSettingTable) * sizeof(IniFileSetting));
    if (pSettingBlock != nullptr) {
        for (const SettingDefinition* pRow = pSettingTable; pRow->dwId != kTableEnd; ++pRow) {
            AddSetting(*pRow, apStorageMap);
        }
    }
}

// The blocks give back bytes only, so the objects made in them are destroyed by hand, last made
// first. With three made, n takes the values 2, 1 and 0; with none made, the block is not touched.
SettingsRepository::~SettingsRepository() {
    for (size_t n = nSettingsMade; n-- > 0;) {
        SlotOf<IniFileSetting>(pSettingBlock, n)->~IniFileSetting();
    }
    for (size_t n = nAttributesMade; n-- > 0;) {
        SlotOf<ValueHolder>(pAttributeBlock, n)->~ValueHolder();
    }
}

void SettingsRepository::AddAttribute(const AttributeDefinition& row) {
    if (!MakesEntry(row)) {
        return;
    }
    DWORD dwIndex = SettingIndex(row.dwId);
    void* pSlot = SlotOf<ValueHolder>(pAttributeBlock, nAttributesMade++);
    apAttributes[dwIndex] = ::new (pSlot) ValueHolder(row.nType, GetValidator(row.dwValidatorKind));
    if (nAttributes < dwIndex + 1) {
        nAttributes = dwIndex + 1;
    }
}

void SettingsRepository::AddSetting(const SettingDefinition& row, SettingStorage* const* apStorageMap) {
    if (!MakesEntry(row)) {
        return;
    }
    DWORD dwIndex = SettingIndex(row.dwId);
    const Validator* pValidator = GetValidator(row.dwValidatorKind);
    SettingStorage* pStorage =
        row.dwStorageIndex != 0 && apStorageMap != nullptr ? apStorageMap[row.dwStorageIndex] : nullptr;
    void* pSlot = SlotOf<IniFileSetting>(pSettingBlock, nSettingsMade++);
    IniFileSetting* pSetting;
    // A default taken from another entry comes later, at every read.
    bool bFixedDefault = row.bHasDefault && row.dwDefaultSource == kNoDefaultSource;
    if (!bFixedDefault) {
        pSetting = ::new (pSlot) IniFileSetting(row.nType, row.pchName, pStorage, pValidator);
    } else if (row.nType == kTypeInteger) {
        pSetting = ::new (pSlot) IniFileSetting(row.pchName, pStorage, row.nIntegerDefault, pValidator);
    } else {
        pSetting = ::new (pSlot) IniFileSetting(row.pchName, pStorage, row.pchStringDefault, pValidator);
    }
    if (IsSecretSetting(row.dwId)) {
        pSetting->MarkSecret();
    }
    apSettings[dwIndex] = pSetting;
    apSettingRows[dwIndex] = &row;
    if (nSettings < dwIndex + 1) {
        nSettings = dwIndex + 1;
    }
}

BOOL SettingsRepository::IsSecret(DWORD dwId) {
    IniFileSetting* pSetting = FindSetting(dwId, kAnyKindMask);
    return pSetting != nullptr && pSetting->IsSecret() ? TRUE : FALSE;
}

// Group and kind are tested in place, without shifting. In the general group 0x10105 is attribute
// 5, while 0x20105 fails the group test; under kStoredKindMask the attribute fails too, as 0x0100
// & 0x0600 is 0.
ValueHolder* SettingsRepository::Find(DWORD dwId, DWORD dwKindMask) {
    if ((dwId & dwGroup) == 0 || (dwId & dwKindMask) == 0) {
        return nullptr;
    }
    DWORD dwIndex = SettingIndex(dwId);
    // Attributes and settings are numbered separately, so 0x10105 and 0x10205 share index 5 and
    // only the kind tells them apart.
    if (SettingKind(dwId) == kKindAttribute) {
        return dwIndex < nAttributes ? apAttributes[dwIndex] : nullptr;
    }
    IniFileSetting* pSetting = FindSetting(dwId, dwKindMask);
    return pSetting != nullptr ? &pSetting->GetHolder() : nullptr;
}

// A null pnValue just asks whether there is a value; on FALSE the caller's variable is left as it
// was.
BOOL SettingsRepository::GetInteger(DWORD dwId, LONG* pnValue) {
    ValueHolder* pHolder = Find(dwId, kAnyKindMask);
    if (pHolder == nullptr || pHolder->GetType() != kTypeInteger || !pHolder->HasValue()) {
        return FALSE;
    }
    if (pnValue != nullptr) {
        *pnValue = pHolder->GetInteger();
    }
    return TRUE;
}

// A null buffer asks only whether there is a value, and a length of zero or less also succeeds
// without writing.
BOOL SettingsRepository::GetString(DWORD dwId, char* pchBuffer, LONG nLength) {
    ValueHolder* pHolder = Find(dwId, kAnyKindMask);
    if (pHolder == nullptr || pHolder->GetType() != kTypeString || !pHolder->HasValue()) {
        return FALSE;
    }
    if (pchBuffer == nullptr) {
        return TRUE;
    }
    const char* pchText = pHolder->GetText();
    if (pchText == nullptr) {
        return FALSE;
    }
    if (nLength <= 0) {
        return TRUE;
    }
    // At most nLength - 1 bytes, and never the first half of a double-byte
    // character without its second half.
    size_t cbLimit = static_cast<size_t>(nLength) - 1;
    size_t cbCopied = 0;
    // Goes character by character from the start, since a second byte can look like a lead byte.
    // For "A" and one double-byte character, nLength 4 copies all three bytes; nLength 3 has a
    // limit of 2, so the pair does not fit and only "A" is copied.
    while (cbCopied < cbLimit && pchText[cbCopied] != '\0') {
        if (IsLeadByte(pchText[cbCopied])) {
            if (cbCopied + 1 >= cbLimit || pchText[cbCopied + 1] == '\0') {
                break;
            }
            pchBuffer[cbCopied] = pchText[cbCopied];
            ++cbCopied;
        }
        pchBuffer[cbCopied] = pchText[cbCopied];
        ++cbCopied;
    }
    // Clears the whole rest of the buffer, which must really be nLength bytes long. At most
    // nLength - 1 were copied, so at least one zero ends the text.
    for (size_t i = cbCopied; i < static_cast<size_t>(nLength); ++i) {
        pchBuffer[i] = '\0';
    }
    return TRUE;
}

// The entry's type picks the output used; the other one is not touched.
BOOL SettingsRepository::Get(DWORD dwId, LONG* pnValue, char* pchBuffer, LONG nLength) {
    ValueHolder* pHolder = Find(dwId, kAnyKindMask);
    if (pHolder == nullptr) {
        return FALSE;
    }
    if (pHolder->GetType() == kTypeInteger) {
        return GetInteger(dwId, pnValue);
    }
    return GetString(dwId, pchBuffer, nLength);
}

// A missing value and a real 0 look the same here; GetInteger tells them apart.
LONG SettingsRepository::GetIntegerValue(DWORD dwId) {
    LONG nValue = 0;
    return GetInteger(dwId, &nValue) ? nValue : 0;
}

// Hands out the holder's text without copying it and, unlike GetString, without asking HasValue
// first.
const char* SettingsRepository::GetStringValue(DWORD dwId) {
    ValueHolder* pHolder = Find(dwId, kAnyKindMask);
    if (pHolder == nullptr || pHolder->GetType() != kTypeString) {
        return nullptr;
    }
    return pHolder->GetText();
}

// Changes the value in memory; putting it into storage takes a separate Write. The holder's own
// answer is passed on.
BOOL SettingsRepository::SetInteger(DWORD dwId, LONG nValue) {
    ValueHolder* pHolder = Find(dwId, kAnyKindMask);
    if (pHolder == nullptr || pHolder->GetType() != kTypeInteger) {
        return FALSE;
    }
    return pHolder->SetInteger(nValue);
}

BOOL SettingsRepository::SetString(DWORD dwId, const char* pchValue) {
    ValueHolder* pHolder = Find(dwId, kAnyKindMask);
    if (pHolder == nullptr || pHolder->GetType() != kTypeString) {
        return FALSE;
    }
    return pHolder->SetString(pchValue);
}

BOOL SettingsRepository::Set(DWORD dwId, LONG nValue, const char* pchValue) {
    ValueHolder* pHolder = Find(dwId, kAnyKindMask);
    if (pHolder == nullptr) {
        return FALSE;
    }
    if (pHolder->GetType() == kTypeInteger) {
        return pHolder->SetInteger(nValue);
    }
    if (pHolder->GetType() == kTypeString) {
        return pHolder->SetString(pchValue);
    }
    return FALSE;
}

// The row must name a source and its place must hold a setting, as neither is tested here. A
// source without a value leaves the default as it was.
void SettingsRepository::RefreshDefault(const SettingDefinition* pRow, DWORD dwIndex) {
    ValueHolder* pSource = Find(pRow->dwDefaultSource, kAnyKindMask);
    if (pSource == nullptr || !pSource->HasValue()) {
        return;
    }
    apSettings[dwIndex]->SetDefault(pSource->GetValue());
}

Status SettingsRepository::Write(DWORD dwId) {
    IniFileSetting* pSetting = FindSetting(dwId, kStoredKindMask);
    return pSetting != nullptr ? pSetting->Write() : kStatusRefused;
}

Status SettingsRepository::Delete(DWORD dwId) {
    IniFileSetting* pSetting = FindSetting(dwId, kStoredKindMask);
    return pSetting != nullptr ? pSetting->Delete() : kStatusRefused;
}

// Stops at the first failure, with the earlier rows already read, and names the failing row if
// asked. Table order matters: a default source is an earlier entry, so its turn comes before the
// rows that depend on it.
Status SettingsRepository::ReadInitialInfo(const char** ppchFailedName) {
    TracedCall call("SettingsRepository::ReadInitialInfo");
    if (pSettingTable == nullptr) {
        return kStatusOk;
    }
    for (const SettingDefinition* pRow = pSettingTable; pRow->dwId != kTableEnd; ++pRow) {
        if (!pRow->bInitialRead) {
            continue;
        }
        Status nStatus = Read(pRow->dwId);
        if (nStatus != kStatusOk) {
            if (ppchFailedName != nullptr) {
                *ppchFailedName = pRow->pchName;
            }
            return nStatus;
        }
    }
    return kStatusOk;
}

void SettingsRepository::LogInitialInfo() {
    TracedCall call("SettingsRepository::LogInitialInfo");
    // Every value line is printed at this level: without it there is nothing to do.
    if (pSettingTable == nullptr || !TraceLog::WouldPrint(kPrintInfo, 0)) {
        return;
    }
    for (const SettingDefinition* pRow = pSettingTable; pRow->dwId != kTableEnd; ++pRow) {
        DWORD dwIndex = SettingIndex(pRow->dwId);
        // The bound comes first, as places beyond the table's reach were never cleared; a null
        // place belongs to a row that made no entry.
        if (pRow->bInitialRead && dwIndex < nSettings && apSettings[dwIndex] != nullptr) {
            apSettings[dwIndex]->LogValue();
        }
    }
}
