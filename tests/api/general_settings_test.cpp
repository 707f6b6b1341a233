// General settings through the exports: the initial read with and without
// files, fallbacks for stored values that break their rule, reading, writing
// and deleting INI values, and the last-error texts of failed reads and writes.
#include "kavori.h"
#include "kavori_library.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Exercises the general settings of a loaded library against two INI files in a temporary folder,
// checking results through gets, the last-error text and the raw file bytes. A setting has two
// lives here: the value in memory, which set and get touch, and the key in a file, which read,
// write and delete reach. Initialisation binds the two paths and fills part of the settings from
// the files or from defaults; the rest have no value until a set or a read gives them one. Text
// and Integer bring both kinds of value to strings, so one table column can hold any expectation.
class GeneralSettingsTest : public ::testing::Test {
protected:
    // Only names the two files without creating them, so a test that writes nothing runs against
    // missing files. A failed assertion here keeps the test body from running with a library that
    // did not load.
    void SetUp() override {
        path1 = dir.File("setup.ini");
        path2 = dir.File("common.ini");
        ASSERT_TRUE(kavori.IsLoaded()) << KavoriLibrary::Path();
    }

    // The text of a string setting, "<refused>" when the get fails.
    std::string Text(uint32_t dwId) {
        // Zero-filled, so a get that copies no characters still yields an empty string rather than
        // leftover bytes.
        char szBuffer[1100] = {};
        if (kavori.GetGeneralSetting(dwId, nullptr, szBuffer, sizeof(szBuffer)) != KAVORI_OK) {
            return "<refused>";
        }
        return szBuffer;
    }
    // The value of an integer setting as decimal text, "<refused>" when the get fails.
    std::string Integer(uint32_t dwId) {
        // The getter takes a signed integer, so a stored 4294967295 comes out as "-1" in the text
        // built below.
        int32_t nValue = 0;
        if (kavori.GetGeneralSetting(dwId, &nValue, nullptr, 0) != KAVORI_OK) {
            return "<refused>";
        }
        return std::to_string(nValue);
    }

    TempDir dir;
    // Member order matters: dir must be built before this initialiser asks for its path, and the
    // library comes last so that the variable is already set when it loads. Destruction runs
    // backwards, so the library goes first, while the variable and the folder still exist.
    ScopedEnvironment registryVariable{"KAVORI_REGISTRY_DIR", dir.Path().c_str()};
    std::string path1;
    std::string path2;
    KavoriLibrary kavori;
};

// One row of a table: bInteger picks the Integer or the Text helper, and pchValue is compared with
// the string it returns. A row can therefore also expect "<refused>", which means that the get
// failed.
struct Expected {
    uint32_t dwId;
    bool bInteger;
    const char* pchValue;
};

// Every setting read at initialisation has a default; the others have no value.
const Expected kDefaults[] = {
    {KAVORI_GENERAL_SuiteName, false, ""},
    {KAVORI_GENERAL_CustomCompanyName, false, ""},
    {KAVORI_GENERAL_CustomProductName, false, ""},
    {KAVORI_GENERAL_CustomTradeMark, false, ""},
    {KAVORI_GENERAL_SupportedOS, false, ""},
    {KAVORI_GENERAL_SetupLanguage, false, ""},
    {KAVORI_GENERAL_SetupBuild, false, ""},
    {KAVORI_GENERAL_DefaultSuiteDir, false, "Harbell"},
    {KAVORI_GENERAL_ReadMeFileName, false, "readme"},
    {KAVORI_GENERAL_ProductInformationIni, false, "<refused>"},
    {KAVORI_GENERAL_SourceMediaPath, false, "<refused>"},
    {KAVORI_GENERAL_DestinationPath, false, "<refused>"},
    {KAVORI_GENERAL_RebootNeeded, true, "<refused>"},
    {KAVORI_GENERAL_REBOOT_NEEDED, true, "<refused>"},
    {KAVORI_GENERAL_UpdatePending, true, "<refused>"},
    {KAVORI_GENERAL_UPDATE_PENDING, true, "<refused>"},
    {KAVORI_GENERAL_UserMode, true, "0"},
    {KAVORI_GENERAL_CheckPendingOperations, true, "1"},
    {KAVORI_GENERAL_Reboot, true, "2"},
    {KAVORI_GENERAL_SetupMode, true, "1"},
    {KAVORI_GENERAL_OkToUpgrade, true, "1"},
    {KAVORI_GENERAL_CancelIfOnePlugInFails, true, "0"},
    {KAVORI_GENERAL_InstallationRootDirectory, false, "<refused>"},
    {KAVORI_GENERAL_RESULT_CODE, true, "<refused>"},
    {KAVORI_GENERAL_DESCRIPTION_RESULT_SETUP, false, "<refused>"},
    {KAVORI_GENERAL_DestinationDir, false, ""},
    {KAVORI_GENERAL_DestinationDirUnderProgramFiles, false, ""},
    {KAVORI_GENERAL_LauncherWaitTimeout, true, "0"},
    {KAVORI_GENERAL_ILAUNCHER_REQUEST_REBOOT, true, "<refused>"},
    {KAVORI_GENERAL_RESULT_SETUP, true, "<refused>"},
    {KAVORI_GENERAL_RESULT_ILAUNCHER, true, "<refused>"},
    {KAVORI_GENERAL_FirmwareInstallation, true, "1"},
    {KAVORI_GENERAL_UninstallPassword, false, ""},
    {KAVORI_GENERAL_UseISUninstaller, true, "0"},
    {KAVORI_GENERAL_SilentModePluginsLang, false, "<refused>"},
    {KAVORI_GENERAL_HbUninstFileName, false, "hbuninst.exe"},
};

// Missing files are no error for initialisation: it succeeds with an empty message and the
// defaults take effect. Rows with "<refused>" are settings that have no value at this point, which
// differs from an empty text that a get returns successfully.
TEST_F(GeneralSettingsTest, MissingFilesGiveEveryDefault) {
    ASSERT_EQ(KAVORI_OK, kavori.InitializeGeneralInfo(path1.c_str(), path2.c_str()));
    EXPECT_EQ("", kavori.LastError());
    for (const Expected& e : kDefaults) {
        // The rows have no names, so a failure is told apart by the setting's identifier, printed
        // in decimal.
        SCOPED_TRACE(e.dwId);
        EXPECT_EQ(e.pchValue, e.bInteger ? Integer(e.dwId) : Text(e.dwId));
    }
    // Checked after all the gets, so neither the initial read nor a get may store a default in the
    // file.
    EXPECT_FALSE(FileExists(path1)) << "reading creates no file";
    EXPECT_FALSE(FileExists(path2));
}

// Mixes valid, empty and rule-breaking values in one initialisation. A value that breaks its rule
// does not make the call fail; it is replaced by the default, as SetupMode=3 becomes 1, while its
// neighbours in the same section keep what the file says.
TEST_F(GeneralSettingsTest, StoredValuesAndFallbacks) {
    // The literals "error" and "Error" test letter case: the lower-case text is treated like a
    // missing key and gives way to hbuninst.exe, while the capitalised one is kept as an ordinary
    // value.
    WriteFileBytes(path1,
                   "[General]\r\nSuiteName=Harbell Suite\r\nSetupMode=3\r\nDefaultSuiteDir=\r\n"
                   "FirmwareInstallation=0\r\nHbUninstFileName=error\r\nReadMeFileName=Error\r\n"
                   "[Version information]\r\nSetupBuild=5.1.20\r\n");
    // Two values here probe the 32-bit handling. Reboot=-1 becomes 4294967295 when compared
    // unsigned, which exceeds 3, so the default 2 applies. LauncherWaitTimeout=4294967295 has no
    // range to break and is returned signed as -1.
    WriteFileBytes(path2,
                   "[Harbell common]\r\nUserMode=5\r\nCheckPendingOperations=0\r\nSetupLanguage=en\r\n"
                   "[Silent Setup]\r\nReboot=-1\r\nOkToUpgrade=0\r\nLauncherWaitTimeout=4294967295\r\n"
                   "DestinationDir=C:\\Harbell\r\n");
    ASSERT_EQ(KAVORI_OK, kavori.InitializeGeneralInfo(path1.c_str(), path2.c_str()));
    const Expected cases[] = {
        {KAVORI_GENERAL_SuiteName, false, "Harbell Suite"},
        {KAVORI_GENERAL_SetupMode, true, "1"},               // 3 breaks [0, 2]
        {KAVORI_GENERAL_DefaultSuiteDir, false, "Harbell"},  // an empty text counts as absent
        {KAVORI_GENERAL_FirmwareInstallation, true, "0"},
        {KAVORI_GENERAL_HbUninstFileName, false, "hbuninst.exe"},  // "error" counts as absent
        {KAVORI_GENERAL_ReadMeFileName, false, "Error"},
        {KAVORI_GENERAL_SetupBuild, false, "5.1.20"},
        {KAVORI_GENERAL_UserMode, true, "0"},  // 5 breaks [0, 1]
        {KAVORI_GENERAL_CheckPendingOperations, true, "0"},
        {KAVORI_GENERAL_SetupLanguage, false, "en"},
        {KAVORI_GENERAL_Reboot, true, "2"},  // -1 is above [1, 3], compared unsigned
        {KAVORI_GENERAL_OkToUpgrade, true, "0"},
        {KAVORI_GENERAL_LauncherWaitTimeout, true, "-1"},  // no rule: all 32 bits kept
        {KAVORI_GENERAL_DestinationDir, false, "C:\\Harbell"},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.dwId);
        EXPECT_EQ(e.pchValue, e.bInteger ? Integer(e.dwId) : Text(e.dwId));
    }
    // A later initialisation reads the files again.
    WriteFileBytes(path1, "[General]\r\nSuiteName=Renamed Suite\r\n");
    ASSERT_EQ(KAVORI_OK, kavori.InitializeGeneralInfo(path1.c_str(), path2.c_str()));
    EXPECT_EQ("Renamed Suite", Text(KAVORI_GENERAL_SuiteName));
    // The rewritten first file has no SetupMode key any more, so this value comes from the
    // default.
    EXPECT_EQ("1", Integer(KAVORI_GENERAL_SetupMode));
}

// Another program's change between two calls shows at the second: each call
// looks at the file anew, whatever the first one kept of it.
TEST_F(GeneralSettingsTest, ReadSeesAChangeMadeSinceTheLastCall) {
    WriteFileBytes(path1, "[General]\r\nSuiteName=Harbell Suite\r\n");
    ASSERT_EQ(KAVORI_OK, kavori.InitializeGeneralInfo(path1.c_str(), path2.c_str()));
    // The value was already loaded by the initialisation; this extra read is the first of the two
    // calls being compared, after which the library could hold something of the file.
    ASSERT_EQ(KAVORI_OK, kavori.ReadGeneralSetting(KAVORI_GENERAL_SuiteName));
    ASSERT_EQ("Harbell Suite", Text(KAVORI_GENERAL_SuiteName));
    // Both names have 13 characters, so the file keeps its size and the change cannot be noticed
    // by comparing lengths.
    WriteFileBytes(path1, "[General]\r\nSuiteName=Renamed Suite\r\n");
    // No new initialisation comes between, so a single read has to fetch the new text by itself.
    ASSERT_EQ(KAVORI_OK, kavori.ReadGeneralSetting(KAVORI_GENERAL_SuiteName));
    EXPECT_EQ("Renamed Suite", Text(KAVORI_GENERAL_SuiteName));
}

// Follows values through a full cycle: set in memory, write to the file, read by a newly loaded
// library, delete from the file and write again.
TEST_F(GeneralSettingsTest, SetWriteReadAndDelete) {
    ASSERT_EQ(KAVORI_OK, kavori.InitializeGeneralInfo(path1.c_str(), path2.c_str()));
    // Integer settings leave pchValue null and use nValue; text settings do the reverse with
    // nValue 0. pFile tells which of the two files must receive the key.
    struct Case {
        uint32_t dwId;
        int32_t nValue;
        const char* pchValue;
        const std::string* pFile;
        const char* pchLine;  // what the file holds afterwards
    };
    // The order of rows counts. A pchLine with a section header matches only if the key directly
    // follows it, so SourceMediaPath has to create [Harbell common] before RebootNeeded joins that
    // section. The value -1 is expected in the file in unsigned form, as 4294967295.
    const Case cases[] = {
        {KAVORI_GENERAL_SourceMediaPath, 0, "D:\\Setup", &path2, "[Harbell common]\r\nSourceMediaPath=D:\\Setup"},
        {KAVORI_GENERAL_RebootNeeded, 1, nullptr, &path2, "RebootNeeded=1"},
        {KAVORI_GENERAL_LauncherWaitTimeout, -1, nullptr, &path2, "[Silent Setup]\r\nLauncherWaitTimeout=4294967295"},
        {KAVORI_GENERAL_SetupBuild, 0, "5.1.21", &path1, "[Version information]\r\nSetupBuild=5.1.21"},
        {KAVORI_GENERAL_SuiteName, 0, "Harbell Suite", &path1, "[General]\r\nSuiteName=Harbell Suite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchLine);
        ASSERT_EQ(KAVORI_OK, kavori.SetGeneralSetting(c.dwId, c.nValue, c.pchValue));
        // The write gets only an identifier, so what reaches the file is the value that the set
        // just placed in memory.
        ASSERT_EQ(KAVORI_OK, kavori.WriteGeneralSetting(c.dwId));
        EXPECT_NE(std::string::npos, ReadFileBytes(*c.pFile).find(c.pchLine)) << ReadFileBytes(*c.pFile);
    }

    // A fresh library reads back what was written.
    kavori.Unload();
    // The first library is unloaded beforehand because loading a module that is still in the
    // process would give the same instance, with its values already in memory, and the reads below
    // would prove nothing.
    KavoriLibrary again;
    ASSERT_EQ(KAVORI_OK, again.InitializeGeneralInfo(path1.c_str(), path2.c_str()));
    int32_t nValue = 0;
    char szText[64] = {};
    // The file does hold RebootNeeded=1 by now, yet the get is refused until the explicit read
    // below loads it.
    EXPECT_EQ(KAVORI_REFUSED, again.GetGeneralSetting(KAVORI_GENERAL_RebootNeeded, &nValue, nullptr, 0))
        << "not read at initialisation";
    ASSERT_EQ(KAVORI_OK, again.ReadGeneralSetting(KAVORI_GENERAL_RebootNeeded));
    ASSERT_EQ(KAVORI_OK, again.GetGeneralSetting(KAVORI_GENERAL_RebootNeeded, &nValue, nullptr, 0));
    EXPECT_EQ(1, nValue);
    // Needs no read of its own, since this setting belongs to those loaded by the initialisation;
    // 4294967295 in the file turns back into the -1 that was set.
    ASSERT_EQ(KAVORI_OK, again.GetGeneralSetting(KAVORI_GENERAL_LauncherWaitTimeout, &nValue, nullptr, 0));
    EXPECT_EQ(-1, nValue);
    ASSERT_EQ(KAVORI_OK, again.ReadGeneralSetting(KAVORI_GENERAL_SourceMediaPath));
    ASSERT_EQ(KAVORI_OK, again.GetGeneralSetting(KAVORI_GENERAL_SourceMediaPath, nullptr, szText, sizeof(szText)));
    EXPECT_STREQ("D:\\Setup", szText);
    ASSERT_EQ(KAVORI_OK, again.GetGeneralSetting(KAVORI_GENERAL_SuiteName, nullptr, szText, sizeof(szText)));
    EXPECT_STREQ("Harbell Suite", szText);

    // Delete removes the key and leaves the value in memory; a write stores it again.
    ASSERT_EQ(KAVORI_OK, again.DeleteGeneralSetting(KAVORI_GENERAL_SourceMediaPath));
    EXPECT_EQ(std::string::npos, ReadFileBytes(path2).find("SourceMediaPath"));
    // Reuses the buffer that last held the suite name, so the path seen below was copied by this
    // get from memory, the key being gone from the file.
    ASSERT_EQ(KAVORI_OK, again.GetGeneralSetting(KAVORI_GENERAL_SourceMediaPath, nullptr, szText, sizeof(szText)));
    EXPECT_STREQ("D:\\Setup", szText);
    ASSERT_EQ(KAVORI_OK, again.WriteGeneralSetting(KAVORI_GENERAL_SourceMediaPath));
    EXPECT_NE(std::string::npos, ReadFileBytes(path2).find("SourceMediaPath=D:\\Setup"));
}

// Each case checks both the result code and the exact message, including whether it ends in a line
// feed, because the texts differ in that.
TEST_F(GeneralSettingsTest, LastErrorOfFailedReadsAndWrites) {
    struct Case {
        const char* pchName;
        // When false, the library has not been told any path, so a read or write has no file to go
        // to.
        bool bInitialize;
        const char* pchCommon;  // content of the second file, or none
        bool bWrite;
        uint32_t dwId;
        int32_t nExpected;
        const char* pchMessage;
    };
    const Case cases[] = {
        {"read of a missing key without default", true, "[Harbell common]\r\n", false, KAVORI_GENERAL_RebootNeeded,
         KAVORI_STORAGE_FAILURE, "Unable to read general setting RebootNeeded"},
        {"read of a value that breaks the rule", true, "[Harbell common]\r\nRebootNeeded=5\r\n", false,
         KAVORI_GENERAL_RebootNeeded, KAVORI_INVALID_VALUE, "General setting RebootNeeded is invalid\n"},
        {"read before the files are known", false, nullptr, false, KAVORI_GENERAL_ProductInformationIni,
         KAVORI_STORAGE_FAILURE, "Unable to read general setting ProductInformationIni"},
        {"write before the files are known", false, nullptr, true, KAVORI_GENERAL_SuiteName, KAVORI_STORAGE_FAILURE,
         "Unable to write general setting SuiteName"},
        {"write of a setting without value", true, nullptr, true, KAVORI_GENERAL_SourceMediaPath,
         KAVORI_STORAGE_FAILURE, "Unable to write general setting SourceMediaPath"},
        {"read of an unknown identifier", true, nullptr, false, 0x10209, KAVORI_REFUSED,
         "Unspecified error has occured during reading general setting (null)\n"},
        {"write of an attribute", true, nullptr, true, KAVORI_GENERAL_ATTR_CommonComponentsSize, KAVORI_REFUSED,
         "Unspecified error has occured during writing general setting CommonComponentsSize\n"},
    };
    kavori.Unload();  // every case starts from a fresh load
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // Lives for one pass of the loop, so no path, value or message of one case can reach the
        // next.
        KavoriLibrary library;
        ASSERT_TRUE(library.IsLoaded());
        // The previous case may have left this file behind, and a case without content expects it
        // to be absent.
        RemoveFile(path2);
        if (c.pchCommon != nullptr) {
            WriteFileBytes(path2, c.pchCommon);
        }
        if (c.bInitialize) {
            ASSERT_EQ(KAVORI_OK, library.InitializeGeneralInfo(path1.c_str(), path2.c_str()));
        }
        // Gives the setting a value although no files are known, so that the write fails for the
        // missing file alone. The SourceMediaPath case is the counterpart: files known, value
        // missing.
        if (c.dwId == KAVORI_GENERAL_SuiteName) {
            ASSERT_EQ(KAVORI_OK, library.SetGeneralSetting(c.dwId, 0, "Harbell Suite"));
        }
        int32_t nResult = c.bWrite ? library.WriteGeneralSetting(c.dwId) : library.ReadGeneralSetting(c.dwId);
        EXPECT_EQ(c.nExpected, nResult);
        EXPECT_EQ(c.pchMessage, library.LastError());
        EXPECT_FALSE(FileExists(path1)) << "no failed operation created a file";
    }
}

// Separates three outcomes of a read: a broken rule without default keeps the bad value, a missing
// key without default leaves memory alone, and a broken rule with a default ends in success.
TEST_F(GeneralSettingsTest, InvalidValueStaysWithoutDefault) {
    WriteFileBytes(path2, "[Harbell common]\r\nRebootNeeded=5\r\nUpdatePending=1\r\n");
    ASSERT_EQ(KAVORI_OK, kavori.InitializeGeneralInfo(path1.c_str(), path2.c_str()));
    // Puts 0 in memory first, so the 5 found after the failed read can only have come from the
    // file.
    ASSERT_EQ(KAVORI_OK, kavori.SetGeneralSetting(KAVORI_GENERAL_RebootNeeded, 0, nullptr));
    EXPECT_EQ(KAVORI_INVALID_VALUE, kavori.ReadGeneralSetting(KAVORI_GENERAL_RebootNeeded));
    EXPECT_EQ("5", Integer(KAVORI_GENERAL_RebootNeeded)) << "the value that broke the rule stays";

    // A missing key without default keeps what the installer set.
    ASSERT_EQ(KAVORI_OK, kavori.SetGeneralSetting(KAVORI_GENERAL_DestinationPath, 0, "C:\\Target"));
    // Unlike the invalid value above, a failed lookup brings nothing to store, so the path set
    // just before survives.
    EXPECT_EQ(KAVORI_STORAGE_FAILURE, kavori.ReadGeneralSetting(KAVORI_GENERAL_DestinationPath));
    EXPECT_EQ("C:\\Target", Text(KAVORI_GENERAL_DestinationPath));

    // A set never validates; the next read from the file replaces the value.
    ASSERT_EQ(KAVORI_OK, kavori.SetGeneralSetting(KAVORI_GENERAL_UserMode, 5, nullptr));
    EXPECT_EQ("5", Integer(KAVORI_GENERAL_UserMode));
    // The write does not check the range either, so 5 lands in the file although UserMode allows
    // only 0 and 1.
    ASSERT_EQ(KAVORI_OK, kavori.WriteGeneralSetting(KAVORI_GENERAL_UserMode));
    EXPECT_NE(std::string::npos, ReadFileBytes(path2).find("UserMode=5"));
    // Succeeds where RebootNeeded=5 gave KAVORI_INVALID_VALUE, because UserMode has a default to
    // fall back on: 5 is dropped and 0 takes its place.
    EXPECT_EQ(KAVORI_OK, kavori.ReadGeneralSetting(KAVORI_GENERAL_UserMode));
    EXPECT_EQ("0", Integer(KAVORI_GENERAL_UserMode));
    EXPECT_EQ("", kavori.LastError());
}

TEST_F(GeneralSettingsTest, GetAndSetRefusals) {
    ASSERT_EQ(KAVORI_OK, kavori.InitializeGeneralInfo(path1.c_str(), path2.c_str()));
    struct Case {
        const char* pchName;
        // Lambdas without captures convert to this plain function pointer, which is why the
        // library is passed in as an argument.
        int32_t (*pfnCall)(KavoriLibrary&);
        int32_t nExpected;
    };
    const Case cases[] = {
        {"get without value",
         [](KavoriLibrary& k) { return k.GetGeneralSetting(KAVORI_GENERAL_RESULT_CODE, nullptr, nullptr, 0); },
         KAVORI_REFUSED},
        {"get of a product identifier",
         [](KavoriLibrary& k) { return k.GetGeneralSetting(KAVORI_PRODUCT_InstallMode, nullptr, nullptr, 0); },
         KAVORI_REFUSED},
        {"set of a product attribute",
         [](KavoriLibrary& k) { return k.SetGeneralSetting(KAVORI_PRODUCT_ATTR_Selected, 1, nullptr); },
         KAVORI_REFUSED},
        {"delete of an attribute",
         [](KavoriLibrary& k) { return k.DeleteGeneralSetting(KAVORI_GENERAL_ATTR_CommonComponentsSize); },
         KAVORI_REFUSED},
        {"delete of a key that is not there",
         [](KavoriLibrary& k) { return k.DeleteGeneralSetting(KAVORI_GENERAL_SuiteName); }, KAVORI_OK},
        {"attribute set",
         [](KavoriLibrary& k) { return k.SetGeneralSetting(KAVORI_GENERAL_ATTR_CommonComponentsSize, 4096, "x"); },
         KAVORI_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        EXPECT_EQ(c.nExpected, c.pfnCall(kavori));
        EXPECT_EQ("", kavori.LastError()) << "get, set and delete leave no message";
    }
    // Relies on the last case having run. That set passed both 4096 and the text "x" for the
    // attribute, and the integer is what a get with an integer target returns.
    EXPECT_EQ("4096", Integer(KAVORI_GENERAL_ATTR_CommonComponentsSize));
}

}  // namespace
