// An ordered list of at most 127 products that either owns its products (the
// full list of phase 1) or refers to products of another list.
#pragma once

#include "settings/status.h"

#include <array>
#include <cstddef>
#include <memory>

class Product;
class ProductFilter;

constexpr size_t kProductSlots = 128;
constexpr DWORD kMaxProducts = 127;  // the last slot stays empty
constexpr size_t kFilterSlots = 10;
// A failed reading's product name is only ever shown in a message of this size.
constexpr size_t kFailedNameSize = 1024;

// What a failed reading names for the caller's message. The product name is a
// copy, so it outlives the products the failure destroyed.
class ReadFailure {
public:
    ReadFailure() = default;
    ReadFailure(const ReadFailure&) = delete;
    ReadFailure& operator=(const ReadFailure&) = delete;

    void Clear();
    // The constant name of the setting whose read failed, or none.
    const char* GetSettingName() const { return pchSettingName; }
    // The display name of the product being read, or none.
    const char* GetProductName() const { return bHasProductName ? szProductName : nullptr; }
    void Set(const char* pchSetting, const char* pchProduct);

private:
    const char* pchSettingName = nullptr;
    bool bHasProductName = false;
    char szProductName[kFailedNameSize] = {};
};

// Destroys a product leaving its slot only when the list owns its products.
class ProductRelease {
public:
    explicit ProductRelease(bool bOwnsIn = false) : bOwns(bOwnsIn) {}
    void operator()(Product* pProduct) const;

private:
    bool bOwns;
};

class ProductsList {
public:
    ProductsList(BOOL bOwns, ProductFilter* pFilter);
    ~ProductsList();
    ProductsList(const ProductsList&) = delete;
    ProductsList& operator=(const ProductsList&) = delete;

    // Empties the list; an owning list destroys its products. The filters stay.
    void RemoveAll();
    // 0 when the list is full. An owning list takes the product over only when it returns 1.
    BOOL AddProduct(Product* pProduct);
    Product* GetProduct(DWORD dwIndex) const;
    DWORD GetProductsCount() const { return dwCount; }
    // The first product whose ProductName equals the name ignoring case.
    BOOL FindProduct(const char* pchName, DWORD* pdwIndex) const;
    // The filter is borrowed: its owner keeps it alive as long as the list.
    BOOL AddFilter(ProductFilter* pFilter);
    // Refills this list with the source's products that pass every filter, in order.
    void CopyFiltered(const ProductsList& source);
    // Reads the products of the product information file into this empty owning
    // list. On failure the list is left empty and pFailure names what failed.
    Status ReadProducts(const char* pchPath1, const char* pchPath2, ReadFailure* pFailure);
    void LogInitialProductsInfo() const;
    void LogProductsNames() const;
    BOOL NotInstalledUninstallableProductExists() const;

private:
    bool Passes(Product* pProduct) const;

    std::array<std::unique_ptr<Product, ProductRelease>, kProductSlots> apProducts;
    DWORD dwCount = 0;
    BOOL bOwns;
    std::array<ProductFilter*, kFilterSlots> apFilters{};
};
