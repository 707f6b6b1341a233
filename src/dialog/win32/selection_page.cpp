#include "dialog/selection_page.h"

#include "dialog/win32/sel_products_dlg.h"
#include "text/bounded_copy.h"

LONG ShowSelectionPage(const SelectionPageRequest& request) {
    SelProductsParam param = {request.pProductsList, request.pGeneralSettings};
    SelProductsDlg page(request.pchModulePath, request.hwndParent, request.pchCaption, request.dwBitmapId,
                        request.hInstance, TRUE, &param);
    LONG nResult = page.ShowDialog();
    CopyBounded(request.pchFailure, request.cchFailure, page.GetFailure());
    return nResult;
}

void CancelSelectionPage() {
    SelProductsDlg::CancelCurrentPage();
}
