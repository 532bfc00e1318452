// YFILE60V: directory search through DOS, and the path dialog.
#pragma once

#include <cstdint>
#include <string>

// The first name matching mask, "" when none; starts a new search.
std::string FindFirstFile(const std::string& mask);
// The next name of the search, "" when there is no further match.
std::string FindNextFile();
// 0 when the user confirmed the path shown, -1 when aborted. A path typed
// in the dialog replaces path, also when the dialog ends with an abort.
int16_t AskFilePath(std::string& path);
