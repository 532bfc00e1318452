// YDISKUTL: the dialogs shown when the graphics data file cannot be used.
#include "files/ydiskutl.h"

#include "pc/dos.h"
#include "pc/screen.h"
#include "toolkit/common.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"

// These windows appear only during the start-up load, while the 30-row grid
// is in force. Their rows are laid out in 8x8 cells, so they are shown on the
// 60-row grid. The display's default colours are still in force there, and
// attributes 0 and 15 show black and white without any palette set-up.
void OpenLoadErrorWindow() {
  SetTextRows(80, 60);
  ShowFunctionAborted();
}

void CloseLoadErrorWindow() {
  CloseWindow();
  SetTextRows(80, 30);
}

void PrintLoadErrorLine(int16_t rowOffset, int16_t columnOffset, const std::string& text) {
  LocateText(CurrentWindow.InnerRow + rowOffset, CurrentWindow.InnerColumn + columnOffset);
  PrintText(text, true);
}

namespace {

constexpr int HeaderBytes = 7;

// A file shorter than its header cannot be read in full; that counts as a
// wrong size rather than ending the program. Only the reads are guarded: a
// file that cannot be opened at all is not a wrong size.
void HeaderReadFailureHandler() {
  ErrorFlag = 1;
  ResumeNext();
}

int ByteCode(const std::string& byte) {
  return byte.empty() ? 0 : static_cast<unsigned char>(byte[0]);
}

void PrintPressToContinue() {
  PrintLoadErrorLine(17, 1, " Press [SPACE] or the left");
  PrintLoadErrorLine(18, 1, " mouse button to continue.");
}

void ShowWrongFileSize(const std::string& fileName) {
  OpenLoadErrorWindow();
  PrintLoadErrorLine(4, 0, " Wrong File Size Error.");
  PrintLoadErrorLine(6, 0, " The file:");
  LocateText(CurrentWindow.InnerRow + 7, CurrentWindow.InnerColumn);
  PrintText(" -> ", false);
  PrintText(fileName, true);
  PrintLoadErrorLine(8, 0, " is too large.              ");
  PrintLoadErrorLine(9, 0, std::string(28, ' '));
  PrintLoadErrorLine(10, 0, " Please consult the program ");
  PrintLoadErrorLine(11, 0, " documentation for details. ");
  PrintPressToContinue();
  WaitKeyOrClick();
  CloseLoadErrorWindow();
}

}  // namespace

float CheckImageFileSize(float expectedBytes, const std::string& fileName) {
  float result = 0;
  int codes[HeaderBytes] = {};
  OpenFile(fileName, 1, FileMode::ByteAccessReadOnly);
  ErrorFlag = 0;
  Arm(HeaderReadFailureHandler);
  for (int& code : codes) code = ByteCode(ReadBytes(1, 1));
  CloseFile(1);
  Disarm();
  bool headerRead = ErrorFlag == 0;
  ErrorFlag = 0;
  int32_t headerLength = codes[6] * 256 + codes[5];
  if (headerRead && expectedBytes == static_cast<float>(headerLength)) return result;
  result = 1;
  ShowWrongFileSize(fileName);
  return result;
}

void ShowTransferCorrupt() {
  OpenLoadErrorWindow();
  PrintLoadErrorLine(4, 0, " Bload Transfer Corrupt");
  PrintLoadErrorLine(6, 0, " The data loaded from disk");
  PrintLoadErrorLine(7, 0, " has been corrupted during");
  PrintLoadErrorLine(8, 0, "loading. ");
  PrintLoadErrorLine(10, 0, " Please try loading the file  ");
  PrintLoadErrorLine(11, 0, " again. Repeated failures may ");
  PrintLoadErrorLine(12, 0, " indicate a dammaged file or  ");
  PrintLoadErrorLine(13, 0, " hardware problems.           ");
  PrintPressToContinue();
  WaitKeyOrClick();
  CloseLoadErrorWindow();
}
