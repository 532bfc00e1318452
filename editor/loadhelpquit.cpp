// The Load, Help and Quit commands of the command bar.
#include <string>

#include "editor/tonnager.h"
#include "files/yfile60v.h"
#include "help/tonnhelp.h"
#include "pc/screen.h"
#include "toolkit/vga60fix.h"
#include "toolkit/ybutton.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"
#include "toolkit/ymousesg.h"

namespace {

// Loading asks for a directory, then alternates between the file picker and a confirming window
// until a file is read or the user gives up. The shared VariantPath and VariantFileName carry the
// pick to ReadVariantFile. Help turns a click or a key letter into one button number, which
// indexes a table of topic functions, so captions and table must keep the same order.
constexpr const char* HelpMenuCaptions =
    "[G]etting Started   ,[K]eyboard Commands ,Maximum [W]eight    ,[S]peed             ,"
    "[J]ump Capacity     ,[H]eat Sinks        ,Head [A]rmor        ,[E]xit Help         ,";

struct HelpMenuEntry {
  char upper, lower;
  void (*show)();  // none for Exit Help
};

// Button k of the menu is entry k - 1.
constexpr HelpMenuEntry HelpMenu[8] = {
    {'G', 'g', ShowHelpGettingStarted}, {'K', 'k', ShowHelpKeyboard},
    {'W', 'w', ShowHelpMaxWeight},      {'S', 's', ShowHelpSpeed},
    {'J', 'j', ShowHelpJumpCapacity},   {'H', 'h', ShowHelpHeatSinks},
    {'A', 'a', ShowHelpHeadArmor},      {'E', 'e', nullptr},
};

// The button number a key letter selects, 0 for any other key.
float HelpMenuButtonOfKey(const std::string& key) {
  // An empty string means no key was waiting, and cursor keys come as two characters, so only a
  // one-character key can match.
  if (key.size() != 1) return 0;
  for (int k = 0; k < 8; ++k) {
    if (key[0] == HelpMenu[k].upper || key[0] == HelpMenu[k].lower) return static_cast<float>(k + 1);
  }
  return 0;
}

// Asks the load question for the picked file: 1 Yes, 0 No, 2 Abort.
float ConfirmLoadFile() {
  // The picker leaves the 30-row grid in force, so the 60-row grid and the colours are set before
  // the window opens.
  SetTextRows(80, 60);
  FixPaletteRegisters();
  SetEditorPalette();
  OpenCentredWindow(22, 8);
  SetColour(15);
  LocateText(static_cast<int16_t>(CurrentWindow.InnerRow + 1),
             static_cast<int16_t>(CurrentWindow.InnerColumn + 1));
  PrintText(" Load File:", true);
  LocateText(static_cast<int16_t>(CurrentWindow.InnerRow + 3),
             static_cast<int16_t>(CurrentWindow.InnerColumn + 1));
  PrintText(" -> ", false);
  PrintText(VariantFileName, true);
  const float answer =
      AskYesNoAbort(CurrentWindow.InnerColumn, static_cast<int16_t>(CurrentWindow.InnerRow + 5));
  CloseWindow();
  return answer;
}

// Polls mouse and keyboard in turn until one gives a button. If both do in the same pass, the key
// wins.
float WaitHelpMenuChoice() {
  float choice = 0;
  for (;;) {
    int16_t x = 0;
    int16_t y = 0;
    if (MousePressInfo(0, x, y) > 0) choice = HitTestButtonColumn(0, x, y);
    const float keyed = HelpMenuButtonOfKey(ReadKey());
    if (keyed > 0) return keyed;
    if (choice >= 1) return choice;
  }
}

}  // namespace

void LoadCommand() {
  if (AskFilePath(VariantPath) == -1) return;
  for (;;) {
    VariantFileName = PickVariantFile(VariantPath, "*.MEK");
    if (VariantFileName.empty()) {
      DrawEditorScreen();
      return;
    }
    const float answer = ConfirmLoadFile();
    // After No, PickVariantFile sets its own 30-row grid again and searches the directory anew.
    if (answer == 0) continue;
    if (answer != 2) ReadVariantFile();
    DrawEditorScreen();
    return;
  }
}

void HelpCommand() {
  OpenCentredWindow(24, 20);
  MouseConfineFullScreen();
  SetColour(15);
  PrintCentred(1, "Tonnager Help System");
  DrawButtonColumn(0, static_cast<int16_t>(CurrentWindow.InnerColumn + 1),
                   static_cast<int16_t>(CurrentWindow.InnerRow + 3), HelpMenuCaptions);
  MouseShow();
  const float choice = WaitHelpMenuChoice();
  MouseHide();
  CloseWindow();

  const int button = static_cast<int>(choice);
  // Key H gives button 6 and so entry 5, ShowHelpHeatSinks; the null entry just leaves the menu.
  if (button >= 1 && button <= 8 && HelpMenu[button - 1].show != nullptr) HelpMenu[button - 1].show();
  MouseConfine(0, 0, 350, 335);
}

void QuitCommand() { ShowClosingScreen(); }
