// gfbuild: writes TONNAGER.GF, the memory image file of the ten pictures,
// from their text source (see pictures.txt for the format).
//
//   gfbuild <pictures.txt> <TONNAGER.GF>
//
// The output is written only when the whole source is valid; on any error
// the tool names the line, writes nothing and exits with status 1.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Source text passes through three stages: ReadPictures turns lines into rows of colour
// characters, CheckPictures enforces the count and size limits, and ImageFile packs the pictures
// into equal slots behind a 7-byte header. The packing code relies on the earlier stages, since it
// takes the width from the first row and expects valid colours and a fitting size. Errors in the
// source travel as a SourceError to main, which prints them, and WriteWhole runs only after the
// complete image exists in memory.
constexpr int PictureCount = 10;
// Two size words plus 320 words of pixels: a 40x32 picture, at 5 bytes per plane row, fills a slot
// exactly.
constexpr int SlotWords = 322;
constexpr int DataBytes = PictureCount * SlotWords * 2;  // 6440
constexpr uint8_t IdentificationByte = 0xFD;
// Where the array stood in memory when the file was saved; the load
// ignores both.
constexpr uint16_t SavedSegment = 0x2F4A;
constexpr uint16_t SavedOffset = 0x0E10;
constexpr int MaxWidth = 640;
constexpr int MaxHeight = 480;

struct Picture {
  std::string name;
  int line = 0;  // of its "picture" header
  std::vector<std::string> rows;
};

struct SourceError {
  std::string message;
};

// Builds a path:line: message text and throws it, so callers need no return after it.
[[noreturn]] void Fail(const std::string& where, int line, const std::string& message) {
  std::ostringstream text;
  text << where << ":" << line << ": " << message;
  throw SourceError{text.str()};
}

// Returns 0 to 15, or -1 for other characters. Colour 0 is written as a dot, and the digit '0' is
// refused.
int ColourOf(char c) {
  if (c == '.') return 0;
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::vector<Picture> ReadPictures(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw SourceError{path + ": cannot be read"};
  std::vector<Picture> pictures;
  bool inPicture = false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Files with CRLF line ends would otherwise fail the colour check, and their blank lines would
    // not count as empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Comment lines are skipped before the blank-line test, so one between two rows does not end
    // the picture.
    if (!line.empty() && line[0] == '#') continue;
    if (line.rfind("picture", 0) == 0 && (line.size() == 7 || line[7] == ' ')) {
      // The name starts after "picture "; a bare "picture" gives an empty name. The header's line
      // number is kept for errors found later, when the whole source has been read.
      pictures.push_back({line.size() > 8 ? line.substr(8) : "", number, {}});
      inPicture = true;
      continue;
    }
    // A blank line closes the picture, so further rows need a new header.
    if (line.empty()) {
      inPicture = false;
      continue;
    }
    if (!inPicture) Fail(path, number, "pixel row outside a picture (missing \"picture\" line?)");
    Picture& picture = pictures.back();
    for (size_t x = 0; x < line.size(); ++x) {
      if (ColourOf(line[x]) < 0) {
        Fail(path, number, std::string("'") + line[x] + "' in column " + std::to_string(x + 1) +
                               " is not a colour ('.', 1-9 or A-F)");
      }
    }
    // Equal widths let later code take the picture's width from its first row.
    if (!picture.rows.empty() && line.size() != picture.rows[0].size()) {
      Fail(path, number, "row is " + std::to_string(line.size()) + " pixels wide, the picture's first row " +
                             std::to_string(picture.rows[0].size()));
    }
    picture.rows.push_back(line);
  }
  return pictures;
}

// Rounds up to whole bytes: 8 pixels take 1 byte, 9 take 2.
int BytesPerPlaneRow(int width) { return (width + 7) / 8; }

void CheckPictures(const std::string& path, const std::vector<Picture>& pictures) {
  if (pictures.size() != PictureCount) {
    throw SourceError{path + ": " + std::to_string(pictures.size()) + " pictures, " +
                      std::to_string(PictureCount) + " wanted"};
  }
  for (const Picture& picture : pictures) {
    if (picture.rows.empty()) Fail(path, picture.line, "picture has no rows");
    int width = static_cast<int>(picture.rows[0].size());
    int height = static_cast<int>(picture.rows.size());
    if (width > MaxWidth || height > MaxHeight) {
      Fail(path, picture.line, "picture is larger than the screen");
    }
    // Four planes of bytes make two words per row for each plane byte. A 40x33 picture needs 2 + 2
    // * 33 * 5 = 332 words and is refused.
    int words = 2 + 2 * height * BytesPerPlaneRow(width);
    if (words > SlotWords) {
      Fail(path, picture.line, std::to_string(width) + "x" + std::to_string(height) + " needs " +
                                   std::to_string(words) + " words, a slot holds " + std::to_string(SlotWords));
    }
  }
}

// Width word, height word, then per pixel row the bytes of planes 0 to 3,
// leftmost pixel in the most significant bit, bytes low first in each word.
std::vector<uint16_t> BlockImage(const Picture& picture) {
  int width = static_cast<int>(picture.rows[0].size());
  int height = static_cast<int>(picture.rows.size());
  int rowBytes = BytesPerPlaneRow(width);
  std::vector<uint8_t> bytes;
  for (const std::string& row : picture.rows) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int b = 0; b < rowBytes; ++b) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          int x = 8 * b + bit;
          // The width test comes first because the last byte can reach past the row's end; those
          // bits stay 0. Colour 10 (binary 1010) sets its bit in planes 1 and 3.
          if (x < width && (ColourOf(row[x]) >> plane) & 1) byte |= static_cast<uint8_t>(0x80 >> bit);
        }
        bytes.push_back(byte);
      }
    }
  }
  std::vector<uint16_t> words{static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
  // Four planes per row make the byte count even, so bytes[i + 1] exists. Bytes 0x80 and 0x01
  // become the word 0x0180.
  for (size_t i = 0; i < bytes.size(); i += 2) {
    words.push_back(static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8));
  }
  return words;
}

void PutWord(std::string& out, uint16_t word) {
  out += static_cast<char>(word & 0xFF);
  out += static_cast<char>(word >> 8);
}

std::string ImageFile(const std::vector<Picture>& pictures) {
  std::string out;
  out += static_cast<char>(IdentificationByte);
  PutWord(out, SavedSegment);
  PutWord(out, SavedOffset);
  PutWord(out, DataBytes);
  for (const Picture& picture : pictures) {
    std::vector<uint16_t> slot = BlockImage(picture);
    // Zero padding makes picture n start at word 322 * n. CheckPictures has already refused larger
    // pictures, so nothing is cut off here.
    slot.resize(SlotWords, 0);
    for (uint16_t word : slot) PutWord(out, word);
  }
  return out;
}

// Through a temporary file, so an interrupted run leaves no half-written
// image behind.
bool WriteWhole(const std::string& path, const std::string& contents) {
  std::string temporary = path + ".tmp";
  {
    // The inner block closes the stream before the file is renamed.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out.flush()) {
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gfbuild <pictures.txt> <TONNAGER.GF>\n";
    return 1;
  }
  try {
    std::vector<Picture> pictures = ReadPictures(argv[1]);
    // Must run before ImageFile, which reads the first row of each picture without testing that
    // there is one.
    CheckPictures(argv[1], pictures);
    if (!WriteWhole(argv[2], ImageFile(pictures))) {
      std::cerr << "gfbuild: " << argv[2] << ": cannot be written\n";
      return 1;
    }
  } catch (const SourceError& error) {
    std::cerr << "gfbuild: " << error.message << "\n";
    return 1;
  }
  return 0;
}
