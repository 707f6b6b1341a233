#include "products/product.h"

#include "kavori.h"
#include "settings/setting_tables.h"
#include "settings/settings_memory.h"
#include "settings/value_holder.h"

#include <new>

namespace {

// The non-empty rule of the section-naming settings, asked of the text itself.
bool HasText(ValueHolder* pHolder) {
    const char* pchText = pHolder->GetText();
    return pchText != nullptr && *pchText != '\0';
}

bool CopyText(std::string& target, const char* pchText) {
    try {
        target.assign(pchText);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

std::unique_ptr<Product> Product::Create() {
    if (!SettingsMemory::MayAllocate()) {
        return nullptr;
    }
    std::unique_ptr<Product> pProduct(new (std::nothrow) Product());
    if (!pProduct) {
        return nullptr;
    }
    // In the order of ProductStorage; the repository keeps the pointers it needs.
    const auto apStorageMap =
        MakeStorageMap<kProductStorageCount>(&pProduct->iniProductSection, &pProduct->iniPlugInSection);
    pProduct->pSettings =
        MakeOwned<SettingsRepository>(kGroupProduct, kProductAttributeTable, kProductSettingTable, apStorageMap.data());
    if (!pProduct->pSettings) {
        return nullptr;
    }
    return pProduct;
}

Product::~Product() = default;

BOOL Product::BindStorages(const char* pchPath1, const char* pchPath2) {
    ValueHolder* pName = pSettings->Find(KAVORI_PRODUCT_ProductName, kAnyKindMask);
    if (pName == nullptr || !HasText(pName) || !CopyText(productSectionName, pName->GetText())) {
        return FALSE;
    }
    iniProductSection.Bind(pchPath1, productSectionName.c_str());

    ValueHolder* pPlugIn = pSettings->Find(KAVORI_PRODUCT_PlugInDLL, kAnyKindMask);
    if (pPlugIn == nullptr) {
        return FALSE;
    }
    if (!pPlugIn->HasValue()) {
        // From the product's own section, just bound; a failure shows below as
        // a missing value.
        pSettings->Read(KAVORI_PRODUCT_PlugInDLL);
    }
    if (!HasText(pPlugIn) || !CopyText(plugInSectionName, pPlugIn->GetText())) {
        return FALSE;
    }
    iniPlugInSection.Bind(pchPath2, plugInSectionName.c_str());
    return TRUE;
}
