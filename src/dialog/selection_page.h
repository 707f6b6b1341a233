// The product selection page, as the exports see it. The build picks the
// implementation: the window system's page in the Windows build, and in the
// host build, which has no window system, a page that cannot be shown.
#pragma once

#include "platform/platform.h"

#include <cstddef>

class ProductsList;
class SettingsRepository;

// What one showing needs. Everything is borrowed for the showing.
struct SelectionPageRequest {
    const char* pchModulePath;  // the installer's resource module
    HWND hwndParent;            // may be null
    const char* pchCaption;     // null keeps the template's caption
    DWORD dwBitmapId;
    HINSTANCE hInstance;  // the library's module, for creating the dialog
    ProductsList* pProductsList;
    SettingsRepository* pGeneralSettings;
    // Receives what could not be loaded or made, for the installer; empty when nothing failed.
    char* pchFailure;
    size_t cchFailure;
};

// Shows the page modally; a KAVORI_PAGE_ result, KAVORI_PAGE_NOT_SHOWN when it could not be shown.
LONG ShowSelectionPage(const SelectionPageRequest& request);
// Ends the page being shown, if any, as Cancel does. Its loop returns once the
// message being handled is done; until then the page draws no product.
void CancelSelectionPage();
