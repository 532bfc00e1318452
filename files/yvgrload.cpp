// YVGRLOAD: memory image files, and the sprite data file loaded at start.
#include "files/yvgrload.h"

#include "files/ydiskutl.h"
#include "files/yfile60v.h"
#include "pc/dos.h"
#include "pc/screen.h"
#include "toolkit/common.h"
#include "toolkit/ymiscutl.h"

std::vector<int16_t> SpriteArray(SpriteArrayLastIndex + 1, 0);

void ResetSpriteArray() { SpriteArray.assign(SpriteArrayLastIndex + 1, 0); }

namespace {
constexpr int16_t LoadAttempts = 10;
}

int16_t LoadImageFile(float count, int16_t wordsPerImage, const std::string& fileName,
                      std::vector<int16_t>& array) {
  if (FindFirstFile(fileName).empty()) return -1;
  // Two bytes a word: ten images of 322 words give 322 * 10 * 2 = 6440 bytes.
  float expectedBytes = wordsPerImage * count * 2;
  ErrorFlag = CheckImageFileSize(expectedBytes, fileName);
  if (ErrorFlag == 1) return -2;

  ErrorFlag = 0;
  int16_t verified = 0;
  int16_t attempts = 0;
  while (verified == 0) {
    ReadImageBytes(fileName, 0, array);
    // LoadFailureHandler has already told the user, so a failed read is not retried; only a failed
    // verification is. The test must come before VerifyImageTransfer, which sets ErrorFlag back to
    // 0.
    if (ErrorFlag == 1) break;
    verified = VerifyImageTransfer(count, wordsPerImage, array);
    ++attempts;
    // The flag becomes 2 only when the tenth verification fails too; a success on that attempt
    // ends the loop normally.
    if (attempts == LoadAttempts && verified == 0) {
      ErrorFlag = 2;
      break;
    }
  }
  if (ErrorFlag == 2) {
    ShowTransferCorrupt();
    return -3;
  }
  if (ErrorFlag == 1) return -4;
  return 0;
}

void ReadImageBytes(const std::string& fileName, int32_t index, std::vector<int16_t>& array) {
  Arm(LoadFailureHandler);
  LoadMemoryImage(fileName, array, index);
  Disarm();
}

// Drawing every slot at the corner tests that each header describes a block
// that fits the screen and the array.
int16_t VerifyImageTransfer(float count, int16_t wordsPerImage, std::vector<int16_t>& array) {
  int16_t result = 1;
  ErrorFlag = 0;
  // Image i starts at element wordsPerImage * i, so with 322 words the tenth starts at 2898. A
  // count of 0 draws nothing and gives 1.
  for (int32_t i = 0; i <= count - 1; ++i) {
    Arm(DrawFailureHandler);
    PutBlock(0, 0, array, wordsPerImage * i, PutMode::Replace);
    // DrawFailureHandler only sets the flag and resumes, so a failed PutBlock is noticed here.
    if (ErrorFlag == 1) {
      result = 0;
      ErrorFlag = 0;
      Disarm();
      break;
    }
    Disarm();
  }
  return result;
}

void LoadFailureHandler() {
  OpenLoadErrorWindow();
  PrintLoadErrorLine(4, 0, " Unknown Load Failure");
  PrintLoadErrorLine(6, 0, " An unexpected error was ");
  PrintLoadErrorLine(7, 0, " encountered during loading.");
  PrintLoadErrorLine(10, 1, " Press [SPACE] or the left");
  PrintLoadErrorLine(11, 1, " mouse button to continue.");
  WaitKeyOrClick();
  CloseLoadErrorWindow();
  // Set before resuming, so that LoadImageFile finds it after the read and returns -4.
  ErrorFlag = 1;
  ResumeNext();
}

void DrawFailureHandler() {
  ErrorFlag = 1;
  ResumeNext();
}
