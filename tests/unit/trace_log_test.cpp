// The trace log on its own: columns, filters, the configuration file and its
// keys, the output file rules, the refresh and the log in the Windows directory.
// The files are read byte for byte. Each test starts from the load-time state,
// with the library's root scope open as in the loaded library.
#include "trace/trace_log.h"
#include "debug_output.h"
#include "interface/process_objects.h"
#include "kavori_version.h"
#include "test_files.h"
#include "trace/trace_scope.h"
#include "trace_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using namespace TraceFixture;

namespace {

// The module name the tests start the log with; the configuration file is
// "kvunit.cfg" beside this program and the default log "kvunit.log".
const char kModule[] = "kvunit.dll";
const char kConfigName[] = "kvunit.cfg";
const char kLogName[] = "kvunit.log";
// Output files named by "tf" lines: bare names, so beside this program.
const char kOut[] = "kvunit_out.log";
// A second output name: the tests use it to see the log switch files and to check that a name
// which must not be opened is not.
const char kOther[] = "kvunit_other.log";

// The banner's middle line. It carries neither a level digit nor columns, which is why the
// expected texts join it in bare.
const char kStars[] = "*******************************";

// Keys are found as parts of a line: a "tf" line whose path holds one of these
// acts as that key and opens nothing.
bool HoldsAnEarlierKey(const std::string& path) {
    for (const char* pchKey : {"notrace", "tid", "tc", "dt", "nid", "tl", "ts"}) {
        if (path.find(pchKey) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The fake clock's time in seconds. It stands still until a test assigns it, so several prints can
// share one moment.
long long g_llNow = 0;
long long FakeNow() {
    return g_llNow;
}

// The log is static state and its files have fixed names, so each test resets and deletes on both
// sides. Two runs of this program from one directory at the same time would disturb each other's
// files.
class TraceLogTest : public ::testing::Test {
protected:
    // The reset comes before the removal, so that files are not deleted while the log still works
    // with them.
    void SetUp() override {
        // Links the library's process-wide objects, whose root scope is open.
        (void)TheModuleHandle();
        TraceLog::ResetForTesting();
        RemoveFiles();
    }

    void TearDown() override {
        TraceLog::ResetForTesting();
        RemoveFiles();
    }

    // Also called inside tests that restart the log for each case. "kvunit.cfg.new" is on the list
    // because the rename test would leave it behind if its rename failed.
    void RemoveFiles() {
        RemoveFile(BesideProgram(kConfigName));
        RemoveFile(LogPath());
        RemoveFile(BesideProgram(kOut));
        RemoveFile(BesideProgram(kOther));
        RemoveFile(BesideProgram("kvunit.cfg.new"));
    }

    // Worked out on each call and not kept in a constant, because off Windows the fixture
    // redirects the directory for each test.
    static std::string LogPath() { return WindowsDirectory() + kPathSeparator + kLogName; }

    // Replaces the whole file but does not tell the log. A running log takes the new text at its
    // next reading, by ReadConfig or by a due "tfr" refresh.
    static void WriteConfig(const std::string& text) { WriteFileBytes(BesideProgram(kConfigName), text); }

    // The file has to be there before Start, which reads it, opens the output and prints the
    // banner.
    static void StartWithConfig(const std::string& text) {
        WriteConfig(text);
        TraceLog::Start(kModule);
    }

    // Mostly called while the log still has the file open, so the tests also rely on a line being
    // readable as soon as Print returns.
    static std::string Out() { return ReadFileBytes(BesideProgram(kOut)); }

    TempDir dir;
#ifndef _WIN32
    // Declared before the variable that names it: members are built in order and destroyed in
    // reverse, so the variable is restored before its directory goes. Both outlive TearDown, whose
    // RemoveFiles still needs LogPath to point here.
    TempDir windowsDir;
    ScopedEnvironment windowsVariable{"KAVORI_WINDOWS_DIR", windowsDir.Path().c_str()};
#endif
};

// Needs no fixture, since the formatter works only on the time it is handed. 2005 gives " 5" with
// a space and not a zero, while month, day and time are padded with zeros.
TEST(TraceDateColumnTest, YearModulo100SpacePadded) {
    struct Case {
        int nYear, nMonth, nDay, nHour, nMinute, nSecond;
        const char* pchExpected;
    };
    const Case cases[] = {
        {2005, 1, 2, 3, 4, 5, " 5/01/02 03:04:05\t"},  {2000, 12, 31, 23, 59, 59, " 0/12/31 23:59:59\t"},
        {1999, 7, 14, 0, 0, 0, "99/07/14 00:00:00\t"}, {2024, 10, 9, 12, 30, 7, "24/10/09 12:30:07\t"},
        {2110, 2, 28, 9, 8, 1, "10/02/28 09:08:01\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchExpected);
        std::tm tmLocal = {};
        // std::tm counts years from 1900 and months from 0. The year 2110 becomes 210 here, and
        // the column must still show "10", not three digits.
        tmLocal.tm_year = c.nYear - 1900;
        tmLocal.tm_mon = c.nMonth - 1;
        tmLocal.tm_mday = c.nDay;
        tmLocal.tm_hour = c.nHour;
        tmLocal.tm_min = c.nMinute;
        tmLocal.tm_sec = c.nSecond;
        // The column is 18 characters with its tab, so the constant must leave room for at least
        // 19 bytes with the terminator.
        char szColumn[TraceLog::kDateColumnSize];
        TraceLog::FormatDateColumn(tmLocal, szColumn, sizeof(szColumn));
        EXPECT_STREQ(c.pchExpected, szColumn);
        // A buffer too small for the column gets its head, terminated.
        char szSmall[5];
        // Five bytes hold four characters and the terminator: the first case must give " 5/0".
        TraceLog::FormatDateColumn(tmLocal, szSmall, sizeof(szSmall));
        EXPECT_EQ(std::string(c.pchExpected, 4), szSmall);
    }
}

// Before Start there is no banner, options line or date column, only the level digit and a tab.
// The default trace level limit is 255, so the line at 256 is dropped.
TEST_F(TraceLogTest, WithoutStartLinesGoToTheDebuggerOutput) {
    DebugOutputCapture capture;
    TraceLog::Print(kPrintError, 0, "error %d\n", 1);
    TraceLog::Print(kPrintWarning, 0, "%s\n", "warning");
    {
        // The scope prints its text again with "}" when it is destroyed. The block ends it before
        // the captured text is compared.
        TraceScope scope("Unit::Scope()\n");
        TraceLog::Print(kPrintInfo, 0, "%s = %d\n", "Name", 7);
        // Kind 8 is none of the three named kinds; it is still printed, with the level digit 0.
        TraceLog::Print(8, 0, "other level\n");
        TraceLog::Print(kPrintInfo, 255, "level 255\n");
        TraceLog::Print(kPrintInfo, 256, "level 256\n");
    }
    EXPECT_TRUE(
        TraceMatches("3\terror 1\n"
                     "2\twarning\n"
                     "1\t{ Unit::Scope()\n"
                     "1\t   Name = 7\n"
                     "0\t   other level\n"
                     "1\t   level 255\n"
                     "1\t} Unit::Scope()\n",
                     capture.Text()));
}

// A configuration file names the output file and adds one row's lines; then a
// fixed program prints the banner and, inside a scope, one line of each kind.
TEST_F(TraceLogTest, ConfigurationKeys) {
    // One bit for each thing the fixed program may print. kBanner stands for three lines and
    // kScope for both the opening and the closing one, so "kAll & ~kWarning" (127 - 8 = 119) means
    // everything except the "w" line.
    enum : unsigned {
        kBanner = 1,
        kScope = 2,
        kError = 4,
        kWarning = 8,
        kInfo = 16,
        kEleven = 32,    // trace level 11
        kMinusOne = 64,  // trace level -1
        kAll = 127,
    };
    // pchOptions is the first line of the output file; columns is what stands between the level
    // digit's tab and the message.
    struct Case {
        const char* pchConfig;
        const char* pchOptions;
        std::string columns;
        bool bIndent;
        unsigned nPrinted;
    };
    // Taken once on this thread, which also prints every line of the test.
    const std::string tid = ThreadColumn();
    // The columns come in the fixed order tid, dt, tc, whatever order the file has them in. "ts"
    // is a mask with 1 for errors, 2 for warnings and 4 for information: 5 leaves out the
    // warnings, and "0x4" is read as 0 because the digits end at the "x". One line sets one key,
    // so in "tl=-1 dt" the level is not applied and all lines appear.
    const Case cases[] = {
        {"", "ts \n", "", true, kAll},
        {"tid\n", "ts tid \n", tid, true, kAll},
        {"dt\n", "ts dt \n", kDate, true, kAll},
        {"tc\n", "ts tc \n", kTick, true, kAll},
        {"tc\ndt\ntid\n", "ts tid dt tc \n", tid + kDate + kTick, true, kAll},
        {"nid\n", "ts \n", "", false, kAll},
        {"tl=10\n", "ts \n", "", true, kAll & ~kEleven},
        {"tl=   10\n", "ts \n", "", true, kAll & ~kEleven},
        {"tl=10x\n", "ts \n", "", true, kAll & ~kEleven},
        {"tl=+11\n", "ts \n", "", true, kAll},
        {"tl=-\n", "ts \n", "", true, kAll & ~kEleven},  // no digits: 0
        {"tl=-1\n", "ts \n", "", true, kMinusOne},
        {"tl\n", "ts \n", "", true, kAll},        // no "=": ignored
        {"tl=\n", "ts \n", "", true, kAll},       // no value: ignored
        {"tl=   \n", "ts \n", "", true, kAll},    // no value: ignored
        {"tl=-1", "ts \n", "", true, kMinusOne},  // last line without a line end
        {"ts=2\n", "ts \n", "", true, kWarning},
        {"ts=0\n", "ts \n", "", true, 0},
        {"ts=0x4\n", "ts \n", "", true, 0},
        {"ts=5\n", "ts \n", "", true, kAll & ~kWarning},
        {"ts=-1\n", "ts \n", "", true, kAll},
        {"ts=4294967295\n", "ts \n", "", true, kAll},  // beyond 32 bits: the highest value
        {"notrace\n", "ts \n", "", true, 0},
        {"#tid\n", "ts \n", "", true, kAll},
        {"# notrace\n", "ts \n", "", true, kAll},
        {" #tid\n", "ts tid \n", tid, true, kAll},      // not a comment: "#" is not first
        {"tl=-1 dt\n", "ts dt \n", kDate, true, kAll},  // "dt" comes before "tl"
        {"TID\nDT\n", "ts \n", "", true, kAll},         // keys are case-sensitive
        {"nothing=3\n", "ts \n", "", true, kAll},       // no key in it
        {"width=3\n", "ts dt \n", kDate, true, kAll},   // "width" holds "dt"
        {"tid\r\ndt\r\n", "ts tid dt \n", tid + kDate, true, kAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Visible(c.pchConfig));
        // Options would otherwise carry over from the previous row, and the output must hold this
        // row's bytes alone.
        TraceLog::ResetForTesting();
        RemoveFile(BesideProgram(kOut));
        // The row's text goes last, so that a row without a line end really is the end of the
        // file.
        StartWithConfig(std::string("tf=") + kOut + "\n" + c.pchConfig);
        {
            // The block makes the scope print its closing line before the output is read.
            TraceScope scope("Unit::Run()\n");
            TraceLog::Print(kPrintError, 0, "e\n");
            TraceLog::Print(kPrintWarning, 0, "w\n");
            TraceLog::Print(kPrintInfo, 0, "i\n");
            TraceLog::Print(kPrintInfo, 11, "eleven\n");
            TraceLog::Print(kPrintInfo, -1, "minus one\n");
        }

        // Builds one expected line: level digit, columns, then three spaces if it is inside the
        // scope and "nid" is not set. With "tid" an inside line is digit, tab, thread column,
        // three spaces, message.
        auto line = [&c](const char* pchLevel, bool bInside, const char* pchMessage) {
            return pchLevel + c.columns + (bInside && c.bIndent ? "   " : "") + pchMessage;
        };
        // The options line is expected in every row, even with "notrace" or "ts=0": the filters do
        // not apply to it.
        std::string expected = c.pchOptions;
        // The banner counts as information at an ordinary trace level: "ts=2" and "tl=-1" both
        // remove it, while "ts=5" keeps it.
        if (c.nPrinted & kBanner) {
            expected += line("1\t", false, "\n") + kStars + "\n" +
                        line("1\t", false, "KAVORI.DLL version " KAVORI_VERSION_TEXT "\n");
        }
        // The braces stand at the outer depth: the indentation begins after the opening line and
        // ends before the closing one.
        if (c.nPrinted & kScope) {
            expected += line("1\t", false, "{ Unit::Run()\n");
        }
        if (c.nPrinted & kError) {
            expected += line("3\t", true, "e\n");
        }
        if (c.nPrinted & kWarning) {
            expected += line("2\t", true, "w\n");
        }
        if (c.nPrinted & kInfo) {
            expected += line("1\t", true, "i\n");
        }
        if (c.nPrinted & kEleven) {
            expected += line("1\t", true, "eleven\n");
        }
        if (c.nPrinted & kMinusOne) {
            expected += line("1\t", true, "minus one\n");
        }
        if (c.nPrinted & kScope) {
            expected += line("1\t", false, "} Unit::Run()\n");
        }
        EXPECT_TRUE(TraceMatches(InTextFile(expected), Out()));
    }
}

TEST_F(TraceLogTest, BareOutputFileNameIsBesideTheProgramAndEmptied) {
    // Old content is put there first, because an absent file could not show that the default mode
    // empties it.
    WriteFileBytes(BesideProgram(kOut), "old content\n");
    StartWithConfig(std::string("tf=") + kOut + "\n");
    TraceLog::Print(kPrintInfo, 0, "after\n");
    EXPECT_TRUE(TraceMatches(
        InTextFile(std::string("ts \n1\t\n") + kStars + "\n1\tKAVORI.DLL version " KAVORI_VERSION_TEXT "\n1\tafter\n"),
        Out()));
}

TEST_F(TraceLogTest, OutputFileModes) {
    const std::string old = "old\n";
    // What Start alone writes to a new output: the options line and the banner, with no columns.
    const std::string body = std::string("ts \n1\t\n") + kStars + "\n1\tKAVORI.DLL version " KAVORI_VERSION_TEXT "\n";
    // bAppended says whether the old content survives. bText can make a difference only where the
    // system's text line end is not a bare "\n".
    struct Case {
        std::string line;
        bool bAppended;
        bool bText;  // text mode: the system's line ends
    };
    const std::string out = kOut;
    const Case cases[] = {
        {"tf=" + out + ",a\n", true, true},
        {"tf=" + out + ",   a\n", true, true},
        {"tf=" + out + ",ab\n", true, false},
        {"tf=" + out + ",a+\n", true, true},
        {"tf=" + out + ",at\n", true, true},
        {"tf=" + out + ",w\n", false, true},
        {"tf=" + out + ",wb\n", false, false},
        {"tf=" + out + ",a z\n", true, true},   // what no runtime knows is left out
        {"tf=" + out + ",\n", false, true},     // no mode: "w"
        {"tf=" + out + ",xyz\n", false, true},  // nothing usable: "w"
        {"tf=" + out + ",a", true, true},       // last line without a line end
        {"tf=" + out, false, true},
        {"tf=" + out + "\r\n", false, true},  // CR LF ends the name too
        {"tf=   " + out + "\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Visible(c.line));
        TraceLog::ResetForTesting();
        // Written anew for each row, so that appending and emptying give different results.
        WriteFileBytes(BesideProgram(kOut), old);
        StartWithConfig(c.line);
        // The old text went in as raw bytes and keeps its "\n"; only what the log adds goes
        // through the line end conversion. For ",ab" both parts stay unconverted.
        std::string expected = (c.bAppended ? old : "") + (c.bText ? InTextFile(body) : body);
        EXPECT_TRUE(TraceMatches(expected, Out()));
    }
}

TEST_F(TraceLogTest, OutputFileWithFullPathAndAppendMode) {
    const std::string path = dir.File("full.log");
    ASSERT_FALSE(HoldsAnEarlierKey(path)) << "the temporary path would act as a key: " << path;
    WriteFileBytes(path, "kept\n");
    StartWithConfig("tf=" + path + ",a\n");
    EXPECT_TRUE(TraceMatches(
        "kept\n" + InTextFile(std::string("ts \n1\t\n") + kStars + "\n1\tKAVORI.DLL version " KAVORI_VERSION_TEXT "\n"),
        ReadFileBytes(path)));
}

TEST_F(TraceLogTest, OutputFileLinesThatOpenNothing) {
    struct Case {
        const char* pchName;
        std::string config;
        std::string unexpectedFile;  // a file that must not appear beside the program
        std::string column;
    };
    // Two different limits: 260 characters are too many for the name itself, while 259 become too
    // many only once the program's directory is put in front.
    const std::string longName(260, 'x');
    const std::string tooLongForTheDirectory(259, 'x');
    const Case cases[] = {
        {"name of 260 characters", "tf=" + longName + "\n", longName, ""},
        {"path beyond 259 characters", "tf=" + tooLongForTheDirectory + "\n", tooLongForTheDirectory, ""},
        {"no value", "tf=\n", "", ""},
        {"no =", std::string("tf ") + kOut + "\n", kOut, ""},
        {"a name holding dt acts as dt", "tf=kvdtrace.log\n", "kvdtrace.log", kDate},
        {"a name holding tc acts as tc", "tf=kvtcrace.log\n", "kvtcrace.log", kTick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        TraceLog::ResetForTesting();
        // Set up before the start, so that it catches the banner too. A configuration file that
        // opens no output sends the lines here and not to the log in the Windows directory.
        DebugOutputCapture capture;
        StartWithConfig(c.config);
        TraceLog::Print(kPrintInfo, 0, "where\n");
        // The row without a value has no name to look for.
        if (!c.unexpectedFile.empty()) {
            EXPECT_FALSE(FileExists(BesideProgram(c.unexpectedFile)));
        }
        // The debugger output gets no options line. In the last two rows the column shows that the
        // line was taken as "dt" or "tc", which is also why no file was opened.
        EXPECT_TRUE(TraceMatches("1\t" + c.column + "\n" + kStars + "\n1\t" + c.column +
                                     "KAVORI.DLL version " KAVORI_VERSION_TEXT "\n1\t" + c.column + "where\n",
                                 capture.Text()));
    }
}

TEST_F(TraceLogTest, LaterOutputFileLineWins) {
    StartWithConfig(std::string("tf=") + kOther + "\ntf=" + kOut + "\n");
    // Not even the options line may be in the first file: it is written after the whole
    // configuration has been read, when the last "tf" has already won.
    EXPECT_EQ("", ReadFileBytes(BesideProgram(kOther)));
    EXPECT_TRUE(TraceMatches(
        InTextFile(std::string("ts \n1\t\n") + kStars + "\n1\tKAVORI.DLL version " KAVORI_VERSION_TEXT "\n"), Out()));
}

TEST_F(TraceLogTest, RereadKeepsTheOpenFileAndSwitchesToANewOne) {
    // "tfr=-1" makes every print read the configuration first.
    const std::string kRefreshed = std::string("tfr=-1\ntf=") + kOut + "\n";
    StartWithConfig(kRefreshed);
    TraceLog::Print(kPrintInfo, 0, "one\n");
    // Every print reads the file again: the same "tf" line neither empties the
    // file nor writes a second options line; new keys act at once.
    WriteConfig(kRefreshed + "tid\n");
    TraceLog::Print(kPrintInfo, 0, "two\n");
    // A reading starts from the defaults and does not add to the old options, so taking "tid" out
    // of the file removes the column again.
    WriteConfig(kRefreshed);
    TraceLog::Print(kPrintInfo, 0, "three\n");
    const std::string first =
        InTextFile(std::string("ts \n1\t\n") + kStars + "\n1\tKAVORI.DLL version " KAVORI_VERSION_TEXT "\n1\tone\n1\t" +
                   ThreadColumn() + "two\n1\tthree\n");
    EXPECT_TRUE(TraceMatches(first, Out()));

    // Another name closes the file and opens the new one, which gets the options line.
    WriteConfig(std::string("tfr=-1\ndt\ntf=") + kOther + "\n");
    TraceLog::Print(kPrintInfo, 0, "four\n");
    // Compared again after the switch: "four" must not have reached the old file.
    EXPECT_TRUE(TraceMatches(first, Out()));
    EXPECT_TRUE(
        TraceMatches(InTextFile(std::string("ts dt \n1\t") + kDate + "four\n"), ReadFileBytes(BesideProgram(kOther))));
}

TEST_F(TraceLogTest, RefreshAfterTheIntervalAlsoEndsNotrace) {
    // Set before Start, because the first reading there is the moment from which the interval is
    // counted.
    TraceLog::SetClockForTesting(FakeNow);
    g_llNow = 1000;
    const std::string kConfig = std::string("tfr=10\ntf=") + kOut + "\n";
    StartWithConfig(kConfig + "notrace\n");
    WriteConfig(kConfig);
    // 1009 - 1000 = 9 is less than 10, so the edited file is not read yet and "notrace" still
    // holds.
    g_llNow = 1009;
    TraceLog::Print(kPrintInfo, 0, "at 9 seconds\n");
    EXPECT_EQ(InTextFile("ts \n"), Out());

    // 1010 - 1000 = 10 is due. The check for a reading has to come before the filter drops the
    // line, otherwise "notrace" could not be ended by an edit. The banner that was suppressed at
    // the start is not made up for.
    g_llNow = 1010;
    TraceLog::Print(kPrintInfo, 0, "at 10 seconds\n");
    TraceLog::Print(kPrintInfo, 0, "still at 10 seconds\n");
    EXPECT_EQ(InTextFile("ts \n1\tat 10 seconds\n1\tstill at 10 seconds\n"), Out());

    // The interval counts from the last reading.
    WriteConfig(kConfig + "notrace\n");
    // Counted from the reading at 1010: 1019 is 9 seconds later and still prints, 1020 is due and
    // the "notrace" it finds already stops that line.
    g_llNow = 1019;
    TraceLog::Print(kPrintInfo, 0, "at 19 seconds\n");
    g_llNow = 1020;
    TraceLog::Print(kPrintInfo, 0, "at 20 seconds\n");
    EXPECT_EQ(InTextFile("ts \n1\tat 10 seconds\n1\tstill at 10 seconds\n1\tat 19 seconds\n"), Out());

    // A reading without "tfr" ends the refresh.
    WriteConfig(kConfig.substr(std::string("tfr=10\n").size()));
    g_llNow = 1030;
    TraceLog::Print(kPrintInfo, 0, "at 30 seconds\n");
    WriteConfig(kConfig + "notrace\n");
    // 70 seconds after the last reading, yet "notrace" has no effect, because no interval is set
    // any more.
    g_llNow = 1100;
    TraceLog::Print(kPrintInfo, 0, "at 100 seconds\n");
    EXPECT_EQ(InTextFile("ts \n1\tat 10 seconds\n1\tstill at 10 seconds\n1\tat 19 seconds\n1\tat 30 seconds\n"
                         "1\tat 100 seconds\n"),
              Out());
}

// Within one call, a line that finds nothing written spares the call's other
// lines the asking, but only until the options or the output change.
TEST_F(TraceLogTest, NothingWrittenHoldsOnlyUntilTheOptionsChange) {
    // Without "tfr" nothing is read again by itself, so the test calls ReadConfig at the points it
    // wants to check.
    StartWithConfig(std::string("notrace\ntf=") + kOut + "\n");
    {
        TraceScope call("Unit::Call()\n");
        TraceLog::Print(kPrintInfo, 0, "not written\n");
        // With "notrace" even an error would not be written; the answer comes after a line in this
        // call has already found that out.
        EXPECT_FALSE(TraceLog::WouldPrint(kPrintError, 0));
        WriteConfig(std::string("tf=") + kOther + "\n");
        // The reading must discard what the call remembered. If it did not, the next line would be
        // lost although tracing is on again.
        TraceLog::ReadConfig();
        TraceLog::Print(kPrintInfo, 0, "written after the reading\n");
        WriteConfig(std::string("notrace\ntf=") + kOther + "\n");
        TraceLog::ReadConfig();
        TraceLog::Print(kPrintInfo, 0, "not written again\n");
    }
    {
        // The opening line is still suppressed here, but the closing one is printed, because
        // tracing comes back inside the scope. Hence the lone "}" line in the expected text.
        TraceScope call("Unit::Next()\n");
        WriteConfig(std::string("tf=") + kOther + "\n");
        TraceLog::ReadConfig();
        TraceLog::Print(kPrintInfo, 0, "written in the next call\n");
    }
    EXPECT_EQ(InTextFile("ts \n"), Out());
    // The indentation counts even when the scope's opening line was not written. The options line
    // appears once, although three readings named this file.
    EXPECT_EQ(InTextFile("ts \n1\t   written after the reading\n1\t   written in the next call\n1\t} Unit::Next()\n"),
              ReadFileBytes(BesideProgram(kOther)));
}

// Editors save by writing a new file and renaming it over the old one, or by
// emptying the file and writing it again: each reading looks at the file of
// that name, and one that finds nothing changes nothing.
TEST_F(TraceLogTest, RefreshSeesEditsAndKeepsTheOptionsWhileTheFileIsAway) {
    enum Gap { kEmptied, kRemoved };
    const std::string kRefreshed = std::string("tfr=-1\ntf=") + kOut + "\n";
    const std::string tid = ThreadColumn();
    for (Gap gap : {kEmptied, kRemoved}) {
        SCOPED_TRACE(gap == kEmptied ? "emptied" : "removed");
        TraceLog::ResetForTesting();
        RemoveFiles();
        StartWithConfig(kRefreshed);
        TraceLog::Print(kPrintInfo, 0, "one\n");
        WriteFileBytes(BesideProgram("kvunit.cfg.new"), kRefreshed + "tid\n");
        // After the rename the name belongs to another file. A log that kept the old configuration
        // file open would miss the "tid" expected on "two".
        ASSERT_TRUE(ReplaceByRename(BesideProgram("kvunit.cfg.new"), BesideProgram(kConfigName)));
        TraceLog::Print(kPrintInfo, 0, "two\n");
        // An empty file and an absent one must act alike: the options stay as they were, including
        // "tid" and "tfr=-1".
        if (gap == kEmptied) {
            WriteConfig("");
        } else {
            RemoveFile(BesideProgram(kConfigName));
            ASSERT_FALSE(FileExists(BesideProgram(kConfigName)));
        }
        TraceLog::Print(kPrintInfo, 0, "three\n");
        // A second print during the gap shows that the refresh is still on after a reading that
        // found nothing; without it the edits below would go unseen.
        TraceLog::Print(kPrintInfo, 0, "four\n");
        WriteConfig(kRefreshed + "notrace\n");
        // Must be absent from the output: the file is back and its "notrace" acts at once.
        TraceLog::Print(kPrintInfo, 0, "five\n");
        WriteConfig(kRefreshed);
        TraceLog::Print(kPrintInfo, 0, "six\n");
        EXPECT_TRUE(TraceMatches(InTextFile(std::string("ts \n1\t\n") + kStars +
                                            "\n1\tKAVORI.DLL version " KAVORI_VERSION_TEXT "\n1\tone\n1\t" + tid +
                                            "two\n1\t" + tid + "three\n1\t" + tid + "four\n1\tsix\n"),
                                 Out()));
    }
}

// A line longer than the reader's buffer comes in pieces; those of a comment
// are all comment, while those of any other line each act as a line.
TEST_F(TraceLogTest, LongLinesInPieces) {
    struct Case {
        const char* pchWhat;
        std::string config;
        bool bThreadColumn;
        bool bTraceOn;
    };
    const std::string kLong(1100, 'x');
    // The two edge rows count to 1023. "#" and 1022 characters fill a piece, and the line end
    // arrives alone in the next one; "#", 1021 characters and the line end fit exactly. In both,
    // the following "tid" must be taken as a new line and not as the comment's tail.
    const Case cases[] = {
        {"comment with notrace in its tail", "#" + kLong + "notrace\ntid\n", true, true},
        {"comment with tf= in its tail", "#" + kLong + "tf=" + kOther + "\n", false, true},
        {"comment with CR LF", "#" + kLong + "notrace\r\ntid\r\n", true, true},
        {"comment filling the buffer, then its line end", "#" + std::string(1022, 'x') + "\ntid\n", true, true},
        {"comment ending with the buffer", "#" + std::string(1021, 'x') + "\ntid\n", true, true},
        {"other line with tid in its tail", kLong + "tid\n", true, true},
        {"other line with notrace in its tail", kLong + "notrace\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchWhat);
        TraceLog::ResetForTesting();
        RemoveFiles();
        StartWithConfig(std::string("tf=") + kOut + "\n" + c.config);
        TraceLog::Print(kPrintInfo, 0, "x\n");
        const std::string columns = c.bThreadColumn ? ThreadColumn() : "";
        std::string expected = c.bThreadColumn ? "ts tid \n" : "ts \n";
        if (c.bTraceOn) {
            expected += "1\t" + columns + "\n" + kStars + "\n1\t" + columns +
                        "KAVORI.DLL version " KAVORI_VERSION_TEXT "\n1\t" + columns + "x\n";
        }
        EXPECT_TRUE(TraceMatches(InTextFile(expected), Out()));
        // Only the row with "tf=" in a comment could create this file, if the tail were read as a
        // line of its own.
        EXPECT_FALSE(FileExists(BesideProgram(kOther)));
    }
}

// A message cut to 1023 characters keeps its line end, so that the next line
// stands on its own; a message without one is continued as before.
TEST_F(TraceLogTest, MessageIsCutAt1023CharactersAndKeepsItsLineEnd) {
    // The formats are literals, as the library's are.
    enum Format { kLine, kBare, kSetting };
    struct Case {
        const char* pchWhat;
        Format nFormat;
        std::string argument;
        std::string expected;
    };
    const Case cases[] = {
        {"line end in the format", kLine, std::string(1100, 'm'), std::string(1022, 'm') + "\n"},
        {"line end in the argument", kBare, std::string(1100, 'm') + "\n", std::string(1022, 'm') + "\n"},
        {"one character too long", kLine, std::string(1023, 'm'), std::string(1022, 'm') + "\n"},
        {"exactly the line", kLine, std::string(1022, 'm'), std::string(1022, 'm') + "\n"},
        {"a setting's value", kSetting, std::string(1199, 'c'), "CriticalFiles = " + std::string(1006, 'c') + "\n"},
        {"no line end", kBare, std::string(1100, 'm'), std::string(1023, 'm')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchWhat);
        TraceLog::ResetForTesting();
        RemoveFiles();
        StartWithConfig(std::string("tf=") + kOut + "\nts=1\n");
        if (c.nFormat == kLine) {
            TraceLog::Print(kPrintError, 0, "%s\n", c.argument.c_str());
        } else if (c.nFormat == kBare) {
            TraceLog::Print(kPrintError, 0, "%s", c.argument.c_str());
        } else {
            TraceLog::Print(kPrintError, 0, "%s = %s\n", "CriticalFiles", c.argument.c_str());
        }
        TraceLog::Print(kPrintError, 0, "%s", "next\n");
        EXPECT_EQ(InTextFile("ts \n3\t" + c.expected + "3\tnext\n"), Out());
    }
}

TEST_F(TraceLogTest, MessageWithoutLineEndIsContinued) {
    StartWithConfig(std::string("tf=") + kOut + "\nts=1\n");
    TraceLog::Print(kPrintError, 0, "%s", "no line end, ");
    TraceLog::Print(kPrintError, 0, "%s", "continued\n");
    EXPECT_EQ(InTextFile("ts \n3\tno line end, 3\tcontinued\n"), Out());
}

TEST_F(TraceLogTest, IndentationWiderThanTheLineIsCut) {
    StartWithConfig(std::string("tf=") + kOut + "\nts=1\n");
    // The indentation is a running sum: 2000, then 6, then -3, and 0 at the end. It is cut to 1023
    // spaces without shortening the message, which has its own limit, and a negative sum prints no
    // spaces.
    TraceLog::AddIndent(2000);
    TraceLog::Print(kPrintError, 0, "deep\n");
    TraceLog::AddIndent(-2000 + 6);
    TraceLog::Print(kPrintError, 0, "six\n");
    TraceLog::AddIndent(-6 - 3);
    TraceLog::Print(kPrintError, 0, "negative\n");
    TraceLog::AddIndent(3);
    EXPECT_EQ(InTextFile("ts \n3\t" + std::string(1023, ' ') + "deep\n3\t      six\n3\tnegative\n"), Out());
}

TEST_F(TraceLogTest, WithoutConfigurationTheLogIsInTheWindowsDirectory) {
    struct Case {
        const char* pchModule;
        const char* pchLog;
    };
    // The text after the last dot is replaced by "log": "kvunit.x.dll" gives "kvunit.x.log". A
    // name without a dot gets the ending added.
    const Case cases[] = {{"kvunit.dll", "kvunit.log"}, {"kvunit", "kvunit.log"}, {"kvunit.x.dll", "kvunit.x.log"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchModule);
        TraceLog::ResetForTesting();
        const std::string log = WindowsDirectory() + kPathSeparator + c.pchLog;
        RemoveFile(log);
        TraceLog::Start(c.pchModule);
        // The defaults without a configuration: the date column, trace levels up to 10.
        TraceLog::Print(kPrintWarning, 10, "level 10\n");
        // Must be absent: without a configuration file the limit is 10, while an empty set of
        // options lets level 11 through.
        TraceLog::Print(kPrintWarning, 11, "level 11\n");
        TraceLog::ResetForTesting();
        EXPECT_TRUE(TraceMatches(InTextFile(std::string("1\t") + kDate + "\n" + kStars + "\n1\t" + kDate +
                                            "KAVORI.DLL version " KAVORI_VERSION_TEXT "\n2\t" + kDate + "level 10\n"),
                                 ReadFileBytes(log)));
        // RemoveFiles knows "kvunit.log" alone, so "kvunit.x.log" has to be deleted here.
        RemoveFile(log);
    }
}

TEST_F(TraceLogTest, LogIsAppendedTo) {
    WriteFileBytes(LogPath(), "earlier run\n");
    TraceLog::Start(kModule);
    TraceLog::ResetForTesting();
    EXPECT_TRUE(TraceMatches("earlier run\n" + InTextFile(std::string("1\t") + kDate + "\n" + kStars + "\n1\t" + kDate +
                                                          "KAVORI.DLL version " KAVORI_VERSION_TEXT "\n"),
                             ReadFileBytes(LogPath())));
}

TEST_F(TraceLogTest, AppendedLogTakesEachLineAtItsEndAsItIsThen) {
    // Another program appending to the same log between two lines: neither
    // line is written over the other's text.
    TraceLog::Start(kModule);
    // Raw bytes with the banner and the system's line ends already in them, so they are not
    // converted again below.
    std::string before = ReadFileBytes(LogPath());
    {
        // The block closes the stream, which puts its text into the file before the log prints the
        // next line.
        std::ofstream other(LogPath(), std::ios::binary | std::ios::app);
        other << "other program\n";
    }
    TraceLog::Print(kPrintInfo, 0, "after\n");
    TraceLog::ResetForTesting();
    EXPECT_TRUE(TraceMatches(before + "other program\n" + InTextFile(std::string("1\t") + kDate + "after\n"),
                             ReadFileBytes(LogPath())));
}

TEST_F(TraceLogTest, ConfigurationInTheCurrentDirectoryIsNotUsed) {
    // Only the file beside the executable counts, for the presence test as for the open.
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current directory belongs to the whole process. It is set back right after Start, before
    // any check and before the temporary directory is deleted.
    std::filesystem::current_path(dir.Path());
    WriteFileBytes(dir.File(kConfigName), std::string("tf=") + kOut + "\n");
    TraceLog::Start(kModule);
    std::filesystem::current_path(previous);
    TraceLog::ResetForTesting();
    // The "tf" line of the wrong file must have no effect in either place; the default log with
    // its date column shows that no configuration was found.
    EXPECT_FALSE(FileExists(dir.File(kOut)));
    EXPECT_FALSE(FileExists(BesideProgram(kOut)));
    EXPECT_TRUE(TraceMatches(InTextFile(std::string("1\t") + kDate + "\n" + kStars + "\n1\t" + kDate +
                                        "KAVORI.DLL version " KAVORI_VERSION_TEXT "\n"),
                             ReadFileBytes(LogPath())));
}

// The temporary directory as the library asks for it, ending with a separator.
std::string TemporaryDirectory() {
    char szDir[MAX_PATH] = "";
    DWORD cchDir = GetTempPathA(sizeof(szDir), szDir);
    return cchDir > 0 && cchDir < sizeof(szDir) ? std::string(szDir, cchDir) : std::string();
}

// A directory of the log's name stands in for a place the setup may not write
// to (the Windows directory of a setup that is not elevated): the log goes to
// the temporary directory, and its first line says where it is; where that
// fails too, the lines go to the debugger output and the first one says so.
TEST_F(TraceLogTest, LogFallsBackToTheTemporaryDirectory) {
#ifndef _WIN32
    ScopedEnvironment tempVariable("TMPDIR", dir.Path().c_str());
#endif
    const std::string windowsLog = WindowsDirectory() + kPathSeparator + "kvfallback.log";
    const std::string tempDir = TemporaryDirectory();
    ASSERT_FALSE(tempDir.empty());
    const std::string tempLog = tempDir + "kvfallback.log";
    const std::string banner =
        std::string("1\t") + kDate + "\n" + kStars + "\n1\t" + kDate + "KAVORI.DLL version " KAVORI_VERSION_TEXT "\n";
    std::error_code error;
    std::filesystem::remove_all(windowsLog, error);
    std::filesystem::remove_all(tempLog, error);
    ASSERT_TRUE(MakeDirectory(windowsLog));

    // The temporary directory takes the log, with the size rule of the Windows directory's.
    WriteFileBytes(tempLog, std::string(0x100001, 'o'));
    TraceLog::Start("kvfallback.dll");
    TraceLog::Print(kPrintWarning, 10, "level 10\n");
    TraceLog::ResetForTesting();
    EXPECT_TRUE(TraceMatches(
        InTextFile(std::string("2\t") + kDate + "The log cannot be created in the Windows " + "directory [" +
                   windowsLog + "]: it is [" + tempLog + "].\n" + banner + "2\t" + kDate + "level 10\n"),
        ReadFileBytes(tempLog)));

    // Neither place: the debugger output.
    RemoveFile(tempLog);
    ASSERT_TRUE(MakeDirectory(tempLog));
    {
        DebugOutputCapture capture;
        TraceLog::Start("kvfallback.dll");
        TraceLog::ResetForTesting();
        EXPECT_TRUE(TraceMatches(
            std::string("2\t") + kDate + "The log cannot be created in the Windows directory [" + windowsLog +
                "] nor in the temporary directory: the lines go to the debugger output.\n" + banner,
            capture.Text()));
    }
    std::filesystem::remove_all(windowsLog, error);
    std::filesystem::remove_all(tempLog, error);
}

// A "tf" line that names the configuration file would write the trace over
// it: refused, by whatever name it reaches the file, with a line saying why.
// The trace goes where it would go without the line.
TEST_F(TraceLogTest, OutputFileThatIsTheConfigurationFileIsRefused) {
    struct Case {
        const char* pchWhat;
        std::string config;
        bool bIntoOut;
    };
    // A full path of the configuration file that holds no key: the program's
    // own directory may hold one (a build directory "host-tsan" holds "ts").
    // The system's names are case-insensitive and the keys lower-case; the
    // host reaches the directory through a link in the temporary directory.
#ifdef _WIN32
    std::string fullPath = BesideProgram(kConfigName);
    for (char& ch : fullPath) {
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 'a' + 'A');
        }
    }
#else
    const std::string linkToProgram = dir.File("kvunit_bin");
    std::error_code error;
    std::filesystem::create_directory_symlink(ProgramDirectory(), linkToProgram, error);
    ASSERT_FALSE(error) << linkToProgram << ": " << error.message();
    const std::string fullPath = linkToProgram + kPathSeparator + kConfigName;
#endif
    ASSERT_FALSE(HoldsAnEarlierKey(fullPath)) << "the path would act as a key: " << fullPath;
    std::vector<Case> cases = {
        {"bare name", std::string("tf=") + kConfigName + "\n", false},
        {"full path, appended", "tf=" + fullPath + ",a\n", false},
        {"after another file", std::string("tf=") + kOut + "\ntf=" + kConfigName + "\n", true},
    };
#ifdef _WIN32
    cases.push_back({"another letter case", "tf=KVUNIT.CFG\n", false});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchWhat);
        TraceLog::ResetForTesting();
        RemoveFiles();
        DebugOutputCapture capture;
        // Read again before every line: the refusal is said once all the same.
        const std::string config = c.config + "tfr=-1\n";
        StartWithConfig(config);
        TraceLog::Print(kPrintInfo, 0, "x\n");
        TraceLog::Print(kPrintInfo, 0, "y\n");
        TraceLog::ResetForTesting();
        EXPECT_EQ(config, ReadFileBytes(BesideProgram(kConfigName)));
        std::string name = c.config.substr(c.config.rfind("tf=") + 3);
        name = name.substr(0, name.find_first_of(",\n"));
        const std::string expected = "2\tThe trace file [" + name +
                                     "] is the configuration file itself: the line is ignored.\n1\t\n" + kStars +
                                     "\n1\tKAVORI.DLL version " KAVORI_VERSION_TEXT "\n1\tx\n1\ty\n";
        if (c.bIntoOut) {
            EXPECT_EQ(InTextFile("ts \n" + expected), Out());
            EXPECT_EQ("", capture.Text());
        } else {
            EXPECT_EQ(expected, capture.Text());
            EXPECT_FALSE(FileExists(BesideProgram(kOut)));
        }
    }
}

// A configuration file saved as UTF-16 (with either byte order) or as UTF-8
// with its mark is read as its text, converted to the ANSI code page as the
// INI files are; a file without a mark is read as bytes in that code page.
TEST_F(TraceLogTest, ConfigurationFileWithAByteOrderMark) {
    auto utf16 = [](const std::u16string& text, bool bBigEndian) {
        std::string bytes = bBigEndian ? "\xfe\xff" : "\xff\xfe";
        for (char16_t ch : text) {
            char chLow = static_cast<char>(ch & 0xff);
            char chHigh = static_cast<char>(ch >> 8);
            bytes += bBigEndian ? chHigh : chLow;
            bytes += bBigEndian ? chLow : chHigh;
        }
        return bytes;
    };
    struct Case {
        const char* pchWhat;
        std::string bytes;
        std::string outName;
    };
    // U+011A is a byte 0x1A in UTF-16, the end of a text stream on Windows;
    // the code page has no such letter and gives its nearest, E.
    const Case cases[] = {
        {"UTF-16, CR LF", utf16(u"tid\r\ntf=kvunit_out.log\r\n", false), kOut},
        {"UTF-16 big-endian", utf16(u"tid\ntf=kvunit_out.log\n", true), kOut},
        {"UTF-8 with its mark", "\xef\xbb\xbftid\r\ntf=kvunit_out.log\r\n", kOut},
        {"UTF-16, a letter of the code page", utf16(u"tid\r\ntf=kvunit_\u00e9.log\r\n", false), "kvunit_\xe9.log"},
        {"UTF-16, a letter beyond it", utf16(u"tf=kvunit_\u011a.log\r\ntid\r\n", false), "kvunit_E.log"},
        {"UTF-8, a letter of the code page", "\xef\xbb\xbftid\ntf=kvunit_\xc3\xa9.log\n", "kvunit_\xe9.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchWhat);
        TraceLog::ResetForTesting();
        RemoveFiles();
        RemoveFile(BesideProgram(c.outName));
        WriteFileBytes(BesideProgram(kConfigName), c.bytes);
        TraceLog::Start(kModule);
        TraceLog::Print(kPrintInfo, 0, "x\n");
        TraceLog::ResetForTesting();
        const std::string tid = ThreadColumn();
        EXPECT_EQ(InTextFile("ts tid \n1\t" + tid + "\n" + kStars + "\n1\t" + tid +
                             "KAVORI.DLL version " KAVORI_VERSION_TEXT "\n1\t" + tid + "x\n"),
                  ReadFileBytes(BesideProgram(c.outName)));
        RemoveFile(BesideProgram(c.outName));
    }
}

TEST_F(TraceLogTest, OpenFileResolvesBareNamesBesideTheExecutable) {
    // The caller owns the returned stream and closes it; it is not the log's output file.
    FILE* pFile = TraceLog::OpenFile(kOut, "w");
    ASSERT_NE(nullptr, pFile);
    std::fputs("bare", pFile);
    std::fclose(pFile);
    EXPECT_EQ("bare", ReadFileBytes(BesideProgram(kOut)));

    // A name with a directory is used as it stands.
    const std::string path = dir.File("with_directory.txt");
    pFile = TraceLog::OpenFile(path.c_str(), "wb");
    ASSERT_NE(nullptr, pFile);
    std::fputs("full", pFile);
    std::fclose(pFile);
    EXPECT_EQ("full", ReadFileBytes(path));

    // A null name, an empty one and a file that is not there for reading all give null, so callers
    // have to test the result.
    EXPECT_EQ(nullptr, TraceLog::OpenFile(nullptr, "w"));
    EXPECT_EQ(nullptr, TraceLog::OpenFile("", "w"));
    EXPECT_EQ(nullptr, TraceLog::OpenFile(dir.File("missing.txt").c_str(), "r"));
}

TEST_F(TraceLogTest, SetOutputFileKeepsTheFileOfTheSameName) {
    // Used without Start, so the file holds neither an options line nor a banner.
    TraceLog::SetOutputFile(kOut, "w");
    TraceLog::Print(kPrintInfo, 0, "first\n");
    // Opening the file again in mode "w" would empty it, so "first" surviving proves that the open
    // file was kept.
    TraceLog::SetOutputFile(kOut, "w");
    TraceLog::Print(kPrintInfo, 0, "second\n");
    EXPECT_EQ(InTextFile("1\tfirst\n1\tsecond\n"), Out());

    TraceLog::SetOutputFile(kOther, "w");
    TraceLog::Print(kPrintInfo, 0, "third\n");
    EXPECT_EQ(InTextFile("1\tfirst\n1\tsecond\n"), Out());
    EXPECT_EQ(InTextFile("1\tthird\n"), ReadFileBytes(BesideProgram(kOther)));

    // A file that cannot be opened leaves no output file: lines go to the debugger output.
    DebugOutputCapture capture;
    TraceLog::SetOutputFile(dir.File("no_such_directory/x.log").c_str(), "w");
    TraceLog::Print(kPrintInfo, 0, "fourth\n");
    EXPECT_EQ("1\tfourth\n", capture.Text());
    // The failed opening still let go of the previous file, so "fourth" must not show up in it.
    EXPECT_EQ(InTextFile("1\tthird\n"), ReadFileBytes(BesideProgram(kOther)));
}

TEST_F(TraceLogTest, LinesOfSeveralThreadsDoNotMix) {
    // "ts=1" drops the banner, which makes the count below exact: one options line and 4 * 200
    // lines, 801 in all.
    StartWithConfig(std::string("tf=") + kOut + "\ntid\nts=1\n");
    const int kThreads = 4;
    const int kLinesPerThread = 200;
    std::vector<std::thread> threads;
    // Given its full size before the first thread starts. Each thread writes its own element and
    // nothing moves, so no lock is needed; the elements are read after the joins.
    std::vector<std::string> columns(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &columns] {
            // Has to be called on the thread itself, since the column describes the calling
            // thread.
            columns[t] = ThreadColumn();
            for (int i = 0; i < kLinesPerThread; ++i) {
                TraceLog::Print(kPrintError, 0, "thread %d line %d\n", t, i);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    TraceLog::ResetForTesting();

    std::vector<std::string> lines = SplitLines(Out());
    ASSERT_EQ(static_cast<size_t>(1 + kThreads * kLinesPerThread), lines.size());
    EXPECT_EQ(InTextFile("ts tid \n"), lines[0]);
    // The next line number due from each thread. Threads may interleave freely, but each one's own
    // lines must come in order.
    std::vector<int> next(kThreads, 0);
    for (size_t n = 1; n < lines.size(); ++n) {
        bool bKnown = false;
        for (int t = 0; t < kThreads && !bKnown; ++t) {
            std::string expected = InTextFile("3\t" + columns[t] + "thread " + std::to_string(t) + " line " +
                                              std::to_string(next[t]) + "\n");
            // A torn or misplaced line fits no thread and leaves the counters alone. That thread's
            // later lines then fail as well, so the first failure reported is the one to look at.
            if (lines[n] == expected) {
                ++next[t];
                bKnown = true;
            }
        }
        EXPECT_TRUE(bKnown) << "line " << n << ": " << Visible(lines[n]);
    }
}

TEST_F(TraceLogTest, TakingTheLockCreatesItWhenAbsent) {
    TraceLog::SetOutputFile(kOut, "w");
    TraceLog::Print(kPrintInfo, 0, "before\n");
    // Close deletes the lock; the next print creates it again.
    TraceLog::Close();
    TraceLog::CreateLock();
    TraceLog::CreateLock();  // a second creation leaves the one lock
    // Takes the lock away once more. From here on the test does not call CreateLock, so the calls
    // below have to bring the lock back themselves.
    TraceLog::Close();
    // Mode "a" because Close gave up the file: opening it with "w" would lose "before".
    TraceLog::SetOutputFile(kOut, "a");
    TraceLog::Print(kPrintInfo, 0, "after\n");
    EXPECT_EQ(InTextFile("1\tbefore\n1\tafter\n"), Out());
}

}  // namespace
