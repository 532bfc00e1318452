// The whole road through the built program in a copy of build/demo: about
// screen, Load, steps, Save, Help, Quit. The edited file may differ from the
// original only in the byte of the attribute that was changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_support.h"
#include "support/files.h"
#include "support/textgrid.h"

namespace {

namespace fs = std::filesystem;

class DemoRoadTest : public DemoCopyTest {
 protected:
  // An absolute path outside the demo copy, as the program runs inside folder/demo and the views
  // must not land among its files.
  std::string Seen(const char* name) const { return (folder / name).string(); }
};

TEST_F(DemoRoadTest, LoadStepSaveHelpAndQuit) {
  const fs::path variant = folder / "demo" / "MECH2" / "MEK" / "DRW00.MEK";
  const std::string original = support::ReadFileBytes(variant);
  // Stops here if the variant is missing or cut short, before the run and the comparison by byte
  // index.
  ASSERT_GE(original.size(), 25u);

  // Each text line captures the screen as the keys before it left it, so the views follow the road
  // in order: picker, loaded values, stepped value, closing screen. Save comes after the step,
  // which puts the new speed on disk.
  const std::string script =
      "key Space\n"
      "key L\n"
      "key Y\n"
      "text " + Seen("picker.txt") + "\n"
      "key Enter\n"
      "key Y\n"
      "text " + Seen("loaded.txt") + "\n"
      "key Down\nkey Right\nkey CtrlRight\nkey -\nkey +\n"
      "text " + Seen("stepped.txt") + "\n"
      "key S\nkey O\n"
      "key H\nkey K\nkey O\nkey O\n"
      "key H\nkey E\n"
      "key Q\nkey Y\n"
      "text " + Seen("closing.txt") + "\n"
      "key Space\n";
  const int status = RunTonnager(script);
  EXPECT_EQ(status, 0) << support::ReadFileBytes(folder / "err.txt");

  const std::vector<std::string> picker = support::ReadTextView(Seen("picker.txt"));
  ASSERT_EQ(picker.size(), 30u);
  EXPECT_EQ(support::TextAt(picker, 2, 19, 9), "MDG01.MEK") << "DRW00.MEK comes first, MDG01.MEK second";

  // The editor is on the 60-row grid, the picker on the 30-row one. TextAt takes a 1-based row and
  // column and a length; the blanks around each number make sure it is the whole number, so 13
  // would not pass for 3.
  const std::vector<std::string> loaded = support::ReadTextView(Seen("loaded.txt"));
  ASSERT_EQ(loaded.size(), 60u);
  EXPECT_EQ(support::TextAt(loaded, 9, 22, 10), "DIRE WOLF ");
  EXPECT_EQ(support::TextAt(loaded, 14, 21, 3), " 1 ");
  EXPECT_EQ(support::TextAt(loaded, 19, 21, 5), " 100 ");
  EXPECT_EQ(support::TextAt(loaded, 24, 21, 3), " 3 ");
  EXPECT_EQ(support::TextAt(loaded, 29, 21, 3), " 0 ");
  EXPECT_EQ(support::TextAt(loaded, 34, 21, 4), " 20 ");
  EXPECT_EQ(support::TextAt(loaded, 39, 21, 3), " 9 ");

  // Right +1, CtrlRight +5, "-" -1, "+" +1 on SPEED: 3 becomes 9.
  EXPECT_EQ(support::TextAt(support::ReadTextView(Seen("stepped.txt")), 24, 21, 3), " 9 ");
  EXPECT_EQ(support::ReadTextView(Seen("closing.txt")).size(), 30u) << "the closing screen is on the 30-row grid";

  // The size must match first, so that the loop may index both strings. Byte 4 must hold the 9
  // seen on the screen, and each other byte must equal the original.
  const std::string edited = support::ReadFileBytes(variant);
  ASSERT_EQ(edited.size(), original.size());
  for (size_t i = 0; i < edited.size(); ++i) {
    if (i == 4) {
      EXPECT_EQ(static_cast<unsigned char>(edited[i]), 9) << "the speed byte";
    } else {
      EXPECT_EQ(edited[i], original[i]) << "byte " << i << " changed";
    }
  }
}

}  // namespace
