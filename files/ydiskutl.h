// YDISKUTL: the error dialogs of a memory image load.
#pragma once

#include <cstdint>
#include <string>

// 0 when the header's length equals expectedBytes, 1 after the
// "Wrong File Size Error." dialog when it differs (or when the file is too
// short to hold a header).
float CheckImageFileSize(float expectedBytes, const std::string& fileName);
void ShowTransferCorrupt();

// The frame of the three image load error windows (the two dialogs here and
// the load-failure window of YVGRLOAD): opened on the 60-row grid, closed
// back to the 30-row grid of the start-up load.
void OpenLoadErrorWindow();
void CloseLoadErrorWindow();
// One line of such a window: at InnerRow + rowOffset, InnerColumn +
// columnOffset, ending the line.
void PrintLoadErrorLine(int16_t rowOffset, int16_t columnOffset, const std::string& text);
