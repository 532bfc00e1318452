// Code page 437: the table of its characters, and the conversions between
// it, Unicode and UTF-8 that the front ends type and show text through.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <string>

#include "pc/machine.h"

namespace {

// Checks the character table against fixed samples, plain ASCII and the system's own converter,
// then the conversions built around it. The round trip goes from a code to Unicode, to UTF-8 bytes
// and back again, so a fault in any step shows. The last test hands the decoder whole and broken
// byte sequences directly.
TEST(Cp437Table, GraphicsSymbolsForControlCodes) {
  const std::pair<int, char32_t> symbols[] = {{0, U' '},   {1, U'☺'},  {3, U'♥'},  {7, U'•'},
                                              {10, U'◙'},  {13, U'♪'}, {16, U'►'}, {24, U'↑'},
                                              {27, U'←'},  {31, U'▼'}, {127, U'⌂'}};
  for (auto [code, c] : symbols) EXPECT_EQ(pc::Cp437ToUnicode[code], c) << code;
  for (int code = 32; code < 127; ++code) EXPECT_EQ(pc::Cp437ToUnicode[code], char32_t(code));
}

TEST(Cp437Table, UpperHalfAgreesWithTheSystemConverter) {
#ifdef _WIN32
  for (int code = 128; code < 256; ++code) {
    const char in = char(code);
    wchar_t out = 0;
    // The flag makes an unknown byte fail instead of being replaced by a default character.
    ASSERT_EQ(MultiByteToWideChar(437, MB_ERR_INVALID_CHARS, &in, 1, &out, 1), 1) << code;
    EXPECT_EQ(pc::Cp437ToUnicode[code], char32_t(out)) << code;
  }
#else
  // Naming the byte order keeps a byte order mark out of the output, so one character fills
  // exactly the four bytes of out on a little-endian host.
  iconv_t convert = iconv_open("UTF-32LE", "CP437");
  if (convert == iconv_t(-1)) GTEST_SKIP() << "no CP437 converter on this system";
  for (int code = 128; code < 256; ++code) {
    char in = char(code);
    char32_t out = 0;
    // iconv moves these pointers and lowers the counts, so they are set anew for each code.
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(&out);
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(convert, &inPtr, &inLeft, &outPtr, &outLeft), size_t(-1)) << code;
    EXPECT_EQ(pc::Cp437ToUnicode[code], out) << code;
  }
  iconv_close(convert);
#endif
}

TEST(Cp437Conversion, EveryCharacterSurvivesTheRoundTripThroughUtf8) {
  // Starts at 32 because code 0 is shown as a blank, just as 32 is, and could not come back as
  // itself.
  for (int code = 32; code < 256; ++code) {
    if (code == 127) continue;  // the DEL key, never typed as text
    std::string utf8;
    pc::AppendUtf8(utf8, pc::Cp437ToUnicode[code]);
    size_t pos = 0;
    char32_t decoded = 0;
    ASSERT_TRUE(pc::NextUtf8CodePoint(utf8, pos, decoded)) << code;
    EXPECT_EQ(pos, utf8.size()) << code;
    EXPECT_EQ(pc::Cp437FromUnicode(decoded), code) << code;
  }
}

TEST(Cp437Conversion, CharactersOutsideTheCodePageGiveZero) {
  // DEL gives zero although code 127 is in the table: that code stands for ⌂.
  for (char32_t c : {U'\0', U'\t', U'\x7F', U'€', U'\x1F600', U'Ā'})
    EXPECT_EQ(pc::Cp437FromUnicode(c), 0) << uint32_t(c);
}

TEST(Utf8Decoding, ReadsOneCharacterOrRefusesWithoutMoving) {
  struct Case {
    const char* name;
    // One literal below is split before its A, because a hex escape takes in all the hex digits
    // that follow and A is one.
    std::string bytes;
    bool valid;
    char32_t codePoint;
    size_t length;
  } cases[] = {
      {"ascii", "A!", true, U'A', 1},
      {"two bytes", "\xC3\xA9x", true, U'é', 2},
      {"three bytes", "\xE2\x95\x94", true, U'╔', 3},
      {"four bytes", "\xF0\x9F\x98\x80", true, U'\x1F600', 4},
      {"lone continuation", "\x80", false, 0, 0},
      {"cut short at the end", "\xE2\x95", false, 0, 0},
      {"continuation missing", "\xC3" "A", false, 0, 0},
      {"lead byte of five", "\xF8\x80\x80\x80\x80", false, 0, 0},
  };
  for (const Case& c : cases) {
    size_t pos = 0;
    char32_t decoded = 0;
    EXPECT_EQ(pc::NextUtf8CodePoint(c.bytes, pos, decoded), c.valid) << c.name;
    EXPECT_EQ(pos, c.length) << c.name;
    // After a refusal only the position is checked, not what was left in decoded.
    if (c.valid) {
      EXPECT_EQ(decoded, c.codePoint) << c.name;
    }
  }
}

}  // namespace
