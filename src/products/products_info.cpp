// First form: no product lists yet, so the library stays in phase 0.
#include "products/products_info.h"

#include "trace/trace_log.h"
#include "trace/trace_scope.h"
#include "trace/trace_text.h"

ProductsInfo::ProductsInfo() : lastPhase(4), currentPhase(0), highestPhase(0) {}

ProductsInfo::~ProductsInfo() = default;

Status ProductsInfo::InitializeProductsInfo(const char* pchPath1, const char* pchPath2, const char**,
                                            const char**) {
    TraceText text;
    text.Append("ProductsInfo::InitializeProductsInfo(").Append(pchPath1).Append(",").Append(pchPath2).Append(")\n");
    TraceScope scope(text.Text());
    currentPhase = 0;
    return kStatusNoMemory;
}

BOOL ProductsInfo::SetPhase(DWORD dwPhase) {
    if (dwPhase > highestPhase) {
        return FALSE;
    }
    currentPhase = dwPhase;
    return TRUE;
}

BOOL ProductsInfo::NextPhase() {
    return FALSE;
}

DWORD ProductsInfo::GetProductsCount() const {
    return 0;
}

SettingsRepository* ProductsInfo::GetProductSettings(DWORD) {
    return nullptr;
}

BOOL ProductsInfo::GetProductIndex(const char*, DWORD*) const {
    return FALSE;
}

BOOL ProductsInfo::ShowProductsSelectionDialog(const char* pchModulePath, HWND hwndParent, const char*, DWORD,
                                               SettingsRepository*, LONG*) {
    TraceText text;
    text.Append("ProductsInfo::ShowProductsSelectionDialog(").Append(pchModulePath).Append(",");
    text.AppendPointer(hwndParent).Append(")\n");
    TraceScope scope(text.Text());
    if (currentPhase != 3) {
        TraceLog::Print(kPrintInfo, 0, "%s", "Invalid phase.\n");
        return FALSE;
    }
    return FALSE;
}

void ProductsInfo::Destroy() {
    currentPhase = 0;
}
