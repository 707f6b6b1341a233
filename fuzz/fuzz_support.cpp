/*
 * Gives the process one lazily made temporary directory, builds file paths inside it, and moves
 * whole files to and from strings byte for byte. Failing to make the directory or to write a file
 * ends in Fail, which aborts.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fuzz {

namespace {

class Scratch {
public:
    Scratch() {
        std::error_code error;
        std::string strTemplate = (std::filesystem::temp_directory_path(error) / "kavori-fuzz-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so strTemplate holds the real path only
        // after this call.
        if (mkdtemp(strTemplate.data()) == nullptr) {
            Fail("no scratch directory", strTemplate);
        }
        strPath = strTemplate;
    }
    ~Scratch() {
        std::error_code error;
        // With the error_code overload a failed removal is ignored; an exception leaving a
        // destructor would terminate the process.
        std::filesystem::remove_all(strPath, error);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string strPath;
};

}  // namespace

const std::string& ScratchDirectory() {
    static Scratch s_scratch;
    return s_scratch.strPath;
}

std::string ScratchFile(const char* pchName) {
    return ScratchDirectory() + "/" + pchName;
}

void WriteWholeFile(const std::string& strPath, const std::string& strBytes) {
    std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
    file.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
    if (!file) {
        Fail("cannot write", strPath);
    }
}

std::string ReadWholeFile(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Fail(const char* pchWhat, const std::string& strDetail) {
    std::fprintf(stderr, "property failed: %s\n", pchWhat);
    // Zeros and other control bytes of the case are shown as escapes.
    for (char ch : strDetail) {
        // Where char is signed, byte 0xE9 would otherwise print as \xffffffe9 instead of \xe9.
        auto uch = static_cast<unsigned char>(ch);
        if (uch == '\n' || (uch >= 0x20 && uch < 0x7f)) {
            std::fputc(ch, stderr);
        } else {
            std::fprintf(stderr, "\\x%02x", uch);
        }
    }
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // abort runs no static destructors, so the scratch directory and its files stay on disk.
    std::abort();
}

}  // namespace fuzz
