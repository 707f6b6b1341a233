// The trace of general settings: reads nested in their export's scope, the
// log of the initial read, and the uninstall password kept out of it. The
// trace is taken from the debugger output, where it goes while no trace file
// is open.
#include "debug_output.h"
#include "kavori.h"
#include "kavori_library.h"
#include "test_files.h"
#include "trace_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

using TraceFixture::ContainsBlock;
using TraceFixture::Joined;

// Captures the debugger output while a library is loaded, used and unloaded, then compares the
// collected lines with expected blocks. The capture is created before the library and read only
// after the inner block has ended, so the trace from load to unload is complete when it is
// examined. Scopes show as an opening and a closing brace line, and each nesting level indents its
// content by three spaces. The password tests search the whole text instead, for a marker that
// must be absent.
class GeneralTraceTest : public ::testing::Test {
protected:
    // Loads no library, unlike a fixture that holds one as a member: each test does so itself once
    // its capture is running.
    void SetUp() override {
        path1 = dir.File("setup.ini");
        path2 = dir.File("common.ini");
    }

    TempDir dir;
    // Declared after dir, whose path it needs, and in force before the tests load their library.
    ScopedEnvironment registryVariable{"KAVORI_REGISTRY_DIR", dir.Path().c_str()};
    std::string path1;
    std::string path2;
};

// Runs without initialisation, so both the read and the write fail for lack of a file, yet their
// scopes must still be closed in the right order.
TEST_F(GeneralTraceTest, ReadNestsInsideItsExport) {
    DebugOutputCapture output;
    {
        // The enclosing braces end this object's life, and with it the load, before the captured
        // lines are fetched.
        KavoriLibrary kavori;
        ASSERT_TRUE(kavori.IsLoaded());
        EXPECT_EQ(KAVORI_STORAGE_FAILURE, kavori.ReadGeneralSetting(KAVORI_GENERAL_RebootNeeded));
        // Gives UserMode a value, so the write that follows gets as far as the storage and fails
        // there.
        EXPECT_EQ(KAVORI_OK, kavori.SetGeneralSetting(KAVORI_GENERAL_UserMode, 5, nullptr));
        EXPECT_EQ(KAVORI_STORAGE_FAILURE, kavori.WriteGeneralSetting(KAVORI_GENERAL_UserMode));
    }
    // Identifiers are traced in decimal: 66061 is 0x1020D. The inner scope sits three spaces
    // deeper than the export, and the lines inside it three deeper again.
    const Lines read = {
        "1\t{ KAVORI_ReadGeneralSetting(66061)\n",      "1\t   { IniFileSetting::Read()\n",
        "1\t      Reading setting [RebootNeeded]...\n", "1\t      Reading result: [2]\n",
        "3\t      Setting can't be defaulted.\n",       "1\t   } IniFileSetting::Read()\n",
        "1\t} KAVORI_ReadGeneralSetting(66061)\n",
    };
    const Lines write = {
        "1\t{ KAVORI_WriteGeneralSetting(66065)\n", "1\t   { IniFileSetting::Write()\n",
        "1\t      Writing setting [UserMode]...\n", "1\t   } IniFileSetting::Write()\n",
        "1\t} KAVORI_WriteGeneralSetting(66065)\n",
    };
    Lines lines = output.Lines();
    EXPECT_TRUE(ContainsBlock(lines, read)) << Joined(lines);
    EXPECT_TRUE(ContainsBlock(lines, write)) << Joined(lines);
}

TEST_F(GeneralTraceTest, InitialReadAndItsLog) {
    // The first file stays missing and the second holds one key out of range, so a single
    // initialisation shows both ways to a default: key not found and value refused.
    WriteFileBytes(path2, "[Harbell common]\r\nUserMode=5\r\n");
    DebugOutputCapture output;
    {
        KavoriLibrary kavori;
        ASSERT_TRUE(kavori.IsLoaded());
        ASSERT_EQ(KAVORI_OK, kavori.InitializeGeneralInfo(path1.c_str(), path2.c_str()));
    }
    const std::string enter = "1\t{ KAVORI_InitializeGeneralInfo(" + path1 + "," + path2 + ")\n";
    // SuiteName is the first setting read. Its lines are indented one level more than in a direct
    // read, because the repository's scope lies between the export and the setting.
    const Lines first = {
        enter,
        "1\t   { SettingsRepository::ReadInitialInfo()\n",
        "1\t      { IniFileSetting::Read()\n",
        "1\t         Reading setting [SuiteName]...\n",
        "1\t         Reading result: [2]\n",
        "2\t         Defaulting...\n",
        "1\t      } IniFileSetting::Read()\n",
    };
    // The result is [0] here and [2] for the missing key: the lookup worked, and only the later
    // check of 5 led to the default.
    const Lines invalid = {
        "1\t         Reading setting [UserMode]...\n",
        "1\t         Reading result: [0]\n",
        "2\t         Value is invalid\n",
        "2\t         Defaulting...\n",
    };
    // The log opens directly after the read scope closes, so it lists final values, after the
    // defaults were applied.
    const Lines logged = {
        "1\t   } SettingsRepository::ReadInitialInfo()\n",
        "1\t   { SettingsRepository::LogInitialInfo()\n",
        "1\t      SuiteName = \n",
    };
    const Lines last = {
        "1\t      HbUninstFileName = hbuninst.exe\n",
        "1\t   } SettingsRepository::LogInitialInfo()\n",
        "1\t} KAVORI_InitializeGeneralInfo(" + path1 + "," + path2 + ")\n",
    };
    Lines lines = output.Lines();
    EXPECT_TRUE(ContainsBlock(lines, first)) << Joined(lines);
    EXPECT_TRUE(ContainsBlock(lines, invalid)) << Joined(lines);
    EXPECT_TRUE(ContainsBlock(lines, logged)) << Joined(lines);
    EXPECT_TRUE(ContainsBlock(lines, last)) << Joined(lines);
    // The log shows the fallback 0, not the 5 from the file.
    EXPECT_TRUE(ContainsBlock(lines, {"1\t      UserMode = 0\n"}));
    EXPECT_TRUE(ContainsBlock(lines, {"1\t      DefaultSuiteDir = Harbell\n"}));
}

// Takes the password along each path that could print it: initial read and log, get, set, write,
// single read, and a second initialisation. Both passwords start with "Pa55", so one search at the
// end covers them.
TEST_F(GeneralTraceTest, PasswordNeverReachesTheTrace) {
    WriteFileBytes(path2, "[Silent Setup]\r\nUninstallPassword=Pa55-from-the-file\r\n");
    DebugOutputCapture output;
    {
        KavoriLibrary kavori;
        ASSERT_TRUE(kavori.IsLoaded());
        ASSERT_EQ(KAVORI_OK, kavori.InitializeGeneralInfo(path1.c_str(), path2.c_str()));
        char szText[64] = {};
        ASSERT_EQ(KAVORI_OK,
                  kavori.GetGeneralSetting(KAVORI_GENERAL_UninstallPassword, nullptr, szText, sizeof(szText)));
        // Shows that the library really held the password, so its absence from the trace is not
        // due to a failed read.
        EXPECT_STREQ("Pa55-from-the-file", szText);
        ASSERT_EQ(KAVORI_OK, kavori.SetGeneralSetting(KAVORI_GENERAL_UninstallPassword, 0, "Pa55-set-by-call"));
        ASSERT_EQ(KAVORI_OK, kavori.WriteGeneralSetting(KAVORI_GENERAL_UninstallPassword));
        ASSERT_EQ(KAVORI_OK, kavori.ReadGeneralSetting(KAVORI_GENERAL_UninstallPassword));
        ASSERT_EQ(KAVORI_OK,
                  kavori.GetGeneralSetting(KAVORI_GENERAL_UninstallPassword, nullptr, szText, sizeof(szText)));
        EXPECT_STREQ("Pa55-set-by-call", szText);
        // Logs the settings once more, this time with the password that was set and written by the
        // calls above.
        ASSERT_EQ(KAVORI_OK, kavori.InitializeGeneralInfo(path1.c_str(), path2.c_str()));
    }
    // The file keeps the value as the installer expects it.
    EXPECT_NE(std::string::npos, ReadFileBytes(path2).find("UninstallPassword=Pa55-set-by-call"));
    std::string text = output.Text();
    // Finding the masked line proves that the log did reach this setting; the search for the
    // marker alone would also pass if the line were left out.
    EXPECT_NE(std::string::npos, text.find("UninstallPassword = ********\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("Pa55")) << text;
}

// The kind bits only say where a setting is kept and the index selects the
// entry, so other identifiers reach the password too; the trace masks them all.
TEST_F(GeneralTraceTest, PasswordIsMaskedUnderEveryIdentifierThatReachesIt) {
    struct Case {
        uint32_t dwId;
        const char* pchScope;
    };
    // The identifiers share the low byte 0x21 and differ above it. Each scope text carries the
    // same number in decimal, for example 0x10421 as 66593.
    const Case cases[] = {
        {0x10421, "{ KAVORI_SetGeneralSetting(66593,0,********)\n"},
        {0x10621, "{ KAVORI_SetGeneralSetting(67105,0,********)\n"},
        {0x1FF21, "{ KAVORI_SetGeneralSetting(130849,0,********)\n"},
        {0x30221, "{ KAVORI_SetGeneralSetting(197153,0,********)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchScope);
        // A capture for each case, so that a scope line or a leak is attributed to the right
        // identifier.
        DebugOutputCapture output;
        {
            KavoriLibrary kavori;
            ASSERT_TRUE(kavori.IsLoaded());
            ASSERT_EQ(KAVORI_OK, kavori.SetGeneralSetting(c.dwId, 0, "Pa55-by-alias"));
            char szText[64] = {};
            ASSERT_EQ(KAVORI_OK,
                      kavori.GetGeneralSetting(KAVORI_GENERAL_UninstallPassword, nullptr, szText, sizeof(szText)));
            EXPECT_STREQ("Pa55-by-alias", szText) << "the identifier reached the password";
        }
        std::string text = output.Text();
        EXPECT_NE(std::string::npos, text.find(c.pchScope)) << text;
        EXPECT_EQ(std::string::npos, text.find("Pa55")) << text;
    }
    // A general attribute or a product identifier with the same index is no secret.
    DebugOutputCapture output;
    {
        KavoriLibrary kavori;
        ASSERT_TRUE(kavori.IsLoaded());
        // A refused call is traced with its arguments too, and here the text must appear in clear:
        // 0x21 as the low byte is not enough for masking.
        EXPECT_EQ(KAVORI_REFUSED, kavori.SetGeneralSetting(0x10121, 0, "shown-1"));
        EXPECT_EQ(KAVORI_REFUSED, kavori.SetGeneralSetting(0x20221, 0, "shown-2"));
    }
    std::string text = output.Text();
    EXPECT_NE(std::string::npos, text.find("{ KAVORI_SetGeneralSetting(65825,0,shown-1)\n")) << text;
    EXPECT_NE(std::string::npos, text.find("{ KAVORI_SetGeneralSetting(131617,0,shown-2)\n")) << text;
}

}  // namespace
