// The page with what real suites bring: sizes whose sum passes 4 GiB, a
// resource module in another language, changed system colours, names longer
// than a row, the free space of the destination, and modules it cannot use.
// Each is worked with real input and read from the screen's pixels.
#include "debug_output.h"
#include "dialog/list_picture.h"
#include "dialog/memory_picture.h"
#include "dialog/page_picture.h"
#include "dialog/page_seen.h"
#include "dialog/page_suite.h"
#include "dialog/scripted_user.h"
#include "kavori_library.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Step = ScriptedUser::Step;

constexpr int kFreeSpaceId = 1013;

// InstallSize is a 32-bit count of bytes: sizes from 2 GiB up are handed
// over as the signed integer with the same bits.
SuiteProduct Sized(const std::string& name, uint32_t dwBytes, int32_t nSelected, const std::string& uninstDll = "") {
    // 3758096384 becomes -536870912 in the cast, the same 32 bits. The name serves as the
    // product's key and as its shown name, so its row reads name and " 1.0".
    SuiteProduct product = MakeProduct(name, name, "1.0", static_cast<int32_t>(dwBytes), nSelected);
    product.uninstDll = uninstDll;
    return product;
}

// The buffer starts empty, so a control that does not exist gives "", the same as a control
// without text. Text past 255 characters is cut.
std::string ControlText(HWND hwndPage, int nId) {
    char szText[256] = {};
    GetDlgItemTextA(hwndPage, nId, szText, sizeof(szText));
    return szText;
}

// Two lines one after the other, the first ending with one text and the
// second with the other, whatever their indentation.
bool LineFollowedBy(const std::vector<std::string>& lines, const std::string& first, const std::string& second) {
    auto EndsWith = [](const std::string& line, const std::string& end) {
        // The length is compared first: with a line shorter than the ending, the unsigned
        // difference would wrap and compare would throw.
        return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
    };
    // Written as i + 1 < size so that no lines at all, or a single one, give false; size() - 1
    // would wrap on an empty list.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (EndsWith(lines[i], first) && EndsWith(lines[i + 1], second)) {
            return true;
        }
    }
    return false;
}

struct Moment {
    Step act;
    PageSeen seen;
};

// The page as shown, after each act, and the choice it leaves.
void WorkThePage(PageSuite& suite, const PageSeen& initial, const std::vector<Moment>& moments, Step end,
                 int32_t nExpectedResult, const char* pchPicture) {
    std::vector<Step> steps;
    // The steps keep references to the caller's arguments, often temporaries of the call. They
    // hold because the steps run inside Show, before this function returns.
    steps.push_back([&initial, pchPicture](HWND hwndPage) {
        SCOPED_TRACE("as shown");
        ExpectPage(hwndPage, initial);
        if (*pchPicture != '\0') {
            EXPECT_TRUE(SavePagePicture(hwndPage, pchPicture));
        }
    });
    for (size_t i = 0; i < moments.size(); ++i) {
        steps.push_back(moments[i].act);
        // The look is a step of its own after the act. The index is copied, since by the time the
        // step runs the loop is over.
        steps.push_back([&moments, i](HWND hwndPage) {
            SCOPED_TRACE("after act " + std::to_string(i + 1));
            ExpectPage(hwndPage, moments[i].seen);
        });
    }
    steps.push_back(std::move(end));
    ScriptedUser user(steps);
    int32_t nPageResult = 0;
    EXPECT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult));
    // A page that closed early would leave steps behind, and the checks in them would have gone
    // unmade without a word.
    EXPECT_EQ(0u, user.StepsLeft());
    EXPECT_EQ(nExpectedResult, nPageResult);
}

// Both rounds pass a sum that 32 bits cannot hold, the first with sizes that are themselves
// negative as int32_t, the second with sizes that fit.
TEST(SelectionPageSuites, TotalsPastFourGibibytesAreSummedAndShownWhole) {
    {
        SCOPED_TRACE("2.5 GiB and 3.5 GiB");
        PageSuite suite;
        // An ASSERT failing inside Open leaves only Open; this wrapper ends the test as well, so
        // no page is shown for a suite that did not open.
        ASSERT_NO_FATAL_FAILURE(
            suite.Open({Sized("Harbell Archive", 2684354560u, 1), Sized("Harbell Studio", 3758096384u, 1)}, 0));
        const RowSeen archiveOn = {"Harbell Archive 1.0", "2621440 KB", true, false};
        const RowSeen archiveOff = {"Harbell Archive 1.0", "2621440 KB", false, false};
        const RowSeen studio = {"Harbell Studio 1.0", "3670016 KB", true, false};
        // 2684354560 + 3758096384 = 6442450944 bytes, or 6291456 KB; cut to 32 bits it would read
        // 2097152 KB. The first row is clicked off and on again, so the total has to go down and
        // come back to the same figure.
        WorkThePage(suite, {{archiveOn, studio}, "6291456 KB", true},
                    {{UserClicksRow(0), {{archiveOff, studio}, "3670016 KB", true}},
                     {UserClicksRow(0), {{archiveOn, studio}, "6291456 KB", true}}},
                    UserClicks(kNextId), KAVORI_PAGE_NEXT, "total-6-gib");
        EXPECT_EQ(1, suite.Selected("Harbell Archive"));
    }
    {
        // 6,000,000,000 bytes of products and 1,000,000,000 of common
        // components: 6835937 KB, not the 32-bit remainder.
        SCOPED_TRACE("three products of 2,000,000,000 bytes and common components");
        PageSuite suite;
        ASSERT_NO_FATAL_FAILURE(
            suite.Open({Sized("Harbell Ledger", 2000000000u, 1, "hbledgun.dll"),
                        Sized("Harbell Courier", 2000000000u, 1), Sized("Harbell Reports", 2000000000u, 1)},
                       1000000000));
        // The common components stand in row 0 and push the products down by one, so row 2 below
        // is Harbell Courier. 1000000000 / 1024 = 976562.5 is shown cut, not rounded up.
        const RowSeen common = {"Common components", "976562 KB", true, true};
        const RowSeen ledger = {"Harbell Ledger 1.0", "1953125 KB", true, false};
        const RowSeen courierOn = {"Harbell Courier 1.0", "1953125 KB", true, false};
        const RowSeen courierOff = {"Harbell Courier 1.0", "1953125 KB", false, false};
        const RowSeen reports = {"Harbell Reports 1.0", "1953125 KB", true, false};
        WorkThePage(suite, {{common, ledger, courierOn, reports}, "6835937 KB", true},
                    {{UserClicksRow(2), {{common, ledger, courierOff, reports}, "4882812 KB", true}}},
                    UserClicks(kNextId), KAVORI_PAGE_NEXT, "total-7-gb");
        EXPECT_EQ(0, suite.Selected("Harbell Courier"));
    }
}

// The English sample module holds no string table: the library's own texts.
// The German one holds both entries, with its own unit.
TEST(SelectionPageSuites, TheCommonRowAndTheUnitComeFromTheModulesStringTable) {
    // What each module is expected to bring: the common row's name, the unit and the Next button's
    // text. The unit includes its leading space, so a size is expected as number and unit joined.
    struct Language {
        const char* pchTitle;
        std::string module;
        std::string common;
        std::string unit;
        std::string next;
        const char* pchPicture;
    };
    const std::vector<Language> languages = {
        {"English", PageSuite::ModulePath(), "Common components", " KB", "&Next >", "language-en"},
        {"German", PageSuite::GermanModulePath(), "Gemeinsame Komponenten", " kB", "&Weiter >", "language-de"},
        // Texts, never formats.
        {"texts that look like formats", ProgramDirectory() + "\\page_format_res.dll", "100% %s%n shared", " %d KB %s",
         "&Next >", "language-formats"},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.pchTitle);
        PageSuite suite;
        ASSERT_NO_FATAL_FAILURE(
            suite.Open({Sized("Harbell Ledger", 10240, 1, "hbledgun.dll"), Sized("Harbell Courier", 2048, 0)}, 5120));
        suite.UseModule(language.module);
        const std::string& kb = language.unit;
        const RowSeen common = {language.common, "5" + kb, true, true};
        const RowSeen ledger = {"Harbell Ledger 1.0", "10" + kb, true, false};
        const RowSeen courierOff = {"Harbell Courier 1.0", "2" + kb, false, false};
        const RowSeen courierOn = {"Harbell Courier 1.0", "2" + kb, true, false};
        std::string nextText;
        WorkThePage(suite, {{common, ledger, courierOff}, "15" + kb, true},
                    {{[&](HWND hwndPage) {
                          // Read while the window exists; it is compared after Show. The button's
                          // text is in the dialog template and not in the string table, so it
                          // tells whether the module's own page was used.
                          nextText = ControlText(hwndPage, kNextId);
                          ClickRow(hwndPage, 2);
                      },
                      {{common, ledger, courierOn}, "17" + kb, true}}},
                    UserClicks(kNextId), KAVORI_PAGE_NEXT, language.pchPicture);
        EXPECT_EQ(language.next, nextText) << "not the module's template";
    }
}

// System colours set for the object's life, then as they were. The change
// reaches every program of the display, so it is undone at once.
class SystemColours {
public:
    SystemColours(COLORREF crWindow, COLORREF crWindowText) {
        aPrevious = {GetSysColor(aElements[0]), GetSysColor(aElements[1])};
        const std::array<COLORREF, 2> aColours = {crWindow, crWindowText};
        // EXPECT, since GoogleTest's ASSERT macros return and cannot stand in a constructor.
        EXPECT_TRUE(SetSysColors(2, aElements.data(), aColours.data()));
    }
    // Runs also when an ASSERT leaves the test early, so the colours go back on that way out too.
    ~SystemColours() { SetSysColors(2, aElements.data(), aPrevious.data()); }
    SystemColours(const SystemColours&) = delete;
    SystemColours& operator=(const SystemColours&) = delete;

private:
    const std::array<int, 2> aElements = {COLOR_WINDOW, COLOR_WINDOWTEXT};
    std::array<COLORREF, 2> aPrevious = {};
};

// Two themes, neither of them black on white, so a row painted in fixed colours fails. The page is
// made anew for each, after the colours are set.
TEST(SelectionPageSuites, RowsTakeTheSystemsWindowColours) {
    // The standard colours are the white and black the rows always had.
    EXPECT_EQ(ColourName(White()), ColourName(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(ColourName(Black()), ColourName(GetSysColor(COLOR_WINDOWTEXT)));
    struct Theme {
        const char* pchTitle;
        COLORREF crWindow;
        COLORREF crWindowText;
        const char* pchPicture;
    };
    for (const Theme& theme : {Theme{"high contrast", RGB(0, 0, 0), RGB(255, 255, 0), "colours-high-contrast"},
                               Theme{"dark", RGB(32, 32, 40), RGB(224, 224, 216), "colours-dark"}}) {
        SCOPED_TRACE(theme.pchTitle);
        // Made before the suite and so destroyed after it: the page is gone by the time the old
        // colours return.
        SystemColours colours(theme.crWindow, theme.crWindowText);
        SuiteProduct core = Sized("Harbell Core", 2048, 1);
        core.bFixed = true;
        PageSuite suite;
        ASSERT_NO_FATAL_FAILURE(
            suite.Open({core, Sized("Harbell Ledger", 1024, 1), Sized("Harbell Courier", 3072, 0)}, 0));
        const RowSeen coreRow = {"Harbell Core 1.0", "2 KB", true, true};
        const RowSeen ledgerOn = {"Harbell Ledger 1.0", "1 KB", true, false};
        const RowSeen courierOff = {"Harbell Courier 1.0", "3 KB", false, false};
        const RowSeen courierOn = {"Harbell Courier 1.0", "3 KB", true, false};
        // The second act clicks nothing and only reads pixels, so the page expected after it is
        // the same. It looks at row 1 because the click before put the focus on row 2, and the
        // focused row is drawn in the highlight colours.
        std::vector<Moment> moments = {
            {UserClicksRow(2), {{coreRow, ledgerOn, courierOn}, "6 KB", true, 2}},
            {[&theme](HWND hwndPage) {
                 // Not only as GetSysColor now says: the colours chosen.
                 ListPicture picture(GetDlgItem(hwndPage, kListId));
                 EXPECT_EQ(ColourName(theme.crWindow), ColourName(picture.Background(1)));
                 EXPECT_EQ(ColourName(theme.crWindowText), ColourName(picture.BoxInk(1)));
                 EXPECT_EQ(ColourName(theme.crWindowText), ColourName(picture.TextInk(1)));
                 EXPECT_TRUE(picture.BoxCrossed(1));
                 EXPECT_TRUE(SavePagePicture(hwndPage, theme.pchPicture));
             },
             {{coreRow, ledgerOn, courierOn}, "6 KB", true, 2}},
        };
        WorkThePage(suite, {{coreRow, ledgerOn, courierOff}, "3 KB", true}, moments, UserClicks(kNextId),
                    KAVORI_PAGE_NEXT, "");
    }
}

// A row is drawn into a context the list box goes on using: the text colour
// and background mode it held are given back.
TEST(SelectionPageSuites, DrawingARowGivesTheContextBackItsTextColourAndMode) {
    // The page is sent WM_DRAWITEM directly, with a context the test owns, so what the drawing
    // leaves behind can be read.
    PageSuite suite;
    SuiteProduct core = Sized("Harbell Core", 2048, 1);
    core.bFixed = true;
    ASSERT_NO_FATAL_FAILURE(suite.Open({Sized("Harbell Ledger", 1024, 1, "hbledgun.dll"), core}, 4096));
    struct Row {
        UINT uItem;
        UINT uState;
    };
    bool bDrawn = false;
    ScriptedUser user({[&](HWND hwndPage) {
                           HWND hwndList = GetDlgItem(hwndPage, kListId);
                           // One row of each kind, the common components, a free product and a
                           // fixed one, between them plain, selected with the focus and selected
                           // without it.
                           for (const Row& row : {Row{0, 0}, Row{1, ODS_SELECTED | ODS_FOCUS}, Row{2, ODS_SELECTED}}) {
                               SCOPED_TRACE("row " + std::to_string(row.uItem));
                               RECT rcRow = {};
                               SendMessageA(hwndList, LB_GETITEMRECT, row.uItem, reinterpret_cast<LPARAM>(&rcRow));
                               // The item rectangle keeps its place in the list, so the canvas has
                               // to reach down to the row: with rows 16 high, row 2 lies from 32
                               // to 48 and the canvas is 48 high.
                               MemoryPicture canvas(rcRow.right, rcRow.bottom);
                               canvas.Fill(RGB(1, 2, 3));
                               // Set to a colour other than the black a new context starts with,
                               // so a reset to the default is not taken for giving it back.
                               SetTextColor(canvas.Dc(), RGB(10, 20, 30));
                               SetBkMode(canvas.Dc(), OPAQUE);
                               DRAWITEMSTRUCT item = {};
                               item.CtlType = ODT_LISTBOX;
                               item.CtlID = kListId;
                               item.itemID = row.uItem;
                               item.itemAction = ODA_DRAWENTIRE;
                               item.itemState = row.uState;
                               item.hwndItem = hwndList;
                               item.hDC = canvas.Dc();
                               item.rcItem = rcRow;
                               SendMessageA(hwndPage, WM_DRAWITEM, kListId, reinterpret_cast<LPARAM>(&item));
                               EXPECT_EQ(ColourName(RGB(10, 20, 30)), ColourName(GetTextColor(canvas.Dc())));
                               EXPECT_EQ(OPAQUE, GetBkMode(canvas.Dc()));
                               // A page that ignored the message would pass the two checks above,
                               // having changed nothing.
                               EXPECT_FALSE(canvas.All(RGB(1, 2, 3))) << "nothing drawn";
                           }
                           bDrawn = true;
                       },
                       UserClicks(kCancelId)});
    int32_t nPageResult = 0;
    EXPECT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult));
    EXPECT_EQ(0u, user.StepsLeft());
    EXPECT_TRUE(bDrawn);
}

// Takes the long row apart from right to left: the size, a gap one space wide and the name, each
// compared in a rectangle of its own.
TEST(SelectionPageSuites, ALongNameEndsWithAnEllipsisAndTheSizeStaysWhole) {
    const std::string longName =
        "Harbell Enterprise Ledger with Multi-Currency Consolidation, Audit Trails and Regional Tax Packs";
    ASSERT_GE(longName.size(), 80u);
    PageSuite suite;
    ASSERT_NO_FATAL_FAILURE(suite.Open({MakeProduct("Harbell Ledger", longName, "3.4.1", 123456789, 1),
                                        MakeProduct("Harbell Courier", "Harbell Courier Mail", "2.0.7", 2048, 0)},
                                       0));
    const std::string size = "120563 KB";
    bool bLooked = false;
    ScriptedUser user(
        {[&](HWND hwndPage) {
             HWND hwndList = GetDlgItem(hwndPage, kListId);
             EXPECT_EQ(longName + " 3.4.1", RowTexts(hwndPage).at(0)) << "the list keeps the whole text";
             // The row with the focus: its text is in the highlight colour.
             ListPicture picture(hwndList);
             RowGeometry row = picture.Row(0);
             COLORREF crInk = GetSysColor(FocusRow(hwndPage) == 0 ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
             HDC hdc = GetDC(hwndList);
             // Widths depend on the font, and a context from GetDC starts with the system font;
             // the list's is selected for the measuring and the old one put back before the
             // release.
             HGDIOBJ hOld = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageA(hwndList, WM_GETFONT, 0, 0)));
             SIZE sizeExtent = {};
             SIZE spaceExtent = {};
             GetTextExtentPoint32A(hdc, size.c_str(), static_cast<int>(size.size()), &sizeExtent);
             GetTextExtentPoint32A(hdc, " ", 1, &spaceExtent);
             SelectObject(hdc, hOld);
             ReleaseDC(hwndList, hdc);
             // The size ends at the right edge of the text. With that edge at 300, a size 50 wide
             // and a space 4 wide, the size starts at 250 and the gap at 246.
             const LONG nSizeLeft = row.rcText.right - sizeExtent.cx;
             const LONG nGapLeft = nSizeLeft - spaceExtent.cx;
             // The size is drawn whole, as it is drawn alone.
             RECT rcSize = {nSizeLeft, row.rcRow.top, row.rcText.right, row.rcRow.bottom};
             EXPECT_TRUE(picture.AreaLooksLike(0, rcSize, size, crInk)) << "the size is not whole";
             // A space's width before it holds nothing of the name.
             RECT rcGap = {nGapLeft, row.rcRow.top, nSizeLeft, row.rcRow.bottom};
             // Ink is whatever differs from the row's own background, which is the highlight while
             // the row has the focus; so the background is asked of the row.
             RECT rcGapInk = picture.InkBounds(rcGap, picture.Background(0));
             EXPECT_TRUE(IsRectEmpty(&rcGapInk)) << "the name runs into the size at " << rcGapInk.left;
             // The name fills the space up to there, ending in its ellipsis.
             RECT rcName = {row.rcText.left, row.rcRow.top, nGapLeft, row.rcRow.bottom};
             RECT rcNameInk = picture.InkBounds(rcName, picture.Background(0));
             // Leaves room for a character that no longer fitted: with an edge at 246 and a space
             // 4 wide, the name's ink must end past 246 - 12 - 8 = 226. A name cut much shorter
             // than needed fails here.
             EXPECT_GT(rcNameInk.right, nGapLeft - 3 * spaceExtent.cx - 8);
             // The short row is as it always was.
             EXPECT_TRUE(picture.TextLooksLike(1, "Harbell Courier Mail 2.0.7", "2 KB", GetSysColor(COLOR_WINDOWTEXT)));
             EXPECT_TRUE(SavePagePicture(hwndPage, "long-name"));
             bLooked = true;
         },
         UserClicksRow(1), UserClicks(kNextId)});
    int32_t nPageResult = 0;
    EXPECT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult));
    EXPECT_EQ(0u, user.StepsLeft());
    EXPECT_TRUE(bLooked);
    EXPECT_EQ(KAVORI_PAGE_NEXT, nPageResult);
    EXPECT_EQ(1, suite.Selected("Harbell Courier"));
}

// The first figure is what is free to the calling user, which a quota can make less than what the
// disk has. The shift cuts to whole kilobytes; a failed call is recorded and gives 0.
uint64_t FreeKilobytes(const std::string& directory) {
    ULARGE_INTEGER freeBytes = {};
    EXPECT_TRUE(GetDiskFreeSpaceExA(directory.c_str(), &freeBytes, nullptr, nullptr)) << directory;
    return freeBytes.QuadPart >> 10;
}

// "123 KB" as its number, or none.
bool KilobytesOf(const std::string& text, const std::string& unit, uint64_t* pqwValue) {
    // The <= refuses a bare unit too, so the digits are never empty. The compare minds case: "123
    // kB" does not pass with the unit " KB".
    if (text.size() <= unit.size() || text.compare(text.size() - unit.size(), unit.size(), unit) != 0) {
        return false;
    }
    const std::string digits = text.substr(0, text.size() - unit.size());
    // strtoull would accept a sign or leading blanks; here they make the text no number, and
    // *pqwValue is left as it was.
    if (digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    *pqwValue = std::strtoull(digits.c_str(), nullptr, 10);
    return true;
}

// A drive letter the prefix does not have.
std::string MissingDrive() {
    // Bit 0 stands for A, so P is bit 15. With all letters from P to Y taken the result is empty,
    // and the caller has to check for it.
    DWORD dwDrives = GetLogicalDrives();
    for (char chDrive = 'P'; chDrive <= 'Y'; ++chDrive) {
        if ((dwDrives & (1u << (chDrive - 'A'))) == 0) {
            return std::string(1, chDrive) + ":";
        }
    }
    return "";
}

// The figure shown is held between two readings of the same disk, one before the page and one
// while it is up, each widened by the slack.
TEST(SelectionPageSuites, TheFreeSpaceOfTheDestinationsDriveIsShownWhenThePageOpens) {
    TempDir dir;
    // Other programs write to the same disk while the page is up.
    const uint64_t qwSlack = 64 * 1024;
    struct Case {
        const char* pchTitle;
        std::string destination;
        std::string module;
        std::string unit;
    };
    const std::vector<Case> cases = {
        {"a destination not made yet: its nearest existing parent", dir.File("Tessivar\\Harbell Suite"),
         PageSuite::ModulePath(), " KB"},
        {"an existing destination, in German", dir.Path(), PageSuite::GermanModulePath(), " kB"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pchTitle);
        PageSuite suite;
        ASSERT_NO_FATAL_FAILURE(suite.Open({Sized("Harbell Ledger", 4096, 1)}, 0));
        suite.SetDestination(test.destination);
        suite.UseModule(test.module);
        std::string shown;
        uint64_t qwBefore = FreeKilobytes(dir.Path());
        uint64_t qwAfter = 0;
        ScriptedUser user({[&](HWND hwndPage) {
                               shown = ControlText(hwndPage, kFreeSpaceId);
                               qwAfter = FreeKilobytes(dir.Path());
                               // The installer decides what too little space means.
                               EXPECT_TRUE(NextEnabled(hwndPage));
                               EXPECT_TRUE(SavePagePicture(hwndPage, "free-space"));
                           },
                           UserClicks(kNextId)});
        int32_t nPageResult = 0;
        EXPECT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult));
        EXPECT_EQ(KAVORI_PAGE_NEXT, nPageResult);
        uint64_t qwShown = 0;
        ASSERT_TRUE(KilobytesOf(shown, test.unit, &qwShown)) << shown;
        // The slack of 65536 KB is added on the left because taking it from an unsigned figure
        // smaller than it would wrap. With 1000000 KB before and 990000 after, 924464 to 1065536
        // is accepted.
        EXPECT_GE(qwShown + qwSlack, std::min(qwBefore, qwAfter)) << shown;
        EXPECT_LE(qwShown, std::max(qwBefore, qwAfter) + qwSlack) << shown;
        // The missing folders are looked past, not created, even when the user goes on with Next.
        EXPECT_FALSE(FileExists(dir.File("Tessivar"))) << "the page made the destination";
    }
}

// Where nothing can be measured the template's text stays; a template
// without the control shows the page as before, with nothing traced.
TEST(SelectionPageSuites, WithoutADestinationADriveOrTheControlTheTemplateStays) {
    const std::string drive = MissingDrive();
    ASSERT_FALSE(drive.empty());
    const std::string plainModule = ProgramDirectory() + "\\page_plain_res.dll";
    struct Case {
        const char* pchTitle;
        std::string destination;
        std::string module;
        bool bControl;
        std::string trace;
    };
    const std::vector<Case> cases = {
        {"no destination", "", PageSuite::ModulePath(), true, ""},
        {"a drive that is not there", drive + "\\Harbell", PageSuite::ModulePath(), true,
         "No free space known for [" + drive + "\\Harbell].\n"},
        {"a template without the control", "C:\\", plainModule, false, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pchTitle);
        PageSuite suite;
        ASSERT_NO_FATAL_FAILURE(suite.Open({Sized("Harbell Ledger", 4096, 1)}, 0));
        if (!test.destination.empty()) {
            suite.SetDestination(test.destination);
        }
        suite.UseModule(test.module);
        DebugOutputCapture output;
        bool bControl = false;
        // A start value the page does not give: if the step did not run, the comparison with ""
        // would fail.
        std::string shown = "?";
        std::string total;
        ScriptedUser user({[&](HWND hwndPage) {
                               bControl = GetDlgItem(hwndPage, kFreeSpaceId) != nullptr;
                               shown = ControlText(hwndPage, kFreeSpaceId);
                               total = TotalText(hwndPage);
                           },
                           UserClicks(kCancelId)});
        int32_t nPageResult = 0;
        EXPECT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult));
        EXPECT_EQ(KAVORI_PAGE_CANCEL, nPageResult);
        // Needed beside the text: ControlText gives "" for an empty control and for one that is
        // not there.
        EXPECT_EQ(test.bControl, bControl);
        EXPECT_EQ("", shown);
        EXPECT_EQ("4 KB", total);
        const std::string text = output.Text();
        if (test.trace.empty()) {
            // The words are part of the message the page traces for an unknown drive, so finding
            // none means it stayed silent.
            EXPECT_EQ(std::string::npos, text.find("free space")) << text;
        } else {
            EXPECT_NE(std::string::npos, text.find("2\t            " + test.trace)) << text;
        }
    }
}

// Three modules or parents with which no page can come up, and one page that comes up without its
// picture. For each the result, the last error and the trace have to tell the same reason.
TEST(SelectionPageSuites, APageThatCannotBeShownOrLacksItsPictureSaysWhy) {
    TempDir dir;
    const std::string missing = dir.File("hbsetres.dll");
    const std::string module = PageSuite::ModulePath();
    // The library itself is a module without the page's template.
    const std::string library = KavoriLibrary::Path();
    // A handle that was a window and is one no more, made by creating and destroying it, forces
    // the dialog's creation to fail.
    HWND hwndGone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hwndGone);
    DestroyWindow(hwndGone);
    struct Case {
        const char* pchTitle;
        std::string module;
        HWND hwndParent;
        uint32_t dwBitmapId;
        int32_t nExpected;
        int32_t nPageResult;
        std::string message;
        std::pair<std::string, std::string> trace;
    };
    const std::vector<Case> cases = {
        {"a module that does not load",
         missing,
         nullptr,
         101,
         KAVORI_PHASE_REFUSED,
         KAVORI_PAGE_NOT_SHOWN,
         "Unable to load the resource module [" + missing + "] (system error 126)",
         {"Failed to load [" + missing + "].\n", "System error code: 126.\n"}},
        {"a module without the template",
         library,
         nullptr,
         101,
         KAVORI_PHASE_REFUSED,
         KAVORI_PAGE_NOT_SHOWN,
         "The resource module [" + library + "] holds no dialog 101 (system error 1813)",
         {"Can't find the specified dialog.\n", "System error code: 1813.\n"}},
        {"a window that cannot be made",
         module,
         hwndGone,
         101,
         KAVORI_PHASE_REFUSED,
         KAVORI_PAGE_NOT_SHOWN,
         "Unable to create the window of dialog 101 of the resource module [" + module + "] (system error 1400)",
         {"CreateDialogIndirectParam failed.\n", "System error code: 1400.\n"}},
        {"a bitmap the module lacks: shown without it",
         module,
         nullptr,
         999,
         KAVORI_OK,
         KAVORI_PAGE_CANCEL,
         "The resource module [" + module + "] holds no bitmap 999 (system error 1814)",
         {"Can't load the specified bitmap.\n", "System error code: 1814.\n"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pchTitle);
        PageSuite suite;
        ASSERT_NO_FATAL_FAILURE(suite.Open({Sized("Harbell Ledger", 4096, 1)}, 0));
        suite.UseModule(test.module);
        // Only a page that is shown has a user to cancel it.
        std::unique_ptr<ScriptedUser> pUser;
        if (test.nExpected == KAVORI_OK) {
            pUser = std::make_unique<ScriptedUser>(std::vector<Step>{UserClicks(kCancelId)});
        }
        DebugOutputCapture output;
        // Start values that tell what Show writes: the page result is set in each case, while the
        // count stays 99 when no page was shown and becomes 1, for the suite's one product, when
        // it was.
        int32_t nPageResult = 1234;
        uint32_t dwCount = 99;
        EXPECT_EQ(test.nExpected,
                  suite.Show("Harbell Setup", &nPageResult, &dwCount, test.hwndParent, test.dwBitmapId));
        EXPECT_EQ(test.nPageResult, nPageResult);
        EXPECT_EQ(test.nExpected == KAVORI_OK ? 1u : 99u, dwCount);
        // Set in the fourth case too, though Show returns KAVORI_OK: the missing bitmap is
        // reported without stopping the page.
        EXPECT_EQ(test.message, suite.Kavori().LastError());
        EXPECT_TRUE(LineFollowedBy(output.Lines(), test.trace.first, test.trace.second)) << output.Text();
    }
}

}  // namespace
