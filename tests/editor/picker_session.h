// Shared by the picker and Load/Help tests: a scratch drive C:, the program
// state as at start-up, and scripted runs of one command.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/tonnager.h"
#include "files/yvgrload.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "toolkit/common.h"
#include "toolkit/ybutton.h"
#include "toolkit/ygwin60v.h"

namespace picker_session {

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("tonnager-picker-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// 40 bytes with the five attributes at their offsets and filler around them.
inline std::string VariantBytes(int maxWeight, int speed, int jump, int heatSinks, int headArmor) {
  std::string bytes(40, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA0 + i);
  bytes[0] = static_cast<char>(maxWeight & 0xFF);
  bytes[1] = static_cast<char>(maxWeight >> 8);
  bytes[4] = static_cast<char>(speed);
  bytes[8] = static_cast<char>(jump);
  bytes[12] = static_cast<char>(heatSinks);
  bytes[24] = static_cast<char>(headArmor);
  return bytes;
}

// Ten small striped pictures, so the editor screen has something to draw.
inline void FillTestSprites() {
  ResetSpriteArray();
  for (int k = 0; k < 10; ++k) {
    const size_t at = static_cast<size_t>(SpriteWords * k);
    SpriteArray[at] = 16;
    SpriteArray[at + 1] = 16;
    for (size_t i = 2; i < 2 + 64; ++i) SpriteArray[at + i] = static_cast<int16_t>(0x0F0F * ((i + k) % 3));
  }
}

// Module state as the editor has it once start-up is through.
inline void ResetAsAfterStartUp() {
  ResetProgramState();
  FillTestSprites();
  ColourMode = 1;
}

// Runs program on drive C: = folder with the given script as its input and
// gives the exit status; what the script's `pointer` lines print goes to
// printed. The script's `text` lines should name files in folder.
inline int RunScripted(const std::filesystem::path& folder, const std::string& script,
                       const std::function<void()>& program, std::string* printed = nullptr) {
  std::ostringstream out, err;
  const int status = headless::RunScriptText(
      script,
      [&] {
        pc::SetCurrentFolder(folder);
        ResetAsAfterStartUp();
        program();
      },
      out, err);
  if (printed != nullptr) *printed = out.str();
  if (!err.str().empty()) std::cerr << err.str();
  return status;
}

// One character a cell: every character outside ASCII becomes '?'.
inline std::string CellsOf(const std::string& utf8) {
  std::string cells;
  for (unsigned char c : utf8) {
    if (c < 0x80) cells += static_cast<char>(c);
    else if (c >= 0xC0) cells += '?';
  }
  return cells;
}

// The text grid a script's `text FILE` line wrote, one string a row.
inline std::vector<std::string> ReadTextView(const std::filesystem::path& file) {
  std::vector<std::string> rows;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) rows.push_back(CellsOf(line));
  return rows;
}

inline std::vector<std::string> CurrentTextView() {
  std::vector<std::string> rows;
  for (const std::string& line : pc::TextView()) rows.push_back(CellsOf(line));
  return rows;
}

// The characters of a plain ASCII row from text column `column` (1-based).
inline std::string TextAt(const std::vector<std::string>& rows, int row, int column, size_t length) {
  if (row < 1 || static_cast<size_t>(row) > rows.size()) return "<no row>";
  const std::string& line = rows[static_cast<size_t>(row - 1)];
  if (static_cast<size_t>(column - 1) >= line.size()) return "";
  return line.substr(static_cast<size_t>(column - 1), length);
}

using PixelPicture = std::vector<uint8_t>;

inline PixelPicture ScreenPixels() {
  const auto& pixels = pc::machine.video.pixels;
  return PixelPicture(&pixels[0][0], &pixels[0][0] + sizeof(pixels));
}

}  // namespace picker_session
