// The suite's products in the lists of the four setup phases.
#pragma once

#include "products/product_filter.h"
#include "products/products_list.h"
#include "settings/settings_repository.h"

#include <array>
#include <cstddef>
#include <memory>

class Product;

// The page on which the user chooses, as the products see it. The window code
// implements it, so that the products do not depend on the window code.
class ProductsSelectionPage {
public:
    // Shows the page modally over the list, borrowed for the showing; a
    // KAVORI_PAGE_ result, KAVORI_PAGE_NOT_SHOWN when it could not be shown.
    virtual LONG Show(ProductsList* pProductsList) = 0;

protected:
    ~ProductsSelectionPage() = default;
};

class ProductsInfo {
public:
    ProductsInfo();
    ~ProductsInfo();
    ProductsInfo(const ProductsInfo&) = delete;
    ProductsInfo& operator=(const ProductsInfo&) = delete;

    // Reads the products into the list of phase 1 and enters phase 1. On failure
    // *ppchFailedSetting and *ppchProductName (when given) name what failed; either
    // may be none. The product name is this object's copy: it stays valid until
    // the next call, also after the products it named are gone.
    Status InitializeProductsInfo(const char* pchPath1, const char* pchPath2, const char** ppchFailedSetting,
                                  const char** ppchProductName);
    DWORD GetPhase() const { return currentPhase; }
    // Makes a phase up to the highest one entered current again; its list is
    // kept as it was last derived.
    BOOL SetPhase(DWORD dwPhase);
    // Derives the next phase's list from the current list and enters it.
    BOOL NextPhase();
    DWORD GetProductsCount() const;
    // The product at that position of the current list, or none.
    Product* GetProduct(DWORD dwIndex) const;
    // The repository of the product at that position of the current list, or none.
    SettingsRepository* GetProductSettings(DWORD dwIndex) const;
    BOOL GetProductIndex(const char* pchName, DWORD* pdwIndex) const;
    // Shows the product selection page in phase 3 over the phase's list.
    // *pnResult (when given) gets the page's result, a KAVORI_PAGE_ value. 1 when it was shown.
    BOOL ShowProductsSelectionDialog(const char* pchModulePath, HWND hwndParent, ProductsSelectionPage& page,
                                     LONG* pnResult);
    // Back to phase 0 without products.
    void Destroy();

private:
    static constexpr size_t kListSlots = 64;

    ProductsList* CurrentList() const;
    void ForgetFilteredProducts();

    // The list of phase 1, the owner of the products.
    std::unique_ptr<FullProductsList> pFullList;
    // The lists of the later phases, indexed by phase; the slots of phases 0 and
    // 1 and those after the last phase stay empty. They refer to the full list's
    // products, so they are destroyed before it.
    std::array<std::unique_ptr<FilteredProductsList>, kListSlots> apFilteredLists;
    DWORD lastPhase;
    DWORD currentPhase{KAVORI_PHASE_NONE};
    DWORD highestPhase{KAVORI_PHASE_NONE};
    SettingFilter filterSelected;
    SettingFilter filter20101;
    TwoSettingsFilter filter20118OrAlwaysCall;
    SettingFilter filter20118;
    SettingFilter filter20119;
    ReadFailure failure;
};
