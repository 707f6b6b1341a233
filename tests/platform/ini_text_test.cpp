// The host INI layer's text on its own: lines, sections and key views, the
// lookups and their hints, and the change a write makes. No files.
#ifndef _WIN32
#include "platform/posix/ini_text.h"
#include "platform/posix/ini_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ini::IniText;

template <size_t N>
std::string Bytes(const char (&achLiteral)[N]) {
    return std::string(achLiteral, N - 1);
}

// What a read of the key gives: its value, "<no value>" for an entry without
// "=", "<absent>" when the section or key is not found.
std::string Read(const IniText& text, const std::string& strSection, const std::string& strKey) {
    size_t nSection = text.FindSectionIndex(TrimIniBlanks(strSection));
    if (nSection == ini::kNoSection) {
        return "<absent>";
    }
    size_t nLine = text.FindEntry(nSection, TrimIniBlanks(strKey));
    if (nLine == ini::kNoLine) {
        return "<absent>";
    }
    return text.HasValue(nLine) ? std::string(text.ValueAt(nLine)) : "<no value>";
}

const char kFile[] =
    "top=before any header\r\n"
    "\r\n"
    "[General]\r\n"
    "  Key  =  spaced value  \r\n"
    "Dup=first\r\n"
    "NoEquals\r\n"
    ";Note=comment\r\n"
    "Dup=second\r\n"
    "\r\n"
    "\r\n"
    "[ general ]\r\n"
    "Key=from the second section\r\n"
    "Only=2\r\n"
    "[\xc9t\xe9]\r\n"
    "e=capital\r\n"
    "[\xe9t\xe9]\r\n"
    "e=small\r\n"
    "[Cut\0name]\r\n"
    "z=1\r\n"
    "last=no line end";

TEST(IniTextTest, LinesSectionsAndKeyViews) {
    IniText text(Bytes(kFile));
    // Blank lines are not kept as lines.
    ASSERT_EQ(text.Lines().size(), 17u);
    ASSERT_EQ(text.Sections().size(), 6u);
    const char* apchSections[] = {"", "General", "general", "\xc9t\xe9", "\xe9t\xe9", "Cut"};
    for (size_t n = 0; n < 6; ++n) {
        EXPECT_EQ(text.SectionName(n), apchSections[n]) << n;
    }
    const ini::Section& general = text.Sections()[1];
    EXPECT_EQ(general.nLast - general.nFirst, 5u);
    EXPECT_EQ(text.NameAt(general.nFirst), "Key");
    EXPECT_EQ(text.ValueAt(general.nFirst), "spaced value");
    EXPECT_FALSE(text.HasValue(general.nFirst + 2));
    EXPECT_TRUE(text.IsComment(general.nFirst + 3));
    // The raw bytes of a name, and the end of the text before the line end.
    const ini::Line& key = text.Lines()[general.nFirst];
    EXPECT_EQ(text.Raw(key.rawName), "Key");
    EXPECT_EQ(text.Bytes().substr(key.nStart, key.nNext - key.nStart), "  Key  =  spaced value  \r\n");
    EXPECT_EQ(key.nNext - key.nEnd, 2u);
    EXPECT_TRUE(text.Lines()[text.Sections()[5].nHeader].bCut);
    EXPECT_FALSE(text.EndsInLineEnd());
    // A section ends where the next header starts, blank lines included.
    EXPECT_EQ(text.Bytes().substr(text.SectionEnd(1) - 4, 4), "\r\n\r\n");
    EXPECT_EQ(text.SectionEnd(5), text.Bytes().size());
}

TEST(IniTextTest, LookupsFindTheFirstSectionAndKeyOfEachNameInAnyOrder) {
    struct Case {
        const char* pchSection;
        const char* pchKey;
        const char* pchExpected;
    };
    const Case cases[] = {
        {"", "top", "before any header"},      {"general", "key", "spaced value"}, {"GENERAL", "Dup", "first"},
        {"General", "NoEquals", "<no value>"}, {"General", ";Note", "comment"},    {"General", "Only", "<absent>"},
        {"\xc9t\xe9", "e", "capital"},         {"\xe9t\xe9", "e", "small"},        {"Cut", "z", "1"},
        {"Cut", "last", "no line end"},        {"Missing", "Key", "<absent>"},
    };
    const size_t nCases = sizeof(cases) / sizeof(cases[0]);
    // Forwards, backwards and jumping about: the hints must never change an answer.
    std::vector<size_t> aOrder;
    for (size_t n = 0; n < nCases; ++n) {
        aOrder.push_back(n);
    }
    for (size_t n = nCases; n > 0; --n) {
        aOrder.push_back(n - 1);
    }
    for (size_t n = 0; n < nCases; ++n) {
        aOrder.push_back((n * 7) % nCases);
    }
    IniText text(Bytes(kFile));
    for (size_t nCase : aOrder) {
        const Case& c = cases[nCase];
        EXPECT_EQ(Read(text, c.pchSection, c.pchKey), c.pchExpected) << "case " << nCase;
    }
}

TEST(IniTextTest, HintsNeverAnswerFromAnotherSectionOrALaterKeyOfTheName) {
    IniText text(
        "[A]\r\nk1=A1\r\nk2=A2\r\nk3=A3\r\nk4=A4\r\n"
        "[B]\r\nk1=B1\r\nk2=B2\r\nk3=B3\r\nk4=B4\r\n"
        "[C]\r\nk1=C1\r\nk1=C1 again\r\nk2=C2\r\n");
    // Each read leaves the hints on the next line of the section read before.
    EXPECT_EQ(Read(text, "A", "k1"), "A1");
    EXPECT_EQ(Read(text, "B", "k2"), "B2");
    EXPECT_EQ(Read(text, "A", "k3"), "A3");
    EXPECT_EQ(Read(text, "B", "k4"), "B4");
    EXPECT_EQ(Read(text, "B", "k1"), "B1");
    EXPECT_EQ(Read(text, "A", "k2"), "A2");
    // The line after C's first k1 is another k1, which the table does not give.
    EXPECT_EQ(Read(text, "C", "k1"), "C1");
    EXPECT_EQ(Read(text, "C", "k1"), "C1");
    EXPECT_EQ(Read(text, "C", "k2"), "C2");
    EXPECT_EQ(Read(text, "c", "K1"), "C1");
}

TEST(IniTextTest, MarkedFilesAreSeenThroughTheCodePage) {
    struct Case {
        std::string strBytes;
        ini::Encoding encoding;
        const char* pchSection;
        const char* pchKey;
        const char* pchExpected;
    };
    const Case cases[] = {
        {Bytes("\xef\xbb\xbf[S]\r\nk=caf\xc3\xa9\r\n"), ini::Encoding::Utf8, "S", "k", "caf\xe9"},
        {Bytes("\xff\xfe[\0S\0]\0\r\0\n\0k\0=\0v\0"), ini::Encoding::Utf16Le, "S", "k", "v"},
        {Bytes("\xfe\xff\0[\0S\0]\0\n\0k\0=\0w"), ini::Encoding::Utf16Be, "s", "K", "w"},
        // A character the code page has nothing for matches no name.
        {Bytes("\xef\xbb\xbf[S]\r\n\xe4\xb8\x80=x\r\n?=y\r\n"), ini::Encoding::Utf8, "S", "?", "y"},
        {Bytes("[S]\r\nk=\xc3\xa9\r\n"), ini::Encoding::Ansi, "S", "k", "\xc3\xa9"},
    };
    for (size_t n = 0; n < sizeof(cases) / sizeof(cases[0]); ++n) {
        const Case& c = cases[n];
        IniText text(c.strBytes);
        EXPECT_EQ(text.TextEncoding(), c.encoding) << n;
        EXPECT_EQ(Read(text, c.pchSection, c.pchKey), c.pchExpected) << n;
    }
}

// The file after one write, as the platform leaves it.
std::string Written(const std::string& strFile, const char* pchSection, const char* pchKey, const char* pchValue) {
    std::string strRepaired = strFile;
    ini::Repaired(IniText(strFile), strRepaired);
    IniText text(strRepaired);
    ini::Edit edit;
    if (!ini::PlanWrite(text, pchSection, pchKey, pchValue, edit)) {
        return text.Bytes();
    }
    std::string strBytes = text.Bytes();
    strBytes.replace(edit.nStart, edit.nEnd - edit.nStart, edit.strText);
    ini::Rewritten(IniText(strBytes), strBytes);
    return strBytes;
}

TEST(IniTextTest, AWriteChangesOnlyItsOwnLine) {
    struct Case {
        std::string strFile;
        const char* pchSection;
        const char* pchKey;
        const char* pchValue;
        std::string strExpected;
    };
    const Case cases[] = {
        {"[S]\r\na=1\r\nb=2\r\n", "S", "a", "x", "[S]\r\na=x\r\nb=2\r\n"},
        {"[S]\r\n  A = 1 \r\n", " s ", "a", " 1", "[S]\r\n  A = 1 \r\n"},
        {"[S]\r\na=1\r\n; tail comment\r\n\r\n[T]\r\n", "S", "new", "v",
         "[S]\r\na=1\r\nnew=v\r\n; tail comment\r\n\r\n[T]\r\n"},
        {"[S]\r\na=1", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n"},
        {"[S]\r\na=1", "T", "b", "2", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
        {"[S]\r\na=1\r\n[T]\r\nb=2\r\n", "S", "a", nullptr, "[S]\r\n[T]\r\nb=2\r\n"},
        {"[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n", "S", nullptr, nullptr, "[T]\r\nb=2\r\n"},
        {"lead=1\r\n[T]\r\n", "", nullptr, nullptr, "[T]\r\n"},
        {"[S]\r\n[]\r\nk=1\r\n", "S", "a", "2", "[S]\r\na=2\r\nk=1\r\n"},
        {"[S]\r\n=1\r\n=2\r\n", "S", "k", "v", "[S]\r\n=1\r\nk=v\r\n"},
        {Bytes("\xff\xfe[\0S\0]\0\r\0\n\0"), "S", "k", "v", Bytes("\xff\xfe[\0S\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0")},
        {"", "S", "a=b", "  v", "[S]\r\na=b=v\r\n"},
    };
    for (size_t n = 0; n < sizeof(cases) / sizeof(cases[0]); ++n) {
        const Case& c = cases[n];
        EXPECT_EQ(Written(c.strFile, c.pchSection, c.pchKey, c.pchValue), c.strExpected) << "case " << n;
    }
}

}  // namespace
#endif
