// The tests' scoped variable: whatever a test sets is back as it was, or
// gone again, when the test ends, so that no test runs in another's environment.
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

const char kName[] = "KAVORI_SUPPORT_TEST_VARIABLE";
const char kAbsent[] = "<absent>";

std::string Shown(const char* pchValue) {
    return pchValue != nullptr ? pchValue : kAbsent;
}

// The variable as the runtime sees it; on Windows the system's copy, which a
// child process inherits, must agree with it.
std::string Current() {
    std::string strRuntime = Shown(std::getenv(kName));
#ifdef _WIN32
    char szSystem[64] = {};
    DWORD cchSystem = GetEnvironmentVariableA(kName, szSystem, sizeof(szSystem));
    EXPECT_EQ(strRuntime, cchSystem == 0 ? std::string(kAbsent) : std::string(szSystem));
#endif
    return strRuntime;
}

TEST(ScopedEnvironmentTest, RestoresTheValueOrTheAbsenceFromBefore) {
    struct Case {
        const char* pchLabel;
        const char* pchBefore;
        const char* pchInside;
    };
    const Case cases[] = {
        {"absent, then set", nullptr, "inside"},
        {"absent, then removed", nullptr, nullptr},
        {"set, then changed", "before", "inside"},
        {"set, then removed", "before", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchLabel);
        SetEnvironment(kName, c.pchBefore);
        {
            ScopedEnvironment variable(kName, c.pchInside);
            EXPECT_EQ(Shown(c.pchInside), Current());
        }
        EXPECT_EQ(Shown(c.pchBefore), Current());
    }
    SetEnvironment(kName, nullptr);
}

TEST(ScopedEnvironmentTest, NestedScopesUnwindInTurn) {
    {
        ScopedEnvironment outer(kName, "outer");
        {
            ScopedEnvironment inner(kName, "inner");
            EXPECT_EQ("inner", Current());
        }
        EXPECT_EQ("outer", Current());
    }
    EXPECT_EQ(kAbsent, Current());
}

}  // namespace
