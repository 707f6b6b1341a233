// --list-settings: every setting and runtime attribute of the library's
// tables, for people or as the Markdown page docs/settings.md.
#pragma once

#include <cstdio>

void WriteSettingsList(bool bMarkdown, FILE* pOut);
