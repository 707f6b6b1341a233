// The last-error message and the error formatter.
#include "interface/last_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One call of the formatter and the exact message it must leave behind. The setting and the
// product may be null.
struct FormatCase {
    OperationKind nKind;
    Status nStatus;
    const char* pchSetting;
    const char* pchProduct;
    const char* pchExpected;
};

// The kind chooses between reading and writing and decides whether a product is named; the status
// chooses the sentence. In the expected texts a storage failure has no line end, while the other
// messages close with "\n". A null name appears as "(null)" and is no reason to fail. The table
// samples the combinations and does not hold every one.
TEST(LastErrorTest, FormatterTextsByKindAndStatus) {
    const FormatCase cases[] = {
        {kOperationGeneralRead, kStatusStorageFailure, "SuiteName", nullptr,
         "Unable to read general setting SuiteName"},
        {kOperationGeneralWrite, kStatusStorageFailure, "UserMode", nullptr,
         "Unable to write general setting UserMode"},
        {kOperationGeneralRead, kStatusInvalidValue, "Reboot", nullptr, "General setting Reboot is invalid\n"},
        {kOperationGeneralWrite, kStatusNoMemory, "SetupMode", nullptr,
         "Memory allocation failed during writing general setting SetupMode\n"},
        {kOperationGeneralRead, kStatusRefused, nullptr, nullptr,
         "Unspecified error has occured during reading general setting (null)\n"},
        {kOperationProductRead, kStatusStorageFailure, "ShortName", nullptr,
         "Unable to read setting ShortName for the product (null)"},
        {kOperationProductWrite, kStatusStorageFailure, "InstallMode", "Harbell Viewer",
         "Unable to write setting InstallMode for the product Harbell Viewer"},
        {kOperationProductRead, kStatusInvalidValue, "Visible", "Harbell Viewer",
         "Setting Visible for the product Harbell Viewer is invalid\n"},
        {kOperationProductWrite, kStatusNoMemory, "InstallMode", "Harbell Viewer",
         "Memory allocation failed during writing setting InstallMode for the product Harbell Viewer\n"},
        {kOperationProductRead, kStatusRefused, nullptr, nullptr,
         "Unspecified error has occured during reading setting (null) for the product (null)\n"},
        // Statuses the formatter does not name read like "unspecified".
        {kOperationProductWrite, kStatusPhaseRefused, "Hidden", "P",
         "Unspecified error has occured during writing setting Hidden for the product P\n"},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const FormatCase& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        // Cleared first, so that a message left by the case before cannot pass for this one's.
        LastError::Clear();
        // Format returns the status it was given, so a caller can record the message and pass the
        // status on in one statement.
        EXPECT_EQ(c.nStatus, LastError::Format(c.nKind, c.nStatus, c.pchSetting, c.pchProduct));
        EXPECT_STREQ(c.pchExpected, LastError::Get());
    }
}

TEST(LastErrorTest, LongProductNameIsCutTo1023Characters) {
    // The text before the name has 49 characters, so the full message would have 1049; the cut at
    // 1023 drops the last 26 characters of the name.
    std::string product(1000, 'p');
    LastError::Format(kOperationProductRead, kStatusStorageFailure, "ShortName", product.c_str());
    std::string message = LastError::Get();
    std::string full = "Unable to read setting ShortName for the product " + product;
    ASSERT_EQ(1023u, message.size());
    EXPECT_EQ(full.substr(0, 1023), message);
}

TEST(LastErrorTest, InvalidParameterNamesTheFunctionWithoutLineEnd) {
    EXPECT_EQ(kStatusInvalidParameter, LastError::InvalidParameter("KAVORI_InitializeProductInfo"));
    EXPECT_STREQ("Invalid parameter in the function KAVORI_InitializeProductInfo", LastError::Get());
    // Clear leaves an empty string rather than null, so the result of Get can still be read as
    // text.
    LastError::Clear();
    EXPECT_STREQ("", LastError::Get());
}

TEST(LastErrorTest, SetCutsLongTexts) {
    std::string text(2000, 'x');
    // Set has the same limit as Format: 1023 of the 2000 characters stay.
    LastError::Set(text.c_str());
    EXPECT_EQ(std::string(1023, 'x'), LastError::Get());
}

}  // namespace
