// DOS file services on channel 1, the memory image load and the error trap.
// Reads and writes go straight to a host file handle at the channel's
// position, so nothing is held back in a buffer. A file open for writing is
// written whole or not at all: termination signals wait until it is closed,
// and a failed write or flush puts back every byte written since the open.
// It is also locked from the open to the close, so that what a save checks
// after opening is still so when it writes, for every other Tonnager.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "pc/dos.h"
#include "pc/dos_internal.h"
#include "pc/hostfs.h"
#include "pc/internal.h"
#include "pc/machine.h"

namespace pc {

DosState dos;

namespace {

FileHooks fileHooks;

constexpr int16_t FileChannel = 1;
constexpr size_t LineChunk = 256;
// A line is given at most this long (far more than any DOS path); the rest
// of it waits for the next read, so an endless line costs neither time nor
// memory.
constexpr size_t LineLimit = 4096;
constexpr size_t ImageHeaderBytes = 7;

int64_t FileSize(int fd) {
  EntryStatus status;
  return HandleStatus(fd, status) ? status.size : -1;
}

std::string ShortReadReason(const char* what) {
  return errno == 0 ? std::string(what) : ErrnoReason(errno);
}

void Fail(const std::string& operation, const std::string& file, const std::string& reason,
          int16_t error = GeneralFailureError) {
  dos.lastError = error;
  RaiseFailure(operation, file, reason);
}

// Puts back what the writes since the open replaced, newest first, and
// the length the file had; then flushes. As far as the disk lets: a put
// back that fails too is not retried.
void TakeBackWrites(ChannelState& channel) {
  for (auto entry = channel.replaced.rbegin(); entry != channel.replaced.rend(); ++entry) {
    WriteFully(channel.fd, entry->bytes.data(), entry->bytes.size(), entry->offset);
    if (fileHooks.afterWriting) fileHooks.afterWriting(channel.host, entry->offset, entry->bytes);
  }
  if (FileSize(channel.fd) > channel.sizeAtOpen) (void)hostfs::Truncate(channel.fd, channel.sizeAtOpen);
  (void)FlushToDisk(channel.fd);
  channel.replaced.clear();
}

// Closes channel 1; the result is the reason when the data could not be
// made safe on disk (the writes are then taken back), empty when all went
// well or nothing was open.
std::string ReleaseChannel() {
  ChannelState& channel = dos.channel;
  if (channel.fd < 0) return {};
  std::string reason;
  if (channel.mode == FileMode::ByteAccess) {
    if (!FlushToDisk(channel.fd)) reason = ErrnoReason(errno);
    if (fileHooks.afterClosing) {
      std::string kept = fileHooks.afterClosing(channel.host);
      if (reason.empty()) reason = kept;
    }
    if (!reason.empty()) {
      TakeBackWrites(channel);
      if (fileHooks.afterClosing) fileHooks.afterClosing(channel.host);
    }
  }
  bool writing = channel.mode == FileMode::ByteAccess;
  if (writing) UnlockForWriting(channel.fd);
  if (!hostfs::Close(channel.fd) && reason.empty()) reason = ErrnoReason(errno);
  channel = ChannelState{};
  if (writing) ReleaseTermination();
  return reason;
}

std::string ChannelNotAvailable(int16_t channel) {
  return "channel " + std::to_string(channel) + " is not available";
}

// True when channel is 1 and open; otherwise the failure is raised.
bool UsableChannel(const char* operation, int16_t channel) {
  if (channel != FileChannel) {
    Fail(operation, "", ChannelNotAvailable(channel));
    return false;
  }
  if (dos.channel.fd < 0) {
    Fail(operation, "", "channel 1 is not open");
    return false;
  }
  return true;
}

// Opens dosName read-only or read-write as a regular file, found at host;
// -1 after the failure was raised under operation.
int OpenRegularFile(const char* operation, const std::string& dosName, bool forWriting,
                    std::filesystem::path& host) {
  OpenedName opened = OpenDosFile(dosName, forWriting);
  if (opened.fd < 0) Fail(operation, dosName, opened.reason, opened.error);
  host = opened.host;
  return opened.fd;
}

}  // namespace

void RaiseFailure(const std::string& operation, const std::string& file, const std::string& reason) {
  TrapState& trap = dos.trap;
  if (trap.handlerRunning) return;
  if (trap.handler != nullptr) {
    struct RunningMark {
      RunningMark() { dos.trap.handlerRunning = true; }
      ~RunningMark() { dos.trap.handlerRunning = false; }
    } mark;
    trap.handler();
    return;
  }
  std::string message = "tonnager: cannot " + operation;
  if (!file.empty()) message += " " + file;
  message += ": " + reason + "\n";
  std::fputs(message.c_str(), stderr);
  std::fflush(stderr);
  EndProgram(3);
}

void PrepareFolder(const std::filesystem::path& folder) {
  if (fileHooks.beforeListing) fileHooks.beforeListing(folder);
}

void PrepareFile(const std::filesystem::path& file, bool forWriting) {
  if (fileHooks.beforeOpening) fileHooks.beforeOpening(file, forWriting);
}

void SetFileHooks(FileHooks hooks) { fileHooks = std::move(hooks); }

void ResetDos() {
  ReleaseChannel();
  fileHooks = FileHooks{};
  dos.trap = TrapState{};
  dos.lastError = 0;
  ForgetSearch();
  ResetDosMemory();
  ForgetDrives();
  IgnoreFileSizeSignal();
}

}  // namespace pc

using pc::dos;

void OpenFile(const std::string& name, int16_t channel, FileMode mode) {
  if (channel != pc::FileChannel) {
    pc::Fail("open", name, pc::ChannelNotAvailable(channel));
    return;
  }
  if (dos.channel.fd >= 0) {
    pc::Fail("open", name, "channel 1 is already open");
    return;
  }
  std::filesystem::path host;
  int fd = pc::OpenRegularFile("open", name, mode == FileMode::ByteAccess, host);
  if (fd < 0) return;
  if (std::string reason; mode == FileMode::ByteAccess && !pc::LockForWriting(fd, reason)) {
    pc::hostfs::Close(fd);
    pc::Fail("open", name, reason, LockViolationError);
    return;
  }
  pc::ChannelState& open = dos.channel;
  open.fd = fd;
  open.mode = mode;
  open.position = 0;
  open.name = name;
  open.host = host;
  if (mode == FileMode::ByteAccess) {
    open.sizeAtOpen = pc::FileSize(fd);
    pc::HoldTermination();
  }
}

std::string ReadLine(int16_t channel) {
  if (!pc::UsableChannel("read", channel)) return {};
  pc::ChannelState& open = dos.channel;
  std::string text;
  int64_t offset = open.position;
  size_t lineEnd = std::string::npos;
  char chunk[pc::LineChunk];
  while (lineEnd == std::string::npos && text.size() <= pc::LineLimit) {
    int64_t got = pc::ReadAt(open.fd, chunk, sizeof chunk, offset);
    if (got < 0) {
      pc::Fail("read", open.name, pc::ErrnoReason(errno));
      return {};
    }
    if (got == 0) break;
    size_t before = text.size();
    text.append(chunk, static_cast<size_t>(got));
    lineEnd = text.find('\n', before);
    offset += got;
  }
  if (text.empty()) {
    pc::Fail("read", open.name, "past the end of the file");
    return {};
  }
  if (lineEnd == std::string::npos || lineEnd > pc::LineLimit) {
    text.resize(std::min(text.size(), pc::LineLimit));
    open.position += static_cast<int64_t>(text.size());
    return text;
  }
  open.position += static_cast<int64_t>(lineEnd) + 1;
  text.resize(lineEnd);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

void SeekFile(int16_t channel, int32_t position) {
  if (!pc::UsableChannel("seek", channel)) return;
  if (position < 1) {
    pc::Fail("seek", dos.channel.name, "position " + std::to_string(position) + " is before the start");
    return;
  }
  dos.channel.position = static_cast<int64_t>(position) - 1;
}

std::string ReadBytes(int16_t count, int16_t channel) {
  if (!pc::UsableChannel("read", channel)) return {};
  pc::ChannelState& open = dos.channel;
  if (count < 0) {
    pc::Fail("read", open.name, "negative byte count");
    return {};
  }
  int64_t size = pc::FileSize(open.fd);
  if (size < 0 || open.position + count > size) {
    pc::Fail("read", open.name, "past the end of the file");
    return {};
  }
  std::string bytes(static_cast<size_t>(count), '\0');
  if (!pc::ReadFully(open.fd, bytes.data(), bytes.size(), open.position)) {
    pc::Fail("read", open.name, pc::ShortReadReason("past the end of the file"));
    return {};
  }
  open.position += count;
  return bytes;
}

void WriteBytes(int16_t channel, const std::string& bytes) {
  if (!pc::UsableChannel("write", channel)) return;
  pc::ChannelState& open = dos.channel;
  if (open.mode != FileMode::ByteAccess) {
    pc::Fail("write", open.name, "file is open for reading only", AccessDeniedError);
    return;
  }
  if (open.writeFailed) {
    pc::Fail("write", open.name, "an earlier write to it failed");
    return;
  }
  // What this write replaces, up to the end of the file; the length at the
  // open covers the rest.
  int64_t size = pc::FileSize(open.fd);
  size_t kept = size > open.position ? static_cast<size_t>(std::min<int64_t>(size - open.position, static_cast<int64_t>(bytes.size()))) : 0;
  pc::ReplacedBytes replaced{open.position, std::string(kept, '\0')};
  if (size < 0 || !pc::ReadFully(open.fd, replaced.bytes.data(), kept, open.position)) {
    pc::Fail("write", open.name, pc::ShortReadReason("the bytes to be replaced cannot be read"));
    return;
  }
  open.replaced.push_back(std::move(replaced));
  std::string reason;
  if (!pc::WriteFully(open.fd, bytes.data(), bytes.size(), open.position)) {
    reason = pc::ErrnoReason(errno);
  } else if (pc::fileHooks.afterWriting) {
    reason = pc::fileHooks.afterWriting(open.host, open.position, bytes);
  }
  if (!reason.empty()) {
    pc::TakeBackWrites(open);
    open.writeFailed = true;
    // Nothing of this save is left on disk, so a signal may now act and
    // another writer may go on; the handler's window must not wait for the
    // user with signals held or the file locked.
    pc::ReleaseTermination();
    pc::UnlockForWriting(open.fd);
    pc::Fail("write", open.name, reason);
    return;
  }
  open.position += static_cast<int64_t>(bytes.size());
}

void CloseFile(int16_t channel) {
  if (channel != pc::FileChannel || dos.channel.fd < 0) return;
  std::string name = dos.channel.name;
  std::string reason = pc::ReleaseChannel();
  if (!reason.empty()) pc::Fail("close", name, reason);
}

void LoadMemoryImage(const std::string& name, std::vector<int16_t>& array, int32_t index) {
  std::filesystem::path host;
  int fd = pc::OpenRegularFile("load", name, false, host);
  if (fd < 0) return;
  struct Closer {
    int fd;
    ~Closer() { pc::hostfs::Close(fd); }
  } closer{fd};
  unsigned char header[pc::ImageHeaderBytes];
  if (!pc::ReadFully(fd, reinterpret_cast<char*>(header), sizeof header, 0)) {
    pc::Fail("load", name, pc::ShortReadReason("the header is incomplete"));
    return;
  }
  size_t length = header[5] + 256u * header[6];
  size_t words = (length + 1) / 2;
  if (index < 0 || static_cast<size_t>(index) > array.size() || words > array.size() - static_cast<size_t>(index)) {
    pc::Fail("load", name, "the data does not fit in the array");
    return;
  }
  std::string data(length, '\0');
  if (!pc::ReadFully(fd, data.data(), length, pc::ImageHeaderBytes)) {
    pc::Fail("load", name, pc::ShortReadReason("the data is incomplete"));
    return;
  }
  for (size_t i = 0; i < length; ++i) {
    auto& word = array[static_cast<size_t>(index) + i / 2];
    uint16_t value = static_cast<uint16_t>(word);
    uint16_t byte = static_cast<unsigned char>(data[i]);
    value = (i % 2 == 0) ? static_cast<uint16_t>((value & 0xFF00) | byte)
                         : static_cast<uint16_t>((value & 0x00FF) | (byte << 8));
    word = static_cast<int16_t>(value);
  }
  pc::NotePictureFile(array, name);
}

FileIdentity ChannelFileIdentity(int16_t channel) {
  FileIdentity identity;
  if (channel != pc::FileChannel || dos.channel.fd < 0 ||
      !pc::IdentifyFile(dos.channel.fd, identity.device, identity.inode))
    return {};
  return identity;
}

int16_t LastFileError() { return dos.lastError; }

void Arm(ErrorHandler handler) { dos.trap.handler = handler; }

void Disarm() { dos.trap.handler = nullptr; }

void EndProgram(int status) {
  pc::ReleaseChannel();
  throw ProgramEnd{status};
}
