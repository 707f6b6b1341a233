// Random private-profile cases, run the same way in both builds: under Wine the
// platform answers, in the host build our layer does. Each case is a file and
// a list of operations; the transcript prints every result, every buffer byte
// for byte up to its size, and what the file reads back as after each write.
// The driver (compare_random.cmake, fuzz.py) compares the two transcripts.
//
// Usage:
//   ini_random <dir> [seeds <first> <count>] [<case file>...]   runs the cases of seeds and of case files
//   ini_random emit <first> <count>                              prints the cases of seeds as a case file
//
// A case file holds one or more cases:
//   case <name>
//   file "<bytes>"            or: nofile
//   S <section> <key> <default> <size>    a string read (null key: key list, null section: section list)
//   I <section> <key> <default>           an integer read
//   W <section> <key> <value>             a write (null value: key delete, null key: section delete)
//   end
// where a text is (null) or "..." with \\, \" and \xNN.
#include "escaped_text.h"
#include "platform/platform.h"
#include "profile_lists.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Cases come from seeds through RandomCase or from case files through ParseCases, and main gathers
// them in one vector before the first one runs. RunCase puts a case's bytes on disk and passes its
// operations to RunOp in order, so an operation sees what the writes before it left in the file.
// RunOp asks CrashClass first, then calls the profile function and prints the outcome. A generated
// case draws its choices from a single Random, so the order of the draws is part of what a seed
// means: one draw added or moved shifts the ones after it.
const unsigned char kFillByte = 0xcc;
const DWORD kDumpListSize = 65536;
// Holds the longest value RandomValue makes, 100 + 2999 + 1 = 3100 bytes, with room to spare. A
// longer value from a case file is cut to this size in the dump.
const DWORD kDumpValueSize = 8192;

// A null argument and an empty one ask the profile functions for different things, so bNull keeps
// them apart. Where bNull is set, str is left empty, and CrashClass relies on that when it
// measures lengths.
struct Text {
    bool bNull;
    std::string str;
};

// chKind decides which of the last two fields count: a string read uses both, an integer read only
// nNumber, and a write only text, with nNumber left at 0.
struct Op {
    char chKind;  // 'S', 'I' or 'W'
    Text section;
    Text key;
    Text text;     // default of a read, value of a write
    long nNumber;  // buffer size of a string read, default of an integer read
};

struct Case {
    std::string strName;
    bool bHasFile;
    std::string strFile;
    std::vector<Op> aOps;
};

// The pointer borrows from text, so the Op must outlive the call it is passed to.
const char* Arg(const Text& text) {
    return text.bNull ? nullptr : text.str.c_str();
}

// ---- the classes where the platform itself crashes ----------------------------
// Wine crashes on these, so the transcript names the class instead of a result;
// the host build still runs the operation, on a copy of the file, so that a
// crash of ours would end the run.
const size_t kCrashTextLength = 32767;
// Must stay above kCrashTextLength, since CrashClass tests this limit first and the smaller one
// second.
const size_t kWrapTextLength = 65536;

// Returns null for an operation that is to run normally, otherwise a string literal that goes into
// the transcript as it stands.
const char* CrashClass(const Op& op) {
    // With the value null as well, the operation is not in this class and goes to the platform.
    if (op.chKind == 'W' && op.section.bNull && op.key.bNull && !op.text.bNull) {
        return "C1 write without section and key";
    }
    // One long text is enough, whichever argument it is. Null texts count as 0. A longest text of
    // 32766 bytes passes, 32767 and 65535 give C2, and 65536 gives C2b.
    size_t cchLongest = std::max({op.section.str.size(), op.key.str.size(), op.text.str.size()});
    if (cchLongest >= kWrapTextLength) {
        return "C2b text of 65536 or more";
    }
    if (cchLongest >= kCrashTextLength) {
        return "C2 text of 32767 to 65535";
    }
    return nullptr;
}

// ---- texts --------------------------------------------------------------------

std::string Quote(const Text& text) {
    // The bare word keeps a null text distinct from a text whose content is (null), which is
    // printed inside quotes. ParseText tells the two apart the same way.
    if (text.bNull) {
        return "(null)";
    }
    std::string strOut = "\"";
    for (char ch : text.str) {
        if (ch == '"') {
            strOut += "\\\"";
        } else {
            AppendEscapedByte(strOut, static_cast<unsigned char>(ch));
        }
    }
    return strOut + "\"";
}

std::string Quote(const std::string& str) {
    return Quote(Text{false, str});
}

// A buffer's bytes; runs of the fill byte are shown by their length.
std::string Bytes(const char* pchBuffer, size_t nCount) {
    std::string strOut;
    size_t i = 0;
    while (i < nCount) {
        auto uch = static_cast<unsigned char>(pchBuffer[i]);
        size_t nRun = 1;
        while (i + nRun < nCount && pchBuffer[i + nRun] == pchBuffer[i]) {
            ++nRun;
        }
        // A run of one or two fill bytes is written out byte by byte, as is a run of any other
        // value. Five bytes of 0xcc in a row become <fill*5>.
        if (uch == kFillByte && nRun >= 3) {
            strOut += "<fill*" + std::to_string(nRun) + ">";
            i += nRun;
            continue;
        }
        AppendEscapedByte(strOut, uch);
        ++i;
    }
    return strOut;
}

// ---- case files ---------------------------------------------------------------

bool ParseText(const std::string& strLine, size_t& nPos, Text& text) {
    while (nPos < strLine.size() && strLine[nPos] == ' ') {
        ++nPos;
    }
    // The loop above stops at the end of the line at the latest, so nPos is a valid position here;
    // compare throws for a position beyond the end.
    if (strLine.compare(nPos, 6, "(null)") == 0) {
        nPos += 6;
        text = Text{true, std::string()};
        return true;
    }
    if (nPos >= strLine.size() || strLine[nPos] != '"') {
        return false;
    }
    text = Text{false, std::string()};
    for (++nPos; nPos < strLine.size(); ++nPos) {
        char ch = strLine[nPos];
        if (ch == '"') {
            // Leaves nPos just behind the closing quote, where the next ParseText or ParseNumber
            // call goes on.
            ++nPos;
            return true;
        }
        if (ch == '\\' && nPos + 1 < strLine.size()) {
            char chNext = strLine[++nPos];
            // For "\x41" nPos stands on the x, the two digits behind it give the byte 0x41, and
            // nPos moves to the last digit so that the loop's own step reaches the closing quote.
            if (chNext == 'x' && nPos + 2 < strLine.size()) {
                text.str += static_cast<char>(std::strtol(strLine.substr(nPos + 1, 2).c_str(), nullptr, 16));
                nPos += 2;
            } else {
                text.str += chNext;
            }
        } else {
            text.str += ch;
        }
    }
    // The line ended before a closing quote.
    return false;
}

// strtol skips leading blanks by itself. If it finds no digits, pchEnd stays at the start and the
// parse fails; otherwise nPos moves behind the number.
bool ParseNumber(const std::string& strLine, size_t& nPos, long& nNumber) {
    char* pchEnd = nullptr;
    nNumber = std::strtol(strLine.c_str() + nPos, &pchEnd, 10);
    if (pchEnd == strLine.c_str() + nPos) {
        return false;
    }
    nPos = static_cast<size_t>(pchEnd - strLine.c_str());
    return true;
}

// Appends to aCases, so several files and seed ranges can share one vector. The first bad line
// stops the parse and is put into strError with its number.
bool ParseCases(std::istream& input, std::vector<Case>& aCases, std::string& strError) {
    std::string strLine;
    // Points into aCases, which may move its elements when it grows. That is sound because the
    // vector grows only at a "case" line, where the pointer is set anew. It is null outside a
    // case, so a stray operation line is an error.
    Case* pCase = nullptr;
    int nLine = 0;
    while (std::getline(input, strLine)) {
        ++nLine;
        // main opens case files in binary mode, so a line ending in CR LF still carries its CR
        // here.
        if (!strLine.empty() && strLine.back() == '\r') {
            strLine.pop_back();
        }
        if (strLine.empty() || strLine[0] == '#') {
            continue;
        }
        bool bOk = true;
        // Operation lines begin with a one-letter kind, and parsing goes on behind it.
        size_t nPos = 1;
        if (strLine.compare(0, 5, "case ") == 0) {
            aCases.push_back(Case{strLine.substr(5), false, std::string(), {}});
            pCase = &aCases.back();
        } else if (pCase == nullptr) {
            bOk = false;
        } else if (strLine == "end") {
            pCase = nullptr;
        } else if (strLine == "nofile") {
            pCase->bHasFile = false;
        } else if (strLine.compare(0, 5, "file ") == 0) {
            Text file;
            nPos = 5;
            // A null file text is refused; a case without a file is written as nofile.
            bOk = ParseText(strLine, nPos, file) && !file.bNull;
            pCase->bHasFile = true;
            pCase->strFile = file.str;
        } else if (strLine[0] == 'S' || strLine[0] == 'I' || strLine[0] == 'W') {
            Op op{strLine[0], {}, {}, {}, 0};
            bOk = ParseText(strLine, nPos, op.section) && ParseText(strLine, nPos, op.key);
            if (op.chKind == 'I') {
                op.text = Text{true, std::string()};
                bOk = bOk && ParseNumber(strLine, nPos, op.nNumber);
            } else {
                bOk = bOk && ParseText(strLine, nPos, op.text);
                if (op.chKind == 'S') {
                    // The size becomes both a buffer length and a DWORD, so a negative one is
                    // refused here.
                    bOk = bOk && ParseNumber(strLine, nPos, op.nNumber) && op.nNumber >= 0;
                }
            }
            pCase->aOps.push_back(op);
        } else {
            bOk = false;
        }
        if (!bOk) {
            strError = "line " + std::to_string(nLine) + ": " + strLine;
            return false;
        }
    }
    return true;
}

// The order of the fields for each kind has to match what ParseCases reads: two texts and a number
// for I, three texts and a number for S, three texts for W.
void EmitCase(const Case& testCase) {
    std::printf("case %s\n", testCase.strName.c_str());
    if (testCase.bHasFile) {
        std::printf("file %s\n", Quote(testCase.strFile).c_str());
    } else {
        std::printf("nofile\n");
    }
    for (const Op& op : testCase.aOps) {
        std::printf("%c %s %s", op.chKind, Quote(op.section).c_str(), Quote(op.key).c_str());
        if (op.chKind == 'I') {
            std::printf(" %ld\n", op.nNumber);
        } else if (op.chKind == 'S') {
            std::printf(" %s %ld\n", Quote(op.text).c_str(), op.nNumber);
        } else {
            std::printf(" %s\n", Quote(op.text).c_str());
        }
    }
    std::printf("end\n");
}

// ---- the generator ------------------------------------------------------------
// Its own generator and its own choices, so that both builds make the same
// cases from a seed.
class Random {
public:
    explicit Random(uint64_t uSeed) : uState(uSeed * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull) {}

    uint64_t Next() {
        // The state moves on by a fixed odd step, so it passes through all 2^64 values before it
        // repeats. The lines below mix only the returned number and leave the state alone.
        uint64_t u = (uState += 0x9e3779b97f4a7c15ull);
        u = (u ^ (u >> 30)) * 0xbf58476d1ce4e5b9ull;
        u = (u ^ (u >> 27)) * 0x94d049bb133111ebull;
        return u ^ (u >> 31);
    }

    // Gives 0 to nBound - 1; nBound must not be 0. The remainder is taken in 64 bits before the
    // cast, so the width of size_t does not change the result.
    size_t Below(size_t nBound) { return static_cast<size_t>(Next() % nBound); }
    // Chance(25) holds for the draws 0 to 24. It uses up one draw whatever the answer is.
    bool Chance(unsigned nPercent) { return Below(100) < nPercent; }

    template <typename T, size_t N>
    T Pick(const T (&aItems)[N]) {
        return aItems[Below(N)];
    }

private:
    uint64_t uState;
};

// Small on purpose of matching: operations and file lines draw from the same table, so reads often
// meet a name that exists or one that differs only in case, blanks or quotes. A repeated entry
// such as "S" is drawn more often.
const char* const kNames[] = {"S",  "S",   "s",  "T",     "t",    "A",    "k",     "K",     "a",  "b",     "q",   "r",
                              "",   " S",  "S ", "  S  ", "\tS",  "S T",  "x y",   "k ",    " k", "\"S\"", "'k'", ";c",
                              "#h", "[S]", "S]", "\xe9",  "\xc9", "\x80", "\xe4x", "\xc4X", "=",  "a=b"};
const char* const kValues[] = {"1",     "2",    "v",        "",   "\"q\"", "'s'",  "\"open",  "x y",
                               " pad ", "a;b",  "a=b",      "42", "-7",    "0x1F", "+5",      "12ab",
                               "\xe9",  "\x80", "\xc3\xa9", "\t", "\"\"",  "''",   " \"a\" ", "\"a'"};
const char* const kDefaults[] = {"dflt", "", "  a  ", "\"q\"", "'x' ", "d ", " d", "\t", "\"half", "none", "\xe9"};
// Three of the seven entries are empty, so extra blanks appear in four draws out of seven.
const char* const kBlanks[] = {"", "", "", " ", "  ", "\t", " \t "};
const char* const kLineEnds[] = {"\r\n", "\n", "\r"};
const long kSizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 20, 32, 64, 100, 1024, 4096};

// Makes 1 to nMax bytes, never an empty text. About nine in ten are lower-case letters, the others
// lie between 0x80 and 0xff.
std::string RandomText(Random& random, size_t nMax) {
    std::string str;
    size_t n = 1 + random.Below(nMax);
    for (size_t i = 0; i < n; ++i) {
        str += static_cast<char>(random.Chance(90) ? 'a' + random.Below(26) : 0x80 + random.Below(0x80));
    }
    return str;
}

std::string RandomName(Random& random) {
    if (random.Chance(4)) {
        return RandomText(random, 8);
    }
    if (random.Chance(1)) {
        // The length runs from 200 to 3199, more than many of the sizes in kSizes, so key and
        // section lists get cut too.
        return std::string(200 + random.Below(3000), 'n');
    }
    return random.Pick(kNames);
}

std::string RandomValue(Random& random) {
    if (random.Chance(5)) {
        return RandomText(random, 12);
    }
    if (random.Chance(2)) {
        // The closing E shows in the transcript whether the end of a long value survived a read.
        return std::string(100 + random.Below(3000), 'v') + "E";
    }
    return random.Pick(kValues);
}

// One code point in UTF-8, or a stray byte that is not UTF-8.
std::string RandomUtf8(Random& random) {
    static const uint32_t s_auPoints[] = {0xe9,  0xc9,    0x20ac, 0x100, 0x152, 0x2019, 0x4e2d, 0xff,  0x80,
                                          0x3b1, 0x1f600, 0xfeff, 0xa0,  0x9f,  0x2026, 0x192,  0x401, 0xdf};
    if (random.Chance(20)) {
        return std::string(1, static_cast<char>(0x80 + random.Below(0x80)));
    }
    // The random range is 0x80 to 0x2fff, so neither source yields an ASCII character or a
    // surrogate, and no one-byte form is needed below.
    uint32_t u = random.Chance(80) ? random.Pick(s_auPoints) : static_cast<uint32_t>(0x80 + random.Below(0x2f80));
    std::string str;
    // The lead byte and any middle bytes are added here, and the return adds the last six bits.
    // 0xe9 becomes c3 a9, and 0x20ac becomes e2 82 ac.
    if (u < 0x800) {
        str += static_cast<char>(0xc0 | (u >> 6));
    } else if (u < 0x10000) {
        str += static_cast<char>(0xe0 | (u >> 12));
        str += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
    } else {
        str += static_cast<char>(0xf0 | (u >> 18));
        str += static_cast<char>(0x80 | ((u >> 12) & 0x3f));
        str += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
    }
    return str + static_cast<char>(0x80 | (u & 0x3f));
}

// The ANSI code page 1252 for the bytes 0x80 to 0x9f; the rest are Latin-1.
uint16_t Cp1252ToUnicode(unsigned char uch) {
    static const uint16_t s_auHigh[32] = {0x20ac, 0x81,   0x201a, 0x192,  0x201e, 0x2026, 0x2020, 0x2021,
                                          0x2c6,  0x2030, 0x160,  0x2039, 0x152,  0x8d,   0x17d,  0x8f,
                                          0x90,   0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                          0x2dc,  0x2122, 0x161,  0x203a, 0x153,  0x9d,   0x17e,  0x178};
    // 0x80 gives 0x20ac through the table, while 0xe9 lies outside it and stays 0xe9.
    return uch >= 0x80 && uch < 0xa0 ? s_auHigh[uch - 0x80] : uch;
}

// Puts a byte order mark first, then turns each byte of str into one 16-bit unit. A '[' becomes 5b
// 00 in little endian and 00 5b in big endian.
std::string ToUtf16(const std::string& str, bool bBigEndian, Random& random) {
    std::string strOut = bBigEndian ? "\xfe\xff" : "\xff\xfe";
    for (char ch : str) {
        uint16_t u = Cp1252ToUnicode(static_cast<unsigned char>(ch));
        // Now and then a character outside the ANSI code page.
        if (u >= 0x80 && random.Chance(30)) {
            // 0xd800 is half of a surrogate pair and stands alone here, so the file may hold text
            // that is not valid UTF-16.
            static const uint16_t s_auOther[] = {0x100, 0x4e2d, 0x3b1, 0x401, 0xfffd, 0xd800, 0x2019};
            u = s_auOther[random.Below(std::size(s_auOther))];
        }
        char chHigh = static_cast<char>(u >> 8);
        char chLow = static_cast<char>(u & 0xff);
        strOut += bBigEndian ? chHigh : chLow;
        strOut += bBigEndian ? chLow : chHigh;
    }
    return strOut;
}

// Builds up to 11 lines and then picks the encoding of the whole. Of 100 lines about 25 are
// section headers, 55 key lines, 7 comments, 5 bare names, 5 blank and 3 headers without a closing
// bracket. With no lines the file is empty apart from a possible byte order mark.
std::string RandomFile(Random& random) {
    std::string strFile;
    const char* pchLineEnd = random.Pick(kLineEnds);
    bool bMixedEnds = random.Chance(15);
    bool bUtf8Text = random.Chance(8);
    size_t nLines = random.Below(12);
    for (size_t i = 0; i < nLines; ++i) {
        std::string strLine;
        size_t nKind = random.Below(100);
        if (nKind < 25) {
            strLine = std::string(random.Pick(kBlanks)) + "[" + random.Pick(kBlanks) + RandomName(random) +
                      random.Pick(kBlanks) + "]";
            if (random.Chance(5)) {
                strLine += random.Chance(50) ? " junk" : "]";
            }
        } else if (nKind < 80) {
            strLine = std::string(random.Pick(kBlanks)) + RandomName(random) + random.Pick(kBlanks) + "=" +
                      random.Pick(kBlanks) + RandomValue(random) + random.Pick(kBlanks);
        } else if (nKind < 87) {
            strLine = std::string(random.Pick(kBlanks)) + (random.Chance(80) ? ";" : "#") + RandomValue(random);
        } else if (nKind < 92) {
            strLine = RandomName(random);
        } else if (nKind < 97) {
            strLine = random.Pick(kBlanks);
        } else {
            strLine = "[" + std::string(random.Pick(kBlanks));
        }
        if (bUtf8Text && random.Chance(30)) {
            // The bound is the length plus one, so the insertion may fall at the very end, and an
            // empty line gives Below(1) rather than a bound of 0.
            strLine.insert(random.Below(strLine.size() + 1), RandomUtf8(random));
        }
        if (random.Chance(3)) {
            strLine.insert(random.Below(strLine.size() + 1), 1, '\0');
        }
        strFile += strLine;
        // Inner lines must be ended to stay separate; the last one goes without a line end in
        // about one file in five.
        if (i + 1 < nLines || random.Chance(80)) {
            strFile += bMixedEnds ? random.Pick(kLineEnds) : pchLineEnd;
        }
    }
    size_t nEncoding = random.Below(100);
    if (nEncoding < 8) {
        // The mark is put before the bytes as they are, so single bytes from 0x80 up that are not
        // valid UTF-8 can follow it.
        return "\xef\xbb\xbf" + strFile;
    }
    if (nEncoding < 13) {
        // Of the five values that lead here, 8 to 10 give little endian and 11 and 12 big endian.
        return ToUtf16(strFile, nEncoding >= 11, random);
    }
    return strFile;
}

Text RandomSection(Random& random) {
    return Text{false, RandomName(random)};
}

// Of 100 operations about 30 read a string, 10 an integer, 12 a key list and 5 the section list;
// 25 write a value, 9 delete a key and 7 a section. The last two numbers, 98 and 99, are kept for
// the crash classes.
Op RandomOp(Random& random) {
    size_t nKind = random.Below(100);
    Text none{true, std::string()};
    if (nKind < 30) {
        Text def = random.Chance(8) ? none : Text{false, random.Pick(kDefaults)};
        long nSize = random.Chance(20) ? static_cast<long>(random.Below(40)) : kSizes[random.Below(std::size(kSizes))];
        // Initialisers in braces are evaluated from left to right, so the section's draws come
        // before the key's with any compiler. A plain function call would not promise that.
        return Op{'S', RandomSection(random), Text{false, RandomName(random)}, def, nSize};
    }
    if (nKind < 40) {
        static const long s_anDefaults[] = {-1, 0, 5, 0x7fffffff};
        return Op{'I', RandomSection(random), Text{false, RandomName(random)}, none,
                  s_anDefaults[random.Below(std::size(s_anDefaults))]};
    }
    if (nKind < 52) {
        Text def = random.Chance(8) ? none : Text{false, random.Pick(kDefaults)};
        return Op{'S', RandomSection(random), none, def, kSizes[random.Below(std::size(kSizes))]};
    }
    if (nKind < 57) {
        return Op{'S', none, none, Text{false, random.Pick(kDefaults)}, kSizes[random.Below(std::size(kSizes))]};
    }
    if (nKind < 82) {
        return Op{'W', RandomSection(random), Text{false, RandomName(random)}, Text{false, RandomValue(random)}, 0};
    }
    if (nKind < 91) {
        return Op{'W', RandomSection(random), Text{false, RandomName(random)}, none, 0};
    }
    if (nKind < 98) {
        return Op{'W', RandomSection(random), none, none, 0};
    }
    // The classes where the platform crashes, now and then, so that the host build meets them.
    if (nKind < 99) {
        return Op{'W', none, none, Text{false, RandomValue(random)}, 0};
    }
    // The first range runs from 32767 to 72766 and so reaches both length classes; the second,
    // 65536 to 65635, stays in C2b. The text is passed as the default of a read, which CrashClass
    // measures like a name.
    std::string strLong(random.Chance(50) ? 32767 + random.Below(40000) : 65536 + random.Below(100), 'L');
    return Op{'S', RandomSection(random), Text{false, "k"}, Text{false, strLong}, 100};
}

Case RandomCase(uint64_t uSeed) {
    Random random(uSeed);
    // The name carries the seed, so a case seen in a transcript can be made again with "emit" or
    // "seeds", that number and a count of 1.
    Case testCase{"seed " + std::to_string(uSeed), random.Chance(95), std::string(), {}};
    if (testCase.bHasFile) {
        testCase.strFile = RandomFile(random);
    }
    size_t nOps = 1 + random.Below(10);
    for (size_t i = 0; i < nOps; ++i) {
        testCase.aOps.push_back(RandomOp(random));
    }
    return testCase;
}

// ---- running ------------------------------------------------------------------

// What the file reads back as: the section list, then every section (the
// unnamed one first) with its key list and every key's value.
void Dump(const std::string& strPath) {
    std::vector<char> aBuffer(kDumpListSize);
    DWORD dwLength = GetPrivateProfileStringA(nullptr, nullptr, "", aBuffer.data(), kDumpListSize, strPath.c_str());
    std::vector<std::string> aSections = SplitList(aBuffer, dwLength);
    // An empty name, not a null one: a null section would ask for the section list again.
    aSections.insert(aSections.begin(), std::string());
    for (const std::string& strSection : aSections) {
        std::vector<char> aKeys(kDumpListSize);
        DWORD dwKeys =
            GetPrivateProfileStringA(strSection.c_str(), nullptr, "", aKeys.data(), kDumpListSize, strPath.c_str());
        std::printf("    [%s]\n", Quote(strSection).c_str());
        for (const std::string& strKey : SplitList(aKeys, dwKeys)) {
            std::vector<char> aValue(kDumpValueSize);
            // A key that the list names but a lookup by that name does not find shows up as
            // <absent>, not as an empty value.
            DWORD dwValue = GetPrivateProfileStringA(strSection.c_str(), strKey.c_str(), "<absent>", aValue.data(),
                                                     kDumpValueSize, strPath.c_str());
            // The text is taken up to its first zero byte, and the returned length is printed
            // beside it, so a difference between the two remains visible.
            std::printf("      %s = %s (%lu)\n", Quote(strKey).c_str(), Quote(std::string(aValue.data())).c_str(),
                        static_cast<unsigned long>(dwValue));
        }
    }
}

#ifndef _WIN32
void CopyFileBytes(const std::string& strFrom, const std::string& strTo) {
    std::ifstream input(strFrom, std::ios::binary);
    std::ofstream output(strTo, std::ios::binary | std::ios::trunc);
    // Without a source file the copy is still created, as an empty file. Both streams close on
    // return, before the operation opens the copy.
    if (input) {
        output << input.rdbuf();
    }
}
#endif

void RunOp(const Op& op, const std::string& strPath) {
    // Both builds print the same line here, so their transcripts stay in step.
    if (const char* pchClass = CrashClass(op)) {
        std::printf("  %c skipped: %s\n", op.chKind, pchClass);
#ifndef _WIN32
        // The operation works on a copy because the other build does not run it at all; a change
        // to strPath would make the later results differ.
        std::string strCopy = strPath + ".crash";
        CopyFileBytes(strPath, strCopy);
        std::vector<char> aBuffer(static_cast<size_t>(op.nNumber) + 1);
        if (op.chKind == 'W') {
            WritePrivateProfileStringA(Arg(op.section), Arg(op.key), Arg(op.text), strCopy.c_str());
        } else if (op.chKind == 'S') {
            GetPrivateProfileStringA(Arg(op.section), Arg(op.key), Arg(op.text), aBuffer.data(),
                                     static_cast<DWORD>(op.nNumber), strCopy.c_str());
        }
#endif
        return;
    }
    switch (op.chKind) {
        case 'S': {
            auto nSize = static_cast<size_t>(op.nNumber);
            // The extra byte gives the call a real address even for size 0. It is neither offered
            // to the call nor printed.
            std::vector<char> aBuffer(nSize + 1, static_cast<char>(kFillByte));
            DWORD dwResult = GetPrivateProfileStringA(Arg(op.section), Arg(op.key), Arg(op.text), aBuffer.data(),
                                                      static_cast<DWORD>(nSize), strPath.c_str());
            // Prints all nSize bytes, not just the dwResult returned ones, so a byte touched
            // behind the terminator is seen. For size 8 and the result "ab", an untouched rest
            // appears as <fill*5>.
            std::printf("  S %s %s def=%s size=%ld -> %lu [%s]\n", Quote(op.section).c_str(), Quote(op.key).c_str(),
                        Quote(op.text).c_str(), op.nNumber, static_cast<unsigned long>(dwResult),
                        Bytes(aBuffer.data(), nSize).c_str());
            break;
        }
        case 'I': {
            UINT uResult =
                GetPrivateProfileIntA(Arg(op.section), Arg(op.key), static_cast<INT>(op.nNumber), strPath.c_str());
            // The unsigned result is printed as signed, so a default of -1 comes back as -1 and
            // not as 4294967295.
            std::printf("  I %s %s def=%ld -> %d\n", Quote(op.section).c_str(), Quote(op.key).c_str(), op.nNumber,
                        static_cast<int>(uResult));
            break;
        }
        default: {
            BOOL bResult = WritePrivateProfileStringA(Arg(op.section), Arg(op.key), Arg(op.text), strPath.c_str());
            // Any nonzero BOOL means success, so the value is reduced to 1 or 0 before the
            // transcripts are compared.
            std::printf("  W %s %s %s -> %d\n", Quote(op.section).c_str(), Quote(op.key).c_str(),
                        Quote(op.text).c_str(), bResult != FALSE ? 1 : 0);
            // The dump follows a failed write as well, which shows whether it changed the file.
            Dump(strPath);
            break;
        }
    }
}

bool RunCase(const Case& testCase, const std::string& strPath) {
    if (testCase.bHasFile) {
        // The stream is closed at the end of this block, before the first operation opens the
        // file. The length is passed explicitly because the bytes may include zeros.
        std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
        file.write(testCase.strFile.data(), static_cast<std::streamsize>(testCase.strFile.size()));
        if (!file) {
            std::fprintf(stderr, "ini_random: cannot write %s\n", strPath.c_str());
            return false;
        }
    }
    std::printf("case %s\n", testCase.strName.c_str());
    for (const Op& op : testCase.aOps) {
        RunOp(op, strPath);
    }
    return true;
}

}  // namespace

// Returns 2 for bad arguments or a case file that cannot be read, 1 when a case's file cannot be
// written, and 0 otherwise. Differences in results do not affect it, since they are found by
// comparing transcripts.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: ini_random <dir> [seeds <first> <count>] [<case file>...]\n"
                     "       ini_random emit <first> <count>\n");
        return 2;
    }
    bool bEmit = std::strcmp(argv[1], "emit") == 0;
    std::string strDir = argv[1];
    std::vector<Case> aCases;
    // With "emit" the loop starts at that word itself, which is then handled like "seeds";
    // otherwise argument 1 is the directory and is passed over.
    for (int i = bEmit ? 1 : 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "seeds") == 0 || std::strcmp(argv[i], "emit") == 0) {
            if (i + 2 >= argc) {
                std::fprintf(stderr, "ini_random: %s takes <first> <count>\n", argv[i]);
                return 2;
            }
            uint64_t uFirst = std::strtoull(argv[i + 1], nullptr, 10);
            uint64_t uCount = std::strtoull(argv[i + 2], nullptr, 10);
            for (uint64_t u = uFirst; u < uFirst + uCount; ++u) {
                aCases.push_back(RandomCase(u));
            }
            i += 2;
            continue;
        }
        std::ifstream input(argv[i], std::ios::binary);
        std::string strError;
        // strError stays empty when the file did not open, and holds the line when parsing failed.
        if (!input || !ParseCases(input, aCases, strError)) {
            std::fprintf(stderr, "ini_random: %s: cannot read %s\n", argv[i], strError.c_str());
            return 2;
        }
    }
    if (bEmit) {
        for (const Case& testCase : aCases) {
            EmitCase(testCase);
        }
        return 0;
    }
    int nIndex = 0;
    for (const Case& testCase : aCases) {
        // Numbering runs on across all arguments, c1.ini, c2.ini and so on, so no two cases of a
        // run share a file.
        if (!RunCase(testCase, strDir + "/c" + std::to_string(++nIndex) + ".ini")) {
            return 1;
        }
    }
    std::fflush(stdout);
    return 0;
}
