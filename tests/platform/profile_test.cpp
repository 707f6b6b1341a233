// The private-profile (INI) calls. In the Windows build the same tables run
// against the system's own implementation, which makes them a check of what
// we expect from it; in the host build they check our layer.
#include "platform/call_snapshot.h"
#include "platform/platform.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Drives GetPrivateProfileStringA, GetPrivateProfileIntA and WritePrivateProfileStringA with small
// INI texts and compares the returned text, counts and file contents with fixed expectations. A
// test puts bytes into the fixture's file with WriteIni or through the write call itself, then
// reads back through Read or ReadText, which wraps the string call in buffer checks based on this
// fill byte. Table rows run in order against one path, so later rows may depend on what earlier
// ones left there. The tests under the host guard near the end also inspect inodes, links, modes
// and directory contents.
const unsigned char kFill = 0xcc;
// Room for every value in the tables, so a row is cut only where it names a smaller size; the
// 3003-byte value in OverLongValueIsCutToTheBuffer is the one that exceeds it.
const DWORD kTextSize = 1024;

// GoogleTest builds a new fixture object for each test, so the directory is new too and
// settings.ini does not exist until a test writes it. The missing-file tests depend on that.
class ProfileTest : public ::testing::Test {
protected:
    // Returns a temporary string. Passing Ini().c_str() straight into a call is fine because the
    // temporary lives to the end of the full expression; storing that pointer would leave it
    // dangling.
    std::string Ini() const { return dir.File("settings.ini"); }
    void WriteIni(const std::string& strContent) const { WriteFileBytes(Ini(), strContent); }

    // What a string read returns, with the buffer checked around the text.
    std::string ReadText(const char* pchSection, const char* pchKey, const char* pchDefault, DWORD dwSize,
                         DWORD* pdwResult) const {
        // One byte more than the call is told about. With dwSize 6, bytes 0 to 5 belong to the
        // call and byte 6 must still hold the fill afterwards. Filling the rest as well keeps a
        // missing terminator from passing as a zero that was there before.
        std::vector<char> aBuffer(dwSize + 1, static_cast<char>(kFill));
        DWORD dwResult =
            GetPrivateProfileStringA(pchSection, pchKey, pchDefault, aBuffer.data(), dwSize, Ini().c_str());
        *pdwResult = dwResult;
        // The result counts characters without the terminator, so it has to stay below the size. A
        // dwSize of 0 can never satisfy this, which is why the zero-size test calls the API
        // directly.
        EXPECT_LT(dwResult, dwSize);
        // A fatal assertion cannot be used in a function that returns a value, so this return is
        // what keeps a bad count from indexing past the buffer below.
        if (dwResult >= dwSize) {
            return std::string();
        }
        EXPECT_EQ(aBuffer[dwResult], '\0') << "the text is not terminated";
        EXPECT_EQ(static_cast<unsigned char>(aBuffer[dwSize]), kFill) << "written past the buffer";
        // Built from the returned count rather than up to the first zero, so a stray zero inside
        // the text makes the comparison fail instead of hiding the rest.
        return std::string(aBuffer.data(), dwResult);
    }

    // The marker default separates a key that is not found from one with an empty value: "Empty="
    // reads as an empty string, a missing key as "<absent>". Tests that use the marker must not
    // store it as a value.
    std::string Read(const char* pchSection, const char* pchKey) const {
        DWORD dwResult = 0;
        return ReadText(pchSection, pchKey, "<absent>", kTextSize, &dwResult);
    }

    TempDir dir;
};

// Several lines are traps for particular rows. "Word=error" equals the default most rows pass, and
// "Cap=Error" shows that the value's case is kept. "[general]" repeats "[General]" in another case
// with a different Key, so a lookup that picks the later section returns the wrong text.
// "[Brackets]x]" has the name "Brackets]x", which runs to the last bracket.
const char kBasicFile[] =
    "; a comment line\r\n"
    "[General]\r\n"
    "Key=Value\r\n"
    "  Spaced Key  =   spaced value   \r\n"
    "Empty=\r\n"
    "Word=error\r\n"
    "Cap=Error\r\n"
    "Semicolon=a;b ; c\r\n"
    "Equals=a=b\r\n"
    ";Hidden=commented out\r\n"
    "NoEquals\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "Double=\"quoted text\"\r\n"
    "Single='single'\r\n"
    "Mixed=\"mixed'\r\n"
    "Inner=\"a\"b\"\r\n"
    "Lone=\"\r\n"
    "[  Spaced Section  ]  \r\n"
    "inside=1\r\n"
    "[general]\r\n"
    "Key=from the second section\r\n"
    "OnlyInSecond=2\r\n"
    "[Brackets]x]\r\n"
    "b=3\r\n";

// The expected count is taken from pchExpected with strlen, so that field must not be null or
// contain a zero byte. Only the default may be null, which the API accepts.
struct StringCase {
    const char* pchSection;
    const char* pchKey;
    const char* pchDefault;
    DWORD dwSize;
    const char* pchExpected;
};

TEST_F(ProfileTest, StringReadsFollowThePlatformRules) {
    // The quoted rows near the buffer limit are easy to get wrong. The text without its quotes has
    // 11 characters; size 12 would hold them and the terminator, yet the row expects only the 10
    // of "quoted tex". Size 13 gives all 11, and size 5 gives the plain cut of 4.
    const StringCase cases[] = {
        {"General", "Key", "error", kTextSize, "Value"},
        {"GENERAL", "kEy", "error", kTextSize, "Value"},
        {" General ", "  Key ", "error", kTextSize, "Value"},
        {"General", "Spaced Key", "error", kTextSize, "spaced value"},
        {"General", "Missing", "error", kTextSize, "error"},
        {"Missing", "Key", "error", kTextSize, "error"},
        {"General", "Empty", "error", kTextSize, ""},
        {"General", "Word", "error", kTextSize, "error"},
        {"General", "Cap", "error", kTextSize, "Error"},
        {"General", "Semicolon", "error", kTextSize, "a;b ; c"},
        {"General", "Equals", "error", kTextSize, "a=b"},
        {"General", "Hidden", "error", kTextSize, "error"},
        {"General", "NoEquals", "error", kTextSize, "error"},
        {"General", "Dup", "error", kTextSize, "first"},
        {"General", "Double", "error", kTextSize, "quoted text"},
        {"General", "Single", "error", kTextSize, "single"},
        {"General", "Mixed", "error", kTextSize, "\"mixed'"},
        {"General", "Inner", "error", kTextSize, "a\"b"},
        {"General", "Lone", "error", kTextSize, "\""},
        // Only the first of two sections of one name is searched.
        {"General", "OnlyInSecond", "error", kTextSize, "error"},
        {"Spaced Section", "inside", "error", kTextSize, "1"},
        {"Brackets]x", "b", "error", kTextSize, "3"},
        // Cut to the buffer; a quoted value loses its closing quote only when it fits.
        {"General", "Key", "error", 1, ""},
        {"General", "Key", "error", 2, "V"},
        {"General", "Key", "error", 5, "Valu"},
        {"General", "Key", "error", 6, "Value"},
        {"General", "Double", "error", 5, "quot"},
        {"General", "Double", "error", 12, "quoted tex"},
        {"General", "Double", "error", 13, "quoted text"},
        // The default: trailing spaces go, one pair of quotes goes, null reads as empty.
        {"General", "Missing", "  default  ", kTextSize, "  default"},
        {"General", "Missing", "\"quoted\"  ", kTextSize, "quoted"},
        {"General", "Missing", nullptr, kTextSize, ""},
        {"General", "Missing", "error", 3, "er"},
    };
    WriteIni(kBasicFile);
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const StringCase& c = cases[i];
        // The index is needed because several rows share section, key and size and differ only in
        // the default.
        SCOPED_TRACE(testing::Message() << "case " << i << ": [" << (c.pchSection ? c.pchSection : "(null)") << "] "
                                        << (c.pchKey ? c.pchKey : "(null)") << " size " << c.dwSize);
        DWORD dwResult = 0;
        std::string strText = ReadText(c.pchSection, c.pchKey, c.pchDefault, c.dwSize, &dwResult);
        EXPECT_EQ(strText, c.pchExpected);
        // ReadText returns an empty string when the count is out of range, which would match a row
        // expecting an empty text; comparing the count tells the two apart.
        EXPECT_EQ(dwResult, std::strlen(c.pchExpected));
    }
}

// A series of reads, as a program makes them, in and out of the file's order:
// each finds the first key of its name in the first section of its name.
TEST_F(ProfileTest, ReadsInAnyOrderFindTheFirstKeyOfTheFirstSection) {
    // S holds A twice and occurs twice itself. D=7 and A=8 stand only in the second S, so neither
    // may ever be returned.
    WriteIni("[S]\r\nA=1\r\nB=2\r\nA=3\r\nC=4\r\n[T]\r\nA=5\r\nB=6\r\n[S]\r\nD=7\r\nA=8\r\n");
    // The order of the rows is part of the test, so do not sort them. The third read asks for A
    // right after B: the next line in the file is A=3, yet the answer must be 1. Reads also
    // alternate between S and T and step backwards, so a remembered position must not change a
    // result.
    const struct {
        const char* pchSection;
        const char* pchKey;
        const char* pchExpected;
    } reads[] = {
        {"S", "A", "1"},        {"S", "B", "2"}, {"S", "A", "1"},        {"S", "C", "4"}, {"S", "A", "1"},
        {"T", "A", "5"},        {"T", "B", "6"}, {"S", "D", "<absent>"}, {"s", "a", "1"}, {"S", "B", "2"},
        {"T", "C", "<absent>"}, {"S", "C", "4"}, {"T", "B", "6"},        {"T", "A", "5"}, {"S", "B", "2"},
    };
    for (int nRound = 0; nRound < 2; ++nRound) {
        // Inside one call of the library, and as calls of their own.
        std::optional<platform::CallSnapshot> snapshot;
        // The optional is declared inside the loop body, so the snapshot made in round 0 covers
        // all of that round's reads and is destroyed before round 1 starts.
        if (nRound == 0) {
            snapshot.emplace();
        }
        for (size_t n = 0; n < sizeof(reads) / sizeof(reads[0]); ++n) {
            SCOPED_TRACE(testing::Message() << "round " << nRound << ", read " << n);
            EXPECT_EQ(reads[n].pchExpected, Read(reads[n].pchSection, reads[n].pchKey));
        }
    }
}

TEST_F(ProfileTest, ZeroSizedBufferIsLeftAlone) {
    WriteIni(kBasicFile);
    // The buffer carries its own terminator, so the comparison below can read it as a string
    // although the call must not write anything.
    char achBuffer[4] = {'x', 'y', 'z', '\0'};
    EXPECT_EQ(GetPrivateProfileStringA("General", "Key", "error", achBuffer, 0, Ini().c_str()), 0u);
    EXPECT_STREQ(achBuffer, "xyz");
}

TEST_F(ProfileTest, OverLongValueIsCutToTheBuffer) {
    std::string strLong(3000, 'v');
    // END marks the tail. The 4000-byte read must return all 3003 characters, so a smaller fixed
    // limit on the way would show as missing letters.
    WriteIni("[L]\r\nlong=" + strLong + "END\r\n");
    DWORD dwResult = 0;
    std::string strText = ReadText("L", "long", "error", kTextSize, &dwResult);
    // 1024 bytes leave room for 1023 characters and the terminator.
    EXPECT_EQ(dwResult, kTextSize - 1);
    EXPECT_EQ(strText, strLong.substr(0, kTextSize - 1));
    strText = ReadText("L", "long", "error", 4000, &dwResult);
    EXPECT_EQ(strText, strLong + "END");
}

struct LineEndCase {
    const char* pchName;
    const char* pchContent;
};

TEST_F(ProfileTest, EveryLineEndSeparatesLines) {
    // All rows describe the same three keys, so one set of checks serves each of them. The mixed
    // row also has empty lines before and after a header and a last line without any line end.
    const LineEndCase cases[] = {
        {"CR LF", "[A]\r\na=1\r\nb=2\r\n[B]\r\nc=3\r\n"},
        {"LF", "[A]\na=1\nb=2\n[B]\nc=3\n"},
        {"CR", "[A]\ra=1\rb=2\r[B]\rc=3\r"},
        {"mixed, no final end", "[A]\r\na=1\rb=2\n\n\r[B]\r\rc=3"},
    };
    for (const LineEndCase& c : cases) {
        SCOPED_TRACE(c.pchName);
        WriteIni(c.pchContent);
        EXPECT_EQ(Read("A", "a"), "1");
        EXPECT_EQ(Read("A", "b"), "2");
        EXPECT_EQ(Read("B", "c"), "3");
        // Shows that the header line of B was recognised: had its line end been missed, c would
        // belong to A and be found here.
        EXPECT_EQ(Read("A", "c"), "<absent>");
    }
}

TEST_F(ProfileTest, MissingFileReadsAsDefaults) {
    DWORD dwResult = 0;
    EXPECT_EQ(ReadText("General", "Key", "error", kTextSize, &dwResult), "error");
    EXPECT_EQ(dwResult, 5u);
    // The call returns an unsigned value, so a default of -1 comes back as 4294967295 and needs
    // the cast to compare as -1. The second default rules out a fixed result.
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("General", "Key", -1, Ini().c_str())), -1);
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("General", "Key", 0x7FFFFFFF, Ini().c_str())), 0x7FFFFFFF);
    // A read must not create the file it did not find.
    EXPECT_FALSE(FileExists(Ini()));
}

struct IntegerCase {
    const char* pchValue;
    INT nDefault;
    INT nExpected;
};

TEST_F(ProfileTest, IntegerReadsParseAndWrap) {
    // Only an empty value gives the default; text that does not start with a number gives 0.
    // Digits are read up to the first other character, so "42A" is 42 and "1e3" is 1. Results wrap
    // at 32 bits: 4294967295 becomes -1 and 4294967296 becomes 0. The prefixes 0x, 0b and 0o count
    // in lower case only, so "0XAB" stops at the X and gives 0, while "010" is plain decimal 10.
    const IntegerCase cases[] = {
        {"42", -1, 42},
        {"  -17  ", -1, -17},
        {"+5", -1, 5},
        {"42A", -1, 42},
        {"abc", -1, 0},
        {"", -1, -1},
        {"", 0x7FFFFFFF, 0x7FFFFFFF},
        {"-1", -1, -1},
        {"-1", 0x7FFFFFFF, -1},
        {"2147483647", -1, 0x7FFFFFFF},
        {"4294967295", 0x7FFFFFFF, -1},
        {"4294967296", -1, 0},
        {"2147483648", -1, static_cast<INT>(0x80000000u)},
        {"\"7\"", -1, 7},
        {"- 5", -1, 0},
        {"--3", -1, 0},
        {"12 34", -1, 12},
        {"1e3", -1, 1},
        {"0x1F", -1, 31},
        {"0XAB", -1, 0},
        {"-0x10", -1, -16},
        {"0b101", -1, 5},
        {"0o17", -1, 15},
        {"010", -1, 10},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "value \"" << c.pchValue << "\" default " << c.nDefault);
        // Every row rewrites the same path, so an answer kept from the row before would show up as
        // that row's number.
        WriteIni(std::string("[N]\r\nvalue=") + c.pchValue + "\r\n");
        EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("N", "value", c.nDefault, Ini().c_str())), c.nExpected);
    }
}

TEST_F(ProfileTest, IntegerReadOfMissingKeyGivesTheDefault) {
    WriteIni("[N]\r\nother=5\r\n");
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("N", "value", -1, Ini().c_str())), -1);
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("N", "value", 0x7FFFFFFF, Ini().c_str())), 0x7FFFFFFF);
    // The key does exist, but in N with the value 5; a lookup that ignored the section would
    // return 5 instead of 12.
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("Missing", "other", 12, Ini().c_str())), 12);
}

// The explicit length keeps the zeros between the names, where a plain conversion from a pointer
// would stop at the first one. The length must lie within the caller's buffer.
std::string ToBytes(const char* pchList, DWORD dwLength) {
    return std::string(pchList, dwLength);
}

TEST_F(ProfileTest, NullNamesListSectionsAndKeys) {
    // The section list keeps both One and one, although a lookup treats them as the same name. The
    // key list of ONE comes from the first of them only, and leaves out the comment line and the
    // entry without an equals sign.
    WriteIni("; c\r\n[One]\r\na=1\r\n;b=2\r\nnovalue\r\nc=3\r\n[Two]\r\n[one]\r\nd=4\r\n");
    char achBuffer[64];
    DWORD dwLength = GetPrivateProfileStringA(nullptr, nullptr, "error", achBuffer, sizeof(achBuffer), Ini().c_str());
    // The count includes the zero after each name but not the one that ends the list: three names
    // of 3 characters with their zeros make 12, and the closing zero is byte 13. That is why one
    // is added to the length.
    EXPECT_EQ(ToBytes(achBuffer, dwLength + 1), std::string("One\0Two\0one\0\0", 13));
    dwLength = GetPrivateProfileStringA("ONE", nullptr, "error", achBuffer, sizeof(achBuffer), Ini().c_str());
    EXPECT_EQ(ToBytes(achBuffer, dwLength + 1), std::string("a\0c\0\0", 5));
    // A section without keys, and a missing one, give the default.
    dwLength = GetPrivateProfileStringA("Two", nullptr, "error", achBuffer, sizeof(achBuffer), Ini().c_str());
    EXPECT_EQ(std::string(achBuffer, dwLength), "error");
    dwLength = GetPrivateProfileStringA("Three", nullptr, "error", achBuffer, sizeof(achBuffer), Ini().c_str());
    EXPECT_EQ(std::string(achBuffer, dwLength), "error");
    // Cut lists end in one zero, and the count is the buffer size less two.
    dwLength = GetPrivateProfileStringA(nullptr, nullptr, "", achBuffer, 7, Ini().c_str());
    EXPECT_EQ(dwLength, 5u);
    // With 7 bytes the list is cut after "One", its zero and "T". Those are the 5 counted bytes,
    // and the sixth is the single closing zero.
    EXPECT_EQ(ToBytes(achBuffer, dwLength + 1), std::string("One\0T\0", 6));
}

// ---- writes -------------------------------------------------------------------

struct WriteOp {
    const char* pchSection;
    // A null key with a null value removes the whole section.
    const char* pchKey;
    // Null deletes the key, while an empty string keeps it with an empty value.
    const char* pchValue;
    // Deleting something that is not there still counts as success; the rows expecting FALSE are
    // those without a section.
    BOOL bExpected;
};

// Compared with what a read returns, so surrounding blanks and one pair of quotes are already
// gone: a value written as "  x  " is expected here as "x", while pchBytes keeps the blanks.
struct Expected {
    const char* pchSection;
    const char* pchKey;
    const char* pchValue;  // "<absent>" for a key that is not there
};

// The operations run in order on one file and each sees the result of the one before. Contents are
// compared only after the last of them.
struct WriteCase {
    const char* pchName;
    const char* pchInitial;  // null: no file
    std::vector<WriteOp> aOps;
    std::vector<Expected> aExpected;
    const char* pchBytes;  // the file afterwards as Windows keeps it, byte for byte
};

TEST_F(ProfileTest, WritesChangeOnlyTheirOwnLine) {
    // In the second row, "added=a" goes right after the last entry of First, ahead of the blank
    // line and the comment, before "one" is deleted. Replacing " two=2" rewrites that whole line
    // with CR LF, while the bare LF and CR ends of other lines stay. "three=3" has no line end, so
    // one is added before "new=n". In the deletes row, removing k once exposes the second k, and
    // removing B takes the comment below its entries along.
    const std::vector<WriteCase> cases = {
        {"missing file is created",
         nullptr,
         {{"General", "Key", "Value", TRUE}, {"General", "Other", "2", TRUE}},
         {{"general", "KEY", "Value"}, {"General", "Other", "2"}},
         "[General]\r\nKey=Value\r\nOther=2\r\n"},
        {"replace, add to a section, add a section",
         "; header\r\n\r\n[First]\r\none = 1 ; note\r\n\r\n; about Second\r\n[Second]\n two=2\n\n[Third]\rthree=3",
         {{"First", "added", "a", TRUE},
          {"second", "TWO", "22", TRUE},
          {"Third", "new", "n", TRUE},
          {"Fourth", "four", "4", TRUE},
          {"First", "one", nullptr, TRUE}},
         {{"First", "one", "<absent>"},
          {"First", "added", "a"},
          {"Second", "two", "22"},
          {"Third", "three", "3"},
          {"Third", "new", "n"},
          {"Fourth", "four", "4"}},
         "; header\r\n\r\n[First]\r\nadded=a\r\n\r\n; about Second\r\n[Second]\ntwo=22\r\n\n[Third]\rthree=3\r\n"
         "new=n\r\n[Fourth]\r\nfour=4\r\n"},
        {"deletes",
         "[A]\r\nk=1\r\nk=2\r\nx=1\r\n[B]\r\ny=1\r\n; goes with B\r\n[C]\r\nz=1\r\n",
         {{"A", "k", nullptr, TRUE},
          {"A", "missing", nullptr, TRUE},
          {"Nowhere", "k", nullptr, TRUE},
          {"B", nullptr, nullptr, TRUE},
          {"Nowhere", nullptr, nullptr, TRUE}},
         {{"A", "k", "2"}, {"A", "x", "1"}, {"B", "y", "<absent>"}, {"C", "z", "1"}},
         "[A]\r\nk=2\r\nx=1\r\n[C]\r\nz=1\r\n"},
        {"values as given, names trimmed",
         "[S]\r\n",
         {{" S ", " spaced ", "  x  ", TRUE},
          {"S", "quoted", "\"q\"", TRUE},
          {"S", "empty", "", TRUE},
          {"S", "semi", "a ; b", TRUE},
          {" New ", "k", "v", TRUE}},
         {{"S", "spaced", "x"}, {"S", "quoted", "q"}, {"S", "empty", ""}, {"S", "semi", "a ; b"}, {"New", "k", "v"}},
         "[S]\r\nspaced=  x  \r\nquoted=\"q\"\r\nempty=\r\nsemi=a ; b\r\n[New]\r\nk=v\r\n"},
        {"refused without a section",
         "[S]\r\nk=1\r\n",
         {{nullptr, "k", "v", FALSE}, {nullptr, nullptr, nullptr, FALSE}},
         {{"S", "k", "1"}},
         "[S]\r\nk=1\r\n"},
        {"duplicate sections: the first one is written",
         "[S]\r\nk=1\r\n[T]\r\n[s]\r\nk=3\r\nonly=2\r\n",
         {{"S", "only", "first", TRUE}, {"S", "k", "one", TRUE}},
         {{"S", "only", "first"}, {"S", "k", "one"}},
         "[S]\r\nk=one\r\nonly=first\r\n[T]\r\n[s]\r\nk=3\r\nonly=2\r\n"},
        {"long value is written whole",
         "",
         {{"L", "long", "0123456789012345678901234567890123456789012345678901234567890123456789", TRUE}},
         {{"L", "long", "0123456789012345678901234567890123456789012345678901234567890123456789"}},
         "[L]\r\nlong=0123456789012345678901234567890123456789012345678901234567890123456789\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.pchName);
        // Clears what the previous row left, so that a row with null initial content really starts
        // without a file. In the first row there is nothing to remove yet.
        RemoveFile(Ini());
        // Null and empty differ: an empty string creates a file of no bytes, null leaves the path
        // missing.
        if (c.pchInitial != nullptr) {
            WriteIni(c.pchInitial);
        }
        for (size_t i = 0; i < c.aOps.size(); ++i) {
            const WriteOp& op = c.aOps[i];
            SCOPED_TRACE(testing::Message() << "write " << i);
            // Any nonzero BOOL means success, so both sides are reduced to true or false before
            // they are compared.
            EXPECT_EQ(WritePrivateProfileStringA(op.pchSection, op.pchKey, op.pchValue, Ini().c_str()) != FALSE,
                      op.bExpected != FALSE);
        }
        for (const Expected& e : c.aExpected) {
            SCOPED_TRACE(testing::Message() << "[" << e.pchSection << "] " << e.pchKey);
            EXPECT_EQ(Read(e.pchSection, e.pchKey), e.pchValue);
        }
#ifndef _WIN32
        // Windows keeps the lines it did not change; Wine, which the Windows build runs on, rewrites the file.
        EXPECT_EQ(ReadFileBytes(Ini()), c.pchBytes);
#endif
    }
}

TEST_F(ProfileTest, IntegerWrittenAsUnsignedDigitsReadsBack) {
    ASSERT_TRUE(WritePrivateProfileStringA("N", "minus", "4294967295", Ini().c_str()));
    // Both defaults are needed. With -1 alone, a key that was never written would pass as well.
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("N", "minus", 0x7FFFFFFF, Ini().c_str())), -1);
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("N", "minus", -1, Ini().c_str())), -1);
}

TEST_F(ProfileTest, WriteIntoMissingFolderFails) {
    // Only the folder is missing, and the write has to fail rather than create it.
    std::string strPath = dir.File("no such folder") + "/settings.ini";
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", strPath.c_str()));
    EXPECT_FALSE(FileExists(strPath));
}

TEST_F(ProfileTest, EmptyFileNameNamesNoFile) {
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", ""));
    char achBuffer[16];
    // The 5 is the length of the default, which is copied to the buffer as for a file that does
    // not exist.
    EXPECT_EQ(GetPrivateProfileStringA("S", "k", "error", achBuffer, sizeof(achBuffer), ""), 5u);
    EXPECT_STREQ(achBuffer, "error");
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("S", "k", -1, "")), -1);
}

TEST_F(ProfileTest, DeleteOnMissingFileSucceedsAndCreatesNothing) {
    // Nothing to delete is no error, even without a file, and the call must not leave an empty
    // file behind.
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, Ini().c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("S", nullptr, nullptr, Ini().c_str()));
    EXPECT_FALSE(FileExists(Ini()));
}

TEST_F(ProfileTest, NameWithoutFolderLivesInTheWindowsDirectory) {
#ifndef _WIN32
    // Stands before both the write and WindowsDirectory(), so that the bare name and the full path
    // built below are resolved under the same setting.
    ScopedEnvironment windowsFolder("KAVORI_WINDOWS_DIR", dir.Path().c_str());
#endif
    // The process id keeps test processes running at the same time from sharing one file in a
    // common directory.
    std::string strName =
        "kavori-profile-test-" + std::to_string(static_cast<unsigned long>(GetCurrentProcessId())) + ".ini";
    std::string strInWindows = WindowsDirectory() + "/" + strName;
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "in the Windows directory", strName.c_str()));
    char achBuffer[64];
    // Reads by full path on purpose: a read by the bare name would succeed wherever the write had
    // put the file.
    GetPrivateProfileStringA("S", "k", "error", achBuffer, sizeof(achBuffer), strInWindows.c_str());
    EXPECT_STREQ(achBuffer, "in the Windows directory");
    // In the Windows build this file lies outside the fixture's directory, so it is removed by
    // hand.
    RemoveFile(strInWindows);
}

#ifndef _WIN32
// ---- host layer only: how the file is replaced ------------------------------

TEST_F(ProfileTest, WriteReplacesTheFileInsteadOfOverwritingIt) {
    WriteIni("[S]\r\nk=old\r\n");
    std::string strLink = dir.File("hard-link.ini");
    // Gives the same inode a second name. Replacing the file moves only settings.ini to a new
    // inode, so the link still shows the old text; overwriting in place would change both.
    ASSERT_EQ(link(Ini().c_str(), strLink.c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "new", Ini().c_str()));
    // The old file is untouched: a crash during the write would have left it whole.
    EXPECT_EQ(ReadFileBytes(strLink), "[S]\r\nk=old\r\n");
    EXPECT_EQ(ReadFileBytes(Ini()), "[S]\r\nk=new\r\n");
}

TEST_F(ProfileTest, WritesLeaveOnlyTheFileAndItsLock) {
    WriteIni("[S]\r\n");
    for (int i = 0; i < 5; ++i) {
        std::string strKey = "k" + std::to_string(i);
        ASSERT_TRUE(WritePrivateProfileStringA("S", strKey.c_str(), "v", Ini().c_str()));
    }
    // The comparison covers the whole directory, so any other leftover name fails it. The lock
    // file is expected to stay.
    EXPECT_EQ(DirectoryNames(dir.Path()), (std::vector<std::string>{"settings.ini", "settings.ini.lock"}));
}

TEST_F(ProfileTest, ReadsCreateNoLockFile) {
    WriteIni("[S]\r\nk=1\r\n");
    EXPECT_EQ(Read("S", "k"), "1");
    // The directory is new and nothing has been written through the API, so a lock file here could
    // only come from the read.
    EXPECT_FALSE(FileExists(Ini() + ".lock"));
}

TEST_F(ProfileTest, UnchangedValueLeavesTheFileAlone) {
    // The blanks matter: the value reads as "same" and K matches k, so the write finds nothing to
    // change. Writing the line anyway would turn it into a form without these blanks.
    WriteIni("[S]\r\nk = same \r\n");
    struct stat stBefore;
    ASSERT_EQ(stat(Ini().c_str(), &stBefore), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "same", Ini().c_str()));
    struct stat stAfter;
    ASSERT_EQ(stat(Ini().c_str(), &stAfter), 0);
    // A replaced file would have another inode, so an equal number shows that the file was not
    // swapped for one with identical content.
    EXPECT_EQ(stBefore.st_ino, stAfter.st_ino);
    EXPECT_EQ(ReadFileBytes(Ini()), "[S]\r\nk = same \r\n");
}

TEST_F(ProfileTest, WriteThroughSymbolicLinkChangesTheTarget) {
    std::string strTarget = dir.File("target.ini");
    WriteFileBytes(strTarget, "[S]\r\nk=1\r\n");
    ASSERT_EQ(symlink(strTarget.c_str(), Ini().c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "2", Ini().c_str()));
    struct stat st;
    // lstat describes the link itself; stat would follow it and report the regular file behind it.
    // A write that replaced the link would leave a regular file here and the old value in the
    // target.
    ASSERT_EQ(lstat(Ini().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFileBytes(strTarget), "[S]\r\nk=2\r\n");
}

// Windows refuses every write to a file with the read-only attribute, which
// Wine gives a file without its owner's write permission; a process that may
// write anyway (the superuser) is refused too, and the file is kept.
TEST_F(ProfileTest, ReadOnlyFileIsRefusedAndKept) {
    const std::string strContent = "[S]\r\nk=1\r\n";
    WriteIni(strContent);
    ASSERT_EQ(chmod(Ini().c_str(), 0444), 0);
    struct Case {
        const char* pchKey;
        const char* pchValue;
    };
    // The rows cover a replace, an addition, a key delete, a section delete and a value that is
    // already there. The last one is refused too, although on a writable file it succeeds without
    // touching anything.
    const Case cases[] = {{"k", "2"}, {"new", "v"}, {"k", nullptr}, {nullptr, nullptr}, {"k", "1"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(WritePrivateProfileStringA("S", c.pchKey, c.pchValue, Ini().c_str()))
            << (c.pchKey != nullptr ? c.pchKey : "(null)") << " " << (c.pchValue != nullptr ? c.pchValue : "(null)");
    }
    EXPECT_EQ(ReadFileBytes(Ini()), strContent);
    struct stat st;
    ASSERT_EQ(stat(Ini().c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permission bits, including set-id and
    // sticky.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    // The same write must succeed once the owner may write again, which shows that the mode alone
    // caused the refusals.
    ASSERT_EQ(chmod(Ini().c_str(), 0644), 0);
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "2", Ini().c_str()));
    EXPECT_EQ(Read("S", "k"), "2");
}

TEST_F(ProfileTest, WriteKeepsTheFileMode) {
    WriteIni("[S]\r\nk=1\r\n");
    // A write puts a new file in place, so the mode has to be carried over. 0640 differs from the
    // 0644 a new file gets under the common umask 022, so a lost mode is noticed there.
    ASSERT_EQ(chmod(Ini().c_str(), 0640), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "2", Ini().c_str()));
    struct stat st;
    ASSERT_EQ(stat(Ini().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}
#endif

}  // namespace
