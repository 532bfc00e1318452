// Pictures loaded from a file that cannot be drawn where they are put: left
// out with a line naming the file outside an armed trap, a failure for the
// handler inside one; blocks of the program's own arrays still end the run.
#include <cstring>
#include <vector>

#include "dos_fixture.h"
#include "pc/screen.h"

namespace {

// A memory image of two slots of 10 words: a 16x2 picture in white and a
// damaged header, 16x300, that no slot can hold.
std::string TwoPictures() {
  std::string data;
  const int16_t words[20] = {16, 2, -1, -1, -1, -1, -1, -1, -1, -1, 16, 300, -1, -1, -1, -1, -1, -1, -1, -1};
  for (int16_t word : words) {
    data += static_cast<char>(word & 0xFF);
    data += static_cast<char>((word >> 8) & 0xFF);
  }
  return std::string("\xfd\0\0\0\0", 5) + static_cast<char>(data.size()) + '\0' + data;
}

class PictureFileTest : public DosTest {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    DosTest::SetUp();
    Write("PICS.GF", TwoPictures());
    LoadMemoryImage("PICS.GF", pictures, 0);
  }

  bool ScreenUnchanged() const {
    for (const auto& row : pc::machine.video.pixels)
      for (uint8_t pixel : row)
        if (pixel != 0) return false;
    return true;
  }

  std::vector<int16_t> pictures = std::vector<int16_t>(20);
};

TEST_F(PictureFileTest, OutsideATrapADamagedPictureIsLeftOutWithOneLine) {
  testing::internal::CaptureStderr();
  PutBlock(0, 200, pictures, 10, PutMode::Xor);
  PutBlock(0, 200, pictures, 10, PutMode::Xor);  // the same place again: no second line
  PutBlock(0, 190, pictures, 10, PutMode::Xor);
  PutBlock(630, 0, pictures, 0, PutMode::Xor);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tonnager: PICS.GF: the picture at element 10 is not drawn at (0, 200): "
            "the block would leave the screen\n"
            "tonnager: PICS.GF: the picture at element 10 is not drawn at (0, 190): "
            "the block would leave the screen\n"
            "tonnager: PICS.GF: the picture at element 0 is not drawn at (630, 0): "
            "the block would leave the screen\n");
  EXPECT_TRUE(ScreenUnchanged());
  PutBlock(624, 478, pictures, 0, PutMode::Xor);  // the sound one fits here
  EXPECT_EQ(pc::machine.video.pixels[479][639], 15);
}

TEST_F(PictureFileTest, InsideAnArmedTrapTheHandlerHearsOfIt) {
  handlerCalls = 0;
  testing::internal::CaptureStderr();
  Arm(CountingHandler);
  PutBlock(0, 200, pictures, 10, PutMode::Replace);
  PutBlock(0, 0, pictures, 10, PutMode::Replace);  // would run past the end of the array
  Disarm();
  EXPECT_EQ(handlerCalls, 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(ScreenUnchanged());
}

TEST_F(PictureFileTest, BlocksOfOtherArraysStillEndTheRun) {
  const std::vector<int16_t> copy = pictures;
  testing::internal::CaptureStderr();
  EXPECT_THROW(PutBlock(0, 200, copy, 8, PutMode::Xor), ProgramEnd);
  pc::ResetMachine();  // forgets which array came from a file
  EXPECT_THROW(PutBlock(0, 200, pictures, 10, PutMode::Xor), ProgramEnd);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("tonnager: cannot PutBlock: the block would leave the screen"), std::string::npos) << err;
  EXPECT_TRUE(ScreenUnchanged());
}

}  // namespace
