/*
 * Works the page from inside its own modal loop and reads back what its controls hold. The
 * constructor starts a thread timer, OnTimer reaches the user through g_pUser, and Tick runs the
 * next step when it finds the page. The user must be made before the showing and on the same
 * thread, since the timer messages arrive there, and only one may exist at a time because g_pUser
 * holds a single pointer.
 */
#include "dialog/scripted_user.h"

#include "mouse_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// At 15 ms a tick, 400 ticks are about 6 seconds and 200 about 3, longer when the queue is busy.
constexpr UINT kTickMs = 15;
// Ticks to wait for the page to appear, and for it to end after the last step,
// before the user gives up: a broken page fails the test instead of hanging it.
constexpr int kTicksToAppear = 400;
constexpr int kTicksToEnd = 200;

ScriptedUser* g_pUser = nullptr;
// Kept across pages, in screen coordinates; it starts away from the usual click positions, so that
// the first click is not taken for a repeat.
POINT g_ptLastClick = {-100, -100};

BOOL CALLBACK TakeVisibleDialog(HWND hwnd, LPARAM lParam) {
    char szClass[16] = {};
    GetClassNameA(hwnd, szClass, sizeof(szClass));
    if (std::strcmp(szClass, "#32770") == 0 && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(lParam) = hwnd;
        return FALSE;
    }
    return TRUE;
}

INPUT KeyInput(WORD vk, bool bUp) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    // These keys share scan codes with the numeric keypad, and the extended flag tells them apart.
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME || vk == VK_END) {
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    }
    return input;
}

}  // namespace

ScriptedUser::ScriptedUser(std::vector<Step> steps) : aSteps(std::move(steps)) {
    g_pUser = this;
    // With a null window the system picks the timer id, so the returned value is the one KillTimer
    // needs.
    idTimer = SetTimer(nullptr, 0, kTickMs, OnTimer);
    EXPECT_NE(0u, idTimer);
}

ScriptedUser::~ScriptedUser() {
    KillTimer(nullptr, idTimer);
    g_pUser = nullptr;
}

void CALLBACK ScriptedUser::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (g_pUser != nullptr) {
        g_pUser->Tick();
    }
}

void ScriptedUser::Tick() {
    HWND hwndPage = FindPage();
    if (hwndPage == nullptr) {
        if (hwndLastPage == nullptr) {
            // Compared with ==, so the failure is reported once and not again on each later tick.
            if (++nIdleTicks == kTicksToAppear) {
                ADD_FAILURE() << "The page did not appear";
            }
        } else if (!bPageGone) {
            bPageGone = true;
            nIdleTicks = 0;
        } else if (++nIdleTicks == kTicksToEnd) {
            // Whoever dispatches this timer runs a loop that outlived its page.
            ADD_FAILURE() << "The page is gone, but its showing goes on";
        }
        return;
    }
    hwndLastPage = hwndPage;
    if (nNext < aSteps.size()) {
        nIdleTicks = 0;
        // nNext moves on before the step runs, so a step that dispatches messages itself cannot be
        // started twice.
        aSteps[nNext++](hwndPage);
        return;
    }
    if (++nIdleTicks == kTicksToEnd) {
        ADD_FAILURE() << "The page stayed open after the user's last step";
        SendMessageA(hwndPage, WM_COMMAND, IDCANCEL, 0);
    }
}

HWND FindPage() {
    HWND hwndPage = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), TakeVisibleDialog, reinterpret_cast<LPARAM>(&hwndPage));
    return hwndPage;
}

void ClickAt(POINT ptScreen) {
    EXPECT_TRUE(mouse_input::ClickAtScreen(ptScreen));
    g_ptLastClick = ptScreen;
}

void ClickRow(HWND hwndPage, int nRow) {
    HWND hwndList = GetDlgItem(hwndPage, kListId);
    RECT rcRow = {};
    ASSERT_NE(LB_ERR, SendMessageA(hwndList, LB_GETITEMRECT, nRow, reinterpret_cast<LPARAM>(&rcRow))) << nRow;
    POINT pt = {(rcRow.left + rcRow.right) / 2, (rcRow.top + rcRow.bottom) / 2};
    ClientToScreen(hwndList, &pt);
    // A repeat at (200, 90) after a click at (200, 90) goes to (240, 90); a third is 40 pixels
    // from that one and lands at (200, 90) again.
    if (std::abs(pt.x - g_ptLastClick.x) < 16 && std::abs(pt.y - g_ptLastClick.y) < 16) {
        pt.x += 40;
    }
    ClickAt(pt);
}

void ClickControl(HWND hwndPage, int nId) {
    RECT rc = {};
    ASSERT_TRUE(GetWindowRect(GetDlgItem(hwndPage, nId), &rc)) << nId;
    ClickAt({(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

void PressKey(WORD vk) {
    INPUT aInputs[] = {KeyInput(vk, false), KeyInput(vk, true)};
    EXPECT_EQ(2u, SendInput(2, aInputs, sizeof(INPUT)));
}

void PressKeyWith(WORD vkModifier, WORD vk) {
    INPUT aInputs[] = {KeyInput(vkModifier, false), KeyInput(vk, false), KeyInput(vk, true),
                       KeyInput(vkModifier, true)};
    EXPECT_EQ(4u, SendInput(4, aInputs, sizeof(INPUT)));
}

std::vector<std::string> RowTexts(HWND hwndPage) {
    HWND hwndList = GetDlgItem(hwndPage, kListId);
    std::vector<std::string> rows;
    LRESULT nCount = SendMessageA(hwndList, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < nCount; ++i) {
        // LB_GETTEXTLEN leaves out the terminating null, hence one more byte, which the resize
        // drops again.
        std::string text(static_cast<size_t>(SendMessageA(hwndList, LB_GETTEXTLEN, i, 0)) + 1, '\0');
        SendMessageA(hwndList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
        text.resize(std::strlen(text.c_str()));
        rows.push_back(text);
    }
    return rows;
}

std::string TotalText(HWND hwndPage) {
    char szText[64] = {};
    GetDlgItemTextA(hwndPage, kTotalId, szText, sizeof(szText));
    return szText;
}

bool NextEnabled(HWND hwndPage) {
    return IsWindowEnabled(GetDlgItem(hwndPage, kNextId)) != FALSE;
}

int FocusRow(HWND hwndPage) {
    return static_cast<int>(SendDlgItemMessageA(hwndPage, kListId, LB_GETCARETINDEX, 0, 0));
}
