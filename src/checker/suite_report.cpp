/*
 * Turns a filled SuiteReport into aligned text or a JSON object, and keeps its list of findings.
 * Warn and Fail append to that list, and both the exit code and the closing tally are worked out
 * from it when asked for, so a report has to be complete before it is written. The two writers
 * only read the report and print to the stream they are given, which stays open. They share the
 * severity words but format setting values separately, so a change to how values are shown or
 * masked has to be made in both Shown and WriteJsonSettings.
 */
#include "checker/suite_report.h"

#include <algorithm>

namespace {

// Both output forms print these words, so changing one also changes the "severity" values in the
// JSON.
const char* SeverityWord(Severity nSeverity) {
    return nSeverity == Severity::kError ? "error" : "warning";
}

// Strips line ends only from the end of the text; those inside it, and trailing spaces, stay.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// The order of the tests matters: a secret without a value shows as "(no value)", and one with a
// value is masked before its type or text is looked at. The mask has a fixed length, so it does
// not give away the length of the value. Text is quoted, which tells the text "5" from the integer
// 5.
std::string Shown(const SettingValue& value) {
    if (!value.bHasValue) {
        return "(no value)";
    }
    if (value.bSecret) {
        return "********";
    }
    return value.bInteger ? std::to_string(value.nValue) : "\"" + value.text + "\"";
}

std::string Source(const SettingValue& value) {
    if (value.bFromFile) {
        return value.file + " [" + value.section + "]";
    }
    return value.defaultSource.empty() ? "default" : "default (from " + value.defaultSource + ")";
}

void WriteSettings(const std::vector<SettingValue>& settings, FILE* pOut) {
    size_t cchLeft = 0;
    for (const SettingValue& value : settings) {
        // The 3 is the length of " = ". A setting Port with the integer 80 needs 4 + 3 + 2 = 9
        // columns, and the widest entry sets where the sources start.
        cchLeft = std::max(cchLeft, value.name.size() + 3 + Shown(value).size());
    }
    for (const SettingValue& value : settings) {
        std::string left = value.name + " = " + Shown(value);
        std::fprintf(pOut, "  %-*s  %s\n", static_cast<int>(cchLeft), left.c_str(), Source(value).c_str());
    }
}

// JSON text: the bytes of the system code page above 0x7F are taken as
// Latin-1, so that the output is always valid UTF-8.
std::string Json(const std::string& text) {
    std::string json = "\"";
    for (char ch : text) {
        // Where char is signed, a byte above 0x7F would be negative and would print as a
        // sign-extended number in the escape below.
        auto uch = static_cast<unsigned char>(ch);
        if (uch == '"' || uch == '\\') {
            json += '\\';
            json += ch;
        } else if (uch == '\n') {
            json += "\\n";
        } else if (uch == '\r') {
            json += "\\r";
        } else if (uch == '\t') {
            json += "\\t";
        } else if (uch < 0x20 || uch > 0x7F) {
            char szEscape[8];
            std::snprintf(szEscape, sizeof(szEscape), "\\u%04x", uch);
            json += szEscape;
        } else {
            json += ch;
        }
    }
    return json + "\"";
}

void WriteJsonAnswer(const InitAnswer& answer, FILE* pOut) {
    std::fprintf(pOut, "{\"result\": %ld, \"message\": %s", static_cast<long>(answer.nResult),
                 Json(answer.message).c_str());
    // The key is left out, not written as 0, when the answer carries no count.
    if (answer.bHasCount) {
        std::fprintf(pOut, ", \"count\": %lu", static_cast<unsigned long>(answer.dwCount));
    }
    std::fputs("}", pOut);
}

void WriteJsonSettings(const std::vector<SettingValue>& settings, const char* pchIndent, FILE* pOut) {
    std::fputs("[", pOut);
    for (size_t i = 0; i < settings.size(); ++i) {
        const SettingValue& value = settings[i];
        std::string shown = "null";
        if (value.bHasValue) {
            // Follows the same order as Shown: no value gives null, a secret gives the mask as a
            // string even if it is an integer, and other integers are written as bare numbers.
            shown = value.bSecret ? Json("********") : value.bInteger ? std::to_string(value.nValue) : Json(value.text);
        }
        std::fprintf(pOut, "%s\n%s  {\"name\": %s, \"value\": %s, \"source\": %s", i == 0 ? "" : ",", pchIndent,
                     Json(value.name).c_str(), shown.c_str(), value.bFromFile ? "\"file\"" : "\"default\"");
        if (value.bFromFile) {
            std::fprintf(pOut, ", \"file\": %s, \"section\": %s", Json(value.file).c_str(),
                         Json(value.section).c_str());
        } else if (!value.defaultSource.empty()) {
            std::fprintf(pOut, ", \"default_from\": %s", Json(value.defaultSource).c_str());
        }
        std::fputs("}", pOut);
    }
    // An empty list closes at once as "[]"; otherwise the bracket goes on its own line at the
    // caller's indent. The temporary string lives until the call returns, so its c_str() stays
    // valid.
    std::fprintf(pOut, "%s]", settings.empty() ? "" : (std::string("\n") + pchIndent).c_str());
}

}  // namespace

void SuiteReport::Warn(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& text) {
    findings.push_back({Severity::kWarning, file, section, key, text});
}

// A single call is enough to raise the exit code to 2, whatever warnings come before or after it.
void SuiteReport::Fail(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& text) {
    findings.push_back({Severity::kError, file, section, key, text});
}

int SuiteReport::ExitCode() const {
    int nCode = 0;
    for (const Finding& finding : findings) {
        // Taking the maximum makes the order of findings irrelevant: an error followed by a
        // warning still gives 2.
        nCode = std::max(nCode, finding.nSeverity == Severity::kError ? 2 : 1);
    }
    return nCode;
}

// Joins only the parts that are present, so no stray spaces or colons appear. File a.ini, section
// S and key K give "warning: a.ini [S] K: text"; with all three empty the line is just "warning:
// text".
std::string FindingLine(const Finding& finding) {
    std::string place = finding.file;
    if (!finding.section.empty()) {
        place += (place.empty() ? "[" : " [") + finding.section + "]";
    }
    if (!finding.key.empty()) {
        place += (place.empty() ? "" : " ") + finding.key;
    }
    return std::string(SeverityWord(finding.nSeverity)) + ": " + (place.empty() ? "" : place + ": ") + finding.text;
}

void WriteText(const SuiteReport& report, FILE* pOut) {
    std::fprintf(pOut, "Suite: %s, %s, %s, %s\n", report.files[0].c_str(), report.files[1].c_str(),
                 report.files[2].c_str(), report.files[3].c_str());
    // Iterates over pointers so that the two answers are not copied.
    for (const InitAnswer* pAnswer : {&report.general, &report.products}) {
        std::fprintf(pOut, "%s: %ld", pAnswer->pchFunction, static_cast<long>(pAnswer->nResult));
        if (pAnswer->bHasCount) {
            std::fprintf(pOut, ", count %lu", static_cast<unsigned long>(pAnswer->dwCount));
        }
        if (!pAnswer->message.empty()) {
            std::fprintf(pOut, ", \"%s\"", Trimmed(pAnswer->message).c_str());
        }
        std::fputs("\n", pOut);
    }

    std::fputs("\nProducts, in list order:\n", pOut);
    // The headings are an ordinary first row, so they count towards the column widths too.
    std::vector<std::array<std::string, 6>> rows = {
        {"position", "name", "short name", "display name", "version", "plug-in"}};
    for (const ProductRow& row : report.productRows) {
        if (row.bRead) {
            rows.push_back(
                {std::to_string(row.dwPosition), row.name, row.shortName, row.displayName, row.version, row.plugIn});
        } else {
            // The note stands in the short name column and can widen it for the whole table; the
            // empty cells keep the row at six.
            rows.push_back({std::to_string(row.dwPosition), row.name,
                            row.bIgnored ? "(ignored: beyond the 127th)" : "(not read)", "", "", ""});
        }
    }
    std::array<size_t, 6> acchWidths{};
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            // Every row is measured before one is printed, so the width less the cell size below
            // can't wrap under zero.
            acchWidths[i] = std::max(acchWidths[i], row[i].size());
        }
    }
    for (const auto& row : rows) {
        std::string line = " ";
        for (size_t i = 0; i < row.size(); ++i) {
            // The padding ends one space past the column width and the next cell brings its own
            // leading space, so columns are two apart. In the 8 wide position column, "1" gets 8
            // spaces here and 1 from the next cell. The last column is not padded.
            line += " " + row[i] + (i + 1 < row.size() ? std::string(acchWidths[i] - row[i].size() + 1, ' ') : "");
        }
        // Rows with empty cells at the end would otherwise end in padding.
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        std::fprintf(pOut, "%s\n", line.c_str());
    }

    std::fputs("\nGeneral settings read at initialisation:\n", pOut);
    WriteSettings(report.generalSettings, pOut);
    for (const ProductRow& row : report.productRows) {
        if (row.bRead) {
            std::fprintf(pOut, "\nSettings of %s (position %lu) read at initialisation:\n", row.name.c_str(),
                         static_cast<unsigned long>(row.dwPosition));
            WriteSettings(row.settings, pOut);
        }
    }

    size_t nWarnings = 0;
    size_t nErrors = 0;
    if (!report.findings.empty()) {
        std::fputs("\n", pOut);
    }
    for (const Finding& finding : report.findings) {
        std::fprintf(pOut, "%s\n", FindingLine(finding).c_str());
        // The conditional yields the counter itself, not a copy, so the increment reaches the
        // chosen variable.
        ++(finding.nSeverity == Severity::kError ? nErrors : nWarnings);
    }
    if (report.findings.empty()) {
        std::fputs("\nClean: no warnings, no errors.\n", pOut);
    } else {
        std::fprintf(pOut, "\n%lu warning%s, %lu error%s.\n", static_cast<unsigned long>(nWarnings),
                     nWarnings == 1 ? "" : "s", static_cast<unsigned long>(nErrors), nErrors == 1 ? "" : "s");
    }
}

void WriteJson(const SuiteReport& report, FILE* pOut) {
    std::fputs("{\n  \"files\": {", pOut);
    // Indexed in step with report.files, so the names must keep that array's order and number.
    const char* const apchRoles[] = {"general1", "general2", "products", "plugins"};
    for (size_t i = 0; i < report.files.size(); ++i) {
        std::fprintf(pOut, "%s\"%s\": %s", i == 0 ? "" : ", ", apchRoles[i], Json(report.files[i]).c_str());
    }
    std::fputs("},\n  \"initialize_general_info\": ", pOut);
    WriteJsonAnswer(report.general, pOut);
    std::fputs(",\n  \"initialize_product_info\": ", pOut);
    WriteJsonAnswer(report.products, pOut);
    std::fputs(",\n  \"products\": [", pOut);
    for (size_t i = 0; i < report.productRows.size(); ++i) {
        const ProductRow& row = report.productRows[i];
        std::fprintf(pOut, "%s\n    {\"position\": %lu, \"name\": %s, \"ignored\": %s, \"read\": %s", i == 0 ? "" : ",",
                     static_cast<unsigned long>(row.dwPosition), Json(row.name).c_str(),
                     row.bIgnored ? "true" : "false", row.bRead ? "true" : "false");
        // A product that was not read has none of these keys, so a consumer has to look at "read"
        // first.
        if (row.bRead) {
            std::fprintf(pOut,
                         ", \"short_name\": %s, \"display_name\": %s, \"version\": %s, \"plug_in\": %s,\n"
                         "     \"settings\": ",
                         Json(row.shortName).c_str(), Json(row.displayName).c_str(), Json(row.version).c_str(),
                         Json(row.plugIn).c_str());
            WriteJsonSettings(row.settings, "     ", pOut);
        }
        std::fputs("}", pOut);
    }
    std::fprintf(pOut, "%s],\n  \"general_settings\": ", report.productRows.empty() ? "" : "\n  ");
    WriteJsonSettings(report.generalSettings, "  ", pOut);
    std::fputs(",\n  \"findings\": [", pOut);
    for (size_t i = 0; i < report.findings.size(); ++i) {
        const Finding& finding = report.findings[i];
        std::fprintf(pOut, "%s\n    {\"severity\": \"%s\", \"file\": %s, \"section\": %s, \"key\": %s, \"text\": %s}",
                     i == 0 ? "" : ",", SeverityWord(finding.nSeverity), Json(finding.file).c_str(),
                     Json(finding.section).c_str(), Json(finding.key).c_str(), Json(finding.text).c_str());
    }
    // The number comes from ExitCode(), so it agrees with the findings listed just above it.
    std::fprintf(pOut, "%s],\n  \"exit_code\": %d\n}\n", report.findings.empty() ? "" : "\n  ", report.ExitCode());
}
