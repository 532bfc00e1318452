// The whole program under scripted runs: start-up, TONNAGER.INI, the main
// loop and the road of one edit from the key to the disk; and the interval
// clock of the animation.
#include <filesystem>
#include <string>
#include <vector>

#include "editor/tonnager.h"
#include "editor_support.h"
#include "pc/screen.h"

namespace editor_test {
namespace {

// Runs EditorMain on a script whose text and pixels steps write the screen to files in the test's
// folder, which the test reads after the run.
class EditorMainTest : public EditorTest {
 protected:
  void WithBuiltSprites() {
    ASSERT_TRUE(std::filesystem::exists(BuiltSpriteFile())) << BuiltSpriteFile();
    std::filesystem::copy_file(BuiltSpriteFile(), root / "TONNAGER.GF");
  }

  void WithTestSprites() { WriteFile("TONNAGER.GF", TestSpriteFile()); }

  int RunProgram(const std::string& script) {
    ScriptOutput output;
    int status = RunScripted(root, script, [] { EditorMain(); }, &output);
    EXPECT_TRUE(output.err.empty()) << output.err;
    return status;
  }

  // Names a file for the script to write; Lines, given the same name, reads it back once
  // RunProgram has returned.
  std::string Observe(const char* name) { return (root / name).string(); }
  std::vector<std::string> Lines(const char* name) { return ReadLines(root / name); }
};

TEST_F(EditorMainTest, StartsWithTheAboutScreenThenTheEditor) {
  WithBuiltSprites();
  // The first text step comes before Space, while the about screen still waits; the second sees
  // the editor that Space opens.
  std::string script = "text " + Observe("about.txt") + "\nkey Space\ntext " +
                       Observe("editor.txt") + "\n";
  EXPECT_EQ(RunProgram(script), 0);
  std::vector<std::string> about = Lines("about.txt");
  // The about screen has 30 text rows and the editor 60, so the row count shows which mode was on.
  ASSERT_EQ(about.size(), 30u);
  EXPECT_EQ(TextAt(about, 29, 16, 50), "PRESS [SPACE] OR THE LEFT MOUSE BUTTON TO CONTINUE");

  std::vector<std::string> editor = Lines("editor.txt");
  ASSERT_EQ(editor.size(), 60u);
  EXPECT_EQ(TextAt(editor, 9, 4, 16), "MECH TYPE.......");
  EXPECT_EQ(TextAt(editor, 9, 22, 6), "(NONE)");
  const char* captions[] = {"MAX WEIGHT......", "SPEED...........", "JUMP CAPACITY...",
                            "HEAT SINKS......", "HEAD ARMOR......"};
  for (int i = 1; i <= 5; i++) EXPECT_EQ(TextAt(editor, 14 + 5 * i, 4, 16), captions[i - 1]);
  EXPECT_EQ(TextAt(editor, 19, 2, 2), "->");
  EXPECT_EQ(TextAt(editor, 55, 35, 11), "Version 1.0");
  EXPECT_EQ(VariantPath, DefaultVariantPath);
  EXPECT_EQ(pc::machine.mouse.visibility, 0);  // shown while the loop polls
}

TEST_F(EditorMainTest, WithoutPicturesShowsTheErrorTextAndEndsWithOne) {
  // No TONNAGER.GF is written here, which makes the program stop at the error text and end with
  // status 1.
  std::string script = "text " + Observe("error.txt") + "\nkey Space\n";
  EXPECT_EQ(RunProgram(script), 1);
  std::vector<std::string> text = Lines("error.txt");
  ASSERT_EQ(text.size(), 30u);
  EXPECT_EQ(TextAt(text, 1, 1, 15), "**** ERROR ****");
  EXPECT_EQ(TextAt(text, 3, 1, 29), "CAN NOT LOAD FILE TONNAGER.GF");
  EXPECT_EQ(TextAt(text, 5, 1, 22), "Press any key to exit.");
}

TEST_F(EditorMainTest, OneEditFromTheKeyToTheDisk) {
  WithTestSprites();
  std::string variant;
  // The 64 bytes run from 1 to 190 in steps of 3, all different, so a byte written to the wrong
  // offset shows. Offset 4 holds 13.
  for (int i = 0; i < 64; i++) variant += static_cast<char>(3 * i + 1);
  WriteFile("mech2/mek/TBR03.MEK", variant);
  // Past the about screen; Load (path Yes, the one file, Yes); Down to
  // SPEED, Right, a click on [S]ave, OK.
  std::string script =
      "key Space\nkey L\nkey y\nkey Enter\nkey y\n"
      "text " + Observe("loaded.txt") + "\n"
      "key Down\nkey Right\nclick 100 12\n"
      "text " + Observe("saved.txt") + "\n"
      "key o\n";
  EXPECT_EQ(RunProgram(script), 0);
  std::vector<std::string> loaded = Lines("loaded.txt");
  EXPECT_EQ(TextAt(loaded, 9, 22, 11), "TIMBER WOLF");
  EXPECT_EQ(TextAt(loaded, 14, 21, 3), " 4 ");
  std::vector<std::string> saved = Lines("saved.txt");
  bool notice = false;
  for (const std::string& line : saved) notice = notice || line.find("File Successfully Saved!") != std::string::npos;
  EXPECT_TRUE(notice);

  std::string after = ReadFile("mech2/mek/TBR03.MEK");
  ASSERT_EQ(after.size(), variant.size());
  for (size_t i = 0; i < after.size(); i++) {
    // Right adds 1 to Speed, so offset 4 goes from 13 to 14 and the other bytes must come back
    // unchanged.
    char expected = i == 4 ? static_cast<char>(variant[4] + 1) : variant[i];
    EXPECT_EQ(after[i], expected) << "offset " << i;
  }
}

TEST_F(EditorMainTest, QuitThenYesEndsWithTheClosingPage) {
  WithTestSprites();
  std::string script = "key Space\nkey q\nkey y\ntext " + Observe("closing.txt") + "\nkey Space\n";
  EXPECT_EQ(RunProgram(script), 0);
  std::vector<std::string> closing = Lines("closing.txt");
  ASSERT_EQ(closing.size(), 30u);
  EXPECT_EQ(closing[0].substr(0, 1), " ");
  EXPECT_NE(closing[0].find("\u2588\u2588\u2588\u2588\u2588"), std::string::npos);
  EXPECT_EQ(TextAt(closing, 30, 1, 50), "PRESS [SPACE] TO OR THE LEFT MOUSE BUTTON TO EXIT.");
}

struct IniCase {
  const char* name;
  const char* contents;  // nullptr: no TONNAGER.INI
  const char* path;
};

TEST_F(EditorMainTest, VariantPathComesFromTheFirstLineOfTheIniFile) {
  // The path ends at the line end, with or without a carriage return, or at the end of the file.
  // Nothing else is tidied: blanks stay, and a missing final backslash is not added.
  const IniCase cases[] = {
      {"none", nullptr, "C:\\MECH2\\MEK\\"},
      {"two lines", "D:\\GAMES\\MEK\\\r\nE:\\IGNORED\\\r\n", "D:\\GAMES\\MEK\\"},
      {"no line end", "D:\\GAMES\\MEK\\", "D:\\GAMES\\MEK\\"},
      {"no backslash", "c:\\mech2\\mek\n", "c:\\mech2\\mek"},
      {"blanks kept", "  A:\\ \n", "  A:\\ "},
      {"empty line", "\r\nD:\\\r\n", ""},
      {"empty file", "", "C:\\MECH2\\MEK\\"},
  };
  for (const IniCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the last case left, above all its TONNAGER.INI, which would spoil a case that
    // expects none.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    WithTestSprites();
    if (c.contents) WriteFile("TONNAGER.INI", c.contents);
    // A value that no case expects, so a path left from the case before cannot pass.
    VariantPath = "unset";
    EXPECT_EQ(RunProgram("key Space\n"), 0);
    EXPECT_EQ(VariantPath, c.path);
  }
}

TEST_F(EditorMainTest, AnimationRunsWhileTheEditorWaits) {
  WithTestSprites();
  std::string script = "key Space\nwait 0.5\npixels " + Observe("moving.bin") + "\n";
  EXPECT_EQ(RunProgram(script), 0);
  std::string pixels = ReadFile("moving.bin");
  ASSERT_EQ(pixels.size(), 640u * 480u);
  int lit = 0;
  // The inside of the animation panel, 236 by 252 pixels, is blank after drawing, so lit pixels
  // here come from the animation.
  for (int y = 61; y <= 312; y++)
    for (int x = 374; x <= 609; x++) lit += pixels[static_cast<size_t>(y) * 640 + x] != 0;
  EXPECT_GT(lit, 20);
  EXPECT_EQ(pixels[0], 0);  // the empty trail slots were erased at (0, 0)
  EXPECT_GE(Animation.TrailSlot, 1);
}

// The clock advances only when the test says so.
class IntervalTest : public EditorTest {
 protected:
  void Ticks(int count) {
    for (int i = 0; i < count; i++) pc::AdvanceClockTick();
  }
  float Elapsed(float interval) {
    // Starts at -1 so that a call that leaves elapsed unset matches neither 0 nor 1.
    float elapsed = -1;
    IntervalElapsed(interval, elapsed);
    return elapsed;
  }
};

TEST_F(IntervalTest, CountsOnlyLongerThanTheInterval) {
  EXPECT_EQ(Elapsed(0), 0);  // restarts the clock
  EXPECT_EQ(IntervalStart, ReadTimer());
  EXPECT_EQ(Elapsed(0.01f), 0);
  Ticks(1);
  float start = IntervalStart;
  // One tick is longer than 0.01, so the interval has passed and the clock restarts at once; the
  // next call, with no tick between, gives 0.
  EXPECT_EQ(Elapsed(0.01f), 1);
  EXPECT_GT(IntervalStart, start);  // the next interval begins
  EXPECT_EQ(Elapsed(0.01f), 0);

  // Exactly the interval is not enough.
  Elapsed(0);
  Ticks(2);
  // Measured from the timer instead of written as a number, so the comparison is between equal
  // values and not a rounding step off.
  float exactly = ReadTimer() - IntervalStart;
  EXPECT_EQ(Elapsed(exactly), 0);
  Ticks(1);
  EXPECT_EQ(Elapsed(exactly), 1);
}

TEST_F(IntervalTest, PassingMidnightStartsANewInterval) {
  // The timer now reads less than IntervalStart, about 43200 against 86399.9. The call must give 0
  // and restart from the present time; otherwise the difference would stay negative for hours.
  IntervalStart = 86399.9f;  // just before midnight; the clock reads noon
  EXPECT_EQ(Elapsed(0.01f), 0);
  EXPECT_EQ(IntervalStart, ReadTimer());
  Ticks(1);
  EXPECT_EQ(Elapsed(0.01f), 1);
}

}  // namespace
}  // namespace editor_test
