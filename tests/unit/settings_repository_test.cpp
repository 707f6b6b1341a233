// SettingsRepository over the real tables: lookup under the two kind masks,
// get and set rules, default sources, the initial read and its log, and
// construction when memory runs out.
#include "settings/settings_repository.h"
#include "settings_test_support.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A general repository whose seven storages are doubles.
class GeneralRepositoryTest : public ::testing::Test {
protected:
    // Slot 0 of the map is null and slots 1 to 7 point at the doubles with the same index, so a
    // test can look in storages[n] for whatever a row with storage n did.
    GeneralRepositoryTest()
        : apMap{nullptr,      &storages[1], &storages[2], &storages[3],
                &storages[4], &storages[5], &storages[6], &storages[7]},
          repository(kGroupGeneral, kGeneralAttributeTable, kGeneralSettingTable, apMap) {}

    // Eight elements keep the array index equal to the map index; element 0 is not in the map and
    // must stay untouched.
    StorageDouble storages[8];
    // Members are initialised in the order they are declared, so the map must stand after the
    // storages and before the repository, whose constructor receives it.
    SettingStorage* const apMap[8];
    SettingsRepository repository;
};

TEST_F(GeneralRepositoryTest, FindUnderTheKindMasks) {
    struct Case {
        const char* pchName;
        DWORD dwId;
        bool bAnyKind;
        bool bStoredKind;
    };
    // An identifier has three parts: 0x1040E is group 0x10000, kind 0x400 and index 0x0E. In these
    // cases kind 0x100 is an attribute, 0x200 an INI setting and 0x400 a registry setting. The
    // rows vary one part at a time, so a wrong group, a missing kind or an index without an entry
    // must each give null.
    const Case cases[] = {
        {"attribute", 0x10100, true, false},
        {"attribute index past the table", 0x10101, false, false},
        {"INI setting", 0x10200, true, true},
        {"registry setting", 0x1040E, true, true},
        {"last row", 0x10225, true, true},
        {"gap in the indexes", 0x10209, false, false},
        {"gap in the indexes", 0x10223, false, false},
        {"index past the last row", 0x10226, false, false},
        {"product identifier", 0x20200, false, false},
        {"product attribute", 0x20100, false, false},
        {"no kind bits", 0x1000E, false, false},
        {"no group bits", 0x00200, false, false},
        {"terminator", 0xFFFFFFFF, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // The two masks differ on attributes: 0x10100 is found under the mask for any kind but not
        // under the one for stored kinds, which is why reading and writing it is refused
        // elsewhere.
        EXPECT_EQ(c.bAnyKind, repository.Find(c.dwId, kAnyKindMask) != nullptr);
        EXPECT_EQ(c.bStoredKind, repository.Find(c.dwId, kStoredKindMask) != nullptr);
    }
    // The index selects the entry; the kind only says where it is kept.
    EXPECT_EQ(repository.Find(0x1040E, kAnyKindMask), repository.Find(0x1020E, kAnyKindMask));
    ValueHolder* pAttribute = repository.Find(0x10100, kAnyKindMask);
    ASSERT_NE(nullptr, pAttribute);
    EXPECT_EQ(kTypeInteger, pAttribute->GetType());
    ASSERT_NE(nullptr, repository.Find(0x1020A, kAnyKindMask));
    EXPECT_EQ(kTypeString, repository.Find(0x1020A, kAnyKindMask)->GetType());
}

TEST_F(GeneralRepositoryTest, AttributesLiveInMemoryOnly) {
    // 77 marks the variable as untouched: a failed GetInteger must not write to it.
    LONG nValue = 77;
    // GetIntegerValue gives 0 when there is no value, so a caller who must tell that from a stored
    // 0 needs the result of GetInteger.
    EXPECT_EQ(0, repository.GetIntegerValue(0x10100));
    EXPECT_FALSE(repository.GetInteger(0x10100, &nValue)) << "no value yet";
    EXPECT_EQ(77, nValue);
    EXPECT_TRUE(repository.SetInteger(0x10100, 4096));
    EXPECT_EQ(4096, repository.GetIntegerValue(0x10100));
    EXPECT_TRUE(repository.GetInteger(0x10100, &nValue));
    EXPECT_EQ(4096, nValue);
    // A null target is allowed and asks only whether a value is there.
    EXPECT_TRUE(repository.GetInteger(0x10100, nullptr));

    // Refused is the answer for an identifier that is not a stored setting, and the value in
    // memory must survive all three calls.
    EXPECT_EQ(kStatusRefused, repository.Read(0x10100));
    EXPECT_EQ(kStatusRefused, repository.Write(0x10100));
    EXPECT_EQ(kStatusRefused, repository.Delete(0x10100));
    EXPECT_EQ(4096, repository.GetIntegerValue(0x10100));
}

TEST_F(GeneralRepositoryTest, GetAndSetRules) {
    // One flag per type is enough, since the setter that works also decides which getter works and
    // which argument Set uses.
    struct Case {
        const char* pchName;
        DWORD dwId;
        BOOL bSetInteger;
        BOOL bSetString;
    };
    const Case cases[] = {
        {"integer setting", 0x10211, TRUE, FALSE},
        {"string setting", 0x10200, FALSE, TRUE},
        {"unknown", 0x10209, FALSE, FALSE},
        {"other group", 0x2021B, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        EXPECT_EQ(c.bSetInteger, repository.SetInteger(c.dwId, 1));
        EXPECT_EQ(c.bSetString, repository.SetString(c.dwId, "text"));
        // 55 and the row of x below are marks: a getter that refuses must leave the caller's
        // variable and buffer as they were.
        LONG nValue = 55;
        EXPECT_EQ(c.bSetInteger, repository.GetInteger(c.dwId, &nValue));
        EXPECT_EQ(c.bSetInteger ? 1 : 55, nValue);
        char szBuffer[8] = "xxxxxxx";
        EXPECT_EQ(c.bSetString, repository.GetString(c.dwId, szBuffer, sizeof(szBuffer)));
        EXPECT_STREQ(c.bSetString ? "text" : "xxxxxxx", szBuffer);
        // Set is given both an integer and a text and uses the one that fits the setting's type: 2
        // for the integer setting, "other" for the string setting. It fails only where there is no
        // such setting.
        EXPECT_EQ(c.bSetInteger || c.bSetString, repository.Set(c.dwId, 2, "other") != FALSE);
        // A string setting and an unknown identifier both read as 0 here, so the result alone does
        // not say which it was.
        EXPECT_EQ(c.bSetInteger ? 2 : 0, repository.GetIntegerValue(c.dwId));
        if (c.bSetString) {
            EXPECT_STREQ("other", repository.GetStringValue(c.dwId));
        } else {
            EXPECT_EQ(nullptr, repository.GetStringValue(c.dwId));
        }
    }

    // Setting never validates: 5 breaks UserMode's [0, 1] and is kept and written.
    ASSERT_TRUE(repository.Set(0x10211, 5, nullptr));
    EXPECT_EQ(5, repository.GetIntegerValue(0x10211));
    EXPECT_EQ(kStatusOk, repository.Write(0x10211));
    // The double shows that the invalid 5 really reached storage 2, so Write does not apply the
    // range either.
    EXPECT_EQ(5, storages[2].nWrittenInteger);
    EXPECT_EQ("UserMode", storages[2].lastName);
}

TEST_F(GeneralRepositoryTest, StringWithoutText) {
    // The null text makes a value that is present but has no text, which is a different state from
    // a setting that was never set.
    ASSERT_TRUE(repository.Set(0x10200, 7, nullptr)) << "the integer is ignored for a string setting";
    EXPECT_TRUE(repository.Find(0x10200, kAnyKindMask)->HasValue());
    char szBuffer[16] = "untouched";
    // With a buffer the call needs text to copy, so it fails and leaves the buffer alone; the same
    // call without a buffer, below, asks only for presence and succeeds.
    EXPECT_FALSE(repository.Get(0x10200, nullptr, szBuffer, sizeof(szBuffer)));
    EXPECT_STREQ("untouched", szBuffer);
    EXPECT_TRUE(repository.Get(0x10200, nullptr, nullptr, 0)) << "a value is there, though without text";
    EXPECT_EQ(nullptr, repository.GetStringValue(0x10200));
    // The setting is known, so the answer is a storage failure and not a refusal; a value without
    // text is not written as an empty one.
    EXPECT_EQ(kStatusStorageFailure, repository.Write(0x10200));
}

TEST_F(GeneralRepositoryTest, StringBufferRules) {
    // Longer than the 260 and shorter than the 400 byte buffers below, so the same text is cut in
    // one case and padded in another.
    const std::string longText(300, 'q');
    ASSERT_TRUE(repository.SetString(0x10200, longText.c_str()));
    struct Case {
        const char* pchName;
        bool bBuffer;
        LONG nLength;
        size_t cchExpected;  // bytes of text; zeros up to nLength follow
    };
    const Case cases[] = {
        {"no buffer", false, 260, 0},
        {"length 0 writes nothing", true, 0, 0},
        {"negative length writes nothing", true, -5, 0},
        {"length 1", true, 1, 0},
        {"260 bytes", true, 260, 259},
        {"301 bytes", true, 301, 300},
        {"400 bytes", true, 400, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // The filler is neither zero nor part of the text, so a byte that was zeroed can be told
        // from one that was not written.
        std::vector<char> buffer(512, '\xcc');
        // The result is TRUE even when the text is cut or nothing is written, so a caller cannot
        // learn from it that the buffer was too short.
        EXPECT_TRUE(repository.Get(0x10200, nullptr, c.bBuffer ? buffer.data() : nullptr, c.nLength));
        // With a usable buffer the whole length is written, not just the text and its end. For 400
        // bytes that is 300 of text and 100 zeros; for 260 it is 259 of text and one zero. A null
        // buffer or a length of 0 or less touches nothing.
        size_t cbTouched = c.bBuffer && c.nLength > 0 ? static_cast<size_t>(c.nLength) : 0;
        EXPECT_EQ(longText.substr(0, c.cchExpected), std::string(buffer.data(), c.cchExpected));
        for (size_t i = c.cchExpected; i < cbTouched; ++i) {
            ASSERT_EQ('\0', buffer[i]) << "byte " << i;
        }
        // From the given length to the end of the 512 bytes the filler must remain, which catches
        // a write past the length.
        for (size_t i = cbTouched; i < buffer.size(); ++i) {
            ASSERT_EQ('\xcc', buffer[i]) << "byte " << i;
        }
    }
}

TEST_F(GeneralRepositoryTest, StringBufferKeepsDoubleByteCharactersWhole) {
    // Stays in force until the test ends, so the bytes \x81 and \x82 count as the first half of a
    // character in all cases.
    FakeDoubleByteCodePage codePage;
    struct Case {
        const char* pchName;
        const char* pchText;
        LONG nLength;
        // The cut must be found by walking from the start of the text. With 4 bytes for
        // "ab\x81\x40" three would fit, but the third is half a character, so "ab" and two zeros
        // are expected. With 5 bytes for four \x82 and an x, the fourth byte looks like a first
        // half but completes a character, so it stays.
        const char* pchExpected;  // zeros up to nLength follow
    };
    // "\x81\x40" and "\x82\x82" are one character each.
    const Case cases[] = {
        {"room for the text before it", "ab\x81\x40", 3, "ab"},
        {"room for its first byte only", "ab\x81\x40", 4, "ab"},
        {"room for the whole character", "ab\x81\x40", 5, "ab\x81\x40"},
        {"room for more than the text",
         "ab\x81\x40"
         "c",
         16,
         "ab\x81\x40"
         "c"},
        {"a second byte that looks like a first byte", "\x82\x82\x82\x82", 3, "\x82\x82"},
        {"cut after two whole characters", "\x82\x82\x82\x82x", 5, "\x82\x82\x82\x82"},
        {"a first byte at the end of the text", "ab\x81", 16, "ab"},
        {"single bytes only", "abc", 3, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        ASSERT_TRUE(repository.SetString(0x10200, c.pchText));
        // Larger than the longest length used, 16, so that the byte just after the given length
        // exists and can be checked.
        std::vector<char> buffer(32, '\xcc');
        EXPECT_TRUE(repository.GetString(0x10200, buffer.data(), c.nLength));
        const size_t cchExpected = std::strlen(c.pchExpected);
        EXPECT_EQ(std::string(c.pchExpected), std::string(buffer.data(), cchExpected));
        // A dropped half character must be zeroed too, not left in the buffer behind the end of
        // the text.
        for (size_t i = cchExpected; i < static_cast<size_t>(c.nLength); ++i) {
            ASSERT_EQ('\0', buffer[i]) << "byte " << i;
        }
        EXPECT_EQ('\xcc', buffer[static_cast<size_t>(c.nLength)]) << "nothing past the buffer";
    }
}

TEST_F(GeneralRepositoryTest, ReadWriteDeleteReachOnlyStoredSettings) {
    // An attribute, a gap, an index past the last row, a setting of the other group and an
    // attribute of the other group.
    const DWORD refused[] = {0x10100, 0x10209, 0x10226, 0x2021B, 0x20100};
    for (DWORD dwId : refused) {
        SCOPED_TRACE(dwId);
        EXPECT_EQ(kStatusRefused, repository.Read(dwId));
        EXPECT_EQ(kStatusRefused, repository.Write(dwId));
        EXPECT_EQ(kStatusRefused, repository.Delete(dwId));
    }
    // Counts of zero show that the refusal comes before any storage is reached, not as an answer
    // from one.
    for (const StorageDouble& storage : storages) {
        EXPECT_EQ(0, storage.nReads + storage.nWrites + storage.nDeletes);
    }

    // Each setting goes to the storage of its row.
    struct Case {
        DWORD dwId;
        size_t nStorage;
        const char* pchName;
    };
    // One row for each storage from 1 to 7, with the kinds 0x200 and 0x400 both present, so a
    // mix-up between two slots shows in the counts or the name.
    const Case cases[] = {{0x10200, 1, "SuiteName"},       {0x10205, 2, "SetupLanguage"},
                          {0x10206, 3, "SetupBuild"},      {0x10213, 4, "Reboot"},
                          {0x1040E, 5, "REBOOT_NEEDED"},   {0x10417, 6, "InstallationRootDirectory"},
                          {0x1041F, 7, "RESULT_ILAUNCHER"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        StorageDouble& storage = storages[c.nStorage];
        // The read finds nothing stored. What Read and Write then return depends on the setting's
        // default, so their results are not checked here, only that the right double was called.
        storage.nReadStatus = kStatusStorageFailure;
        repository.Read(c.dwId);
        repository.Write(c.dwId);
        EXPECT_EQ(kStatusOk, repository.Delete(c.dwId));
        // Exactly one call of each sort: the repository neither retries nor asks a second storage.
        EXPECT_EQ(1, storage.nReads);
        EXPECT_EQ(1, storage.nWrites);
        EXPECT_EQ(1, storage.nDeletes);
        EXPECT_EQ(c.pchName, storage.lastName);
    }
}

TEST_F(GeneralRepositoryTest, UnsignedRangeRuleOnRead) {
    struct Case {
        const char* pchName;
        DWORD dwId;
        size_t nStorage;
        LONG nStored;
        Status nExpected;
        LONG nValueAfter;
    };
    // UserMode allows 0 to 1 and defaults to 0, so a stored 5 is replaced by 0 and the read still
    // reports success; the caller does not learn of the bad value. RebootNeeded has nothing to
    // fall back to, so its 5 stays in memory and the status is the only warning. A negative number
    // counts as outside the range, but passes where there is no rule.
    const Case cases[] = {
        {"UserMode 5 falls back to 0", 0x10211, 2, 5, kStatusOk, 0},
        {"UserMode -1 falls back to 0", 0x10211, 2, -1, kStatusOk, 0},
        {"UserMode 1 is kept", 0x10211, 2, 1, kStatusOk, 1},
        {"Reboot 0 falls back to 2", 0x10213, 4, 0, kStatusOk, 2},
        {"SetupMode 3 falls back to 1", 0x10214, 1, 3, kStatusOk, 1},
        {"RebootNeeded 5 stays, without a default", 0x1020D, 2, 5, kStatusInvalidValue, 5},
        {"RESULT_CODE has no rule", 0x10418, 5, -1, kStatusOk, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // Several cases share a double, so the stored number is set again before each read.
        storages[c.nStorage].nReadStatus = kStatusOk;
        storages[c.nStorage].nReadInteger = c.nStored;
        EXPECT_EQ(c.nExpected, repository.Read(c.dwId));
        EXPECT_EQ(c.nValueAfter, repository.GetIntegerValue(c.dwId));
    }
}

TEST_F(GeneralRepositoryTest, InitialReadAndLog) {
    // With no storage able to answer, whatever the initial read leaves in the settings comes from
    // their defaults.
    for (StorageDouble& storage : storages) {
        storage.nReadStatus = kStatusStorageFailure;
    }
    // Made before the read so that its opening line is the first one captured; it keeps collecting
    // through the log call further down.
    TraceCapture trace;
    // The name is written only on failure, so after a success the caller's pointer must still be
    // what it was.
    const char* pchFailed = "untouched";
    ASSERT_EQ(kStatusOk, repository.ReadInitialInfo(&pchFailed)) << "every setting read first has a default";
    EXPECT_STREQ("untouched", pchFailed);
    EXPECT_STREQ("Harbell", repository.GetStringValue(0x10207));
    EXPECT_EQ(1, repository.GetIntegerValue(0x10214));
    EXPECT_FALSE(repository.Find(0x1020A, kAnyKindMask)->HasValue()) << "not read at first";
    EXPECT_FALSE(repository.Find(0x10417, kAnyKindMask)->HasValue()) << "not read at first";

    // Set after the initial read so that there is a real password to hide: the log must show a
    // fixed mask in its place, and the text itself must not appear.
    ASSERT_TRUE(repository.SetString(0x10221, "S3cr3t-Pa55"));
    ASSERT_TRUE(repository.SetString(0x10200, "Harbell Suite"));
    repository.LogInitialInfo();

    Lines lines = trace.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("1\t{ SettingsRepository::ReadInitialInfo()\n", lines.front());
    // The expected lines follow the settings read at first, in order. A setting with an empty text
    // still gets its line, with nothing after the equals sign, and SuiteName shows the value set
    // just above instead of its default.
    const Lines log = {"1\t{ SettingsRepository::LogInitialInfo()\n",
                       "1\t   SuiteName = Harbell Suite\n",
                       "1\t   CustomCompanyName = \n",
                       "1\t   CustomProductName = \n",
                       "1\t   CustomTradeMark = \n",
                       "1\t   SupportedOS = \n",
                       "1\t   SetupLanguage = \n",
                       "1\t   SetupBuild = \n",
                       "1\t   DefaultSuiteDir = Harbell\n",
                       "1\t   ReadMeFileName = readme\n",
                       "1\t   UserMode = 0\n",
                       "1\t   CheckPendingOperations = 1\n",
                       "1\t   Reboot = 2\n",
                       "1\t   SetupMode = 1\n",
                       "1\t   OkToUpgrade = 1\n",
                       "1\t   CancelIfOnePlugInFails = 0\n",
                       "1\t   DestinationDir = \n",
                       "1\t   DestinationDirUnderProgramFiles = \n",
                       "1\t   LauncherWaitTimeout = 0\n",
                       "1\t   FirmwareInstallation = 1\n",
                       "1\t   UninstallPassword = ********\n",
                       "1\t   UseISUninstaller = 0\n",
                       "1\t   HbUninstFileName = hbuninst.exe\n",
                       "1\t} SettingsRepository::LogInitialInfo()\n"};
    // Stops the test when too few lines were captured; otherwise the subtraction below would step
    // before the beginning of the list.
    ASSERT_GE(lines.size(), log.size());
    // Only the tail is compared, because the lines of the initial read come first in the same
    // trace.
    EXPECT_EQ(log, Lines(lines.end() - static_cast<ptrdiff_t>(log.size()), lines.end()));
    // Searches the whole capture and not just the log block, so a leak while the value was being
    // set would also be found.
    EXPECT_EQ(std::string::npos, trace.Text().find("S3cr3t")) << "the password stays out of the trace";
    // The reads nest inside the initial read's scope.
    EXPECT_EQ("1\t   { IniFileSetting::Read()\n", lines[1]);
    // Each open scope adds three spaces: the setting's read is one level in, and its message two.
    EXPECT_EQ("1\t      Reading setting [SuiteName]...\n", lines[2]);
}

// Product repositories: defaults taken from other settings, and the initial
// read that stops at the first failure.
class ProductRepositoryTest : public ::testing::Test {
protected:
    // Slot 0 is null again; both storages still have to be bound to a file and section by the test
    // before they are read.
    ProductRepositoryTest()
        : apMap{nullptr, &storage1, &storage2},
          repository(kGroupProduct, kProductAttributeTable, kProductSettingTable, apMap) {}

    IniSectionStorage storage1;
    IniSectionStorage storage2;
    // Must stay between the storages and the repository for the same reason of initialisation
    // order as in the fixture above.
    SettingStorage* const apMap[3];
    SettingsRepository repository;
    TempDir dir;
};

TEST_F(ProductRepositoryTest, DefaultsFromOtherSettings) {
    const std::string file = dir.File("products.ini");
    // Two sections of one file: storage 1 looks under the product's name and storage 2 under the
    // name of its DLL. Nothing is written to the file until later, so the first reads have to rely
    // on defaults.
    storage1.Bind(file.c_str(), "Harbell Antivirus");
    storage2.Bind(file.c_str(), "av.dll");

    // ProductName has no value yet: DisplayName has no default to fall back to.
    TraceCapture trace;
    // DisplayName takes its default from the value of ProductName. That has not been set, so the
    // storage's failure is passed on and no value is made.
    EXPECT_EQ(kStatusStorageFailure, repository.Read(0x20203));
    EXPECT_NE(std::string::npos, trace.Text().find("3\t   Setting can't be defaulted.\n"));
    EXPECT_FALSE(repository.Find(0x20203, kAnyKindMask)->HasValue());

    // The default is the source's value at the moment of the read.
    ASSERT_TRUE(repository.SetString(0x20200, "Harbell Antivirus"));
    EXPECT_EQ(kStatusOk, repository.Read(0x20203));
    EXPECT_STREQ("Harbell Antivirus", repository.GetStringValue(0x20203));
    // Defaults can form a chain: the text went from ProductName to DisplayName and now on to
    // UnInstDisplayName. It works only because DisplayName was read first.
    EXPECT_EQ(kStatusOk, repository.Read(0x2020F)) << "UnInstDisplayName defaults to DisplayName";
    EXPECT_STREQ("Harbell Antivirus", repository.GetStringValue(0x2020F));
    ASSERT_TRUE(repository.SetString(0x20200, "Renamed"));
    EXPECT_STREQ("Harbell Antivirus", repository.GetStringValue(0x20203)) << "a copy, not a reference";
    // "Renamed" proves that this setting takes its default from ProductName: DisplayName still
    // holds the earlier text at this point.
    EXPECT_EQ(kStatusOk, repository.Read(0x2020E));
    EXPECT_STREQ("Renamed", repository.GetStringValue(0x2020E));

    // A stored value wins over the default.
    WriteFileBytes(file, "[Harbell Antivirus]\r\nDisplayName=Shown Name\r\n[av.dll]\r\nInstallMode=1\r\n");
    EXPECT_EQ(kStatusOk, repository.Read(0x20203));
    EXPECT_STREQ("Shown Name", repository.GetStringValue(0x20203));

    // InitialSelected follows InstallMode.
    EXPECT_EQ(kStatusOk, repository.Read(0x2021B));
    EXPECT_EQ(kStatusOk, repository.Read(0x2022E));
    EXPECT_EQ(1, repository.GetIntegerValue(0x2022E));

    // ProductName has no storage: reading fails, the value set in memory stays.
    EXPECT_EQ(kStatusStorageFailure, repository.Read(0x20200));
    EXPECT_EQ(kStatusStorageFailure, repository.Write(0x20200));
    EXPECT_EQ(kStatusStorageFailure, repository.Delete(0x20200));
    EXPECT_STREQ("Renamed", repository.GetStringValue(0x20200));
}

TEST_F(ProductRepositoryTest, InitialReadStopsAtTheFirstFailure) {
    const std::string file = dir.File("products.ini");
    // ShortName is left out on purpose while ProductID, which follows it, is present. ProductID
    // can then stay empty only if the read really stopped.
    WriteFileBytes(file, "[Harbell Antivirus]\r\nProductID=5\r\nPlugInDLL=av.dll\r\n");
    storage1.Bind(file.c_str(), "Harbell Antivirus");
    storage2.Bind(file.c_str(), "av.dll");

    const char* pchFailed = nullptr;
    EXPECT_EQ(kStatusStorageFailure, repository.ReadInitialInfo(&pchFailed));
    // Checked first because the comparison below needs a real string.
    ASSERT_NE(nullptr, pchFailed);
    EXPECT_STREQ("ShortName", pchFailed);
    EXPECT_FALSE(repository.Find(0x20202, kAnyKindMask)->HasValue()) << "ProductID comes after ShortName";
    EXPECT_FALSE(repository.Find(0x2020C, kAnyKindMask)->HasValue());
    // The name is optional: passing null gives the same status and writes nothing.
    EXPECT_EQ(kStatusStorageFailure, repository.ReadInitialInfo(nullptr)) << "no name asked for";

    // The storages are not bound again, so the second initial read must pick up the new content of
    // the file by itself.
    WriteFileBytes(file,
                   "[Harbell Antivirus]\r\nShortName=AV\r\nProductID=5\r\nTargetDirectory=AV\r\n"
                   "PlugInDLL=av.dll\r\n");
    // The caller has to supply ProductName before the initial read: it cannot come from the file,
    // and the display names fall back to it.
    ASSERT_TRUE(repository.SetString(0x20200, "Harbell Antivirus"));
    pchFailed = nullptr;
    EXPECT_EQ(kStatusOk, repository.ReadInitialInfo(&pchFailed));
    EXPECT_EQ(nullptr, pchFailed);
    EXPECT_EQ(5, repository.GetIntegerValue(0x20202));
    // Reached through DisplayName, which got it from ProductName in the same pass, so the initial
    // read must take DisplayName before UnInstDisplayName. Reordering the rows would break this.
    EXPECT_STREQ("Harbell Antivirus", repository.GetStringValue(0x2020F));
    // The key is not in the file, so this is the setting's fixed default.
    EXPECT_STREQ("tvuninst.log", repository.GetStringValue(0x20210));
    EXPECT_EQ(1, repository.GetIntegerValue(0x20212));
    EXPECT_FALSE(repository.Find(0x2021D, kAnyKindMask)->HasValue()) << "InstallFailed is read on request only";
}

TEST(SettingsRepositoryMemory, ConstructionNeverThrows) {
    StorageDouble storage;
    // One double serves all seven slots, because these tests look at which entries exist and not
    // at where a setting is kept.
    SettingStorage* const apMap[] = {nullptr, &storage, &storage, &storage, &storage, &storage, &storage, &storage};
    {
        SCOPED_TRACE("no memory at all: every place is empty");
        // In force while the constructor runs. An entry that cannot be made leaves its place
        // empty, and later calls treat it like an unknown identifier: null from Find, refused from
        // Read, FALSE from Set.
        AllocationFailure failure(0);
        SettingsRepository repository(kGroupGeneral, kGeneralAttributeTable, kGeneralSettingTable, apMap);
        EXPECT_EQ(nullptr, repository.Find(0x10100, kAnyKindMask));
        EXPECT_EQ(nullptr, repository.Find(0x10200, kAnyKindMask));
        EXPECT_EQ(kStatusRefused, repository.Read(0x10200));
        EXPECT_FALSE(repository.Set(0x10211, 1, nullptr));
    }
    {
        SCOPED_TRACE("memory for the attribute only");
        // The one allocation that succeeds goes to the attribute, so attributes are built before
        // settings; the last setting shows that the rest stayed empty.
        AllocationFailure failure(1);
        SettingsRepository repository(kGroupGeneral, kGeneralAttributeTable, kGeneralSettingTable, apMap);
        EXPECT_NE(nullptr, repository.Find(0x10100, kAnyKindMask));
        EXPECT_EQ(nullptr, repository.Find(0x10225, kAnyKindMask));
    }
    {
        SCOPED_TRACE("a table missing: an empty repository");
        // Without the attribute table the settings are not built either, although their own table
        // is given.
        SettingsRepository repository(kGroupGeneral, nullptr, kGeneralSettingTable, apMap);
        EXPECT_EQ(nullptr, repository.Find(0x10200, kAnyKindMask));
        const char* pchFailed = nullptr;
        // The setting table is still walked, so the first row, SuiteName, is the one that fails
        // and is named.
        EXPECT_EQ(kStatusRefused, repository.ReadInitialInfo(&pchFailed)) << "its rows name nothing it holds";
        EXPECT_STREQ("SuiteName", pchFailed);
        // The other way round: without the setting table the attribute is missing too, but now
        // there are no rows to walk, so the initial read succeeds.
        SettingsRepository noSettings(kGroupGeneral, kGeneralAttributeTable, nullptr, apMap);
        EXPECT_EQ(nullptr, noSettings.Find(0x10100, kAnyKindMask));
        EXPECT_EQ(kStatusOk, noSettings.ReadInitialInfo(nullptr)) << "no rows to read";
        // Must simply return when there is no table to go through.
        noSettings.LogInitialInfo();
    }
}

TEST(SettingsRepositoryMemory, SettingKeepsTheOldValue) {
    StorageDouble storage;
    SettingStorage* const apMap[] = {nullptr, &storage, &storage, &storage, &storage, &storage, &storage, &storage};
    SettingsRepository repository(kGroupGeneral, kGeneralAttributeTable, kGeneralSettingTable, apMap);
    // Both old values are set while memory is still available; the failure below then lasts to the
    // end of the test.
    ASSERT_TRUE(repository.SetString(0x10200, "old"));
    ASSERT_TRUE(repository.SetInteger(0x10100, 1));
    AllocationFailure failure(0);
    // A new value has to be made before the old one is given up, so a failed set returns FALSE and
    // changes nothing, for the string and for the integer alike.
    EXPECT_FALSE(repository.SetString(0x10200, "new"));
    EXPECT_FALSE(repository.Set(0x10100, 2, nullptr));
    EXPECT_STREQ("old", repository.GetStringValue(0x10200));
    EXPECT_EQ(1, repository.GetIntegerValue(0x10100));
    // A read without memory for the fresh value keeps the value too.
    EXPECT_EQ(kStatusNoMemory, repository.Read(0x10200));
    EXPECT_STREQ("old", repository.GetStringValue(0x10200));
}

}  // namespace
