// Placeholder until this file is written.
#include "files/yfile60v.h"

std::string FindFirstFile(const std::string&) { return {}; }
std::string FindNextFile() { return {}; }
int16_t AskFilePath(std::string&) { return -1; }
