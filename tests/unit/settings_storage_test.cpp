// The two storages over the real platform calls (the host layer on the host
// build): sentinels, the "error" default, unsigned decimal text, REG_DWORD and
// REG_SZ, and everything that answers 2 before the platform is asked.
#include "platform/platform.h"
#include "settings/setting_storage.h"
#include "settings/value.h"
#include "settings_test_support.h"
#include "test_files.h"
#include "test_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
// The Windows runtime spells this call with an underscore; the macro lets SetUp() below use one
// name on both platforms.
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

// A value of a type no storage knows.
class OddValue final : public Value {
public:
    // The number only has to differ from kTypeInteger and kTypeString, so that a storage finds no
    // way to handle the value.
    LONG GetType() const override { return 3; }
    // Cloning reports failure and leaves the output empty; the storage tests never need a copy of
    // this value.
    BOOL Clone(std::unique_ptr<Value>& pOut) const override {
        pOut.reset();
        return FALSE;
    }
};

// Asks the platform directly instead of the storage under test, so a mistake shared by its reading
// and writing cannot hide. A missing key gives "<absent>", and texts longer than 2047 characters
// would be cut by the buffer.
std::string ReadIniText(const std::string& file, const char* pchSection, const char* pchKey) {
    char szText[2048] = {};
    GetPrivateProfileStringA(pchSection, pchKey, "<absent>", szText, sizeof(szText), file.c_str());
    return szText;
}

// GoogleTest builds a new fixture for each test, so each one has its own folder and begins without
// the file.
class IniStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.File("setup.ini");
        // Binding only names the file and section; the file comes into being with Store() or the
        // first successful write.
        storage.Bind(file.c_str(), "General");
    }
    void Store(const std::string& content) { WriteFileBytes(file, content); }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the storage
    // bound to a file in it.
    TempDir dir;
    std::string file;
    IniSectionStorage storage;
};

TEST_F(IniStorageTest, UnboundOrIncompleteArgumentsGiveTwo) {
    IniSectionStorage unbound;
    IniSectionStorage halfBound;
    // A path without a section is not enough: this storage has to refuse just as the one that was
    // never bound.
    halfBound.Bind(file.c_str(), nullptr);
    const char* name = "SetupMode";
    StringValue noText;
    IntegerValue integer(1);
    OddValue odd;
    // The loop goes through the SettingStorage interface, which is also how a setting holds its
    // storage.
    for (SettingStorage* pStorage :
         {static_cast<SettingStorage*>(&unbound), static_cast<SettingStorage*>(&halfBound)}) {
        EXPECT_EQ(kStatusStorageFailure, pStorage->Read(name, &integer));
        EXPECT_EQ(kStatusStorageFailure, pStorage->Write(name, &integer));
        EXPECT_EQ(kStatusStorageFailure, pStorage->Delete(name));
    }
    // From here on the storage is fully bound, so each refusal comes from the one bad argument in
    // the call.
    EXPECT_EQ(kStatusStorageFailure, storage.Read(nullptr, &integer));
    EXPECT_EQ(kStatusStorageFailure, storage.Read(name, nullptr));
    EXPECT_EQ(kStatusStorageFailure, storage.Read(name, &odd));
    // The null checks matter because the platform gives null a meaning: WritePrivateProfileStringA
    // removes the whole section for a null key name, and removes the key for a null text. Passed
    // through, a bad argument would delete stored settings.
    EXPECT_EQ(kStatusStorageFailure, storage.Write(nullptr, &integer));
    EXPECT_EQ(kStatusStorageFailure, storage.Write(name, nullptr));
    EXPECT_EQ(kStatusStorageFailure, storage.Write(name, &odd));
    EXPECT_EQ(kStatusStorageFailure, storage.Write(name, &noText)) << "a value without text is not stored";
    EXPECT_EQ(kStatusStorageFailure, storage.Delete(nullptr));
    // A write that reached the platform would have created the file, so its absence shows that the
    // refusals came earlier.
    EXPECT_FALSE(FileExists(file)) << "no file was touched";
    EXPECT_EQ(1, integer.GetInteger()) << "a failed read leaves the value alone";
}

TEST_F(IniStorageTest, IntegerRead) {
    // Where the read fails, nExpectedValue is 99, the number the value was made with.
    struct Case {
        const char* pchName;
        const char* pchContent;  // none: no file
        Status nExpected;
        LONG nExpectedValue;
    };
    // 0, -1 and 0x7FFFFFFF could each be mistaken for a "not found" mark, so the cases show that
    // they still read as stored values. 4294967295 is 2^32 - 1 and becomes -1 in the 32-bit LONG.
    // Text that is no number reads as 0 with kStatusOk, so the caller cannot tell it from a stored
    // 0.
    const Case cases[] = {
        {"no file", nullptr, kStatusStorageFailure, 99},
        {"no section", "[Other]\r\nSetupMode=1\r\n", kStatusStorageFailure, 99},
        {"no key", "[General]\r\nOther=1\r\n", kStatusStorageFailure, 99},
        {"empty text", "[General]\r\nSetupMode=\r\n", kStatusStorageFailure, 99},
        {"zero", "[General]\r\nSetupMode=0\r\n", kStatusOk, 0},
        {"stored -1", "[General]\r\nSetupMode=-1\r\n", kStatusOk, -1},
        {"stored 4294967295", "[General]\r\nSetupMode=4294967295\r\n", kStatusOk, -1},
        {"stored 0x7FFFFFFF in decimal", "[General]\r\nSetupMode=2147483647\r\n", kStatusOk, 0x7FFFFFFF},
        {"not a number", "[General]\r\nSetupMode=abc\r\n", kStatusOk, 0},
        {"letter case of the key", "[general]\r\nsetupmode=2\r\n", kStatusOk, 2},
    };
    const char* name = "SetupMode";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // Removing the file first keeps one case's content from reaching the next, and leaves the
        // "no file" case really without one.
        RemoveFile(file);
        if (c.pchContent != nullptr) {
            Store(c.pchContent);
        }
        IntegerValue value(99);
        EXPECT_EQ(c.nExpected, storage.Read(name, &value));
        EXPECT_EQ(c.nExpectedValue, value.GetInteger());
    }
}

TEST_F(IniStorageTest, StringRead) {
    // Longer than the 1023 characters a read keeps: the last 77 are lost, and the status is still
    // kStatusOk.
    const std::string longText(1100, 'a');
    struct Case {
        const char* pchName;
        std::string content;
        Status nExpected;
        std::string expectedText;  // "<none>": the value keeps no text
    };
    // A missing key is recognised by the fallback text "error", so a stored text of exactly that
    // word cannot be told from it. The comparison minds letter case, which is why "Error" is read
    // as an ordinary text.
    const Case cases[] = {
        {"no key", "[General]\r\n", kStatusStorageFailure, "<none>"},
        {"empty text counts as absent", "[General]\r\nSuiteName=\r\n", kStatusStorageFailure, "<none>"},
        {"the word error counts as absent", "[General]\r\nSuiteName=error\r\n", kStatusStorageFailure, "<none>"},
        {"Error is a text", "[General]\r\nSuiteName=Error\r\n", kStatusOk, "Error"},
        {"text", "[General]\r\nSuiteName=Harbell Suite\r\n", kStatusOk, "Harbell Suite"},
        {"long text is cut to 1023", "[General]\r\nSuiteName=" + longText + "\r\n", kStatusOk,
         longText.substr(0, 1023)},
    };
    const char* name = "SuiteName";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        Store(c.content);
        StringValue value;
        EXPECT_EQ(c.nExpected, storage.Read(name, &value));
        EXPECT_EQ(c.expectedText, value.GetText() != nullptr ? value.GetText() : "<none>");
    }
    {
        SCOPED_TRACE("no memory for the copy");
        Store("[General]\r\nSuiteName=" + LongText("x") + "\r\n");
        StringValue value;
        // The limit starts after the file and the value are ready, so it hits an allocation inside
        // Read(). The answer is kStatusNoMemory rather than kStatusStorageFailure, since the key
        // was there and only the copy failed.
        AllocationFailure failure(0);
        EXPECT_EQ(kStatusNoMemory, storage.Read(name, &value));
        EXPECT_EQ(nullptr, value.GetText());
    }
}

TEST_F(IniStorageTest, WriteReadBackAndDelete) {
    struct Case {
        LONG nValue;
        const char* pchDigits;
    };
    // The values lie at the edges of the 32-bit range. Negative ones are written as their unsigned
    // pattern: -1 as 4294967295, and the lowest LONG as 2147483648, which is 2^31. The order
    // counts, because the last number is still in the file when the delete is checked below.
    const Case cases[] = {{0, "0"},
                          {1, "1"},
                          {-1, "4294967295"},
                          {0x7FFFFFFF, "2147483647"},
                          {static_cast<LONG>(0x80000000u), "2147483648"}};
    const char* name = "SetupMode";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchDigits);
        IntegerValue value(c.nValue);
        ASSERT_EQ(kStatusOk, storage.Write(name, &value));
        EXPECT_EQ(c.pchDigits, ReadIniText(file, "General", "SetupMode")) << "unsigned decimal, no sign";
        // 12345 is none of the values written, so a read that claims success without storing its
        // result is noticed.
        IntegerValue back(12345);
        EXPECT_EQ(kStatusOk, storage.Read(name, &back));
        EXPECT_EQ(c.nValue, back.GetInteger());
    }

    const char* textName = "SuiteName";
    StringValue text("Harbell Suite");
    ASSERT_EQ(kStatusOk, storage.Write(textName, &text));
    EXPECT_EQ("Harbell Suite", ReadIniText(file, "General", "SuiteName"));

    EXPECT_EQ(kStatusOk, storage.Delete(textName));
    EXPECT_EQ("<absent>", ReadIniText(file, "General", "SuiteName"));
    EXPECT_EQ("2147483648", ReadIniText(file, "General", "SetupMode")) << "the other key stays";
    // Deleting a key that is not there succeeds here, whereas the registry storage answers
    // kStatusStorageFailure for the same thing.
    EXPECT_EQ(kStatusOk, storage.Delete(textName)) << "the platform's answer, also when nothing was there";

    // Two storages on one file see each other at once: nothing is cached.
    IniSectionStorage other;
    // The first storage has already read this key in the loop above, so seeing 7 below means it
    // went back to the file.
    other.Bind(file.c_str(), "General");
    IntegerValue seven(7);
    ASSERT_EQ(kStatusOk, other.Write(name, &seven));
    IntegerValue seen;
    EXPECT_EQ(kStatusOk, storage.Read(name, &seen));
    EXPECT_EQ(7, seen.GetInteger());
}

// Registry storages work under a key of their own below HKEY_LOCAL_MACHINE.
// On the host the registry is a folder of the test; under Wine the keys are
// real and are removed again.
class RegistryStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs that go on at the same time out of each other's keys.
        base = "SOFTWARE\\Tessivar\\kavori-unit-" + std::to_string(getpid());
        key = base + "\\Settings";
    }
    void TearDown() override {
#ifdef _WIN32
        // Deepest first, because RegDeleteKeyA refuses a key that still has subkeys. The results
        // are ignored, as many tests never create the deeper keys.
        const std::string keys[] = {key + "\\Deeper\\Deepest", key + "\\Deeper", key, base};
        for (const std::string& name : keys) {
            RegDeleteKeyA(HKEY_LOCAL_MACHINE, name.c_str());
        }
        // Only when it is empty: it may hold the suite's own keys.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessivar");
#endif
    }

    bool KeyExists(const std::string& path) {
        return RegistryKeyExists(path);
    }
    // Stores a value past the storage under test, including types it does not write itself. The
    // assertion returns from this helper only; the calling test goes on. cbData covers a
    // terminator only if the caller counts it.
    void SetRaw(const char* pchName, DWORD dwType, const void* pData, DWORD cbData) {
        ASSERT_EQ(ERROR_SUCCESS, SetRegistryValue(key, pchName, dwType, pData, cbData)) << pchName;
    }
    // Gives the stored type together with the raw bytes, terminator included; for a missing value
    // the second part is "<absent>".
    std::pair<DWORD, std::string> QueryRaw(const char* pchName) {
        return QueryRegistryValue(key, pchName);
    }

    // The environment variable below is set from this folder's path, so the folder has to be
    // declared first; it is then also destroyed after it.
    TempDir dir;
    ScopedEnvironment registryDir{"KAVORI_REGISTRY_DIR", dir.Path().c_str()};
    std::string base;
    std::string key;
};

TEST_F(RegistryStorageTest, RoundTripWithTypes) {
    RegistryKeyStorage storage(HKEY_LOCAL_MACHINE, key.c_str());
    // Making the storage creates no key; only the write below does, together with the missing key
    // above it.
    ASSERT_FALSE(KeyExists(key));

    const char* integerName = "REBOOT_NEEDED";
    IntegerValue minusOne(-1);
    ASSERT_EQ(kStatusOk, storage.Write(integerName, &minusOne)) << "the missing key is created";
    EXPECT_TRUE(KeyExists(key));
    // -1 in 32 bits is all ones, so the four raw bytes are compared instead of a number that may
    // have been converted on the way.
    const DWORD dwAllBits = 0xFFFFFFFFu;
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_DWORD), std::string(reinterpret_cast<const char*>(&dwAllBits), 4)),
              QueryRaw("REBOOT_NEEDED"));
    IntegerValue back(5);
    EXPECT_EQ(kStatusOk, storage.Read(integerName, &back));
    EXPECT_EQ(-1, back.GetInteger());

    const char* textName = "InstallationRootDirectory";
    StringValue text("C:\\Harbell");
    ASSERT_EQ(kStatusOk, storage.Write(textName, &text));
    // The text has 10 characters; the length 11 takes in the terminating zero as well.
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_SZ), std::string("C:\\Harbell", 11)),
              QueryRaw("InstallationRootDirectory"))
        << "stored with its terminator";
    StringValue textBack;
    EXPECT_EQ(kStatusOk, storage.Read(textName, &textBack));
    EXPECT_STREQ("C:\\Harbell", textBack.GetText());

    StringValue empty("");
    ASSERT_EQ(kStatusOk, storage.Write(textName, &empty));
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_SZ), std::string(1, '\0')), QueryRaw("InstallationRootDirectory"))
        << "the empty text is one zero byte";
    // The old text shows that a successful read replaces what the value held. An empty text
    // survives the registry as a text of its own, while the ini storage counts it as absent.
    StringValue emptyBack("old");
    EXPECT_EQ(kStatusOk, storage.Read(textName, &emptyBack));
    ASSERT_NE(nullptr, emptyBack.GetText());
    EXPECT_STREQ("", emptyBack.GetText());

    StringValue noText;
    EXPECT_EQ(kStatusStorageFailure, storage.Write(textName, &noText));
    // The refused write leaves the earlier REG_SZ in place; it neither removes the value nor
    // changes its type.
    EXPECT_EQ(REG_SZ, QueryRaw("InstallationRootDirectory").first) << "nothing written";

    EXPECT_EQ(kStatusOk, storage.Delete(integerName));
    EXPECT_EQ("<absent>", QueryRaw("REBOOT_NEEDED").second);
    EXPECT_EQ(kStatusStorageFailure, storage.Delete(integerName)) << "nothing left to delete";
    IntegerValue gone(5);
    EXPECT_EQ(kStatusStorageFailure, storage.Read(integerName, &gone));
    EXPECT_EQ(5, gone.GetInteger());
}

// The stored type has to match the requested one exactly: nothing is converted, even where the
// content would allow it.
TEST_F(RegistryStorageTest, TypesThatDoNotMatchGiveTwo) {
    RegistryKeyStorage storage(HKEY_LOCAL_MACHINE, key.c_str());
    const DWORD dwSeven = 7;
    const char szText[] = "7";
    const std::string strLongText = LongText("7");
    const char szExpand[] = "%SystemRoot%";
    // Eight bytes are twice the size of a REG_DWORD, so this value differs from an integer in size
    // as well as in type.
    const char abEightBytes[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    SetRaw("AsText", REG_SZ, szText, sizeof(szText));
    // size() leaves out the terminator, so one is added to store it, as sizeof does for the
    // arrays.
    SetRaw("AsLongText", REG_SZ, strLongText.c_str(), static_cast<DWORD>(strLongText.size() + 1));
    SetRaw("AsDword", REG_DWORD, &dwSeven, sizeof(dwSeven));
    SetRaw("AsExpand", REG_EXPAND_SZ, szExpand, sizeof(szExpand));
    SetRaw("AsBinary", REG_BINARY, abEightBytes, sizeof(abEightBytes));
    // A REG_SZ stored without its terminator still reads as its text.
    SetRaw("Unterminated", REG_SZ, "abc", 3);

    struct Case {
        const char* pchName;
        LONG nType;
        Status nExpected;
        const char* pchExpected;  // the text read, or for integers the decimal
    };
    // "AsText" holds a 7 that could be parsed and still fails as an integer, leaving the 99 it
    // started with. REG_EXPAND_SZ fails as a text too: it is returned neither expanded nor raw.
    const Case cases[] = {
        {"AsText", kTypeInteger, kStatusStorageFailure, "99"},
        {"AsDword", kTypeInteger, kStatusOk, "7"},
        {"AsBinary", kTypeInteger, kStatusStorageFailure, "99"},
        {"AsDword", kTypeString, kStatusStorageFailure, "<none>"},
        {"AsExpand", kTypeString, kStatusStorageFailure, "<none>"},
        {"AsText", kTypeString, kStatusOk, "7"},
        {"Unterminated", kTypeString, kStatusOk, "abc"},
        {"Missing", kTypeString, kStatusStorageFailure, "<none>"},
        {"Missing", kTypeInteger, kStatusStorageFailure, "99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pchName) + (c.nType == kTypeInteger ? " as integer" : " as text"));
        const char* name = c.pchName;
        if (c.nType == kTypeInteger) {
            IntegerValue value(99);
            EXPECT_EQ(c.nExpected, storage.Read(name, &value));
            EXPECT_EQ(c.pchExpected, std::to_string(value.GetInteger()));
        } else {
            StringValue value;
            EXPECT_EQ(c.nExpected, storage.Read(name, &value));
            EXPECT_EQ(c.pchExpected, std::string(value.GetText() != nullptr ? value.GetText() : "<none>"));
        }
    }
    {
        SCOPED_TRACE("no memory for the buffer, then for the copy");
        const char* name = "AsLongText";
        // With 0 allowed the read buffer cannot be made; with 1 the buffer succeeds and the copy
        // into the value fails. The limit is made anew in each pass, so the second count starts
        // fresh.
        for (int nAllowed : {0, 1}) {
            StringValue value;
            AllocationFailure failure(nAllowed);
            EXPECT_EQ(kStatusNoMemory, storage.Read(name, &value)) << nAllowed;
        }
    }
}

TEST_F(RegistryStorageTest, MissingKeysAndArguments) {
    // Four keys on this path do not exist yet: the two from SetUp() and these two. TearDown()
    // lists the same four, so a deeper path here would need adding there.
    const std::string deep = key + "\\Deeper\\Deepest";
    RegistryKeyStorage storage(HKEY_LOCAL_MACHINE, deep.c_str());
    const char* name = "RESULT_SETUP";
    IntegerValue value(3);

    // Reading and deleting have to come before the write, which creates the path they are meant to
    // find missing.
    EXPECT_EQ(kStatusStorageFailure, storage.Read(name, &value));
    EXPECT_EQ(kStatusStorageFailure, storage.Delete(name));
    // The check looks two levels above the storage's own key, so even a partly created path would
    // be noticed.
    EXPECT_FALSE(KeyExists(key)) << "delete under a missing key creates nothing";
    ASSERT_EQ(kStatusOk, storage.Write(name, &value)) << "every missing key on the path is created";
    EXPECT_TRUE(KeyExists(deep));

    // The path exists by now, so these two are refused for the missing root or path and not
    // because there is no key to open.
    RegistryKeyStorage unbound(nullptr, deep.c_str());
    RegistryKeyStorage noPath(HKEY_LOCAL_MACHINE, nullptr);
    for (RegistryKeyStorage* pStorage : {&unbound, &noPath}) {
        EXPECT_EQ(kStatusStorageFailure, pStorage->Read(name, &value));
        EXPECT_EQ(kStatusStorageFailure, pStorage->Write(name, &value));
        EXPECT_EQ(kStatusStorageFailure, pStorage->Delete(name));
    }
    StringValue noText;
    OddValue odd;
    EXPECT_EQ(kStatusStorageFailure, storage.Read(nullptr, &value));
    EXPECT_EQ(kStatusStorageFailure, storage.Read(name, nullptr));
    EXPECT_EQ(kStatusStorageFailure, storage.Read(name, &odd));
    EXPECT_EQ(kStatusStorageFailure, storage.Write(name, &odd));
    EXPECT_EQ(kStatusStorageFailure, storage.Write(name, nullptr));
    // The value still holds 3 after all the refused calls, including the reads through the two
    // incomplete storages.
    EXPECT_EQ(3, value.GetInteger());
}

}  // namespace
