// IniFileSetting over a storage double: every way a read can end, with its
// trace, status and the value it leaves; writing, deleting and logging.
#include "settings/ini_file_setting.h"
#include "settings/validators.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// In the expected lines the digit before the tab is 1 for progress, 2 where a value is rejected or
// defaulted, and 3 where a step could not be done.
const char kEnterRead[] = "1\t{ IniFileSetting::Read()\n";
const char kLeaveRead[] = "1\t} IniFileSetting::Read()\n";

// Builds the complete expected trace in order: entry, progress line, what the case adds, exit.
// Comparing the result as a whole catches a missing, extra or misplaced line, and shows that the
// exit line comes on the failing paths too.
Lines Framed(const char* pchEnter, const char* pchProgress, const Lines& inner, const char* pchLeave) {
    Lines lines = {pchEnter, pchProgress};
    lines.insert(lines.end(), inner.begin(), inner.end());
    lines.push_back(pchLeave);
    return lines;
}

// An integer setting "Reboot" with the rule [1, 3]: 1 is set in memory before
// each read, 2 is the fixed default, 3 a valid stored value and 5 an invalid one.
TEST(SettingsIniFileSetting, ReadOutcomes) {
    // Zero cannot mean "no limit" here, because 0 is a real case: the very first allocation fails.
    const int kNoFailure = -1;
    // nStorageStatus and nStored program the double, nAllocationsAllowed limits the allocations
    // during the read, and the fields from nExpected on are what must be seen afterwards. Where
    // bValueAfter is false, nValueAfter is 0, which is what GetInteger() answers for an empty
    // holder.
    struct Case {
        const char* pchName;
        bool bStorage;
        Status nStorageStatus;
        LONG nStored;
        bool bDefault;
        int nAllocationsAllowed;
        Status nExpected;
        bool bValueAfter;
        LONG nValueAfter;
        Lines inner;
    };
    // The value left behind tells which way the read went: 1 is untouched, 2 the default, 3 the
    // stored value, -1 or 5 an invalid one that was kept, 0 nothing at all. The number in "Reading
    // result" is the storage's own status, so [2] goes with kStatusStorageFailure and [4] with
    // kStatusNoMemory. An applied default turns the outcome into kStatusOk; if it cannot be
    // applied, the status that led to defaulting is returned, even when memory was what ran out.
    const Case cases[] = {
        {"valid stored value",
         true,
         kStatusOk,
         3,
         true,
         kNoFailure,
         kStatusOk,
         true,
         3,
         {"1\t   Reading result: [0]\n"}},
        {"no storage",
         false,
         kStatusOk,
         3,
         true,
         kNoFailure,
         kStatusStorageFailure,
         true,
         1,
         {"3\t   Storage is not defined.\n"}},
        {"fresh value not made",
         true,
         kStatusOk,
         3,
         true,
         0,
         kStatusNoMemory,
         true,
         1,
         {"3\t   Memory allocation failed.\n"}},
        {"storage fails, default applied",
         true,
         kStatusStorageFailure,
         3,
         true,
         kNoFailure,
         kStatusOk,
         true,
         2,
         {"1\t   Reading result: [2]\n", "2\t   Defaulting...\n"}},
        {"storage out of memory, default applied",
         true,
         kStatusNoMemory,
         3,
         true,
         kNoFailure,
         kStatusOk,
         true,
         2,
         {"1\t   Reading result: [4]\n", "2\t   Defaulting...\n"}},
        // One allocation for the fresh value; the copy of the default fails
        // after the old value was released.
        {"storage fails, default cannot be applied",
         true,
         kStatusStorageFailure,
         3,
         true,
         1,
         kStatusStorageFailure,
         false,
         0,
         {"1\t   Reading result: [2]\n", "2\t   Defaulting...\n", "3\t   Failed.\n"}},
        {"storage out of memory, default cannot be applied",
         true,
         kStatusNoMemory,
         3,
         true,
         1,
         kStatusNoMemory,
         false,
         0,
         {"1\t   Reading result: [4]\n", "2\t   Defaulting...\n", "3\t   Failed.\n"}},
        {"storage fails, no default",
         true,
         kStatusStorageFailure,
         3,
         false,
         kNoFailure,
         kStatusStorageFailure,
         true,
         1,
         {"1\t   Reading result: [2]\n", "3\t   Setting can't be defaulted.\n"}},
        {"storage out of memory, no default",
         true,
         kStatusNoMemory,
         3,
         false,
         kNoFailure,
         kStatusNoMemory,
         true,
         1,
         {"1\t   Reading result: [4]\n", "3\t   Setting can't be defaulted.\n"}},
        {"value breaks the rule, default applied",
         true,
         kStatusOk,
         5,
         true,
         kNoFailure,
         kStatusOk,
         true,
         2,
         {"1\t   Reading result: [0]\n", "2\t   Value is invalid\n", "2\t   Defaulting...\n"}},
        {"value breaks the rule, default cannot be applied",
         true,
         kStatusOk,
         5,
         true,
         1,
         kStatusInvalidValue,
         false,
         0,
         {"1\t   Reading result: [0]\n", "2\t   Value is invalid\n", "2\t   Defaulting...\n", "3\t   Failed.\n"}},
        {"value breaks the rule, no default",
         true,
         kStatusOk,
         5,
         false,
         kNoFailure,
         kStatusInvalidValue,
         true,
         5,
         {"1\t   Reading result: [0]\n", "2\t   Value is invalid\n", "3\t   Setting can't be defaulted.\n"}},
        // The unsigned rule: -1 is above [1, 3].
        {"stored -1 breaks the rule",
         true,
         kStatusOk,
         -1,
         false,
         kNoFailure,
         kStatusInvalidValue,
         true,
         -1,
         {"1\t   Reading result: [0]\n", "2\t   Value is invalid\n", "3\t   Setting can't be defaulted.\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // A new double for each case starts the counters from nothing. It is declared before the
        // setting, which is given its address, and so outlives it.
        StorageDouble storage;
        storage.nReadStatus = c.nStorageStatus;
        storage.nReadInteger = c.nStored;
        SettingStorage* pStorage = c.bStorage ? &storage : nullptr;
        // With a default the type follows from the default's own type; without one it has to be
        // named. Both forms get the same rule, so the cases differ only in whether there is
        // something to fall back on.
        std::unique_ptr<IniFileSetting> pSetting =
            c.bDefault ? std::make_unique<IniFileSetting>("Reboot", pStorage, 2, &g_validatorOneToThree)
                       : std::make_unique<IniFileSetting>(kTypeInteger, "Reboot", pStorage, &g_validatorOneToThree);
        // The preset is made before the allocation limit and the trace capture begin, so it
        // neither uses up an allowed allocation nor adds a line.
        ASSERT_TRUE(pSetting->GetHolder().SetInteger(1));

        TraceCapture trace;
        Status nStatus;
        {
            // The limit covers Read() alone and ends with this block, before the checks. A
            // negative count becomes a million, far above what a read takes: the cases with a
            // limit of 1 already get as far as copying the default.
            AllocationFailure failure(c.nAllocationsAllowed < 0 ? 1000000 : c.nAllocationsAllowed);
            nStatus = pSetting->Read();
        }
        EXPECT_EQ(c.nExpected, nStatus);
        EXPECT_EQ(c.bValueAfter, pSetting->GetHolder().HasValue() != FALSE);
        // An empty holder also answers 0, so this check means something only together with
        // HasValue() above.
        EXPECT_EQ(c.nValueAfter, pSetting->GetHolder().GetInteger());
        EXPECT_EQ(Framed(kEnterRead, "1\t   Reading setting [Reboot]...\n", c.inner, kLeaveRead), trace.Lines());
        // With no allocation allowed, the read ends at the fresh value and the storage is not
        // asked. With one allowed it is asked exactly once, even though the default fails later.
        if (c.bStorage && c.nAllocationsAllowed != 0) {
            EXPECT_EQ(1, storage.nReads);
            EXPECT_EQ("Reboot", storage.lastName) << "the setting's own name is the key";
        } else {
            EXPECT_EQ(0, storage.nReads);
        }
    }
}

// The same fallback rules for texts, where a holder has one more state to tell apart: a value with
// text, or no value and a null text.
TEST(SettingsIniFileSetting, StringDefaultsAndTheNonEmptyRule) {
    struct Case {
        const char* pchName;
        Status nStorageStatus;
        const char* pchStored;
        bool bDefault;
        bool bPreset;
        Status nExpected;
        bool bValueAfter;
        const char* pchValueAfter;
    };
    // Without a default a failed read keeps what was set in memory, yet still returns the failure;
    // with a default the preset text is replaced and the read succeeds. A stored text that breaks
    // the rule stays in the holder beside kStatusInvalidValue, so callers have to look at the
    // status before using the text.
    const Case cases[] = {
        // The default "" breaks the rule and still becomes the value: defaults are not validated.
        {"missing, default \"\"", kStatusStorageFailure, nullptr, true, false, kStatusOk, true, ""},
        {"missing, no default", kStatusStorageFailure, nullptr, false, false, kStatusStorageFailure, false, nullptr},
        {"missing, no default, set in memory", kStatusStorageFailure, nullptr, false, true, kStatusStorageFailure, true,
         "set by the installer"},
        {"missing, default, set in memory", kStatusStorageFailure, nullptr, true, true, kStatusOk, true, ""},
        {"stored empty, no default", kStatusOk, "", false, false, kStatusInvalidValue, true, ""},
        {"stored text", kStatusOk, "Harbell", true, true, kStatusOk, true, "Harbell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        StorageDouble storage;
        storage.nReadStatus = c.nStorageStatus;
        storage.pchReadText = c.pchStored;
        // The two forms carry different setting names, but no check in this test depends on the
        // name.
        std::unique_ptr<IniFileSetting> pSetting =
            c.bDefault ? std::make_unique<IniFileSetting>("SuiteName", &storage, "", &g_validatorNonEmpty)
                       : std::make_unique<IniFileSetting>(kTypeString, "ShortName", &storage, &g_validatorNonEmpty);
        if (c.bPreset) {
            ASSERT_TRUE(pSetting->GetHolder().SetString("set by the installer"));
        }
        EXPECT_EQ(c.nExpected, pSetting->Read());
        EXPECT_EQ(c.bValueAfter, pSetting->GetHolder().HasValue() != FALSE);
        if (c.pchValueAfter == nullptr) {
            EXPECT_EQ(nullptr, pSetting->GetHolder().GetText());
        } else {
            // A null text ends the whole test here, so the remaining cases are not run after such
            // a failure.
            ASSERT_NE(nullptr, pSetting->GetHolder().GetText());
            EXPECT_STREQ(c.pchValueAfter, pSetting->GetHolder().GetText());
        }
    }
}

TEST(SettingsIniFileSetting, WriteAndDelete) {
    // Write and delete have separate expectations because they part ways when there is no value:
    // writing needs one, deleting only needs the name.
    struct Case {
        const char* pchName;
        bool bStorage;
        bool bValue;
        Status nStorageStatus;
        Status nExpectedWrite;
        Status nExpectedDelete;
    };
    // In the case without a value the double is set to answer kStatusOk, but the write still
    // reaches it with nothing to store and comes back as kStatusStorageFailure. Without a storage
    // both calls give that same status.
    const Case cases[] = {
        {"stored", true, true, kStatusOk, kStatusOk, kStatusOk},
        {"storage fails", true, true, kStatusStorageFailure, kStatusStorageFailure, kStatusStorageFailure},
        {"no value: the storage refuses", true, false, kStatusOk, kStatusStorageFailure, kStatusOk},
        {"no storage", false, true, kStatusOk, kStatusStorageFailure, kStatusStorageFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        StorageDouble storage;
        storage.nWriteStatus = c.nStorageStatus;
        storage.nDeleteStatus = c.nStorageStatus;
        IniFileSetting setting(kTypeInteger, "RebootNeeded", c.bStorage ? &storage : nullptr, &g_validatorZeroToOne);
        if (c.bValue) {
            // Setting does not validate: 5 is kept and written as it is.
            ASSERT_TRUE(setting.GetHolder().SetInteger(5));
        }
        TraceCapture trace;
        // Both calls run on one setting, the delete after the write, so the value check below also
        // shows that deleting the stored entry does not empty the holder.
        EXPECT_EQ(c.nExpectedWrite, setting.Write());
        EXPECT_EQ(c.nExpectedDelete, setting.Delete());
        // The trace is the same for each case: a failure, or having no storage, adds no line, and
        // only the returned status reports it.
        const Lines expected = {"1\t{ IniFileSetting::Write()\n",
                                "1\t   Writing setting [RebootNeeded]...\n",
                                "1\t} IniFileSetting::Write()\n",
                                "1\t{ IniFileSetting::Delete()\n",
                                "1\t   Deleting setting [RebootNeeded]...\n",
                                "1\t} IniFileSetting::Delete()\n"};
        EXPECT_EQ(expected, trace.Lines());
        EXPECT_EQ(c.bValue, setting.GetHolder().HasValue() != FALSE) << "neither changes the value in memory";
        if (c.bValue) {
            EXPECT_EQ(5, setting.GetHolder().GetInteger());
        }
        // One call each, also where the storage fails: nothing is tried again. bWroteValue tells a
        // write that brought a value from one that came without.
        if (c.bStorage) {
            EXPECT_EQ(1, storage.nWrites);
            EXPECT_EQ(1, storage.nDeletes);
            EXPECT_EQ(c.bValue, storage.bWroteValue);
            if (c.bValue) {
                EXPECT_EQ(5, storage.nWrittenInteger);
            }
        }
    }
}

TEST(SettingsIniFileSetting, LogValue) {
    struct Case {
        const char* pchName;
        LONG nType;
        const char* pchSettingName;
        bool bSecret;
        int nSet;  // 0 nothing, 1 a value, 2 a value without text
        const char* pchExpected;
    };
    // An integer without a value is logged as 0, just like a stored 0, so the log cannot tell them
    // apart. A secret is logged as the same eight asterisks with or without a value, which gives
    // away neither its length nor whether it is set.
    const Case cases[] = {
        {"integer", kTypeInteger, "Reboot", false, 1, "1\tReboot = -7\n"},
        {"integer without value", kTypeInteger, "Reboot", false, 0, "1\tReboot = 0\n"},
        {"text", kTypeString, "SuiteName", false, 1, "1\tSuiteName = Harbell Suite\n"},
        {"text without value", kTypeString, "SuiteName", false, 0, "1\tSuiteName = (null)\n"},
        {"value without text", kTypeString, "SuiteName", false, 2, "1\tSuiteName = (null)\n"},
        {"secret", kTypeString, "UninstallPassword", true, 1, "1\tUninstallPassword = ********\n"},
        {"secret without value", kTypeString, "UninstallPassword", true, 0, "1\tUninstallPassword = ********\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // Neither storage nor rule is given, since logging uses only the name, the holder and the
        // secret mark.
        IniFileSetting setting(c.nType, c.pchSettingName, nullptr, nullptr);
        if (c.bSecret) {
            setting.MarkSecret();
        }
        if (c.nSet == 1) {
            ASSERT_TRUE(c.nType == kTypeInteger ? setting.GetHolder().SetInteger(-7)
                                                : setting.GetHolder().SetString("Harbell Suite"));
        } else if (c.nSet == 2) {
            // Setting a null text succeeds and is a different state from setting nothing, though
            // both are logged as (null).
            ASSERT_TRUE(setting.GetHolder().SetString(nullptr));
        }
        TraceCapture trace;
        setting.LogValue();
        // Exactly one line is expected, without the entry and exit lines that reading, writing and
        // deleting add.
        EXPECT_EQ(Lines{c.pchExpected}, trace.Lines());
    }
}

}  // namespace
