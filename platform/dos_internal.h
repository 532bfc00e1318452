// Shared by the DOS service files of the platform layer: the state of the
// emulated DOS (file channel, error trap, directory search, memory) and the
// mapping of DOS names to host paths.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"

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
};

struct FoundEntry {
  std::string name;  // as DOS spells it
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

struct DosState {
  ChannelState channel;
  TrapState trap;
  SearchState search;
  MemoryState memory;
};

extern DosState dos;

// The front end's file hooks (SetFileHooks), called where the services
// read a folder or open a file.
void PrepareFolder(const std::filesystem::path& folder);
void PrepareFile(const std::filesystem::path& file, bool forWriting);

enum class NameStatus { Mapped, InvalidName, NoSuchDrive };

// MapDosPath with the reason when a name maps to nothing.
NameStatus MapDosName(const std::string& dosName, std::filesystem::path& host);

// The name as DOS spells it (capitals) when hostName is a valid 8.3 name;
// empty otherwise.
std::string DosSpelling(const std::string& hostName);

void WriteMemoryByte(uint16_t segment, uint16_t offset, uint8_t value);
void ResetDosMemory();
void ForgetSearch();

}  // namespace pc
