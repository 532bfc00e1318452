// TONNAGER.GF as the build writes it, and the tool that writes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/pictures.h"
#include "support/process.h"
#include "support/scratch.h"

using namespace support;

namespace {

// Low byte first: the bytes 0x28 0x19 read as 0x1928, which is 6440. The casts keep a byte of 0x80
// or more from being sign-extended into the upper bits.
int Word(const std::string& file, size_t offset) {
  return static_cast<uint8_t>(file[offset]) | static_cast<uint8_t>(file[offset + 1]) << 8;
}

TEST(GraphicsFile, HeaderAndTenSlotsOfItsPictures) {
  const std::string file = ReadFileBytes(BuiltSpriteFile());
  // Seven header bytes and ten slots of 322 two-byte words: 7 + 10 * 644 = 6447. The length word
  // at offset 5 counts the 6440 data bytes without the header.
  ASSERT_EQ(file.size(), 6447u);
  EXPECT_EQ(static_cast<uint8_t>(file[0]), 0xFD);
  EXPECT_EQ(Word(file, 5), 6440);
  const std::vector<int16_t> words = DataWords(file);
  const std::vector<Picture> source = PictureSource();
  ASSERT_EQ(source.size(), 10u);
  for (size_t k = 0; k < 10; ++k) {
    SCOPED_TRACE("picture " + std::to_string(k) + " (" + source[k].name + ")");
    const size_t slot = 322 * k;
    int width = words[slot];
    int height = words[slot + 1];
    EXPECT_GE(width, 1);
    EXPECT_LE(width, 36) << "they stand 40 pixels apart";
    EXPECT_GE(height, 1);
    // Two words hold width and height. Each row then takes four planes of whole bytes, which is
    // two words for every eight pixels begun. A picture 36 wide needs five bytes a plane, so 32
    // rows fill the slot exactly: 2 + 2 * 32 * 5 = 322.
    const int used = 2 + 2 * height * ((width + 7) / 8);
    ASSERT_LE(used, 322);
    for (int i = used; i < 322; ++i) EXPECT_EQ(words[slot + static_cast<size_t>(i)], 0) << "unused word " << i;
    EXPECT_EQ(DecodeBlock(words, slot), source[k].rows);
  }
}

// Each test gets a scratch folder of its own for the source, the output and the captured messages,
// so an output file found there comes from that test alone.
class GfBuildTool : public ::testing::Test {
 protected:
  // Runs the tool on the source file; its exit status, its messages in errors.
  int RunOn(const std::filesystem::path& source) {
    const support::ProgramRun run =
        support::RunProgram(support::BuildFolder() / "tools" / "gfbuild" / "gfbuild",
                            {source.string(), Output().string()}, root.path(), 60, root / "out.txt",
                            root / "errors.txt");
    errors = run.err;
    // A run that did not exit by itself gives -1, which cannot pass for the 0 of success.
    return run.exited ? run.status : -1;
  }
  int Run(const std::string& source) {
    support::WriteFileBytes(root / "pictures.txt", source);
    return RunOn(root / "pictures.txt");
  }
  std::filesystem::path Output() const { return root / "OUT.GF"; }
  std::string OutputBytes() const { return support::ReadFileBytes(Output()); }

  support::ScratchFolder root;
  std::string errors;
};

// Ten pictures, each given by its rows, one picture per list entry.
std::string Source(const std::vector<std::vector<std::string>>& pictures) {
  // Each picture becomes a heading line, its rows and a blank line. A picture without rows leaves
  // a heading followed directly by the blank, which the EmptyPicture case relies on.
  std::string text = "# test pictures\n";
  for (size_t k = 0; k < pictures.size(); ++k) {
    text += "picture p" + std::to_string(k) + "\n";
    for (const std::string& row : pictures[k]) text += row + "\n";
    text += "\n";
  }
  return text;
}

// Single-pixel pictures of colour 0 are the smallest valid filling, so a test replaces just the
// picture it is about.
std::vector<std::vector<std::string>> Dots(size_t count) { return std::vector<std::vector<std::string>>(count, {"."}); }

struct PlaneCase {
  char colour;
  uint16_t firstWord, secondWord;  // planes 0 and 1, planes 2 and 3
};

// A picture one pixel wide uses only the top bit of each plane byte, 0x80. The lower plane of a
// pair is the low byte of its word, so colour 1 gives 0x0080 and colour 2 gives 0x8000 in the
// first word.
TEST_F(GfBuildTool, EachColourBitGoesToItsPlaneLeftmostPixelHighest) {
  for (const PlaneCase& c : {PlaneCase{'1', 0x0080, 0x0000}, PlaneCase{'2', 0x8000, 0x0000},
                             PlaneCase{'4', 0x0000, 0x0080}, PlaneCase{'8', 0x0000, 0x8000},
                             PlaneCase{'F', 0x8080, 0x8080}, PlaneCase{'.', 0x0000, 0x0000}}) {
    auto pictures = Dots(10);
    pictures[3] = {std::string(1, c.colour)};
    ASSERT_EQ(Run(Source(pictures)), 0) << errors;
    const std::string file = OutputBytes();
    ASSERT_EQ(file.size(), 6447u);
    // A byte offset, unlike the word offsets used with DataWords: 7 header bytes and three slots
    // of 644 bytes put picture 3 at byte 1939.
    const size_t slot = 7 + 2 * 322 * 3;
    EXPECT_EQ(Word(file, slot), 1);
    EXPECT_EQ(Word(file, slot + 2), 1);
    EXPECT_EQ(Word(file, slot + 4), c.firstWord) << c.colour;
    EXPECT_EQ(Word(file, slot + 6), c.secondWord) << c.colour;
  }
}

TEST_F(GfBuildTool, ARowWiderThanEightPixelsTakesTwoBytesAPlane) {
  auto pictures = Dots(10);
  // Ten pixels spill two into a second byte per plane. The lone 1 at the right end would be lost
  // or misplaced if the row were cut at eight.
  pictures[0] = {"1........1", "FFFFFFFFFF"};
  ASSERT_EQ(Run(Source(pictures)), 0) << errors;
  const std::vector<int16_t> words = DataWords(OutputBytes());
  EXPECT_EQ(words[0], 10);
  EXPECT_EQ(words[1], 2);
  EXPECT_EQ(DecodeBlock(words, 0), pictures[0]);
  // Two rows of two bytes in four planes make eight words, so with the two size words the image
  // ends at index 9 and index 10 is the first unused one.
  EXPECT_EQ(words[2 + 2 * 2 * 2], 0) << "nothing after the image";
}

struct BadSource {
  const char* name;
  std::string source;
  const char* says;
};

class GfBuildRefuses : public GfBuildTool, public ::testing::WithParamInterface<BadSource> {};

// An output file is put in place beforehand, so a refused source that still touched it would show.
// The last check makes sure that no temporary file stays behind either.
TEST_P(GfBuildRefuses, SaysWhyAndLeavesTheOldFile) {
  support::WriteFileBytes(Output(), "old");
  EXPECT_NE(Run(GetParam().source), 0);
  EXPECT_NE(errors.find(GetParam().says), std::string::npos) << errors;
  EXPECT_EQ(OutputBytes(), "old");
  EXPECT_FALSE(std::filesystem::exists(root / "OUT.GF.tmp"));
}

std::vector<std::vector<std::string>> WithPicture(size_t k, std::vector<std::string> rows) {
  auto pictures = Dots(10);
  pictures[k] = std::move(rows);
  return pictures;
}

// These names become part of the test names, where GoogleTest accepts letters and digits but no
// spaces or punctuation.
std::string CaseName(const testing::TestParamInfo<BadSource>& info) { return info.param.name; }

// Each source breaks one rule and is otherwise valid, so the expected fragment ties the refusal to
// that rule.
INSTANTIATE_TEST_SUITE_P(
    Sources, GfBuildRefuses,
    ::testing::Values(BadSource{"NinePictures", Source(Dots(9)), "9 pictures"},
                      BadSource{"ElevenPictures", Source(Dots(11)), "11 pictures"},
                      BadSource{"RaggedRows", Source(WithPicture(2, {"...", ".."})), "2 pixels wide"},
                      BadSource{"NotAColour", Source(WithPicture(5, {".G."})), "'G'"},
                      // 33 pixels wide needs five bytes a plane: 2 + 2*40*5 = 402 words.
                      BadSource{"TooBigForItsSlot", Source(WithPicture(9, std::vector<std::string>(40, std::string(33, '1')))),
                                "402 words"},
                      BadSource{"RowOutsideAPicture", "1F1\n" + Source(Dots(10)), "outside a picture"},
                      BadSource{"EmptyPicture", Source(WithPicture(0, {})), "no rows"}),
    CaseName);

TEST_F(GfBuildTool, AMissingSourceIsReportedAndNothingIsWritten) {
  EXPECT_NE(RunOn(root / "none.txt"), 0);
  EXPECT_FALSE(std::filesystem::exists(Output()));
}

}  // namespace
