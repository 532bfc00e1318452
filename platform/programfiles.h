// Host-only: the program's own files (TONNAGER.GF) may come from folders
// of the installation when the current folder has none.
#pragma once

#include <string>

// When the host looked for dosName beyond the current folder: names every
// folder it was looked for in on standard error and on the screen from the
// cursor on. Nothing otherwise.
void ReportProgramFileSearch(const std::string& dosName);
