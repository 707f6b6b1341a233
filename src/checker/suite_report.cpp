#include "checker/suite_report.h"

#include "checker/code_page.h"

#include <algorithm>

#ifdef _WIN32
#include <io.h>
#endif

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

void WriteSettings(const std::vector<SettingValue>& settings, std::string& out) {
    size_t cchLeft = 0;
    for (const SettingValue& value : settings) {
        cchLeft = std::max(cchLeft, value.name.size() + 3 + Shown(value).size());
    }
    for (const SettingValue& value : settings) {
        std::string left = value.name + " = " + Shown(value);
        out += "  " + left + std::string(cchLeft - left.size() + 2, ' ') + Source(value) + "\n";
    }
}

// JSON text: the characters the ANSI code page gives the bytes, escaped
// above ASCII, so that the output is always plain ASCII.
std::string Json(const std::string& text) {
    std::string json = "\"";
    for (uint16_t uChar : code_page::Decoded(text)) {
        if (uChar == '"' || uChar == '\\') {
            json += '\\';
            json += static_cast<char>(uChar);
        } else if (uChar == '\n') {
            json += "\\n";
        } else if (uChar == '\r') {
            json += "\\r";
        } else if (uChar == '\t') {
            json += "\\t";
        } else if (uChar < 0x20 || uChar >= 0x7F) {
            char szEscape[8];
            std::snprintf(szEscape, sizeof(szEscape), "\\u%04x", static_cast<unsigned>(uChar));
            json += szEscape;
        } else {
            json += static_cast<char>(uChar);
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
    findings.push_back({Severity::kWarning, file, 0, section, key, text});
}

void SuiteReport::Fail(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& text) {
    findings.push_back({Severity::kError, file, 0, section, key, text});
}

void SuiteReport::WarnAtLine(const std::string& file, int nLine, const std::string& section, const std::string& key,
                             const std::string& text) {
    findings.push_back({Severity::kWarning, file, nLine, section, key, text});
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

std::string FindingLine(const Finding& finding) {
    std::string place = finding.file;
    if (finding.nLine > 0) {
        place += " line " + std::to_string(finding.nLine);
    }
    if (!finding.section.empty()) {
        place += (place.empty() ? "[" : " [") + finding.section + "]";
    }
    if (!finding.key.empty()) {
        place += (place.empty() ? "" : " ") + finding.key;
    }
    return std::string(SeverityWord(finding.nSeverity)) + ": " + (place.empty() ? "" : place + ": ") + finding.text;
}

namespace {

std::string CountLine(const SuiteReport& report) {
    if (report.findings.empty()) {
        return "Clean: no warnings, no errors.\n";
    }
    size_t nWarnings = 0;
    size_t nErrors = 0;
    for (const Finding& finding : report.findings) {
        ++(finding.nSeverity == Severity::kError ? nErrors : nWarnings);
    }
    return std::to_string(nWarnings) + " warning" + (nWarnings == 1 ? "" : "s") + ", " + std::to_string(nErrors) +
           " error" + (nErrors == 1 ? "" : "s") + ".\n";
}

void AppendFindings(const SuiteReport& report, std::string& out) {
    for (const Finding& finding : report.findings) {
        out += FindingLine(finding) + "\n";
    }
    out += (report.findings.empty() ? "" : "\n") + CountLine(report);
}

void AppendProducts(const SuiteReport& report, std::string& out) {
    out += "Products, in list order:\n";
    std::vector<std::array<std::string, 6>> rows = {
        {"position", "name", "short name", "display name", "version", "plug-in"}};
    for (const ProductRow& row : report.productRows) {
        if (row.bRead) {
            rows.push_back(
                {std::to_string(row.dwPosition), row.name, row.shortName, row.displayName, row.version, row.plugIn});
        } else {
            rows.push_back({std::to_string(row.dwPosition), row.name,
                            row.bIgnored ? "(ignored: beyond the 127th)" : "(not read)", "", "", ""});
        }
    }
    // Widths in bytes of the code page, which are its characters but for a
    // double-byte page's.
    std::array<size_t, 6> acchWidths{};
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            acchWidths[i] = std::max(acchWidths[i], row[i].size());
        }
    }
    for (const auto& row : rows) {
        std::string line = " ";
        for (size_t i = 0; i < row.size(); ++i) {
            line += " " + row[i] + (i + 1 < row.size() ? std::string(acchWidths[i] - row[i].size() + 1, ' ') : "");
        }
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        out += line + "\n";
    }
}

// The text report is UTF-8: a console is switched to it while the report is
// written, and back, so that it shows the characters themselves.
void WriteUtf8(const std::string& ansi, FILE* pOut) {
    std::string utf8 = code_page::Utf8(ansi);
#ifdef _WIN32
    DWORD dwMode = 0;
    HANDLE hOut = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(pOut)));
    if (hOut != INVALID_HANDLE_VALUE && GetConsoleMode(hOut, &dwMode)) {
        UINT uPageBefore = GetConsoleOutputCP();
        std::fflush(pOut);
        SetConsoleOutputCP(CP_UTF8);
        std::fputs(utf8.c_str(), pOut);
        std::fflush(pOut);
        SetConsoleOutputCP(uPageBefore);
        return;
    }
#endif
    std::fputs(utf8.c_str(), pOut);
}

}  // namespace

void WriteText(const SuiteReport& report, bool bFindingsOnly, FILE* pOut) {
    std::string out;
    if (bFindingsOnly) {
        AppendFindings(report, out);
        WriteUtf8(out, pOut);
        return;
    }
    out +=
        "Suite: " + report.files[0] + ", " + report.files[1] + ", " + report.files[2] + ", " + report.files[3] + "\n";
    for (const InitAnswer* pAnswer : {&report.general, &report.products}) {
        out += std::string(pAnswer->pchFunction) + ": " + std::to_string(pAnswer->nResult);
        if (pAnswer->bHasCount) {
            out += ", count " + std::to_string(pAnswer->dwCount);
        }
        if (!pAnswer->message.empty()) {
            out += ", \"" + Trimmed(pAnswer->message) + "\"";
        }
        out += "\n";
    }
    out += "\n";
    AppendFindings(report, out);
    out += "\n";
    AppendProducts(report, out);
    out += "\nGeneral settings read at initialisation:\n";
    WriteSettings(report.generalSettings, out);
    for (const ProductRow& row : report.productRows) {
        if (row.bRead) {
            out += "\nSettings of " + row.name + " (position " + std::to_string(row.dwPosition) +
                   ") read at initialisation:\n";
            WriteSettings(row.settings, out);
        }
    }
    // The count again at the end, where a terminal leaves the reader and
    // where scripts have looked for it.
    out += "\n" + CountLine(report);
    WriteUtf8(out, pOut);
}

void WriteJson(const SuiteReport& report, FILE* pOut) {
    std::fputs("{\n  \"files\": {", pOut);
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
        std::string line = finding.nLine > 0 ? std::to_string(finding.nLine) : "null";
        std::fprintf(pOut,
                     "%s\n    {\"severity\": \"%s\", \"file\": %s, \"line\": %s, \"section\": %s, \"key\": %s, "
                     "\"text\": %s}",
                     i == 0 ? "" : ",", SeverityWord(finding.nSeverity), Json(finding.file).c_str(), line.c_str(),
                     Json(finding.section).c_str(), Json(finding.key).c_str(), Json(finding.text).c_str());
    }
    std::fprintf(pOut, "%s],\n  \"exit_code\": %d\n}\n", report.findings.empty() ? "" : "\n  ", report.ExitCode());
}
