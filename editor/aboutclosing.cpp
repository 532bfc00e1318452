// TONNAGER about and closing screens: the page shown once at start, and the
// exit question with the closing page that ends the run.
#include <string>

#include "editor/tonnager.h"
#include "files/yvgrload.h"
#include "pc/dos.h"
#include "pc/programfiles.h"
#include "pc/screen.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"
#include "toolkit/ymousesg.h"

namespace {

// Paints full-screen text pages and small question windows, and each call waits until the user
// answers. The about page relies on the sprites, palette and 30-row text that start-up has
// prepared. Two routes can end the run: ShowClosingScreen asks and then says goodbye, while
// AnswerWindowClose first compares VariantRecord with VariantRecordAsInFile to decide whether to
// offer a save. If either returns, the user chose to stay or a save did not go through, and the
// editor carries on.
struct NoticeLine {
  int16_t row;
  const char* text;
};

const NoticeLine AboutNotice[] = {
    {14, "TONNAGER  -  Version 1.0"},
    {16, "An editor for mech user variant files (.MEK)"},
    {21, "Raise or lower max weight, speed, jump capacity, heat sinks and head armor"},
    {22, "in steps of 1 or 5 within fixed limits, then save the file in place."},
    {23, "Only those six bytes are written; the rest of the file stays as it was."},
};

const NoticeLine ClosingNotice[] = {
    {11, "Thank you for using Tonnager."},
    {13, "Tonnager changed nothing in your variant files but the six bytes that hold"},
    {14, "max weight, speed, jump capacity, heat sinks and head armor, and only when"},
    {15, "you saved. Changes that were not saved are gone now."},
    {17, "Keep a copy of your variant files before you edit them, and try a changed"},
    {18, "variant before you rely on it: values far from the usual ones may not"},
    {19, "behave as you expect."},
    {21, "The first line of TONNAGER.INI names your variant folder (a full path ending in"},
    {22, "a backslash); it is read from the folder you start Tonnager in, else from"},
    {24, "found below C:. Drive C: is the folder of --drive C= or a 'drive C' line of"},
    {25, "tonnager.conf (beside that TONNAGER.INI), else a DOSBox C: with the game, else"},
    {26, "the start folder if it holds MECH2\\MEK, else DOSBox's C:, else that folder."},
};

// X is the full block, a dot a blank.
const char* const Banner[7] = {
    ".XXXXX...X.....X.....X.....XXXXXX...XXXXXX..X.......X.....X.....XXXXXX...XXXXXX",
    "X........X.....X....X.X....X.....X..X.......X.......X....X.X....X.....X..X.....",
    "X........X.....X...X...X...X.....X..X.......X...X...X...X...X...X.....X..X.....",
    ".XXXXX...XXXXXXX..XXXXXXX..XXXXXX...XXXXXX..X..X.X..X..XXXXXXX..XXXXXX...XXXXXX",
    "......X..X.....X..X.....X..X.....X..X.......X.X...X.X..X.....X..X.....X..X.....",
    "......X..X.....X..X.....X..X.....X..X.......XX.....XX..X.....X..X.....X..X.....",
    ".XXXXX...X.....X..X.....X..X.....X..XXXXXX..X.......X..X.....X..X.....X..XXXXXX",
};

// Lines start at column 2 and are centred on the screen by leading blanks.
std::string CentredFromColumnTwo(const std::string& text) {
  // The size test also guards the unsigned subtraction, which would wrap to a huge count for text
  // over 78 characters. The 24 characters of the title line get (78 - 24) / 2 = 27 blanks and so
  // begin in column 29.
  size_t blanks = text.size() < 78 ? (78 - text.size()) / 2 : 0;
  return std::string(blanks, ' ') + text;
}

std::string BannerRow(const char* pattern) {
  std::string row(pattern);
  // 0xDB is the full block in the DOS character set. Patterns are 79 characters wide, one short of
  // the 80-column row.
  for (char& c : row) c = c == 'X' ? '\xDB' : ' ';
  return row;
}

// Drops a left-button press and any keys typed before the page was up, which would otherwise
// dismiss it at once.
void FlushPendingInput() {
  int16_t x = 0, y = 0;
  MousePressInfo(0, x, y);
  while (!ReadKey().empty()) {
  }
}

void ShowClosingPage() {
  ClearScreen();
  SetTextRows(80, 30);
  SetColour(15);
  for (const char* pattern : Banner) PrintText(BannerRow(pattern), true);
  for (const NoticeLine& line : ClosingNotice) {
    LocateText(line.row, 1);
    PrintText(line.text, true);
  }
  // Host-only: the settings folder as the system it runs on names it.
  LocateText(23, 1);
  PrintText(SettingsFolderName() + ". Without it: C:\\MECH2\\MEK\\, or a MECH2\\MEK folder", true);
  LocateText(30, 1);
  PrintText("PRESS [SPACE] TO OR THE LEFT MOUSE BUTTON TO EXIT.", false);
  WaitKeyOrClick();
  ClearScreen();
}

}  // namespace

void ShowAboutScreen() {
  DrawNoticePanel(1, 1, 80, 60);
  DrawNoticePanel(12, 10, 58, 12);
  for (int16_t i = 0; i <= 9; i++) {
    // Picture i begins SpriteWords * i into the array, and the ten stand 40 pixels apart, from x =
    // 123 to 483. XOR mixes them with what lies beneath, so the panels must be drawn first.
    PutBlock(static_cast<int16_t>(123 + 40 * i), 104, SpriteArray, SpriteWords * i, PutMode::Xor);
  }
  SetColour(15);
  for (const NoticeLine& line : AboutNotice) {
    LocateText(line.row, 2);
    PrintText(CentredFromColumnTwo(line.text), true);
  }
  LocateText(29, 2);
  PrintText("              PRESS [SPACE] OR THE LEFT MOUSE BUTTON TO CONTINUE", false);
  // Comes after all the drawing, so that only input given with the page in view counts.
  FlushPendingInput();
  WaitKeyOrClick();
}

namespace {

// The exit question; true for Yes.
bool AskExitQuestion() {
  OpenCentredWindow(20, 6);
  int16_t column = CurrentWindow.InnerColumn;
  int16_t row = CurrentWindow.InnerRow;
  // The editor screen confines the pointer to a smaller range; it is widened while the question is
  // open.
  MouseConfineFullScreen();
  SetColour(15);
  LocateText(static_cast<int16_t>(row + 1), column);
  PrintText(" Exit this program?", true);
  float answer = AskYesNo(static_cast<int16_t>(column + 1), static_cast<int16_t>(row + 3));
  CloseWindow();
  // The same range that DrawEditorScreen sets, so it must change together with that one.
  MouseConfine(0, 0, 350, 335);
  return answer == 1;
}

// Host-only, in the style of the load question: 1 Yes, 0 No, 2 Abort.
float AskSaveBeforeClosing() {
  OpenCentredWindow(22, 8);
  MouseConfineFullScreen();
  SetColour(15);
  LocateText(static_cast<int16_t>(CurrentWindow.InnerRow + 1),
             static_cast<int16_t>(CurrentWindow.InnerColumn + 1));
  PrintText(" Save changes to:", true);
  LocateText(static_cast<int16_t>(CurrentWindow.InnerRow + 3),
             static_cast<int16_t>(CurrentWindow.InnerColumn + 1));
  PrintText(" -> ", false);
  PrintText(LoadedVariantFileName, true);
  const float answer =
      AskYesNoAbort(CurrentWindow.InnerColumn, static_cast<int16_t>(CurrentWindow.InnerRow + 5));
  CloseWindow();
  MouseConfine(0, 0, 350, 335);
  return answer;
}

}  // namespace

void ShowClosingScreen() {
  if (!AskExitQuestion()) return;
  // The page replaces the editor screen and nothing redraws it, so the program has to end right
  // after.
  ShowClosingPage();
  EndProgram(0);
}

void AnswerWindowClose() {
  // S saves nothing before a load or for a name of no known mech type.
  const bool savable = !LoadedVariantFileName.empty() && VariantRecord.MechTypeName != UnknownMechType;
  if (!savable || VariantRecord == VariantRecordAsInFile) {
    if (AskExitQuestion()) EndProgram(0);
    return;
  }
  const float answer = AskSaveBeforeClosing();
  if (answer == 2) return;
  // The player asked to close: a save that succeeded ends at once, without
  // the notice S shows; a refused one has shown why, and the editor stays.
  if (answer == 1 && !WriteVariantFile()) return;
  EndProgram(0);
}
