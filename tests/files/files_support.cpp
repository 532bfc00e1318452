#include "files_support.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "editor/tonnager.h"
#include "files/yvgrload.h"
#include "platform/machine.h"
#include "toolkit/common.h"
#include "toolkit/ybutton.h"
#include "toolkit/ygwin60v.h"

namespace files_test {

namespace {

struct StillWaiting {};
constexpr int IdlePollsBeforeGivingUp = 400;

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

char ColourChar(int colour) { return colour == 0 ? '.' : "0123456789ABCDEF"[colour]; }

}  // namespace

void FilesTest::SetUp() {
  static std::atomic<int> serial{0};
  std::string leaf = "tonnager-files-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  root = std::filesystem::temp_directory_path() / leaf;
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  pc::ResetMachine();
  pc::SetCurrentFolder(root);
  ResetProgramState();
}

void FilesTest::TearDown() {
  pc::SetPollHook(nullptr);
  pc::ResetDos();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

std::filesystem::path FilesTest::Write(const std::filesystem::path& relative, const std::string& bytes) {
  std::filesystem::path file = root / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

bool RunWithKeys(const std::vector<std::string>& keys, const std::function<void()>& program,
                 std::vector<Snapshot>* seen) {
  size_t next = 0;
  int idle = 0;
  pc::SetPollHook([&](pc::PollKind kind) {
    if (kind != pc::PollKind::Key || !pc::machine.keyboard.empty()) return;
    if (next == keys.size()) {
      if (++idle > IdlePollsBeforeGivingUp) throw StillWaiting{};
      return;
    }
    if (seen) seen->push_back({pc::TextView(), pc::machine.video.textRows});
    pc::PushKey(keys[next++]);
  });
  bool finished = true;
  try {
    program();
  } catch (const StillWaiting&) {
    finished = false;
  }
  pc::SetPollHook(nullptr);
  return finished;
}

std::vector<std::string> Keys(const std::string& typed) {
  std::vector<std::string> keys;
  for (char c : typed) keys.emplace_back(1, c);
  return keys;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Rows come as UTF-8; cells are counted in characters, not bytes.
std::string Cells(const std::vector<std::string>& text, int row, int column, size_t length) {
  const std::string& line = text.at(static_cast<size_t>(row - 1));
  std::vector<std::string> characters;
  for (size_t i = 0; i < line.size();) {
    size_t n = 1;
    unsigned char lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    characters.push_back(line.substr(i, n));
    i += n;
  }
  std::string cells;
  for (size_t c = static_cast<size_t>(column - 1); c < characters.size() && c < static_cast<size_t>(column - 1) + length; ++c)
    cells += characters[c];
  return cells;
}

std::string Cells(int row, int column, size_t length) { return Cells(pc::TextView(), row, column, length); }

std::string BuiltGraphicsFile() { return ReadWhole(std::filesystem::path(TONNAGER_BUILD_DIR) / "TONNAGER.GF"); }

std::vector<Picture> PictureSource() {
  std::ifstream in(std::filesystem::path(TONNAGER_SOURCE_DIR) / "tools" / "gfbuild" / "pictures.txt");
  std::vector<Picture> pictures;
  bool inPicture = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '#') continue;
    if (line.rfind("picture ", 0) == 0) {
      pictures.push_back({line.substr(8), {}});
      inPicture = true;
    } else if (line.empty()) {
      inPicture = false;
    } else if (inPicture) {
      pictures.back().rows.push_back(line);
    }
  }
  return pictures;
}

std::vector<std::string> DecodeBlock(const std::vector<int16_t>& words, size_t index) {
  int width = words.at(index);
  int height = words.at(index + 1);
  int rowBytes = (width + 7) / 8;
  auto byteAt = [&](size_t b) {
    uint16_t word = static_cast<uint16_t>(words.at(index + 2 + b / 2));
    return static_cast<uint8_t>(b % 2 == 0 ? word & 0xFF : word >> 8);
  };
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      int colour = 0;
      for (int plane = 0; plane < 4; ++plane) {
        size_t b = static_cast<size_t>((y * 4 + plane) * rowBytes + x / 8);
        if (byteAt(b) & (0x80 >> (x % 8))) colour |= 1 << plane;
      }
      row += ColourChar(colour);
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<int16_t> DataWords(const std::string& file) {
  std::vector<int16_t> words;
  for (size_t i = 7; i + 1 < file.size(); i += 2) {
    words.push_back(static_cast<int16_t>(static_cast<uint8_t>(file[i]) | static_cast<uint8_t>(file[i + 1]) << 8));
  }
  return words;
}

std::string WithWord(std::string file, size_t byteOffset, uint16_t value) {
  file.at(byteOffset) = static_cast<char>(value & 0xFF);
  file.at(byteOffset + 1) = static_cast<char>(value >> 8);
  return file;
}

}  // namespace files_test
