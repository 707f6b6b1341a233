// The checker's look at a suite file's bytes, before the platform reads it:
// how it is encoded, where it holds text that the library gets otherwise than
// its author wrote it, and its section and key lines, which the platform's
// list calls give only once per name.
#pragma once

#include <string>
#include <vector>

enum class FileEncoding {
    // No mark, and nothing that reads otherwise in the ANSI code page.
    kAnsi,
    kUtf8Marked,
    kUtf16Marked,
    // No mark, and text above ASCII that is valid UTF-8.
    kUtf8Unmarked,
    // No mark, and the zero bytes of UTF-16 text.
    kUtf16Unmarked,
};

struct FileLine {
    int nLine;
    // The section the line stands in, and its key; empty where there is none.
    // All three in the ANSI bytes the library gets.
    std::string section;
    std::string key;
    // The line without its blanks at either end; only the value of a key
    // whose value holds the text found.
    std::string text;
};

// A section line or a key line, in file order.
struct IniLine {
    int nLine;
    bool bSection;
    // The names in the file's own characters (UTF-8 in a file with a mark),
    // so that two names the code page shows alike stay apart.
    std::string section;
    std::string key;
    // The section, key and value as the library gets them: ANSI bytes.
    std::string ansiSection;
    std::string ansiKey;
    std::string ansiValue;
};

struct FileLook {
    FileEncoding nEncoding = FileEncoding::kAnsi;
    // No bytes, or blanks only.
    bool bBlank = true;
    // For kUtf8Unmarked: the lines that are not comments and hold text above ASCII.
    std::vector<FileLine> nonAsciiLines;
    // For a file with a mark: the lines that are not comments and hold
    // characters the ANSI code page lacks; the text as the library gets it.
    std::vector<FileLine> outsideLines;
    // Empty for kUtf16Unmarked, of which the library gets nothing.
    std::vector<IniLine> iniLines;
};

FileLook LookAtFile(const std::string& path);
