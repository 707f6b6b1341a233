// Call tracing and the assertion routine: scope lines at their indentation,
// cut scope texts, and the three answers of the assertion box.
#include "trace/trace_scope.h"
#include "interface/process_objects.h"
#include "kavori_version.h"
#include "platform/platform.h"
#include "test_files.h"
#include "trace/trace_assert.h"
#include "trace/trace_log.h"
#include "trace/trace_text.h"
#include "trace/traced_call.h"
#include "trace_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

using namespace TraceFixture;

namespace {

const char kModule[] = "kvscope.dll";
const char kConfigName[] = "kvscope.cfg";
const char kOut[] = "kvscope_out.log";
// Kept apart from kOut because the death test opens it in a child process, while the fixture in
// the parent has already directed its own trace to kOut.
const char kAssertOut[] = "kvscope_assert.log";

// Answers the assertion box as its user would. On the host the answer goes
// through the host stand-in's variables. On Windows a timer of this thread
// fires inside the box's modal loop, keeps the box's caption and text and
// presses the button; that needs a window system (under Wine, a display).
class AssertBoxAnswer {
public:
    // bWatch: keep what the box shows (not inside a death test, which keeps
    // standard error for itself).
    explicit AssertBoxAnswer(int nAnswer, bool bWatch = true);
    ~AssertBoxAnswer();
    AssertBoxAnswer(const AssertBoxAnswer&) = delete;
    // The destructor undoes process-wide state (a timer, an exception handler or a signal action),
    // so a copy would undo it a second time.
    AssertBoxAnswer& operator=(const AssertBoxAnswer&) = delete;

    static bool CanShowBoxes();
    // Ends the watch on the box; then Caption and Text tell what it showed.
    void Collect();
    static std::string Caption();
    static std::string Text();
    // How many times the debugger break was reached.
    static int Breaks();

private:
#ifdef _WIN32
    UINT_PTR idTimer = 0;
    void* hBreakHandler = nullptr;
#else
    // Must stay declared before answerVariable: members are initialized in declaration order, and
    // answerVariable is built from strAnswer.c_str().
    std::string strAnswer;  // as the host stand-in's variable names it
    ScopedEnvironment answerVariable;
    ScopedEnvironment breakVariable;
    struct sigaction previousTrap = {};
    // True from CaptureStderr until Collect fetches the text. It makes a second Collect, such as
    // the one in the destructor, do nothing.
    bool bCapturing = false;
#endif
};

// The timer procedure, exception handler and signal handler have fixed signatures with no room for
// an object pointer, so the answer and the results are shared at file level. Each constructor
// resets them, so use one AssertBoxAnswer at a time.
int g_nAnswer = 0;
// A signal handler increments this on the host, hence the type that may be touched from there.
volatile sig_atomic_t g_nBreaks = 0;
std::string g_caption;
std::string g_text;

#ifdef _WIN32

// Enumeration callback: lParam points to the caller's HWND, which receives the first window of the
// dialog class. Returning FALSE then stops the enumeration; with no match the caller's handle
// stays null.
BOOL CALLBACK FindDialog(HWND hwnd, LPARAM lParam) {
    char szClass[16] = {};
    GetClassNameA(hwnd, szClass, sizeof(szClass));
    if (std::string(szClass) == "#32770") {
        *reinterpret_cast<HWND*>(lParam) = hwnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK AnswerBox(HWND, UINT, UINT_PTR idTimer, DWORD) {
    HWND hwndBox = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&hwndBox));
    // The box is not up yet. The timer is left running, so the search is repeated at the next
    // tick.
    if (hwndBox == nullptr) {
        return;
    }
    // Stopped before answering, so that a later tick does not press a button a second time.
    KillTimer(nullptr, idTimer);
    char szText[512] = {};
    GetWindowTextA(hwndBox, szText, sizeof(szText));
    g_caption = szText;
    // The caption has been copied out by now, so the buffer can be reused. Its 511 usable
    // characters leave room for the 255-character message of the longest case below.
    GetDlgItemTextA(hwndBox, 0xFFFF, szText, sizeof(szText));
    g_text = szText;
    // Posted rather than sent, so this callback returns before the box handles the click. The low
    // word carries the button's id, which is the answer itself, and the high word the
    // notification.
    PostMessageA(hwndBox, WM_COMMAND, MAKEWPARAM(g_nAnswer, BN_CLICKED), 0);
}

// Steps over the breakpoint instruction, as a debugger that goes on would.
LONG CALLBACK SkipBreak(EXCEPTION_POINTERS* pInfo) {
    if (pInfo->ExceptionRecord->ExceptionCode != EXCEPTION_BREAKPOINT) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    ++g_nBreaks;
    // On x86 the breakpoint instruction is one byte long. Execution has to resume one byte further
    // on, or the same instruction would raise the exception again.
    uintptr_t uAfter = reinterpret_cast<uintptr_t>(pInfo->ExceptionRecord->ExceptionAddress) + 1;
#if defined(__i386__) || defined(_M_IX86)
    pInfo->ContextRecord->Eip = static_cast<DWORD>(uAfter);
#else
    pInfo->ContextRecord->Rip = uAfter;
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

AssertBoxAnswer::AssertBoxAnswer(int nAnswer, bool /*bWatch*/) {
    g_nAnswer = nAnswer;
    g_nBreaks = 0;
    g_caption.clear();
    g_text.clear();
    // Without a window the id passed in is ignored, so the returned one must be kept for
    // KillTimer. The callback runs when this thread dispatches messages, which the box's modal
    // loop does.
    idTimer = SetTimer(nullptr, 0, 20, AnswerBox);
    hBreakHandler = AddVectoredExceptionHandler(1, SkipBreak);
}

AssertBoxAnswer::~AssertBoxAnswer() {
    // Needed when no box appeared and AnswerBox therefore did not stop the timer. If it did, this
    // call merely fails.
    KillTimer(nullptr, idTimer);
    RemoveVectoredExceptionHandler(hBreakHandler);
}

// Nothing is left to do here: AnswerBox stored the caption and text before it pressed the button.
void AssertBoxAnswer::Collect() {}

bool AssertBoxAnswer::CanShowBoxes() {
    // Creating a tiny window that is not shown is the probe: it fails where there is no window
    // system, and the tests then skip the box or expect the no-answer path.
    HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (hwnd == nullptr) {
        return false;
    }
    DestroyWindow(hwnd);
    return true;
}

#else

// Having a handler at all keeps SIGTRAP from ending the process, so the code after the break goes
// on and the test can count it.
void CountBreak(int) {
    ++g_nBreaks;
}

// Answers without a name go out as decimal numbers, so IDCANCEL becomes "2". Zero does not reach
// the variable in this form, because the constructor passes nullptr for it.
std::string HostAnswerName(int nAnswer) {
    return nAnswer == IDIGNORE ? "ignore"
           : nAnswer == IDRETRY ? "retry"
           : nAnswer == IDABORT ? "abort"
                                : std::to_string(nAnswer);
}

AssertBoxAnswer::AssertBoxAnswer(int nAnswer, bool bWatch)
    : strAnswer(HostAnswerName(nAnswer)),
      answerVariable("KAVORI_ASSERT_ANSWER", nAnswer == 0 ? nullptr : strAnswer.c_str()),
      breakVariable("KAVORI_DEBUG_BREAK", "1") {
    g_nAnswer = nAnswer;
    g_nBreaks = 0;
    struct sigaction action = {};
    action.sa_handler = CountBreak;
    sigemptyset(&action.sa_mask);
    // The earlier action is saved here so that the destructor can put it back.
    sigaction(SIGTRAP, &action, &previousTrap);
    // The host box writes "[caption] text" to standard error.
    g_caption.clear();
    g_text.clear();
    if (bWatch) {
        ::testing::internal::CaptureStderr();
        bCapturing = true;
    }
}

void AssertBoxAnswer::Collect() {
    if (!bCapturing) {
        return;
    }
    bCapturing = false;
    std::string shown = ::testing::internal::GetCapturedStderr();
    // For "[Assertion] setting.cpp (12)..." nClose is 10: the caption is the 9 characters from
    // index 1, and the text starts at index 12. The first "] " counts, so the message may contain
    // another. Output of a different form leaves both strings empty.
    size_t nClose = shown.find("] ");
    if (!shown.empty() && shown[0] == '[' && nClose != std::string::npos) {
        g_caption = shown.substr(1, nClose - 1);
        g_text = shown.substr(nClose + 2);
    }
}

AssertBoxAnswer::~AssertBoxAnswer() {
    // Ends a capture the test did not collect itself; googletest allows one standard error capture
    // at a time, so a leftover would break the next.
    Collect();
    sigaction(SIGTRAP, &previousTrap, nullptr);
}

bool AssertBoxAnswer::CanShowBoxes() {
    return true;
}

#endif

std::string AssertBoxAnswer::Caption() {
    return g_caption;
}

std::string AssertBoxAnswer::Text() {
    return g_text;
}

int AssertBoxAnswer::Breaks() {
    return g_nBreaks;
}

class TraceScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Links the library's process-wide objects, whose root scope is open.
        (void)TheModuleHandle();
        TraceLog::ResetForTesting();
        // Also done before the test, so that files left by an interrupted run cannot influence it.
        RemoveFiles();
        // The load-time options, with the lines in a file.
        TraceLog::SetOutputFile(kOut, "w");
    }

    void TearDown() override {
        TraceLog::ResetForTesting();
        RemoveFiles();
    }

    static void RemoveFiles() {
        RemoveFile(BesideProgram(kOut));
        RemoveFile(BesideProgram(kConfigName));
        RemoveFile(BesideProgram(kAssertOut));
    }

    static std::string Out() { return ReadFileBytes(BesideProgram(kOut)); }
};

TEST_F(TraceScopeTest, NestedScopesAtTheirIndentation) {
    {
        TraceText text;
        text.Append("Outer::Run(").AppendUnsigned(1).Append(",").Append("text").Append(")\n");
        // The text object is declared before the scope and so is destroyed after it. The
        // characters are therefore still there when the closing line is written.
        TraceScope outer(text.Text());
        TraceLog::Print(kPrintInfo, 0, "inside outer\n");
        {
            TraceScope inner("Inner::Read()\n");
            TraceLog::Print(kPrintWarning, 0, "inside inner\n");
        }
        TraceLog::Print(kPrintError, 0, "after inner\n");
    }
    TraceLog::Print(kPrintInfo, 0, "after both\n");
    // The first column is the level: 1 for info and scope lines, 2 for warnings, 3 for errors.
    // Each open scope adds three spaces, and a closing brace stands at the depth of its opening
    // one.
    EXPECT_EQ(InTextFile("1\t{ Outer::Run(1,text)\n"
                         "1\t   inside outer\n"
                         "1\t   { Inner::Read()\n"
                         "2\t      inside inner\n"
                         "1\t   } Inner::Read()\n"
                         "3\t   after inner\n"
                         "1\t} Outer::Run(1,text)\n"
                         "1\tafter both\n"),
              Out());
}

// A scope on another thread while a call is under way is not the call's, and
// neither thread is once the call ends, whichever thread made it.
TEST_F(TraceScopeTest, OnlyTheThreadOfTheCallUnderWayIsOnIt) {
    auto OnCallElsewhere = [] {
        bool bOn = true;
        std::thread([&bOn] { bOn = TraceLog::OnCallThread(); }).join();
        return bOn;
    };
    EXPECT_FALSE(TraceLog::OnCallThread());
    {
        TraceScope call("Call::Run()\n");
        EXPECT_TRUE(TraceLog::OnCallThread());
        EXPECT_FALSE(OnCallElsewhere());
        {
            TraceScope inner("Inner::Read()\n");
            EXPECT_TRUE(TraceLog::OnCallThread());
        }
    }
    EXPECT_FALSE(TraceLog::OnCallThread());
    EXPECT_FALSE(OnCallElsewhere());

    bool bOnInOwnCall = false;
    bool bOtherOnIt = true;
    std::thread([&] {
        TraceScope call("Call::Run()\n");
        bOnInOwnCall = TraceLog::OnCallThread();
        bOtherOnIt = OnCallElsewhere();
    }).join();
    EXPECT_TRUE(bOnInOwnCall);
    EXPECT_FALSE(bOtherOnIt);
    EXPECT_FALSE(TraceLog::OnCallThread());
}

// Unwinding destroys the scope before the catch block runs, so the closing line precedes "caught",
// which is back at no indentation.
TEST_F(TraceScopeTest, ScopeClosesWhenAnExceptionPasses) {
    try {
        TraceScope scope("Unit::Throw()\n");
        throw std::runtime_error("passing");
    } catch (const std::runtime_error&) {
        TraceLog::Print(kPrintInfo, 0, "caught\n");
    }
    EXPECT_EQ(InTextFile("1\t{ Unit::Throw()\n1\t} Unit::Throw()\n1\tcaught\n"), Out());
}

TEST_F(TraceScopeTest, NidKeepsScopeLinesWithoutIndentation) {
    WriteFileBytes(BesideProgram(kConfigName), std::string("nid\ntf=") + kOut + "\n");
    // Drops the output file chosen in SetUp, so that the file must come from the configuration's
    // tf= line when Start reads it.
    TraceLog::ResetForTesting();
    TraceLog::Start(kModule);
    {
        TraceScope outer("Outer::Run()\n");
        TraceScope inner("Inner::Run()\n");
        TraceLog::Print(kPrintInfo, 0, "inside\n");
    }
    EXPECT_EQ(
        InTextFile(
            std::string("ts \n1\t\n*******************************\n1\tKAVORI.DLL version " KAVORI_VERSION_TEXT "\n") +
            "1\t{ Outer::Run()\n1\t{ Inner::Run()\n1\tinside\n1\t} Inner::Run()\n1\t} Outer::Run()\n"),
        Out());
}

TEST_F(TraceScopeTest, ScopeTextCutAt255CharactersKeepsItsLineEnd) {
    const std::string strLong(300, 'n');
    {
        TracedCall call("Unit::Open", strLong.c_str(), 7);
        TraceLog::Print(kPrintInfo, 0, "next\n");
    }
    TraceLog::Print(kPrintInfo, 0, "after\n");
    // 254 characters of the text, then its line end: the next line starts on a line of its own.
    const std::string cut = ("Unit::Open(" + strLong).substr(0, 254) + "\n";
    EXPECT_EQ(InTextFile("1\t{ " + cut + "1\t   next\n1\t} " + cut + "1\tafter\n"), Out());
}

TEST_F(TraceScopeTest, NullTextArgumentAddsNothing) {
    {
        TraceText text;
        text.Append("Unit::Open(").Append(nullptr).Append(")\n");
        TraceScope scope(text.Text());
    }
    EXPECT_EQ(InTextFile("1\t{ Unit::Open()\n1\t} Unit::Open()\n"), Out());
}

TEST_F(TraceScopeTest, AssertAnsweredWithIgnoreOrRetryReturns) {
    if (!AssertBoxAnswer::CanShowBoxes()) {
        GTEST_SKIP() << "the assertion box needs a window system (under Wine, a display)";
    }
    struct Case {
        const char* pchName;
        int nAnswer;
        const char* pchFile;
        const char* pchExpression;
        std::string message;
    };
    // The table keeps a bare pointer to these characters, so the string has to outlive it. With
    // 300 characters, the file name alone fills the message.
    const std::string longFile(300, 'f');
    const Case cases[] = {
        {"ignore, with an expression", IDIGNORE, "setting.cpp", "pValue != NULL",
         "setting.cpp (12). Assertion Failed: pValue != NULL\n"},
        {"ignore, without an expression", IDIGNORE, "setting.cpp", nullptr, "setting.cpp (12). Assertion Failed.\n"},
        {"percent signs stay", IDIGNORE, "100%s.cpp", "a % b == %d", "100%s.cpp (12). Assertion Failed: a % b == %d\n"},
        {"message cut at 255 characters", IDIGNORE, longFile.c_str(), "x", std::string(255, 'f')},
        {"retry", IDRETRY, "setting.cpp", "bRetry", "setting.cpp (12). Assertion Failed: bRetry\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        TraceLog::ResetForTesting();
        // Mode "w" empties the file for the new case, because the whole file is compared at the
        // end.
        TraceLog::SetOutputFile(kOut, "w");
        bool bContinued = false;
        {
            AssertBoxAnswer answer(c.nAnswer);
            TraceAssert(c.pchFile, 12, c.pchExpression);
            bContinued = true;
            // Must come before the checks: on the host, Caption and Text are empty until the
            // captured output is fetched.
            answer.Collect();
            EXPECT_EQ(c.nAnswer == IDRETRY ? 1 : 0, AssertBoxAnswer::Breaks());
            EXPECT_EQ("Assertion", AssertBoxAnswer::Caption());
            EXPECT_EQ(c.message, AssertBoxAnswer::Text());
        }
        EXPECT_TRUE(bContinued);
        TraceLog::Print(kPrintInfo, 0, "went on\n");
        // The trace gets the same message as the box, at error level. The cut message has no line
        // end, so "1\twent on" follows directly after its 255 characters.
        EXPECT_EQ(InTextFile("3\t" + c.message + "1\twent on\n"), Out());
    }
}

// The DeathTest suffix makes googletest run this suite ahead of the ordinary ones.
class TraceAssertDeathTest : public TraceScopeTest {};

TEST_F(TraceAssertDeathTest, AbortOrNoAnswerEndsTheProcessWithExitCode3) {
    struct Case {
        const char* pchName;
        int nAnswer;  // 0: no answer, as from a box that could not appear
        bool bRuns;
    };
    const bool bBoxes = AssertBoxAnswer::CanShowBoxes();
#ifdef _WIN32
    const bool bHost = false;
#else
    const bool bHost = true;
#endif
    // On Windows the no-answer case can run just where boxes cannot appear, since a real box would
    // wait for a button. An answer outside the box's own buttons can be given solely through the
    // host's variable.
    const Case cases[] = {
        {"abort", IDABORT, true},
        {"a box that could not appear", 0, !bBoxes || bHost},
        {"another answer", IDCANCEL, bHost},
    };
    const std::string path = BesideProgram(kAssertOut);
    for (const Case& c : cases) {
        if (!c.bRuns) {
            continue;
        }
        SCOPED_TRACE(c.pchName);
        // Prevents the file of the previous case from satisfying the comparison below.
        RemoveFile(path);
        // The block runs in a child process. If TraceAssert returned, exit(0) would give code 0
        // instead of 3 and fail the test. The child's memory is gone afterwards, so the trace is
        // checked through the file.
        EXPECT_EXIT(
            {
                AssertBoxAnswer answer(c.nAnswer, false);
                TraceLog::SetOutputFile(path.c_str(), "w");
                TraceAssert("unit.cpp", 42, "bAborted");
                std::exit(0);
            },
            ::testing::ExitedWithCode(3), "");
        // What the trace had written is in the file.
        EXPECT_EQ(InTextFile("3\tunit.cpp (42). Assertion Failed: bAborted\n"), ReadFileBytes(path));
    }
}

}  // namespace
