// TONNAGER: the editor application.
#pragma once

#include <cstdint>
#include <string>

#include "editor/variantformat.h"
#include "pc/dos.h"

// ---- Start-up and main loop (editormain.cpp) -------------------------------

// The program's entry; ends only through EndProgram.
void EditorMain();
// Every module's shared state (editor, help, toolkits) back to its value at
// program start; start-up begins with it, and so can every later run in the
// same process.
void ResetProgramState();
// elapsed becomes 1 when more than interval seconds have passed since the
// interval began (and the next interval begins), else 0. An interval of 0
// first restarts the clock.
void IntervalElapsed(float interval, float& elapsed);
// The trap armed while a variant file is written back.
void FileAccessErrorHandler();

// Directory of the variant files, empty or ending in "\".
extern std::string VariantPath;
extern float IntervalStart;
constexpr const char* DefaultVariantPath = "C:\\MECH2\\MEK\\";
// VariantPath from the first line of TONNAGER.INI, at start-up; show and
// set take the editor's folder from it too.
void ReadVariantPathSetting();

// ---- Variant file and mech type table (variantfile.cpp) --------------------

struct VariantRecordFields {
  int16_t MaxWeight = 0;
  int16_t Speed = 0;
  int16_t JumpCapacity = 0;
  int16_t HeatSinks = 0;
  int16_t HeadArmor = 0;
  std::string MechTypeName = UnknownMechType;
  int16_t VariantNumber = 0;
  bool operator==(const VariantRecordFields&) const = default;
};

extern VariantRecordFields VariantRecord;
extern std::string VariantFileName;  // as chosen in the picker
extern std::string VariantFilePath;  // the file a save writes
// The name of the file last read in full; a refused load puts it back into
// VariantFileName.
extern std::string LoadedVariantFileName;
// VariantRecord as last read from or written to its file: the window's
// title tells unsaved changes by it.
extern VariantRecordFields VariantRecordAsInFile;
// Which host file was loaded (or last saved): a save writes only into that
// very file, and only while its six bytes still hold VariantRecordAsInFile.
extern FileIdentity LoadedVariantIdentity;

void ReadVariantFile();
bool WriteVariantFile();

// ---- Editor screen and attribute rows (editorscreen.cpp) -------------------

struct AttributeRow {
  const char* caption;
  int16_t captionRow, captionColumn;
  int16_t panelColumn, panelRow, panelWidth, panelHeight;
  int16_t valueRow, valueColumn;
  int16_t stepSet, stepColumn, stepRow;
  int16_t codes[4];  // -5, -1, +1, +5
  int16_t VariantRecordFields::*field;
};
// Attributes 1-5 as in VariantAttributeTable, which holds their limits;
// entry 0 is unused.
extern const AttributeRow AttributeRowTable[VariantAttributeCount + 1];

void DrawEditorScreen();

// ---- Command input and dispatch (commands.cpp) -----------------------------

struct IndicatorArrowState {
  float ArrowAttribute = 0;
  float ArrowRow = 0;
  float ArrowPreviousRow = 0;
  float ArrowRedrawPending = 0;
};
extern IndicatorArrowState IndicatorArrow;
extern float PolygonColourScheme;

int16_t PollKeyboardCommand();
int16_t PollMouseCommand();
void ExecuteCommand(int16_t code);

// ---- Decorative animation (animation.cpp) ----------------------------------

struct AnimationTables {
  int16_t TrailX[3][9][5] = {};
  int16_t TrailY[3][9][5] = {};
  int16_t PolygonX[3][5] = {};
  int16_t PolygonY[3][5] = {};
  int16_t PolygonStepX[3][5] = {};
  int16_t PolygonStepY[3][5] = {};
  int16_t XMax[3] = {}, XMin[3] = {}, YMax[3] = {}, YMin[3] = {};
  float TrailSlot = 0;
  float PolygonColourA = 3;  // set 2
  float PolygonColourB = 5;  // set 1
};
extern AnimationTables Animation;

// Both polygon sets at the panel's centre with random steps, as at start-up.
void SeedAnimation();
void TickAnimation();
int16_t RandomBetween(int16_t low, int16_t high);

// ---- Bevelled panels (panels.cpp) ------------------------------------------

void DrawEditorPanel(int16_t column, int16_t row, int16_t width, int16_t height);
void DrawNoticePanel(int16_t column, int16_t row, int16_t width, int16_t height);

// ---- Variant file picker (picker.cpp) --------------------------------------

std::string PickVariantFile(const std::string& path, const std::string& mask);

// ---- About and closing screens (aboutclosing.cpp) --------------------------

void ShowAboutScreen();
void ShowClosingScreen();
// Host-only: the host's window was closed. With changes to the loaded
// file not saved that S could save, it asks
// whether to save them into the file (Yes saves as S does and ends unless
// the save was refused, No ends, Abort goes back); else the exit question.
// A confirmed close ends without the closing page.
void AnswerWindowClose();

// ---- Load, Help and Quit commands (loadhelpquit.cpp) -----------------------

void LoadCommand();
void HelpCommand();
void QuitCommand();
