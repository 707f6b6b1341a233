/*
 * Turns the text of one registry root into sections of raw lines, answers lookups and edits on
 * them, and prints the text again. Parsing splits the content into lines, folds continued hex data
 * into one entry and files each entry under the last header seen, or in the preamble before the
 * first. Value lines are not decoded then: a lookup finds the section, compares names on the raw
 * lines and decodes only a line that matches. Edits replace, add or erase single entries, so what
 * they leave alone is printed from its raw text. File access and locking are left to the caller.
 */
#include "platform/posix/regedit_text.h"

#include "platform/posix/host_file.h"

#include <cstddef>
#include <cstring>

namespace regedit {

namespace {

using host_file::EqualNoCase;
using host_file::FoldCase;

const char kHeader[] = "REGEDIT4";
const char kLineEnd[] = "\r\n";

// Compares only the first nParts names, so it serves as a prefix test as well as an equality test.
// Callers that want the very same key must compare the sizes too, as FindSection does; KeyExists
// relies on the prefix form.
bool SamePath(const KeyPath& aFirst, const KeyPath& aSecond, size_t nParts) {
    if (aFirst.size() < nParts || aSecond.size() < nParts) {
        return false;
    }
    for (size_t i = 0; i < nParts; ++i) {
        if (!EqualNoCase(aFirst[i], aSecond[i])) {
            return false;
        }
    }
    return true;
}

std::string TrimBlanks(const std::string& strText) {
    size_t nStart = strText.find_first_not_of(" \t");
    if (nStart == std::string::npos) {
        return {};
    }
    size_t nEnd = strText.find_last_not_of(" \t");
    return strText.substr(nStart, nEnd - nStart + 1);
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1;
}

// A quoted text starting at nPos (on the opening quote), with \\ and \" undone.
bool ParseQuoted(const std::string& strLine, size_t& nPos, std::string& strOut) {
    strOut.clear();
    for (size_t i = nPos + 1; i < strLine.size(); ++i) {
        char ch = strLine[i];
        if (ch == '\\' && i + 1 < strLine.size() && (strLine[i + 1] == '\\' || strLine[i + 1] == '"')) {
            strOut += strLine[++i];
        } else if (ch == '"') {
            nPos = i + 1;
            return true;
        } else {
            strOut += ch;
        }
    }
    return false;
}

std::string Quote(const std::string& strText) {
    std::string strOut = "\"";
    for (char ch : strText) {
        if (ch == '\\' || ch == '"') {
            strOut += '\\';
        }
        strOut += ch;
    }
    return strOut + "\"";
}

// Reads two-digit bytes separated by commas, with blanks allowed around each byte: "25,00" gives
// 0x25 (2 * 16 + 5 = 37) and 0. Empty text is valid and gives no bytes, and a comma after the last
// byte is accepted, because the loop then finds the end of the text. After false, strData holds
// the bytes read so far.
bool ParseHexBytes(const std::string& strText, std::string& strData) {
    strData.clear();
    size_t i = 0;
    for (;;) {
        while (i < strText.size() && (strText[i] == ' ' || strText[i] == '\t')) {
            ++i;
        }
        if (i == strText.size()) {
            return true;
        }
        int nHigh = HexDigit(strText[i]);
        int nLow = i + 1 < strText.size() ? HexDigit(strText[i + 1]) : -1;
        if (nHigh < 0 || nLow < 0) {
            return false;
        }
        strData += static_cast<char>(nHigh * 16 + nLow);
        i += 2;
        while (i < strText.size() && (strText[i] == ' ' || strText[i] == '\t')) {
            ++i;
        }
        if (i < strText.size() && strText[i] == ',') {
            ++i;
        } else if (i != strText.size()) {
            return false;
        }
    }
}

// Whether a line names the value, read without copying: a quick first look
// before the line is read in full.
bool NamesValue(const std::string& strLine, const std::string& strName) {
    size_t i = strLine.find_first_not_of(" \t");
    if (i == std::string::npos) {
        return false;
    }
    size_t nMatched = 0;
    // The unnamed value matches an empty strName: nothing is counted in nMatched, so the size
    // check below passes only for an empty name.
    if (strLine[i] == '@') {
        ++i;
    } else if (strLine[i] == '"') {
        for (++i;; ++i) {
            if (i >= strLine.size()) {
                return false;
            }
            char ch = strLine[i];
            if (ch == '"') {
                ++i;
                break;
            }
            // The same two escapes as in ParseQuoted must be undone here, or a name holding a
            // quote or backslash would be turned down before the full read.
            if (ch == '\\' && i + 1 < strLine.size() && (strLine[i + 1] == '\\' || strLine[i + 1] == '"')) {
                ch = strLine[++i];
            }
            if (nMatched >= strName.size() || FoldCase(ch) != FoldCase(strName[nMatched])) {
                return false;
            }
            ++nMatched;
        }
    } else {
        return false;
    }
    // The stored name may have ended early: "Co" matches the start of "Count" with nMatched 2, but
    // the size is 5.
    if (nMatched != strName.size()) {
        return false;
    }
    i = strLine.find_first_not_of(" \t", i);
    return i != std::string::npos && strLine[i] == '=';
}

// A text the quoted form can hold: one terminating zero, nothing that would
// break the line or the quoting.
bool FitsQuotedForm(const std::string& strData) {
    if (strData.empty() || strData.back() != '\0') {
        return false;
    }
    for (size_t i = 0; i + 1 < strData.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up are not taken for negative numbers below 0x20 where
        // char is signed. A zero before the last byte fails this test, so a text with two
        // terminating zeros is written as hex and keeps both.
        auto ch = static_cast<unsigned char>(strData[i]);
        if (ch < 0x20 || ch == 0x7f) {
            return false;
        }
    }
    return true;
}

// Lines end at CR, LF or CR LF.
std::vector<std::string> SplitLines(const std::string& strContent) {
    std::vector<std::string> aLines;
    size_t nPos = 0;
    while (nPos < strContent.size()) {
        size_t nEnd = strContent.find_first_of("\r\n", nPos);
        if (nEnd == std::string::npos) {
            aLines.push_back(strContent.substr(nPos));
            break;
        }
        aLines.push_back(strContent.substr(nPos, nEnd - nPos));
        // CR LF is stepped over as one end, otherwise it would yield an extra empty line. For
        // "a\r\nb" nEnd is 1 and the next line starts at 3. A line end at the very end of the
        // content adds no empty line.
        nPos = strContent[nEnd] == '\r' && nEnd + 1 < strContent.size() && strContent[nEnd + 1] == '\n' ? nEnd + 2
                                                                                                        : nEnd + 1;
    }
    return aLines;
}

// A value continued over several lines as the one line it stands for.
std::string JoinedLine(const std::string& strRaw) {
    if (strRaw.find_first_of("\r\n") == std::string::npos) {
        return TrimBlanks(strRaw);
    }
    std::string strJoined;
    for (const std::string& strPart : SplitLines(strRaw)) {
        if (!strJoined.empty() && strJoined.back() == '\\') {
            strJoined.pop_back();
        }
        strJoined += TrimBlanks(strPart);
    }
    return strJoined;
}

}  // namespace

bool AppendKeyPath(const char* pchPath, KeyPath& aPath) {
    // A null or empty path names the key the caller started from, so aPath stays as it is and the
    // call succeeds.
    if (pchPath == nullptr || *pchPath == '\0') {
        return true;
    }
    if (*pchPath == '\\') {
        return false;
    }
    const char* pch = pchPath;
    while (*pch != '\0') {
        const char* pchEnd = std::strchr(pch, '\\');
        if (pchEnd == nullptr) {
            pchEnd = pch + std::strlen(pch);
        }
        if (pchEnd > pch) {
            aPath.emplace_back(pch, pchEnd);
        }
        pch = *pchEnd == '\\' ? pchEnd + 1 : pchEnd;
    }
    return true;
}

// Expects a line already trimmed, as JoinedLine returns it, since the first character must be @ or
// a quote. The fields are filled as parsing goes on, so after false the value may be half written
// and must not be used.
bool ParseValue(const std::string& strLine, Value& value) {
    size_t nPos = 0;
    if (strLine.compare(0, 1, "@") == 0) {
        value.strName.clear();
        nPos = 1;
    } else if (strLine.compare(0, 1, "\"") != 0 || !ParseQuoted(strLine, nPos, value.strName)) {
        return false;
    }
    std::string strRest = TrimBlanks(strLine.substr(nPos));
    if (strRest.empty() || strRest[0] != '=') {
        return false;
    }
    std::string strData = TrimBlanks(strRest.substr(1));
    if (!strData.empty() && strData[0] == '"') {
        size_t nEnd = 0;
        // The closing quote must be the last character; anything after it makes the line
        // unreadable as a value.
        if (!ParseQuoted(strData, nEnd, value.strData) || nEnd != strData.size()) {
            return false;
        }
        value.dwType = REG_SZ;
        // The quoted form leaves the terminating zero out, so it is put back: "ab" becomes three
        // bytes. FormatValue takes it off again.
        value.strData += '\0';
        return true;
    }
    if (strData.compare(0, 6, "dword:") == 0) {
        std::string strDigits = strData.substr(6);
        // Eight hex digits are the most that fit in 32 bits, so the sum below cannot overflow.
        // Fewer are accepted: dword:7 is 7.
        if (strDigits.empty() || strDigits.size() > 8) {
            return false;
        }
        DWORD dwValue = 0;
        for (char ch : strDigits) {
            int nDigit = HexDigit(ch);
            if (nDigit < 0) {
                return false;
            }
            dwValue = dwValue * 16 + static_cast<DWORD>(nDigit);
        }
        value.dwType = REG_DWORD;
        // The bytes are stored in the host's order, and FormatValue copies them back the same way.
        value.strData.assign(reinterpret_cast<const char*>(&dwValue), sizeof(dwValue));
        return true;
    }
    if (strData.compare(0, 4, "hex:") == 0) {
        value.dwType = REG_BINARY;
        return ParseHexBytes(strData.substr(4), value.strData);
    }
    if (strData.compare(0, 4, "hex(") == 0) {
        size_t nClose = strData.find("):", 4);
        // The digits start at index 4, so a closing position of 5 to 12 means one to eight of
        // them. In hex(2):25,00 it is 5, and the data starts at 7.
        if (nClose == std::string::npos || nClose == 4 || nClose > 12) {
            return false;
        }
        DWORD dwType = 0;
        for (size_t i = 4; i < nClose; ++i) {
            int nDigit = HexDigit(strData[i]);
            if (nDigit < 0) {
                return false;
            }
            dwType = dwType * 16 + static_cast<DWORD>(nDigit);
        }
        value.dwType = dwType;
        return ParseHexBytes(strData.substr(nClose + 2), value.strData);
    }
    return false;
}

std::string FormatValue(const Value& value) {
    static const char s_achHex[] = "0123456789abcdef";
    // The name must hold no CR or LF, since Quote does not escape them and the entry would break
    // into two lines. SetValue in registry.cpp refuses such names before it comes here.
    std::string strOut = value.strName.empty() ? "@" : Quote(value.strName);
    strOut += '=';
    if (value.dwType == REG_SZ && FitsQuotedForm(value.strData)) {
        return strOut + Quote(value.strData.substr(0, value.strData.size() - 1));
    }
    if (value.dwType == REG_DWORD && value.strData.size() == sizeof(DWORD)) {
        DWORD dwValue;
        std::memcpy(&dwValue, value.strData.data(), sizeof(dwValue));
        strOut += "dword:";
        // Goes from the highest four bits to the lowest, so there are always eight digits: 7 is
        // written as 00000007.
        for (int nShift = 28; nShift >= 0; nShift -= 4) {
            strOut += s_achHex[(dwValue >> nShift) & 0xf];
        }
        return strOut;
    }
    if (value.dwType == REG_BINARY) {
        strOut += "hex:";
    } else {
        std::string strType;
        // Digits come out lowest first and are put in front, so 0x12 gives "2", then "12". The
        // test for an empty strType makes type 0 print as "0" instead of nothing.
        for (DWORD dwType = value.dwType; dwType != 0 || strType.empty(); dwType >>= 4) {
            strType.insert(strType.begin(), s_achHex[dwType & 0xf]);
        }
        strOut += "hex(" + strType + "):";
    }
    for (size_t i = 0; i < value.strData.size(); ++i) {
        auto ch = static_cast<unsigned char>(value.strData[i]);
        if (i > 0) {
            strOut += ',';
        }
        strOut += s_achHex[ch >> 4];
        strOut += s_achHex[ch & 0xf];
    }
    return strOut;
}

// ---- RootText ---------------------------------------------------------------

void RootText::Parse(const std::string& strContent) {
    // Nothing held before is cleared: preamble and sections are added to what the object already
    // has.
    std::vector<std::string> aRawLines = SplitLines(strContent);
    Section* pCurrent = nullptr;
    for (size_t nLine = 0; nLine < aRawLines.size(); ++nLine) {
        std::string strRaw = aRawLines[nLine];
        std::string strLine = TrimBlanks(strRaw);
        // Long hex data goes on over lines that end in a backslash.
        bool bHex = strLine.find("=hex") != std::string::npos;
        // Only lines with =hex are continued; without that test a comment ending in a backslash
        // would swallow the line after it. The trimmed part decides whether to go on, while strRaw
        // gathers the untrimmed text with its line ends for printing.
        for (std::string strPart = strLine;
             bHex && !strPart.empty() && strPart.back() == '\\' && nLine + 1 < aRawLines.size();) {
            strPart = TrimBlanks(aRawLines[++nLine]);
            strRaw += kLineEnd + aRawLines[nLine];
        }
        // Blank lines are not kept; Serialize puts its own blank line before each section.
        if (strLine.empty()) {
            continue;
        }
        // The format's header line is dropped only while nothing else has been stored, because
        // Serialize writes it again.
        if (pCurrent == nullptr && aSections.empty() && aPreamble.empty() && strLine == kHeader) {
            continue;
        }
        // The first and last characters differ, so the line has at least two and size() - 2 cannot
        // wrap around.
        if (strLine[0] == '[' && strLine.back() == ']') {
            aSections.push_back(ParseHeader(strLine.substr(1, strLine.size() - 2)));
            // Adding a section may move the others in memory, so the pointer is taken anew after
            // each push_back.
            pCurrent = &aSections.back();
            continue;
        }
        (pCurrent != nullptr ? pCurrent->aLines : aPreamble).push_back(strRaw);
    }
}

std::string RootText::Serialize() const {
    std::string strOut = std::string(kHeader) + kLineEnd;
    for (const std::string& strRaw : aPreamble) {
        strOut += strRaw + kLineEnd;
    }
    for (const Section& section : aSections) {
        strOut += kLineEnd;
        // A header of this root is rebuilt from its path, so the root's name takes the spelling of
        // strRootName and repeated backslashes are gone. A foreign header is printed from its own
        // text.
        strOut += "[" + (section.bForeign ? section.strHeader : FullName(section.aPath)) + "]" + kLineEnd;
        for (const std::string& strLine : section.aLines) {
            strOut += strLine;
            strOut += kLineEnd;
        }
    }
    return strOut + kLineEnd;
}

bool RootText::KeyExists(const KeyPath& aPath) const {
    if (aPath.empty()) {
        return true;
    }
    for (const Section& section : aSections) {
        // A prefix match is enough: a section for A\B makes A exist even if A has no section.
        if (!section.bForeign && SamePath(section.aPath, aPath, aPath.size())) {
            return true;
        }
    }
    return false;
}

bool RootText::CreateKey(const KeyPath& aPath) {
    bool bCreated = !KeyExists(aPath);
    KeyPath aSpelled;
    // Works from the top key down. With a section for SOFTWARE\X, creating software\New first
    // takes over the spelling SOFTWARE, then adds SOFTWARE\New. A key that exists only through
    // those below it gets no section here, and an empty path changes nothing and returns false.
    for (size_t nParts = 1; nParts <= aPath.size(); ++nParts) {
        aSpelled.push_back(aPath[nParts - 1]);
        if (KeyExists(aSpelled)) {
            aSpelled.back() = ExistingSpelling(aSpelled);
        } else {
            aSections.push_back(Section{aSpelled, false, std::string(), std::vector<std::string>()});
        }
    }
    return bCreated;
}

bool RootText::QueryValue(const KeyPath& aPath, const std::string& strName, Value& value) const {
    const Section* pSection = FindSection(aPath);
    return pSection != nullptr && FindValue(*pSection, strName, value) != kNoValue;
}

void RootText::SetValue(const KeyPath& aPath, const Value& value) {
    // A key whose section went (a hand edit) gets it back rather than losing the value.
    Section* pSection = FindSection(aPath);
    if (pSection == nullptr) {
        CreateKey(aPath);
        pSection = FindSection(aPath);
        // CreateKey adds no section for the root or for a key that exists only through its
        // subkeys, so one is added here.
        if (pSection == nullptr) {
            aSections.push_back(Section{aPath, false, std::string(), std::vector<std::string>()});
            pSection = &aSections.back();
        }
    }
    Value old{std::string(), REG_NONE, std::string()};
    size_t nLine = FindValue(*pSection, value.strName, old);
    if (nLine != kNoValue) {
        // The stored name's spelling is kept and only type and data are new: setting COUNT over
        // "Count" still writes "Count". An entry that ran over several lines becomes a single
        // line.
        pSection->aLines[nLine] = FormatValue(Value{old.strName, value.dwType, value.strData});
    } else {
        pSection->aLines.push_back(FormatValue(value));
    }
}

bool RootText::DeleteValue(const KeyPath& aPath, const std::string& strName) {
    Section* pSection = FindSection(aPath);
    Value old{std::string(), REG_NONE, std::string()};
    size_t nLine = pSection != nullptr ? FindValue(*pSection, strName, old) : kNoValue;
    if (nLine == kNoValue) {
        return false;
    }
    pSection->aLines.erase(pSection->aLines.begin() + static_cast<std::ptrdiff_t>(nLine));
    return true;
}

RootText::Section RootText::ParseHeader(const std::string& strName) const {
    // Starts out as foreign with the full header text, so each early return below keeps a header
    // that cannot be read as a key of this root.
    Section section{KeyPath(), true, strName, std::vector<std::string>()};
    size_t cchRoot = strRootName.size();
    // The character after the root's name must be a backslash, or a longer name that merely begins
    // the same way would be taken for this root.
    if (strName.size() < cchRoot || !EqualNoCase(strName.substr(0, cchRoot), strRootName) ||
        (strName.size() > cchRoot && strName[cchRoot] != '\\')) {
        return section;
    }
    KeyPath aPath;
    if (strName.size() > cchRoot + 1 && !AppendKeyPath(strName.c_str() + cchRoot + 1, aPath)) {
        return section;
    }
    section.aPath = aPath;
    section.bForeign = false;
    return section;
}

std::string RootText::FullName(const KeyPath& aPath) const {
    std::string strName = strRootName;
    for (const std::string& strPart : aPath) {
        strName += '\\';
        strName += strPart;
    }
    return strName;
}

const RootText::Section* RootText::FindSection(const KeyPath& aPath) const {
    for (const Section& section : aSections) {
        // Unlike KeyExists this needs equal lengths, so it returns null for a key known only
        // through its subkeys. If a key has several sections, the first one is used.
        if (!section.bForeign && section.aPath.size() == aPath.size() && SamePath(section.aPath, aPath, aPath.size())) {
            return &section;
        }
    }
    return nullptr;
}

RootText::Section* RootText::FindSection(const KeyPath& aPath) {
    // The cast only gives back the write access that this non-const object already had, so that
    // the search exists once.
    return const_cast<Section*>(static_cast<const RootText*>(this)->FindSection(aPath));
}

std::string RootText::ExistingSpelling(const KeyPath& aPath) const {
    for (const Section& section : aSections) {
        if (!section.bForeign && SamePath(section.aPath, aPath, aPath.size())) {
            // The first section at or below the key decides the spelling. The path must have at
            // least one part, which CreateKey ensures by adding a name before the call.
            return section.aPath[aPath.size() - 1];
        }
    }
    return aPath.back();
}

size_t RootText::FindValue(const Section& section, const std::string& strName, Value& value) {
    for (size_t nLine = 0; nLine < section.aLines.size(); ++nLine) {
        // The cheap name check runs first, so that joining and decoding are spent only on a
        // matching line. A line with the right name but unreadable data is passed over and the
        // search goes on; such an attempt may have changed value, so it counts only when an index
        // is returned.
        if (NamesValue(section.aLines[nLine], strName) && ParseValue(JoinedLine(section.aLines[nLine]), value)) {
            return nLine;
        }
    }
    return kNoValue;
}

}  // namespace regedit
