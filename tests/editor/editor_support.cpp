#include "editor_support.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "editor/tonnager.h"
#include "files/yvgrload.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/screen.h"
#include "toolkit/common.h"
#include "toolkit/ybutton.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"

namespace editor_test {

namespace {

struct StillWaiting {};
constexpr int IdlePollsBeforeGivingUp = 100;
constexpr int ImageWords = 6;  // 8x2 pixels: width, height, two rows of four plane bytes

std::filesystem::path FreshFolder() {
  static std::atomic<int> serial{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string leaf = "tonnager-editor-" + std::to_string(::getpid()) + "-" +
                     std::to_string(serial++) + "-" + info->name();
  for (char& c : leaf)
    if (c == '/') c = '_';
  std::filesystem::path folder = std::filesystem::temp_directory_path() / leaf;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void PutTestImage(std::vector<int16_t>& array, int32_t start, int colour) {
  array[start] = 8;
  array[start + 1] = 2;
  for (int row = 0; row < 2; row++) {
    uint8_t planes[4];
    for (int p = 0; p < 4; p++) planes[p] = (colour >> p) & 1 ? 0xFF : 0x00;
    array[start + 2 + 2 * row] = static_cast<int16_t>(planes[0] | (planes[1] << 8));
    array[start + 3 + 2 * row] = static_cast<int16_t>(planes[2] | (planes[3] << 8));
  }
}

std::vector<std::string> CodePoints(const std::string& utf8) {
  std::vector<std::string> cells;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    cells.push_back(utf8.substr(i, length));
    i += length;
  }
  return cells;
}

}  // namespace

void EditorTest::SetUp() {
  pc::ResetMachine();
  root = FreshFolder();
  pc::SetCurrentFolder(root);
  ResetProgramState();
  FillTestSprites();
  ColourMode = 1;
  SetTextRows(80, 60);
  SetEditorPalette();
}

void EditorTest::TearDown() {
  pc::SetPollHook(nullptr);
  pc::ResetDos();
  std::error_code ignored;
  std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root, ignored);
}

std::filesystem::path EditorTest::WriteFile(const std::filesystem::path& relative,
                                            const std::string& bytes) {
  std::filesystem::path file = root / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

std::string EditorTest::ReadFile(const std::filesystem::path& relative) const {
  std::ifstream in(root / relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void FillTestSprites() {
  ResetSpriteArray();
  for (int k = 0; k < 10; k++) PutTestImage(SpriteArray, SpriteWords * k, k + 1);
}

std::string TestSpriteFile() {
  std::vector<int16_t> words(10 * SpriteWords, 0);
  for (int k = 0; k < 10; k++) PutTestImage(words, SpriteWords * k, k + 1);
  std::string file = {'\xFD', '\x00', '\x10', '\x00', '\x00', '\x28', '\x19'};  // length 6440
  for (int16_t w : words) {
    file += static_cast<char>(w & 0xFF);
    file += static_cast<char>((w >> 8) & 0xFF);
  }
  return file;
}

std::filesystem::path BuiltSpriteFile() {
  return std::filesystem::path(TONNAGER_BUILD_DIR) / "TONNAGER.GF";
}

std::string TextRow(int row) { return pc::TextView().at(static_cast<size_t>(row - 1)); }

std::string TextAt(int row, int column, int count) {
  std::vector<std::string> cells = CodePoints(TextRow(row));
  std::string text;
  for (int c = column; c < column + count && c <= static_cast<int>(cells.size()); c++)
    text += cells[static_cast<size_t>(c - 1)];
  return text;
}

uint8_t Pixel(int x, int y) { return pc::machine.video.pixels[y][x]; }

Screen SnapshotScreen() {
  const uint8_t* first = &pc::machine.video.pixels[0][0];
  return Screen(first, first + pc::ScreenWidth * pc::ScreenHeight);
}

Input Key(const std::string& key) { return {Input::Key, key, 0, 0}; }
Input Extended(uint8_t scanCode) { return {Input::Key, pc::ExtendedKey(scanCode), 0, 0}; }
Input LeftClick(int x, int y) { return {Input::Press, "", x, y}; }

Outcome RunWithInput(const std::vector<Input>& inputs, const std::function<void()>& code,
                     const std::function<void()>& onPoll) {
  for (const Input& input : inputs) {
    if (input.kind == Input::Key) {
      pc::PushKey(input.key);
    } else {
      pc::MoveMouse(input.x, input.y);
      pc::PressMouseButton(0);
    }
  }
  Outcome run;
  int idlePolls = 0;
  pc::SetPollHook([&](pc::PollKind kind) {
    if (onPoll) onPoll();
    if (kind == pc::PollKind::Key) {
      std::ostringstream joined;
      for (const std::string& row : pc::TextView()) joined << row << '\n';
      if (run.screens.empty() || run.screens.back() != joined.str()) run.screens.push_back(joined.str());
    }
    bool pending = !pc::machine.keyboard.empty() || pc::machine.mouse.pressCount[0] > 0;
    idlePolls = pending ? 0 : idlePolls + 1;
    if (idlePolls > IdlePollsBeforeGivingUp) throw StillWaiting{};
  });
  try {
    code();
    run.finished = true;
  } catch (const StillWaiting&) {
  } catch (const ProgramEnd& end) {
    run.finished = true;
    run.endStatus = end.status;
  }
  pc::SetPollHook(nullptr);
  return run;
}

bool Showed(const Outcome& run, const std::string& text) {
  for (const std::string& screen : run.screens)
    if (screen.find(text) != std::string::npos) return true;
  return false;
}

int RunScripted(const std::filesystem::path& folder, const std::string& script,
                const std::function<void()>& code, std::string& err) {
  std::ostringstream out;
  std::ostringstream errors;
  int status = headless::RunScriptText(
      script,
      [&] {
        pc::SetCurrentFolder(folder);
        code();
      },
      out, errors);
  err = errors.str();
  return status;
}

std::vector<std::string> ReadTextLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int CellX(int column) { return 8 * (column - 1) + 4; }
int CellY(int row) { return 8 * (row - 1) + 4; }

}  // namespace editor_test
