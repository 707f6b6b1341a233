// Windows build only: the name of the mutex that serialises the library's
// writes of one INI file. Every spelling of one file gives one name, which
// the system can take as the name of a kernel object.
#ifdef _WIN32
#include "platform/profile_write.h"
#include "platform/unique_handle.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <string>

namespace {

const char kPrefix[] = "Local\\kavori-ini-";

TEST(ProfileWriteTest, EverySpellingOfOneFileGivesOneName) {
    TempDir dir;
    std::string strFile = dir.File("Settings.ini");
    std::string strName = ProfileMutexName(strFile.c_str());
    ASSERT_EQ(strName.compare(0, sizeof(kPrefix) - 1, kPrefix), 0) << strName;
    EXPECT_EQ(strName.find('\\', sizeof(kPrefix) - 1), std::string::npos) << strName;
    std::string strUpper = strFile;
    for (char& ch : strUpper) {
        ch = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
    std::string strSlashes = strFile;
    for (char& ch : strSlashes) {
        ch = ch == '\\' ? '/' : ch;
    }
    for (const std::string& strSpelling : {strUpper, strSlashes, dir.File("sub\\..\\settings.INI")}) {
        EXPECT_EQ(ProfileMutexName(strSpelling.c_str()), strName) << strSpelling;
    }
    EXPECT_NE(ProfileMutexName(dir.File("Other.ini").c_str()), strName);
    // The profile calls look for a bare name in the Windows directory.
    EXPECT_EQ(ProfileMutexName("kavori-bare.ini"),
              ProfileMutexName((WindowsDirectory() + "\\kavori-bare.ini").c_str()));
    EXPECT_EQ(ProfileMutexName(""), "");
}

// A path the ANSI calls take, but too long for a name with the prefix.
TEST(ProfileWriteTest, LongPathsGiveShortNamesOfTheirOwn) {
    const size_t kDirectoryLength = 230;
    std::string strLong = "C:\\" + std::string(kDirectoryLength, 'd') + "\\settings.ini";
    std::string strName = ProfileMutexName(strLong.c_str());
    EXPECT_LT(strName.size(), static_cast<size_t>(MAX_PATH));
    EXPECT_EQ(strName.compare(0, sizeof(kPrefix) - 1, kPrefix), 0) << strName;
    std::string strOtherCase = "C:\\" + std::string(kDirectoryLength, 'D') + "\\SETTINGS.INI";
    EXPECT_EQ(ProfileMutexName(strOtherCase.c_str()), strName);
    std::string strOther = "C:\\" + std::string(kDirectoryLength, 'd') + "\\settings.inj";
    EXPECT_NE(ProfileMutexName(strOther.c_str()), strName);
    for (const std::string& strPath : {strLong, std::string("C:\\dir\\settings.ini")}) {
        UniqueKernelHandle hMutex(CreateMutexExA(nullptr, ProfileMutexName(strPath.c_str()).c_str(), 0, SYNCHRONIZE));
        EXPECT_TRUE(hMutex) << "the system refuses the name for " << strPath << ": " << GetLastError();
    }
}

// A mutex of that name that its creator made ours to wait on for no one.
TEST(ProfileWriteTest, AMutexThatCannotBeWaitedOnFailsTheWrite) {
    TempDir dir;
    std::string strFile = dir.File("settings.ini");
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P", SDDL_REVISION_1, &pDescriptor, nullptr));
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), pDescriptor, FALSE};
    UniqueKernelHandle hSquatted(CreateMutexA(&attributes, FALSE, ProfileMutexName(strFile.c_str()).c_str()));
    LocalFree(pDescriptor);
    ASSERT_TRUE(hSquatted);
    EXPECT_FALSE(WriteProfileSerialized("S", "k", "v", strFile.c_str()));
    EXPECT_FALSE(FileExists(strFile));
    hSquatted.reset();
    EXPECT_TRUE(WriteProfileSerialized("S", "k", "v", strFile.c_str()));
    char achValue[8] = {};
    GetPrivateProfileStringA("S", "k", "", achValue, sizeof(achValue), strFile.c_str());
    EXPECT_STREQ(achValue, "v");
}

}  // namespace
#endif
