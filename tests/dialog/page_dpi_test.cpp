// The same page at 96 and 192 DPI: the box follows the row height, the
// size stays inside its row, and the picture fills its control. Wine takes the DPI from LogPixels under
// HKEY_CURRENT_USER\Control Panel\Desktop when a program starts, so each DPI is
// measured by a child process started while the setting holds it; the setting
// is put back afterwards, since every Windows test shares the prefix.
#include "dialog/page_geometry.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const char kDesktopKey[] = "Control Panel\\Desktop";
const char kLogPixels[] = "LogPixels";

// LogPixels set for the object's life, then as it was.
class LogPixelsSetting {
public:
    explicit LogPixelsSetting(DWORD dwDpi) {
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0,
                                                 KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &hKey, nullptr));
        DWORD cbValue = sizeof(dwPrevious);
        bHadValue = RegQueryValueExA(hKey, kLogPixels, nullptr, nullptr, reinterpret_cast<BYTE*>(&dwPrevious),
                                     &cbValue) == ERROR_SUCCESS;
        EXPECT_EQ(ERROR_SUCCESS,
                  RegSetValueExA(hKey, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwDpi), sizeof(dwDpi)));
    }
    ~LogPixelsSetting() {
        if (bHadValue) {
            RegSetValueExA(hKey, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwPrevious),
                           sizeof(dwPrevious));
        } else {
            RegDeleteValueA(hKey, kLogPixels);
        }
        RegCloseKey(hKey);
    }
    LogPixelsSetting(const LogPixelsSetting&) = delete;
    LogPixelsSetting& operator=(const LogPixelsSetting&) = delete;

private:
    HKEY hKey = nullptr;
    DWORD dwPrevious = 0;
    bool bHadValue = false;
};

// Runs this program again with the arguments; its exit code, or -1.
int RunThisProgram(const std::string& arguments) {
    char szProgram[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szProgram, MAX_PATH);
    std::string commandLine = std::string("\"") + szProgram + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(szProgram, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        return -1;
    }
    DWORD dwExitCode = static_cast<DWORD>(-1);
    // Only so that a stuck child fails the test instead of holding it.
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &dwExitCode);
    } else {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(dwExitCode);
}

TEST(SelectionPageDpi, TheBoxFollowsTheRowHeightAndTheSizeStaysInsideTheRow) {
    std::map<int, RowGeometryMeasured> measured;
    for (int nDpi : {96, 192}) {
        SCOPED_TRACE(std::to_string(nDpi) + " DPI");
        TempDir dir;
        const std::string file = dir.File("row.txt");
        {
            LogPixelsSetting setting(static_cast<DWORD>(nDpi));
            ASSERT_EQ(0, RunThisProgram(std::string(kMeasureOption) + " \"" + file + "\""));
        }
        RowGeometryMeasured& row = measured[nDpi];
        ASSERT_TRUE(ReadRowGeometry(file, &row)) << ReadFileBytes(file);
        EXPECT_EQ(nDpi, row.nDpi);

        const RECT& rcRow = row.rcRow;
        const LONG nHeight = rcRow.bottom - rcRow.top;
        // A square box of the row height less 4, 4 pixels in and 2 down.
        EXPECT_EQ(rcRow.left + 4, row.rcBoxInk.left);
        EXPECT_EQ(rcRow.top + 2, row.rcBoxInk.top);
        EXPECT_EQ(rcRow.left + nHeight, row.rcBoxInk.right);
        EXPECT_EQ(rcRow.bottom - 2, row.rcBoxInk.bottom);

        // A whole line of the list's font fits the row, and the size's pixels
        // keep clear of the row's edges.
        EXPECT_LE(row.nFontHeight, nHeight);
        EXPECT_LT(rcRow.top, row.rcSizeInk.top);
        EXPECT_GT(rcRow.bottom, row.rcSizeInk.bottom);
        EXPECT_LE(row.rcSizeInk.right, rcRow.right - 4);
        EXPECT_LT(row.rcSizeInk.left, row.rcSizeInk.right) << "no size drawn";
        EXPECT_TRUE(row.bTextLooksRight);

        // The picture fills its control as the template lays it out: at
        // 96 DPI the module's bitmap itself, drawn for that size; at any
        // other DPI a smooth copy at the control's size.
        EXPECT_EQ(row.picture.cx, row.shownBitmap.cx);
        EXPECT_EQ(row.picture.cy, row.shownBitmap.cy);
        if (nDpi == 96) {
            // The sample's bitmap is drawn for its control at 96 DPI.
            EXPECT_EQ(row.pictureTemplate.cx, row.picture.cx);
            EXPECT_EQ(row.pictureTemplate.cy, row.picture.cy);
            EXPECT_EQ(row.moduleBitmap.cx, row.shownBitmap.cx);
            EXPECT_EQ(row.moduleBitmap.cy, row.shownBitmap.cy);
            EXPECT_FALSE(row.bPictureSmooth) << "the module's own bitmap was not shown as it is";
        } else {
            EXPECT_EQ(row.pictureTemplate.cx, row.picture.cx);
            EXPECT_EQ(row.pictureTemplate.cy, row.picture.cy);
            EXPECT_GT(row.shownBitmap.cx, row.moduleBitmap.cx);
            EXPECT_TRUE(row.bPictureSmooth) << "the picture was enlarged by repeating pixels";
        }
        EXPECT_TRUE(row.bPictureDeleted) << "the bitmap shown outlived the page";
    }
    if (measured.size() == 2) {
        const RECT& rc96 = measured[96].rcRow;
        const RECT& rc192 = measured[192].rcRow;
        EXPECT_GT(rc192.bottom - rc192.top, rc96.bottom - rc96.top) << "the rows did not grow with the DPI";
    }
}

}  // namespace
