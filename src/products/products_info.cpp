#include "products/products_info.h"

#include "kavori.h"
#include "products/product.h"
#include "settings/settings_memory.h"
#include "trace/trace_log.h"
#include "trace/traced_call.h"

namespace {

constexpr DWORD kLastPhase = KAVORI_PHASE_INSTALL;

}  // namespace

ProductsInfo::ProductsInfo()
    : lastPhase(kLastPhase),

      filterSelected(KAVORI_PRODUCT_ATTR_Selected, 0),
      filter20101(KAVORI_PRODUCT_ATTR_20101, 1),
      filter20118OrAlwaysCall(KAVORI_PRODUCT_ATTR_20118, 1, KAVORI_PRODUCT_AlwaysCallPlugInDLL, 0),
      filter20118(KAVORI_PRODUCT_ATTR_20118, 1),
      filter20119(KAVORI_PRODUCT_ATTR_20119, 1) {
    // A list that cannot be created leaves its slot empty: its phase is then
    // never entered and the initialisation reports no memory.
    pFullList = MakeOwned<FullProductsList>();
    // The negate flag of this filter is 1, so the list keeps products whose attribute is 0.
    apFilteredLists[KAVORI_PHASE_CHECKED] = MakeOwned<FilteredProductsList>(&filter20101);
    // Either condition is enough: with 20118 at 1, a product still gets in when
    // AlwaysCallPlugInDLL is non-zero.
    apFilteredLists[KAVORI_PHASE_SELECTABLE] = MakeOwned<FilteredProductsList>(&filter20118OrAlwaysCall);
    apFilteredLists[KAVORI_PHASE_INSTALL] = MakeOwned<FilteredProductsList>(&filterSelected);
    // All three filters must pass here: Selected non-zero, 20118 and 20119 both 0. A product that
    // AlwaysCallPlugInDLL alone let into the previous list is dropped if its 20118 is still 1.
    if (apFilteredLists[KAVORI_PHASE_INSTALL]) {
        apFilteredLists[KAVORI_PHASE_INSTALL]->AddFilter(&filter20118);
        apFilteredLists[KAVORI_PHASE_INSTALL]->AddFilter(&filter20119);
    }
}

ProductsInfo::~ProductsInfo() = default;

Status ProductsInfo::InitializeProductsInfo(const char* pchPath1, const char* pchPath2, const char** ppchFailedSetting,
                                            const char** ppchProductName) {
    TracedCall call("ProductsInfo::InitializeProductsInfo", pchPath1, pchPath2);
    // Phase 0 has no list, so after a failure the count is 0 and lookups find nothing.
    currentPhase = KAVORI_PHASE_NONE;
    failure.Clear();
    Status nStatus = kStatusNoMemory;
    if (pFullList) {
        // The derived lists only refer to the products; forget them before
        // the full list destroys them.
        ForgetFilteredProducts();
        pFullList->RemoveAll();
        nStatus = pFullList->ReadProducts(pchPath1, pchPath2, &failure);
    }
    if (nStatus != kStatusOk) {
        // The outputs are written only on failure. Without a full list nothing was read, and the
        // cleared record gives null for both.
        if (ppchFailedSetting != nullptr) {
            *ppchFailedSetting = failure.GetSettingName();
        }
        if (ppchProductName != nullptr) {
            *ppchProductName = failure.GetProductName();
        }
        return nStatus;
    }
    pFullList->LogInitialProductsInfo();
    currentPhase = KAVORI_PHASE_ALL;
    return kStatusOk;
}

BOOL ProductsInfo::SetPhase(DWORD dwPhase) {
    if (dwPhase > highestPhase) {
        return FALSE;
    }
    currentPhase = dwPhase;
    return TRUE;
}

BOOL ProductsInfo::NextPhase() {
    DWORD dwNext = currentPhase + 1;
    // The range check comes before the lookup. From phase 0 the next slot is 1, which stays empty,
    // so this method cannot enter phase 1.
    FilteredProductsList* pNext = dwNext <= lastPhase ? apFilteredLists[dwNext].get() : nullptr;
    if (pNext == nullptr || CurrentList() == nullptr) {
        return FALSE;
    }
    // The source must be taken before currentPhase changes, because CurrentList() depends on it
    // and CopyFiltered empties its target first.
    pNext->CopyFiltered(*CurrentList());
    // Going forward from an earlier phase makes the phases after it
    // unreachable until they are derived again.
    currentPhase = dwNext;
    // Going back from phase 4 to 2 and then forward to 3 lowers this from 4 to 3, so SetPhase(4)
    // fails until phase 4 is derived again.
    highestPhase = dwNext;
    return TRUE;
}

ProductsList* ProductsInfo::CurrentList() const {
    if (currentPhase == KAVORI_PHASE_ALL) {
        return pFullList.get();
    }
    return currentPhase < kListSlots ? apFilteredLists[currentPhase].get() : nullptr;
}

void ProductsInfo::ForgetFilteredProducts() {
    for (DWORD dwPhase = KAVORI_PHASE_CHECKED; dwPhase <= lastPhase; ++dwPhase) {
        if (apFilteredLists[dwPhase]) {
            apFilteredLists[dwPhase]->RemoveAll();
        }
    }
}

DWORD ProductsInfo::GetProductsCount() const {
    ProductsList* pList = CurrentList();
    return pList != nullptr ? pList->GetProductsCount() : 0;
}

Product* ProductsInfo::GetProduct(DWORD dwIndex) const {
    ProductsList* pList = CurrentList();
    return pList != nullptr ? pList->GetProduct(dwIndex) : nullptr;
}

SettingsRepository* ProductsInfo::GetProductSettings(DWORD dwIndex) const {
    Product* pProduct = GetProduct(dwIndex);
    return pProduct != nullptr ? pProduct->GetSettings() : nullptr;
}

BOOL ProductsInfo::GetProductIndex(const char* pchName, DWORD* pdwIndex) const {
    ProductsList* pList = CurrentList();
    return pList != nullptr && pList->FindProduct(pchName, pdwIndex) ? TRUE : FALSE;
}

BOOL ProductsInfo::ShowProductsSelectionDialog(const char* pchModulePath, HWND hwndParent, ProductsSelectionPage& page,
                                               LONG* pnResult) {
    TracedCall call("ProductsInfo::ShowProductsSelectionDialog", pchModulePath, hwndParent);
    if (currentPhase != KAVORI_PHASE_SELECTABLE) {
        TraceLog::Print(kPrintInfo, 0, "%s", "Invalid phase.\n");
        return FALSE;
    }
    LONG nResult = page.Show(CurrentList());
    if (pnResult != nullptr) {
        *pnResult = nResult;
    }
    return nResult != KAVORI_PAGE_NOT_SHOWN ? TRUE : FALSE;
}

// The list objects and their filters survive, so the products can be read again afterwards.
void ProductsInfo::Destroy() {
    ForgetFilteredProducts();
    if (pFullList) {
        pFullList->RemoveAll();
    }
    currentPhase = KAVORI_PHASE_NONE;
}
