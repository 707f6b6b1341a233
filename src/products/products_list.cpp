#include "products/products_list.h"

#include "kavori.h"
#include "products/product.h"
#include "products/product_entries.h"
#include "products/product_filter.h"
#include "text/bounded_copy.h"
#include "trace/trace_log.h"
#include "trace/traced_call.h"

#include <cstring>

namespace {

// Trace lines never hand a null text to "%s".
const char* Printable(const char* pchText) {
    return pchText != nullptr ? pchText : "(null)";
}

const char* ProductName(Product* pProduct) {
    SettingsRepository* pSettings = pProduct->GetSettings();
    return pSettings != nullptr ? pSettings->GetStringValue(KAVORI_PRODUCT_ProductName) : nullptr;
}

}  // namespace

void ReadFailure::Clear() {
    pchSettingName = nullptr;
    bHasProductName = false;
    szProductName[0] = '\0';
}

// The flag, not the buffer, records whether a name was given, so an empty name stays distinct from
// none. The setting name is kept as a pointer and must outlive this record.
void ReadFailure::Set(const char* pchSetting, const char* pchProduct) {
    pchSettingName = pchSetting;
    bHasProductName = pchProduct != nullptr;
    CopyBounded(szProductName, sizeof(szProductName), pchProduct);
}

Product* ProductsList::GetProduct(DWORD dwIndex) const {
    return dwIndex < dwCount ? ProductAt(dwIndex) : nullptr;
}

// A product without a name is skipped, and with duplicate names the lowest index wins. *pdwIndex
// is written only on a match, and a caller who just wants to know whether the product exists can
// pass null.
BOOL ProductsList::FindProduct(const char* pchName, DWORD* pdwIndex) const {
    if (pchName == nullptr) {
        return FALSE;
    }
    for (DWORD i = 0; i < dwCount; ++i) {
        const char* pchProductName = ProductName(ProductAt(i));
        if (pchProductName != nullptr && lstrcmpiA(pchProductName, pchName) == 0) {
            if (pdwIndex != nullptr) {
                *pdwIndex = i;
            }
            return TRUE;
        }
    }
    return FALSE;
}

FullProductsList::FullProductsList() = default;

FullProductsList::~FullProductsList() = default;

// Slots from dwCount on hold no product, so only those below it need a reset.
void FullProductsList::RemoveAll() {
    for (DWORD i = 0; i < dwCount; ++i) {
        apProducts[i].reset();
    }
    dwCount = 0;
}

BOOL FullProductsList::AddProduct(std::unique_ptr<Product> pProduct) {
    // The last product goes into slot 126; at a count of 127 the next one is refused and slot 127
    // stays null.
    if (dwCount >= kMaxProducts) {
        return FALSE;
    }
    apProducts[dwCount] = std::move(pProduct);
    ++dwCount;
    return TRUE;
}

Product* FullProductsList::ProductAt(DWORD dwIndex) const {
    return apProducts[dwIndex].get();
}

// A null filter leaves the first slot free, and the list then takes every product until AddFilter
// fills a slot.
FilteredProductsList::FilteredProductsList(ProductFilter* pFilter) {
    apFilters[0] = pFilter;
}

// Old pointers stay in the array but are out of reach, because the lookups stop at dwCount. They
// must not be followed: their products may be destroyed next.
void FilteredProductsList::RemoveAll() {
    dwCount = 0;
}

BOOL FilteredProductsList::AddProduct(Product* pProduct) {
    if (dwCount >= kMaxProducts) {
        return FALSE;
    }
    apProducts[dwCount] = pProduct;
    ++dwCount;
    return TRUE;
}

BOOL FilteredProductsList::AddFilter(ProductFilter* pFilter) {
    // The loop variable is a reference to the slot, so the assignment below changes the array and
    // not a copy. With all ten slots taken the filter is refused.
    for (ProductFilter*& pSlot : apFilters) {
        if (pSlot == nullptr) {
            pSlot = pFilter;
            return TRUE;
        }
    }
    return FALSE;
}

// The first refusal decides, and empty slots are skipped.
bool FilteredProductsList::Passes(Product* pProduct) const {
    for (ProductFilter* pFilter : apFilters) {
        if (pFilter != nullptr && !pFilter->Accepts(pProduct)) {
            return false;
        }
    }
    return true;
}

void FilteredProductsList::CopyFiltered(const ProductsList& source) {
    // The source must be another list: emptying this one first would leave nothing to copy from
    // itself.
    RemoveAll();
    for (DWORD i = 0; i < source.GetProductsCount(); ++i) {
        Product* pProduct = source.GetProduct(i);
        if (Passes(pProduct)) {
            // The result can be ignored: the source holds at most 127 products and this list
            // starts empty, so there is room for each.
            AddProduct(pProduct);
        }
    }
    LogProductsNames();
}

Status FullProductsList::ReadProducts(const char* pchPath1, const char* pchPath2, ReadFailure* pFailure) {
    Status nStatus = kStatusOk;
    for (int n = 1; nStatus == kStatusOk; ++n) {
        // The read always ends the text: the buffer need not be cleared.
        char szValue[kEntryValueSize];
        szValue[0] = '\0';
        if (!ReadProductEntry(pchPath1, n, szValue, sizeof(szValue))) {
            break;
        }
        std::unique_ptr<Product> pProduct = Product::Create();
        if (!pProduct) {
            nStatus = kStatusNoMemory;
            if (pFailure != nullptr) {
                pFailure->Set(nullptr, szValue);
            }
            break;
        }
        TraceLog::Print(kPrintInfo, 0, "[Product [%s]]\n", szValue);
        SettingsRepository* pSettings = pProduct->GetSettings();
        pSettings->SetString(KAVORI_PRODUCT_ProductName, szValue);
        pProduct->BindStorages(pchPath1, pchPath2);
        const char* pchFailedSetting = nullptr;
        nStatus = pSettings->ReadInitialInfo(&pchFailedSetting);
        if (nStatus != kStatusOk && pFailure != nullptr) {
            // Before its DisplayName has a value, the product goes by its ProductName.
            const char* pchDisplayName = pSettings->GetStringValue(KAVORI_PRODUCT_DisplayName);
            pFailure->Set(pchFailedSetting, pchDisplayName != nullptr ? pchDisplayName : szValue);
        }
        // Also a product whose reading failed: emptying the list below destroys
        // it. A product the list has no room for goes at once.
        AddProduct(std::move(pProduct));
    }
    if (nStatus != kStatusOk) {
        RemoveAll();
    }
    return nStatus;
}

void ProductsList::LogInitialProductsInfo() const {
    TracedCall call("ProductsList::LogInitialProductsInfo");
    for (DWORD i = 0; i < dwCount; ++i) {
        Product* pProduct = ProductAt(i);
        TraceLog::Print(kPrintInfo, 0, "[#%d [%s]]\n", static_cast<int>(i), Printable(ProductName(pProduct)));
        if (pProduct->GetSettings() != nullptr) {
            pProduct->GetSettings()->LogInitialInfo();
        }
    }
}

void ProductsList::LogProductsNames() const {
    TracedCall call("ProductsList::LogProductsNames");
    TraceLog::Print(kPrintInfo, 0, "%s", "Products in the list:\n");
    for (DWORD i = 0; i < dwCount; ++i) {
        TraceLog::Print(kPrintInfo, 0, "%s\n", Printable(ProductName(ProductAt(i))));
    }
}

BOOL ProductsList::NotInstalledUninstallableProductExists() const {
    TracedCall call("ProductsList::NotInstalledUninstallableProductExists");
    for (DWORD i = 0; i < dwCount; ++i) {
        SettingsRepository* pSettings = ProductAt(i)->GetSettings();
        if (pSettings == nullptr) {
            continue;
        }
        const char* pchUnInstDll = pSettings->GetStringValue(KAVORI_PRODUCT_UnInstDLL);
        // An empty UnInstDLL counts the same as a missing one. The first match ends the search,
        // and the index traced below counts from 0.
        if (pSettings->GetIntegerValue(KAVORI_PRODUCT_ATTR_Installed) == 0 && pchUnInstDll != nullptr &&
            *pchUnInstDll != '\0') {
            TraceLog::Print(kPrintInfo, 0, "There is not-installed uninstallable product in the list: [%d].\n",
                            static_cast<int>(i));
            return TRUE;
        }
    }
    TraceLog::Print(kPrintInfo, 0, "%s", "There are no not-installed uninstallable products in the list.\n");
    return FALSE;
}
