// Host build: the registry store's text, one root's keys in the REGEDIT4 form
// that Windows users know from exports:
//
//     REGEDIT4
//
//     [HKEY_LOCAL_MACHINE\SOFTWARE\Tessivar]
//     "Count"=dword:00000007
//     "Name"="text with \\ and \" escaped"
//     @="the key's unnamed value"
//     "Raw"=hex(2):25,00
//
// Parsed from and printed to a string, so it can be tested without files.
// Names of keys and values are compared without regard to case and keep the
// case they were created with. Lines are kept as they stand and only the one
// a change asks for is rewritten: comments, and forms this model does not
// read, stay byte for byte.
#pragma once

#include "platform/platform.h"

#include <string>
#include <vector>

namespace regedit {

// A key's path below its root, one name per part.
using KeyPath = std::vector<std::string>;

// Appends the parts of a backslash-separated path. Repeated and trailing
// backslashes are accepted; a leading one is not (false, nothing appended).
bool AppendKeyPath(const char* pchPath, KeyPath& aPath);

struct Value {
    std::string strName;  // empty: the key's unnamed value, written @
    DWORD dwType;
    std::string strData;  // the bytes as stored, a text's terminating zero included
};

// One value line: "name"=data or @=data, with data "text", dword:, hex: or hex(type):.
bool ParseValue(const std::string& strLine, Value& value);
// The line for a value: a text with one terminating zero and nothing that would
// break the line in quotes, a four-byte REG_DWORD as dword:, anything else as hex.
std::string FormatValue(const Value& value);

class RootText {
public:
    explicit RootText(const char* pchRootName) : strRootName(pchRootName) {}

    // Takes in a whole file's text; an empty text is an empty store.
    void Parse(const std::string& strContent);
    // The whole file's text, with CR LF line ends.
    std::string Serialize() const;

    // A key exists when it has a section, or when a key below it has one; the root always exists.
    bool KeyExists(const KeyPath& aPath) const;
    // Creates the key and every missing key above it, spelling the parts that
    // exist as they already are; true when the key did not exist.
    bool CreateKey(const KeyPath& aPath);

    // The first value of the key with that name; false when there is none.
    bool QueryValue(const KeyPath& aPath, const std::string& strName, Value& value) const;
    // Replaces the value's line, keeping the spelling of its name, or adds one
    // at the end of the key. A key that exists only through the keys below it
    // gets its section.
    void SetValue(const KeyPath& aPath, const Value& value);
    // False when the key has no such value.
    bool DeleteValue(const KeyPath& aPath, const std::string& strName);

private:
    // A key's section. A value continued over several lines is one line here,
    // with its inner line ends.
    struct Section {
        KeyPath aPath;
        bool bForeign;          // a header of another root, or not a key; kept as it stands
        std::string strHeader;  // the header text of a foreign section
        std::vector<std::string> aLines;
    };

    static constexpr size_t kNoValue = static_cast<size_t>(-1);

    Section ParseHeader(const std::string& strName) const;
    std::string FullName(const KeyPath& aPath) const;
    const Section* FindSection(const KeyPath& aPath) const;
    Section* FindSection(const KeyPath& aPath);
    // How the last part of an existing path is spelled in the text.
    std::string ExistingSpelling(const KeyPath& aPath) const;
    // The index of the first line that holds the named value, read into value; kNoValue if none.
    static size_t FindValue(const Section& section, const std::string& strName, Value& value);

    std::string strRootName;
    std::vector<std::string> aPreamble;
    std::vector<Section> aSections;
};

}  // namespace regedit
