/*
 * Builds a key path from the process id, a running counter and the current test's name, so tests
 * in one process or in several at once do not share a key, and on Windows removes that key's tree
 * afterwards.
 */
#include "registry_key.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

const char kTestsKey[] = "Software\\kavori-tests";

std::atomic<unsigned> g_nNextKey{0};

std::string UniqueName() {
    std::string strName =
        std::to_string(static_cast<unsigned long>(GetCurrentProcessId())) + "-" + std::to_string(g_nNextKey++);
    // Null while no test is running; the name then ends with the counter.
    const testing::TestInfo* pInfo = testing::UnitTest::GetInstance()->current_test_info();
    if (pInfo != nullptr) {
        strName += std::string("-") + pInfo->name();
    }
    return strName;
}

}  // namespace

TestRegistryKey::TestRegistryKey() : strPath(std::string(kTestsKey) + "\\" + UniqueName()) {}

TestRegistryKey::~TestRegistryKey() {
#ifdef _WIN32
    RegDeleteTreeA(Root(), strPath.c_str());
#endif
}
