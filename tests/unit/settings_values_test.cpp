// Values and validators: types, copies, the two string states, the unsigned
// range rule, and what running out of memory leaves behind.
#include "settings/validators.h"
#include "settings/value.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each clone is read twice, before and after the original changes to 42, so a clone that shared
// its number with the original would pass the first check and fail the second.
TEST(SettingsValues, IntegerValueKeepsAllThirtyTwoBits) {
    IntegerValue zero;
    EXPECT_EQ(kTypeInteger, zero.GetType());
    EXPECT_EQ(0, zero.GetInteger());

    // The last two entries are the ends of the LONG range, 2147483647 and -2147483648; a detour
    // through a narrower or a floating type of 24 bits would change them.
    const LONG values[] = {0, 1, -1, 0x7FFFFFFF, static_cast<LONG>(0x80000000u)};
    for (LONG nValue : values) {
        SCOPED_TRACE(nValue);
        IntegerValue value(nValue);
        std::unique_ptr<Value> pCopy;
        // The fatal ASSERT forms stop the test here, because the lines below dereference pCopy.
        ASSERT_TRUE(value.Clone(pCopy));
        ASSERT_NE(nullptr, pCopy);
        EXPECT_EQ(kTypeInteger, pCopy->GetType());
        EXPECT_EQ(nValue, static_cast<IntegerValue*>(pCopy.get())->GetInteger());
        value.SetInteger(42);
        EXPECT_EQ(nValue, static_cast<IntegerValue*>(pCopy.get())->GetInteger()) << "the copy is its own";
    }
}

// Callers tell the two states apart by the pointer alone: no text is nullptr, an empty text is a
// valid pointer to a terminator. SetText must report success for both, since setting none is not a
// failure.
TEST(SettingsValues, NoTextAndEmptyTextAreDifferent) {
    StringValue none;
    EXPECT_EQ(kTypeString, none.GetType());
    EXPECT_EQ(nullptr, none.GetText());

    StringValue empty("");
    ASSERT_NE(nullptr, empty.GetText());
    EXPECT_STREQ("", empty.GetText());

    StringValue text("Harbell");
    EXPECT_TRUE(text.SetText(nullptr));
    EXPECT_EQ(nullptr, text.GetText()) << "none gives no text, not an empty one";
    EXPECT_TRUE(text.SetText("again"));
    EXPECT_STREQ("again", text.GetText());
}

TEST(SettingsValues, StringValueOwnsItsCopy) {
    // A text kept in the value and one with memory of its own.
    for (const std::string& strText : {std::string("readme"), LongText("readme")}) {
        SCOPED_TRACE(strText);
        std::string strSource = strText;
        StringValue value(strSource.c_str());
        // Changing the source afterwards exposes a value that kept only the pointer: it would now
        // read "Xeadme" instead of "readme".
        strSource[0] = 'X';
        EXPECT_EQ(strText, value.GetText());
        // Its own text as the new text.
        EXPECT_TRUE(value.SetText(value.GetText()));
        // SetText was given a pointer into the value itself, so the old text must stay readable
        // until the new one is in place; clearing it first would leave nothing to copy.
        EXPECT_EQ(strText, value.GetText());
    }
    // From a text with memory of its own to one kept in the value, and back: its own texts each time.
    const std::string strLong = LongText("long");
    StringValue value(strLong.c_str());
    // The argument points three characters before the end of the value's own long text, so it is
    // "...", short enough to be kept inside the value. The separate memory it is read from may be
    // released only after those characters are copied.
    EXPECT_TRUE(value.SetText(value.GetText() + strLong.size() - 3));
    EXPECT_STREQ("...", value.GetText());
    EXPECT_TRUE(value.SetText(strLong.c_str()));
    EXPECT_EQ(strLong, value.GetText());
}

TEST(SettingsValues, TextsOfEveryLengthAreCopiedWhole) {
    // Short texts are copied in pieces by their length: each length around
    // the pieces' sizes, from another text and from the value's own.
    for (size_t cch = 0; cch <= StringValue::kInlineSize + 1; ++cch) {
        SCOPED_TRACE(cch);
        std::string strText;
        for (size_t n = 0; n < cch; ++n) {
            strText += static_cast<char>('a' + n % 26);
        }
        StringValue value;
        EXPECT_TRUE(value.SetText(strText.c_str(), strText.size()));
        EXPECT_EQ(strText, value.GetText());
        if (cch > 0) {
            // One character on: the old and the new text overlap.
            EXPECT_TRUE(value.SetText(value.GetText() + 1, cch - 1));
            EXPECT_EQ(strText.substr(1), value.GetText());
        }
        StringValue measured(strText.c_str());
        EXPECT_EQ(strText, measured.GetText());
    }
}

TEST(SettingsValues, CloneKeepsTheStringState) {
    struct Case {
        const char* pchName;
        const char* pchText;
    };
    const Case cases[] = {{"no text", nullptr}, {"empty text", ""}, {"text", "hbuninst.exe"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        StringValue value(c.pchText);
        std::unique_ptr<Value> pCopy;
        ASSERT_TRUE(value.Clone(pCopy));
        ASSERT_NE(nullptr, pCopy);
        ASSERT_EQ(kTypeString, pCopy->GetType());
        const char* pchCopy = static_cast<StringValue*>(pCopy.get())->GetText();
        if (c.pchText == nullptr) {
            EXPECT_EQ(nullptr, pchCopy);
        } else {
            ASSERT_NE(nullptr, pchCopy);
            EXPECT_STREQ(c.pchText, pchCopy);
            // EXPECT_NE on two char pointers compares addresses, not characters, so equal texts at
            // different places pass.
            EXPECT_NE(value.GetText(), pchCopy) << "the copy has its own text";
        }
    }
}

// In each block the value that needs memory is built before the AllocationFailure, or its own
// allocation would fail already. The block's end restores allocation, so no failure carries over
// into the next case.
TEST(SettingsValues, MemoryExhaustion) {
    {
        SCOPED_TRACE("SetText without memory: 0 and no text");
        StringValue value(LongText("old").c_str());
        AllocationFailure failure(0);
        // A failed SetText does not keep the old text: the value ends up with none, so a caller
        // cannot fall back on "old".
        EXPECT_FALSE(value.SetText(LongText("new").c_str()));
        EXPECT_EQ(nullptr, value.GetText());
        EXPECT_TRUE(value.SetText(nullptr)) << "none needs no memory";
    }
    {
        SCOPED_TRACE("constructor without memory: a value without text");
        AllocationFailure failure(0);
        StringValue value(LongText("lost").c_str());
        EXPECT_EQ(nullptr, value.GetText());
    }
    {
        SCOPED_TRACE("a short text is kept in the value: no memory needed, up to the longest");
        // One place of kInlineSize goes to the terminator, which makes kInlineSize - 1 the longest
        // text kept inside.
        const std::string strLongest(StringValue::kInlineSize - 1, 's');
        for (const char* pchText : {"", "new", strLongest.c_str()}) {
            // Every round starts from a long text with separate memory, so the switch to a text
            // kept inside is tested while allocation fails.
            StringValue value(LongText("old").c_str());
            AllocationFailure failure(0);
            EXPECT_TRUE(value.SetText(pchText));
            EXPECT_STREQ(pchText, value.GetText());
            EXPECT_TRUE(value.SetText(value.GetText())) << "its own text";
            EXPECT_STREQ(pchText, value.GetText());
        }
        StringValue value;
        AllocationFailure failure(0);
        EXPECT_FALSE(value.SetText(std::string(StringValue::kInlineSize, 'l').c_str())) << "one more needs memory";
    }
    const struct {
        const char* pchName;
        // Clone allocates the object first and its text second: 0 fails the object, 1 lets the
        // object through and fails the text.
        int nAllowed;
    } cloneCases[] = {{"no memory for the value", 0}, {"no memory for its text", 1}};
    for (const auto& c : cloneCases) {
        SCOPED_TRACE(c.pchName);
        const std::string strText = LongText("text");
        StringValue value(strText.c_str());
        // The output starts out holding another value, which shows that a failed clone clears it
        // and does not leave the old content for the caller to mistake for a copy.
        std::unique_ptr<Value> pCopy(new IntegerValue(5));
        AllocationFailure failure(c.nAllowed);
        EXPECT_FALSE(value.Clone(pCopy));
        EXPECT_EQ(nullptr, pCopy) << "a failed clone leaves none";
        EXPECT_STREQ(strText.c_str(), value.GetText());
    }
    {
        SCOPED_TRACE("integer clone without memory");
        IntegerValue value(3);
        std::unique_ptr<Value> pCopy;
        AllocationFailure failure(0);
        EXPECT_FALSE(value.Clone(pCopy));
        EXPECT_EQ(nullptr, pCopy);
    }
    {
        SCOPED_TRACE("a clone without text needs no memory for a text");
        StringValue value;
        std::unique_ptr<Value> pCopy;
        // The single allowed allocation goes to the object; a second one for the missing text
        // would fail the clone.
        AllocationFailure failure(1);
        EXPECT_TRUE(value.Clone(pCopy));
        ASSERT_NE(nullptr, pCopy);
        EXPECT_EQ(nullptr, static_cast<StringValue*>(pCopy.get())->GetText());
    }
}

// Kinds 1 to 4 give the addresses of shared global validators, which the caller must not delete.
// Any other kind tested gives nullptr, so the result has to be checked before use.
TEST(SettingsValidators, KindsAndRules) {
    EXPECT_EQ(nullptr, GetValidator(0));
    EXPECT_EQ(nullptr, GetValidator(5));
    EXPECT_EQ(nullptr, GetValidator(0xFFFFFFFFu));
    EXPECT_EQ(&g_validatorZeroToOne, GetValidator(1));
    EXPECT_EQ(&g_validatorZeroToTwo, GetValidator(2));
    EXPECT_EQ(&g_validatorOneToThree, GetValidator(3));
    EXPECT_EQ(&g_validatorNonEmpty, GetValidator(4));

    IntegerValue minusOne(-1);
    IntegerValue zero(0);
    IntegerValue one(1);
    IntegerValue two(2);
    IntegerValue three(3);
    IntegerValue four(4);
    StringValue noText;
    StringValue empty("");
    StringValue digitOne("1");
    StringValue letter("x");

    struct Case {
        const char* pchName;
        unsigned int nKind;
        const Value* pValue;
        BOOL bAccepted;
    };
    const Case cases[] = {
        // -1 is 0xFFFFFFFF to the unsigned comparison: above every range.
        {"[0,1] -1", 1, &minusOne, FALSE},
        {"[0,1] 0", 1, &zero, TRUE},
        {"[0,1] 1", 1, &one, TRUE},
        {"[0,1] 2", 1, &two, FALSE},
        {"[0,2] 2", 2, &two, TRUE},
        {"[0,2] 3", 2, &three, FALSE},
        {"[0,2] -1", 2, &minusOne, FALSE},
        {"[1,3] 0", 3, &zero, FALSE},
        {"[1,3] 1", 3, &one, TRUE},
        {"[1,3] 2", 3, &two, TRUE},
        {"[1,3] 3", 3, &three, TRUE},
        {"[1,3] 4", 3, &four, FALSE},
        {"[0,1] the text 1", 1, &digitOne, FALSE},
        {"[0,1] none", 1, nullptr, FALSE},
        {"non-empty, no text", 4, &noText, FALSE},
        {"non-empty, empty text", 4, &empty, FALSE},
        {"non-empty, an integer", 4, &one, FALSE},
        {"non-empty, none", 4, nullptr, FALSE},
        {"non-empty, one character", 4, &letter, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        const Validator* pValidator = GetValidator(c.nKind);
        ASSERT_NE(nullptr, pValidator);
        // The comparison is with TRUE itself, so Check has to return exactly 1 for accepted;
        // another nonzero number would fail here.
        EXPECT_EQ(c.bAccepted, pValidator->Check(c.pValue));
    }
}

TEST(SettingsValidators, TypedStepsBehindCheck) {
    // Both ends belong to the range. The upper one lies above the largest positive LONG: compared
    // as signed it would be -16, and even 10 would be refused.
    RangeValidator range(10, 0xFFFFFFF0u);
    EXPECT_FALSE(range.CheckInteger(9));
    EXPECT_TRUE(range.CheckInteger(10));
    EXPECT_TRUE(range.CheckInteger(0xFFFFFFF0u));
    EXPECT_FALSE(range.CheckInteger(0xFFFFFFF1u));
    IntegerValue negative(-16);  // 0xFFFFFFF0
    // Check passes the integer on as unsigned, so -16 becomes 4294967280, exactly the upper end,
    // and is accepted.
    EXPECT_TRUE(range.Check(&negative));

    NonEmptyStringValidator nonEmpty;
    EXPECT_FALSE(nonEmpty.CheckString(nullptr));
    EXPECT_FALSE(nonEmpty.CheckString(""));
    // A single space counts as text, as nothing is trimmed before the test for emptiness.
    EXPECT_TRUE(nonEmpty.CheckString(" "));
}

}  // namespace
