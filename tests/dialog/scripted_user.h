// A user who works the page while its modal loop runs: steps run one per tick
// of a thread timer of the test, which the page's own loop dispatches. The
// system hands out a timer message only when the queue holds no sent, posted,
// input or paint message, so every step sees the previous one fully handled
// and the page repainted.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class ScriptedUser {
public:
    using Step = std::function<void(HWND hwndPage)>;

    explicit ScriptedUser(std::vector<Step> steps);
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // Steps the page ended before.
    size_t StepsLeft() const { return aSteps.size() - nNext; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Tick();

    std::vector<Step> aSteps;
    size_t nNext = 0;
    HWND hwndLastPage = nullptr;
    bool bPageGone = false;
    int nIdleTicks = 0;
    UINT_PTR idTimer = 0;
};

// The visible dialog of this thread, or null.
HWND FindPage();

// Real input, as a user gives it.
void ClickAt(POINT ptScreen);
// The middle of a list row; a second click on the same row lands beside the
// first, since two clicks on one spot are a double click.
void ClickRow(HWND hwndPage, int nRow);
void ClickControl(HWND hwndPage, int nId);
void PressKey(WORD vk);
void PressKeyWith(WORD vkModifier, WORD vk);

// The common acts as steps.
inline ScriptedUser::Step UserClicksRow(int nRow) {
    return [nRow](HWND hwndPage) { ClickRow(hwndPage, nRow); };
}
inline ScriptedUser::Step UserClicks(int nId) {
    return [nId](HWND hwndPage) { ClickControl(hwndPage, nId); };
}
inline ScriptedUser::Step UserPresses(WORD vk) {
    return [vk](HWND) { PressKey(vk); };
}

// Page controls.
constexpr int kListId = 1005;
constexpr int kTotalId = 1012;
constexpr int kPictureId = 1011;
constexpr int kNextId = IDOK;
constexpr int kBackId = 12;
constexpr int kCancelId = IDCANCEL;

// What the user reads on the page.
std::vector<std::string> RowTexts(HWND hwndPage);
std::string TotalText(HWND hwndPage);
bool NextEnabled(HWND hwndPage);
// The list row with the focus rectangle (the caret).
int FocusRow(HWND hwndPage);
