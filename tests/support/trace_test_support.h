// Reading trace text in tests: the line end of a trace file, the columns that
// change from run to run, and files beside the test program. Header only, so
// that the unit tests and the API tests read traces the same way.
#pragma once

#include "platform/platform.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace TraceFixture {

// A trace file opened in text mode ends its lines as the system does.
#ifdef _WIN32
constexpr char kTextLineEnd[] = "\r\n";
constexpr char kPathSeparator[] = "\\";
#else
constexpr char kTextLineEnd[] = "\n";
constexpr char kPathSeparator[] = "/";
#endif

// Where the trace looks for a bare file name: beside the executable.
inline std::string BesideProgram(const std::string& name) {
    return ProgramDirectory() + kPathSeparator + name;
}

// The expected text of a file opened in text mode (written here with "\n").
inline std::string InTextFile(const std::string& text) {
    std::string result;
    for (char ch : text) {
        if (ch == '\n') {
            result += kTextLineEnd;
        } else {
            result += ch;
        }
    }
    return result;
}

// The thread column of the calling thread.
inline std::string ThreadColumn() {
    char szColumn[32];
    std::snprintf(szColumn, sizeof(szColumn), "%lX\t", static_cast<unsigned long>(GetCurrentThreadId()));
    return szColumn;
}

// "0x" and at least eight upper-case hexadecimal digits.
inline std::string PointerText(const void* pValue) {
    char szText[32];
    std::snprintf(szText, sizeof(szText), "0x%08llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pValue)));
    return szText;
}

// Tabs, carriage returns and line ends made visible in failure messages.
inline std::string Visible(const std::string& text) {
    std::string result;
    for (char ch : text) {
        switch (ch) {
            case '\t':
                result += "\\t";
                break;
            case '\r':
                result += "\\r";
                break;
            case '\n':
                result += "\\n\n";
                break;
            default:
                result += ch;
                break;
        }
    }
    return result;
}

// Placeholders in an expected trace for the columns whose values depend on
// the moment: "<date>" stands for "yy/mm/dd hh:mm:ss\t" (the year space-padded),
// "<tick>" for eight upper-case hexadecimal digits and a tab.
constexpr char kDate[] = "<date>";
constexpr char kTick[] = "<tick>";

namespace detail {

inline bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

inline bool IsUpperHex(char ch) {
    return IsDigit(ch) || (ch >= 'A' && ch <= 'F');
}

// The date column's shape at actual[nPos]: "%2d/%02d/%02d %02d:%02d:%02d\t".
inline bool DateAt(const std::string& actual, size_t nPos) {
    static const char kShape[] = "#d/dd/dd dd:dd:dd\t";  // '#': a digit or a space
    const size_t cchShape = sizeof(kShape) - 1;
    if (actual.size() < nPos + cchShape) {
        return false;
    }
    for (size_t i = 0; i < cchShape; ++i) {
        char ch = actual[nPos + i];
        bool bFits = kShape[i] == 'd' ? IsDigit(ch) : kShape[i] == '#' ? (IsDigit(ch) || ch == ' ') : ch == kShape[i];
        if (!bFits) {
            return false;
        }
    }
    return true;
}

inline bool TickAt(const std::string& actual, size_t nPos) {
    if (actual.size() < nPos + 9) {
        return false;
    }
    for (size_t i = 0; i < 8; ++i) {
        if (!IsUpperHex(actual[nPos + i])) {
            return false;
        }
    }
    return actual[nPos + 8] == '\t';
}

}  // namespace detail

// Compares a trace byte for byte, the placeholders matching their columns.
inline ::testing::AssertionResult TraceMatches(const std::string& expected, const std::string& actual) {
    const size_t cchDate = sizeof(kDate) - 1;
    const size_t cchTick = sizeof(kTick) - 1;
    size_t nExpected = 0;
    size_t nActual = 0;
    while (nExpected < expected.size()) {
        if (expected.compare(nExpected, cchDate, kDate) == 0) {
            if (!detail::DateAt(actual, nActual)) {
                break;
            }
            nExpected += cchDate;
            nActual += 18;
        } else if (expected.compare(nExpected, cchTick, kTick) == 0) {
            if (!detail::TickAt(actual, nActual)) {
                break;
            }
            nExpected += cchTick;
            nActual += 9;
        } else {
            if (nActual >= actual.size() || actual[nActual] != expected[nExpected]) {
                break;
            }
            ++nExpected;
            ++nActual;
        }
    }
    if (nExpected == expected.size() && nActual == actual.size()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "traces differ at byte " << nActual << " of the actual text ("
                                         << actual.size() << " bytes)\n--- expected:\n"
                                         << Visible(expected) << "\n--- actual:\n"
                                         << Visible(actual);
}

using ::SplitLines;

// A trace's lines as one text, for a failure message.
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
    }
    return text;
}

// Whether the lines hold the block, line after line.
inline bool ContainsBlock(const std::vector<std::string>& lines, const std::vector<std::string>& block) {
    return std::search(lines.begin(), lines.end(), block.begin(), block.end()) != lines.end();
}

}  // namespace TraceFixture
