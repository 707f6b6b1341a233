// The host build has no window system: the page reports that it cannot be
// shown, as it does on Windows when the installer's resource module is missing.
#include "dialog/selection_page.h"

#include "kavori.h"

LONG ShowSelectionPage(const SelectionPageRequest&) {
    return KAVORI_PAGE_NOT_SHOWN;
}
