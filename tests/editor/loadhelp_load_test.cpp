// The Load command: path dialog, picker, the " Load File:" question and what
// each answer leaves behind.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor/tonnager.h"
#include "picker_session.h"
#include "platform/machine.h"

using namespace picker_session;

namespace {

// Puts two variant files in the default folder, so that a test can tell the picker's first entry,
// AAA00.MEK, from its second, TBR03.MEK, which the Right key reaches.
class LoadCommandTest : public ::testing::Test {
 protected:
  ScratchFolder drive;

  std::filesystem::path Variants() const { return drive.path() / "MECH2" / "MEK"; }

  void SetUp() override {
    // The values are MaxWeight, Speed, JumpCapacity, HeatSinks and HeadArmor, in that order.
    WriteFile(Variants() / "AAA00.MEK", VariantBytes(20, 2, 1, 3, 4));
    WriteFile(Variants() / "TBR03.MEK", VariantBytes(75, 5, 0, 15, 9));
  }

  // What a user had before this Load: a Nova, variant 2, from NVA01.MEK.
  static void HaveANovaLoaded() {
    // Sets the record directly; the tests put no NVA01.MEK on the drive, so these values could not
    // be read back from disk after an abort.
    VariantRecord.MaxWeight = 100;
    VariantRecord.Speed = 7;
    VariantRecord.JumpCapacity = 3;
    VariantRecord.HeatSinks = 20;
    VariantRecord.HeadArmor = 11;
    VariantRecord.MechTypeName = "NOVA";
    VariantRecord.VariantNumber = 2;
    VariantFileName = "NVA01.MEK";
    VariantFilePath = "C:\\MECH2\\MEK\\NVA01.MEK";
  }

  std::string Seen(const char* name) const { return (drive.path() / name).string(); }
};

// Checks the record and VariantFilePath; VariantFileName is not among the values compared.
void ExpectNovaKept() {
  EXPECT_EQ(VariantRecord.MaxWeight, 100);
  EXPECT_EQ(VariantRecord.Speed, 7);
  EXPECT_EQ(VariantRecord.JumpCapacity, 3);
  EXPECT_EQ(VariantRecord.HeatSinks, 20);
  EXPECT_EQ(VariantRecord.HeadArmor, 11);
  EXPECT_EQ(VariantRecord.MechTypeName, "NOVA");
  EXPECT_EQ(VariantRecord.VariantNumber, 2);
  EXPECT_EQ(VariantFilePath, "C:\\MECH2\\MEK\\NVA01.MEK");
}

TEST_F(LoadCommandTest, YesReadsThePickedFileAndRedrawsTheEditor) {
  const std::string question = Seen("question.txt");
  bool finished = false;
  std::vector<std::string> editor;
  // Y accepts the path, Right and Enter pick TBR03.MEK, and the question is captured before the
  // last Y answers it.
  RunScripted(drive.path(), "key Y\nkey Right\nkey Enter\ntext " + question + "\nkey Y\n", [&] {
    DrawEditorScreen();
    LoadCommand();
    editor = CurrentTextView();
    // Reached only when LoadCommand returns; if the script runs out while it waits, finished stays
    // false.
    finished = true;
  });
  ASSERT_TRUE(finished);

  const std::vector<std::string> window = ReadTextView(question);
  // The question stands on a 60-row screen, while the picker uses 30 rows.
  ASSERT_EQ(window.size(), 60u);
  EXPECT_EQ(TextAt(window, 27, 31, 11), " Load File:");
  EXPECT_EQ(TextAt(window, 29, 31, 14), " -> TBR03.MEK ");

  EXPECT_EQ(VariantRecord.MaxWeight, 75);
  EXPECT_EQ(VariantRecord.Speed, 5);
  EXPECT_EQ(VariantRecord.JumpCapacity, 0);
  EXPECT_EQ(VariantRecord.HeatSinks, 15);
  EXPECT_EQ(VariantRecord.HeadArmor, 9);
  EXPECT_EQ(VariantRecord.MechTypeName, "TIMBER WOLF");
  // The number is one more than the one in the file name: 03 gives 4.
  EXPECT_EQ(VariantRecord.VariantNumber, 4);
  EXPECT_EQ(VariantFilePath, "C:\\MECH2\\MEK\\TBR03.MEK");
  ASSERT_EQ(editor.size(), 60u);
  EXPECT_EQ(TextAt(editor, 9, 22, 11), "TIMBER WOLF");
  EXPECT_EQ(TextAt(editor, 19, 21, 4), " 75 ");
}

TEST_F(LoadCommandTest, NoOpensThePickerAgainOnTheSameFolder) {
  const std::string listing = Seen("listing.txt");
  bool finished = false;
  // The first Enter picks AAA00.MEK and N refuses it; the picker must come back so that Right,
  // Enter and Y can load the other file.
  RunScripted(drive.path(),
              "key Y\nkey Enter\nkey N\ntext " + listing + "\nkey Right\nkey Enter\nkey Y\n", [&] {
                DrawEditorScreen();
                LoadCommand();
                finished = true;
              });
  ASSERT_TRUE(finished);
  const std::vector<std::string> picker = ReadTextView(listing);
  ASSERT_EQ(picker.size(), 30u);
  EXPECT_EQ(TextAt(picker, 2, 19, 9), "TBR03.MEK");
  EXPECT_EQ(VariantRecord.MechTypeName, "TIMBER WOLF");
  EXPECT_EQ(VariantFilePath, "C:\\MECH2\\MEK\\TBR03.MEK");
}

struct NothingLoadedCase {
  const char* label;
  const char* script;
};

// GoogleTest finds this overload by the argument's type and prints the label instead of the raw
// bytes of the struct.
void PrintTo(const NothingLoadedCase& c, std::ostream* os) { *os << c.label; }

class LoadNothingTest : public LoadCommandTest,
                        public ::testing::WithParamInterface<NothingLoadedCase> {};

// Abort in the question and an aborted pick both redraw the editor with the
// values it had; the disk is never touched.
TEST_P(LoadNothingTest, KeepsTheOldValuesAndRedraws) {
  const std::string before = ReadFile(Variants() / "TBR03.MEK");
  bool finished = false;
  std::vector<std::string> editor;
  RunScripted(drive.path(), GetParam().script, [&] {
    HaveANovaLoaded();
    DrawEditorScreen();
    LoadCommand();
    editor = CurrentTextView();
    finished = true;
  });
  ASSERT_TRUE(finished);
  ExpectNovaKept();
  ASSERT_EQ(editor.size(), 60u);
  EXPECT_EQ(TextAt(editor, 9, 22, 4), "NOVA");
  EXPECT_EQ(TextAt(editor, 19, 21, 5), " 100 ");
  EXPECT_EQ(ReadFile(Variants() / "TBR03.MEK"), before);
}

// The first case picks TBR03.MEK before it aborts, so picking alone must not change the record.
// The labels become part of the test names and so hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoadNothingTest,
    ::testing::Values(NothingLoadedCase{"AbortInTheQuestion", "key Y\nkey Right\nkey Enter\nkey A\n"},
                      NothingLoadedCase{"EscInThePicker", "key Y\nkey Esc\n"},
                      NothingLoadedCase{"PressOnAbortInThePicker", "key Y\nclick 600 470\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LoadCommandTest, AbortInThePathDialogLeavesTheScreenAsItWas) {
  bool finished = false;
  PixelPicture before, after;
  RunScripted(drive.path(), "key A\n", [&] {
    HaveANovaLoaded();
    DrawEditorScreen();
    // Pixels are compared, not just text, because the dialog must put back exactly what it
    // covered.
    before = ScreenPixels();
    LoadCommand();
    after = ScreenPixels();
    finished = true;
  });
  ASSERT_TRUE(finished);
  ExpectNovaKept();
  EXPECT_TRUE(before == after);
}

TEST_F(LoadCommandTest, ANewDirectoryStaysForTheNextLoadEvenAfterAbort) {
  WriteFile(drive.path() / "OTHER" / "ZZZ07.MEK", VariantBytes(45, 7, 2, 10, 9));
  bool finished = false;
  std::string pathAfterAbort;
  // The first line of keys serves the first LoadCommand and ends in an abort; the second serves
  // the next one, where Y accepts the new path and Enter takes the folder's one variant file.
  RunScripted(drive.path(),
              "key N\ntype c:\\other\nkey Enter\nkey A\n"
              "key Y\nkey Enter\nkey Y\n",
              [&] {
                DrawEditorScreen();
                LoadCommand();
                // Read between the two loads, since afterwards it would not show that the abort
                // kept the path.
                pathAfterAbort = VariantPath;
                LoadCommand();
                finished = true;
              });
  ASSERT_TRUE(finished);
  // The path typed in small letters is stored in capitals with a closing backslash.
  EXPECT_EQ(pathAfterAbort, "C:\\OTHER\\");
  EXPECT_EQ(VariantPath, "C:\\OTHER\\");
  EXPECT_EQ(VariantFilePath, "C:\\OTHER\\ZZZ07.MEK");
  EXPECT_EQ(VariantRecord.MaxWeight, 45);
  EXPECT_EQ(VariantRecord.JumpCapacity, 2);
  // ZZZ matches no known type, yet the attributes and the variant number are still taken from the
  // file and its name.
  EXPECT_EQ(VariantRecord.MechTypeName, "(NONE)");
  EXPECT_EQ(VariantRecord.VariantNumber, 8);
}

}  // namespace
