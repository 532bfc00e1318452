// The Load command: path dialog, picker, the " Load File:" question and what
// each answer leaves behind.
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

// The numbers differ from those in the test files, so a load that should not have happened shows
// up in the record. Variant number 2 goes with file NVA01, as the number is one above the file's
// digits.
const VariantRecordFields Nova{.MaxWeight = 100, .Speed = 7, .JumpCapacity = 3, .HeatSinks = 20,
                               .HeadArmor = 11, .MechTypeName = "NOVA", .VariantNumber = 2};

// Gives each test its own drive folder holding two variant files, so that a pick can be told apart
// from the picker's starting cell.
class LoadCommandTest : public ::testing::Test {
 protected:
  ScratchFolder drive;

  // The folder on the host that the program sees as C:\MECH2\MEK.
  std::filesystem::path Variants() const { return drive.path() / "MECH2" / "MEK"; }

  // The numbers are weight, speed, jump capacity, heat sinks and head armor. AAA00 sorts first and
  // takes the picker's first cell, so one "key Right" reaches TBR03.
  void SetUp() override {
    WriteFileBytes(Variants() / "AAA00.MEK", VariantBytes(20, 2, 1, 3, 4));
    WriteFileBytes(Variants() / "TBR03.MEK", VariantBytes(75, 5, 0, 15, 9));
  }

  // What a user had before this Load: a Nova, variant 2, from NVA01.MEK.
  static void HaveANovaLoaded() {
    VariantRecord = Nova;
    VariantFileName = "NVA01.MEK";
    VariantFilePath = "C:\\MECH2\\MEK\\NVA01.MEK";
  }

  // Host path for a saved text view. It lies in the root of the drive folder, apart from the
  // variant files being listed.
  std::string Seen(const char* name) const { return (drive.path() / name).string(); }
};

// Compares the whole record, so a change to a single field is enough to fail.
void ExpectNovaKept() {
  EXPECT_EQ(VariantRecord, Nova);
  EXPECT_EQ(VariantFilePath, "C:\\MECH2\\MEK\\NVA01.MEK");
}

TEST_F(LoadCommandTest, YesReadsThePickedFileAndRedrawsTheEditor) {
  const std::string question = Seen("question.txt");
  bool finished = false;
  std::vector<std::string> editor;
  // The first Y accepts the path, Right and Enter pick TBR03, the question is saved while it
  // waits, and the last Y loads the file.
  RunAfterStartUp(drive.path(), "key Y\nkey Right\nkey Enter\ntext " + question + "\nkey Y\n", [&] {
    DrawEditorScreen();
    LoadCommand();
    editor = CurrentTextView();
    finished = true;
  });
  ASSERT_TRUE(finished);

  const std::vector<std::string> window = ReadTextView(question);
  // Stops here if the view has another number of rows, since the positions below count on the
  // 60-row grid.
  ASSERT_EQ(window.size(), 60u);
  EXPECT_EQ(TextAt(window, 27, 31, 11), " Load File:");
  EXPECT_EQ(TextAt(window, 29, 31, 14), " -> TBR03.MEK ");

  // The file's bytes are made from five numbers only. The type name and the variant number follow
  // from the file name: TBR gives TIMBER WOLF, and 03 gives 3 + 1 = 4.
  const VariantRecordFields timberWolf{.MaxWeight = 75, .Speed = 5, .JumpCapacity = 0, .HeatSinks = 15,
                                       .HeadArmor = 9, .MechTypeName = "TIMBER WOLF", .VariantNumber = 4};
  EXPECT_EQ(VariantRecord, timberWolf);
  EXPECT_EQ(VariantFilePath, "C:\\MECH2\\MEK\\TBR03.MEK");
  ASSERT_EQ(editor.size(), 60u);
  EXPECT_EQ(TextAt(editor, 9, 22, 11), "TIMBER WOLF");
  EXPECT_EQ(TextAt(editor, 19, 21, 4), " 75 ");
}

TEST_F(LoadCommandTest, NoOpensThePickerAgainOnTheSameFolder) {
  const std::string listing = Seen("listing.txt");
  bool finished = false;
  // Enter without Right picks AAA00, and N rejects it. No second Y is scripted for the path
  // dialog, so the picker must come back directly for the listing to be saved.
  RunAfterStartUp(drive.path(),
              "key Y\nkey Enter\nkey N\ntext " + listing + "\nkey Right\nkey Enter\nkey Y\n", [&] {
                DrawEditorScreen();
                LoadCommand();
                finished = true;
              });
  ASSERT_TRUE(finished);
  const std::vector<std::string> picker = ReadTextView(listing);
  // The picker runs on 30 text rows, which tells its view from the 60-row editor and question.
  // Column 19 is the second name column.
  ASSERT_EQ(picker.size(), 30u);
  EXPECT_EQ(TextAt(picker, 2, 19, 9), "TBR03.MEK");
  EXPECT_EQ(VariantRecord.MechTypeName, "TIMBER WOLF");
  EXPECT_EQ(VariantFilePath, "C:\\MECH2\\MEK\\TBR03.MEK");
}

struct NothingLoadedCase {
  const char* label;
  const char* script;
};

void PrintTo(const NothingLoadedCase& c, std::ostream* os) { *os << c.label; }

// The base is already a test fixture, so the parameter comes from the interface class instead of
// TestWithParam.
class LoadNothingTest : public LoadCommandTest,
                        public ::testing::WithParamInterface<NothingLoadedCase> {};

// Abort in the question and an aborted pick both redraw the editor with the
// values it had; the disk is never touched.
TEST_P(LoadNothingTest, KeepsTheOldValuesAndRedraws) {
  const std::string before = ReadFileBytes(Variants() / "TBR03.MEK");
  bool finished = false;
  std::vector<std::string> editor;
  RunAfterStartUp(drive.path(), GetParam().script, [&] {
    HaveANovaLoaded();
    DrawEditorScreen();
    LoadCommand();
    editor = CurrentTextView();
    finished = true;
  });
  ASSERT_TRUE(finished);
  ExpectNovaKept();
  // The picker has switched to 30 rows by then, so 60 rows with the old name and weight on them
  // mean that the mode was restored and the editor drawn again.
  ASSERT_EQ(editor.size(), 60u);
  EXPECT_EQ(TextAt(editor, 9, 22, 4), "NOVA");
  EXPECT_EQ(TextAt(editor, 19, 21, 5), " 100 ");
  EXPECT_EQ(ReadFileBytes(Variants() / "TBR03.MEK"), before);
}

// The click at 600, 470 falls in the right part of the picker's bottom strip, where a press counts
// as an abort.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoadNothingTest,
    ::testing::Values(NothingLoadedCase{"AbortInTheQuestion", "key Y\nkey Right\nkey Enter\nkey A\n"},
                      NothingLoadedCase{"EscInThePicker", "key Y\nkey Esc\n"},
                      NothingLoadedCase{"PressOnAbortInThePicker", "key Y\nclick 600 470\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LoadCommandTest, AbortInThePathDialogLeavesTheScreenAsItWas) {
  bool finished = false;
  Screen before, after;
  RunAfterStartUp(drive.path(), "key A\n", [&] {
    HaveANovaLoaded();
    DrawEditorScreen();
    // Whole pixels are compared here, not just text: the dialog has to put back whatever it
    // covered.
    before = SnapshotScreen();
    LoadCommand();
    after = SnapshotScreen();
    finished = true;
  });
  ASSERT_TRUE(finished);
  ExpectNovaKept();
  EXPECT_TRUE(before == after);
}

TEST_F(LoadCommandTest, ANewDirectoryStaysForTheNextLoadEvenAfterAbort) {
  // The second Load finds this file without any path being typed, which works only if the
  // directory entered in the first one was kept.
  WriteFileBytes(drive.path() / "OTHER" / "ZZZ07.MEK", VariantBytes(45, 7, 2, 10, 9));
  bool finished = false;
  std::string pathAfterAbort;
  RunAfterStartUp(drive.path(),
              "key N\ntype c:\\other\nkey Enter\nkey A\n"
              "key Y\nkey Enter\nkey Y\n",
              [&] {
                DrawEditorScreen();
                LoadCommand();
                // Copied between the two calls, so that the second Load cannot hide what the
                // aborted one left. The typed "c:\other" is stored in capitals with a closing
                // backslash.
                pathAfterAbort = VariantPath;
                LoadCommand();
                finished = true;
              });
  ASSERT_TRUE(finished);
  EXPECT_EQ(pathAfterAbort, "C:\\OTHER\\");
  EXPECT_EQ(VariantPath, "C:\\OTHER\\");
  EXPECT_EQ(VariantFilePath, "C:\\OTHER\\ZZZ07.MEK");
  EXPECT_EQ(VariantRecord.MaxWeight, 45);
  EXPECT_EQ(VariantRecord.JumpCapacity, 2);
  // ZZZ matches no known type, which gives "(NONE)" but does not stop the load. The digits still
  // count: 07 becomes variant 8.
  EXPECT_EQ(VariantRecord.MechTypeName, "(NONE)");
  EXPECT_EQ(VariantRecord.VariantNumber, 8);
}

}  // namespace
