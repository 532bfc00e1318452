// Packs PNG pictures into one Windows icon file (.ico), each picture kept
// as PNG inside, as Windows Vista and later read them.
//
//   icopack OUTPUT.ico SIZE:FILE.png...
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads each SIZE:FILE argument into memory, then builds the icon as a header, one 16-byte
// directory entry per picture, and the PNG bytes in the same order. The sizes come from the
// command line and are not compared with the PNG data.
struct Picture {
  int size = 0;
  std::vector<char> png;
};

// Appends the low bytes of value, least significant first; 32 in two bytes gives 20 00 in hex.
void PutLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Splits at the first colon, so the path may contain more. A file that cannot be opened yields no
// bytes and is refused like an empty one.
bool ReadPicture(const std::string& argument, Picture& picture) {
  const size_t colon = argument.find(':');
  if (colon == std::string::npos) return false;
  picture.size = std::atoi(argument.substr(0, colon).c_str());
  std::ifstream file(argument.substr(colon + 1), std::ios::binary);
  picture.png.assign(std::istreambuf_iterator<char>(file), {});
  return picture.size >= 1 && picture.size <= 256 && !picture.png.empty();
}

std::string IconFile(const std::vector<Picture>& pictures) {
  std::string out;
  PutLittle(out, 0, 2);  // reserved
  PutLittle(out, 1, 2);  // an icon, not a cursor
  PutLittle(out, static_cast<uint32_t>(pictures.size()), 2);
  // Picture data starts right after the directory: with two pictures, at 6 + 32 = 38.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * pictures.size());
  for (const Picture& picture : pictures) {
    // One byte cannot hold 256, so the format writes that size as 0.
    PutLittle(out, picture.size == 256 ? 0 : picture.size, 1);
    PutLittle(out, picture.size == 256 ? 0 : picture.size, 1);
    PutLittle(out, 0, 1);   // no palette
    PutLittle(out, 0, 1);   // reserved
    PutLittle(out, 1, 2);   // planes
    PutLittle(out, 32, 2);  // bits a pixel
    PutLittle(out, static_cast<uint32_t>(picture.png.size()), 4);
    PutLittle(out, offset, 4);
    offset += static_cast<uint32_t>(picture.png.size());
  }
  // Must follow the directory's order, since the offsets were summed in it.
  for (const Picture& picture : pictures) out.append(picture.png.begin(), picture.png.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: icopack OUTPUT.ico SIZE:FILE.png..." << std::endl;
    return 2;
  }
  std::vector<Picture> pictures(argc - 2);
  for (int i = 2; i < argc; ++i) {
    if (!ReadPicture(argv[i], pictures[i - 2])) {
      std::cerr << "icopack: cannot read " << argv[i] << std::endl;
      return 1;
    }
  }
  const std::string icon = IconFile(pictures);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(icon.data(), static_cast<std::streamsize>(icon.size()));
  if (!out.flush()) {
    std::cerr << "icopack: cannot write " << argv[1] << std::endl;
    return 1;
  }
  return 0;
}
