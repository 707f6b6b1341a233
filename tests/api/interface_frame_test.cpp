// The library frame seen from an installer: results, the last-error message
// and its copy rules, phase 0 before any product information, and the exports.
#include "kavori_library.h"
#include "products_test_support.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks behaviour common to the exports rather than the settings themselves: result codes,
// untouched outputs on failure, and the life of the last-error message. The library keeps the
// phase and the message between calls, so the order of calls inside a test is part of what is
// checked. An export that returns a result clears the message before it may set a new one, while
// the others leave it alone. The later tests bind storages to files to show what a refused path
// leaves in place, and reload the library to show that its state starts anew.
const char kInvalidGeneral[] = "Invalid parameter in the function KAVORI_InitializeGeneralInfo";
const char kInvalidProduct[] = "Invalid parameter in the function KAVORI_InitializeProductInfo";
// 0x10100 is a runtime attribute: known, but never kept in storage.
const uint32_t kCommonComponentsSize = 0x10100;

class FrameTest : public ::testing::Test {
protected:
    // A fatal assertion here skips the test body, so no test calls through a library that failed
    // to load.
    void SetUp() override { ASSERT_TRUE(kavori.IsLoaded()) << KavoriLibrary::Path(); }

    TempDir dir;
    // Stands between dir, whose path it uses, and the library, which must find the variable set
    // when it loads.
    ScopedEnvironment registryVariable{"KAVORI_REGISTRY_DIR", dir.Path().c_str()};
    KavoriLibrary kavori;
};

TEST_F(FrameTest, AllExportsAreThere) {
    const char* names[] = {"KAVORI_InitializeGeneralInfo",
                           "KAVORI_InitializeProductInfo",
                           "KAVORI_DestroyInfo",
                           "KAVORI_SetPhase",
                           "KAVORI_GetPhase",
                           "KAVORI_NextPhase",
                           "KAVORI_ShowSelProdDialog",
                           "KAVORI_GetProductIndex",
                           "KAVORI_GetProductSetting",
                           "KAVORI_SetProductSetting",
                           "KAVORI_DeleteProductSetting",
                           "KAVORI_GetGeneralSetting",
                           "KAVORI_SetGeneralSetting",
                           "KAVORI_DeleteGeneralSetting",
                           "KAVORI_ReadProductSetting",
                           "KAVORI_WriteProductSetting",
                           "KAVORI_ReadGeneralSetting",
                           "KAVORI_WriteGeneralSetting",
                           "KAVORI_GetLastErrorMessage",
                           "KAVORI_StartDebugLogging",
                           "KAVORI_GetKavoriDllInstance"};
    // Uses a non-fatal check, so one run reports all the names that are missing and not just the
    // first.
    for (const char* name : names) {
        EXPECT_NE(nullptr, kavori.Symbol(name)) << name;
    }
}

TEST_F(FrameTest, ModuleHandleIsRecordedAtAttach) {
    void* pLoaded = kavori.ModuleHandle();
    // Rules out that the comparison below passes because both handles are null.
    ASSERT_NE(nullptr, pLoaded);
    // Compares the handle the loader gave to this process with the one the library reports about
    // itself.
    EXPECT_EQ(pLoaded, reinterpret_cast<void*>(kavori.GetKavoriDllInstance()));
}

TEST_F(FrameTest, PhaseZeroRightAfterLoad) {
    EXPECT_EQ(0u, kavori.GetPhase());
    // This and the next three variables hold marker values, so that any write by a failing call
    // shows up in the checks below.
    int32_t nValue = 77;
    char szBuffer[16] = "untouched";
    uint32_t dwCount = 99;
    uint32_t dwIndex = 99;
    // Without product information even index 0 names no product, and this is reported for each of
    // the product calls here whatever the setting identifier.
    EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.GetProductSetting(0, 0x20203, &nValue, szBuffer, sizeof(szBuffer)));
    EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.SetProductSetting(0, 0x20100, 1, nullptr));
    EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.DeleteProductSetting(0, 0x2021B));
    EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.ReadProductSetting(0, 0x2021B));
    EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.WriteProductSetting(0, 0x2021B));
    EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.GetProductIndex("Anything", &dwIndex));
    EXPECT_EQ(77, nValue);
    EXPECT_STREQ("untouched", szBuffer);
    EXPECT_EQ(99u, dwIndex);
    EXPECT_EQ("", kavori.LastError());

    // Phase 0 is always accepted and has no products; nothing lies beyond it yet.
    EXPECT_EQ(KAVORI_OK, kavori.SetPhase(0, &dwCount));
    EXPECT_EQ(0u, dwCount);
    // The accepted call above stored 0, so the marker is put back before the refusals are tried.
    dwCount = 99;
    EXPECT_EQ(KAVORI_PHASE_REFUSED, kavori.SetPhase(1, &dwCount));
    EXPECT_EQ(KAVORI_PHASE_REFUSED, kavori.NextPhase(&dwCount));
    // A refusal must also cope with a null count pointer, here with the largest possible phase
    // number.
    EXPECT_EQ(KAVORI_PHASE_REFUSED, kavori.SetPhase(0xFFFFFFFFu, nullptr));
    EXPECT_EQ(99u, dwCount);
    EXPECT_EQ(0u, kavori.GetPhase());
    EXPECT_EQ("", kavori.LastError());
}

TEST_F(FrameTest, NullArgumentsGiveInvalidParameter) {
    struct Case {
        const char* pchName;
        int32_t (*pfnCall)(KavoriLibrary&);
        const char* pchMessage;
    };
    const Case cases[] = {
        {"general, first path", [](KavoriLibrary& k) { return k.InitializeGeneralInfo(nullptr, "b.ini"); },
         kInvalidGeneral},
        {"general, second path", [](KavoriLibrary& k) { return k.InitializeGeneralInfo("a.ini", nullptr); },
         kInvalidGeneral},
        {"product, first path", [](KavoriLibrary& k) { return k.InitializeProductInfo(nullptr, "b.ini", nullptr); },
         kInvalidProduct},
        {"product, second path", [](KavoriLibrary& k) { return k.InitializeProductInfo("a.ini", nullptr, nullptr); },
         kInvalidProduct},
        // These two leave the (just cleared) message empty.
        {"product index", [](KavoriLibrary& k) { return k.GetProductIndex(nullptr, nullptr); }, ""},
        {"selection page",
         [](KavoriLibrary& k) { return k.ShowSelProdDialog(nullptr, nullptr, nullptr, 0, nullptr, nullptr); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // Phase 9 is refused, but the call still empties the message. Neighbouring cases expect
        // the same text, so without this a message left by one of them could pass for the next
        // one's.
        kavori.SetPhase(9, nullptr);  // a call that clears the message
        EXPECT_EQ(KAVORI_INVALID_PARAMETER, c.pfnCall(kavori));
        EXPECT_EQ(c.pchMessage, kavori.LastError());
    }
}

// The length counts the terminator, so at most dwLength - 1 characters are copied, and the rest of
// the stated length is filled with zeros.
TEST_F(FrameTest, GetLastErrorMessageCopyRules) {
    // A 62-character message to copy from.
    ASSERT_EQ(KAVORI_INVALID_PARAMETER, kavori.InitializeGeneralInfo(nullptr, nullptr));
    const std::string message = kInvalidGeneral;
    ASSERT_EQ(message.size(), std::strlen(kInvalidGeneral));

    struct Case {
        uint32_t dwLength;
        size_t cchExpected;  // bytes of the message copied
    };
    // The boundary lies at the message's 62 characters: a length of 62 copies 61 and ends in a
    // zero, while 63 is the first that holds the whole text. A length of 1 leaves room for the
    // terminator only.
    const Case cases[] = {{1, 0},
                          {10, 9},
                          {static_cast<uint32_t>(message.size()), message.size() - 1},
                          {static_cast<uint32_t>(message.size() + 1), message.size()},
                          {100, message.size()}};
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.dwLength));
        // Eight bytes more than the library is told about; they keep the 0xCC filling unless
        // something is written past the stated length.
        std::vector<char> buffer(c.dwLength + 8, '\xcc');
        kavori.GetLastErrorMessage(buffer.data(), c.dwLength);
        // Compares by explicit count, so this check does not depend on the terminator, which the
        // loop below examines separately.
        EXPECT_EQ(message.substr(0, c.cchExpected), std::string(buffer.data(), c.cchExpected));
        // Zeros from the end of the copy up to and including the last byte, nothing beyond.
        for (size_t i = c.cchExpected; i < c.dwLength; ++i) {
            EXPECT_EQ('\0', buffer[i]) << "byte " << i;
        }
        for (size_t i = c.dwLength; i < buffer.size(); ++i) {
            EXPECT_EQ('\xcc', buffer[i]) << "byte " << i;
        }
    }

    // A null buffer or a length of 0 writes nothing.
    char szBuffer[4] = {'\xcc', '\xcc', '\xcc', '\xcc'};
    kavori.GetLastErrorMessage(szBuffer, 0);
    kavori.GetLastErrorMessage(nullptr, 4);
    EXPECT_EQ('\xcc', szBuffer[0]);
}

TEST_F(FrameTest, MessageSurvivesCallsThatDoNotReturnResults) {
    ASSERT_EQ(KAVORI_INVALID_PARAMETER, kavori.InitializeProductInfo(nullptr, nullptr, nullptr));
    // None of these three calls returns a result code, and so none may clear the message that is
    // waiting to be fetched.
    kavori.DestroyInfo();
    kavori.GetPhase();
    kavori.GetKavoriDllInstance();
    EXPECT_EQ(kInvalidProduct, kavori.LastError());
    EXPECT_EQ(kInvalidProduct, kavori.LastError());  // fetching it does not clear it either

    // The next export with a result clears it, whether it fails (here with 7) or not.
    EXPECT_EQ(KAVORI_PHASE_REFUSED, kavori.NextPhase(nullptr));
    EXPECT_EQ("", kavori.LastError());
    // Creates a message again, so that the successful SetPhase below has something to clear as the
    // failing NextPhase had.
    ASSERT_EQ(KAVORI_INVALID_PARAMETER, kavori.InitializeGeneralInfo(nullptr, nullptr));
    EXPECT_EQ(KAVORI_OK, kavori.SetPhase(0, nullptr));
    EXPECT_EQ("", kavori.LastError());
}

// Read and write report such identifiers with a message, while get, set and delete give the same
// code and no text. A known attribute appears by name in the message; an identifier without a
// general name appears as "(null)".
TEST_F(FrameTest, ReadOrWriteOfAnIdentifierThatIsNotStored) {
    struct Case {
        const char* pchName;
        int32_t (*pfnCall)(KavoriLibrary&);
        const char* pchMessage;
    };
    const Case cases[] = {
        {"read attribute", [](KavoriLibrary& k) { return k.ReadGeneralSetting(kCommonComponentsSize); },
         "Unspecified error has occured during reading general setting CommonComponentsSize\n"},
        {"write attribute", [](KavoriLibrary& k) { return k.WriteGeneralSetting(kCommonComponentsSize); },
         "Unspecified error has occured during writing general setting CommonComponentsSize\n"},
        // No name of the general group: nothing to name.
        {"read product identifier", [](KavoriLibrary& k) { return k.ReadGeneralSetting(0x2021B); },
         "Unspecified error has occured during reading general setting (null)\n"},
        {"write unknown identifier", [](KavoriLibrary& k) { return k.WriteGeneralSetting(0x102FF); },
         "Unspecified error has occured during writing general setting (null)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        EXPECT_EQ(KAVORI_REFUSED, c.pfnCall(kavori));
        EXPECT_EQ(c.pchMessage, kavori.LastError());
    }
    // Get, set and delete fold the repository's refusal into 6 without a message.
    EXPECT_EQ(KAVORI_REFUSED, kavori.DeleteGeneralSetting(kCommonComponentsSize));
    // The loop above ended with a message in place, so the empty text checked at the end also
    // shows that these calls cleared it.
    EXPECT_EQ(KAVORI_REFUSED, kavori.GetGeneralSetting(0x102FF, nullptr, nullptr, 0));
    EXPECT_EQ(KAVORI_REFUSED, kavori.SetGeneralSetting(0x20203, 1, "x"));
    EXPECT_EQ("", kavori.LastError());
}

TEST_F(FrameTest, SelectionPageOutsidePhaseThreeIsRefused) {
    int32_t nResult = 1234;
    uint32_t dwCount = 99;
    // The required arguments are present, so the refusal is due to phase 0. With null arguments in
    // that same phase the call gives KAVORI_INVALID_PARAMETER, so the arguments are judged before
    // the phase.
    EXPECT_EQ(KAVORI_PHASE_REFUSED, kavori.ShowSelProdDialog("setup.dll", nullptr, "Setup", 1, &nResult, &dwCount));
    EXPECT_EQ(1234, nResult);
    EXPECT_EQ(99u, dwCount);
    EXPECT_EQ("", kavori.LastError());
}

// A path that its 260-byte buffer would cut names another file: it is refused
// with nothing copied or bound, for each path of both initialisations.
TEST_F(FrameTest, PathsThatDoNotFitAreRefused) {
    // The long folder name takes its share of the path, so the file name in a path cut to 259
    // characters stays well below the usual 255-character limit for one name and the file can be
    // created.
    std::string folder = dir.File(std::string(40, 'd'));
    ASSERT_TRUE(MakeDirectory(folder));
    // Picks the separator that the temporary path already uses, so the expected file names match
    // on either kind of system.
    const std::string prefix = folder + (folder.find('\\') != std::string::npos ? "\\" : "/");
    // Ensures that the cut at 259 falls inside the file name: at least 60 characters of it remain,
    // and the folder part stays whole.
    ASSERT_LT(prefix.size(), 200u);
    struct Case {
        bool bProduct;
        int nPosition;  // 1 or 2
        size_t cchPath;
    };
    // Two initialisations, two positions and four lengths give 16 cases.
    std::vector<Case> cases;
    for (bool bProduct : {false, true}) {
        for (int nPosition : {1, 2}) {
            // With its terminator a path of 259 characters fills 260 bytes exactly and is the
            // longest accepted; 260 is the first refused, and the other two lie far beyond.
            for (size_t cchPath : {259, 260, 300, 2000}) {
                cases.push_back({bProduct, nPosition, cchPath});
            }
        }
    }
    const std::string good[] = {dir.File("first.ini"), dir.File("second.ini")};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bProduct ? "product" : "general") + " path " + std::to_string(c.nPosition) + " of " +
                     std::to_string(c.cchPath) + " characters");
        const std::string path = prefix + std::string(c.cchPath - prefix.size(), 'f');
        // Equal to path itself when that has 259 characters; for the longer ones it names a
        // different file, the one a truncating copy would open.
        const std::string cut = path.substr(0, 259);
        const bool bAccepted = c.cchPath < 260;
        // Earlier cases wrote to these same names, and a leftover line would make the searches at
        // the end succeed wrongly.
        for (const std::string& file : {good[0], good[1], cut}) {
            RemoveFile(file);
        }
        // Both initialisations bound to short paths first.
        WriteFileBytes(good[0], ProductsFixture::Suite({"Short"}).products);
        ASSERT_EQ(KAVORI_OK, kavori.InitializeGeneralInfo(good[0].c_str(), good[1].c_str()));
        // Binds the product side as well and loads the product Short, which must remain in place
        // if the call under test is refused.
        ASSERT_EQ(KAVORI_OK, kavori.InitializeProductInfo(good[0].c_str(), good[1].c_str(), nullptr));
        // The file the path names when it fits, and the file its cut would name.
        WriteFileBytes(cut, ProductsFixture::Suite({"Long"}).products);

        const char* apchPaths[] = {good[0].c_str(), good[1].c_str()};
        // nPosition counts from 1. Only this one path is replaced, so a refusal can be traced to
        // it and the other argument stays valid.
        apchPaths[c.nPosition - 1] = path.c_str();
        int32_t nResult = c.bProduct ? kavori.InitializeProductInfo(apchPaths[0], apchPaths[1], nullptr)
                                     : kavori.InitializeGeneralInfo(apchPaths[0], apchPaths[1]);
        EXPECT_EQ(bAccepted ? KAVORI_OK : KAVORI_INVALID_PARAMETER, nResult);
        EXPECT_EQ(bAccepted ? "" : c.bProduct ? kInvalidProduct : kInvalidGeneral, kavori.LastError());

        // Where the storages are bound now: a write of one setting kept in
        // each file of the initialisation shows it.
        const std::string& expected = bAccepted ? path : good[c.nPosition - 1];
        // The first product file is recognised by its product list instead of by a write: Long is
        // known only if the file at the new path was read, Short only if the old information
        // stayed.
        if (c.bProduct && c.nPosition == 1) {
            EXPECT_EQ(KAVORI_OK, kavori.GetProductIndex(bAccepted ? "Long" : "Short", nullptr));
            continue;
        }
        std::string line;
        if (c.bProduct) {
            // Product 0 exists either way, as Long is not loaded when only the second path changes
            // and Short remains after a refusal. This setting is kept in the second product file.
            ASSERT_EQ(KAVORI_OK, kavori.SetProductSetting(0, KAVORI_PRODUCT_InstallationDirectory, 0, "Here"));
            EXPECT_EQ(KAVORI_OK, kavori.WriteProductSetting(0, KAVORI_PRODUCT_InstallationDirectory));
            line = "InstallationDirectory=Here";
        } else {
            // Chooses a setting by the file that stores it: SuiteName goes to the first general
            // file, DestinationPath to the second.
            uint32_t dwId = c.nPosition == 1 ? KAVORI_GENERAL_SuiteName : KAVORI_GENERAL_DestinationPath;
            ASSERT_EQ(KAVORI_OK, kavori.SetGeneralSetting(dwId, 0, "Here"));
            EXPECT_EQ(KAVORI_OK, kavori.WriteGeneralSetting(dwId));
            line = c.nPosition == 1 ? "SuiteName=Here" : "DestinationPath=Here";
        }
        EXPECT_NE(std::string::npos, ReadFileBytes(expected).find(line)) << expected;
        // Skipped for an accepted path, where cut is the very file that must contain the line.
        if (!bAccepted) {
            EXPECT_EQ(std::string::npos, ReadFileBytes(cut).find(line)) << "nothing went to the cut path";
        }
    }
}

TEST_F(FrameTest, EveryLoadStartsFromScratch) {
    // Leaves a message behind, so the empty text after the reload shows that it was discarded and
    // not merely absent from the start.
    ASSERT_EQ(KAVORI_INVALID_PARAMETER, kavori.InitializeGeneralInfo(nullptr, nullptr));
    kavori.Unload();
    // Created after the unload, since a second load of a module still in the process would share
    // its state and keep the message.
    KavoriLibrary again;
    ASSERT_TRUE(again.IsLoaded());
    EXPECT_EQ("", again.LastError());
    EXPECT_EQ(0u, again.GetPhase());
}

}  // namespace
