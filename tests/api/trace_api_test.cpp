// The trace as an installer sees it: the library loaded, logging started, a
// few exports called and the library unloaded, with the lines checked byte for
// byte in the log in the Windows directory, in the files that KAVORI.cfg beside
// the program names, and in the debugger output.
#include "debug_output.h"
#include "kavori_library.h"
#include "kavori_version.h"
#include "platform/platform.h"
#include "program_again.h"
#include "test_files.h"
#include "trace_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

using namespace TraceFixture;

namespace {

const char kBanner[] = "\n*******************************\n";
const char kVersion[] = "KAVORI.DLL version " KAVORI_VERSION_TEXT "\n";
// Output files named by "tf" lines: bare names, so beside the program.
const char kOut[] = "kvapi_out.log";

std::string ProcessLine(const char* pchWhat) {
    char szLine[96];
    std::snprintf(szLine, sizeof(szLine), "%s the process [%X:%X]\n", pchWhat,
                  static_cast<unsigned>(GetCurrentProcessId()), static_cast<unsigned>(GetCurrentThreadId()));
    return szLine;
}

// Tells a copy of this program to act as an installer instead of running the
// tests: the library's path, "|", and the directory to start in.
const char kInstallerVariable[] = "KAVORI_API_TEST_INSTALLER";

// In such a copy: load the library, start logging, call one export, unload,
// and end the process before any test runs.
struct InstallerMode {
    InstallerMode() {
        const char* pchOrder = std::getenv(kInstallerVariable);
        if (pchOrder == nullptr) {
            return;
        }
        const std::string order = pchOrder;
        const size_t nBar = order.find('|');
        int nExit = 2;
        std::error_code error;
        if (nBar != std::string::npos) {
            std::filesystem::current_path(order.substr(nBar + 1), error);
        }
        if (nBar != std::string::npos && !error) {
            KavoriLibrary kavori(order.substr(0, nBar));
            if (kavori.IsLoaded()) {
                kavori.StartDebugLogging();
                kavori.SetPhase(1, nullptr);
                nExit = 0;
            }
        }
        std::fflush(stderr);
        std::_Exit(nExit);
    }
};

const InstallerMode g_installerMode;

// ASCII text as UTF-16 (little-endian) behind its byte order mark.
std::string Utf16WithMark(const std::string& text) {
    std::string bytes = "\xff\xfe";
    for (char ch : text) {
        bytes += ch;
        bytes += '\0';
    }
    return bytes;
}

class TraceApiTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveFiles(); }

    void TearDown() override {
        kavori.reset();
        RemoveFiles();
    }

    static void RemoveFiles() {
        RemoveFile(ConfigPath());
        RemoveFile(LogPath());
        RemoveFile(BesideProgram(kOut));
    }

    static std::string ConfigPath() { return BesideProgram("KAVORI.cfg"); }
    static std::string LogPath() { return WindowsDirectory() + kPathSeparator + "KAVORI.log"; }
    static std::string Out() { return ReadFileBytes(BesideProgram(kOut)); }

    void Load() {
        kavori = std::make_unique<KavoriLibrary>();
        ASSERT_TRUE(kavori->IsLoaded()) << KavoriLibrary::Path();
    }

    // Exports whose scopes hold nothing else in phase 0, and those without a scope.
    void CallAFewExports() {
        kavori->SetPhase(1, nullptr);
        kavori->GetPhase();
        kavori->GetKavoriDllInstance();
        kavori->NextPhase(nullptr);
    }

    // Their lines behind the given columns.
    static std::string FewExportsLines(const std::string& columns) {
        return "1\t" + columns + "{ KAVORI_SetPhase(1,0x00000000)\n" + "1\t" + columns +
               "} KAVORI_SetPhase(1,0x00000000)\n" + "1\t" + columns + "{ KAVORI_NextPhase(0x00000000)\n" + "1\t" +
               columns + "} KAVORI_NextPhase(0x00000000)\n";
    }

    TempDir registryDir;
    ScopedEnvironment registryVariable{"KAVORI_REGISTRY_DIR", registryDir.Path().c_str()};
    TempDir dir;
#ifndef _WIN32
    TempDir windowsDir;
    ScopedEnvironment windowsVariable{"KAVORI_WINDOWS_DIR", windowsDir.Path().c_str()};
#endif
    std::unique_ptr<KavoriLibrary> kavori;
};

TEST_F(TraceApiTest, LoadStartCallUnload) {
    DebugOutputCapture capture;
    Load();
    kavori->StartDebugLogging();
    kavori->StartDebugLogging();  // starts once: one banner
    uint32_t dwCount = 7;
    char szMessage[1024];
    ASSERT_EQ(KAVORI_OK, kavori->SetPhase(0, &dwCount));
    kavori->GetLastErrorMessage(szMessage, sizeof(szMessage));
    CallAFewExports();
    kavori->Unload();

    // Before logging started, the attach line went to the debugger output, with
    // the load-time options; after it, nothing more did.
    EXPECT_EQ("1\t" + ProcessLine("Attach to"), capture.Text());

    // The log: the banner, the scopes, the detach line, then nothing: the root
    // scope closed the log at unload.
    const std::string counter = PointerText(&dwCount);
    const std::string buffer = PointerText(szMessage);
    const std::string date = kDate;
    const std::string expected = "1\t" + date + kBanner + "1\t" + date + kVersion +                      //
                                 "1\t" + date + "{ KAVORI_SetPhase(0," + counter + ")\n" +               //
                                 "1\t" + date + "} KAVORI_SetPhase(0," + counter + ")\n" +               //
                                 "1\t" + date + "{ KAVORI_GetLastErrorMessage(" + buffer + ",1024)\n" +  //
                                 "1\t" + date + "} KAVORI_GetLastErrorMessage(" + buffer + ",1024)\n" +  //
                                 FewExportsLines(date) +                                                 //
                                 "1\t" + date + ProcessLine("Detach from");
    EXPECT_TRUE(TraceMatches(InTextFile(expected), ReadFileBytes(LogPath())));
}

TEST_F(TraceApiTest, WithoutStartEverythingGoesToTheDebuggerOutput) {
    DebugOutputCapture capture;
    Load();
    CallAFewExports();
    kavori->Unload();
    EXPECT_TRUE(TraceMatches(
        "1\t" + ProcessLine("Attach to") + FewExportsLines("") + "1\t" + ProcessLine("Detach from"), capture.Text()));
    EXPECT_FALSE(FileExists(LogPath()));
}

TEST_F(TraceApiTest, LogOfMoreThanOneMebibyteStartsAnew) {
    struct Case {
        size_t cbOld;
        bool bKept;
    };
    const Case cases[] = {{0x100000, true}, {0x100001, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("old log of " + std::to_string(c.cbOld) + " bytes");
        const std::string old(c.cbOld, 'o');
        WriteFileBytes(LogPath(), old);
        Load();
        kavori->StartDebugLogging();
        CallAFewExports();
        kavori->Unload();
        const std::string date = kDate;
        const std::string added = InTextFile("1\t" + date + kBanner + "1\t" + date + kVersion + FewExportsLines(date) +
                                             "1\t" + date + ProcessLine("Detach from"));
        EXPECT_TRUE(TraceMatches((c.bKept ? old : "") + added, ReadFileBytes(LogPath())));
        RemoveFile(LogPath());
    }
}

// KAVORI.cfg beside the program: each row's file and the text it must hold.
TEST_F(TraceApiTest, ConfigurationFileBesideTheProgram) {
    const std::string fullPath = dir.File("full path.log");
    struct Case {
        const char* pchName;
        std::string config;
        std::string file;      // where the lines go
        std::string before;    // the file's content before the run
        std::string expected;  // its content after it
    };
    const std::string out = BesideProgram(kOut);
    const std::string body =
        std::string("1\t") + kBanner + "1\t" + kVersion + FewExportsLines("") + "1\t" + ProcessLine("Detach from");
    const Case cases[] = {
        {"bare name, emptied", std::string("tf=") + kOut + "\n", out, "old\n", InTextFile("ts \n" + body)},
        {"full path, appended", "tf=" + fullPath + ",a\n", fullPath, "old\n", "old\n" + InTextFile("ts \n" + body)},
        {"binary mode", std::string("tf=") + kOut + ",wb\n", out, "", "ts \n" + body},
        {"date column", std::string("dt\ntf=") + kOut + "\n", out, "",
         InTextFile("ts dt \n1\t" + std::string(kDate) + kBanner + "1\t" + kDate + kVersion + FewExportsLines(kDate) +
                    "1\t" + kDate + ProcessLine("Detach from"))},
        {"warnings only", std::string("ts=2\ntf=") + kOut + "\n", out, "", InTextFile("ts \n")},
        {"hexadecimal mask", std::string("ts=0x4\ntf=") + kOut + "\n", out, "", InTextFile("ts \n")},
        {"trace level -1", std::string("tl=-1\ntf=") + kOut + "\n", out, "", InTextFile("ts \n")},
        {"notrace", std::string("notrace\ntf=") + kOut + "\n", out, "", InTextFile("ts \n")},
        // As Notepad saves "Unicode" and UTF-8: read as the text they hold.
        {"UTF-16 with its mark", Utf16WithMark(std::string("tf=") + kOut + "\r\n"), out, "",
         InTextFile("ts \n" + body)},
        {"UTF-8 with its mark", std::string("\xef\xbb\xbftf=") + kOut + "\r\n", out, "", InTextFile("ts \n" + body)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        WriteFileBytes(ConfigPath(), c.config);
        RemoveFile(c.file);
        if (!c.before.empty()) {
            WriteFileBytes(c.file, c.before);
        }
        Load();
        kavori->StartDebugLogging();
        CallAFewExports();
        kavori->Unload();
        EXPECT_TRUE(TraceMatches(c.expected, ReadFileBytes(c.file)));
        // With a configuration file there is no log in the Windows directory.
        EXPECT_FALSE(FileExists(LogPath()));
        RemoveFile(c.file);
    }
}

// A tf line that names the configuration file would write the trace over it.
TEST_F(TraceApiTest, OutputFileThatIsTheConfigurationFileIsRefused) {
    const std::string config = "tf=KAVORI.cfg\n";
    WriteFileBytes(ConfigPath(), config);
    DebugOutputCapture capture;
    Load();
    kavori->StartDebugLogging();
    CallAFewExports();
    kavori->Unload();
    EXPECT_EQ(config, ReadFileBytes(ConfigPath()));
    EXPECT_TRUE(TraceMatches("1\t" + ProcessLine("Attach to") +
                                 "2\tThe trace file [KAVORI.cfg] is the configuration file itself: the line is "
                                 "ignored.\n1\t" +
                                 kBanner + "1\t" + kVersion + FewExportsLines("") + "1\t" + ProcessLine("Detach from"),
                             capture.Text()));
    EXPECT_FALSE(FileExists(LogPath()));
}

TEST_F(TraceApiTest, ConfigurationWithoutOutputFileUsesTheDebuggerOutput) {
    WriteFileBytes(ConfigPath(), "tid\n");
    DebugOutputCapture capture;
    Load();
    kavori->StartDebugLogging();
    kavori->SetPhase(1, nullptr);
    kavori->Unload();
    const std::string tid = ThreadColumn();
    EXPECT_TRUE(TraceMatches("1\t" + ProcessLine("Attach to") + "1\t" + tid + kBanner + "1\t" + tid + kVersion + "1\t" +
                                 tid + "{ KAVORI_SetPhase(1,0x00000000)\n1\t" + tid +
                                 "} KAVORI_SetPhase(1,0x00000000)\n1\t" + tid + ProcessLine("Detach from"),
                             capture.Text()));
    EXPECT_FALSE(FileExists(LogPath()));
}

TEST_F(TraceApiTest, RereadAtEveryPrintWithNegativeRefresh) {
    const std::string config = std::string("tfr=-1\ntf=") + kOut + "\n";
    WriteFileBytes(ConfigPath(), config + "notrace\n");
    Load();
    kavori->StartDebugLogging();
    kavori->SetPhase(1, nullptr);
    EXPECT_EQ(InTextFile("ts \n"), Out());

    // Removing "notrace" takes effect at the next print; the open file is
    // neither emptied nor given a second options line.
    WriteFileBytes(ConfigPath(), config);
    kavori->SetPhase(2, nullptr);
    WriteFileBytes(ConfigPath(), config + "notrace\n");
    kavori->SetPhase(3, nullptr);
    WriteFileBytes(ConfigPath(), config + "tid\n");
    kavori->SetPhase(4, nullptr);
    WriteFileBytes(ConfigPath(), config + "notrace\n");
    kavori->Unload();
    const std::string tid = ThreadColumn();
    EXPECT_EQ(InTextFile("ts \n1\t{ KAVORI_SetPhase(2,0x00000000)\n1\t} KAVORI_SetPhase(2,0x00000000)\n1\t" + tid +
                         "{ KAVORI_SetPhase(4,0x00000000)\n1\t" + tid + "} KAVORI_SetPhase(4,0x00000000)\n"),
              Out());
}

// An installer whose own path does not fit in 260 bytes: KAVORI.cfg and bare
// "tf" names cannot be placed beside it, and the current directory, which the
// caller does not control, is no stand-in. No configuration is read, so the
// lines go to the log in the Windows directory.
TEST_F(TraceApiTest, NothingFromTheCurrentDirectoryWhenTheProgramPathDoesNotFit) {
    // A directory of 250 characters, which the system can still make current
    // to start the copy, and the copy's own path of 260 or more.
    const std::string base = dir.File("");
    ASSERT_LT(base.size(), 200u);
    std::string copy = base + std::string(250 - base.size(), 'p');
    ASSERT_TRUE(MakeDirectory(copy));
    const std::string self = ProgramAgain::ThisProgram();
    copy += kPathSeparator + std::filesystem::path(self).filename().string();
    ASSERT_GE(copy.size(), 260u);
    std::error_code error;
    ASSERT_TRUE(std::filesystem::copy_file(self, copy, error)) << error.message();

    TempDir current;
    WriteFileBytes(current.File("KAVORI.cfg"), std::string("tf=") + kOut + "\n");
    ASSERT_EQ(0, ProgramAgain(copy, kInstallerVariable, KavoriLibrary::Path() + "|" + current.Path()).Wait());
    EXPECT_FALSE(FileExists(current.File(kOut))) << "the current directory's KAVORI.cfg was read";
    const std::string log = ReadFileBytes(LogPath());
    EXPECT_NE(std::string::npos, log.find(InTextFile(kVersion))) << log;
    EXPECT_NE(std::string::npos, log.find(InTextFile("{ KAVORI_SetPhase(1,0x00000000)\n"))) << log;
}

// The installer's run goes on while someone edits KAVORI.cfg: saved by rename,
// emptied and rewritten, or away for a moment, the file keeps the trace going.
TEST_F(TraceApiTest, RefreshFollowsEditsOfTheConfigurationFile) {
    const std::string config = std::string("tfr=-1\ntf=") + kOut + "\n";
    const std::string replacement = BesideProgram("KAVORI.cfg.new");
    WriteFileBytes(ConfigPath(), config);
    Load();
    kavori->StartDebugLogging();
    WriteFileBytes(replacement, config + "tid\n");
    ASSERT_TRUE(ReplaceByRename(replacement, ConfigPath()));
    kavori->SetPhase(1, nullptr);
    WriteFileBytes(ConfigPath(), "");
    kavori->SetPhase(2, nullptr);
    RemoveFile(ConfigPath());
    ASSERT_FALSE(FileExists(ConfigPath()));
    kavori->SetPhase(3, nullptr);
    WriteFileBytes(replacement, config + "notrace\n");
    ASSERT_TRUE(ReplaceByRename(replacement, ConfigPath()));
    kavori->SetPhase(4, nullptr);
    WriteFileBytes(ConfigPath(), config);
    kavori->SetPhase(1, nullptr);
    kavori.reset();
    const std::string tid = ThreadColumn();
    std::string expected = "ts \n1\t" + std::string(kBanner) + "1\t" + kVersion;
    for (int nPhase = 1; nPhase <= 3; ++nPhase) {
        const std::string scope = "KAVORI_SetPhase(" + std::to_string(nPhase) + ",0x00000000)\n";
        expected += "1\t" + tid + "{ " + scope + "1\t" + tid + "} " + scope;
    }
    expected +=
        "1\t{ KAVORI_SetPhase(1,0x00000000)\n1\t} KAVORI_SetPhase(1,0x00000000)\n1\t" + ProcessLine("Detach from");
    EXPECT_TRUE(TraceMatches(InTextFile(expected), Out()));
    RemoveFile(replacement);
}

// Every traced export's scope text, with its arguments in their forms. Lines
// printed inside a scope (by the layers below) stand three spaces further in.
TEST_F(TraceApiTest, ScopeTextOfEveryTracedExport) {
    WriteFileBytes(ConfigPath(), std::string("tf=") + kOut + "\n");
    Load();
    kavori->StartDebugLogging();
    uint32_t dwCount = 0;
    uint32_t dwIndex = 0;
    int32_t nValue = 0;
    int32_t nResult = 0;
    char szBuffer[1024] = {};
    const std::string count = PointerText(&dwCount);
    const std::string index = PointerText(&dwIndex);
    const std::string value = PointerText(&nValue);
    const std::string result = PointerText(&nResult);
    const std::string buffer = PointerText(szBuffer);
    KavoriLibrary& k = *kavori;
    KAVORI_HWND hwndParent = reinterpret_cast<KAVORI_HWND>(static_cast<uintptr_t>(0x1234));
    // An identifier that names no general setting.
    const uint32_t dwNoSetting = 0x1FFFF;

    struct Case {
        std::function<void()> call;
        std::string text;
    };
    const Case cases[] = {
        {[&] { k.InitializeGeneralInfo(nullptr, "second.ini"); }, "KAVORI_InitializeGeneralInfo(,second.ini)\n"},
        {[&] { k.InitializeProductInfo("first.ini", nullptr, &dwCount); },
         "KAVORI_InitializeProductInfo(first.ini,," + count + ")\n"},
        {[&] { k.DestroyInfo(); }, "KAVORI_DestroyInfo()\n"},
        {[&] { k.SetPhase(0xFFFFFFFFu, nullptr); }, "KAVORI_SetPhase(4294967295,0x00000000)\n"},
        {[&] { k.NextPhase(&dwCount); }, "KAVORI_NextPhase(" + count + ")\n"},
        {[&] { k.ShowSelProdDialog(nullptr, hwndParent, "Setup caption", 0x10065, &nResult, nullptr); },
         "KAVORI_ShowSelProdDialog(,0x00001234,Setup caption,65637," + result + ",0x00000000)\n"},
        {[&] { k.GetProductIndex(nullptr, &dwIndex); }, "KAVORI_GetProductIndex(," + index + ")\n"},
        {[&] { k.GetProductSetting(2, 0x20203, &nValue, szBuffer, 260); },
         "KAVORI_GetProductSetting(2,131587," + value + "," + buffer + ",260)\n"},
        {[&] { k.SetProductSetting(1, 0x20100, -1, nullptr); }, "KAVORI_SetProductSetting(1,131328,4294967295,)\n"},
        {[&] { k.DeleteProductSetting(3, 0x2021B); }, "KAVORI_DeleteProductSetting(3,131611)\n"},
        {[&] { k.ReadProductSetting(2, 0x2021B); }, "KAVORI_ReadProductSetting(2,131611)\n"},
        {[&] { k.WriteProductSetting(0, 0x2021B); }, "KAVORI_WriteProductSetting(0,131611)\n"},
        {[&] { k.GetGeneralSetting(dwNoSetting, &nValue, nullptr, -1); },
         "KAVORI_GetGeneralSetting(131071," + value + ",0x00000000,4294967295)\n"},
        {[&] { k.SetGeneralSetting(dwNoSetting, 5, "text value"); }, "KAVORI_SetGeneralSetting(131071,5,text value)\n"},
        {[&] { k.DeleteGeneralSetting(dwNoSetting); }, "KAVORI_DeleteGeneralSetting(131071)\n"},
        {[&] { k.ReadGeneralSetting(dwNoSetting); }, "KAVORI_ReadGeneralSetting(131071)\n"},
        {[&] { k.WriteGeneralSetting(dwNoSetting); }, "KAVORI_WriteGeneralSetting(131071)\n"},
        {[&] { k.GetLastErrorMessage(szBuffer, 1024); }, "KAVORI_GetLastErrorMessage(" + buffer + ",1024)\n"},
        // No scope of their own.
        {[&] { k.GetPhase(); }, ""},
        {[&] { k.StartDebugLogging(); }, ""},
        {[&] { k.GetKavoriDllInstance(); }, ""},
    };
    size_t cchSeen = Out().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(Visible(c.text.empty() ? "(no scope)" : c.text));
        c.call();
        const std::string all = Out();
        std::vector<std::string> lines = SplitLines(all.substr(cchSeen));
        cchSeen = all.size();
        if (c.text.empty()) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(InTextFile("1\t{ " + c.text), lines.front());
        EXPECT_EQ(InTextFile("1\t} " + c.text), lines.back());
        for (size_t i = 1; i + 1 < lines.size(); ++i) {
            EXPECT_EQ("   ", lines[i].substr(2, 3)) << "line inside the scope: " << Visible(lines[i]);
        }
    }
}

}  // namespace
