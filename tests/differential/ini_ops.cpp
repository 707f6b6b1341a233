// Runs a fixed script of private-profile operations on fixture files and prints
// a transcript of every result. The same program is built for Windows (run
// under Wine) and for the host layer; the two transcripts must be identical.
//
// Usage: ini_ops <empty or new directory>
#include "escaped_text.h"
#include "platform/platform.h"
#include "profile_lists.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Both dump buffers are far larger than anything the cases store (the longest value has 1503
// characters), so a dump is not cut short.
const DWORD kDumpBufferSize = 65536;
const DWORD kDumpValueSize = 8192;
// Prefilled into read buffers, so that bytes the call left alone can be told from zeros it wrote.
const unsigned char kFillByte = 0xcc;

enum class OpKind {
    ReadString,  // GetPrivateProfileStringA (nNumber = buffer size)
    ReadInt,     // GetPrivateProfileIntA (nNumber = default)
    Write,       // WritePrivateProfileStringA, then a dump of the file
};

// The texts are borrowed, so each must outlive the run of its operation. Null is a request of its
// own: a null key or section reads a list of names, and a null key or text in a write deletes.
struct Op {
    OpKind kind;
    const char* pchSection;
    const char* pchKey;
    const char* pchText;  // default of a string read, value of a write
    long nNumber;
};

// An empty fixture and no fixture are different starting points, and the flag tells them apart
// because strFixture is empty in both.
struct Case {
    std::string strName;
    bool bHasFixture;
    std::string strFixture;
    std::vector<Op> aOps;
};

// The size is what the API is told, terminator included, so a size of 7 leaves room for six
// characters.
Op ReadS(const char* pchSection, const char* pchKey, const char* pchDefault, long nSize = 1024) {
    return Op{OpKind::ReadString, pchSection, pchKey, pchDefault, nSize};
}

Op ReadI(const char* pchSection, const char* pchKey, long nDefault) {
    return Op{OpKind::ReadInt, pchSection, pchKey, nullptr, nDefault};
}

// A null value deletes the key, and a null key deletes the whole section.
Op Write(const char* pchSection, const char* pchKey, const char* pchValue) {
    return Op{OpKind::Write, pchSection, pchKey, pchValue, 0};
}

std::string Quote(const char* pchText) {
    if (pchText == nullptr) {
        // Without quotes, so a null pointer cannot be confused with the text "(null)", which is
        // printed inside quotes.
        return "(null)";
    }
    std::string strOut = "\"";
    for (const char* pch = pchText; *pch != '\0'; ++pch) {
        if (*pch == '"') {
            strOut += "\\\"";
        } else {
            AppendEscapedByte(strOut, static_cast<unsigned char>(*pch));
        }
    }
    // Long texts are shown by their length and ends; the full text still takes part in the checks.
    if (strOut.size() > 120) {
        // The limit applies to the escaped text with its opening quote, while the number printed
        // is the unescaped length. The 1503-character value shows as the quote and 49 characters,
        // then "<1503 chars>", then its last 50 characters, so its END mark stays visible.
        std::string strShort = strOut.substr(0, 50) + "...<" + std::to_string(std::strlen(pchText)) + " chars>..." +
                               strOut.substr(strOut.size() - 50);
        return strShort;
    }
    return strOut + "\"";
}

// The first nCount bytes of a buffer, every byte shown (zeros and fill bytes too).
std::string Bytes(const char* pchBuffer, size_t nCount) {
    std::string strOut;
    // Runs by count and not to the first zero, because name lists hold a zero after each name.
    for (size_t i = 0; i < nCount; ++i) {
        AppendEscapedByte(strOut, static_cast<unsigned char>(pchBuffer[i]));
    }
    if (strOut.size() > 160) {
        return strOut.substr(0, 60) + "...<" + std::to_string(nCount) + " bytes>..." +
               strOut.substr(strOut.size() - 60);
    }
    return strOut;
}

bool FileExists(const std::string& strPath) {
    // Existence means that the file opens for reading.
    std::ifstream file(strPath, std::ios::binary);
    return file.good();
}

// What the file reads back as: every section, every key of it and the key's value.
void Dump(const std::string& strPath) {
    // The dump reads through the same API that it checks, so a write shows by the sections, keys
    // and values it leaves. Raw layout, such as line ends and comments, does not appear in the
    // transcript.
    std::printf("    file %s\n", FileExists(strPath) ? "exists" : "missing");
    std::vector<char> aBuffer(kDumpBufferSize);
    DWORD dwLength = GetPrivateProfileStringA(nullptr, nullptr, "", aBuffer.data(), kDumpBufferSize, strPath.c_str());
    // The lines before the first section form a section without a name, which the list leaves out.
    std::vector<std::string> aSections = SplitList(aBuffer, dwLength);
    aSections.insert(aSections.begin(), std::string());
    for (const std::string& strSection : aSections) {
        std::printf("    [%s]\n", Quote(strSection.c_str()).c_str());
        std::vector<char> aKeys(kDumpBufferSize);
        DWORD dwKeys =
            GetPrivateProfileStringA(strSection.c_str(), nullptr, "", aKeys.data(), kDumpBufferSize, strPath.c_str());
        // Values are looked up by name, so a key that is listed twice prints the same value on
        // both lines.
        for (const std::string& strKey : SplitList(aKeys, dwKeys)) {
            std::vector<char> aValue(kDumpValueSize);
            // The default marks a key that is listed but cannot be found by name, which an empty
            // default would make look like an empty value.
            DWORD dwValue = GetPrivateProfileStringA(strSection.c_str(), strKey.c_str(), "<absent>", aValue.data(),
                                                     kDumpValueSize, strPath.c_str());
            std::printf("      %s = %s (%lu)\n", Quote(strKey.c_str()).c_str(), Quote(aValue.data()).c_str(),
                        static_cast<unsigned long>(dwValue));
        }
    }
}

void RunOp(const Op& op, const std::string& strPath) {
    switch (op.kind) {
        case OpKind::ReadString: {
            size_t nSize = static_cast<size_t>(op.nNumber);
            // The buffer has two bytes more than the API is told about, so a write just past the
            // end lands in a fill byte and shows. They also give a read of size 0 a real buffer.
            std::vector<char> aBuffer(nSize + 2, static_cast<char>(kFillByte));
            DWORD dwResult = GetPrivateProfileStringA(op.pchSection, op.pchKey, op.pchText, aBuffer.data(),
                                                      static_cast<DWORD>(nSize), strPath.c_str());
            // Shows the result, its terminator and one byte more, which for a name list is the
            // second closing zero. The cap of nSize + 1 lets the first byte past the stated size
            // show. A result of 6 with size 7 shows min(8, 8) = 8 bytes, the last one beyond the
            // stated size; with size 0 one byte is shown.
            size_t nShown = std::min(nSize + 1, static_cast<size_t>(dwResult) + 2);
            std::printf("  S %s %s def=%s size=%ld -> %lu [%s]\n", Quote(op.pchSection).c_str(),
                        Quote(op.pchKey).c_str(), Quote(op.pchText).c_str(), op.nNumber,
                        static_cast<unsigned long>(dwResult), Bytes(aBuffer.data(), nShown).c_str());
            break;
        }
        case OpKind::ReadInt: {
            UINT uResult =
                GetPrivateProfileIntA(op.pchSection, op.pchKey, static_cast<INT>(op.nNumber), strPath.c_str());
            std::printf("  I %s %s def=%ld -> %d\n", Quote(op.pchSection).c_str(), Quote(op.pchKey).c_str(), op.nNumber,
                        static_cast<int>(uResult));
            break;
        }
        case OpKind::Write: {
            BOOL bResult = WritePrivateProfileStringA(op.pchSection, op.pchKey, op.pchText, strPath.c_str());
            // Success is any nonzero BOOL, so it is reduced to 1 to keep the two transcripts
            // comparable.
            std::printf("  W %s %s %s -> %d\n", Quote(op.pchSection).c_str(), Quote(op.pchKey).c_str(),
                        Quote(op.pchText).c_str(), bResult != FALSE ? 1 : 0);
            // Dumped after a failed write as well, so that any change it made to the file shows
            // up.
            Dump(strPath);
            break;
        }
    }
}

// The order of the cases is part of the transcript: a case's position gives its number and its
// file name, so a new case in the middle renumbers those after it. The operations of one case
// share a file and run in order, so a read sees the writes before it.
std::vector<Case> MakeCases() {
    // Static because the operations keep only c_str() pointers, which are used after this function
    // has returned. The END at the tail of the long value, 1503 characters in all, shows whether a
    // read reached its last characters.
    static const std::string s_strLong(2000, 'x');
    static const std::string s_strLongValue = std::string(1500, 'v') + "END";
    static const std::string s_strLongKey = std::string(300, 'k');
    std::vector<Case> aCases;

    // All reads before the write have no file to look at, so their defaults should come back. The
    // write is then the first thing that could create the file, and the last read asks for its key
    // in another case.
    aCases.push_back(
        {"missing file",
         false,
         "",
         {ReadI("General", "Number", -1), ReadI("General", "Number", 0x7FFFFFFF), ReadS("General", "Text", "error"),
          ReadS("General", nullptr, "error"), ReadS(nullptr, nullptr, "error"), Write("General", "Text", "hello"),
          ReadS("general", "TEXT", "error")}});

    // Neg holds -1, which equals the first default it is read with, so it is read again with
    // 0x7FFFFFFF to tell a found value from a missing one. Empty is likewise read with -1 and 7 to
    // show whether an empty value yields the default or a fixed number.
    aCases.push_back({"basic reads and case",
                      true,
                      "[General]\r\nKey=Value\r\nNum=42\r\nEmpty=\r\nNeg=-1\r\nMax=2147483647\r\nWord=error\r\n"
                      "Cap=Error\r\n[Other]\r\nKey=Other value\r\n",
                      {ReadS("General", "Key", "error"),     ReadS("GENERAL", "key", "error"),
                       ReadS("gEnErAl", "KEY", "error"),     ReadS("Other", "Key", "error"),
                       ReadS("General", "Missing", "error"), ReadS("Missing", "Key", "error"),
                       ReadS("General", "Empty", "error"),   ReadS("General", "Word", "error"),
                       ReadS("General", "Cap", "error"),     ReadI("General", "Num", -1),
                       ReadI("General", "Num", 0x7FFFFFFF),  ReadI("General", "Neg", -1),
                       ReadI("General", "Neg", 0x7FFFFFFF),  ReadI("General", "Max", -1),
                       ReadI("General", "Empty", -1),        ReadI("General", "Empty", 7),
                       ReadI("General", "Missing", -1),      ReadI("General", "Missing", 0x7FFFFFFF),
                       ReadI("General", "Key", -1),          ReadS("General", nullptr, "error"),
                       ReadS(nullptr, nullptr, "error"),     ReadS(nullptr, "Key", "error")}});

    // Blanks stand inside the brackets, around the names and around the values, and also in the
    // names asked for. The request with two blanks between the words tells trimming at the ends
    // from collapsing inside a name.
    aCases.push_back(
        {"spacing",
         true,
         "  [  Spaced Section  ]  \r\n  key one  =  value one  \r\n\tTab\t=\tx\t\r\nnospace=a b  c\r\n"
         "[Tight]\r\na=1\r\n [ Lead]\r\nb=2\r\n[Trail ] \r\nc=3\r\n",
         {ReadS("Spaced Section", "key one", "error"), ReadS("  Spaced Section  ", " key one ", "error"),
          ReadS("Spaced Section", "Tab", "error"), ReadS("Spaced Section", "nospace", "error"),
          ReadS("Spaced  Section", "key one", "error"), ReadS("Lead", "b", "error"), ReadS("Trail", "c", "error"),
          ReadS("Tight", " a", "error"), ReadS("Tight", "a ", "error"), ReadS(nullptr, nullptr, "error"),
          ReadS("Spaced Section", nullptr, "error"), Write(" Tight ", " d ", " four "), ReadS("Tight", "d", "error"),
          Write("Spaced Section", "key one", "  replaced  "), ReadS("Spaced Section", "key one", "error")}});

    // The sizes around "double" show whether quotes go before or after the text is cut. Without
    // quotes it has six characters and needs size 7, with them it has eight and needs 9, so at
    // size 8 only the stripped text fits whole. The reads of a missing key put defaults through
    // the same questions of quotes, blanks and size.
    aCases.push_back({"quotes",
                      true,
                      "[Q]\r\nd=\"double\"\r\ns='single'\r\nm=\"mixed'\r\ne=\"\"\r\no=\"\r\ni=\"a\"b\"\r\n"
                      "p=  \"  padded  \"  \r\nu=\"open\r\nt=close\"\r\nq1='\r\nn=x\"y\"\r\nss=''\r\ndd=\"\"\"\"\r\n",
                      {ReadS("Q", "d", "error"),
                       ReadS("Q", "s", "error"),
                       ReadS("Q", "m", "error"),
                       ReadS("Q", "e", "error"),
                       ReadS("Q", "o", "error"),
                       ReadS("Q", "i", "error"),
                       ReadS("Q", "p", "error"),
                       ReadS("Q", "u", "error"),
                       ReadS("Q", "t", "error"),
                       ReadS("Q", "q1", "error"),
                       ReadS("Q", "n", "error"),
                       ReadS("Q", "ss", "error"),
                       ReadS("Q", "dd", "error"),
                       ReadS("Q", "d", "error", 1),
                       ReadS("Q", "d", "error", 2),
                       ReadS("Q", "d", "error", 3),
                       ReadS("Q", "d", "error", 6),
                       ReadS("Q", "d", "error", 7),
                       ReadS("Q", "d", "error", 8),
                       ReadS("Q", "missing", "\"quoted default\""),
                       ReadS("Q", "missing", "'single default'"),
                       ReadS("Q", "missing", "\"half"),
                       ReadS("Q", "missing", "\"quoted\"   "),
                       ReadS("Q", "missing", "  lead and trail  "),
                       ReadS("Q", "missing", "\"ab\"", 3),
                       ReadS("Q", "missing", "\"ab\"", 2),
                       ReadS("Q", "missing", nullptr),
                       ReadS("Q", "missing", ""),
                       ReadS("Q", "missing", "   "),
                       ReadI("Q", "missing", 5),
                       Write("Q", "w", "\"written\""),
                       ReadS("Q", "w", "error")}});

    // A semicolon stands at the start of a line, after blanks, inside a value and before a header.
    // The line f=1 follows the commented header and is asked for in both Fake and S, which tells
    // whether that header opened a section.
    aCases.push_back({"comments",
                      true,
                      ";top comment\r\n[S]\r\n;k=commented\r\nk2=v;not a comment\r\n# hash=1\r\n  ; indented=2\r\n"
                      "k3 = value ; trailing\r\n;[Fake]\r\nf=1\r\n",
                      {ReadS("S", ";k", "error"), ReadS("S", "k", "error"), ReadS("S", "k2", "error"),
                       ReadS("S", "# hash", "error"), ReadS("S", "; indented", "error"), ReadS("S", "k3", "error"),
                       ReadS("Fake", "f", "error"), ReadS("S", "f", "error"), ReadS("S", nullptr, "error"),
                       ReadS(nullptr, nullptr, "error"), Write("S", "new", "1"), Write("S", "k2", "changed")}});

    // S appears twice, differing only in case, and k three times. The key only2 exists only in the
    // second S, so writing it shows whether the first section alone is searched. Each delete is
    // made twice to show which occurrence goes first and what the next one finds.
    aCases.push_back(
        {"duplicate keys and sections",
         true,
         "[S]\r\nk=1\r\nk=2\r\n[T]\r\nx=1\r\n[s]\r\nk=3\r\nonly2=yes\r\n",
         {ReadS("S", "k", "error"), ReadS("s", "K", "error"), ReadS("S", "only2", "error"), ReadI("S", "k", -1),
          ReadS(nullptr, nullptr, "error"), ReadS("S", nullptr, "error"), Write("S", "only2", "first"),
          Write("S", "k", nullptr), ReadS("S", "k", "error"), Write("S", "K", nullptr), ReadS("S", "k", "error"),
          Write("S", nullptr, nullptr), ReadS("S", "k", "error"), ReadS("S", "only2", "error"),
          Write("S", nullptr, nullptr), ReadS("S", "k", "error")}});

    // The value has 1503 characters, so 1504 is the smallest size that holds it with its
    // terminator, and 1503 and 1505 stand on either side. The section list is "L" and two zeros,
    // three bytes, read with sizes 4, 2 and 3. The key list starts with "long", whose name and
    // terminator fill size 5 and leave no room for the closing zero.
    aCases.push_back({"over-long values",
                      true,
                      "[L]\r\nlong=" + s_strLongValue + "\r\n" + s_strLongKey + "=kv\r\n" +
                          "digits=0000000000000000000000000000000000042\r\n",
                      {ReadS("L", "long", "error"),
                       ReadS("L", "long", "error", 1024),
                       ReadS("L", "long", "error", 1503),
                       ReadS("L", "long", "error", 1504),
                       ReadS("L", "long", "error", 1505),
                       ReadS("L", s_strLongKey.c_str(), "error"),
                       ReadI("L", "digits", -1),
                       ReadS("L", "long", "error", 0),
                       ReadS("L", "long", "error", 1),
                       ReadS("L", "long", "error", 2),
                       ReadS("L", "missing", s_strLong.c_str(), 1024),
                       ReadS("L", nullptr, "error", 1024),
                       ReadS("L", nullptr, "error", 10),
                       ReadS("L", nullptr, "error", 5),
                       ReadS("L", nullptr, "error", 1),
                       ReadS("Missing", nullptr, "error"),
                       ReadS("Missing", nullptr, "error", 3),
                       ReadS(nullptr, nullptr, "error", 4),
                       ReadS(nullptr, nullptr, "error", 2),
                       ReadS(nullptr, nullptr, "error", 3),
                       Write("L", "written", s_strLongValue.c_str()),
                       ReadS("L", "written", "error", 1024)}});

    // A parser that knows only line feeds would see this file as one single line, so the reads
    // tell at once whether a lone carriage return ends a line.
    aCases.push_back(
        {"line ends CR only",
         true,
         "[A]\ra=1\rb=2\r[B]\rc=3\r",
         {ReadS("A", "a", "error"), ReadS("A", "b", "error"), ReadS("B", "c", "error"),
          ReadS(nullptr, nullptr, "error"), Write("A", "n", "new"), Write("B", "c", "three"), Write("C", "d", "4")}});

    // The file stops right after c=3. A key added to B without a line end before it would run into
    // that value, and the dump would show c as "3d=4". The next writes add a key in the middle and
    // a new section at the end.
    aCases.push_back({"line ends LF only and no final line end",
                      true,
                      "[A]\na=1\nb=2\n[B]\nc=3",
                      {ReadS("A", "b", "error"), ReadS("B", "c", "error"), Write("B", "d", "4"), Write("A", "e", "5"),
                       Write("Z", "z", "26")}});

    // Sequences such as "\n\r" and "\r\r\n" may count as one line end or several; the names and
    // values read back show whether stray characters stay attached to them.
    aCases.push_back({"mixed line ends",
                      true,
                      "[A]\r\na=1\rb=2\nc=3\n\r[B]\r\r\nd=4\r\n",
                      {ReadS("A", "a", "error"), ReadS("A", "b", "error"), ReadS("A", "c", "error"),
                       ReadS("B", "d", "error"), ReadS(nullptr, nullptr, "error"), Write("A", "c", nullptr)}});

    // Covers signs, trailing text, quotes, base prefixes, leading zeros and the edges of 32 bits:
    // 2147483648 is 2^31, 4294967295 is 2^32 - 1 and 4294967296 is 2^32. The keys e and l are read
    // with two defaults because 4294967295 and -1 both print as -1, just like the first default.
    aCases.push_back(
        {"integers",
         true,
         "[N]\r\na=42A\r\nb=  -17\r\nc=+5\r\nd=abc\r\ne=4294967295\r\nf=4294967296\r\ng=0x1F\r\n"
         "h=010\r\ni=2147483648\r\nj=99999999999\r\nk='7'\r\nl=\"-1\"\r\nm=- 5\r\nn=0x\r\no=12 34\r\n"
         "p=-2147483649\r\nq=--3\r\nr=+-3\r\ns=0XAb\r\nt=-0x10\r\nu=0b101\r\nv=0o17\r\nw= 9\r\nx=1e3\r\n"
         "y=0\r\nz=-0\r\n",
         {ReadI("N", "a", -1),          ReadI("N", "b", -1),         ReadI("N", "c", -1), ReadI("N", "d", -1),
          ReadI("N", "e", -1),          ReadI("N", "e", 0x7FFFFFFF), ReadI("N", "f", -1), ReadI("N", "g", -1),
          ReadI("N", "h", -1),          ReadI("N", "i", -1),         ReadI("N", "j", -1), ReadI("N", "k", -1),
          ReadI("N", "l", -1),          ReadI("N", "l", 0x7FFFFFFF), ReadI("N", "m", -1), ReadI("N", "n", -1),
          ReadI("N", "o", -1),          ReadI("N", "p", -1),         ReadI("N", "q", -1), ReadI("N", "r", -1),
          ReadI("N", "s", -1),          ReadI("N", "t", -1),         ReadI("N", "u", -1), ReadI("N", "v", -1),
          ReadI("N", "w", -1),          ReadI("N", "x", -1),         ReadI("N", "y", -1), ReadI("N", "z", -1),
          ReadI("N", "missing", 12345), ReadI("Missing", "a", -5)}});

    // Has a key before any header, a header that is not closed, a bracket within a name, text
    // after a header, and lines with no name or no equals sign. Requests with an empty section or
    // key name ask whether such lines can be reached at all. The writes then aim at the same odd
    // lines.
    aCases.push_back({"odd lines",
                      true,
                      "before=1\r\nloose line\r\n[Open\r\nopen=1\r\n[a]b]\r\nab=1\r\n=novalue\r\n"
                      "[Keys]\r\nnoequals\r\nk=a=b\r\n k = = x\r\n[After] junk\r\nj=1\r\n",
                      {ReadS("", "before", "error"), ReadS("Open", "open", "error"), ReadS("a]b", "ab", "error"),
                       ReadS("a", "ab", "error"), ReadS("a]b", "", "error"), ReadS("Keys", "noequals", "error"),
                       ReadS("Keys", "k", "error"), ReadS("Keys", "", "error"), ReadS("After", "j", "error"),
                       ReadS("After] junk", "j", "error"), ReadS(nullptr, nullptr, "error"),
                       ReadS("Keys", nullptr, "error"), ReadS("", nullptr, "error"), ReadS("a]b", nullptr, "error"),
                       Write("Keys", "noequals", "now"), Write("Keys", "k", "b=c"), Write("", "before", "one"),
                       Write("", "added", "top"), Write("Keys", ";comment", "x")}});

    // Each write is followed by a dump, so a key that moves, or a section created by deleting from
    // Nowhere, shows at that step. Writing to first and ONE tests finding the old names in another
    // case. The last values hold blanks, a semicolon and an equals sign and are read back at once.
    aCases.push_back(
        {"writes keep their place",
         true,
         "; header comment\r\n\r\n[First]\r\none=1\r\n\r\n; about Second\r\n[Second]\r\ntwo=2\r\n"
         "\r\n[Third]\r\nthree=3\r\n",
         {Write("First", "added", "a"), Write("Second", "two", "22"), Write("Fourth", "four", "4"),
          Write("first", "ONE", "uno"), Write("Second", "two", nullptr), Write("Second", "gone", nullptr),
          Write("Nowhere", "gone", nullptr), Write("Third", nullptr, nullptr), Write("Nowhere", nullptr, nullptr),
          Write("First", "empty", ""), ReadS("First", "empty", "error"), Write("First", "spaced", "  x  "),
          ReadS("First", "spaced", "error"), Write("First", "semi", "a ; b"), ReadS("First", "semi", "error"),
          Write("First", "eq", "a=b"), ReadS("First", "eq", "error")}});

    // Tries null and empty names, a write that changes nothing, and a value with a line end in it.
    // The text after that line end becomes a line of its own in the file if it is written as it
    // stands, and the dump shows what k then holds.
    aCases.push_back({"write argument edge cases",
                      true,
                      "[S]\r\nk=1\r\n",
                      {Write(nullptr, "k", "v"), Write(nullptr, nullptr, nullptr), Write("S", "", "v"),
                       Write("", "k", "v"), Write("S", "k", "1"), Write("S", "k", "two\r\nlines")}});

    // The fixture flag is set, so a file of zero bytes exists here, unlike in the missing file
    // case.
    aCases.push_back({"empty file",
                      true,
                      "",
                      {ReadS(nullptr, nullptr, "error"), ReadI("S", "k", -1), Write("S", "k", "v"),
                       Write("S", "k", nullptr), Write("S", nullptr, nullptr)}});

    // Three bytes stand before the first bracket, so the header is found only if the reader skips
    // them.
    aCases.push_back({"utf-8 mark",
                      true,
                      "\xef\xbb\xbf[Marked]\r\nm=1\r\n",
                      {ReadS("Marked", "m", "error"), ReadS(nullptr, nullptr, "error")}});

    // The literals are split because a hex escape takes in every hex digit that follows: "\x1aa"
    // would be read as one escape and "\x0b2" likewise.
    aCases.push_back({"control characters",
                      true,
                      "[C]\r\n\x1a"
                      "a=1\x1a\r\nb=\x0b"
                      "2\x0c\r\n\x1a\r\n",
                      {ReadS("C", "a", "error"), ReadS("C", "b", "error"), ReadS("C", nullptr, "error")}});
    // E is empty and C holds only a comment and a line without an equals sign, so their key lists
    // show what counts as a key. The default with quotes and a tab is used for both a list and a
    // single key, to compare how each treats it. The header of Last ends the file without a line
    // end, so the key written there needs one first.
    aCases.push_back(
        {"quoted names and empty sections",
         true,
         "[Names]\r\n\"qk\"=1\r\n'sq'=2\r\n\"half=3\r\n[\"QS\"]\r\nq=4\r\n[E]\r\n[C]\r\n;only=a comment\r\n"
         "no value\r\n[F]\r\nf=1\r\n[Last]",
         {ReadS("Names", nullptr, "error"), ReadS("Names", "qk", "error"), ReadS("Names", "\"qk\"", "error"),
          ReadS("Names", "sq", "error"), ReadS(nullptr, nullptr, "error"), ReadS("\"QS\"", "q", "error"),
          ReadS("QS", "q", "error"), ReadS("E", nullptr, "error"), ReadS("E", nullptr, "\"x\"\t"),
          ReadS("C", nullptr, "error"), ReadS("Last", nullptr, "error"), ReadS("E", "k", "\"x\"\t"),
          ReadI("Names", "qk", -1), Write("Last", "k", "v"), Write(" New Sec ", " new key ", "v"), Write("E", "e", "1"),
          Write("C", "c", "1"), Write("Names", "\"qk\"", "5")}});

    // Neither delete has anything to remove; the first line of each dump tells whether the attempt
    // created the file.
    aCases.push_back({"deletes on a missing file",
                      false,
                      "",
                      {Write("S", "k", nullptr), Write("S", nullptr, nullptr), ReadS(nullptr, nullptr, "error")}});

    // Takes the hexadecimal edges 0xFFFFFFFF, which is 2^32 - 1, and 0x100000000, which is 2^32.
    // Others put a digit outside the base after a prefix, as in 0b12 and 0o78, or a sign or extra
    // zero in front of it.
    aCases.push_back({"more integers",
                      true,
                      "[N]\r\na=0xFF\r\nb=0xFFFFFFFF\r\nc=0x100000000\r\nd=-2147483648\r\ne=' 5 '\r\nf=0xfg\r\n"
                      "g=0b12\r\nh=0o78\r\ni=+0x10\r\nj=\"0x\"\r\nk=0 x1\r\nl=00x5\r\n",
                      {ReadI("N", "a", -1), ReadI("N", "b", -1), ReadI("N", "c", -1), ReadI("N", "d", -1),
                       ReadI("N", "e", -1), ReadI("N", "f", -1), ReadI("N", "g", -1), ReadI("N", "h", -1),
                       ReadI("N", "i", -1), ReadI("N", "j", -1), ReadI("N", "k", -1), ReadI("N", "l", -1)}});

    // The key without a section belongs before the first header, in a file that opens with a
    // comment and a blank line. The header itself has no line end, so the first key of S must not
    // be joined to it.
    aCases.push_back({"leading comments and unterminated header",
                      true,
                      "; c\r\n\r\n[S]",
                      {Write("", "k", "v"), Write("S", "s", "1"), Write("S", "t", "2")}});

    // The text has 1500 characters, or 1502 with its quotes. Size 1501 is just enough for the
    // stripped text and its terminator, while the quoted text would need 1503.
    aCases.push_back({"quoted long value",
                      true,
                      "[L]\r\nq=\"" + std::string(1500, 'q') + "\"\r\n",
                      {ReadS("L", "q", "error"), ReadS("L", "q", "error", 1501), ReadS("L", "q", "error", 1502),
                       ReadS("L", "q", "error", 1503)}});

    // A key without a section has to go before the first header, which is also where the mark
    // stands, so the dump shows whether the header is still recognised afterwards.
    aCases.push_back({"write into a marked file",
                      true,
                      "\xef\xbb\xbf[Marked]\r\nm=1\r\n",
                      {Write("Marked", "n", "2"), Write("", "top", "1"), Write("Marked", "m", nullptr)}});
    return aCases;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage and 1 a fixture that could not be written. Results of the
    // operations do not affect the exit code; they appear only in the transcript.
    if (argc != 2) {
        std::fprintf(stderr, "usage: ini_ops <directory>\n");
        return 2;
    }
    std::string strDir = argv[1];
    std::vector<Case> aCases = MakeCases();
    int nIndex = 0;
    for (const Case& testCase : aCases) {
        ++nIndex;
        std::string strPath = strDir + "/case" + std::to_string(nIndex) + ".ini";
        // A case without a fixture does not remove an old file of the same name, and the files
        // stay behind after a run. The directory must therefore start out empty, or the missing
        // file cases would find the previous run's output.
        if (testCase.bHasFixture) {
            // Binary mode keeps the line ends exactly as the fixture spells them. The stream
            // closes at the end of this block, so the fixture is complete before the first
            // operation opens the file.
            std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
            file.write(testCase.strFixture.data(), static_cast<std::streamsize>(testCase.strFixture.size()));
            if (!file) {
                std::fprintf(stderr, "ini_ops: cannot write %s\n", strPath.c_str());
                return 1;
            }
        }
        std::printf("case %d: %s\n", nIndex, testCase.strName.c_str());
        for (const Op& op : testCase.aOps) {
            RunOp(op, strPath);
        }
    }
    // A write into a folder that does not exist fails and creates nothing.
    std::string strNoDir = strDir + "/no such folder/x.ini";
    BOOL bResult = WritePrivateProfileStringA("S", "k", "v", strNoDir.c_str());
    std::printf("write into missing folder -> %d, file %s\n", bResult != FALSE ? 1 : 0,
                FileExists(strNoDir) ? "exists" : "missing");
    std::fflush(stdout);
    return 0;
}
