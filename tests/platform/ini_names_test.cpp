// The host INI layer's names: folding, hashing and comparing eight bytes a
// step must give what the byte-by-byte way gives, for every pair of byte
// values, at lengths around the word size.
#ifndef _WIN32
#include "platform/posix/ini_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the platform folds: the 26 ASCII capitals, nothing else.
char Folded(unsigned char uch) {
    return static_cast<char>(uch >= 'A' && uch <= 'Z' ? uch + ('a' - 'A') : uch);
}

// A name of cch bytes whose other bytes are letters of either case; the second
// name of a pair spells them the other way, so that they match only folded.
std::string Filler(size_t cch, bool bSwapped) {
    const char kLetters[] = "kAvOrIsEtUpXyZqM";
    std::string strName;
    for (size_t n = 0; n < cch; ++n) {
        char ch = kLetters[n % (sizeof(kLetters) - 1)];
        if (bSwapped) {
            ch = static_cast<char>(ch ^ 0x20);
        }
        strName += ch;
    }
    return strName;
}

TEST(IniNamesTest, EveryPairOfBytesAtEveryPlaceFoldsAsTheAsciiLettersDo) {
    const size_t kLengths[] = {1, 7, 8, 9, 16, 17};
    for (size_t cch : kLengths) {
        std::string strFirst = Filler(cch, false);
        std::string strSecond = Filler(cch, true);
        for (size_t nAt = 0; nAt < cch; ++nAt) {
            size_t nFaults = 0;
            for (unsigned uFirst = 0; uFirst < 256; ++uFirst) {
                for (unsigned uSecond = 0; uSecond < 256; ++uSecond) {
                    strFirst[nAt] = static_cast<char>(uFirst);
                    strSecond[nAt] = static_cast<char>(uSecond);
                    bool bSame =
                        Folded(static_cast<unsigned char>(uFirst)) == Folded(static_cast<unsigned char>(uSecond));
                    bool bWordSame = ini::WordSameName(strFirst, strSecond);
                    bool bByteSame = ini::ByteSameName(strFirst, strSecond);
                    bool bHashesAgree = !bSame || (ini::WordNameHash(strFirst) == ini::WordNameHash(strSecond) &&
                                                   ini::ByteNameHash(strFirst) == ini::ByteNameHash(strSecond));
                    if (bWordSame != bSame || bByteSame != bSame || !bHashesAgree) {
                        // One message per place, not 65,536.
                        if (nFaults++ == 0) {
                            ADD_FAILURE() << "length " << cch << ", byte " << nAt << ": 0x" << std::hex << uFirst
                                          << " and 0x" << uSecond << std::dec << ": expected "
                                          << (bSame ? "one name" : "two names") << ", word compare " << bWordSame
                                          << ", byte compare " << bByteSame << ", hashes agree " << bHashesAgree;
                        }
                    }
                }
            }
            EXPECT_EQ(nFaults, 0u) << "length " << cch << ", byte " << nAt;
        }
    }
}

TEST(IniNamesTest, OnlyAsciiLettersFold) {
    struct Case {
        const char* pchFirst;
        const char* pchSecond;
        bool bSame;
    };
    const Case cases[] = {
        {"Zebra", "zEBRA", true},
        {"AZ@[`{", "az@[`{", true},
        {"@", "`", false},  // 0x40 and 0x60 differ by the case bit but are no letters
        {"[", "{", false},
        {"\xe9t\xe9", "\xc9t\xc9", false},  // é and É, as the platform keeps them apart
        {"Stra\xdf"
         "e",
         "STRA\xdf"
         "E",
         true},
        {"key1", "key2", false},
        {"", "", true},
        {"LongSectionName-17", "longsectionname-17", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pchFirst) + " / " + c.pchSecond);
        EXPECT_EQ(ini::WordSameName(c.pchFirst, c.pchSecond), c.bSame);
        EXPECT_EQ(ini::ByteSameName(c.pchFirst, c.pchSecond), c.bSame);
        EXPECT_EQ(ini::SameName(c.pchFirst, c.pchSecond), c.bSame);
        if (c.bSame) {
            EXPECT_EQ(ini::NameHash(c.pchFirst), ini::NameHash(c.pchSecond));
        }
    }
}

TEST(IniNamesTest, TheTableGivesTheFirstIndexOfEachName) {
    const std::string aNames[] = {"Alpha", "beta", "ALPHA", "Gamma", "BETA", "alpha-long-name-x"};
    ini::NameTable table;
    ini::NameTable::Region region = table.Reserve(6);
    bool abAdded[6];
    for (size_t n = 0; n < 6; ++n) {
        abAdded[n] = table.Add(region, ini::NameHash(aNames[n]), n,
                               [&](size_t nKept) { return ini::SameName(aNames[nKept], aNames[n]); });
    }
    EXPECT_TRUE(abAdded[0]);
    EXPECT_TRUE(abAdded[1]);
    EXPECT_FALSE(abAdded[2]);
    EXPECT_TRUE(abAdded[3]);
    EXPECT_FALSE(abAdded[4]);
    EXPECT_TRUE(abAdded[5]);
    auto find = [&](const std::string& strName) {
        return table.Find(region, ini::NameHash(strName),
                          [&](size_t nKept) { return ini::SameName(aNames[nKept], strName); });
    };
    EXPECT_EQ(find("alpha"), 0u);
    EXPECT_EQ(find("BeTa"), 1u);
    EXPECT_EQ(find("gamma"), 3u);
    EXPECT_EQ(find("ALPHA-LONG-NAME-X"), 5u);
    EXPECT_EQ(find("delta"), ini::kNotFound);
    EXPECT_EQ(table.Find(ini::NameTable::Region(), ini::NameHash("alpha"), [](size_t) { return true; }),
              ini::kNotFound);
}

}  // namespace
#endif
