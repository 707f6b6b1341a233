// How the trace hands its lines to the debugger output: each line whole, in
// one call, so that a debugger shows one message per line. Only the Windows
// build can tell the calls apart: each one raises its own debug-print
// exception, which a vectored handler sees.
#ifdef _WIN32

#include "interface/process_objects.h"
#include "test_files.h"
#include "trace/trace_log.h"
#include "trace/trace_scope.h"
#include "trace_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using namespace TraceFixture;

namespace {

std::vector<std::string> g_aMessages;

LONG CALLBACK CollectMessage(EXCEPTION_POINTERS* pInfo) {
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    if (pRecord->ExceptionCode == DBG_PRINTEXCEPTION_C && pRecord->NumberParameters >= 2) {
        // Parameter 0 is the length with the terminator, parameter 1 the text.
        const char* pchText = reinterpret_cast<const char*>(pRecord->ExceptionInformation[1]);
        size_t cchText = static_cast<size_t>(pRecord->ExceptionInformation[0]);
        g_aMessages.emplace_back(pchText, strnlen(pchText, cchText));
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

class TraceOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Links the library's process-wide objects, whose root scope is open.
        (void)TheModuleHandle();
        TraceLog::ResetForTesting();
        g_aMessages.clear();
        hHandler = AddVectoredExceptionHandler(1, CollectMessage);
    }

    void TearDown() override {
        RemoveVectoredExceptionHandler(hHandler);
        RemoveFile(BesideProgram(kConfigName));
        TraceLog::ResetForTesting();
    }

    static constexpr const char* kConfigName = "kvoutput.cfg";
    void* hHandler = nullptr;
};

TEST_F(TraceOutputTest, EachLineIsOneDebuggerMessage) {
    TraceLog::Print(kPrintError, 0, "%s\n", "first");
    {
        TraceScope scope("Unit::Scope()\n");
        TraceLog::Print(kPrintWarning, 0, "inside %d\n", 3);
    }
    TraceLog::Print(kPrintInfo, 0, "%s", "no line end, ");
    TraceLog::Print(kPrintInfo, 0, "%s", "continued\n");
    const std::vector<std::string> aExpected = {
        "3\tfirst\n",           "1\t{ Unit::Scope()\n", "2\t   inside 3\n",
        "1\t} Unit::Scope()\n", "1\tno line end, ",     "1\tcontinued\n",
    };
    EXPECT_EQ(aExpected, g_aMessages);
}

// A configuration without an output file: every column goes with its line.
TEST_F(TraceOutputTest, ColumnsAndIndentationTravelWithTheirLine) {
    WriteFileBytes(BesideProgram(kConfigName), "tid\ndt\ntc\n");
    TraceLog::Start("kvoutput.dll");
    g_aMessages.clear();
    TraceLog::AddIndent(6);
    TraceLog::Print(kPrintInfo, 0, "deep %s\n", "line");
    TraceLog::AddIndent(-6);
    ASSERT_EQ(1u, g_aMessages.size());
    const std::string& strMessage = g_aMessages[0];
    std::string strHead = "1\t" + ThreadColumn();
    EXPECT_EQ(strHead, strMessage.substr(0, strHead.size())) << Visible(strMessage);
    // "yy/mm/dd hh:mm:ss" and eight hexadecimal digits, each with its tab, then the indented message.
    const size_t cchDateColumn = 18;
    const size_t cchTickColumn = 9;
    EXPECT_EQ(strHead.size() + cchDateColumn + cchTickColumn + 16, strMessage.size()) << Visible(strMessage);
    EXPECT_EQ('\t', strMessage[strHead.size() + cchDateColumn - 1]) << Visible(strMessage);
    EXPECT_EQ("      deep line\n", strMessage.substr(strMessage.size() - 16)) << Visible(strMessage);
}

}  // namespace

#endif
