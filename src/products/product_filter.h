// Tests that decide which products a derived phase list takes.
#pragma once

#include "platform/platform.h"

class Product;

class ProductFilter {
public:
    // 1 when the product passes.
    virtual BOOL Accepts(Product* pProduct) const = 0;

protected:
    // Filters are members of their owner and are never destroyed through this interface.
    ~ProductFilter() = default;
};

// Passes a product whose integer dwId is non-zero, or with the negate flag set,
// zero. A product without an integer value there never passes.
class SettingFilter : public ProductFilter {
public:
    SettingFilter(DWORD dwId, DWORD dwNegate) : dwId(dwId), dwNegate(dwNegate) {}
    BOOL Accepts(Product* pProduct) const override;

private:
    DWORD dwId;
    DWORD dwNegate;
};

// Passes a product when either of two integers passes as in SettingFilter;
// both must have values.
class TwoSettingsFilter : public ProductFilter {
public:
    TwoSettingsFilter(DWORD dwId1, DWORD dwNegate1, DWORD dwId2, DWORD dwNegate2)
        : dwId1(dwId1), dwId2(dwId2), dwNegate1(dwNegate1), dwNegate2(dwNegate2) {}
    BOOL Accepts(Product* pProduct) const override;

private:
    DWORD dwId1;
    DWORD dwId2;
    DWORD dwNegate1;
    DWORD dwNegate2;
};
