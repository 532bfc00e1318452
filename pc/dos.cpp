// DOS file services on channel 1, the memory image load and the error trap.
// Reads go straight to a host file handle at the channel's position. A file
// open for writing is locked from the open to the close, so that what a
// save checks after opening is still so when it writes, for every other
// Tonnager; its writes are kept, in order, as DOS keeps them in its
// buffers, and the close hands them to the writer (hostio/hostwriter.h), which
// writes them whole or not at all and makes them safe on disk. A read sees
// the writes kept.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "hostio/hostfs.h"
#include "pc/dos.h"
#include "pc/dos_internal.h"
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

// The length of the file as the program sees it: the writes kept that
// reach past the end of what the disk holds lengthen it.
int64_t SizeWithWrites(const ChannelState& channel, int64_t size) {
  for (const BytesAt& write : channel.pending)
    size = std::max(size, write.offset + static_cast<int64_t>(write.bytes.size()));
  return size;
}

// The writes kept laid over bytes read at offset, in the order made.
void LayWritesOver(const ChannelState& channel, int64_t offset, std::string& bytes) {
  const int64_t end = offset + static_cast<int64_t>(bytes.size());
  for (const BytesAt& write : channel.pending) {
    const int64_t from = std::max(offset, write.offset);
    const int64_t to = std::min(end, write.offset + static_cast<int64_t>(write.bytes.size()));
    for (int64_t at = from; at < to; ++at)
      bytes[static_cast<size_t>(at - offset)] = write.bytes[static_cast<size_t>(at - write.offset)];
  }
}

std::string ShortReadReason(const char* what) {
  return errno == 0 ? std::string(what) : ErrnoReason(errno);
}

void Fail(const std::string& operation, const std::string& file, const std::string& reason,
          int16_t error = GeneralFailureError) {
  dos.lastError = error;
  RaiseFailure(operation, file, reason);
}

// A failure that a handler will take gets a line on standard error too:
// the program's window cannot say which host call failed. (Without a
// handler RaiseFailure says it as it ends the program.)
void TellIfTrapped(const std::string& operation, const std::string& file, const std::string& reason) {
  if (dos.trap.handler != nullptr && !dos.trap.handlerRunning) TellFailure(operation, file, reason);
}

// A host call that failed on the file open for writing.
void FailHostCall(const std::string& operation, const std::string& reason, int16_t error) {
  const std::string& file = dos.channel.name;
  if (dos.channel.mode == FileMode::ByteAccess) TellIfTrapped(operation, file, reason);
  Fail(operation, file, reason, error);
}

// The front end's hooks, told of the writer's writes into the host file.
WriteMirror MirrorOf(const std::filesystem::path& host) {
  WriteMirror mirror;
  if (fileHooks.afterWriting)
    mirror.written = [host](int64_t offset, const std::string& bytes) { return fileHooks.afterWriting(host, offset, bytes); };
  if (fileHooks.afterClosing) mirror.finished = [host] { return fileHooks.afterClosing(host); };
  return mirror;
}

// Closes channel 1; a file open for writing gets the writes kept first.
// The report says what became of them (nothing failed when nothing was open
// or the file was only read).
WriteReport ReleaseChannel() {
  ChannelState& channel = dos.channel;
  if (channel.fd < 0) return {};
  WriteReport report;
  if (channel.mode == FileMode::ByteAccess) {
    report = WriteLocked(channel.fd, channel.pending, MirrorOf(channel.host));
    FinishWriting(channel.fd, report);
  } else {
    (void)hostfs::Close(channel.fd);
  }
  channel = ChannelState{};
  return report;
}

// Said once a run, of the first file opened for writing where it is so.
void NoteLockWithinMount(int fd, const std::string& name) {
  static bool noted = false;
  if (noted || !LockHoldsOnlyWithinMount(fd)) return;
  noted = true;
  TellFailure("", name, LockWithinMountNote);
}

int16_t DosErrorOf(HostCall failed) {
  switch (failed) {
    case HostCall::Write: return WriteFaultError;
    case HostCall::Read: return ReadFaultError;
    default: return GeneralFailureError;
  }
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
  // The program's window names a file not found, read-only or locked, but
  // no other failure of the host: standard error does.
  const bool named = opened.error == FileNotFoundError || opened.error == PathNotFoundError ||
                     opened.error == AccessDeniedError || opened.error == SharingViolationError;
  if (opened.fd < 0 && forWriting && !named) TellIfTrapped(operation, dosName, opened.reason);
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
  TellFailure(operation, file, reason);
  EndProgram(3);
}

void TellFailure(const std::string& operation, const std::string& file, const std::string& reason) {
  std::string message = "tonnager: ";
  if (!operation.empty()) message += "cannot " + operation + (file.empty() ? "" : " ");
  message += file + ": " + reason + "\n";
  std::fputs(message.c_str(), stderr);
  std::fflush(stderr);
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
    // Another writer kept it locked, or the host could not lock it at all.
    const bool busy = errno == EAGAIN;
    pc::hostfs::Close(fd);
    if (!busy) pc::TellIfTrapped("open", name, reason);
    pc::Fail("open", name, reason, busy ? LockViolationError : GeneralFailureError);
    return;
  }
  if (mode == FileMode::ByteAccess) pc::NoteLockWithinMount(fd, name);
  pc::ChannelState& open = dos.channel;
  open.fd = fd;
  open.mode = mode;
  open.position = 0;
  open.name = name;
  open.host = host;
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
    std::string read(chunk, static_cast<size_t>(got));
    pc::LayWritesOver(open, offset, read);
    text += read;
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
  const int64_t onDisk = pc::FileSizeNow(open.fd);
  if (onDisk < 0) {
    pc::FailHostCall("read", pc::ErrnoReason(errno), ReadFaultError);
    return {};
  }
  const int64_t size = pc::SizeWithWrites(open, onDisk);
  if (open.position + count > size) {
    pc::Fail("read", open.name, "past the end of the file", EndOfFileError);
    return {};
  }
  std::string bytes(static_cast<size_t>(count), '\0');
  const int64_t fromDisk = std::clamp<int64_t>(onDisk - open.position, 0, count);
  if (!pc::ReadFully(open.fd, bytes.data(), static_cast<size_t>(fromDisk), open.position)) {
    if (errno != 0) {
      pc::FailHostCall("read", pc::ErrnoReason(errno), ReadFaultError);
    } else {
      pc::Fail("read", open.name, "past the end of the file", EndOfFileError);
    }
    return {};
  }
  pc::LayWritesOver(open, open.position, bytes);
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
  open.pending.push_back({open.position, bytes});
  open.position += static_cast<int64_t>(bytes.size());
}

void CloseFile(int16_t channel) {
  if (channel != pc::FileChannel || dos.channel.fd < 0) return;
  const std::string name = dos.channel.name;
  const pc::WriteReport report = pc::ReleaseChannel();
  if (report.Succeeded()) return;
  pc::TellIfTrapped("", name, report.Text());
  pc::Fail("", name, report.Text(), pc::DosErrorOf(report.failed));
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
  if (channel != pc::FileChannel || dos.channel.fd < 0) return {};
  if (!pc::IdentifyFile(dos.channel.fd, identity.device, identity.inode)) {
    pc::FailHostCall("look at", pc::ErrnoReason(errno), ReadFaultError);
    return {};
  }
  return identity;
}

int16_t LastFileError() { return dos.lastError; }

void Arm(ErrorHandler handler) { dos.trap.handler = handler; }

void Disarm() { dos.trap.handler = nullptr; }

void EndProgram(int status) {
  pc::ReleaseChannel();
  throw ProgramEnd{status};
}
