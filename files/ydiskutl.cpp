// Placeholder until this file is written.
#include "files/ydiskutl.h"

float CheckImageFileSize(float, const std::string&) { return 1; }
void ShowTransferCorrupt() {}
