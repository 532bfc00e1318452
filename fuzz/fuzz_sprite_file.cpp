// Any bytes as TONNAGER.GF: the start-up load either fills the SpriteArray
// with ten drawable pictures and gives 0, or gives the negative status that
// the bytes call for, after its dialogs, without ending the program.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/yvgrload.h"
#include "fuzz_support.h"
#include "pc/dos.h"
#include "pc/screen.h"

namespace {

constexpr size_t HeaderBytes = 7;
constexpr int DataBytes = 10 * SpriteWords * 2;  // 6440

int16_t WordAt(const uint8_t* data, size_t size, size_t word) {
  size_t at = HeaderBytes + 2 * word;
  if (at + 1 >= size) return 0;
  return static_cast<int16_t>(data[at] | (data[at + 1] << 8));
}

// What drawing slot k at the top-left corner needs of its header.
bool SlotDrawable(const uint8_t* data, size_t size, int k) {
  int32_t start = SpriteWords * k;
  int width = WordAt(data, size, static_cast<size_t>(start));
  int height = WordAt(data, size, static_cast<size_t>(start) + 1);
  if (width < 1 || width > 640 || height < 1 || height > 480) return false;
  int32_t words = 2 + 2 * height * ((width + 7) / 8);
  return words <= SpriteArrayLastIndex + 1 - start;
}

int16_t ExpectedStatus(const uint8_t* data, size_t size) {
  if ((data[5] | (data[6] << 8)) != DataBytes) return -2;
  if (size < HeaderBytes + DataBytes) return -4;
  for (int k = 0; k < 10; ++k)
    if (!SlotDrawable(data, size, k)) return -3;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetProgram();
  fuzz::WriteBytes(fuzz::WorkFolder() / "TONNAGER.GF", data, size);
  SetScreenMode();
  ClearScreen();
  SetTextRows(80, 30);
  fuzz::AnswerEveryWait(" ", 100000);

  int16_t status = 0;
  try {
    status = LoadImageFile(10, SpriteWords, "TONNAGER.GF", SpriteArray);
  } catch (const ProgramEnd&) {
    fuzz::Fail("the load ended the program instead of giving a status");
  }
  fuzz::StopAnswering();

  FUZZ_CHECK(SpriteArray.size() == static_cast<size_t>(SpriteArrayLastIndex + 1));
  if (size < HeaderBytes) {
    FUZZ_CHECK(status < 0 && status >= -4 && status != -1);
  } else {
    FUZZ_CHECK(status == ExpectedStatus(data, size));
  }
  if (status == 0) {
    for (int32_t i = 0; i < DataBytes / 2; ++i)
      FUZZ_CHECK(SpriteArray[static_cast<size_t>(i)] == WordAt(data, size, static_cast<size_t>(i)));
  }
  FUZZ_CHECK(fuzz::ReadBytes(fuzz::WorkFolder() / "TONNAGER.GF") ==
             std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
