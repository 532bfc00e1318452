// Observation of the emulated display: colours, the text grid read back from
// the pixels, and the screen written to files.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/system.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/screen.h"

namespace {

// Writes one character as one, two or three bytes, which covers code points below 10000h. The full
// block 2588h gives E2h, then 80h + 16h = 96h, then 80h + 08h = 88h.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

// The characters of a text view row, each as its own UTF-8 string.
std::vector<std::string> Characters(const std::string& row) {
  std::vector<std::string> out;
  for (size_t i = 0; i < row.size();) {
    const unsigned char lead = static_cast<unsigned char>(row[i]);
    // The lead byte alone gives the length, so the row must be well-formed UTF-8 and each step
    // must start at the head of a character. Byte offsets would not do as column numbers, since a
    // block takes three bytes.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.push_back(row.substr(i, length));
    i += length;
  }
  return out;
}

// U+FFFD, which the text view shows for a cell it cannot read as a character.
const std::string Replacement = "\xEF\xBF\xBD";

class ObserveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    // Process number and test name keep test runs side by side out of each other's folders. A
    // parameterised test has a slash in its name, so the missing parent folder has to be created
    // too.
    folder = std::filesystem::temp_directory_path() /
             ("observe_test_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Row and column count from one, as for LocateText. A cell outside the grid throws instead of
  // reading past the end.
  std::string Cell(int row, int column) {
    return Characters(pc::TextView().at(size_t(row - 1))).at(size_t(column - 1));
  }

  std::filesystem::path folder;
};

void SwapCellColours(int row, int column, int height, uint8_t a, uint8_t b) {
  for (int y = height * (row - 1); y < height * row; ++y)
    for (int x = 8 * (column - 1); x < 8 * column; ++x) {
      uint8_t& p = pc::machine.video.pixels[y][x];
      p = p == a ? b : p == b ? a : p;
    }
}

// ---- Colours ----------------------------------------------------------------

TEST_F(ObserveTest, ScreenColoursGoThroughBothRegisterSets) {
  // Six-bit levels and the eight-bit values they must become. They agree with shifting left by two
  // and filling the low bits from the top: 21 gives 84 + 1 = 85, and 63 gives 252 + 3 = 255, so
  // full intensity is reached.
  const std::pair<int, int> levels[] = {{0, 0}, {1, 4}, {21, 85}, {32, 130}, {42, 170}, {63, 255}};
  for (auto [six, eight] : levels) {
    // A palette value is red + 256 * green + 65536 * blue, each from 0 to 63. Green runs opposite
    // to red, so mixing up the two would show.
    SetPaletteEntry(58, six + 256 * (63 - six));  // attribute 10 looks here
    pc::machine.video.pixels[3][4] = 10;
    const pc::Rgb rgb = pc::ScreenRgb(4, 3);
    EXPECT_EQ(rgb.r, eight) << six;
    // AttributeColour gives the six-bit level as it was set, while ScreenRgb gives the widened
    // one.
    EXPECT_EQ(pc::AttributeColour(10).g, 63 - six);
    EXPECT_EQ(rgb.b, 0);
  }
  // Pointing the attribute at another palette entry must change the pixel's colour without
  // touching the pixel, so the register has to be looked up when the colour is asked for.
  pc::machine.video.attributeRegisters[10] = 10;
  SetPaletteEntry(10, 65536 * 63);
  EXPECT_EQ(pc::ScreenRgb(4, 3).b, 255);
  EXPECT_EQ(pc::ScreenRgb(4, 3).r, 0);
}

// ---- The text grid ----------------------------------------------------------

class TextViewGridTest : public ObserveTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    // The base set-up resets the machine, so it has to run before the grid is chosen.
    ObserveTest::SetUp();
    SetTextRows(80, int16_t(GetParam()));
  }
  // The screen has 480 lines: 60 rows leave 8 for each cell and 30 rows leave 16.
  int Height() const { return GetParam() == 60 ? 8 : 16; }
};

TEST_P(TextViewGridTest, ShowsTheGridInForceWithBlanks) {
  const std::vector<std::string> view = pc::TextView();
  ASSERT_EQ(int(view.size()), GetParam());
  for (const std::string& row : view) EXPECT_EQ(row, std::string(80, ' '));
}

TEST_P(TextViewGridTest, ReadsNormalInvertedAndMixedCells) {
  LocateText(3, 10);
  SetColour(14);
  PrintText("Hello, World", false);
  // Five characters from column 75 end at column 79 of the last row, so the text stops one cell
  // short of the screen's corner. That is the blank after "END~6" in the expected row.
  LocateText(int16_t(GetParam()), 75);
  SetColour(1);
  PrintText("END~6", false);
  LocateText(5, 1);
  SetColour(12);
  PrintText("INV", false);
  // The three cells now hold colour 0 on 12 and must still read as the same letters.
  for (int column = 1; column <= 3; ++column) SwapCellColours(5, column, Height(), 0, 12);

  // Mixed: a glyph in two colours, and a glyph over a colour other than 0.
  LocateText(7, 1);
  SetColour(5);
  PrintText("MN", false);
  // One pixel of colour 6 gives the cell a third colour beside 0 and 5, so it can no longer be
  // split into glyph and background.
  pc::machine.video.pixels[6 * Height() + Height() / 2][3] = 6;
  SwapCellColours(7, 2, Height(), 0, 9);
  // The swap left a glyph of colour 5 on 9, and this pixel brings colour 0 back into the cell as a
  // third.
  pc::machine.video.pixels[6 * Height()][8] = 0;

  const std::vector<std::string> view = pc::TextView();
  EXPECT_EQ(view[2], std::string(9, ' ') + "Hello, World" + std::string(59, ' '));
  EXPECT_EQ(view[size_t(GetParam() - 1)], std::string(74, ' ') + "END~6 ");
  EXPECT_EQ(view[4].substr(0, 4), "INV ");
  EXPECT_EQ(Cell(7, 1), Replacement);
  EXPECT_EQ(Cell(7, 2), Replacement);
}

TEST_P(TextViewGridTest, SolidCellsReadAsFullBlocksOrBlanks) {
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < 16; ++x) pc::machine.video.pixels[y][x] = x < 8 ? 7 : 0;
  EXPECT_EQ(Cell(1, 1), "\xE2\x96\x88");
  EXPECT_EQ(Cell(1, 2), " ");
}

TEST_P(TextViewGridTest, EveryCodeReadsBackAsACharacterOfTheSameGlyph) {
  // From each character the view gives back, find its code again.
  std::map<std::string, int> codeOf;
  // Counting down lets the lowest code win where several codes map to one character. The second
  // loop then gives the printable ASCII codes the last word.
  for (int code = 255; code >= 0; --code) codeOf[Utf8(pc::Cp437ToUnicode[code])] = code;
  for (int code = 32; code <= 126; ++code) codeOf[Utf8(pc::Cp437ToUnicode[code])] = code;
  auto glyph = [&](int code) {
    return GetParam() == 60 ? std::vector<uint8_t>(pc::Font8x8[code], pc::Font8x8[code] + 8)
                            : std::vector<uint8_t>(pc::Font8x16[code], pc::Font8x16[code] + 16);
  };
  for (int code = 0; code < 256; ++code) {
    LocateText(1, 1);
    // The colour runs from 1 to 15. Colour 0 would draw the glyph in the background's colour and
    // leave nothing to read.
    SetColour(int16_t(1 + code % 15));
    PrintText(std::string(1, char(code)), false);
    const std::string shown = Cell(1, 1);
    ASSERT_TRUE(codeOf.count(shown)) << code;
    const int read = codeOf[shown];
    // Glyphs are compared, not codes, because codes with the same picture cannot be told apart
    // from the pixels.
    EXPECT_EQ(glyph(read), glyph(code)) << code << " read as " << read;
    // Shared glyphs read as printable ASCII when one of them is.
    for (int ascii = 32; ascii <= 126; ++ascii)
      if (glyph(ascii) == glyph(code)) {
        // One printable character with this picture is enough to demand a printable answer, so the
        // search stops at the first.
        EXPECT_TRUE(read >= 32 && read <= 126) << code << " read as " << read;
        break;
      }
  }
}

// Inverse video over pixel lines y1-y2 of the first 40 columns: colour 0
// and white change places, as the picker's strips and highlight box do.
void InvertLines(int y1, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = 0; x < 320; ++x) {
      uint8_t& p = pc::machine.video.pixels[y][x];
      p = p == 0 ? 15 : p == 15 ? 0 : p;
    }
}

TEST_P(TextViewGridTest, InverseVideoReadsAsTextWhereverItsEdgesCrossTheCells) {
  const int h = Height();
  const struct {
    const char* label;
    int y1, y2;  // inverted pixel lines, relative to the top of row 2
  } strips[] = {
      {"whole row", 0, h - 1},
      {"all but the foot", 0, h - 3},  // the picker's title strip
      {"the row and the foot of the one above", -2, h - 3},  // like its highlight box
      {"top and bottom bands", -h, h - 6},
      {"from the row above into the middle", -3, h / 2},
  };
  for (const auto& strip : strips) {
    // The inversion changes the pixels themselves, so each strip needs a fresh screen and the text
    // printed anew.
    ClearScreen();
    SetColour(15);
    LocateText(1, 1);
    PrintText(" Mixed strip", false);
    LocateText(2, 1);
    PrintText(" Searching - C:\\MEK\\*.MEK g", false);
    LocateText(3, 1);
    PrintText(" Under it", false);
    InvertLines(h + strip.y1, h + strip.y2);
    const std::vector<std::string> view = pc::TextView();
    EXPECT_EQ(view[0].substr(0, 40), " Mixed strip" + std::string(28, ' ')) << strip.label;
    EXPECT_EQ(view[1].substr(0, 40), " Searching - C:\\MEK\\*.MEK g" + std::string(13, ' ')) << strip.label;
    EXPECT_EQ(view[2].substr(0, 40), " Under it" + std::string(31, ' ')) << strip.label;
  }
}

// A cell filled with one colour may be a full block or a space in inverse video, and its row
// decides. Row 1 has no inverse text, so its blocks stay blocks. Row 2 is inverse on white, so its
// white cells are spaces. In row 3 the blocks are grey beside inverse text on white, so they stay
// blocks.
TEST_P(TextViewGridTest, ASolidCellIsABlankOnlyBesideInverseVideoOfItsColour) {
  const int h = Height();
  SetColour(15);
  LocateText(1, 1);
  PrintText("\xDB\xDB" " A \xDB", false);  // full blocks on black
  LocateText(2, 1);
  PrintText(" Press [Esc] ", false);
  InvertLines(h, 2 * h - 1);  // " Press [Esc] " in inverse video
  SetColour(7);
  LocateText(3, 1);
  PrintText("\xDB\xDB", false);
  LocateText(3, 3);
  SetColour(15);
  PrintText("ok ", false);
  InvertLines(2 * h, 3 * h - 1);  // grey blocks beside inverse video on white
  const std::string block = "\xE2\x96\x88";
  const std::vector<std::string> view = pc::TextView();
  const std::string rows[] = {block + block + " A " + block + "   ", " Press [Esc]    ", block + block + "ok "};
  for (size_t row = 0; row < 3; ++row) EXPECT_EQ(view[row].substr(0, rows[row].size()), rows[row]) << row;
}

INSTANTIATE_TEST_SUITE_P(BothGrids, TextViewGridTest, ::testing::Values(30, 60), ::testing::PrintToStringParamName());

// ---- Files ------------------------------------------------------------------

std::vector<uint8_t> ReadPng(const std::filesystem::path& file, unsigned& width, unsigned& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.string().c_str())) return {};
  // The format must be set between the two read calls: the buffer size on the next line is worked
  // out from it, and libpng converts to it.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return rgb;
}

// Tiles of 40 by 30 pixels run through all 16 attributes. Entry 2 gets three different levels, so
// exchanged colour channels cannot go unnoticed.
void PaintTestPicture() {
  for (int y = 0; y < pc::ScreenHeight; ++y)
    for (int x = 0; x < pc::ScreenWidth; ++x)
      pc::machine.video.pixels[y][x] = uint8_t((x / 40 + y / 30) & 15);
  SetPaletteEntry(2, 5 + 256 * 40 + 65536 * 63);
}

TEST_F(ObserveTest, ScreenshotShowsTheScreenAsSeen) {
  PaintTestPicture();
  const auto file = folder / "shot.png";
  ASSERT_TRUE(pc::WriteScreenshotPng(file, false));
  unsigned w = 0, h = 0;
  const std::vector<uint8_t> rgb = ReadPng(file, w, h);
  ASSERT_EQ(w, 640u);
  ASSERT_EQ(h, 480u);
  // The steps of 7 and 5 sample the picture over its whole area without checking every pixel.
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 5) {
      const pc::Rgb want = pc::ScreenRgb(x, y);
      const uint8_t* got = &rgb[(size_t(y) * 640 + x) * 3];
      ASSERT_EQ(got[0], want.r) << x << "," << y;
      ASSERT_EQ(got[1], want.g) << x << "," << y;
      ASSERT_EQ(got[2], want.b) << x << "," << y;
    }
  // The loop above compares with ScreenRgb and would share its mistakes, so one pixel is checked
  // against fixed numbers. Pixel 80,0 has attribute 80 / 40 = 2, and the levels 5, 40 and 63 widen
  // to 20, 162 and 255.
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 80 * 3, rgb.begin() + 81 * 3),
            (std::vector<uint8_t>{20, 162, 255}));
  // The picture is the only entry in the folder, so no temporary file stays behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(ObserveTest, PointerIsDrawnOnlyWhenAskedAndShown) {
  for (int row = 0; row < pc::PointerHeight; ++row) {
    ASSERT_EQ(int(std::strlen(pc::PointerShape[row])), pc::PointerWidth) << row;
    // strchr would also accept the closing zero of "012", but the length check above already rules
    // out a zero within the row.
    for (int c = 0; c < pc::PointerWidth; ++c)
      ASSERT_TRUE(std::strchr("012", pc::PointerShape[row][c])) << row << "," << c;
  }
  ASSERT_EQ(pc::PointerShape[0][0], '1');  // the hot spot is the tip

  // Level 20 widens to 81, which differs from both the pointer's black, 0, and its white, 255.
  SetPaletteEntry(0, 20 + 256 * 20 + 65536 * 20);  // grey, so black shows
  pc::machine.mouse.x = 630;  // partly off the screen's edge
  pc::machine.mouse.y = 470;
  // Gives the red value, which is enough for greys, or -1 for a file that cannot be read, which
  // matches none of the expected values.
  auto pixelAt = [&](const std::filesystem::path& file, int x, int y) {
    unsigned w = 0, h = 0;
    const std::vector<uint8_t> rgb = ReadPng(file, w, h);
    return rgb.empty() ? -1 : int(rgb[(size_t(y) * 640 + x) * 3]);
  };
  const auto shown = folder / "shown.png", hidden = folder / "hidden.png",
             unasked = folder / "unasked.png";
  // The pointer shows at 0 and is hidden below it. All three pictures have the same screen and
  // position, so only this count and the flag passed in make the difference.
  pc::machine.mouse.visibility = 0;
  ASSERT_TRUE(pc::WriteScreenshotPng(shown, true));
  ASSERT_TRUE(pc::WriteScreenshotPng(unasked, false));
  pc::machine.mouse.visibility = -1;
  ASSERT_TRUE(pc::WriteScreenshotPng(hidden, true));
  EXPECT_EQ(pixelAt(shown, 630, 470), 0);    // the black tip
  EXPECT_EQ(pixelAt(shown, 631, 472), 255);  // white inside
  EXPECT_EQ(pixelAt(unasked, 630, 470), 81);
  EXPECT_EQ(pixelAt(hidden, 630, 470), 81);
  EXPECT_EQ(pixelAt(hidden, 631, 472), 81);
}

TEST_F(ObserveTest, PixelsFileHoldsOneAttributeBytePerPixel) {
  PaintTestPicture();
  const auto file = folder / "screen.bin";
  ASSERT_TRUE(pc::WritePixels(file));
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 307200u);
  EXPECT_EQ(std::memcmp(bytes.data(), pc::machine.video.pixels, bytes.size()), 0);
  // The last pixel is in tile column 15 and tile row 15, and 30 & 15 is 14. A wrong row length or
  // order would put another value here.
  EXPECT_EQ(bytes[size_t(479) * 640 + 639], char((639 / 40 + 479 / 30) & 15));
}

// Each observation writer, as the script's three commands reach it.
const struct Writer {
  const char* name;
  bool (*write)(const std::filesystem::path&, std::string*);
} Writers[] = {
    {"screenshot", [](const std::filesystem::path& f, std::string* p) { return pc::WriteScreenshotPng(f, false, p); }},
    {"pixels", [](const std::filesystem::path& f, std::string* p) { return pc::WritePixels(f, p); }},
    {"text", [](const std::filesystem::path& f, std::string* p) { return pc::WriteTextView(f, p); }},
};

// Every entry of a folder with what identifies it: kind, link target, bytes.
std::map<std::string, std::string> FolderState(const std::filesystem::path& folder) {
  std::map<std::string, std::string> state;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // The link itself is looked at, not its target, so a link that leads nowhere is recorded like
    // any other entry.
    const auto status = entry.symlink_status();
    std::string what = std::to_string(int(status.type()));
    if (std::filesystem::is_symlink(status)) {
      what += " -> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (std::filesystem::is_regular_file(status)) {
      std::ifstream in(entry.path(), std::ios::binary);
      what += " " + std::string((std::istreambuf_iterator<char>(in)), {});
    }
    state[std::filesystem::relative(entry.path(), folder).string()] = what;
  }
  return state;
}

TEST_F(ObserveTest, OnlyRegularFilesAndNewNamesAreWritten) {
  std::ofstream(folder / "victim") << "keep me";
  std::filesystem::create_directory(folder / "taken");
  struct Refused {
    const char* target;
    const char* problem;
  };
  std::vector<Refused> refused = {
      {"taken", "it is a folder"},
      {"no such folder/out", "no such file or directory"},
  };
  // Windows has no FIFOs, and the links its C++ library would make are none
  // (wine makes no symbolic links): there the refusals of the others.
  if (support::HasFifos) {
    std::filesystem::create_symlink(folder / "victim", folder / "link");
    std::filesystem::create_symlink(folder / "nowhere", folder / "dangling");
    ASSERT_TRUE(support::MakeFifo(folder / "fifo"));
    refused.insert(refused.end(), {{"link", "it is a symbolic link"},
                                   {"dangling", "it is a symbolic link"},
                                   {"fifo", "it is a FIFO"}});
  }
  // Taken once everything is in place, so it is what the folder must look like after each refusal.
  const auto before = FolderState(folder);
  for (const Writer& writer : Writers) {
    for (const auto& c : refused) {
      // Declared anew for each case, so a reason left from the case before cannot satisfy the
      // check.
      std::string problem;
      EXPECT_FALSE(writer.write(folder / c.target, &problem)) << writer.name << " " << c.target;
      EXPECT_EQ(problem, c.problem) << writer.name << " " << c.target;
    }
    // Equality here means that the link's target kept its bytes, the dangling link did not bring
    // "nowhere" into being, and no temporary file stayed.
    EXPECT_EQ(FolderState(folder), before) << writer.name;

    // A regular file is replaced whole, a new name created; nothing else.
    std::ofstream(folder / "old") << "old";
    EXPECT_TRUE(writer.write(folder / "old", nullptr)) << writer.name;
    EXPECT_TRUE(writer.write(folder / "new", nullptr)) << writer.name;
    auto after = FolderState(folder);
    EXPECT_NE(after["old"], "1 old") << writer.name;
    // The screen does not change between the two writes, so a replaced file and a new one must
    // hold the same bytes. Anything left over from the old content would make them differ.
    EXPECT_EQ(after["old"], after["new"]) << writer.name;
    after.erase("old");
    after.erase("new");
    EXPECT_EQ(after, before) << writer.name;
    // Both names go again, so that the next writer meets the folder in the state recorded in
    // before.
    std::filesystem::remove(folder / "old");
    std::filesystem::remove(folder / "new");
  }
}

// A name spelled with slashes, "." and ".." reaches the file it names on
// every host (on Windows the parts are put right before the name goes to
// the system whole).
TEST_F(ObserveTest, ANameWithSlashesAndDotsReachesItsFile) {
  std::filesystem::create_directories(folder / "sub");
  // The name leads into sub, out again, through "." and back into sub. The folder must exist
  // beforehand, because the system may walk through each part.
  const std::string spelled = folder.string() + "/sub/.././sub/new";
  for (const Writer& writer : Writers) {
    std::string problem;
    EXPECT_TRUE(writer.write(spelled, &problem)) << writer.name << ": " << problem;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "sub" / "new")) << writer.name;
    // Removing the file makes the next writer create it again, and lets the final check find the
    // folder empty.
    std::filesystem::remove(folder / "sub" / "new");
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder / "sub")) << "no temporary file was left";
}

}  // namespace
