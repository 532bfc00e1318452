// YFILE60V: directory search through DOS find-first/find-next, and the path
// dialog of the Load command.
#include "files/yfile60v.h"

#include "files/yinput.h"
#include "pc/dos.h"
#include "pc/screen.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"

namespace {

constexpr int16_t DosServices = 0x21;
constexpr int16_t GetTransferArea = 0x2F00;
constexpr int16_t FindFirstEntry = 0x4E00;
constexpr int16_t FindNextEntry = 0x4F00;
// The found name starts 30 bytes into the transfer area; it is read as
// bytes area + 29 + i for i = 1 to 13.
constexpr uint16_t NameFieldBase = 29;
// Thirteen bytes hold the longest 8.3 name, 8 + 1 + 3 characters, and its closing zero.
constexpr int NameFieldBytes = 13;

struct TransferArea {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

// DOS answers with the area's segment in ES and its offset in BX.
TransferArea CurrentTransferArea() {
  RegTypeX in;
  RegTypeX out;
  in.AX = GetTransferArea;
  SoftwareInterrupt(DosServices, in, out);
  return {static_cast<uint16_t>(out.ES), static_cast<uint16_t>(out.BX)};
}

std::string ReadFoundName(TransferArea area) {
  std::string name;
  for (int i = 1; i <= NameFieldBytes; ++i) {
    uint8_t byte = ReadMemoryByte(area.segment, static_cast<uint16_t>(area.offset + NameFieldBase + i));
    // Bytes after the closing zero may be left from a longer, earlier name, so reading stops here.
    if (byte == 0) break;
    name += static_cast<char>(byte);
  }
  return name;
}

// DOS sets carry for no match and for other failures alike, so callers see "" for both.
std::string FoundNameOrNothing(const RegTypeX& out, TransferArea area) {
  if (out.FLAGS & CarryFlag) return "";
  return ReadFoundName(area);
}

}  // namespace

std::string FindFirstFile(const std::string& mask) {
  TransferArea area = CurrentTransferArea();
  RegTypeX in;
  RegTypeX out;
  PlaceString(mask, in.DS, in.DX);
  in.AX = FindFirstEntry;
  // With no attribute bits in CX, the search passes over hidden files, system files and
  // directories.
  in.CX = 0;
  SoftwareInterrupt(DosServices, in, out);
  return FoundNameOrNothing(out, area);
}

// DOS keeps the state of the search in the transfer area, so FindFirstFile must have run before,
// with no other search started in between.
std::string FindNextFile() {
  TransferArea area = CurrentTransferArea();
  RegTypeX in;
  RegTypeX out;
  in.AX = FindNextEntry;
  SoftwareInterrupt(DosServices, in, out);
  return FoundNameOrNothing(out, area);
}

// ---- Path dialog ------------------------------------------------------------

namespace {

constexpr int16_t PathFieldLength = 28;

void PrintWindowLine(int16_t rowOffset, const std::string& text) {
  LocateText(CurrentWindow.InnerRow + rowOffset, CurrentWindow.InnerColumn);
  PrintText(text, true);
}

void PrintPathHeading() {
  const std::string dashes(40, '-');
  PrintWindowLine(0, dashes);
  PrintWindowLine(1, "|              FILE  PATH              |");
  PrintWindowLine(2, dashes);
}

void ShowPathConfirmationPage(const std::string& path) {
  ClearWindowInterior();
  SetColour(15);
  PrintPathHeading();
  PrintWindowLine(4, " Search for files on path:");
  PrintWindowLine(6, " -> " + (path.empty() ? std::string("(default)") : path));
}

void ShowPathEntryPage() {
  ClearWindowInterior();
  SetColour(15);
  PrintPathHeading();
  PrintWindowLine(4, " Please enter a new path:");
  PrintWindowLine(6, "(Drive and directory - 28 char. maximum)");
  LocateText(CurrentWindow.InnerRow + 8, CurrentWindow.InnerColumn);
  PrintText(" ->", false);
}

}  // namespace

// Answer 0 leads to the entry page and then back to the confirmation page with the new path; any
// other answer leaves the loop, and 2 alone counts as an abort.
int16_t AskFilePath(std::string& path) {
  OpenCentredWindow(40, 10);
  float answer = 0;
  for (;;) {
    ShowPathConfirmationPage(path);
    // This call takes the column first, whereas LocateText takes the row first.
    answer = AskYesNoAbort(CurrentWindow.InnerColumn, CurrentWindow.InnerRow + 8);
    if (answer != 0) break;
    ShowPathEntryPage();
    // The " ->" prompt fills columns 0 to 2, so the field starts at 4 after a blank and its 28
    // characters end at column 31 of 40. Enter on an empty field gives "", which the next
    // confirmation page shows as "(default)".
    path = EditPathField(CurrentWindow.InnerColumn + 4, CurrentWindow.InnerRow + 8, PathFieldLength);
  }
  CloseWindow();
  return answer == 2 ? -1 : 0;
}
