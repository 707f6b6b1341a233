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
    SettingFilter(DWORD dwIdIn, DWORD dwNegateIn) : dwId(dwIdIn), dwNegate(dwNegateIn) {}
    BOOL Accepts(Product* pProduct) const override;

private:
    DWORD dwId;
    DWORD dwNegate;
};

// Passes a product when either of two integers passes as in SettingFilter;
// both must have values.
class TwoSettingsFilter : public ProductFilter {
public:
    TwoSettingsFilter(DWORD dwId1In, DWORD dwNegate1In, DWORD dwId2In, DWORD dwNegate2In)
        : dwId1(dwId1In), dwId2(dwId2In), dwNegate1(dwNegate1In), dwNegate2(dwNegate2In) {}
    BOOL Accepts(Product* pProduct) const override;

private:
    DWORD dwId1;
    DWORD dwId2;
    DWORD dwNegate1;
    DWORD dwNegate2;
};
