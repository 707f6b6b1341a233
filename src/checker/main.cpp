// kavori-check: checks the four files of a suite before anything is
// installed, and lists the library's settings.
#include "checker/settings_list.h"
#include "checker/suite_check.h"
#include "platform/call_snapshot.h"
#include "platform/path_size.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

const char kUsage[] =
    "usage: kavori-check [--json | --findings-only | -q] GENERAL1.ini GENERAL2.ini PRODUCTS.ini PLUGINS.ini\n"
    "       kavori-check --list-settings [--markdown]\n";

int Refuse(const std::string& text) {
    std::fprintf(stderr, "kavori-check: %s\n", text.c_str());
    return 2;
}

bool CanRead(const std::string& path) {
    FILE* pFile = std::fopen(path.c_str(), "rb");
    if (pFile == nullptr) {
        return false;
    }
    char ch = 0;
    const bool bRead = std::fread(&ch, 1, 1, pFile) == 1 || std::feof(pFile) != 0;
    std::fclose(pFile);
    return bRead;
}

// The library takes a bare file name for one in the Windows directory, so
// every name is made a full path from the current directory first.
bool FullPath(const std::string& name, std::string& path) {
#ifdef _WIN32
    char szPath[kPathSize];
    DWORD cch = GetFullPathNameA(name.c_str(), sizeof(szPath), szPath, nullptr);
    if (cch == 0 || cch >= sizeof(szPath)) {
        return false;
    }
    path = szPath;
#else
    // Resolved, so that two names of one file are seen to be one file.
    char* pchResolved = realpath(name.c_str(), nullptr);
    if (pchResolved == nullptr) {
        return false;
    }
    path = pchResolved;
    std::free(pchResolved);
#endif
    // The library keeps its paths in buffers of this size: a longer one would
    // be cut and name another file.
    return path.size() < kPathSize;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The same bytes as on Linux: the reports are compared between builds.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    bool bJson = false;
    bool bFindingsOnly = false;
    bool bList = false;
    bool bMarkdown = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--json") {
            bJson = true;
        } else if (argument == "--findings-only" || argument == "-q") {
            bFindingsOnly = true;
        } else if (argument == "--list-settings") {
            bList = true;
        } else if (argument == "--markdown") {
            bMarkdown = true;
        } else if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return Refuse("unknown option " + argument + " (kavori-check --help)");
        } else {
            names.push_back(argument);
        }
    }
    if (bList) {
        if (bJson || bFindingsOnly || !names.empty()) {
            return Refuse("--list-settings takes only --markdown (kavori-check --help)");
        }
        WriteSettingsList(bMarkdown, stdout);
        return 0;
    }
    if (bMarkdown) {
        return Refuse("--markdown goes with --list-settings (kavori-check --help)");
    }
    if (bJson && bFindingsOnly) {
        return Refuse("--findings-only is for the text report: --json keeps everything (kavori-check --help)");
    }
    if (names.size() != 4) {
        return Refuse(
            "give the four files of the suite: general 1, general 2, product information, second product "
            "file (kavori-check --help)");
    }
    std::array<std::string, 4> shown;
    std::array<std::string, 4> paths;
    for (size_t i = 0; i < names.size(); ++i) {
        shown[i] = names[i];
        if (!CanRead(names[i])) {
            return Refuse("cannot read " + names[i]);
        }
        if (!FullPath(names[i], paths[i])) {
            return Refuse("the full path of " + names[i] + " does not fit the library's " + std::to_string(kPathSize) +
                          "-byte path buffer");
        }
    }
    // The library's code runs here without its exports: one look at each file serves the whole check.
    platform::CallSnapshot snapshot;
    SuiteReport report = CheckSuite(shown, paths);
    if (bJson) {
        WriteJson(report, stdout);
    } else {
        WriteText(report, bFindingsOnly, stdout);
    }
    return report.ExitCode();
}
