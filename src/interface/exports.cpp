// The 21 exported functions. Each is thin: it takes the process-wide export
// lock and opens its trace scope (ExportCall), clears
// the last-error message where it returns a result, checks its pointers, hands
// the work to the products or general information and turns the outcome into
// a result code.
#include "kavori.h"

#include "dialog/selection_page.h"
#include "interface/export_call.h"
#include "interface/last_error.h"
#include "interface/process_objects.h"
#include "products/products_info.h"
#include "settings/general_info.h"
#include "settings/secret_settings.h"
#include "text/bounded_copy.h"
#include "trace/trace_log.h"

#include <cstdio>
#include <cstring>

namespace {

bool g_bLoggingStarted = false;
// Set while KAVORI_ShowSelProdDialog runs its page. The page borrows the
// phase-3 list for that long, and its message loop lets the installer's own
// window procedures and timers call in on this thread meanwhile.
bool g_bPageShown = false;

// The exports that would change the list under the page refuse while it is shown.
bool RefusedWhilePageShown(const char* pchFunction) {
    if (!g_bPageShown) {
        return false;
    }
    char szMessage[LastError::kMessageSize];
    std::snprintf(szMessage, sizeof(szMessage), "%s is refused while the product selection page is shown", pchFunction);
    LastError::Set(szMessage);
    return true;
}

// The page of one KAVORI_ShowSelProdDialog call, as the products see it.
class ExportedPage : public ProductsSelectionPage {
public:
    explicit ExportedPage(const SelectionPageRequest& requestIn) : request(requestIn) {}

    LONG Show(ProductsList* pProductsList) override {
        request.pProductsList = pProductsList;
        g_bPageShown = true;
        LONG nResult = ShowSelectionPage(request);
        g_bPageShown = false;
        return nResult;
    }

private:
    SelectionPageRequest request;
};

// May be null when the repository could not be made, so callers check the result or pass it to a
// helper that does.
SettingsRepository* GeneralSettings() {
    return TheGeneralInfo().GetSettings();
}

// A path that is missing, or that its buffer would cut, is refused before
// anything is copied or bound: a cut path names another file.
bool FitsPathBuffer(const char* pchPath) {
    return FitsBounded(pchPath, kPathSize);
}

// Writes the current phase's product count where the caller asked for it.
void WriteCount(uint32_t* pdwCount) {
    // Exports call this only after their work has succeeded, so a failed call leaves the caller's
    // count as it was.
    if (pdwCount != nullptr) {
        *pdwCount = TheProductsInfo().GetProductsCount();
    }
}

// The value argument of a general setting in the trace; a secret never
// reaches it, under whichever identifier names it. Formatted with the scope
// text, so that the repository is asked only once the export lock is held.
struct GeneralValueArgument {
    uint32_t dwSettingId;
    const char* pchValue;
};

// Called while the trace scope formats its arguments. The mask stands in only for a secret text
// that was really given; a null is passed on as null.
void AppendArgument(TraceText& text, const GeneralValueArgument& value) {
    SettingsRepository* pSettings = GeneralSettings();
    bool bSecret = pSettings != nullptr && pSettings->IsSecret(value.dwSettingId);
    text.Append(bSecret && value.pchValue != nullptr ? kSecretMask : value.pchValue);
}

// The repository fills a LONG; the caller's integer is only touched on success,
// and then keeps its value when the setting is a text.
int32_t GetFrom(SettingsRepository* pSettings, uint32_t dwSettingId, int32_t* pnValue, char* pchBuffer,
                int32_t nBufferLength) {
    // Seeded with the caller's value so that a text setting changes nothing: if the caller's
    // integer is 7 and the repository fills only the buffer, 7 is written back.
    LONG nValue = pnValue != nullptr ? *pnValue : 0;
    // A null pnValue is passed on as null, so the repository can tell that no integer was asked
    // for. A missing repository and a failed Get give the same code.
    if (pSettings == nullptr ||
        !pSettings->Get(dwSettingId, pnValue != nullptr ? &nValue : nullptr, pchBuffer, nBufferLength)) {
        return kStatusRefused;
    }
    if (pnValue != nullptr) {
        *pnValue = static_cast<int32_t>(nValue);
    }
    return kStatusOk;
}

// The name of the table row an identifier names exactly, for the messages;
// none for an identifier of no row of the group.
const char* EntryName(const AttributeDefinition* pAttributes, const SettingDefinition* pSettings, DWORD dwId) {
    if (const SettingDefinition* pSetting = FindTableRow(pSettings, dwId)) {
        return pSetting->pchName;
    }
    const AttributeDefinition* pAttribute = FindTableRow(pAttributes, dwId);
    return pAttribute != nullptr ? pAttribute->pchName : nullptr;
}

// Reads or writes a setting through its storage; a failure leaves its message,
// which names the setting and, for a product's, the product (pchProduct).
// A general repository that could not be made at load answers as memory
// exhaustion does.
int32_t ReadOrWrite(SettingsRepository* pSettings, uint32_t dwSettingId, OperationKind nKind, const char* pchProduct) {
    bool bWrite = nKind == kOperationGeneralWrite || nKind == kOperationProductWrite;
    Status nStatus = kStatusNoMemory;
    if (pSettings != nullptr) {
        nStatus = bWrite ? pSettings->Write(dwSettingId) : pSettings->Read(dwSettingId);
    }
    if (nStatus == kStatusOk) {
        return kStatusOk;
    }
    bool bProduct = nKind == kOperationProductRead || nKind == kOperationProductWrite;
    const char* pchSetting = bProduct ? EntryName(kProductAttributeTable, kProductSettingTable, dwSettingId)
                                      : EntryName(kGeneralAttributeTable, kGeneralSettingTable, dwSettingId);
    return LastError::Format(nKind, nStatus, pchSetting, pchProduct);
}

// A product as its messages name it: its DisplayName, or before that has a
// value its ProductName.
const char* ProductNameOf(SettingsRepository* pSettings) {
    const char* pchName = pSettings->GetStringValue(KAVORI_PRODUCT_DisplayName);
    return pchName != nullptr ? pchName : pSettings->GetStringValue(KAVORI_PRODUCT_ProductName);
}

}  // namespace

extern "C" {

// Binds the general settings to two storages and reads their initial values. The steps are ordered
// so that a refused path changes nothing, while a failed read comes after the new storages have
// been bound.
int32_t KAVORI_CALL KAVORI_InitializeGeneralInfo(const char* pchPath1, const char* pchPath2) {
    ExportCall call("KAVORI_InitializeGeneralInfo", pchPath1, pchPath2);
    LastError::Clear();
    // Both paths are checked before either is copied; otherwise a bad second path would leave the
    // buffers half replaced.
    if (!FitsPathBuffer(pchPath1) || !FitsPathBuffer(pchPath2)) {
        return LastError::InvalidParameter("KAVORI_InitializeGeneralInfo");
    }
    PathBuffers& paths = ThePathBuffers();
    // The storages are bound to the process's own copies, so they do not depend on how long the
    // caller keeps its strings.
    CopyBounded(paths.szGeneralPath1, kPathSize, pchPath1);
    CopyBounded(paths.szGeneralPath2, kPathSize, pchPath2);
    GeneralInfo& generalInfo = TheGeneralInfo();
    generalInfo.BindStorages(paths.szGeneralPath1, paths.szGeneralPath2);
    SettingsRepository* pSettings = generalInfo.GetSettings();
    // The paths are bound by now, but there is no repository to read into; the caller gets the
    // memory error with its message.
    if (pSettings == nullptr) {
        return LastError::Format(kOperationGeneralRead, kStatusNoMemory, nullptr, nullptr);
    }
    // Filled by the read with the name of the setting that failed, for the message; it stays null
    // if the read names none.
    const char* pchFailedName = nullptr;
    Status nStatus = pSettings->ReadInitialInfo(&pchFailedName);
    if (nStatus != kStatusOk) {
        return LastError::Format(kOperationGeneralRead, nStatus, pchFailedName, nullptr);
    }
    // Reached only after a complete read, so a partly read set is not logged.
    pSettings->LogInitialInfo();
    return kStatusOk;
}

int32_t KAVORI_CALL KAVORI_InitializeProductInfo(const char* pchPath1, const char* pchPath2, uint32_t* pdwCount) {
    ExportCall call("KAVORI_InitializeProductInfo", pchPath1, pchPath2, pdwCount);
    LastError::Clear();
    if (RefusedWhilePageShown("KAVORI_InitializeProductInfo")) {
        return kStatusPhaseRefused;
    }
    if (!FitsPathBuffer(pchPath1) || !FitsPathBuffer(pchPath2)) {
        return LastError::InvalidParameter("KAVORI_InitializeProductInfo");
    }
    PathBuffers& paths = ThePathBuffers();
    CopyBounded(paths.szProductPath1, kPathSize, pchPath1);
    CopyBounded(paths.szProductPath2, kPathSize, pchPath2);
    const char* pchFailedSetting = nullptr;
    const char* pchProductName = nullptr;
    Status nStatus = TheProductsInfo().InitializeProductsInfo(paths.szProductPath1, paths.szProductPath2,
                                                              &pchFailedSetting, &pchProductName);
    if (nStatus != kStatusOk) {
        return LastError::Format(kOperationProductRead, nStatus, pchFailedSetting, pchProductName);
    }
    WriteCount(pdwCount);
    return kStatusOk;
}

void KAVORI_CALL KAVORI_DestroyInfo(void) {
    ExportCall call("KAVORI_DestroyInfo");
    // The page goes first, as Cancel would end it, so that it never shows or
    // marks products that are gone.
    if (g_bPageShown) {
        CancelSelectionPage();
    }
    TheProductsInfo().Destroy();
}

int32_t KAVORI_CALL KAVORI_SetPhase(uint32_t dwPhase, uint32_t* pdwCount) {
    ExportCall call("KAVORI_SetPhase", dwPhase, pdwCount);
    LastError::Clear();
    if (RefusedWhilePageShown("KAVORI_SetPhase")) {
        return kStatusPhaseRefused;
    }
    if (!TheProductsInfo().SetPhase(dwPhase)) {
        return kStatusPhaseRefused;
    }
    WriteCount(pdwCount);
    return kStatusOk;
}

// Takes the lock without a trace scope and leaves the last-error message alone, so it can be
// called between a failure and the fetching of its message.
uint32_t KAVORI_CALL KAVORI_GetPhase(void) {
    ExportLock lock;
    return TheProductsInfo().GetPhase();
}

int32_t KAVORI_CALL KAVORI_NextPhase(uint32_t* pdwCount) {
    ExportCall call("KAVORI_NextPhase", pdwCount);
    LastError::Clear();
    if (RefusedWhilePageShown("KAVORI_NextPhase")) {
        return kStatusPhaseRefused;
    }
    if (!TheProductsInfo().NextPhase()) {
        return kStatusPhaseRefused;
    }
    WriteCount(pdwCount);
    return kStatusOk;
}

int32_t KAVORI_CALL KAVORI_ShowSelProdDialog(const char* pchModulePath, KAVORI_HWND hwndParent, const char* pchCaption,
                                             uint32_t dwBitmapId, int32_t* pnDialogResult, uint32_t* pdwCount) {
    ExportCall call("KAVORI_ShowSelProdDialog", pchModulePath, hwndParent, pchCaption, dwBitmapId, pnDialogResult,
                    pdwCount);
    LastError::Clear();
    if (pchModulePath == nullptr) {
        return kStatusInvalidParameter;
    }
    // The page writes a LONG; the caller's integer keeps its value when the page writes nothing.
    LONG nResult = pnDialogResult != nullptr ? *pnDialogResult : 0;
    if (g_bPageShown) {
        // A second page would take over the first one's messages for good.
        if (pnDialogResult != nullptr) {
            *pnDialogResult = KAVORI_PAGE_NOT_SHOWN;
        }
        LastError::Set("A product selection page is already shown");
        return kStatusPhaseRefused;
    }
    char szFailure[LastError::kMessageSize] = {};
    SelectionPageRequest request = {pchModulePath,     reinterpret_cast<HWND>(hwndParent),
                                    pchCaption,        dwBitmapId,
                                    TheModuleHandle(), nullptr,
                                    GeneralSettings(), szFailure,
                                    sizeof(szFailure)};
    ExportedPage page(request);
    BOOL bShown = TheProductsInfo().ShowProductsSelectionDialog(pchModulePath, reinterpret_cast<HWND>(hwndParent), page,
                                                                pnDialogResult != nullptr ? &nResult : nullptr);
    if (pnDialogResult != nullptr) {
        *pnDialogResult = static_cast<int32_t>(nResult);
    }
    // What could not be loaded or made: why a page was not shown, or what it
    // was shown without.
    LastError::Set(szFailure);
    if (!bShown) {
        return kStatusPhaseRefused;
    }
    WriteCount(pdwCount);
    return kStatusOk;
}

// With a null pdwIndex the call simply tells whether the name is known. An unknown name leaves the
// caller's index unchanged.
int32_t KAVORI_CALL KAVORI_GetProductIndex(const char* pchName, uint32_t* pdwIndex) {
    ExportCall call("KAVORI_GetProductIndex", pchName, pdwIndex);
    LastError::Clear();
    if (pchName == nullptr) {
        return kStatusInvalidParameter;
    }
    DWORD dwIndex = 0;
    if (!TheProductsInfo().GetProductIndex(pchName, &dwIndex)) {
        return kStatusNoSuchProduct;
    }
    if (pdwIndex != nullptr) {
        *pdwIndex = dwIndex;
    }
    return kStatusOk;
}

// Two failures are kept apart: kStatusNoSuchProduct when the index leads to no settings,
// kStatusRefused when the setting itself cannot be given. Either way *pnValue is left alone.
int32_t KAVORI_CALL KAVORI_GetProductSetting(uint32_t dwProduct, uint32_t dwSettingId, int32_t* pnValue,
                                             char* pchBuffer, int32_t nBufferLength) {
    ExportCall call("KAVORI_GetProductSetting", dwProduct, dwSettingId, pnValue, pchBuffer, AsUnsigned(nBufferLength));
    LastError::Clear();
    SettingsRepository* pSettings = TheProductsInfo().GetProductSettings(dwProduct);
    if (pSettings == nullptr) {
        return kStatusNoSuchProduct;
    }
    return GetFrom(pSettings, dwSettingId, pnValue, pchBuffer, nBufferLength);
}

// Both a number and a text are handed to the repository, together with the identifier. Storing the
// value is the work of KAVORI_WriteProductSetting, which goes through the storage.
int32_t KAVORI_CALL KAVORI_SetProductSetting(uint32_t dwProduct, uint32_t dwSettingId, int32_t nValue,
                                             const char* pchValue) {
    ExportCall call("KAVORI_SetProductSetting", dwProduct, dwSettingId, AsUnsigned(nValue), pchValue);
    LastError::Clear();
    SettingsRepository* pSettings = TheProductsInfo().GetProductSettings(dwProduct);
    if (pSettings == nullptr) {
        return kStatusNoSuchProduct;
    }
    return pSettings->Set(dwSettingId, nValue, pchValue) ? kStatusOk : kStatusRefused;
}

int32_t KAVORI_CALL KAVORI_DeleteProductSetting(uint32_t dwProduct, uint32_t dwSettingId) {
    ExportCall call("KAVORI_DeleteProductSetting", dwProduct, dwSettingId);
    LastError::Clear();
    SettingsRepository* pSettings = TheProductsInfo().GetProductSettings(dwProduct);
    if (pSettings == nullptr) {
        return kStatusNoSuchProduct;
    }
    // The detailed status is reduced to one code, and no message is left for it.
    return pSettings->Delete(dwSettingId) == kStatusOk ? kStatusOk : kStatusRefused;
}

// Has no product to look up, so a missing repository is answered inside GetFrom as kStatusRefused.
int32_t KAVORI_CALL KAVORI_GetGeneralSetting(uint32_t dwSettingId, int32_t* pnValue, char* pchBuffer,
                                             int32_t nBufferLength) {
    ExportCall call("KAVORI_GetGeneralSetting", dwSettingId, pnValue, pchBuffer, AsUnsigned(nBufferLength));
    LastError::Clear();
    return GetFrom(GeneralSettings(), dwSettingId, pnValue, pchBuffer, nBufferLength);
}

int32_t KAVORI_CALL KAVORI_SetGeneralSetting(uint32_t dwSettingId, int32_t nValue, const char* pchValue) {
    // The text is wrapped with its identifier so that AppendArgument can mask a secret. Passing
    // pchValue directly, as the product export does, would put the secret into the trace.
    ExportCall call("KAVORI_SetGeneralSetting", dwSettingId, AsUnsigned(nValue),
                    GeneralValueArgument{dwSettingId, pchValue});
    LastError::Clear();
    SettingsRepository* pSettings = GeneralSettings();
    if (pSettings == nullptr || !pSettings->Set(dwSettingId, nValue, pchValue)) {
        return kStatusRefused;
    }
    return kStatusOk;
}

// A missing repository and a failed deletion give the same code, again without a message.
int32_t KAVORI_CALL KAVORI_DeleteGeneralSetting(uint32_t dwSettingId) {
    ExportCall call("KAVORI_DeleteGeneralSetting", dwSettingId);
    LastError::Clear();
    SettingsRepository* pSettings = GeneralSettings();
    if (pSettings == nullptr || pSettings->Delete(dwSettingId) != kStatusOk) {
        return kStatusRefused;
    }
    return kStatusOk;
}

int32_t KAVORI_CALL KAVORI_ReadProductSetting(uint32_t dwProduct, uint32_t dwSettingId) {
    ExportCall call("KAVORI_ReadProductSetting", dwProduct, dwSettingId);
    LastError::Clear();
    SettingsRepository* pSettings = TheProductsInfo().GetProductSettings(dwProduct);
    if (pSettings == nullptr) {
        return kStatusNoSuchProduct;
    }
    return ReadOrWrite(pSettings, dwSettingId, kOperationProductRead, ProductNameOf(pSettings));
}

int32_t KAVORI_CALL KAVORI_WriteProductSetting(uint32_t dwProduct, uint32_t dwSettingId) {
    ExportCall call("KAVORI_WriteProductSetting", dwProduct, dwSettingId);
    LastError::Clear();
    SettingsRepository* pSettings = TheProductsInfo().GetProductSettings(dwProduct);
    if (pSettings == nullptr) {
        return kStatusNoSuchProduct;
    }
    return ReadOrWrite(pSettings, dwSettingId, kOperationProductWrite, ProductNameOf(pSettings));
}

int32_t KAVORI_CALL KAVORI_ReadGeneralSetting(uint32_t dwSettingId) {
    ExportCall call("KAVORI_ReadGeneralSetting", dwSettingId);
    LastError::Clear();
    return ReadOrWrite(GeneralSettings(), dwSettingId, kOperationGeneralRead, nullptr);
}

int32_t KAVORI_CALL KAVORI_WriteGeneralSetting(uint32_t dwSettingId) {
    ExportCall call("KAVORI_WriteGeneralSetting", dwSettingId);
    LastError::Clear();
    return ReadOrWrite(GeneralSettings(), dwSettingId, kOperationGeneralWrite, nullptr);
}

// Must not clear the last error as other exports do, since that would wipe the message it is asked
// for. The result is terminated even when the message has to be cut.
void KAVORI_CALL KAVORI_GetLastErrorMessage(char* pchBuffer, uint32_t dwLength) {
    ExportCall call("KAVORI_GetLastErrorMessage", pchBuffer, dwLength);
    // The length check also guards the subtraction below: with a length of 0, dwLength - 1 would
    // wrap to the largest 32-bit value.
    if (pchBuffer == nullptr || dwLength == 0) {
        return;
    }
    const char* pchMessage = LastError::Get();
    size_t cchMessage = std::strlen(pchMessage);
    // One byte is kept for the terminator: with a length of 8, a message of 20 characters is cut
    // to 7, and one of 3 is copied whole.
    size_t cchCopy = cchMessage < dwLength - 1 ? cchMessage : dwLength - 1;
    std::memcpy(pchBuffer, pchMessage, cchCopy);
    // Fills the whole rest of the buffer, not just one terminator: 3 characters in a length of 8
    // are followed by 5 zeros. The caller must therefore own all dwLength bytes.
    std::memset(pchBuffer + cchCopy, 0, dwLength - cchCopy);
}

// The first call starts the log and later ones do nothing, so an installer may call it repeatedly.
// It opens no trace scope.
void KAVORI_CALL KAVORI_StartDebugLogging(void) {
    ExportLock lock;
    if (!g_bLoggingStarted) {
        TraceLog::Start(nullptr);
        g_bLoggingStarted = true;
    }
}

// Gives out the same module handle that KAVORI_ShowSelProdDialog passes on for the page.
KAVORI_HINSTANCE KAVORI_CALL KAVORI_GetKavoriDllInstance(void) {
    ExportLock lock;
    return reinterpret_cast<KAVORI_HINSTANCE>(TheModuleHandle());
}

}  // extern "C"
