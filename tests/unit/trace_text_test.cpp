// The bounded trace text: every appender's form, the chain, and the cut at
// 255 characters.
#include "trace/trace_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

// A fresh text is an empty string rather than a null pointer, so it can be passed on before
// anything is appended.
TEST(TraceTextTest, StartsEmpty) {
    TraceText text;
    EXPECT_STREQ("", text.Text());
}

TEST(TraceTextTest, EveryAppenderForm) {
    struct Case {
        const char* pchName;
        // Wraps one appender call with its argument, so that forms with different parameter types
        // fit in one table.
        std::function<void(TraceText&)> append;
        const char* pchExpected;
    };
    // The 16-bit form keeps the low word: 0x12345 becomes 0x2345, which is 9029, and 0x10065
    // becomes 0x65, which is 101. The bool form looks at the low 8 bits, so 0x100 is false
    // although it is not zero. Doubles have six significant digits, turning 123456789 into
    // 1.23457e+08. Pointers are padded with zeros to eight uppercase digits.
    const Case cases[] = {
        {"text", [](TraceText& t) { t.Append("C:\\Setup\\general.ini"); }, "C:\\Setup\\general.ini"},
        {"null text", [](TraceText& t) { t.Append(nullptr); }, ""},
        {"empty text", [](TraceText& t) { t.Append(""); }, ""},
        {"signed negative", [](TraceText& t) { t.AppendSigned(-42); }, "-42"},
        {"signed lowest", [](TraceText& t) { t.AppendSigned(INT32_MIN); }, "-2147483648"},
        {"signed highest", [](TraceText& t) { t.AppendSigned(INT32_MAX); }, "2147483647"},
        {"unsigned", [](TraceText& t) { t.AppendUnsigned(131611); }, "131611"},
        {"unsigned of -1", [](TraceText& t) { t.AppendUnsigned(static_cast<DWORD>(-1)); }, "4294967295"},
        {"unsigned zero", [](TraceText& t) { t.AppendUnsigned(0); }, "0"},
        {"unsigned16 above 0xFFFF", [](TraceText& t) { t.AppendUnsigned16(0x12345); }, "9029"},
        {"unsigned16 of a resource id", [](TraceText& t) { t.AppendUnsigned16(0x10065); }, "101"},
        {"unsigned16 of -1", [](TraceText& t) { t.AppendUnsigned16(0xFFFFFFFFu); }, "65535"},
        {"null pointer", [](TraceText& t) { t.AppendPointer(nullptr); }, "0x00000000"},
        {"small pointer",
         [](TraceText& t) { t.AppendPointer(reinterpret_cast<const void*>(static_cast<uintptr_t>(0xABC))); },
         "0x00000ABC"},
        {"pointer with every digit",
         [](TraceText& t) { t.AppendPointer(reinterpret_cast<const void*>(static_cast<uintptr_t>(0x89ABCDEFu))); },
         "0x89ABCDEF"},
        {"character", [](TraceText& t) { t.AppendChar('x'); }, "x"},
        {"zero character", [](TraceText& t) { t.AppendChar('\0'); }, ""},
        {"bool 1", [](TraceText& t) { t.AppendBool(1); }, "true"},
        {"bool 0x100 (low 8 bits zero)", [](TraceText& t) { t.AppendBool(0x100); }, "false"},
        {"bool 0x1FF", [](TraceText& t) { t.AppendBool(0x1FF); }, "true"},
        {"bool 0", [](TraceText& t) { t.AppendBool(0); }, "false"},
        {"double 1.5", [](TraceText& t) { t.AppendDouble(1.5); }, "1.5"},
        {"double 100", [](TraceText& t) { t.AppendDouble(100.0); }, "100"},
        {"double six digits", [](TraceText& t) { t.AppendDouble(123456789.0); }, "1.23457e+08"},
        {"double small", [](TraceText& t) { t.AppendDouble(0.0001); }, "0.0001"},
        {"double smaller", [](TraceText& t) { t.AppendDouble(0.00001234); }, "1.234e-05"},
        {"double negative", [](TraceText& t) { t.AppendDouble(-2.25); }, "-2.25"},
        {"double zero", [](TraceText& t) { t.AppendDouble(0.0); }, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        TraceText text;
        text.Append("<");
        c.append(text);
        // The closing mark proves that appending still works after the form. A stored zero
        // character would end the string early and hide it; the expected result is "<>".
        text.Append(">");
        EXPECT_EQ(std::string("<") + c.pchExpected + ">", text.Text());
    }
}

// Eight digits are the minimum width, not a limit. An address with all bits set takes two digits
// per byte: 8 in a 32-bit build and 16 in a 64-bit one.
TEST(TraceTextTest, PointersKeepEveryDigitOfTheAddress) {
    const void* pValue = reinterpret_cast<const void*>(~static_cast<uintptr_t>(0));
    TraceText text;
    text.AppendPointer(pValue);
    EXPECT_EQ("0x" + std::string(2 * sizeof(void*), 'F'), text.Text());
}

TEST(TraceTextTest, OneChainBuildsAScopeText) {
    TraceText text;
    TraceText& result = text.Append("KAVORI_GetProductSetting(")
                            .AppendUnsigned(2)
                            .Append(",")
                            .AppendUnsigned(0x20203)
                            .Append(",")
                            .AppendPointer(nullptr)
                            .Append(",")
                            .AppendPointer(nullptr)
                            .Append(",")
                            .AppendUnsigned(260)
                            .Append(")\n");
    // The appenders must return the object itself. If one returned a copy, the rest of the chain
    // would go into a temporary and be missing from text. The unsigned argument 0x20203 appears in
    // decimal, as 131587.
    EXPECT_EQ(&text, &result);
    EXPECT_STREQ("KAVORI_GetProductSetting(2,131587,0x00000000,0x00000000,260)\n", text.Text());
}

TEST(TraceTextTest, TextIsCutAt255Characters) {
    struct Case {
        const char* pchName;
        std::function<void(TraceText&)> append;
        // With one place left, a form is cut inside rather than dropped whole: 4294967295 leaves
        // '4', a null pointer the '0' of its "0x", false an 'f' and -1.5 its sign.
        char chHead;  // what fits of the form
    };
    const Case cases[] = {
        {"text", [](TraceText& t) { t.Append("tail)\n"); }, 't'},
        {"number", [](TraceText& t) { t.AppendUnsigned(4294967295u); }, '4'},
        {"pointer", [](TraceText& t) { t.AppendPointer(nullptr); }, '0'},
        {"character", [](TraceText& t) { t.AppendChar(')'); }, ')'},
        {"bool", [](TraceText& t) { t.AppendBool(0); }, 'f'},
        {"double", [](TraceText& t) { t.AppendDouble(-1.5); }, '-'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // 254 characters, then a form of which only the first character fits.
        TraceText text;
        // One short of the limit, so that the form under test has to cross it.
        text.Append(std::string(254, 'a').c_str());
        c.append(text);
        EXPECT_EQ(std::string(254, 'a') + c.chHead, text.Text());

        // Once full, nothing changes.
        c.append(text);
        // Even a single character must be refused now, and chaining on a full text must still
        // work.
        text.Append("more").AppendChar('x');
        EXPECT_EQ(std::string(254, 'a') + c.chHead, text.Text());
    }

    TraceText text;
    // Here one append is longer than the whole limit, on an empty text: the first 255 of the 300
    // characters are kept, instead of the append being refused.
    text.Append(std::string(300, 'b').c_str());
    EXPECT_EQ(std::string(255, 'b'), text.Text());
}

TEST(TraceTextTest, EndLineKeepsTheLineEndOfAFullText) {
    struct Case {
        size_t cchBefore;
        std::string strExpected;
    };
    const Case cases[] = {
        {0, "\n"},
        {3, "aaa\n"},
        {253, std::string(253, 'a') + "\n"},
        {254, std::string(254, 'a') + "\n"},
        {255, std::string(254, 'a') + "\n"},
        {400, std::string(254, 'a') + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cchBefore);
        TraceText text;
        text.Append(std::string(c.cchBefore, 'a').c_str()).EndLine();
        EXPECT_EQ(c.strExpected, text.Text());
    }
}

}  // namespace
