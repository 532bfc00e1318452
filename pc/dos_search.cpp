// The program's memory (program segment prefix with the disk transfer area,
// and a scratch area in the data segment) and the directory search of
// interrupt 21h, functions 2Fh, 4Eh and 4Fh.
#include <algorithm>
#include <ctime>

#include "pc/ascii.h"
#include "pc/dos_internal.h"
#include "pc/internal.h"
#include "pc/machine.h"

namespace pc {

namespace {

// Serves the directory search of interrupt 21h out of emulated memory. DosInterrupt picks the
// function from the high byte of AX; a first search reads the mask at DS:DX, opens its folder and
// stores the sorted matches in dos.search, and later calls hand them out one by one without
// reading the folder again. Found files go to the transfer area byte by byte, while AX and the
// carry flag tell success or failure. PlaceString supplies the other direction, putting strings
// into the data segment and returning their segment and offset.
constexpr uint8_t GetTransferArea = 0x2F;
constexpr uint8_t FindFirst = 0x4E;
constexpr uint8_t FindNext = 0x4F;
constexpr int16_t FileNotFound = 2;
constexpr int16_t PathNotFound = 3;
constexpr int16_t NoMoreFiles = 18;
constexpr size_t MaskLimit = 128;
constexpr size_t NameField = 13;
constexpr uint8_t ReadOnlyAttribute = 0x01;
constexpr uint8_t ArchiveAttribute = 0x20;

// Segment times 16 plus offset, wrapped to 20 bits: FFFF:0010 gives 0x100000, which becomes 0.
uint32_t LinearAddress(uint16_t segment, uint16_t offset) {
  return ((uint32_t{segment} << 4) + offset) & 0xFFFFF;
}

// Both accessors ask this before indexing the byte array: outside the window a read gives 0 and a
// write is dropped.
bool InMemory(uint32_t linear) { return linear >= MemoryBase && linear < MemoryBase + MemoryBytes; }

std::string ReadMask(uint16_t segment, uint16_t offset) {
  std::string mask;
  for (size_t i = 0; i < MaskLimit; ++i) {
    uint8_t byte = ReadMemoryByte(segment, static_cast<uint16_t>(offset + i));
    if (byte == 0) return mask;
    mask += static_cast<char>(byte);
  }
  // StartWalk refuses a name holding a zero byte, so the search ends with PathNotFound.
  return std::string(1, '\0');  // unterminated: matches nothing
}

// One part of the blank-padded 11-character form DOS compares names in:
// "*" turns the rest of the part into "?".
std::string PaddedPart(const std::string& part, size_t width) {
  std::string padded(width, ' ');
  for (size_t i = 0; i < width && i < part.size(); ++i) {
    if (part[i] == '*') {
      std::fill(padded.begin() + static_cast<std::ptrdiff_t>(i), padded.end(), '?');
      break;
    }
    padded[i] = UpperAscii(part[i]);
  }
  return padded;
}

}  // namespace

std::string ElevenCharacterForm(const std::string& fileName) {
  size_t dot = fileName.find('.');
  std::string name = fileName.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
  return PaddedPart(name, 8) + PaddedPart(extension, 3);
}

namespace {

// The pattern must already be in the 11-character form. A "?" also accepts padding, so "A?.TXT"
// finds "A.TXT".
bool MatchesPattern(const std::string& pattern, const std::string& dosName) {
  std::string form = ElevenCharacterForm(dosName);
  for (size_t i = 0; i < form.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != form[i]) return false;
  return true;
}

// Packs local time into two words, with seconds halved to fit five bits: 13:45:30 becomes 13 << 11
// | 45 << 5 | 15, or 0x6DAF.
void DosTimeAndDate(time_t modified, uint16_t& time, uint16_t& date) {
  struct tm local {};
  if (!LocalTime(modified, local) || local.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;  // 1 January 1980
    return;
  }
  // The year has seven bits, so later years stay at 2107 instead of overflowing the word.
  int year = std::min(local.tm_year - 80, 127);
  time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  date = static_cast<uint16_t>((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

void DescribeEntry(const EntryStatus& status, FoundEntry& found) {
  found.attribute = ArchiveAttribute;
  if (status.readOnly) found.attribute |= ReadOnlyAttribute;
  found.size = status.size > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<uint32_t>(status.size);
  DosTimeAndDate(status.modified, found.time, found.date);
}

}  // namespace

std::vector<FoundEntry> ListMatches(const HostFolder& folder, const std::string& pattern) {
  std::vector<FoundEntry> matches;
  for (const std::string& hostName : FolderEntryNames(folder)) {
    if (hostName[0] == '.') continue;
    FoundEntry found;
    found.name = DosSpelling(hostName);
    if (found.name.empty() || !MatchesPattern(pattern, found.name)) continue;
    EntryStatus status;
    // For a link this fills in the status of the file it leads to, so size, time and identity
    // below are the target's.
    if (!IsRegularEntry(folder, hostName, status)) continue;
    DescribeEntry(status, found);
    found.hostName = hostName;
    // DosListing::Open compares device and index with the file it opens, to notice a replacement.
    found.device = status.device;
    found.index = status.index;
    matches.push_back(std::move(found));
  }
  // Host names differing only in case share one DOS name; the second key puts them in byte order,
  // so "MECH.MEK" comes before "mech.mek" and is the one kept below.
  std::sort(matches.begin(), matches.end(), [](const FoundEntry& a, const FoundEntry& b) {
    return a.name != b.name ? a.name < b.name : a.hostName < b.hostName;
  });
  std::vector<FoundEntry> names;
  // Comparing with the last kept name is enough only because sorting made equal names adjacent.
  for (FoundEntry& match : matches)
    if (names.empty() || names.back().name != match.name) names.push_back(std::move(match));
  return names;
}

namespace {

void WriteWord(uint16_t offset, uint16_t value) {
  WriteMemoryByte(PspSegment, offset, static_cast<uint8_t>(value & 0xFF));
  WriteMemoryByte(PspSegment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void WriteFoundEntry(const FoundEntry& found) {
  constexpr uint16_t area = TransferAreaOffset;
  WriteMemoryByte(PspSegment, area + 21, found.attribute);
  WriteWord(area + 22, found.time);
  WriteWord(area + 24, found.date);
  WriteWord(area + 26, static_cast<uint16_t>(found.size & 0xFFFF));
  WriteWord(area + 28, static_cast<uint16_t>(found.size >> 16));
  // Names have at most 12 characters (8, dot, 3), so the 13-byte field always ends in a zero, and
  // the padding wipes what a longer earlier name left.
  for (size_t i = 0; i < NameField; ++i) {
    uint8_t byte = i < found.name.size() ? static_cast<uint8_t>(found.name[i]) : 0;
    WriteMemoryByte(PspSegment, static_cast<uint16_t>(area + TransferAreaNameOffset + i), byte);
  }
}

void SetCarry(RegTypeX& out, int16_t errorCode) {
  out.AX = errorCode;
  out.FLAGS = static_cast<int16_t>(out.FLAGS | CarryFlag);
}

void ClearCarry(RegTypeX& out) {
  out.AX = 0;
  out.FLAGS = static_cast<int16_t>(out.FLAGS & ~CarryFlag);
}

// With no entries stored, as after a failed first search, this reports NoMoreFiles.
void GiveNextEntry(RegTypeX& out) {
  SearchState& search = dos.search;
  if (search.next >= search.entries.size()) {
    SetCarry(out, NoMoreFiles);
    return;
  }
  WriteFoundEntry(search.entries[search.next++]);
  ClearCarry(out);
}

void FindFirstEntry(const RegTypeX& in, RegTypeX& out) {
  // Dropped before anything can fail, so a later FindNext cannot continue an older search.
  ForgetSearch();
  std::string mask = ReadMask(static_cast<uint16_t>(in.DS), static_cast<uint16_t>(in.DX));
  HostFolder folder;
  std::string filePart;
  if (!OpenFolderOf(mask, folder, filePart)) {
    SetCarry(out, PathNotFound);
    return;
  }
  // The part is empty when the mask ends in a backslash. The explicit length 2 keeps the zero byte
  // in the set of characters looked for.
  if (filePart.empty() || filePart.find_first_of(std::string("/\0", 2)) != std::string::npos) {
    SetCarry(out, FileNotFound);
    return;
  }
  dos.search.entries = ListMatches(folder, ElevenCharacterForm(filePart));
  // Checked here because GiveNextEntry would report NoMoreFiles instead of FileNotFound.
  if (dos.search.entries.empty()) {
    SetCarry(out, FileNotFound);
    return;
  }
  GiveNextEntry(out);
}

}  // namespace

void WriteMemoryByte(uint16_t segment, uint16_t offset, uint8_t value) {
  uint32_t linear = LinearAddress(segment, offset);
  if (InMemory(linear)) dos.memory.bytes[linear - MemoryBase] = value;
}

void ResetDosMemory() { dos.memory = MemoryState{}; }

void ForgetSearch() { dos.search = SearchState{}; }

void DosInterrupt(const RegTypeX& in, RegTypeX& out) {
  RegTypeX registers = in;  // in and out may be the same record
  out = registers;
  switch (static_cast<uint8_t>(static_cast<uint16_t>(registers.AX) >> 8)) {
    case GetTransferArea:
      out.ES = static_cast<int16_t>(PspSegment);
      out.BX = static_cast<int16_t>(TransferAreaOffset);
      break;
    case FindFirst:
      FindFirstEntry(registers, out);
      break;
    case FindNext:
      GiveNextEntry(out);
      break;
    default:
      break;
  }
}

}  // namespace pc

uint8_t ReadMemoryByte(uint16_t segment, uint16_t offset) {
  uint32_t linear = pc::LinearAddress(segment, offset);
  return pc::InMemory(linear) ? pc::dos.memory.bytes[linear - pc::MemoryBase] : 0;
}

// The scratch area is reused in turn, so a returned address holds its string only until later
// calls come round to it. With nextScratch at 10, a four-character string takes bytes 10 to 14 and
// the next starts at 15.
void PlaceString(const std::string& s, int16_t& segment, int16_t& offset) {
  pc::MemoryState& memory = pc::dos.memory;
  // A string longer than the whole area is cut at the area's end without
  // its zero byte: DOS takes no name that long, so it finds nothing.
  size_t stored = std::min<size_t>(s.size() + 1, pc::ScratchBytes);
  // Starts over at 0 rather than splitting a string across the area's end.
  if (memory.nextScratch + stored > pc::ScratchBytes) memory.nextScratch = 0;
  uint16_t start = memory.nextScratch;
  for (size_t i = 0; i < stored; ++i) {
    uint8_t byte = i < s.size() ? static_cast<uint8_t>(s[i]) : 0;
    pc::WriteMemoryByte(pc::DataSegment, static_cast<uint16_t>(start + i), byte);
  }
  memory.nextScratch = static_cast<uint16_t>(start + stored);
  segment = static_cast<int16_t>(pc::DataSegment);
  offset = static_cast<int16_t>(start);
}
