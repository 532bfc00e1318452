// TONNAGER start-up and main loop: sets up the screen, loads the pictures,
// seeds the animation, shows the about screen, reads the variant directory
// and then polls keyboard and mouse for the rest of the run.
#include <string>

#include "editor/tonnager.h"
#include "files/yfile60v.h"
#include "files/yvgrload.h"
#include "pc/dos.h"
#include "pc/host.h"
#include "pc/programfiles.h"
#include "pc/screen.h"
#include "toolkit/common.h"
#include "toolkit/vga60fix.h"
#include "toolkit/ybutton.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"
#include "toolkit/ymousesg.h"

std::string VariantPath = DefaultVariantPath;
float IntervalStart = 0;

namespace {

constexpr const char* IniFileName = "TONNAGER.INI";
constexpr const char* SpriteFileName = "TONNAGER.GF";
constexpr float AnimationInterval = 0.01f;

[[noreturn]] void ShowLoadErrorAndEnd() {
  ClearScreen();
  PrintText("**** ERROR ****", true);
  PrintText("", true);
  PrintText("CAN NOT LOAD FILE TONNAGER.GF", true);
  PrintText("", true);
  PrintText("Press any key to exit.", true);
  ReportProgramFileSearch(SpriteFileName);
  WaitKeyOrClick();
  EndProgram(1);
}


// An empty or unreadable TONNAGER.INI must not end the program: the read
// runs under this trap and falls back to the default directory.
void IniReadErrorHandler() {
  ErrorFlag = 1;
  ResumeNext();
}

}  // namespace

void ReadVariantPathSetting() {
  if (FindFirstFile(IniFileName).empty()) {
    VariantPath = InitialVariantPath(DefaultVariantPath);
    return;
  }
  ErrorFlag = 0;
  Arm(IniReadErrorHandler);
  OpenFile(IniFileName, 1, FileMode::LineRead);
  std::string firstLine = ReadLine(1);
  CloseFile(1);
  Disarm();
  VariantPath = ErrorFlag == 1 ? std::string(DefaultVariantPath) : firstLine;
}

namespace {

// Host-only: a variant file the program was given at its start is loaded
// as Load loads a picked file, from its own folder, which is the variant
// folder from then on.
void LoadVariantFileGivenByHost() {
  const std::string given = InitialVariantFile();
  const size_t folderEnd = given.rfind('\\');
  if (folderEnd == std::string::npos) return;
  VariantPath = given.substr(0, folderEnd + 1);
  VariantFileName = given.substr(folderEnd + 1);
  ReadVariantFile();
}

void ShowLoadedFileToHost() {
  pc::HostShowLoadedFile(LoadedVariantFileName, VariantRecord != VariantRecordAsInFile);
}

void StartUp() {
  ResetProgramState();
  SetScreenMode();
  ClearScreen();
  SetTextRows(80, 30);
  int16_t status = LoadImageFile(10, SpriteWords, SpriteFileName, SpriteArray);
  ErrorFlag = status;
  if (status < 0) ShowLoadErrorAndEnd();
  SeedAnimation();
  Animation.PolygonColourA = 3;
  Animation.PolygonColourB = 5;
  ColourMode = 1;
  SetEditorPalette();
  ShowAboutScreen();
  SetTextRows(80, 60);
  FixPaletteRegisters();
  int16_t mouseAnswer = MouseReset();
  (void)mouseAnswer;  // a missing driver is not detected
  ReadVariantPathSetting();
  VariantRecord.MechTypeName = UnknownMechType;
  LoadVariantFileGivenByHost();
  ClearScreen();
  DrawEditorScreen();
  MouseShow();
  float unused;
  IntervalElapsed(0, unused);
  ShowLoadedFileToHost();
}

void RunMainLoopTurn() {
  int16_t code = PollKeyboardCommand();
  if (code == 0) code = PollMouseCommand();
  // Closing the host's window asks first, as Q does.
  const bool closing = code == 0 && pc::HostCloseRequested();
  if (code > 0 || closing) {
    MouseHide();
    if (closing) {
      AnswerWindowClose();
    } else {
      ExecuteCommand(code);
    }
    MouseShow();
    ShowLoadedFileToHost();
  }
  float elapsed;
  IntervalElapsed(AnimationInterval, elapsed);
  if (elapsed == 1) TickAnimation();
}

}  // namespace

void SeedAnimation() {
  for (int v = 0; v <= 4; v++) {
    for (int s = 1; s <= 2; s++) {
      Animation.PolygonX[s][v] = 491;
      Animation.PolygonY[s][v] = 186;
      Animation.PolygonStepX[s][v] = RandomBetween(-8, 8);
      Animation.PolygonStepY[s][v] = RandomBetween(-6, 6);
    }
  }
}

void EditorMain() {
  StartUp();
  for (;;) RunMainLoopTurn();
}

void IntervalElapsed(float interval, float& elapsed) {
  if (interval == 0) IntervalStart = ReadTimer();
  float difference = ReadTimer() - IntervalStart;
  if (difference < 0) {
    // The clock passed midnight: begin afresh rather than wait a day.
    IntervalStart = ReadTimer();
    elapsed = 0;
  } else if (interval < difference) {
    IntervalStart = ReadTimer();
    elapsed = 1;
  } else {
    elapsed = 0;
  }
}

void FileAccessErrorHandler() {
  // 40 columns wide so that the longest line, 38 characters from the second
  // column, stays inside the window and goes when it closes.
  OpenCentredWindow(40, 18);
  SetColour(15);
  PrintCentred(2, "File Acces Error!");
  PrintCentred(3, "-----------------");
  struct Line {
    int16_t row, column;
    const char* text;
  };
  const Line lines[] = {
      {5, 1, "THIS WINDOW SHOULD NEVER APPEAR"},
      {7, 4, "Probable Causes:"},
      {8, 4, "1. Program Corruption"},
      {9, 4, "2. Hardware Fault"},
      {10, 4, "3. Demonic Possession"},
      {11, 4, "(sorry. couldn't resist.)"},
      {13, 1, "Please read documentation for details."},
  };
  for (const Line& line : lines) {
    LocateText(CurrentWindow.InnerRow + line.row, CurrentWindow.InnerColumn + line.column);
    PrintText(line.text, true);
  }
  WaitOkButton(15);
  CloseWindow();
  ErrorFlag = 1;
  ResumeNext();
}

void ResetProgramState() {
  ResetCommonState();
  ResetWindowState();
  ResetButtonRegistry();
  ResetSpriteArray();
  VariantRecord = VariantRecordFields{};
  VariantFileName.clear();
  VariantFilePath.clear();
  LoadedVariantFileName.clear();
  VariantRecordAsInFile = VariantRecordFields{};
  LoadedVariantIdentity = FileIdentity{};
  VariantPath = DefaultVariantPath;
  IndicatorArrow = IndicatorArrowState{};
  PolygonColourScheme = 0;
  Animation = AnimationTables{};
  IntervalStart = 0;
}
