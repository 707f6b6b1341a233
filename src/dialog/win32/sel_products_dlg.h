// The product selection page: an owner-drawn list of the offered products
// with check boxes and sizes, the total of what is selected, and a Next button
// enabled only while a listed product is selected. The products' Selected
// attribute is the model: the page keeps no copy of the choice.
#pragma once

#include "dialog/win32/kavori_dialog.h"

#include <array>
#include <cstdint>

class ProductsList;
class SettingsRepository;

// Borrowed by the page for one showing.
struct SelProductsParam {
    ProductsList* pProductsList;
    SettingsRepository* pGeneralSettings;
};

class SelProductsDlg : public KavoriDialog {
public:
    static constexpr DWORD kDialogId = 101;
    static constexpr int kListControl = 1005;
    static constexpr int kTotalControl = 1012;
    // Optional: where the template holds it, the free space of the destination's drive.
    static constexpr int kFreeSpaceControl = 1013;
    // Optional string table entries of the resource module, in the module's
    // language: the common row's name, and the unit after every size.
    static constexpr UINT kCommonRowString = 1101;
    static constexpr UINT kSizeUnitString = 1102;
    static constexpr LONG kCommonRow = -1;

    SelProductsDlg(const char* pchIsUserDll, HWND hwndParent, const char* pchCaption, DWORD dwBitmapId,
                   HINSTANCE hInitAppInstance, BOOL bModal, SelProductsParam* pParameter);
    ~SelProductsDlg();

    int InitControls() override;
    int UpdateData() override;
    int DrawItem(HDC hdc, const RECT* pRect, UINT uRow, BOOL bSelected, BOOL bFocus);
    int UpdateTotalSize();
    DWORD GetCommonComponentsSize();
    int UpdateNextButton();
    // The sum UpdateTotalSize shows, in bytes: wide enough for any count of 32-bit sizes.
    uint64_t GetTotalSize();

    // Ends the page being shown, if any, as Cancel does.
    static void CancelCurrentPage();

private:
    SelProductsParam* Param() const { return static_cast<SelProductsParam*>(pParameter); }
    // The parameters, or none with the warning every page operation gives then.
    SelProductsParam* ParamOrWarn() const;
    // The texts of the module's string table, or the built-in ones.
    void LoadTexts();
    void UpdateFreeSpace();
    // The choice of every row the user may change, from the list box; see the definition.
    void TakeChoiceFromList();
    // Puts the row's list box selection to its mark; see the definition.
    void ListAsMarked(UINT uRow, BOOL bMarked);
    // "N KB": bytes shifted right by 10, whole, then the unit.
    void FormatSize(char* pchBuffer, size_t cchBuffer, uint64_t qwBytes) const;

    UniqueBrush hFocusBrush;
    UniquePen hGrayPen;
    UniquePen hTextPen;
    char szCommonRowText[256] = {};
    char szSizeUnit[32] = {};
    // For each row, the index of its product in the list; kCommonRow for the
    // common components row.
    std::array<LONG, 128> aRowProduct{};
    WORD nRows = 0;
    BOOL bCommonRow = FALSE;
};

INT_PTR CALLBACK SelProductsDlgProc(HWND hwndDlg, UINT uMessage, WPARAM wParam, LPARAM lParam);
