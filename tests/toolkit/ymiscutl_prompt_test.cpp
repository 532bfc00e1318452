// Prompts and waits, answered by keys and clicks given before they start
// (typeahead and the driver's press counter keep them until the first poll).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/screen.h"
#include "support/scancodes.h"
#include "toolkit/common.h"
#include "toolkit/ybutton.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"
#include "toolkit_support.h"

using namespace toolkit_test;

namespace {

// The expected answer of a case whose input must not end the prompt: RunGuarded gives nullopt when
// the guard stops the wait.
constexpr std::nullopt_t Waiting = std::nullopt;
const std::string Enter = "\r";
const std::string Escape = "\x1b";

// The inputs are all queued before the prompt starts. Their order within the list matters between
// clicks and between keys, but not between a key and a click, which wait in separate places.
struct PromptCase {
  const char* name;
  std::vector<Input> inputs;
  std::optional<float> answer;
};

void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const testing::TestParamInfo<PromptCase>& info) { return info.param.name; }

// A click in the middle of a text cell.
Input ClickCell(int column, int row, int button = 0) {
  // Aiming at the middle of the cell keeps these cases away from pixel edges; the cases about the
  // band's edge give their y directly.
  return Click(CellX(column), CellY(row), button);
}

// ---- AskYesNo at column 30, row 40 --------------------------------------
// Yes label columns 31-35 (set 7), No label columns 42-46 (set 8, its item
// ends in a blank), "OR" at columns 38-39 of row 41.

class AskYesNoTest : public ToolkitTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(AskYesNoTest, Answers) {
  ColourMode = 1;
  Give(GetParam().inputs);
  // Taken before the prompt so that its show and hide can be checked as a pair.
  const int16_t visibility = pc::machine.mouse.visibility;
  std::optional<float> answer = RunGuarded([] { return AskYesNo(30, 40); });
  EXPECT_EQ(answer, GetParam().answer);
  // A prompt stopped by the guard has shown the pointer and never reached its hide, so the count
  // can only be compared after an answer.
  if (answer) {
    EXPECT_EQ(pc::machine.mouse.visibility, visibility) << "one show, one hide";
  }
}

// Answers are 1 for yes and 0 for no. Each pass looks at the keyboard first, so a waiting "y"
// beats a click on No, but a key that is not accepted lets the click in the same pass count. Of
// several presses only the last position matters: "OR" then Yes gives 1, Yes then "OR" keeps
// waiting. The band of row 40 is y 312 to 326, so y 327 in ClickBelowBand just misses it.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AskYesNoTest,
    ::testing::Values(
        PromptCase{"LowerY", {Key("y")}, 1}, PromptCase{"UpperY", {Key("Y")}, 1},
        PromptCase{"LowerN", {Key("n")}, 0}, PromptCase{"UpperN", {Key("N")}, 0},
        PromptCase{"OtherKeysConsumed", {Key("x"), Key(Enter), Key(Escape), Key("y")}, 1},
        PromptCase{"EnterIgnored", {Key(Enter)}, Waiting},
        PromptCase{"EscapeIgnored", {Key(Escape)}, Waiting},
        PromptCase{"ExtendedKeyIgnored", {Key(pc::ExtendedKey(support::scancode::AltY))}, Waiting},
        PromptCase{"ClickYesLabel", {ClickCell(31, 40)}, 1},
        PromptCase{"ClickYesLowerRow", {ClickCell(35, 41)}, 1},
        PromptCase{"ClickNoLabel", {ClickCell(42, 40)}, 0},
        PromptCase{"ClickNoTrailingBlank", {ClickCell(46, 41)}, 0},
        PromptCase{"ClickOnOr", {ClickCell(38, 41)}, Waiting},
        PromptCase{"ClickBetweenButtons", {ClickCell(37, 40)}, Waiting},
        PromptCase{"ClickYesLeftMargin", {ClickCell(30, 40)}, Waiting},
        PromptCase{"ClickYesRightMargin", {ClickCell(36, 40)}, Waiting},
        PromptCase{"ClickBelowBand", {Click(CellX(33), 8 * 39 + 15, 0)}, Waiting},
        PromptCase{"RightButtonOnYes", {ClickCell(33, 40, 1)}, Waiting},
        PromptCase{"MiddleButtonOnYes", {ClickCell(33, 40, 2)}, Waiting},
        PromptCase{"KeyLookedAtBeforeClick", {ClickCell(43, 40), Key("y")}, 1},
        PromptCase{"KeyLookedAtBeforeClickNo", {ClickCell(33, 40), Key("n")}, 0},
        PromptCase{"UnacceptedKeyThenClickSamePass", {Key("q"), ClickCell(33, 40)}, 1},
        PromptCase{"SeveralPressesCountAtTheLast", {ClickCell(38, 41), ClickCell(33, 40)}, 1},
        PromptCase{"LastPressOffTheButtons", {ClickCell(33, 40), ClickCell(38, 41)}, Waiting}),
    CaseName);

TEST_F(ToolkitTest, AskYesNoDrawsTwoSetsAndTheWordOr) {
  ColourMode = 1;
  Give({Key("n")});
  // Called without the guard, as the key already waiting is one the prompt accepts.
  EXPECT_EQ(AskYesNo(30, 40), 0);
  // These are the columns the bars were drawn at, one left of their labels: 30 for the Yes label
  // at 31, 41 for the No label at 42.
  EXPECT_EQ(ButtonRegistry.BarTable[7][81], 30);
  EXPECT_EQ(ButtonRegistry.BarTable[8][81], 41);
  EXPECT_EQ(TextAt(41, 38, 2), "OR");
  EXPECT_EQ(HitTestButtonBar(7, int16_t(CellX(33)), int16_t(CellY(40))), 1)
      << "buttons stay registered after the answer";
}

// ---- AskYesNoAbort at column 20, row 30 ---------------------------------
// Labels at columns 21-25, 28-31 and 34-40.

class AskYesNoAbortTest : public ToolkitTest, public ::testing::WithParamInterface<PromptCase> {};

// All three buttons share one bar here, and Abort answers 2. Pointer visibility is again compared
// only after an answer, since a stopped prompt never gets to its hide.
TEST_P(AskYesNoAbortTest, Answers) {
  ColourMode = 1;
  Give(GetParam().inputs);
  const int16_t visibility = pc::machine.mouse.visibility;
  std::optional<float> answer = RunGuarded([] { return AskYesNoAbort(20, 30); });
  EXPECT_EQ(answer, GetParam().answer);
  if (answer) {
    EXPECT_EQ(pc::machine.mouse.visibility, visibility);
  }
}

// Enter and Escape choose nothing, not even Abort. Row 30 starts at y 232, so the click at y 231
// is one pixel too high, and column 33 falls in the gap between the No and Abort labels.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AskYesNoAbortTest,
    ::testing::Values(
        PromptCase{"LowerY", {Key("y")}, 1}, PromptCase{"UpperY", {Key("Y")}, 1},
        PromptCase{"LowerN", {Key("n")}, 0}, PromptCase{"UpperN", {Key("N")}, 0},
        PromptCase{"LowerA", {Key("a")}, 2}, PromptCase{"UpperA", {Key("A")}, 2},
        PromptCase{"EnterIgnored", {Key(Enter)}, Waiting},
        PromptCase{"EscapeIgnored", {Key(Escape)}, Waiting},
        PromptCase{"IgnoredKeysThenAbort", {Key("o"), Key(Escape), Key("A")}, 2},
        PromptCase{"ClickYes", {ClickCell(21, 30)}, 1},
        PromptCase{"ClickNo", {ClickCell(31, 31)}, 0},
        PromptCase{"ClickAbort", {ClickCell(40, 30)}, 2},
        PromptCase{"ClickBetweenNoAndAbort", {ClickCell(33, 30)}, Waiting},
        PromptCase{"ClickAboveBand", {Click(CellX(22), 8 * 29 - 1, 0)}, Waiting},
        PromptCase{"RightButtonOnAbort", {ClickCell(36, 30, 1)}, Waiting},
        PromptCase{"KeyBeforeClick", {ClickCell(36, 30), Key("y")}, 1}),
    CaseName);

// ---- WaitOkButton in a window with inner rectangle (21, 21, 20, 8) ---------
// rowOffset 6: the button's origin is column 21 + 10 - 3 = 28, row 27, and
// its label covers columns 29-32.

class WaitOkButtonTest : public ToolkitTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(WaitOkButtonTest, Answers) {
  ColourMode = 1;
  // The button is placed relative to CurrentWindow, so a window has to be open first; this one has
  // its inner rectangle at 21, 21 with 20 x 8 cells.
  OpenWindow(20, 20, 22, 10);
  Give(GetParam().inputs);
  // WaitOkButton returns nothing, so the wrapper gives 1 once it comes back. A 1 in these cases
  // means only that the wait ended.
  std::optional<float> ended = RunGuarded([] {
    WaitOkButton(6);
    return 1.0f;
  });
  EXPECT_EQ(ended, GetParam().answer);
  // Checked for the waiting cases too, because the button is drawn and registered before the wait
  // begins.
  EXPECT_EQ(ButtonRegistry.BarTable[8][81], 28);
  EXPECT_EQ(ButtonRegistry.BarTable[8][82], 27);
}

// Enter ends this wait, unlike the yes and no prompts. The label answers on both text rows of the
// button, 27 and 28, while its margins in columns 28 and 33 do not, and a click elsewhere does not
// stop a key from being accepted.
INSTANTIATE_TEST_SUITE_P(
    Inputs, WaitOkButtonTest,
    ::testing::Values(PromptCase{"LowerO", {Key("o")}, 1}, PromptCase{"UpperO", {Key("O")}, 1},
                      PromptCase{"Enter", {Key(Enter)}, 1},
                      PromptCase{"OtherKeysIgnored", {Key("y"), Key(" "), Key(Escape)}, Waiting},
                      PromptCase{"ClickFirstLabelColumn", {ClickCell(29, 27)}, 1},
                      PromptCase{"ClickLastLabelColumn", {ClickCell(32, 28)}, 1},
                      PromptCase{"ClickFaceMargin", {ClickCell(33, 27)}, Waiting},
                      PromptCase{"ClickOrigin", {ClickCell(28, 27)}, Waiting},
                      PromptCase{"RightButtonOnLabel", {ClickCell(30, 27, 1)}, Waiting},
                      PromptCase{"EnterWithAStrayClick", {ClickCell(50, 50), Key(Enter)}, 1}),
    CaseName);

// ---- The pointer while a prompt waits ----------------------------------------

struct WaitingPrompt {
  const char* name;
  std::function<void()> run;
  // The key pushed while the prompt is already waiting; each prompt needs one that it accepts.
  std::string answer;
};

// The answer comes only after a few polls of waiting; at each poll the
// pointer must be on the screen, and once answered it is hidden again.
TEST_F(ToolkitTest, PromptsShowThePointerWhileTheyWaitAndHideItAfter) {
  ColourMode = 1;
  // Opened for WaitOkButton, which places itself in the current window; the other two are given
  // screen positions.
  OpenWindow(20, 20, 22, 10);
  const WaitingPrompt prompts[] = {{"AskYesNo", [] { AskYesNo(30, 40); }, "n"},
                                   {"AskYesNoAbort", [] { AskYesNoAbort(20, 30); }, "a"},
                                   {"WaitOkButton", [] { WaitOkButton(6); }, "o"}};
  constexpr int PollsBeforeTheAnswer = 6;
  for (const WaitingPrompt& p : prompts) {
    SCOPED_TRACE(p.name);
    ASSERT_LT(pc::machine.mouse.visibility, 0) << "hidden before the prompt";
    int polls = 0, pollsWithoutPointer = 0;
    // The hook runs at each poll, so it sees the pointer as it is during the wait. A negative
    // visibility means hidden. The test for equality pushes the answer once, at the sixth poll,
    // and later polls add no further key that would be left for the next prompt.
    pc::SetPollHook([&](pc::PollKind) {
      if (pc::machine.mouse.visibility < 0) ++pollsWithoutPointer;
      if (++polls == PollsBeforeTheAnswer) pc::PushKey(p.answer);
    });
    p.run();
    // The hook refers to counters that live only for this round of the loop, so it is removed
    // before they go.
    pc::SetPollHook(nullptr);
    // Fewer polls would mean the prompt returned before its answer was given, leaving the pointer
    // check with little or nothing to watch.
    EXPECT_GE(polls, PollsBeforeTheAnswer);
    EXPECT_EQ(pollsWithoutPointer, 0);
    EXPECT_LT(pc::machine.mouse.visibility, 0) << "hidden after the answer";
  }
}

// ---- WaitKeyOrClick -------------------------------------------------------

class WaitKeyOrClickTest : public ToolkitTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(WaitKeyOrClickTest, EndsOnAnyKeyOrLeftClick) {
  FillPattern();
  const Screen before = SnapshotScreen();
  const int16_t visibility = pc::machine.mouse.visibility;
  Give(GetParam().inputs);
  std::optional<float> ended = RunGuarded([] {
    WaitKeyOrClick();
    return 1.0f;
  });
  EXPECT_EQ(ended, GetParam().answer);
  EXPECT_EQ(CountChangedInside(before, SnapshotScreen(), 0, 0, 639, 479), 0) << "draws nothing";
  // Compared even for cases that keep waiting: this wait leaves the pointer alone from start to
  // end, so there is no unfinished show to allow for.
  EXPECT_EQ(pc::machine.mouse.visibility, visibility) << "neither shows nor hides";
}

// An extended key counts here although the yes and no prompts ignore it, and a left click counts
// at any position; the other two mouse buttons do not end the wait.
INSTANTIATE_TEST_SUITE_P(
    Inputs, WaitKeyOrClickTest,
    ::testing::Values(PromptCase{"Letter", {Key("q")}, 1}, PromptCase{"Escape", {Key(Escape)}, 1},
                      PromptCase{"ExtendedKey", {Key(pc::ExtendedKey(support::scancode::Up))}, 1},
                      PromptCase{"LeftClickAnywhere", {LeftClick(0, 0)}, 1},
                      PromptCase{"RightClick", {Click(100, 100, 1)}, Waiting},
                      PromptCase{"MiddleClick", {Click(100, 100, 2)}, Waiting}),
    CaseName);

TEST_F(ToolkitTest, WaitKeyOrClickTakesTheClickFirstAndLeavesTheKey) {
  // The key is given first, yet the click ends the first wait, the reverse of the prompts with
  // buttons. The second call then finds the key still queued and takes it.
  Give({Key("k"), LeftClick(10, 10)});
  WaitKeyOrClick();
  // Stops the test if the queue is empty, because front() must not be called on an empty
  // container.
  ASSERT_EQ(pc::machine.keyboard.size(), 1u);
  EXPECT_EQ(pc::machine.keyboard.front(), "k");
  WaitKeyOrClick();
  EXPECT_TRUE(pc::machine.keyboard.empty());
}

}  // namespace
