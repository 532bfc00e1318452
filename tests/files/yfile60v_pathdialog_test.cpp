// The path dialog: the confirmation page, the entry page, the answers and
// what becomes of the caller's path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/yfile60v.h"
#include "files_support.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "toolkit/common.h"
#include "toolkit/ybutton.h"

using namespace files_test;

namespace {

const std::string Enter = "\r";
// The window's inner area on the 80x60 grid starts at column 21, row 25.
constexpr int C = 21;
constexpr int R = 25;

class PathDialog : public FilesTest {
 protected:
  // The base set-up must run first, since it makes the machine fresh; the 60-row grid is then
  // chosen on that machine.
  void SetUp() override {
    FilesTest::SetUp();
    SetTextRows(80, 60);
    ColourMode = 1;
  }
  // Runs the dialog; the answer, or 99 when it was still waiting.
  int16_t Ask(std::string& path, const std::vector<std::string>& keys) {
    // The answers tested for are 0 and -1, so 99 cannot pass for one. Snapshots are appended to
    // seen, which Ask does not clear, so a second Ask in one test would continue the same list.
    int16_t answer = 99;
    EXPECT_TRUE(RunWithKeys(keys, [&] { answer = AskFilePath(path); }, &seen));
    return answer;
  }
  static std::string Line(const Snapshot& s, int rowOffset, size_t length = 40) {
    return TextAt(s.text, R + rowOffset, C, length);
  }
  std::vector<Snapshot> seen;
};

void ExpectHeading(const Snapshot& page) {
  const std::string dashes(40, '-');
  EXPECT_EQ(TextAt(page.text, R, C, 40), dashes);
  EXPECT_EQ(TextAt(page.text, R + 1, C, 40), "|              FILE  PATH              |");
  EXPECT_EQ(TextAt(page.text, R + 2, C, 40), dashes);
}

struct AnswerCase {
  const char* name;
  std::string key;
  int16_t answer;
};

class PathDialogFirstPage : public PathDialog, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PathDialogFirstPage, AnswersWithoutChangingThePath) {
  std::string path = "C:\\MECH2\\MEK\\";
  EXPECT_EQ(Ask(path, {GetParam().key}), GetParam().answer);
  EXPECT_EQ(path, "C:\\MECH2\\MEK\\");
  ASSERT_EQ(seen.size(), 1u);
  ExpectHeading(seen[0]);
  EXPECT_EQ(Line(seen[0], 4), " Search for files on path:              ");
  // Four characters of prompt, 13 of path and one blank make 18; the blank shows that nothing
  // follows the path directly.
  EXPECT_EQ(Line(seen[0], 6, 18), " -> C:\\MECH2\\MEK\\ ");
  EXPECT_EQ(ButtonRegistry.BarTable[8][81], C) << "the buttons at column C";
  EXPECT_EQ(ButtonRegistry.BarTable[8][82], R + 8) << "and row R+8";
}

// GoogleTest makes these part of the test names, so they must be unique and hold only letters,
// digits and underscores.
std::string CaseName(const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Answers, PathDialogFirstPage,
                         ::testing::Values(AnswerCase{"Yes", "y", 0}, AnswerCase{"UpperYes", "Y", 0},
                                           AnswerCase{"Abort", "a", -1}, AnswerCase{"UpperAbort", "A", -1}),
                         CaseName);

TEST_F(PathDialog, AnEmptyPathIsShownAsDefault) {
  std::string path;
  EXPECT_EQ(Ask(path, {"y"}), 0);
  EXPECT_EQ(Line(seen[0], 6, 14), " -> (default) ");
}

TEST_F(PathDialog, NoLeadsToTheEntryPageAndTheNewPathIsAskedAbout) {
  std::string path = "C:\\MECH2\\MEK\\";
  // Nine keys give nine snapshots: seen[0] is the first confirmation page, seen[1] the empty entry
  // page, seen[7] the screen before Enter and seen[8] the second confirmation page.
  std::vector<std::string> keys = Join(Join({"n"}, Keys("d:\\mek")), {Enter, "y"});
  EXPECT_EQ(Ask(path, keys), 0);
  EXPECT_EQ(path, "D:\\MEK\\");
  const Snapshot& entry = seen[1];  // just before the first character is typed
  ExpectHeading(entry);
  EXPECT_EQ(Line(entry, 4), " Please enter a new path:               ");
  EXPECT_EQ(Line(entry, 6), "(Drive and directory - 28 char. maximum)");
  // Three characters of prompt and 29 blanks make 32: one blank at C+3, then the 28 cells of the
  // field from C+4 to C+31.
  EXPECT_EQ(Line(entry, 8, 32), " ->" + std::string(29, ' ')) << "prompt, then the blank field at C+4";
  const Snapshot& typed = seen[seen.size() - 2];  // just before Enter
  EXPECT_EQ(Line(typed, 8, 10), " -> d:\\mek");
  const Snapshot& again = seen.back();
  ExpectHeading(again);
  EXPECT_EQ(Line(again, 4), " Search for files on path:              ");
  EXPECT_EQ(Line(again, 6, 12), " -> D:\\MEK\\ ");
}

TEST_F(PathDialog, EnterAtOnceMakesThePathEmpty) {
  std::string path = "C:\\MECH2\\MEK\\";
  EXPECT_EQ(Ask(path, {"n", Enter, "y"}), 0);
  EXPECT_EQ(path, "");
  EXPECT_EQ(Line(seen.back(), 6, 14), " -> (default) ");
}

// Answer -1 does not mean the path is unchanged: the entry page replaces it at Enter, before the
// second confirmation page asks about it.
TEST_F(PathDialog, ANewPathStaysAfterAbort) {
  std::string path = "C:\\MECH2\\MEK\\";
  std::vector<std::string> keys = Join(Join({"n"}, Keys("a:\\")), {Enter, "a"});
  EXPECT_EQ(Ask(path, keys), -1);
  EXPECT_EQ(path, "A:\\");
}

TEST_F(PathDialog, PagesAlternateUntilYesOrAbort) {
  std::string path = "X\\";
  std::vector<std::string> keys = {"n", "p", Enter, "N", "q", Enter, "n", Enter, "Y"};
  EXPECT_EQ(Ask(path, keys), 0);
  EXPECT_EQ(path, "");
}

TEST_F(PathDialog, OtherKeysOnTheConfirmationPageAreIgnored) {
  std::string path = "C:\\";
  EXPECT_EQ(Ask(path, {Enter, "x", "\x1b", "y"}), 0);
  EXPECT_EQ(path, "C:\\");
}

TEST_F(PathDialog, TheScreenUnderTheWindowComesBack) {
  // The pattern uses the values 1 to 15, so pixels left at 0 would show. Neighbours differ by 7
  // across and 3 down, modulo 15, so a picture put back one pixel off would not match either.
  for (int y = 0; y < pc::ScreenHeight; ++y)
    for (int x = 0; x < pc::ScreenWidth; ++x) pc::machine.video.pixels[y][x] = uint8_t(1 + (x * 7 + y * 3) % 15);
  std::vector<uint8_t> before(&pc::machine.video.pixels[0][0], &pc::machine.video.pixels[0][0] + 640 * 480);
  std::string path = "C:\\";
  Ask(path, Join(Join({"n"}, Keys("b:\\x")), {Enter, "a"}));
  std::vector<uint8_t> after(&pc::machine.video.pixels[0][0], &pc::machine.video.pixels[0][0] + 640 * 480);
  EXPECT_TRUE(before == after);
}

}  // namespace
