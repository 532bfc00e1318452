// The memory image load: header, exact length, fit into the array.
#include <vector>

#include "dos_fixture.h"

namespace {

// Builds small image files byte by byte and checks what LoadMemoryImage stores in an int16_t
// array, or that a refused load calls the error handler once and changes nothing. A file is a
// 7-byte header, whose last two bytes give the data length low byte first, then the data. Length
// and data are passed separately, so a case can make them disagree.
std::string ImageFile(uint16_t length, const std::string& data) {
  std::string file("\xfd\x00\xa0\x00\x00", 5);  // identification, segment A000h, offset 0
  file += static_cast<char>(length & 0xFF);
  file += static_cast<char>(length >> 8);
  return file + data;
}

// Bytes run from 0x11 to 0xFF in steps of 0x11 and repeat after 15; none is zero.
std::string Pattern(size_t count) {
  std::string bytes;
  for (size_t i = 0; i < count; ++i) bytes += static_cast<char>(0x11 * (i % 15 + 1));
  return bytes;
}

struct ImageCase {
  const char* label;
  std::string file;
  size_t arraySize;
  int32_t index;
  std::vector<int16_t> expected;  // empty: the load must fail and leave the array alone
};

class DosImageTest : public DosTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(DosImageTest, LoadsLowByteFirstOrFailsWithoutTouchingTheArray) {
  const ImageCase& c = GetParam();
  Write("TONNAGER.GF", c.file);
  std::vector<int16_t> array(c.arraySize, int16_t{-1});
  handlerCalls = 0;
  Arm(CountingHandler);
  LoadMemoryImage("TONNAGER.GF", array, c.index);
  if (c.expected.empty()) {
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(array, std::vector<int16_t>(c.arraySize, int16_t{-1}));
  } else {
    EXPECT_EQ(handlerCalls, 0);
    EXPECT_EQ(array, c.expected);
  }
  // If the load had kept channel 1 open, this open would fail and raise the count.
  OpenFile("TONNAGER.GF", 1, FileMode::ByteAccessReadOnly);
  EXPECT_EQ(handlerCalls, c.expected.empty() ? 1 : 0) << "the load left a file open";
}

std::vector<int16_t> Words(std::initializer_list<int> values) {
  std::vector<int16_t> words;
  for (int v : values) words.push_back(static_cast<int16_t>(v));
  return words;
}

// Bytes 0x11, 0x22 make the word 0x2211. Of three bytes the last sets only a low byte, so the fill
// of -1 shows through as 0xFF33. Six bytes need three slots; four bytes from index 2 of 3 need one
// slot too many. Index 4 of 3 fails even with no data to store.
INSTANTIATE_TEST_SUITE_P(
    Images, DosImageTest,
    ::testing::Values(
        ImageCase{"Exact", ImageFile(4, Pattern(4)), 3, 0, Words({0x2211, 0x4433, -1})},
        ImageCase{"FromIndexWithBytesAfter", ImageFile(4, Pattern(4) + "junk"), 4, 2,
                  Words({-1, -1, 0x2211, 0x4433})},
        ImageCase{"OddLengthKeepsHighByte", ImageFile(3, Pattern(3)), 2, 0, Words({0x2211, int16_t(0xFF33)})},
        ImageCase{"AnyIdentificationByte", "\x01\x02\x03\x04\x05\x02" + std::string(1, '\0') + "\x80\x7f", 1, 0,
                  Words({0x7f80})},
        ImageCase{"OneByteShort", ImageFile(4, Pattern(3)), 3, 0, {}},
        ImageCase{"ShortHeader", std::string("\xfd\x00\x00\x00", 4), 3, 0, {}},
        ImageCase{"TooBigForArray", ImageFile(6, Pattern(6)), 2, 0, {}},
        ImageCase{"TooBigFromIndex", ImageFile(4, Pattern(4)), 3, 2, {}},
        ImageCase{"IndexPastTheEnd", ImageFile(0, ""), 3, 4, {}},
        ImageCase{"NegativeIndex", ImageFile(2, Pattern(2)), 3, -1, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DosTest, LoadOfAMissingImageFailsIntoTheHandler) {
  std::vector<int16_t> array(4, 7);
  handlerCalls = 0;
  Arm(CountingHandler);
  LoadMemoryImage("TONNAGER.GF", array, 0);
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(array, std::vector<int16_t>(4, 7));
}

TEST_F(DosTest, SpriteSizedImageFillsTheWholeSlotRange) {
  std::string data = Pattern(6440);
  Write("TONNAGER.GF", ImageFile(6440, data));
  std::vector<int16_t> sprites(3221, 0);
  LoadMemoryImage("tonnager.gf", sprites, 0);
  // Bytes 6438 and 6439 of the pattern are 0x44 and 0x55, so this word is 0x5544.
  EXPECT_EQ(static_cast<uint16_t>(sprites[3219]),
            static_cast<uint8_t>(data[6438]) | (static_cast<uint8_t>(data[6439]) << 8));
  // 6440 bytes fill 3220 words, so the last slot keeps its 0.
  EXPECT_EQ(sprites[3220], 0);
}

}  // namespace
