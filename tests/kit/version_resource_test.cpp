// The version resource of kavori.dll, read back the way an installer reads
// it before replacing the file: GetFileVersionInfoA, then VerQueryValueA for
// the fixed numbers and, through the file's own translation, the texts.
#include "kavori_version.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The library beside this test program, as the build puts every program.
std::string LibraryPath() {
    char szPath[MAX_PATH] = {};
    DWORD cch = GetModuleFileNameA(nullptr, szPath, sizeof(szPath));
    std::string path(szPath, cch);
    // The separator stays in the prefix: for C:\out\tests.exe the last one is at index 6, so seven
    // characters are kept. With no separator, npos + 1 wraps to 0 and the bare file name remains.
    return path.substr(0, path.find_last_of("\\/") + 1) + "kavori.dll";
}

// SetUp reads the whole version block into info anew for each test; the two readers then look
// things up inside that block.
class VersionResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = LibraryPath();
        DWORD dwHandle = 0;
        DWORD cbInfo = GetFileVersionInfoSizeA(path.c_str(), &dwHandle);
        // Fatal, so an empty block is never queried: GoogleTest skips the test body after a fatal
        // failure in SetUp.
        ASSERT_NE(cbInfo, 0u) << path << " has no version resource (error " << GetLastError() << ")";
        info.resize(cbInfo);
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, cbInfo, info.data()));
    }

    // The result points into info, so it is valid as long as the fixture lives and info is not
    // resized. Null means the block has no complete fixed part.
    const VS_FIXEDFILEINFO* FixedInfo() {
        void* pValue = nullptr;
        UINT cbValue = 0;
        if (!VerQueryValueA(info.data(), "\\", &pValue, &cbValue) || cbValue < sizeof(VS_FIXEDFILEINFO)) {
            return nullptr;
        }
        return static_cast<const VS_FIXEDFILEINFO*>(pValue);
    }

    // A text of the string table the file names in its translation list.
    bool Text(const char* pchName, std::string& text) {
        void* pValue = nullptr;
        UINT cbValue = 0;
        // Four bytes are one translation: a language word and a code page word. Further pairs in
        // the list are not looked at.
        if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", &pValue, &cbValue) || cbValue < 4) {
            return false;
        }
        const WORD* pwTranslation = static_cast<const WORD*>(pValue);
        char szQuery[128];
        wsprintfA(szQuery, "\\StringFileInfo\\%04x%04x\\%s", pwTranslation[0], pwTranslation[1], pchName);
        if (!VerQueryValueA(info.data(), szQuery, &pValue, &cbValue) || cbValue == 0) {
            return false;
        }
        text = static_cast<const char*>(pValue);
        return true;
    }

    std::vector<char> info;
};

TEST_F(VersionResourceTest, FileAndProductVersionAreTheLibraryVersion) {
    const VS_FIXEDFILEINFO* pFixed = FixedInfo();
    ASSERT_NE(pFixed, nullptr);
    EXPECT_EQ(pFixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so minor precedes major here: version 1.2 gives
    // 0x00010002.
    const DWORD dwVersionMs = MAKELONG(KAVORI_VERSION_MINOR, KAVORI_VERSION_MAJOR);
    const DWORD dwVersionLs = MAKELONG(0, KAVORI_VERSION_BUILD);
    EXPECT_EQ(pFixed->dwFileVersionMS, dwVersionMs);
    EXPECT_EQ(pFixed->dwFileVersionLS, dwVersionLs);
    EXPECT_EQ(pFixed->dwProductVersionMS, dwVersionMs);
    EXPECT_EQ(pFixed->dwProductVersionLS, dwVersionLs);
    EXPECT_EQ(pFixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    // A flag bit has meaning where the mask has it set, so bits outside the mask are ignored.
    EXPECT_EQ(pFixed->dwFileFlags & pFixed->dwFileFlagsMask, 0u) << "a release build is neither debug nor prerelease";
}

TEST_F(VersionResourceTest, TextsNameTheLibraryAndItsVersion) {
    // The fourth number is the zero low word that the fixed version numbers carry.
    const std::string version = std::string(KAVORI_VERSION_TEXT) + ".0";
    struct Row {
        const char* pchName;
        std::string expected;
    };
    const Row aRows[] = {
        {"FileVersion", version},           {"ProductVersion", version}, {"ProductName", "kavori"},
        {"OriginalFilename", "kavori.dll"}, {"InternalName", "kavori"},
    };
    for (const Row& row : aRows) {
        SCOPED_TRACE(row.pchName);
        std::string text;
        ASSERT_TRUE(Text(row.pchName, text));
        EXPECT_EQ(text, row.expected);
    }
    std::string description;
    ASSERT_TRUE(Text("FileDescription", description));
    EXPECT_NE(description.find("kavori"), std::string::npos) << description;
}

}  // namespace
