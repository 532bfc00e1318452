// The emulated PC behind screen.h and dos.h: video memory and adapter
// registers, keyboard buffer, mouse driver, clock, random generator, drives.
// Front ends (headless script, window) and tests reach the machine here;
// the program's own modules never include this header.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct RegTypeX;

namespace pc {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr int KeyboardBufferSize = 15;
constexpr double TicksPerSecond = 18.2065;

struct Rect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive; empty when x2 < x1
  bool Empty() const { return x2 < x1 || y2 < y1; }
  void Add(int x, int y) {  // inline: drawing adds every pixel it sets
    if (Empty()) {
      x1 = x2 = x;
      y1 = y2 = y;
      return;
    }
    x1 = x < x1 ? x : x1;
    y1 = y < y1 ? y : y1;
    x2 = x > x2 ? x : x2;
    y2 = y > y2 ? y : y2;
  }
  void Add(const Rect& r) {
    if (r.Empty()) return;
    Add(r.x1, r.y1);
    Add(r.x2, r.y2);
  }
};
// The part of r on the screen.
Rect ClippedToScreen(Rect r);

// What changed on the screen since a front end last showed it: the
// rectangle around it, and per row the blocks of 16 pixels it touched
// (bit b: pixels 16b to 16b + 15), on the screen only.
constexpr int ChangeBlockWidth = 16;
struct ChangedArea : Rect {
  uint64_t rowBlocks[ScreenHeight] = {};
  void Add(int x, int y) {  // a pixel on the screen
    Rect::Add(x, y);
    MarkBlock(x, y);
  }
  void Add(const Rect& r);
  // Drawing that grows the rectangle once, with ExtendTo, marks each pixel
  // on the screen it sets here.
  void MarkBlock(int x, int y) { rowBlocks[y] |= uint64_t{1} << (x / ChangeBlockWidth); }
  void ExtendTo(const Rect& r) { Rect::Add(r); }
  // Nothing changed, then r.
  ChangedArea& operator=(const Rect& r);
};

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

struct VideoState {
  // Attribute numbers 0-15. Left without an initialiser: the one machine is
  // static, so zero from the start without the constructor touching every
  // page of it; a mode set clears it.
  uint8_t pixels[ScreenHeight][ScreenWidth];
  uint8_t colourRegisters[256][3] = {};            // 6-bit red, green, blue
  uint8_t attributeRegisters[16] = {};             // attribute -> colour register
  int16_t textRows = 30;
  int16_t cursorRow = 1, cursorColumn = 1;
  int16_t colour = 15;
  bool viewportSet = false;
  int16_t viewX1 = 0, viewY1 = 0, viewX2 = ScreenWidth - 1, viewY2 = ScreenHeight - 1;
  float cursorX = 0, cursorY = 0;  // graphics cursor
  ChangedArea changed;             // pixels changed since the last present
  bool paletteChanged = true;      // colour or attribute registers changed
};

struct MouseDriverState {
  bool installed = true;
  int16_t x = 320, y = 240;
  int16_t visibility = -1;  // the pointer shows while this is 0 or more
  int16_t xMin = 0, xMax = ScreenWidth - 1, yMin = 0, yMax = ScreenHeight - 1;
  int16_t pressCount[3] = {};
  int16_t pressX[3] = {}, pressY[3] = {};
  bool pointerChanged = true;  // position or visibility changed
};

struct ClockState {
  bool realTime = false;    // window: the host's local time
  double startSeconds = 43200.0;
  int64_t ticks = 0;        // headless: ticks since startSeconds
};

struct PollState {
  int nothingStreak = 0;  // consecutive polls that found nothing
};

struct MachineState {
  VideoState video;
  std::deque<std::string> keyboard;
  MouseDriverState mouse;
  ClockState clock;
  PollState polls;
  uint64_t randomState = 0;
};

extern MachineState machine;

// Back to the state of a freshly switched-on machine: screen mode set, 30
// rows, empty keyboard buffer, mouse driver reset, clock at noon, random
// generator at its fixed seed, no file open, no handler armed, no poll or
// interrupt hook.
// Drives: C: is the process's current folder.
void ResetMachine();

// ---- Front-end hooks ------------------------------------------------------

enum class PollKind { Key, MousePress };
// Called at the start of every ReadKey and every mouse press-information
// call, before the poll is answered.
void SetPollHook(std::function<void(PollKind)> hook);
// Called with the number and the input registers of every software
// interrupt, before the service behind it runs: the program's calls to the
// mouse driver and the video BIOS as the PC would see them.
void SetInterruptHook(std::function<void(int16_t number, const RegTypeX& in)> hook);

// For a front end whose drives are a copy of files kept elsewhere (the
// browser's folders): it brings a folder or file up to date before the DOS
// services read it, and carries each write of a file opened for byte access
// on to where the file is kept. A hook that gives a reason reports a failure
// of the operation. Members left empty do nothing; ResetMachine clears them.
struct FileHooks {
  std::function<void(const std::filesystem::path& folder)> beforeListing;
  std::function<void(const std::filesystem::path& file, bool forWriting)> beforeOpening;
  std::function<std::string(const std::filesystem::path& file, int64_t offset, const std::string& bytes)>
      afterWriting;
  std::function<std::string(const std::filesystem::path& file)> afterClosing;
};
void SetFileHooks(FileHooks hooks);

// ---- Input ----------------------------------------------------------------

// Into the typeahead buffer; false (and dropped) when the buffer is full.
bool PushKey(const std::string& key);
std::string ExtendedKey(uint8_t scanCode);  // zero byte + scan code
// The pointer to (x, y), clamped to the driver's ranges.
void MoveMouse(int x, int y);
// One press of button 0 (left), 1 (right) or 2 (middle) at the pointer.
void PressMouseButton(int button);
void AdvanceClockTick();
// The host's local time of day in seconds, as the PC's clock counts them.
double HostSecondsSinceMidnight();

// ---- Disk -----------------------------------------------------------------

// The folder the program starts in: drive C: unless C: is mapped, and where
// TONNAGER.GF and TONNAGER.INI are found. Taken as its real path.
void SetCurrentFolder(const std::filesystem::path& folder);
// Drive letter to a host folder, taken as its real path, so a drive
// mapped through a link still works.
void MapDrive(char letter, const std::filesystem::path& folder);
void MapDrives(const std::vector<std::pair<char, std::filesystem::path>>& drives);
// Program files (TONNAGER.GF) that the start folder lacks are read from the
// first of their folders that holds them.
using ProgramFileFolders = std::vector<std::pair<std::string, std::vector<std::filesystem::path>>>;
void SetProgramFileFolders(const ProgramFileFolders& files);
// The host path a DOS name stands for, each component matched
// case-insensitively and links followed inside the drive; false when the
// drive is unmapped or the name leads outside it. Components that do not
// exist are kept as written.
bool MapDosPath(const std::string& dosName, std::filesystem::path& host);
// The name as DOS spells it (capitals) when hostName is a valid 8.3 name;
// empty otherwise.
std::string DosSpelling(const std::string& hostName);
// The variant folder the host found for the program to start in (a DOS
// path ending in a backslash), which the program uses when its own
// setting is missing; "" for none.
void SetInitialVariantPath(const std::string& dosPath);
// The settings folder as the closing page names it (SettingsFolderName);
// the host sets it once, before the program runs.
void SetSettingsFolderName(const std::string& name);
// The variant file given to the program at its start (a full DOS path,
// D:\TBR01.MEK), which the program loads once its about screen is
// passed; "" for none.
void SetInitialVariantFile(const std::string& dosPath);
// Closes channel 1 if open, disarms the error trap and forgets the drive
// mappings (C: back to the process's current folder).
void ResetDos();

// What a run takes from the host, for the DOS services.
struct RunSetup {
  // --drive X=DIR: upper-case letter and host folder.
  std::vector<std::pair<char, std::filesystem::path>> drives;
  // Where TONNAGER.GF and TONNAGER.INI are read from when the start folder
  // has none.
  ProgramFileFolders programFiles;
  // The variant folder the editor starts in without a TONNAGER.INI, a DOS
  // path; "" for its own default.
  std::string initialVariantPath;
  // The variant file given on the command line, a full DOS path loaded
  // once the about screen is passed; "" for none.
  std::string initialVariantFile;
};
// Applies setup (MapDrives, SetProgramFileFolders, SetInitialVariantPath,
// SetInitialVariantFile), after the machine's or the DOS services' reset.
void PrepareMachine(const RunSetup& setup);

// ---- Observation ----------------------------------------------------------

Rgb AttributeColour(int attribute);  // through the adapter's registers, 6-bit
Rgb AttributeRgb(int attribute);     // the same in 8-bit levels, round(L * 255 / 63)
Rgb ScreenRgb(int x, int y);         // the pixel's AttributeRgb
// The text grid in force, one UTF-8 string of 80 characters per row.
std::vector<std::string> TextView();
// The arrow pointer's shape: 0 transparent, 1 black edge, 2 white.
extern const char* const PointerShape[];
extern const int PointerWidth, PointerHeight;
// Observations go only to a regular file or a name not yet taken, written
// whole beside it and renamed into place; a link, FIFO, device or folder at
// the name is refused and left as it is. On failure problem says why.
bool WriteScreenshotPng(const std::filesystem::path& file, bool withPointer,
                        std::string* problem = nullptr);
// The screen as the bytes of a PNG picture; false, with the problem, when
// it cannot be made.
bool ScreenshotPng(bool withPointer, std::vector<uint8_t>& png, std::string* problem = nullptr);
bool WritePixels(const std::filesystem::path& file, std::string* problem = nullptr);
// The text view, one line a row.
bool WriteTextView(const std::filesystem::path& file, std::string* problem = nullptr);

// Font tables generated at build time from the VGA console fonts.
extern const uint8_t Font8x16[256][16];
extern const uint8_t Font8x8[256][8];
// Unicode code point of each code page 437 character.
extern const char32_t Cp437ToUnicode[256];
// The code page 437 character of a code point: printable ASCII as it is,
// the upper half through Cp437ToUnicode; 0 when code page 437 has none.
uint8_t Cp437FromUnicode(char32_t codePoint);
// The UTF-8 character of text at pos (which must be inside text), pos moved
// past it; false, and nothing moved, when the bytes there are not UTF-8.
bool NextUtf8CodePoint(const std::string& text, size_t& pos, char32_t& codePoint);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace pc
