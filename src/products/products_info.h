// The suite's products in the lists of the four setup phases.
#pragma once

#include "settings/settings_repository.h"

class ProductsInfo {
public:
    ProductsInfo();
    ~ProductsInfo();
    ProductsInfo(const ProductsInfo&) = delete;
    ProductsInfo& operator=(const ProductsInfo&) = delete;

    // On failure *ppchFailedSetting and *ppchProductName (when given) name what
    // failed; either may be none. The product name stays valid until the next call.
    Status InitializeProductsInfo(const char* pchPath1, const char* pchPath2, const char** ppchFailedSetting,
                                  const char** ppchProductName);
    DWORD GetPhase() const { return currentPhase; }
    BOOL SetPhase(DWORD dwPhase);
    BOOL NextPhase();
    DWORD GetProductsCount() const;
    // The repository of the product at that position of the current list, or none.
    SettingsRepository* GetProductSettings(DWORD dwIndex);
    BOOL GetProductIndex(const char* pchName, DWORD* pdwIndex) const;
    BOOL ShowProductsSelectionDialog(const char* pchModulePath, HWND hwndParent, const char* pchCaption,
                                     DWORD dwBitmapId, SettingsRepository* pGeneralSettings, LONG* pnResult);
    void Destroy();

private:
    DWORD lastPhase;
    DWORD currentPhase;
    DWORD highestPhase;
};
