// A registry key of one test's own.
#pragma once

#include "platform/platform.h"
#include "platform/unique_handle.h"
#include "test_files.h"

#include <string>

// On Windows a unique key below HKEY_CURRENT_USER\Software\kavori-tests,
// deleted with everything below it when the object goes. On the host the
// whole store lives in a temporary folder that KAVORI_REGISTRY_DIR names for
// the object's life, so no test touches the user's own store.
class TestRegistryKey {
public:
    TestRegistryKey();
    ~TestRegistryKey();
    TestRegistryKey(const TestRegistryKey&) = delete;
    TestRegistryKey& operator=(const TestRegistryKey&) = delete;

    static HKEY Root() { return HKEY_CURRENT_USER; }
    // The key's path below Root(); the key itself is not created.
    const std::string& Path() const { return strPath; }
#ifndef _WIN32
    // The store's folder.
    const std::string& Directory() const {
        return dir.Path();
    }
#endif

private:
    std::string strPath;
#ifndef _WIN32
    TempDir dir;
    ScopedEnvironment registryVariable{"KAVORI_REGISTRY_DIR", dir.Path().c_str()};
#endif
};
