// Shared set-up of the file toolkit tests: a fresh machine with its own
// folder as drive C:, keys handed over one at a time while the program
// waits, and the built TONNAGER.GF and its picture source.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace files_test {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& bytes);
  std::filesystem::path root;
};

// The screen as the program left it when it next asked for a key.
struct Snapshot {
  std::vector<std::string> text;  // one string of 80 characters per row
  int16_t textRows = 0;
};

// Runs program, handing it the keys one by one, each at a keyboard poll
// made while no key is waiting; the screen is kept just before each key is
// given. False when the program was still waiting after the keys ran out.
bool RunWithKeys(const std::vector<std::string>& keys, const std::function<void()>& program,
                 std::vector<Snapshot>* seen = nullptr);
// Each character of typed as one key.
std::vector<std::string> Keys(const std::string& typed);
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b);

// Row (1-based) of the text grid, from column (1-based) on, length characters.
std::string Cells(const std::vector<std::string>& text, int row, int column, size_t length);
std::string Cells(int row, int column, size_t length);  // the screen now

// The built graphics data file, whole.
std::string BuiltGraphicsFile();

struct Picture {
  std::string name;
  std::vector<std::string> rows;  // '.' and hex digits, one a pixel
};
std::vector<Picture> PictureSource();
// The block image that starts at element index, in the source's notation.
std::vector<std::string> DecodeBlock(const std::vector<int16_t>& words, size_t index);
// The file's data as the 16-bit words it holds.
std::vector<int16_t> DataWords(const std::string& file);

std::string WithWord(std::string file, size_t byteOffset, uint16_t value);

}  // namespace files_test
