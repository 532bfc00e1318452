// The writer of a file's bytes in place, the same on every host: the
// lock's wait, the writes and their putting back, and the report.
#include "hostio/hostwriter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "hostio/hostfiles.h"
#include "hostio/hostwriter_host.h"

namespace pc {

namespace {

using Clock = std::chrono::steady_clock;

// A save or a set holds the lock for a few writes and a flush. While the
// file keeps changing, the writers ahead are getting through and the wait
// goes on; a lock kept while the file stands still this long means its
// holder is stuck.
constexpr auto StillLimit = std::chrono::milliseconds(LockStillLimitMilliseconds);
constexpr auto WaitLimit = std::chrono::seconds(LockWaitLimitSeconds);
constexpr auto LockPause = std::chrono::milliseconds(10);

// The run whose waits share one limit, for the thread that started it.
struct WaitRun {
  int depth = 0;
  Clock::time_point deadline;
  Clock::duration still = StillLimit;
};
thread_local WaitRun waitRun;

HostCallFault hostCallFault;

}  // namespace

LockWaitRun::LockWaitRun(std::chrono::milliseconds limit, std::chrono::milliseconds still) {
  if (waitRun.depth++ > 0) return;
  waitRun.deadline = Clock::now() + limit;
  waitRun.still = still;
}

LockWaitRun::~LockWaitRun() {
  if (--waitRun.depth == 0) waitRun.still = StillLimit;
}

bool LockForWriting(int fd, std::string& reason) {
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = waitRun.depth > 0 ? waitRun.deadline : start + WaitLimit;
  int64_t seen = FileChangeStamp(fd);
  Clock::time_point stillSince = start;
  bool watching = false;
  for (;;) {
    const LockAttempt attempt = TryWriterLock(fd);
    if (attempt != LockAttempt::HeldByAnother) {
      const int error = errno;
      if (watching) ReleaseTermination();
      if (attempt == LockAttempt::Taken) return true;
      reason = "cannot be locked for writing: " + ErrnoReason(error);
      errno = error == EAGAIN ? EIO : error;
      return false;
    }
    if (!watching) WatchTermination();
    watching = true;
    const Clock::time_point now = Clock::now();
    if (TerminationSignalWaiting() || now >= deadline || now - stillSince >= waitRun.still) break;
    std::this_thread::sleep_for(LockPause);
    if (const int64_t stamp = FileChangeStamp(fd); stamp != seen) {
      seen = stamp;
      stillSince = Clock::now();
    }
  }
  reason = TerminationSignalWaiting() ? "the wait for another program writing to it was interrupted"
                                      : "another program is still writing to it";
  // A signal that ended the wait acts here.
  ReleaseTermination();
  errno = EAGAIN;
  return false;
}

const char* HostCallName(HostCall call) {
  switch (call) {
    case HostCall::Status: return "status";
    case HostCall::Lock: return "lock";
    case HostCall::Read: return "read";
    case HostCall::Write: return "write";
    case HostCall::Flush: return "flush";
    case HostCall::Close: return "close";
    default: return "none";
  }
}

namespace {

std::string BytesAlreadyWritten(size_t count) {
  return count == 1 ? "the byte already written" : "the " + std::to_string(count) + " bytes already written";
}

const char* WhatFailed(HostCall call) {
  switch (call) {
    case HostCall::Status: return "cannot be looked at: ";
    case HostCall::Lock: return "cannot be locked for writing: ";
    case HostCall::Read: return "cannot be read: ";
    case HostCall::Flush: return "cannot be made safe on disk: ";
    case HostCall::Close: return "was written, but closing it failed: ";
    default: return "cannot be written: ";
  }
}

}  // namespace

std::string WriteReport::Text() const {
  if (Succeeded()) return {};
  std::string text = WhatFailed(failed) + reason;
  if (failed == HostCall::Close) return text;
  if (bytesWritten == 0) return text + "; nothing of it was changed";
  if (!putBack) return text + "; putting back " + BytesAlreadyWritten(bytesWritten) + " failed too";
  return text + "; " + BytesAlreadyWritten(bytesWritten) + (bytesWritten == 1 ? " was" : " were") + " put back";
}

int64_t FileSizeNow(int fd) {
  EntryStatus status;
  return HandleStatus(fd, status) ? status.size : -1;
}

namespace {

// Changes that lie side by side, one after the other, become one run.
std::vector<BytesAt> Runs(const std::vector<BytesAt>& changes) {
  std::vector<BytesAt> runs;
  for (const BytesAt& change : changes) {
    if (change.bytes.empty()) continue;
    if (!runs.empty() && runs.back().offset + static_cast<int64_t>(runs.back().bytes.size()) == change.offset)
      runs.back().bytes += change.bytes;
    else
      runs.push_back(change);
  }
  return runs;
}

void Fails(WriteReport& report, HostCall call, std::string reason) {
  report.failed = call;
  report.reason = std::move(reason);
}

// What each run replaces, up to the end of the file: false after the
// failure went into report.
bool ReadReplaced(int fd, const std::vector<BytesAt>& runs, int64_t size, std::vector<std::string>& replaced,
                  WriteReport& report) {
  for (const BytesAt& run : runs) {
    const int64_t inside = std::clamp<int64_t>(size - run.offset, 0, static_cast<int64_t>(run.bytes.size()));
    std::string bytes(static_cast<size_t>(inside), '\0');
    if (!ReadFully(fd, bytes.data(), bytes.size(), run.offset)) {
      Fails(report, HostCall::Read, errno == 0 ? "the file ended early" : ErrnoReason(errno));
      return false;
    }
    replaced.push_back(std::move(bytes));
  }
  return true;
}

// One run as far as the host takes it; put is what reached the file.
bool WriteRun(int fd, const BytesAt& run, size_t& put) {
  put = 0;
  while (put < run.bytes.size()) {
    const int64_t done = WriteAt(fd, run.bytes.data() + put, run.bytes.size() - put, run.offset + int64_t(put));
    if (done <= 0) {
      if (done == 0) errno = ENOSPC;
      return false;
    }
    put += static_cast<size_t>(done);
  }
  return true;
}

// The first count bytes written, of the runs in order, put back newest
// first, the file's length too; then flushed. False when any of it failed.
bool PutBack(int fd, const std::vector<BytesAt>& runs, const std::vector<std::string>& replaced, size_t count,
             int64_t size, const WriteMirror& mirror) {
  std::vector<BytesAt> back;
  for (size_t i = 0; i < runs.size() && count > 0; i++) {
    const size_t written = std::min(count, runs[i].bytes.size());
    back.push_back({runs[i].offset, replaced[i].substr(0, written)});
    count -= written;
  }
  bool whole = true;
  for (auto run = back.rbegin(); run != back.rend(); ++run) {
    if (run->bytes.empty()) continue;
    whole = WriteFully(fd, run->bytes.data(), run->bytes.size(), run->offset) && whole;
    if (mirror.written) (void)mirror.written(run->offset, run->bytes);
  }
  const int64_t now = FileSizeNow(fd);
  if (now > size) whole = CutTo(fd, size) && whole;
  return FlushToDisk(fd) && whole && now >= 0;
}

// The runs written in order, flushed, and the mirror told that they are
// done (told); false after the failure went into report, with the bytes
// that reached the file counted.
bool WriteAndFlush(int fd, const std::vector<BytesAt>& runs, const WriteMirror& mirror, WriteReport& report,
                   bool& told) {
  for (const BytesAt& run : runs) {
    size_t put = 0;
    const bool whole = WriteRun(fd, run, put);
    report.bytesWritten += put;
    if (!whole) {
      Fails(report, HostCall::Write, ErrnoReason(errno));
      return false;
    }
    if (std::string reason = mirror.written ? mirror.written(run.offset, run.bytes) : ""; !reason.empty()) {
      Fails(report, HostCall::Write, reason);
      return false;
    }
  }
  if (!FlushToDisk(fd)) {
    Fails(report, HostCall::Flush, ErrnoReason(errno));
    return false;
  }
  told = true;
  if (std::string reason = mirror.finished ? mirror.finished() : ""; !reason.empty()) {
    Fails(report, HostCall::Flush, reason);
    return false;
  }
  return true;
}

}  // namespace

WriteReport WriteLocked(int fd, const std::vector<BytesAt>& changes, const WriteMirror& mirror) {
  WriteReport report;
  const std::vector<BytesAt> runs = Runs(changes);
  const int64_t size = runs.empty() ? 0 : FileSizeNow(fd);
  std::vector<std::string> replaced;
  bool told = false;
  if (size < 0) {
    Fails(report, HostCall::Status, ErrnoReason(errno));
  } else if (ReadReplaced(fd, runs, size, replaced, report) && !runs.empty()) {
    IgnoreFileSizeSignal();
    HoldTermination();
    if (!WriteAndFlush(fd, runs, mirror, report, told) && report.bytesWritten > 0)
      report.putBack = PutBack(fd, runs, replaced, report.bytesWritten, size, mirror);
    ReleaseTermination();
  }
  // A mirror is told once that the writes are over, whatever came of them.
  if (!told && mirror.finished) (void)mirror.finished();
  return report;
}

void FinishWriting(int fd, WriteReport& report) {
  if (fd < 0) return;
  UnlockForWriting(fd);
  if (!CloseWritten(fd) && report.Succeeded()) Fails(report, HostCall::Close, ErrnoReason(errno));
}

void SetHostCallFault(HostCallFault fault) { hostCallFault = std::move(fault); }

int InjectedFault(HostCall call) {
  if (!hostCallFault) return 0;
  const int fault = hostCallFault(call);
  if (fault != 0) errno = fault == ShortWrite ? 0 : fault;
  return fault;
}

}  // namespace pc
