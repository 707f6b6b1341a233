/*
 * Decides whether a product passes by testing one or two of its integers against negate flags; a
 * null product or a failed read is refused before any flag is looked at.
 */
#include "products/product_filter.h"

#include "products/product.h"

namespace {

// Flag 0: value 5 passes, 0 fails. Flag 1: value 0 passes, 5 fails.
bool Passes(LONG nValue, DWORD dwNegate) {
    return (nValue != 0) != (dwNegate != 0);
}

bool GetInteger(Product* pProduct, DWORD dwId, LONG* pnValue) {
    SettingsRepository* pSettings = pProduct->GetSettings();
    return pSettings != nullptr && pSettings->GetInteger(dwId, pnValue);
}

}  // namespace

BOOL SettingFilter::Accepts(Product* pProduct) const {
    LONG nValue = 0;
    if (pProduct == nullptr || !GetInteger(pProduct, dwId, &nValue)) {
        return FALSE;
    }
    return Passes(nValue, dwNegate) ? TRUE : FALSE;
}

BOOL TwoSettingsFilter::Accepts(Product* pProduct) const {
    LONG nValue1 = 0;
    LONG nValue2 = 0;
    if (pProduct == nullptr || !GetInteger(pProduct, dwId1, &nValue1) || !GetInteger(pProduct, dwId2, &nValue2)) {
        return FALSE;
    }
    return Passes(nValue1, dwNegate1) || Passes(nValue2, dwNegate2) ? TRUE : FALSE;
}
