// The corpus replay of make test: every file of the directories named on the
// command line goes through the target once, in the order of their names, so
// that a run is the same each time. Built without the fuzzer, by any compiler.
#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> aFiles;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], error)) {
            if (entry.is_regular_file()) {
                aFiles.push_back(entry.path().string());
            }
        }
        if (error) {
            std::fprintf(stderr, "cannot read the corpus %s\n", argv[i]);
            return 1;
        }
    }
    std::sort(aFiles.begin(), aFiles.end());
    if (aFiles.empty()) {
        std::fprintf(stderr, "no corpus files\n");
        return 1;
    }
    for (const std::string& strFile : aFiles) {
        std::string strBytes = fuzz::ReadWholeFile(strFile);
        std::fprintf(stderr, "%s\n", strFile.c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(strBytes.data()), strBytes.size());
    }
    std::printf("replayed %zu cases\n", aFiles.size());
    return 0;
}
