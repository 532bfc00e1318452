// The path entry field: what it accepts, what it echoes where, and the path
// it gives back at Enter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/yinput.h"
#include "files_support.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "support/scancodes.h"

using namespace files_test;

namespace {

const std::string Enter = "\r";
const std::string Backspace = "\b";
const std::string Escape = "\x1b";

// The cell where the path dialog puts its field: column 21 + 4 and row 25 + 8. With 28 cells the
// field covers columns 25 to 52.
constexpr int16_t FieldColumn = 25;
constexpr int16_t FieldRow = 33;
constexpr int16_t FieldLength = 28;

class PathField : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    SetTextRows(80, 60);
  }
  std::string Edit(const std::vector<std::string>& keys, std::vector<Snapshot>* seen = nullptr) {
    // This text holds a blank, which the field refuses, so it cannot be mistaken for a returned
    // path.
    std::string result = "(still waiting)";
    EXPECT_TRUE(RunWithKeys(keys, [&] { result = EditPathField(FieldColumn, FieldRow, FieldLength); }, seen));
    return result;
  }
  std::string Field(const std::vector<std::string>& text) { return TextAt(text, FieldRow, FieldColumn, FieldLength); }
};

struct FieldCase {
  const char* name;
  std::vector<std::string> keys;  // Enter follows
  std::string result;
};

class PathFieldResult : public PathField, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(PathFieldResult, GivesThePathInCapitalsEndingInABackslash) {
  EXPECT_EQ(Edit(Join(GetParam().keys, {Enter})), GetParam().result);
}

std::string CaseName(const testing::TestParamInfo<FieldCase>& info) { return info.param.name; }

// A colon counts only as the second character: in :a: the first is dropped and the one after a is
// kept, while in ab:c it comes third and is dropped. Backspace moves the position back, so a colon
// that was erased can be typed again. The closing backslash is not counted against the field
// length, so 28 characters return 29. The 29th q clears the field and is itself lost, which leaves
// only ok.
INSTANTIATE_TEST_SUITE_P(
    Keys, PathFieldResult,
    ::testing::Values(
        FieldCase{"DriveAndDirectory", Keys("c:\\mech2\\mek"), "C:\\MECH2\\MEK\\"},
        FieldCase{"EnterAtOnce", {}, ""},
        FieldCase{"AlreadyEndingInBackslash", Keys("d:\\games\\"), "D:\\GAMES\\"},
        FieldCase{"DigitsAndUnderscore", Keys("my_mek_2"), "MY_MEK_2\\"},
        FieldCase{"ColonFirstIgnored", Keys(":a:"), "A:\\"},
        FieldCase{"ColonAfterTwoIgnored", Keys("ab:c"), "ABC\\"},
        FieldCase{"DotIgnored", Keys("a.b"), "AB\\"},
        FieldCase{"BlankDashEscapeIgnored", {"a", " ", "-", Escape, "\t", "b"}, "AB\\"},
        FieldCase{"ExtendedKeysIgnored",
                  {"a", pc::ExtendedKey(support::scancode::Left), pc::ExtendedKey(support::scancode::Del), "b"},
                  "AB\\"},
        FieldCase{"BackspaceOnEmptyDoesNothing", {Backspace, "x"}, "X\\"},
        FieldCase{"BackspaceLetsTheColonBackIn", {"c", ":", Backspace, ":"}, "C:\\"},
        FieldCase{"FullField", std::vector<std::string>(28, "q"), std::string(28, 'Q') + "\\"},
        FieldCase{"OverflowRestarts", Join(std::vector<std::string>(29, "q"), Keys("ok")), "OK\\"}),
    CaseName);

TEST_F(PathField, StartsBlankOverWhateverWasThere) {
  LocateText(FieldRow, 1);
  PrintText(std::string(80, '#'), false);
  std::vector<Snapshot> seen;
  Edit({"a", Enter}, &seen);
  // The first snapshot comes before a is handed over, so the blanks were written by the field
  // itself; columns 24 and 53, just outside it, must keep their #.
  EXPECT_EQ(Field(seen[0].text), std::string(28, ' '));
  EXPECT_EQ(TextAt(seen[0].text, FieldRow, FieldColumn - 1, 1), "#");
  EXPECT_EQ(TextAt(seen[0].text, FieldRow, FieldColumn + FieldLength, 1), "#");
}

TEST_F(PathField, EchoesWhatWasTypedAsTyped) {
  Edit(Join(Keys("c:\\mech2.mek"), {Enter}));
  // Capitals appear only in the returned path, not on the screen. The dropped dot leaves 11
  // characters, so the twelfth cell is still blank.
  EXPECT_EQ(TextAt(FieldRow, FieldColumn, 12), "c:\\mech2mek ");
}

TEST_F(PathField, BackspaceBlanksTheCellAndTheNextCharacterGoesThere) {
  std::vector<Snapshot> seen;
  EXPECT_EQ(Edit({"c", ":", Backspace, "d", Enter}, &seen), "CD\\");
  // seen[3] is the screen just before "d" is given.
  EXPECT_EQ(TextAt(seen[3].text, FieldRow, FieldColumn, 3), "c  ");
  EXPECT_EQ(TextAt(FieldRow, FieldColumn, 3), "cd ");
}

TEST_F(PathField, TheTwentyNinthCharacterBlanksTheField) {
  std::vector<Snapshot> seen;
  std::vector<std::string> keys = Join(Keys(std::string(28, 'a') + "b" + "z"), {Enter});
  EXPECT_EQ(Edit(keys, &seen), "Z\\");
  EXPECT_EQ(Field(seen[28].text), std::string(28, 'a')) << "full, before the 29th";
  EXPECT_EQ(Field(seen[29].text), std::string(28, ' ')) << "blank again after it";
}

}  // namespace
