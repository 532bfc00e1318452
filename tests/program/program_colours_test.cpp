// The colours a player sees: screenshots of the built program, run headless
// in a copy of build/demo, read back as red, green and blue.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_support.h"

namespace {

namespace fs = std::filesystem;

struct Colour {
  int r, g, b;
  auto operator<=>(const Colour&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Colour& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The editor palette's levels 0-63 as eight-bit screenshot levels.
constexpr Colour Black{0, 0, 0}, White{255, 255, 255}, DarkGrey{85, 85, 85}, LightGrey{170, 170, 170},
    LightBlue{121, 162, 243}, Yellow{223, 223, 0}, Blue{0, 0, 243};

class Screenshot {
 public:
  explicit Screenshot(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.string().c_str())) return;
    image.format = PNG_FORMAT_RGB;
    rgb_.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb_.data(), 0, nullptr) || image.width != 640 ||
        image.height != 480)
      rgb_.clear();
  }
  bool Read() const { return !rgb_.empty(); }
  Colour At(int x, int y) const {
    const size_t i = 3 * (size_t(y) * 640 + size_t(x));
    return {rgb_[i], rgb_[i + 1], rgb_[i + 2]};
  }
  std::set<Colour> Colours() const {
    std::set<Colour> all;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) all.insert(At(x, y));
    return all;
  }

 private:
  std::vector<uint8_t> rgb_;
};

struct Point {
  const char* what;
  int x, y;
  Colour colour;
};

class ScreenColoursTest : public DemoCopyTest {
 protected:
  // Runs the script; "shot NAME" lines become screenshots.
  int Run(const std::vector<std::string>& lines) {
    std::string script;
    for (const std::string& line : lines)
      script += line.rfind("shot ", 0) == 0 ? "screenshot " + (folder / (line.substr(5) + ".png")).string() + "\n"
                                            : line + "\n";
    return RunTonnager(script);
  }

  Screenshot Shot(const std::string& name) const { return Screenshot(folder / (name + ".png")); }
};

void ExpectColours(const Screenshot& shot, const std::vector<Point>& points) {
  ASSERT_TRUE(shot.Read());
  for (const Point& p : points)
    EXPECT_EQ(shot.At(p.x, p.y), p.colour) << p.what << " at " << p.x << ", " << p.y;
}

void ExpectBlackAndWhiteOnly(const Screenshot& shot) {
  ASSERT_TRUE(shot.Read());
  EXPECT_EQ(shot.Colours(), (std::set<Colour>{Black, White}));
}

TEST_F(ScreenColoursTest, EachScreenOfARunInItsColours) {
  ASSERT_EQ(Run({"shot about", "key Space", "shot editor", "key L", "key Y", "shot picker", "key Esc",
                 "key Q", "key Y", "shot closing", "key Space"}),
            0);

  // The about screen comes before the first switch to 60 rows: its bevels
  // are grey, not the display's default colours for 13 and 14.
  ExpectColours(Shot("about"), {{"whole-screen panel, outer ring, bottom", 320, 477, DarkGrey},
                                {"whole-screen panel, outer ring, left", 2, 240, LightGrey},
                                {"whole-screen panel, white ring, top", 320, 3, White},
                                {"title panel, outer ring, top left", 90, 74, LightGrey},
                                {"panel interior", 320, 240, Black},
                                {"first picture, its light blue", 136, 107, LightBlue},
                                {"first picture, its blue", 135, 107, Blue}});

  ExpectColours(Shot("editor"), {{"screen frame, outer edge, left", 0, 240, LightGrey},
                                 {"screen frame, inner edge, left", 2, 240, DarkGrey},
                                 {"screen frame, inner edge, right", 637, 240, LightGrey},
                                 {"screen frame, groove below the command bar", 320, 30, White},
                                 {"caption MECH TYPE", 24, 64, Yellow},
                                 {"first picture, its light blue", 136, 388, LightBlue}});

  // The picker and the closing page are on the 30-row grid in the display's
  // default palette.
  const Screenshot picker = Shot("picker");
  ExpectBlackAndWhiteOnly(picker);
  ExpectColours(picker, {{"title strip", 0, 8, White}, {"highlighted name", 20, 20, White},
                         {"a name not highlighted", 130, 20, Black}});
  const Screenshot closing = Shot("closing");
  ExpectBlackAndWhiteOnly(closing);
  ExpectColours(closing, {{"banner, first block", 8, 0, White}, {"banner, blank before it", 4, 8, Black}});
}

// A TONNAGER.GF whose length field is one short gets the error window of
// the wrong size, drawn before the editor palette exists.
TEST_F(ScreenColoursTest, StartUpErrorWindowIsBlackAndWhite) {
  const fs::path gf = folder / "demo" / "TONNAGER.GF";
  std::string bytes;
  {
    std::ifstream in(gf, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
  }
  ASSERT_EQ(bytes.size(), 6447u);
  bytes[5] = static_cast<char>((6439 & 0xFF));
  std::ofstream(gf, std::ios::binary | std::ios::trunc) << bytes;

  EXPECT_EQ(Run({"shot error", "key Space", "key Space"}), 1);
  const Screenshot error = Shot("error");
  ExpectBlackAndWhiteOnly(error);
  ExpectColours(error, {{"window frame, top", 320, 90, White}});
}

}  // namespace
