// The checker's own look at the suite files, through the platform's INI calls
// and their list forms, so that it sees the files as the library does.
#pragma once

#include <string>
#include <vector>

namespace ini_reader {

// The sections of the file, in file order.
std::vector<std::string> SectionNames(const std::string& path);
// The keys of the section, in file order, each once (the first spelling).
std::vector<std::string> KeyNames(const std::string& path, const std::string& section);
// The whole value of a key, however long.
std::string WholeValue(const std::string& path, const std::string& section, const std::string& key);
// Whether two names are the same name to the platform.
bool SameName(const std::string& first, const std::string& second);

}  // namespace ini_reader
