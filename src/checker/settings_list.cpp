#include "checker/settings_list.h"

#include "checker/setting_catalog.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr size_t kColumns = 9;
using Line = std::array<std::string, kColumns>;

const Line kHeader = {"identifier", "constant", "name",           "type",         "default",
                      "rule",       "storage",  "section or key", "read at start"};

Line LineOf(const CatalogEntry& entry) {
    char szId[16];
    std::snprintf(szId, sizeof(szId), "0x%05lX", static_cast<unsigned long>(entry.dwId));
    if (entry.bAttribute) {
        return {szId,
                ConstantName(entry),
                entry.pchName != nullptr ? entry.pchName : "-",
                TypeWords(entry.nType),
                "none",
                RuleWords(entry.dwValidatorKind),
                "memory (runtime attribute)",
                "-",
                "no"};
    }
    return {szId,
            ConstantName(entry),
            entry.pchName,
            TypeWords(entry.nType),
            DefaultWords(entry),
            RuleWords(entry.dwValidatorKind),
            FileWords(entry.nFile),
            SectionWords(entry),
            entry.pRow->bInitialRead ? "yes" : "no"};
}

struct Group {
    const char* pchTitle;
    DWORD dwGroup;
    bool bAttributes;
};
const Group kGroups[] = {
    {"General settings", kGroupGeneral, false},
    {"General runtime attributes", kGroupGeneral, true},
    {"Product settings", kGroupProduct, false},
    {"Product runtime attributes", kGroupProduct, true},
};

std::vector<Line> LinesOf(const Group& group, std::vector<bool>& literalSections) {
    std::vector<Line> lines;
    for (const CatalogEntry& entry : CatalogOf(group.dwGroup)) {
        if (entry.bAttribute == group.bAttributes) {
            lines.push_back(LineOf(entry));
            literalSections.push_back(entry.pchSection != nullptr);
        }
    }
    return lines;
}

void WriteTextTable(const std::vector<Line>& lines, FILE* pOut) {
    std::array<size_t, kColumns> acchWidths{};
    for (size_t i = 0; i < kColumns; ++i) {
        acchWidths[i] = kHeader[i].size();
        for (const Line& line : lines) {
            acchWidths[i] = std::max(acchWidths[i], line[i].size());
        }
    }
    auto write = [&](const Line& line) {
        std::string text;
        for (size_t i = 0; i < kColumns; ++i) {
            text += line[i];
            if (i + 1 < kColumns) {
                text += std::string(acchWidths[i] - line[i].size() + 2, ' ');
            }
        }
        std::fprintf(pOut, "%s\n", text.c_str());
    };
    write(kHeader);
    for (const Line& line : lines) {
        write(line);
    }
}

// Names, identifiers, fixed defaults and literal sections in code spans, so
// that Markdown leaves their backslashes and underscores alone; the words
// around them stay plain.
std::string Cell(size_t nColumn, const std::string& text, bool bLiteralSection) {
    static const std::string kFrom = "from ";
    if (text == "-" || text == "none") {
        return text;
    }
    if (nColumn == 4 && text.compare(0, kFrom.size(), kFrom) == 0) {
        return kFrom + "`" + text.substr(kFrom.size()) + "`";
    }
    const bool bCode = nColumn <= 2 || nColumn == 4 || (nColumn == 7 && bLiteralSection);
    return bCode ? "`" + text + "`" : text;
}

void WriteMarkdownTable(const std::vector<Line>& lines, const std::vector<bool>& literalSections, FILE* pOut) {
    std::string header = "|";
    std::string rule = "|";
    for (const std::string& title : kHeader) {
        header += " " + title + " |";
        rule += "---|";
    }
    std::fprintf(pOut, "%s\n%s\n", header.c_str(), rule.c_str());
    for (size_t nLine = 0; nLine < lines.size(); ++nLine) {
        std::string text = "|";
        for (size_t i = 0; i < kColumns; ++i) {
            text += " " + Cell(i, lines[nLine][i], literalSections[nLine]) + " |";
        }
        std::fprintf(pOut, "%s\n", text.c_str());
    }
}

}  // namespace

void WriteSettingsList(bool bMarkdown, FILE* pOut) {
    if (bMarkdown) {
        std::fputs(
            "# Settings and runtime attributes\n\n"
            "Generated from the library's own definition tables by `kavori-check --list-settings --markdown`;\n"
            "a test checks that this page is what the tables give. Do not edit it by hand: regenerate it with\n"
            "`cmake --build --preset host --target settings_doc`.\n\n"
            "- identifier: the `SettingId` the exports take; constant: its name in `kavori.h`.\n"
            "- name: the INI key (or registry value name) the setting is kept under; a runtime attribute\n"
            "  has no name of its own unless the library uses it.\n"
            "- default: what the setting takes when its key is missing or reads as missing (an empty value, or\n"
            "  the text \"error\"), or when its value breaks the rule; \"from X\" is the current value of X;\n"
            "  none means that the read fails instead.\n"
            "- storage and section or key: the file of `KAVORI_InitializeGeneralInfo` (first, second) or of\n"
            "  `KAVORI_InitializeProductInfo` (product information file, second product file), or the\n"
            "  registry key under `HKEY_LOCAL_MACHINE`.\n"
            "- read at start: read by the initialisation functions; the others only when the installer asks.\n"
            "- `InstallSize` (0x20108) and `CommonComponentsSize` (0x10100) are 32-bit counts of bytes: at most\n"
            "  4294967295 bytes (4 GiB less one byte) each, set as the signed integer with the same bits. The\n"
            "  selection page sums them in 64 bits, so its total may pass 4 GiB.\n",
            pOut);
    }
    bool bFirst = true;
    for (const Group& group : kGroups) {
        std::vector<bool> literalSections;
        std::vector<Line> lines = LinesOf(group, literalSections);
        if (bMarkdown) {
            std::fprintf(pOut, "\n## %s\n\n", group.pchTitle);
            WriteMarkdownTable(lines, literalSections, pOut);
        } else {
            std::fprintf(pOut, "%s%s:\n", bFirst ? "" : "\n", group.pchTitle);
            WriteTextTable(lines, pOut);
        }
        bFirst = false;
    }
}
