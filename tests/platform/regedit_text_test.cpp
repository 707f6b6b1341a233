// The host registry store's text model on its own: value lines, the whole
// text read and printed again, keys and values changed in it. No files.
#ifndef _WIN32
#include "platform/posix/regedit_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using regedit::KeyPath;
using regedit::RootText;
using regedit::Value;

// The bytes of a literal, zeros included, without the one the compiler adds.
template <size_t N>
std::string Bytes(const char (&achLiteral)[N]) {
    // N counts the zero the compiler adds, so N - 1 drops just that one: Bytes("def\0") is the
    // four bytes d, e, f and zero. Giving the length keeps the string from ending at the first
    // zero inside the literal.
    return std::string(achLiteral, N - 1);
}

// The bytes are in the machine's own order, so on a little-endian host Dword(0x2a) is 2a 00 00 00.
// The tests compare number data in this form because the model holds it as raw bytes too.
std::string Dword(DWORD dwValue) {
    return std::string(reinterpret_cast<const char*>(&dwValue), sizeof(dwValue));
}

// Null and the empty path add nothing and are accepted, and doubled or trailing backslashes give
// no empty parts. A leading backslash is refused, and the path must then stay as it was.
TEST(RegeditTextTest, KeyPathsSplitAtBackslashes) {
    struct Case {
        const char* pchPath;
        bool bAccepted;
        KeyPath aExpected;
    };
    const Case cases[] = {
        {nullptr, true, {"Base"}},
        {"", true, {"Base"}},
        {"SOFTWARE\\Tessivar", true, {"Base", "SOFTWARE", "Tessivar"}},
        {"SOFTWARE\\\\Tessivar\\", true, {"Base", "SOFTWARE", "Tessivar"}},
        {"\\SOFTWARE", false, {"Base"}},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        // Each case starts again from one part, which shows that the call appends to the path and
        // does not replace it.
        KeyPath aPath = {"Base"};
        EXPECT_EQ(c.bAccepted, regedit::AppendKeyPath(c.pchPath, aPath));
        EXPECT_EQ(c.aExpected, aPath);
    }
}

// A dword takes one to eight hex digits in either case, so nine digits or none are refused. Quoted
// text gains a closing zero in its bytes. The number in hex(...) is itself hexadecimal, so
// hex(12345) is type 0x12345, and hex without brackets is REG_BINARY. Each byte needs two digits,
// though blanks around the commas do no harm.
TEST(RegeditTextTest, ValueLines) {
    struct Case {
        const char* pchLine;
        bool bRead;
        std::string strName;
        DWORD dwType;
        std::string strData;
    };
    const Case cases[] = {
        {"\"Count\"=dword:0000002a", true, "Count", REG_DWORD, Dword(0x2a)},
        {"\"Count\"=dword:FFFFFFFF", true, "Count", REG_DWORD, Dword(0xFFFFFFFFu)},
        {"\"Count\"=dword:2a", true, "Count", REG_DWORD, Dword(0x2a)},
        {"\"Count\"=dword:", false, "", 0, ""},
        {"\"Count\"=dword:123456789", false, "", 0, ""},
        {"\"Count\"=dword:12g", false, "", 0, ""},
        {"\"Name\"=\"a \\\"b\\\" \\\\c\"", true, "Name", REG_SZ, Bytes("a \"b\" \\c\0")},
        {"\"a\\\\b\"=\"\"", true, "a\\b", REG_SZ, Bytes("\0")},
        {"@=\"def\"", true, "", REG_SZ, Bytes("def\0")},
        {"\"Text\" = \"spaced\"", true, "Text", REG_SZ, Bytes("spaced\0")},
        {"\"Text\"=\"unended", false, "", 0, ""},
        {"\"Text\"=\"x\" and more", false, "", 0, ""},
        {"Text=\"unquoted name\"", false, "", 0, ""},
        {"\"Open=\"x\"", false, "", 0, ""},
        {"\"Raw\"=hex(2):25,78,25,00", true, "Raw", REG_EXPAND_SZ, Bytes("%x%\0")},
        {"\"Long\"=hex(7):61, 00 ,62,00,00", true, "Long", REG_MULTI_SZ, Bytes("a\0b\0\0")},
        {"\"Big\"=hex(12345):00", true, "Big", 0x12345, Bytes("\0")},
        {"\"Bin\"=hex:01,AB", true, "Bin", REG_BINARY, Bytes("\x01\xab")},
        {"\"Empty\"=hex:", true, "Empty", REG_BINARY, ""},
        {"\"Bin\"=hex:01,a", false, "", 0, ""},
        {"\"Bin\"=hex:01;ab", false, "", 0, ""},
        {"\"Bin\"=hex():01", false, "", 0, ""},
        {"\"Odd\"=something this model does not read", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchLine);
        // No case expects these contents, so a field the parser forgets to set shows up as a
        // mismatch. After a refused line the value is not looked at, so nothing is promised about
        // it.
        Value value{"untouched", 99, "untouched"};
        ASSERT_EQ(c.bRead, regedit::ParseValue(c.pchLine, value));
        if (c.bRead) {
            EXPECT_EQ(c.strName, value.strName);
            EXPECT_EQ(c.dwType, value.dwType);
            EXPECT_EQ(c.strData, value.strData);
        }
    }
}

// Every value is written in a form that reads back as the same name, type and bytes.
TEST(RegeditTextTest, ValuesAreWrittenInAFormThatReadsBack) {
    // One row gives both directions: the value to format, and the exact line it must become before
    // that line is parsed again.
    struct Case {
        Value value;
        const char* pchLine;
    };
    // The quoted form serves only text that ends in its one zero and has no line end inside; other
    // REG_SZ data falls back to hex(1). In the same way a REG_DWORD that is not four bytes long
    // becomes hex(4), so three bytes come back as three. Only REG_BINARY is written without its
    // type number.
    const Case cases[] = {
        {{"Name", REG_SZ, Bytes("a \"b\" \\c\0")}, "\"Name\"=\"a \\\"b\\\" \\\\c\""},
        {{"", REG_SZ, Bytes("def\0")}, "@=\"def\""},
        {{"Empty", REG_SZ, Bytes("\0")}, "\"Empty\"=\"\""},
        // Texts the quotes cannot hold: no zero, a zero inside, a line end, nothing at all.
        {{"Unended", REG_SZ, "ab"}, "\"Unended\"=hex(1):61,62"},
        {{"Inner", REG_SZ, Bytes("a\0b\0")}, "\"Inner\"=hex(1):61,00,62,00"},
        {{"Broken", REG_SZ, Bytes("a\nb\0")}, "\"Broken\"=hex(1):61,0a,62,00"},
        {{"Nothing", REG_SZ, ""}, "\"Nothing\"=hex(1):"},
        {{"Count", REG_DWORD, Dword(7)}, "\"Count\"=dword:00000007"},
        {{"Count", REG_DWORD, Dword(0xDEADBEEFu)}, "\"Count\"=dword:deadbeef"},
        {{"Short", REG_DWORD, Bytes("\x01\x02\x03")}, "\"Short\"=hex(4):01,02,03"},
        {{"Bin", REG_BINARY, Bytes("\x01\xab")}, "\"Bin\"=hex:01,ab"},
        {{"Bin", REG_BINARY, ""}, "\"Bin\"=hex:"},
        {{"None", REG_NONE, ""}, "\"None\"=hex(0):"},
        {{"Raw", REG_EXPAND_SZ, Bytes("%x%\0")}, "\"Raw\"=hex(2):25,78,25,00"},
        {{"Big", 0x12345, Bytes("\0")}, "\"Big\"=hex(12345):00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchLine);
        std::string strLine = regedit::FormatValue(c.value);
        EXPECT_EQ(c.pchLine, strLine);
        Value back{"untouched", 99, "untouched"};
        // A line that does not parse ends the test here, because the comparisons below would only
        // see the placeholder contents.
        ASSERT_TRUE(regedit::ParseValue(strLine, back));
        EXPECT_EQ(c.value.strName, back.strName);
        EXPECT_EQ(c.value.dwType, back.dwType);
        EXPECT_EQ(c.value.strData, back.strData);
    }
}

// Input with the oddities a hand edit can bring: blanks around a line, a value continued after a
// backslash, a line the model cannot read, repeated blank lines, and no line end at the very end.
// Two sections only resemble the root, one by a longer root name and one by an empty part after
// it. The last section does belong to the root, although it is spelled in lower case.
const char kHandEdited[] =
    "REGEDIT4\n"
    "\n"
    "; exported by hand\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessivar]\n"
    "; a comment in a key\n"
    "  \"Text\" = \"hand \\\"made\\\"\"  \n"
    "\"Long\"=hex(7):61,00,62,\\\n"
    "  00,00\n"
    "\"Odd\"=something this model does not read\n"
    "\n"
    "\n"
    "[HKEY_CURRENT_USER\\Elsewhere]\n"
    "\"x\"=\"y\"\n"
    "[HKEY_LOCAL_MACHINEX\\Lookalike]\n"
    "[HKEY_LOCAL_MACHINE\\\\Leading]\n"
    "[hkey_local_machine\\software\\tessivar\\Harbell]\n"
    "\"Count\"=dword:00000007";

// Printed again: one header, a blank line before each section and at the end,
// CR LF line ends, and every line kept as it stood, blanks and all.
const char kHandEditedPrinted[] =
    "REGEDIT4\r\n"
    "; exported by hand\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessivar]\r\n"
    "; a comment in a key\r\n"
    "  \"Text\" = \"hand \\\"made\\\"\"  \r\n"
    "\"Long\"=hex(7):61,00,62,\\\r\n"
    "  00,00\r\n"
    "\"Odd\"=something this model does not read\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Elsewhere]\r\n"
    "\"x\"=\"y\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINEX\\Lookalike]\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\\\Leading]\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\software\\tessivar\\Harbell]\r\n"
    "\"Count\"=dword:00000007\r\n"
    "\r\n";

// Turns each LF into the given line end, so one sample serves all three conventions: with CR LF,
// "a\nb" becomes a, CR, LF, b. The one-character string gives both branches of the conditional the
// same type.
std::string WithLineEnds(const std::string& strText, const std::string& strLineEnd) {
    std::string strOut;
    for (char ch : strText) {
        strOut += ch == '\n' ? strLineEnd : std::string(1, ch);
    }
    return strOut;
}

// The three line ends must print alike. Printing moves blank lines and writes the root's name as
// the object was given it, so hkey_local_machine comes out in capitals while the rest of that path
// keeps its spelling.
TEST(RegeditTextTest, TextIsPrintedAsItWasRead) {
    for (const char* pchLineEnd : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(pchLineEnd));
        RootText text("HKEY_LOCAL_MACHINE");
        text.Parse(WithLineEnds(kHandEdited, pchLineEnd));
        std::string strPrinted = text.Serialize();
        EXPECT_EQ(kHandEditedPrinted, strPrinted);
        // A fresh object reads the printed text, so nothing kept from the first parse can help.
        // Printing that again must change nothing, or the text would drift with each save.
        RootText again("HKEY_LOCAL_MACHINE");
        again.Parse(strPrinted);
        EXPECT_EQ(strPrinted, again.Serialize());
    }
}

// Even with nothing read, the header and the closing blank line are printed. The empty path stands
// for the root, which exists without any section.
TEST(RegeditTextTest, EmptyTextIsAnEmptyStore) {
    RootText text("HKEY_CURRENT_USER");
    text.Parse("");
    EXPECT_EQ("REGEDIT4\r\n\r\n", text.Serialize());
    EXPECT_TRUE(text.KeyExists({}));
    EXPECT_FALSE(text.KeyExists({"Software"}));
}

TEST(RegeditTextTest, KeysOfThisRootOnly) {
    RootText text("HKEY_LOCAL_MACHINE");
    text.Parse(kHandEdited);
    struct Case {
        KeyPath aPath;
        bool bExists;
    };
    // Paths are compared part by part and without regard to case, so "Tess" does not match
    // "Tessivar". The section with a doubled backslash after the root is kept in the text but
    // cannot be reached as a key.
    const Case cases[] = {
        {{}, true},
        {{"SOFTWARE", "Tessivar"}, true},
        {{"software", "TESSIVAR"}, true},
        {{"SOFTWARE"}, true},  // only through the keys below it
        {{"SOFTWARE", "Tessivar", "Harbell"}, true},
        {{"SOFTWARE", "Tess"}, false},
        {{"Elsewhere"}, false},  // another root's section
        {{"Lookalike"}, false},
        {{"Leading"}, false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].bExists, text.KeyExists(cases[i].aPath));
    }
    Value value{"", 0, ""};
    // The value is in the text, but under HKEY_CURRENT_USER, so a lookup through this root must
    // miss it.
    EXPECT_FALSE(text.QueryValue({"Elsewhere"}, "x", value));
}

// CreateKey returns true only when the key was not there before, and a call that returns false
// here leaves the text unchanged.
TEST(RegeditTextTest, CreatedKeysTakeTheSpellingOfTheKeysAboveThem) {
    RootText text("HKEY_LOCAL_MACHINE");
    text.Parse("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessivar]\r\n");
    EXPECT_FALSE(text.CreateKey({"software", "TESSIVAR"}));
    EXPECT_FALSE(text.CreateKey({"Software"}));  // exists through the key below it
    // Two keys are missing on this path, and each gets its own section, the parent first. The
    // parts that exist are written as SOFTWARE\Tessivar, as they already stand in the text, not as
    // the caller spelled them.
    EXPECT_TRUE(text.CreateKey({"software", "tessivar", "Harbell", "Setup"}));
    // Harbell came into being as a step on the way to Setup, so it counts as existing now.
    EXPECT_FALSE(text.CreateKey({"SOFTWARE", "Tessivar", "HARBELL"}));
    // There is no section for SOFTWARE alone: the key existed through Tessivar, so creating it
    // added nothing. The header appears although the parsed text had none.
    const char kCreated[] =
        "REGEDIT4\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessivar]\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessivar\\Harbell]\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessivar\\Harbell\\Setup]\r\n"
        "\r\n";
    EXPECT_EQ(kCreated, text.Serialize());
}

TEST(RegeditTextTest, ValuesAreFoundByNameWithoutRegardToCase) {
    RootText text("HKEY_LOCAL_MACHINE");
    text.Parse(kHandEdited);
    const KeyPath aTessivar = {"SOFTWARE", "Tessivar"};
    Value value{"", 0, ""};
    // The name that comes back is the one in the text, "Text", and not the one asked for.
    ASSERT_TRUE(text.QueryValue(aTessivar, "TEXT", value));
    EXPECT_EQ("Text", value.strName);
    EXPECT_EQ(Bytes("hand \"made\"\0"), value.strData);
    // The value stands on two lines joined by a backslash; 61,00,62 and 00,00 must be read as one
    // list of five bytes.
    ASSERT_TRUE(text.QueryValue(aTessivar, "long", value));
    EXPECT_EQ(static_cast<DWORD>(REG_MULTI_SZ), value.dwType);
    EXPECT_EQ(Bytes("a\0b\0\0"), value.strData);
    // A line the model cannot read is no value, a part of a name does not match, and a key does
    // not answer for values of the keys below it.
    EXPECT_FALSE(text.QueryValue(aTessivar, "Odd", value));
    EXPECT_FALSE(text.QueryValue(aTessivar, "Tex", value));
    EXPECT_FALSE(text.QueryValue({"SOFTWARE"}, "Text", value));

    // With two lines of one name, the first counts.
    RootText twice("HKEY_CURRENT_USER");
    twice.Parse("[HKEY_CURRENT_USER\\K]\r\n\"v\"=\"first\"\r\n\"V\"=\"second\"\r\n");
    ASSERT_TRUE(twice.QueryValue({"K"}, "v", value));
    EXPECT_EQ(Bytes("first\0"), value.strData);
    // One call removes one line, the first that matches. Asked for "V", it takes the line named
    // "v", and the second line then becomes the one that is found.
    ASSERT_TRUE(twice.DeleteValue({"K"}, "V"));
    ASSERT_TRUE(twice.QueryValue({"K"}, "v", value));
    EXPECT_EQ(Bytes("second\0"), value.strData);
}

TEST(RegeditTextTest, ChangesRewriteOnlyTheirOwnLine) {
    RootText text("HKEY_LOCAL_MACHINE");
    text.Parse(kHandEdited);
    const KeyPath aTessivar = {"SOFTWARE", "Tessivar"};
    // An existing value keeps its place and the spelling of its name.
    text.SetValue(aTessivar, Value{"LONG", REG_DWORD, Dword(42)});
    // A new one goes at the end of its own key, not of the text.
    text.SetValue(aTessivar, Value{"New", REG_SZ, Bytes("n\0")});
    // A key that exists only through the keys below it gets its section.
    text.SetValue({"SOFTWARE"}, Value{"", REG_SZ, Bytes("top\0")});
    // The section stays when its last value goes, so the key still exists.
    EXPECT_TRUE(text.DeleteValue({"SOFTWARE", "TESSIVAR", "harbell"}, "COUNT"));
    // An unreadable line cannot be deleted as a value, and a missing key is reported in the same
    // way as a missing value.
    EXPECT_FALSE(text.DeleteValue(aTessivar, "Odd"));
    EXPECT_FALSE(text.DeleteValue({"SOFTWARE", "Missing"}, "Text"));
    // Both lines of the old "Long" give way to a single one. "New" follows the unreadable line,
    // the last of its key, and the section for SOFTWARE comes at the end of the text because there
    // was none to fill.
    const char kChanged[] =
        "REGEDIT4\r\n"
        "; exported by hand\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessivar]\r\n"
        "; a comment in a key\r\n"
        "  \"Text\" = \"hand \\\"made\\\"\"  \r\n"
        "\"Long\"=dword:0000002a\r\n"
        "\"Odd\"=something this model does not read\r\n"
        "\"New\"=\"n\"\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Elsewhere]\r\n"
        "\"x\"=\"y\"\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINEX\\Lookalike]\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\\\Leading]\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\software\\tessivar\\Harbell]\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n"
        "@=\"top\"\r\n"
        "\r\n";
    EXPECT_EQ(kChanged, text.Serialize());
}

}  // namespace
#endif
