// Shared by the DOS service files of the platform layer: the state of the
// emulated DOS (file channel, error trap, directory search, memory) and the
// mapping of DOS names to host paths.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "hostio/hostfiles.h"
#include "hostio/hostfs.h"
#include "hostio/hostwriter.h"
#include "pc/dos.h"
#include "pc/machine.h"

namespace pc {

// Real-mode memory: the program segment prefix (whose second half is the
// default disk transfer area) followed directly by the data segment.
constexpr uint16_t PspSegment = 0x07F0;
constexpr uint16_t DataSegment = 0x0800;
constexpr uint16_t TransferAreaOffset = 0x0080;
constexpr uint16_t TransferAreaNameOffset = 30;
constexpr uint32_t MemoryBase = uint32_t{PspSegment} << 4;
constexpr uint32_t PspBytes = 0x100;
constexpr uint32_t ScratchBytes = 0x1000;  // DataSegment:0000 on
constexpr uint32_t MemoryBytes = PspBytes + ScratchBytes;

struct ChannelState {
  int fd = -1;
  FileMode mode = FileMode::LineRead;
  int64_t position = 0;  // 0-based
  std::string name;      // as the program gave it
  std::filesystem::path host;
  // Open for writing: the writes not yet made, in the order the program
  // made them; the writer makes them at the close (WriteLocked).
  std::vector<BytesAt> pending;
};

struct FoundEntry {
  std::string name;  // as DOS spells it
  std::string hostName;
  uint64_t device = 0, index = 0;  // the file it leads to
  uint8_t attribute = 0;
  uint16_t time = 0, date = 0;
  uint32_t size = 0;
};

struct SearchState {
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

struct TrapState {
  ErrorHandler handler = nullptr;
  bool handlerRunning = false;
};

struct MemoryState {
  std::array<uint8_t, MemoryBytes> bytes{};
  uint16_t nextScratch = 0;  // offset in DataSegment of the next PlaceString
};

struct DriveState {
  // Real paths: the folder the program started in (drive C: unless mapped,
  // and where the program's own files are found) and the mapped drives.
  std::filesystem::path startFolder;
  std::map<char, std::filesystem::path> mapped;  // upper-case letters
  // Program files the start folder may lack: upper-case name -> the host
  // folders they are then read from, in search order.
  std::map<std::string, std::vector<std::filesystem::path>> programFileFolders;
  // The variant folder the host found, "" for none (SetInitialVariantPath).
  std::string initialVariantPath;
  // The variant file given at the start, a DOS path; "" for none
  // (SetInitialVariantFile).
  std::string initialVariantFile;
};

struct DosState {
  ChannelState channel;
  TrapState trap;
  SearchState search;
  MemoryState memory;
  DriveState drives;
  int16_t lastError = 0;  // DOS error code of the last failure
};

extern DosState dos;

// The front end's file hooks (SetFileHooks), called where the services
// read a folder or open a file.
void PrepareFolder(const std::filesystem::path& folder);
void PrepareFile(const std::filesystem::path& file, bool forWriting);

// A folder inside a drive, reached from the drive's real folder without
// following any link that the walk did not check itself. Owns fd.
struct HostFolder {
  std::filesystem::path root;         // the drive's real folder
  std::vector<std::string> folders;   // real names from root down
  int fd = -1;
  int linksFollowed = 0;
  HostFolder() = default;
  HostFolder(const HostFolder&) = delete;
  HostFolder& operator=(const HostFolder&) = delete;
  ~HostFolder();
};

// A regular file reached through a DOS name, opened for reading or for
// reading and writing. On failure fd is -1, with the reason and the DOS
// error code.
struct OpenedName {
  int fd = -1;
  std::string reason;
  int16_t error = 0;
  std::filesystem::path host;  // where it was found
};
OpenedName OpenDosFile(const std::string& dosName, bool forWriting);
// The folder that holds the last component of a DOS name (a file name or
// a mask), and that component; false when the folder part is no folder
// inside its drive or holds a wildcard.
bool OpenFolderOf(const std::string& dosName, HostFolder& folder, std::string& lastComponent);
// The names in folder but "." and "..", in the host's order.
std::vector<std::string> FolderEntryNames(const HostFolder& folder);
// Whether the entry name of folder is a regular file once links inside its
// drive are followed, and its status; false for anything else.
bool IsRegularEntry(const HostFolder& folder, const std::string& name, EntryStatus& status);


// A file name ("TBR00.MEK", "*.MEK") in the blank-padded 11 characters
// DOS compares names in, "*" spread into "?".
std::string ElevenCharacterForm(const std::string& fileName);
// Every ordinary file of folder that the pattern (in that form) takes, in
// name order, each DOS name once: of host names that differ only in case,
// the first in name order that is a file, which is the one that opens by
// that name.
std::vector<FoundEntry> ListMatches(const HostFolder& folder, const std::string& pattern);

// The folder the program file name is read from: the start folder when it
// holds one, else the first of the program file's folders that does, else
// the start folder.
std::filesystem::path ProgramFileFolder(const std::string& name);

// Back to no mapped drive, C: and the program's files in the process's
// current folder.
void ForgetDrives();

void WriteMemoryByte(uint16_t segment, uint16_t offset, uint8_t value);
void ResetDosMemory();
void ForgetSearch();

}  // namespace pc
