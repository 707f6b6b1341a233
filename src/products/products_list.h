// Ordered lists of at most 127 products: the full list of phase 1 owns them,
// the lists of the later phases refer to products of the full list.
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
    // The product being read: its DisplayName, or its ProductName before that has a value.
    const char* GetProductName() const { return bHasProductName ? szProductName : nullptr; }
    void Set(const char* pchSetting, const char* pchProduct);

private:
    const char* pchSettingName = nullptr;
    bool bHasProductName = false;
    char szProductName[kFailedNameSize] = {};
};

// What every list answers about its products, whoever owns them; the
// selection page sees its list only through this.
class ProductsList {
public:
    ProductsList(const ProductsList&) = delete;
    ProductsList& operator=(const ProductsList&) = delete;

    // None when the index is not below the count.
    Product* GetProduct(DWORD dwIndex) const;
    DWORD GetProductsCount() const { return dwCount; }
    // The first product whose ProductName equals the name ignoring case.
    BOOL FindProduct(const char* pchName, DWORD* pdwIndex) const;
    void LogInitialProductsInfo() const;
    void LogProductsNames() const;
    BOOL NotInstalledUninstallableProductExists() const;

protected:
    ProductsList() = default;
    // A list is destroyed as what it is, never through this class.
    ~ProductsList() = default;

    // dwIndex is below the count.
    virtual Product* ProductAt(DWORD dwIndex) const = 0;

    DWORD dwCount = 0;
};

// The list of phase 1: it owns its products, which live exactly as long as
// they stay in it.
class FullProductsList final : public ProductsList {
public:
    FullProductsList();
    ~FullProductsList();

    // Destroys every product.
    void RemoveAll();
    // Takes the product over; 0 when the list is full, and the product is then destroyed.
    BOOL AddProduct(std::unique_ptr<Product> pProduct);
    // Reads the products of the product information file into this empty list.
    // On failure the list is left empty and pFailure names what failed.
    Status ReadProducts(const char* pchPath1, const char* pchPath2, ReadFailure* pFailure);

private:
    Product* ProductAt(DWORD dwIndex) const override;

    std::array<std::unique_ptr<Product>, kProductSlots> apProducts;
};

// A list of a later phase: the products of another list that pass its
// filters. The products stay owned by the full list, which outlives this one.
class FilteredProductsList final : public ProductsList {
public:
    // The filter, when given, takes the first slot.
    explicit FilteredProductsList(ProductFilter* pFilter);

    // Forgets the products; the filters stay.
    void RemoveAll();
    // The product is borrowed. 0 when the list is full.
    BOOL AddProduct(Product* pProduct);
    // The filter is borrowed: its owner keeps it alive as long as the list.
    BOOL AddFilter(ProductFilter* pFilter);
    // Refills this list with the source's products that pass every filter, in order.
    void CopyFiltered(const ProductsList& source);

private:
    Product* ProductAt(DWORD dwIndex) const override { return apProducts[dwIndex]; }
    bool Passes(Product* pProduct) const;

    std::array<Product*, kProductSlots> apProducts{};
    std::array<ProductFilter*, kFilterSlots> apFilters{};
};
