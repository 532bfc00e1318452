// YDISKUTL: the error dialogs of a memory image load.
#pragma once

#include <string>

// 0 when the header's length equals expectedBytes, 1 after the
// "Wrong File Size Error." dialog when it differs.
float CheckImageFileSize(float expectedBytes, const std::string& fileName);
void ShowTransferCorrupt();
