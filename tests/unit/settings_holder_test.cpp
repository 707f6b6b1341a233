// ValueHolder and the default part of a setting: typed values, taking and
// copying, rules, and what a failed copy leaves.
#include "settings/ini_file_setting.h"
#include "settings/validators.h"
#include "settings/value_holder.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The type is fixed at construction, and a rule gives no value. GetInteger answers 0 and GetText
// null on an empty holder, so only HasValue tells empty from a stored 0 or a value without text.
TEST(SettingsValueHolder, StartsEmptyOfItsType) {
    ValueHolder integer(kTypeInteger);
    ValueHolder text(kTypeString, &g_validatorNonEmpty);
    EXPECT_EQ(kTypeInteger, integer.GetType());
    EXPECT_EQ(kTypeString, text.GetType());
    EXPECT_FALSE(integer.HasValue());
    EXPECT_EQ(nullptr, integer.GetValue());
    EXPECT_EQ(0, integer.GetInteger());
    EXPECT_EQ(nullptr, text.GetText());
}

TEST(SettingsValueHolder, TypedSetAndGet) {
    ValueHolder integer(kTypeInteger);
    ValueHolder text(kTypeString);

    EXPECT_TRUE(integer.SetInteger(-1));
    EXPECT_TRUE(integer.HasValue());
    EXPECT_EQ(-1, integer.GetInteger());
    EXPECT_EQ(nullptr, integer.GetText()) << "an integer holder has no text";

    EXPECT_TRUE(text.SetString("Harbell"));
    EXPECT_STREQ("Harbell", text.GetText());
    EXPECT_EQ(0, text.GetInteger()) << "a string holder has no integer";

    // None is a value without text: present, but no text.
    EXPECT_TRUE(text.SetString(nullptr));
    // A null text still counts as a value here; SetValue with none, by contrast, empties the
    // holder.
    EXPECT_TRUE(text.HasValue());
    EXPECT_EQ(nullptr, text.GetText());
}

// SetValue has two overloads: a const Value* is copied, a unique_ptr is taken over. Both refuse a
// value of the other type and keep what they have, and both treat none as a request to empty the
// holder.
TEST(SettingsValueHolder, SetValueTakesOrCopiesOnlyItsType) {
    ValueHolder holder(kTypeInteger);
    ASSERT_TRUE(holder.SetInteger(7));

    struct Case {
        const char* pchName;
        std::unique_ptr<Value> pValue;
        bool bCopy;
        BOOL bResult;
        bool bHasValueAfter;
        LONG nIntegerAfter;
    };
    Case cases[] = {
        {"copy of the other type", std::make_unique<StringValue>("1"), true, FALSE, true, 7},
        {"take of the other type", std::make_unique<StringValue>("1"), false, FALSE, true, 7},
        {"copy of an integer", std::make_unique<IntegerValue>(8), true, TRUE, true, 8},
        {"take of an integer", std::make_unique<IntegerValue>(9), false, TRUE, true, 9},
        {"copy of none empties", nullptr, true, TRUE, false, 0},
        {"take of none empties", nullptr, false, TRUE, false, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // Back to 7 each time, so a refused case is seen to keep 7 and an emptied one to read 0.
        ASSERT_TRUE(holder.SetInteger(7));
        // Remembered before the call, since a successful take leaves pValue null and the address
        // is still needed for the comparison.
        Value* pGiven = c.pValue.get();
        BOOL bResult = c.bCopy ? holder.SetValue(static_cast<const Value*>(c.pValue.get())) : holder.SetValue(c.pValue);
        EXPECT_EQ(c.bResult, bResult);
        EXPECT_EQ(c.bHasValueAfter, holder.HasValue() != FALSE);
        EXPECT_EQ(c.nIntegerAfter, holder.GetInteger());
        if (pGiven != nullptr && c.bResult) {
            // Taken: the holder now owns the very object; copied: its own.
            EXPECT_EQ(!c.bCopy, holder.GetValue() == pGiven);
            EXPECT_EQ(c.bCopy, c.pValue != nullptr);
        } else if (pGiven != nullptr) {
            EXPECT_EQ(pGiven, c.pValue.get()) << "refused: the caller keeps its value";
        }
    }
}

TEST(SettingsValueHolder, ValidatorsAndValidate) {
    ValueHolder noRule(kTypeString);
    EXPECT_TRUE(noRule.Validate()) << "no rule and no value";

    ValueHolder rule(kTypeString, &g_validatorNonEmpty);
    EXPECT_FALSE(rule.Validate()) << "a rule and no value";
    ASSERT_TRUE(rule.SetString(""));
    EXPECT_FALSE(rule.Validate());
    ASSERT_TRUE(rule.SetString("x"));
    EXPECT_TRUE(rule.Validate());

    // Every rule must accept; places beyond the tenth are refused.
    ValueHolder integer(kTypeInteger);
    RangeValidator wide(0, 100);
    RangeValidator narrow(5, 6);
    // Nine places go to wide, the null takes none and narrow gets the tenth, so the next one is
    // refused. The value 50 lies within 0 to 100 but outside 5 to 6: a holder that skipped its
    // last place would accept it.
    for (size_t i = 0; i < ValueHolder::kMaxValidators - 1; ++i) {
        EXPECT_TRUE(integer.AddValidator(&wide));
    }
    EXPECT_TRUE(integer.AddValidator(nullptr)) << "none takes no place";
    EXPECT_TRUE(integer.AddValidator(&narrow));
    EXPECT_FALSE(integer.AddValidator(&wide)) << "all ten places are taken";
    // SetInteger does not ask the rules: 50 is stored, and only Validate refuses it.
    ASSERT_TRUE(integer.SetInteger(50));
    EXPECT_FALSE(integer.Validate()) << "the tenth rule refuses";
    ASSERT_TRUE(integer.SetInteger(5));
    EXPECT_TRUE(integer.Validate());
}

// Each starting value is set before the failure object exists, since setting needs memory too; the
// failure ends with its block. SetInteger and SetString keep the old value when memory runs out,
// while a copying SetValue loses it.
TEST(SettingsValueHolder, MemoryExhaustion) {
    {
        SCOPED_TRACE("SetInteger keeps the old value");
        ValueHolder holder(kTypeInteger);
        ASSERT_TRUE(holder.SetInteger(1));
        AllocationFailure failure(0);
        EXPECT_FALSE(holder.SetInteger(2));
        EXPECT_EQ(1, holder.GetInteger());
    }
    const int allowed[] = {0, 1};  // no value object; no text for it
    for (int nAllowed : allowed) {
        SCOPED_TRACE(nAllowed);
        ValueHolder holder(kTypeString);
        ASSERT_TRUE(holder.SetString("old"));
        // With 0 the value object cannot be made; with 1 it can, but its text cannot. The new text
        // is long because a short one might need no allocation of its own, and the second case
        // would then succeed.
        AllocationFailure failure(nAllowed);
        EXPECT_FALSE(holder.SetString(LongText("new").c_str()));
        EXPECT_STREQ("old", holder.GetText()) << "SetString keeps the old value";
    }
    {
        SCOPED_TRACE("a failed copy leaves the holder empty");
        ValueHolder holder(kTypeInteger);
        ASSERT_TRUE(holder.SetInteger(1));
        IntegerValue source(2);
        AllocationFailure failure(0);
        EXPECT_FALSE(holder.SetValue(static_cast<const Value*>(&source)));
        EXPECT_FALSE(holder.HasValue());
    }
    {
        SCOPED_TRACE("a second rule without memory for its place is refused, and the first still holds");
        ValueHolder holder(kTypeInteger, &g_validatorZeroToOne);
        RangeValidator narrow(1, 1);
        {
            // The inner block ends the failure early, because the SetInteger calls after it need
            // memory.
            AllocationFailure failure(0);
            EXPECT_FALSE(holder.AddValidator(&narrow));
        }
        // 0 satisfies the first rule but not narrow, which allows 1 alone, so it shows whether
        // narrow was attached; 2 shows that the first rule is still in place.
        ASSERT_TRUE(holder.SetInteger(0));
        EXPECT_TRUE(holder.Validate()) << "the refused rule is not attached";
        ASSERT_TRUE(holder.SetInteger(2));
        EXPECT_FALSE(holder.Validate());
        EXPECT_TRUE(holder.AddValidator(&narrow)) << "with memory again";
        ASSERT_TRUE(holder.SetInteger(0));
        EXPECT_FALSE(holder.Validate()) << "the second rule refuses";
    }
}

// SettingDefault through the one class that implements it.
TEST(SettingsDefault, SetApplyAndReplace) {
    IniFileSetting setting(kTypeString, "DisplayName", nullptr, &g_validatorNonEmpty);
    EXPECT_FALSE(setting.HasDefault());
    EXPECT_FALSE(setting.ApplyDefault()) << "nothing to apply";

    StringValue source("Harbell Antivirus");
    EXPECT_TRUE(setting.SetDefault(&source));
    EXPECT_TRUE(setting.HasDefault());
    ASSERT_TRUE(source.SetText("changed after"));
    EXPECT_TRUE(setting.ApplyDefault());
    EXPECT_STREQ("Harbell Antivirus", setting.GetHolder().GetText()) << "the default is a copy";

    // The applied default is the setting's own copy: changing the default later
    // leaves the value alone.
    StringValue other("Other");
    EXPECT_TRUE(setting.SetDefault(&other));
    EXPECT_STREQ("Harbell Antivirus", setting.GetHolder().GetText());

    EXPECT_TRUE(setting.SetDefault(static_cast<const Value*>(nullptr)));
    EXPECT_FALSE(setting.HasDefault()) << "none removes the default";
    EXPECT_FALSE(setting.ApplyDefault());

    IntegerValue wrongType(3);
    // The type is not checked when a default is given, only when it is applied; the current value
    // survives that refusal.
    EXPECT_TRUE(setting.SetDefault(&wrongType));
    EXPECT_FALSE(setting.ApplyDefault()) << "a default of another type is not applied";
    EXPECT_STREQ("Harbell Antivirus", setting.GetHolder().GetText());

    AllocationFailure failure(0);
    // The setting still holds the integer default from before. The failed call drops it, so there
    // is no old default to fall back on.
    EXPECT_FALSE(setting.SetDefault(&source));
    EXPECT_FALSE(setting.HasDefault()) << "a copy that failed leaves no default";
}

TEST(SettingsDefault, FixedDefaultsAreCopiedWhenApplied) {
    IniFileSetting integer("Reboot", nullptr, 2, &g_validatorOneToThree);
    ASSERT_TRUE(integer.HasDefault());
    EXPECT_FALSE(integer.GetHolder().HasValue()) << "no current value until read, set or defaulted";
    ASSERT_TRUE(integer.ApplyDefault());
    EXPECT_EQ(2, integer.GetHolder().GetInteger());

    IniFileSetting empty("SuiteName", nullptr, "", &g_validatorNonEmpty);
    ASSERT_TRUE(empty.HasDefault());
    ASSERT_TRUE(empty.ApplyDefault());
    ASSERT_NE(nullptr, empty.GetHolder().GetText()) << "\"\" is a default with the empty text";
    EXPECT_STREQ("", empty.GetHolder().GetText());
    EXPECT_STREQ("SuiteName", empty.GetName());

    // A long default is copied only when applied: without memory the apply
    // fails, the holder is empty and the default stays; the next apply gives
    // the whole text.
    const std::string strLongDefault = LongText("Harbell");
    // The setting refers to the caller's text until it is applied, so the string must outlive the
    // setting; it is declared first and therefore destroyed last.
    IniFileSetting later("DefaultSuiteDir", nullptr, strLongDefault.c_str(), &g_validatorNonEmpty);
    // Gives the holder a value first, so that the failures below are seen to empty it. A default
    // of the wrong type, by contrast, leaves the old value in place.
    ASSERT_TRUE(later.ApplyDefault());
    for (int nAllowed : {0, 1}) {
        SCOPED_TRACE(nAllowed);
        AllocationFailure failure(nAllowed);
        EXPECT_FALSE(later.ApplyDefault());
        EXPECT_TRUE(later.HasDefault());
        EXPECT_FALSE(later.GetHolder().HasValue());
    }
    ASSERT_TRUE(later.ApplyDefault());
    EXPECT_STREQ(strLongDefault.c_str(), later.GetHolder().GetText());
    // Compares the two addresses, not the texts, which were found equal just above.
    EXPECT_NE(strLongDefault.c_str(), later.GetHolder().GetText()) << "the value's own copy";

    // A default set later replaces the fixed one, and none removes both.
    IntegerValue three(3);
    ASSERT_TRUE(integer.SetDefault(&three));
    ASSERT_TRUE(integer.ApplyDefault());
    EXPECT_EQ(3, integer.GetHolder().GetInteger());
    // The fixed 2 must not come back once the later default is removed.
    ASSERT_TRUE(integer.SetDefault(static_cast<const Value*>(nullptr)));
    EXPECT_FALSE(integer.HasDefault());
    EXPECT_FALSE(integer.ApplyDefault());
}

}  // namespace
