// The checker's look at a suite file's bytes, before the platform reads it:
// how it is encoded, and where a file without a byte order mark holds text
// that the ANSI code page shows otherwise than its author wrote it.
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
    std::string section;
    std::string key;
    // The line without its blanks at either end, as the bytes stand; only the
    // value of a key whose value holds the text above ASCII.
    std::string text;
};

struct FileLook {
    FileEncoding nEncoding = FileEncoding::kAnsi;
    // No bytes, or blanks only.
    bool bBlank = true;
    // For kUtf8Unmarked: the lines that are not comments and hold text above ASCII.
    std::vector<FileLine> nonAsciiLines;
};

FileLook LookAtFile(const std::string& path);
