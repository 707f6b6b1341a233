/*
 * Turns a list of product descriptions into an information file, loads the library on it and
 * steers it through the exports to the phase in which the selection page may be shown. Open does
 * this work and has to succeed before Show, Selected or SetDestination, which go through the
 * pKavori it creates. It writes the files first because InitializeProductInfo is given their
 * paths, then moves the phases on, then sets the values the page works from. IndexOf translates a
 * name into the index that the setting calls take.
 */
#include "dialog/page_suite.h"

#include <gtest/gtest.h>

namespace {

std::string Section(const SuiteProduct& product) {
    std::string text = "[" + product.name + "]\nShortName=" + product.name + "\nTargetDirectory=" + product.name +
                       "\nPlugInDLL=" + product.name + ".dll\nDisplayName=" + product.displayName +
                       "\nProductVersion=" + product.version + "\n";
    // The optional keys are written only for products that need them. Without the flag the line is
    // absent, so the library's own default applies and is tested with it.
    if (product.bFixed) {
        text += "MayBeDeselected=0\n";
    }
    if (product.bHidden) {
        text += "Hidden=1\n";
    }
    if (!product.uninstDll.empty()) {
        text += "UnInstDLL=" + product.uninstDll + "\n";
    }
    return text;
}

}  // namespace

SuiteProduct MakeProduct(const std::string& name, const std::string& displayName, const std::string& version,
                         int32_t nSize, int32_t nSelected) {
    SuiteProduct product;
    product.name = name;
    product.displayName = displayName;
    product.version = version;
    product.nSize = nSize;
    product.nSelected = nSelected;
    return product;
}

std::string PageSuite::ModulePath() {
    return ProgramDirectory() + "\\" + ModuleName();
}

void PageSuite::WriteFiles(const std::vector<SuiteProduct>& products) {
    std::string text = "[Suite Products]\n";
    for (size_t i = 0; i < products.size(); ++i) {
        // The keys count from 1, so products[0] becomes Product1Description. The value must equal
        // the section name that Section writes for the same product.
        text += "Product" + std::to_string(i + 1) + "Description=" + products[i].name + "\n";
    }
    for (const SuiteProduct& product : products) {
        text += Section(product);
    }
    WriteFileBytes(dir.File("products.ini"), text);
    WriteFileBytes(dir.File("plugins.ini"), "");
}

std::string PageSuite::GermanModulePath() {
    return ProgramDirectory() + "\\kavori_sample_res_de.dll";
}

void PageSuite::SetDestination(const std::string& path) {
    EXPECT_EQ(KAVORI_OK, pKavori->SetGeneralSetting(KAVORI_GENERAL_DestinationDir, 0, path.c_str()));
}

uint32_t PageSuite::IndexOf(const std::string& name) {
    // Stays in place if the lookup fails. The check below does not stop the test, so a caller then
    // passes on an index that belongs to no product of these small suites.
    uint32_t dwIndex = 0xFFFFFFFFu;
    EXPECT_EQ(KAVORI_OK, pKavori->GetProductIndex(name.c_str(), &dwIndex)) << name;
    return dwIndex;
}

void PageSuite::Open(const std::vector<SuiteProduct>& products, int32_t nCommonSize) {
    WriteFiles(products);
    pKavori = std::make_unique<KavoriLibrary>();
    ASSERT_TRUE(pKavori->IsLoaded()) << KavoriLibrary::Path();
    KavoriLibrary& kavori = *pKavori;
    ASSERT_EQ(KAVORI_OK,
              kavori.InitializeProductInfo(dir.File("products.ini").c_str(), dir.File("plugins.ini").c_str(), nullptr));
    // Every product passes the checks of phases 2 and 3.
    for (uint32_t dwPhase : {KAVORI_PHASE_CHECKED, KAVORI_PHASE_SELECTABLE}) {
        uint32_t dwAttribute = dwPhase == KAVORI_PHASE_CHECKED ? KAVORI_PRODUCT_ATTR_20101 : KAVORI_PRODUCT_ATTR_20118;
        for (const SuiteProduct& product : products) {
            // The index is looked up again in each round, so nothing here relies on indices
            // staying the same across NextPhase.
            ASSERT_EQ(KAVORI_OK, kavori.SetProductSetting(IndexOf(product.name), dwAttribute, 0, nullptr));
        }
        uint32_t dwCount = 0;
        ASSERT_EQ(KAVORI_OK, kavori.NextPhase(&dwCount));
        // A product that dropped out on the way is caught here, before it could look like a
        // missing row on the page.
        ASSERT_EQ(products.size(), dwCount);
    }
    for (const SuiteProduct& product : products) {
        uint32_t dwIndex = IndexOf(product.name);
        ASSERT_EQ(KAVORI_OK,
                  kavori.SetProductSetting(dwIndex, KAVORI_PRODUCT_ATTR_Selected, product.nSelected, nullptr));
        ASSERT_EQ(KAVORI_OK,
                  kavori.SetProductSetting(dwIndex, KAVORI_PRODUCT_ATTR_InstallSize, product.nSize, nullptr));
        ASSERT_EQ(KAVORI_OK, kavori.SetProductSetting(dwIndex, KAVORI_PRODUCT_ATTR_Installed,
                                                      product.bInstalled ? 1 : 0, nullptr));
    }
    ASSERT_EQ(KAVORI_OK, kavori.SetGeneralSetting(KAVORI_GENERAL_ATTR_CommonComponentsSize, nCommonSize, nullptr));
}

int32_t PageSuite::Show(const char* pchCaption, int32_t* pnPageResult, uint32_t* pdwCount, HWND hwndParent,
                        uint32_t dwBitmapId) {
    // Blocks until the page has ended, so a ScriptedUser must exist before the call. modulePath is
    // read at each call, which lets UseModule take effect between showings.
    return pKavori->ShowSelProdDialog(modulePath.c_str(), hwndParent, pchCaption, dwBitmapId, pnPageResult, pdwCount);
}

int32_t PageSuite::Selected(const std::string& name) {
    // Neither 0 nor 1, so a failed read cannot pass for a real selection.
    int32_t nValue = -99;
    EXPECT_EQ(KAVORI_OK, pKavori->GetProductSetting(IndexOf(name), KAVORI_PRODUCT_ATTR_Selected, &nValue, nullptr, 0))
        << name;
    return nValue;
}
