// Checks the four files of a suite: asks the library what its initialisation
// answers and holds, and looks at the files for what the library passes over
// in silence.
#pragma once

#include "checker/suite_report.h"

#include <array>
#include <string>

// The names as the report shows them, and the full paths the library and the
// INI calls are given, in the order general 1, general 2, product
// information, second product file. Reads only: nothing is written.
SuiteReport CheckSuite(const std::array<std::string, 4>& shownNames, const std::array<std::string, 4>& fullPaths);
