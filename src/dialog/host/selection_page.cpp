// The host build has no window system: the page reports that it cannot be
// shown, as it does on Windows when the installer's resource module is missing.
#include "dialog/selection_page.h"

#include "kavori.h"
#include "text/bounded_copy.h"

LONG ShowSelectionPage(const SelectionPageRequest& request) {
    CopyBounded(request.pchFailure, request.cchFailure,
                "The product selection page cannot be shown: this build has no window system");
    return KAVORI_PAGE_NOT_SHOWN;
}

void CancelSelectionPage() {}
