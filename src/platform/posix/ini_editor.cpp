// Host build: repair, rewrite, and the change of one write, on an INI text.
#include "platform/posix/ini_editor.h"

#include "platform/posix/ansi_code_page.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace ini {

namespace {

const char kLineEnd[] = "\r\n";
const char kUtf8Mark[] = "\xef\xbb\xbf";

void AppendUtf8(std::string& strOut, uint32_t u) {
    if (u < 0x80) {
        strOut += static_cast<char>(u);
    } else if (u < 0x800) {
        strOut += static_cast<char>(0xc0 | (u >> 6));
        strOut += static_cast<char>(0x80 | (u & 0x3f));
    } else {
        strOut += static_cast<char>(0xe0 | (u >> 12));
        strOut += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
        strOut += static_cast<char>(0x80 | (u & 0x3f));
    }
}

std::string Trimmed(const char* pchText) {
    return std::string(TrimIniBlanks(pchText));
}

std::string TrimmedLeft(const char* pchText) {
    while (*pchText != '\0' && IsIniBlank(*pchText)) {
        ++pchText;
    }
    return pchText;
}

// A key's line: the value as given, but where the name holds "=" its
// leading blanks go, as the platform writes it, since they would read as
// part of the value.
std::string EntryText(std::string_view strName, const char* pchValue) {
    std::string strValue = strName.find('=') != std::string::npos ? TrimmedLeft(pchValue) : std::string(pchValue);
    return std::string(strName) + "=" + strValue + kLineEnd;
}

// Where a line goes after nLine, and what must come first: a line end, when nLine has none.
size_t AfterLine(const IniText& text, size_t nLine, std::string& strLead) {
    const Line& line = text.Lines()[nLine];
    if (line.nNext == line.nEnd) {
        strLead = Encode(text, kLineEnd);
        return line.nEnd;
    }
    return line.nNext;
}

// Where a new key of the section goes: after its last key, so that comments
// and blank lines that lead into the next section stay with it. A key that
// reads back without a name goes after the last entry, as on the platform,
// where it would otherwise follow another key without a name and not be kept.
size_t InsertionPoint(const IniText& text, const Section& section, bool bNameless, std::string& strLead) {
    for (size_t nLine = section.nLast; nLine > section.nFirst; --nLine) {
        if (text.Lines()[nLine - 1].kind == LineKind::Entry && (!text.IsComment(nLine - 1) || bNameless)) {
            return AfterLine(text, nLine - 1, strLead);
        }
    }
    if (section.nHeader != kNoLine) {
        return AfterLine(text, section.nHeader, strLead);
    }
    return text.ContentStart();
}

}  // namespace

std::string Encode(const IniText& text, const std::string& strText) {
    Encoding encoding = text.TextEncoding();
    if (encoding == Encoding::Ansi) {
        return strText;
    }
    std::string strOut;
    for (char ch : strText) {
        uint16_t u = ansi_code_page::ToUnicode(static_cast<unsigned char>(ch));
        if (encoding == Encoding::Utf8) {
            AppendUtf8(strOut, u);
        } else {
            char chHigh = static_cast<char>(u >> 8);
            char chLow = static_cast<char>(u & 0xff);
            strOut += encoding == Encoding::Utf16Be ? chHigh : chLow;
            strOut += encoding == Encoding::Utf16Be ? chLow : chHigh;
        }
    }
    return strOut;
}

bool PlanWrite(const IniText& text, const char* pchSection, const char* pchKey, const char* pchValue, Edit& edit) {
    edit = Edit();
    if (pchKey == nullptr) {
        size_t nSection = text.FindSectionIndex(pchSection);
        if (nSection == kNoSection) {
            return false;
        }
        size_t nHeader = text.Sections()[nSection].nHeader;
        edit.nStart = nHeader == kNoLine ? text.ContentStart() : text.Lines()[nHeader].nStart;
        edit.nEnd = text.SectionEnd(nSection);
        return true;
    }
    if (pchValue == nullptr) {
        // The key goes from the first section of the name that has it.
        for (size_t nSection : text.SectionsNamed(pchSection)) {
            size_t nLine = text.FindEntry(nSection, pchKey);
            if (nLine != kNoLine) {
                edit.nStart = text.Lines()[nLine].nStart;
                edit.nEnd = text.Lines()[nLine].nNext;
                return true;
            }
        }
        return false;
    }
    size_t nSection = text.FindSectionIndex(TrimIniBlanks(pchSection));
    if (nSection == kNoSection) {
        edit.nStart = edit.nEnd = text.Bytes().size();
        if (!text.Bytes().empty() && !text.EndsInLineEnd()) {
            edit.strText = Encode(text, kLineEnd);
        }
        edit.strText += Encode(text, "[" + Trimmed(pchSection) + "]" + kLineEnd + EntryText(Trimmed(pchKey), pchValue));
        return true;
    }
    size_t nLine = text.FindEntry(nSection, TrimIniBlanks(pchKey));
    if (nLine != kNoLine) {
        const Line& line = text.Lines()[nLine];
        // The same value, but for leading blanks, leaves the file as it is.
        if (text.HasValue(nLine) && line.bValueExact && text.ValueAt(nLine) == TrimmedLeft(pchValue)) {
            return false;
        }
        // The key keeps the spelling it has in the file.
        edit.nStart = line.nStart;
        edit.nEnd = line.nNext;
        edit.strText = Encode(text, EntryText(text.NameAt(nLine), pchValue));
        return true;
    }
    std::string strKey = Trimmed(pchKey);
    std::string strLead;
    edit.nStart = edit.nEnd =
        InsertionPoint(text, text.Sections()[nSection], strKey.empty() || strKey[0] == '=', strLead);
    edit.strText = strLead + Encode(text, EntryText(strKey, pchValue));
    return true;
}

bool Repaired(const IniText& text, std::string& strOut) {
    const std::string& strBytes = text.Bytes();
    Encoding encoding = text.TextEncoding();
    bool bUtf16 = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    bool bIgnored = false;
    for (const Line& line : text.Lines()) {
        bIgnored = bIgnored || line.kind == LineKind::Ignored;
    }
    if (!bIgnored && text.CutTail() == std::string::npos && !(bUtf16 && strBytes.size() % 2 != 0)) {
        return false;
    }
    strOut.clear();
    size_t nKept = 0;
    for (const Line& line : text.Lines()) {
        if (line.kind == LineKind::Ignored) {
            strOut.append(strBytes, nKept, line.nStart - nKept);
            nKept = line.nNext;
        }
    }
    if (text.CutTail() != std::string::npos && text.CutTail() >= nKept) {
        strOut.append(strBytes, nKept, text.CutTail() - nKept);
        strOut += "\xef\xbf\xbd";
        return true;
    }
    strOut.append(strBytes, nKept, std::string::npos);
    if (bUtf16 && strOut.size() % 2 != 0) {
        strOut.insert(encoding == Encoding::Utf16Le ? strOut.size() : strOut.size() - 1, 1, '\0');
    }
    return true;
}

bool Rewritten(const IniText& text, std::string& strOut) {
    const std::string& strBytes = text.Bytes();
    const std::vector<Line>& aLines = text.Lines();
    bool bChanged = false;
    std::string strNew;
    size_t nKept = 0;
    for (size_t nSection = 0; nSection < text.Sections().size(); ++nSection) {
        const Section& section = text.Sections()[nSection];
        if (section.nHeader != kNoLine && (text.SectionName(nSection).empty() || aLines[section.nHeader].bCut)) {
            const Line& header = aLines[section.nHeader];
            bChanged = true;
            strNew.append(strBytes, nKept, header.nStart - nKept);
            nKept = header.nNext;
            if (!text.SectionName(nSection).empty()) {
                strNew += Encode(text, "[") + text.Raw(header.rawName) + Encode(text, "]");
                nKept = header.nEnd;
            }
        }
        for (size_t nLine = section.nFirst; nLine < section.nLast; ++nLine) {
            const Line& line = aLines[nLine];
            if (line.kind == LineKind::Entry && line.bCut) {
                bChanged = true;
                strNew.append(strBytes, nKept, line.nStart - nKept);
                strNew += text.Raw(line.rawName);
                if (text.HasValue(nLine)) {
                    strNew += Encode(text, "=") + text.Raw(line.rawValue);
                }
                nKept = line.nEnd;
            }
        }
    }
    if (!bChanged) {
        // Only the start of the file may still change; the copy is made only then.
        strNew.clear();
        nKept = 0;
        if (text.TextEncoding() != Encoding::Ansi || strBytes.empty() || !IsIniBlank(strBytes[0])) {
            return false;
        }
    }
    strNew.append(strBytes, nKept, std::string::npos);
    // The platform drops blank lines and leading blanks: text that then
    // starts the file with a mark makes it a marked file.
    if (text.TextEncoding() == Encoding::Ansi) {
        size_t nFirst = 0;
        while (nFirst < strNew.size() && IsIniBlank(strNew[nFirst])) {
            ++nFirst;
        }
        if (strNew.compare(nFirst, std::strlen(kUtf8Mark), kUtf8Mark) == 0 ||
            strNew.compare(nFirst, 2, "\xff\xfe") == 0 || strNew.compare(nFirst, 2, "\xfe\xff") == 0) {
            strNew.erase(0, nFirst);
            bChanged = true;
        }
    }
    if (!bChanged) {
        return false;
    }
    strOut = std::move(strNew);
    return true;
}

}  // namespace ini
