// General settings kept in the registry, through the exports: values keep
// their types (REG_DWORD, REG_SZ) and come back in a fresh library. On the host
// the registry is a folder of the test; under Wine the suite's real keys under
// HKEY_LOCAL_MACHINE are used, and everything the test created is removed.
#include "kavori.h"
#include "kavori_library.h"
#include "platform/platform.h"
#include "platform/unique_handle.h"
#include "test_files.h"
#include "test_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Takes general settings through set, write, read, get and delete, and checks the stored types and
// bytes by querying the registry directly. The fixture first records which keys exist and stops if
// a value under test is already there; from then on it owns those values and removes them at the
// end. The round-trip tests write through one library object, let it go out of scope and read
// through another, so what comes back must have been stored. The wrong-type test plants raw values
// instead and looks only at how reading them ends.
const char* const kKeys[] = {"SOFTWARE\\Tessivar", "SOFTWARE\\Tessivar\\Harbell",
                             "SOFTWARE\\Tessivar\\Harbell\\HBSetup", "SOFTWARE\\Tessivar\\Harbell\\Setup"};

struct RegistryValue {
    const char* pchKey;
    const char* pchName;
};
// SetUp and TearDown both walk this table. A test that writes a further value has to list it here,
// or it is neither looked for beforehand nor removed afterwards; a new key belongs in kKeys as
// well.
const RegistryValue kValues[] = {
    {"SOFTWARE\\Tessivar\\Harbell\\HBSetup", "REBOOT_NEEDED"},
    {"SOFTWARE\\Tessivar\\Harbell\\HBSetup", "DESCRIPTION_RESULT_SETUP"},
    {"SOFTWARE\\Tessivar\\Harbell", "InstallationRootDirectory"},
    {"SOFTWARE\\Tessivar\\Harbell\\Setup", "RESULT_SETUP"},
};

void SetRaw(const char* pchKey, const char* pchName, DWORD dwType, const void* pData, DWORD cbData) {
    // A fatal assertion returns from this helper only: after a failed store the calling test is
    // marked as failed but runs on.
    ASSERT_EQ(ERROR_SUCCESS, SetRegistryValue(pchKey, pchName, dwType, pData, cbData)) << pchName;
}

std::string Dword(DWORD dwValue) {
    // The explicit length keeps the zero bytes. In little-endian memory the DWORD 1 is 01 00 00
    // 00, and a string made from the pointer alone would end after its first byte.
    return std::string(reinterpret_cast<const char*>(&dwValue), sizeof(dwValue));
}

class GeneralRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (size_t i = 0; i < sizeof(kKeys) / sizeof(kKeys[0]); ++i) {
            // Recorded before an assertion can end SetUp: TearDown runs even then, and a flag
            // still at its initial false would mark a key that was there before as one to delete.
            abKeyExisted[i] = RegistryKeyExists(kKeys[i]);
        }
        // The test must not overwrite a suite's real values.
        for (const RegistryValue& value : kValues) {
            // A failure here ends SetUp with bOwnValues still false, so TearDown does not delete
            // the values that were found.
            ASSERT_EQ("<absent>", QueryRegistryValue(value.pchKey, value.pchName).second) << value.pchName;
        }
        bOwnValues = true;
    }
    void TearDown() override {
        if (bOwnValues) {
            for (const RegistryValue& value : kValues) {
                UniqueRegKey hKey;
                // A key that does not open is passed over, since a test need not have written all
                // four values.
                if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, value.pchKey, 0, KEY_WRITE, hKey.put()) == ERROR_SUCCESS) {
                    RegDeleteValueA(hKey.get(), value.pchName);
                }
            }
        }
#ifdef _WIN32
        // Deepest first; only the keys this test created.
        for (size_t i = sizeof(kKeys) / sizeof(kKeys[0]); i-- > 0;) {
            // The index is compared before it is decremented, so with four keys the body sees 3,
            // 2, 1, 0 and the unsigned index is not used once it wraps. Parents stand before their
            // subkeys in kKeys, and RegDeleteKeyA refuses a key that still has subkeys.
            if (!abKeyExisted[i]) {
                RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKeys[i]);
            }
        }
#endif
    }

    TempDir dir;
    // Must follow dir, whose path it takes. Both exist before SetUp makes its first query, and as
    // members are destroyed in reverse order, the variable goes before the folder it names.
    ScopedEnvironment registryVariable{"KAVORI_REGISTRY_DIR", dir.Path().c_str()};
    bool abKeyExisted[sizeof(kKeys) / sizeof(kKeys[0])] = {};
    bool bOwnValues = false;
};

TEST_F(GeneralRegistryTest, ValuesRoundTripWithTheirTypes) {
    {
        KavoriLibrary kavori;
        ASSERT_TRUE(kavori.IsLoaded());
        // Registry settings work before the INI files are known.
        ASSERT_EQ(KAVORI_OK, kavori.SetGeneralSetting(KAVORI_GENERAL_REBOOT_NEEDED, 1, "ignored"));
        ASSERT_EQ(KAVORI_OK, kavori.SetGeneralSetting(KAVORI_GENERAL_DESCRIPTION_RESULT_SETUP, 5, "Done"));
        ASSERT_EQ(KAVORI_OK, kavori.SetGeneralSetting(KAVORI_GENERAL_InstallationRootDirectory, 0, "C:\\Harbell"));
        ASSERT_EQ(KAVORI_OK, kavori.SetGeneralSetting(KAVORI_GENERAL_RESULT_SETUP, -1, nullptr));
        const uint32_t ids[] = {KAVORI_GENERAL_REBOOT_NEEDED, KAVORI_GENERAL_DESCRIPTION_RESULT_SETUP,
                                KAVORI_GENERAL_InstallationRootDirectory, KAVORI_GENERAL_RESULT_SETUP};
        for (uint32_t dwId : ids) {
            SCOPED_TRACE(dwId);
            EXPECT_EQ(KAVORI_OK, kavori.WriteGeneralSetting(dwId));
        }
    }
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_DWORD), Dword(1)),
              QueryRegistryValue("SOFTWARE\\Tessivar\\Harbell\\HBSetup", "REBOOT_NEEDED"));
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_SZ), std::string("Done", 5)),
              QueryRegistryValue("SOFTWARE\\Tessivar\\Harbell\\HBSetup", "DESCRIPTION_RESULT_SETUP"));
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_SZ), std::string("C:\\Harbell", 11)),
              QueryRegistryValue("SOFTWARE\\Tessivar\\Harbell", "InstallationRootDirectory"));
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_DWORD), Dword(0xFFFFFFFFu)),
              QueryRegistryValue("SOFTWARE\\Tessivar\\Harbell\\Setup", "RESULT_SETUP"));

    KavoriLibrary kavori;
    ASSERT_TRUE(kavori.IsLoaded());
    int32_t nValue = 0;
    char szText[64] = {};
    ASSERT_EQ(KAVORI_OK, kavori.ReadGeneralSetting(KAVORI_GENERAL_REBOOT_NEEDED));
    ASSERT_EQ(KAVORI_OK, kavori.GetGeneralSetting(KAVORI_GENERAL_REBOOT_NEEDED, &nValue, nullptr, 0));
    EXPECT_EQ(1, nValue);
    ASSERT_EQ(KAVORI_OK, kavori.ReadGeneralSetting(KAVORI_GENERAL_RESULT_SETUP));
    ASSERT_EQ(KAVORI_OK, kavori.GetGeneralSetting(KAVORI_GENERAL_RESULT_SETUP, &nValue, nullptr, 0));
    EXPECT_EQ(-1, nValue);
    ASSERT_EQ(KAVORI_OK, kavori.ReadGeneralSetting(KAVORI_GENERAL_InstallationRootDirectory));
    ASSERT_EQ(KAVORI_OK,
              kavori.GetGeneralSetting(KAVORI_GENERAL_InstallationRootDirectory, nullptr, szText, sizeof(szText)));
    EXPECT_STREQ("C:\\Harbell", szText);

    // Delete removes the registry value; the value in memory stays.
    ASSERT_EQ(KAVORI_OK, kavori.DeleteGeneralSetting(KAVORI_GENERAL_REBOOT_NEEDED));
    EXPECT_EQ("<absent>", QueryRegistryValue("SOFTWARE\\Tessivar\\Harbell\\HBSetup", "REBOOT_NEEDED").second);
    ASSERT_EQ(KAVORI_OK, kavori.GetGeneralSetting(KAVORI_GENERAL_REBOOT_NEEDED, &nValue, nullptr, 0));
    EXPECT_EQ(1, nValue);
    EXPECT_EQ(KAVORI_REFUSED, kavori.DeleteGeneralSetting(KAVORI_GENERAL_REBOOT_NEEDED)) << "nothing left";
    EXPECT_EQ(KAVORI_STORAGE_FAILURE, kavori.ReadGeneralSetting(KAVORI_GENERAL_REBOOT_NEEDED));
    EXPECT_EQ("Unable to read general setting REBOOT_NEEDED", kavori.LastError());

    // With a default, a missing value reads as the default.
    ASSERT_EQ(KAVORI_OK, kavori.DeleteGeneralSetting(KAVORI_GENERAL_InstallationRootDirectory));
    EXPECT_EQ(KAVORI_OK, kavori.ReadGeneralSetting(KAVORI_GENERAL_InstallationRootDirectory));
    ASSERT_EQ(KAVORI_OK,
              kavori.GetGeneralSetting(KAVORI_GENERAL_InstallationRootDirectory, nullptr, szText, sizeof(szText)));
    EXPECT_STREQ("", szText);
}

TEST_F(GeneralRegistryTest, StoredWithTheWrongTypeIsRefused) {
    const char szOne[] = "1";
    const DWORD dwOne = 1;
    // Each of the first three values gets a type its setting does not accept: a text for a number,
    // a number for a text, and REG_EXPAND_SZ where REG_SZ is expected.
    SetRaw("SOFTWARE\\Tessivar\\Harbell\\HBSetup", "REBOOT_NEEDED", REG_SZ, szOne, sizeof(szOne));
    SetRaw("SOFTWARE\\Tessivar\\Harbell\\HBSetup", "DESCRIPTION_RESULT_SETUP", REG_DWORD, &dwOne, sizeof(dwOne));
    SetRaw("SOFTWARE\\Tessivar\\Harbell", "InstallationRootDirectory", REG_EXPAND_SZ, "%ProgramFiles%",
           sizeof("%ProgramFiles%"));
    // The one value with the right type: its successful read shows that the type is what the
    // others fail on.
    SetRaw("SOFTWARE\\Tessivar\\Harbell\\Setup", "RESULT_SETUP", REG_DWORD, &dwOne, sizeof(dwOne));

    KavoriLibrary kavori;
    ASSERT_TRUE(kavori.IsLoaded());
    EXPECT_EQ(KAVORI_STORAGE_FAILURE, kavori.ReadGeneralSetting(KAVORI_GENERAL_REBOOT_NEEDED));
    EXPECT_EQ(KAVORI_STORAGE_FAILURE, kavori.ReadGeneralSetting(KAVORI_GENERAL_DESCRIPTION_RESULT_SETUP));
    EXPECT_EQ(KAVORI_OK, kavori.ReadGeneralSetting(KAVORI_GENERAL_InstallationRootDirectory))
        << "refused, then defaulted";
    // Filled beforehand, so that the empty text below proves the get wrote the default and neither
    // left the buffer alone nor returned the planted text.
    char szText[64] = "untouched";
    ASSERT_EQ(KAVORI_OK,
              kavori.GetGeneralSetting(KAVORI_GENERAL_InstallationRootDirectory, nullptr, szText, sizeof(szText)));
    EXPECT_STREQ("", szText);
    EXPECT_EQ(KAVORI_OK, kavori.ReadGeneralSetting(KAVORI_GENERAL_RESULT_SETUP));
}

// A registry text holds what an INI file cannot keep as one value: line ends
// and more than 1023 characters are stored and read back whole.
TEST_F(GeneralRegistryTest, LineEndsAndLongTextsAreKeptWhole) {
    // The first text imitates INI lines and a section header, the next two end in a lone carriage
    // return or line feed, and the last exceeds 1023 characters.
    const std::string texts[] = {"Done\r\nUserMode=1\r\n[Silent Setup]\r\nReboot=3", "Done\r", "Done\n",
                                 std::string(2000, 'x')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 16));
        {
            KavoriLibrary kavori;
            ASSERT_TRUE(kavori.IsLoaded());
            ASSERT_EQ(KAVORI_OK, kavori.SetGeneralSetting(KAVORI_GENERAL_DESCRIPTION_RESULT_SETUP, 0, text.c_str()));
            EXPECT_EQ(KAVORI_OK, kavori.WriteGeneralSetting(KAVORI_GENERAL_DESCRIPTION_RESULT_SETUP));
        }
        // The terminator is counted here too: the text of 2000 characters is stored as 2001 bytes.
        // All rounds use the same value, so each must fully replace the text before it.
        EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_SZ), text + '\0'),
                  QueryRegistryValue("SOFTWARE\\Tessivar\\Harbell\\HBSetup", "DESCRIPTION_RESULT_SETUP"));
        KavoriLibrary kavori;
        ASSERT_EQ(KAVORI_OK, kavori.ReadGeneralSetting(KAVORI_GENERAL_DESCRIPTION_RESULT_SETUP));
        std::vector<char> buffer(4096, '\0');
        ASSERT_EQ(KAVORI_OK, kavori.GetGeneralSetting(KAVORI_GENERAL_DESCRIPTION_RESULT_SETUP, nullptr, buffer.data(),
                                                      static_cast<int32_t>(buffer.size())));
        EXPECT_EQ(text, std::string(buffer.data()));
    }
}

}  // namespace
