// The Help menu and the Quit command over the editor screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor/tonnager.h"
#include "pc/machine.h"
#include "support/files.h"
#include "support/scratch.h"
#include "support/scripted.h"
#include "support/textgrid.h"
#include "support/variants.h"

using namespace support;

namespace {

// Callers run this once the command has returned. The pointer can reach 639, 479 while the Help
// menu is open, so these limits hold afterwards only if the command puts the editor's range back.
void ExpectPointerConfinedToTheEditor() {
  const pc::MouseDriverState& mouse = pc::machine.mouse;
  EXPECT_EQ(mouse.xMin, 0);
  EXPECT_EQ(mouse.xMax, 350);
  EXPECT_EQ(mouse.yMin, 0);
  EXPECT_EQ(mouse.yMax, 335);
}

// Centre of menu button k (1-8) at pixel column x: the buttons stand at
// text column 30, rows 23, 25, ... 37.
std::string ClickOnMenuButton(int k, int x = 300) {
  // Text rows are 8 pixels high here, so row 23 covers y 176-183 with its centre at 180, and
  // buttons two rows apart differ by 16. Button 2 gives y 196 and button 8 gives y 292.
  return "click " + std::to_string(x) + " " + std::to_string(180 + 16 * (k - 1)) + "\n";
}

// One way of choosing a topic, with the page it must open. The label doubles as the test name, so
// it has to be unique and purely alphanumeric.
struct MenuCase {
  const char* label;
  std::string choose;  // the script line that picks the topic
  const char* title;   // "" for Exit Help, which shows no page
  int titleRow;
  // Number of "key O" lines that follow the choice; Keyboard Commands needs two before the command
  // returns.
  int okPresses;
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.label; }

class HelpMenuTest : public ::testing::TestWithParam<MenuCase> {
 protected:
  ScratchFolder drive;
};

TEST_P(HelpMenuTest, ShowsThePageAndLeavesTheEditorScreenAsItWas) {
  const MenuCase& c = GetParam();
  const std::string seen = (drive.path() / "page.txt").string();
  // Without a page no text view is saved, so the title check below must be skipped along with the
  // "text" line.
  const bool pageShown = *c.title != '\0';
  std::string script = c.choose + (pageShown ? "text " + seen + "\n" : "");
  for (int i = 0; i < c.okPresses; ++i) script += "key O\n";

  // Set as the last step of the run. Without it, a run that broke off early would leave both
  // screens in their default state, and they would compare equal.
  bool finished = false;
  Screen before, after;
  RunAfterStartUp(drive.path(), script, [&] {
    DrawEditorScreen();
    before = SnapshotScreen();
    HelpCommand();
    after = SnapshotScreen();
    finished = true;
    ExpectPointerConfinedToTheEditor();
  });
  ASSERT_TRUE(finished);
  EXPECT_TRUE(before == after) << "the editor screen changed";

  if (pageShown) {
    const std::string title = c.title;
    // Centres the title on the 80-column screen: the 28 characters of the Speed title start at
    // column 41 - 14 = 27 and end at column 54.
    const int column = 41 - static_cast<int>(title.size() / 2);
    EXPECT_EQ(TextAt(ReadTextView(seen), c.titleRow, column, title.size()), title);
  }
}

// Letters appear in both cases because the menu must accept either. The clicks repeat some topics
// to show that a button and its letter open the same page.
INSTANTIATE_TEST_SUITE_P(
    Topics, HelpMenuTest,
    ::testing::Values(
        MenuCase{"G", "key G\n", "Tonnager Help System - Getting Started", 17, 1},
        MenuCase{"k", "key k\n", "Tonnager Help System - Keyboard Commands", 17, 2},
        MenuCase{"W", "key W\n", "Tonnager Help System - Max Weight", 20, 1},
        MenuCase{"s", "key s\n", "Tonnager Help System - Speed", 16, 1},
        MenuCase{"J", "key J\n", "Tonnager Help System - Jump Capacity", 14, 1},
        MenuCase{"h", "key h\n", "Tonnager Help System - Heat Sinks", 17, 1},
        MenuCase{"A", "key A\n", "Tonnager Help System - Head Armor", 17, 1},
        MenuCase{"e", "key e\n", "", 0, 0},
        MenuCase{"ClickKeyboard", ClickOnMenuButton(2), "Tonnager Help System - Keyboard Commands", 17, 2},
        MenuCase{"ClickHeadArmor", ClickOnMenuButton(7), "Tonnager Help System - Head Armor", 17, 1},
        // Inside the widest button's span, right of the narrower labels.
        MenuCase{"ClickSpeedFarRight", ClickOnMenuButton(4, 399), "Tonnager Help System - Speed", 16, 1},
        MenuCase{"ClickExit", ClickOnMenuButton(8), "", 0, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(HelpMenu, FreesThePointerWhileOpen) {
  ScratchFolder drive;
  ScriptOutput printed;
  // The far corner lies well outside the editor's 350 by 335 range, so reaching it shows that the
  // limits are lifted while the menu waits. E then closes the menu.
  RunAfterStartUp(drive.path(), "move 639 479\npointer\nkey E\n", [&] {
    DrawEditorScreen();
    HelpCommand();
  }, &printed);
  EXPECT_EQ(printed.out, "pointer 639 479 shown\n");
}

TEST(HelpMenu, AKeyLetterWinsOverAClickInTheSamePass) {
  ScratchFolder drive;
  const std::string seen = (drive.path() / "page.txt").string();
  bool finished = false;
  RunAfterStartUp(drive.path(), "text " + seen + "\nkey O\n", [&] {
    DrawEditorScreen();
    pc::MoveMouse(300, 180);  // Getting Started
    pc::PressMouseButton(0);
    // Click and key are both pending before the menu starts, so its first pass sees them together.
    // The title on row 20 belongs to Max Weight; Getting Started has its title on row 17.
    pc::PushKey("w");
    HelpCommand();
    finished = true;
  });
  ASSERT_TRUE(finished);
  EXPECT_EQ(TextAt(ReadTextView(seen), 20, 25, 33), "Tonnager Help System - Max Weight");
}

// Only E ends the menu here: any of these taken as a choice would open a
// page that waits for OK, and the script would run out inside it.
TEST(HelpMenu, IgnoresOtherKeysAndClicksBesideTheButtons) {
  // The clicks test the button edges: y 170 is above the first button, x 231 is one pixel left of
  // column 30, and x 401 is just past the right side, where 399 still counts. The right button is
  // tried on a valid spot.
  ScratchFolder drive;
  bool finished = false;
  RunAfterStartUp(drive.path(),
              "key Esc\nkey Down\nkey Enter\nkey x\nkey O\n"
              "click 300 170\nclick 231 180\nclick 401 180\nclick 100 100\nclick 300 180 right\n"
              "key E\n",
              [&] {
                DrawEditorScreen();
                HelpCommand();
                finished = true;
              });
  EXPECT_TRUE(finished);
}

TEST(QuitCommand, NoLeavesTheEditorAsItWas) {
  ScratchFolder drive;
  bool finished = false;
  Screen before, after;
  RunAfterStartUp(drive.path(), "key N\n", [&] {
    // Set before drawing, so the value is part of the screen being compared as well as of the
    // record checked at the end.
    VariantRecord.MaxWeight = 120;
    DrawEditorScreen();
    before = SnapshotScreen();
    QuitCommand();
    after = SnapshotScreen();
    finished = true;
    ExpectPointerConfinedToTheEditor();
  });
  ASSERT_TRUE(finished);
  EXPECT_TRUE(before == after);
  EXPECT_EQ(VariantRecord.MaxWeight, 120);
}

}  // namespace
