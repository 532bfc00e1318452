// The POSIX side of the host file helpers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "hostio/hostfiles.h"
#include "hostio/hostfs_posix.h"
#include "hostio/hostwriter.h"

namespace pc {

namespace {

EntryType TypeOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryType::Regular;
  if (S_ISDIR(mode)) return EntryType::Folder;
  if (S_ISLNK(mode)) return EntryType::Link;
  if (S_ISFIFO(mode)) return EntryType::Fifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return EntryType::Device;
  if (S_ISSOCK(mode)) return EntryType::Socket;
  return EntryType::Other;
}

}  // namespace

// readOnly means that no write bit is set for owner, group or others: 0444 & 0222 is 0, while 0644
// leaves 0200. It does not say whether this process may write; MayWrite asks that.
EntryStatus Described(const struct stat& status) {
  EntryStatus entry;
  entry.type = TypeOf(status.st_mode);
  entry.readOnly = (status.st_mode & 0222) == 0;
  entry.size = static_cast<int64_t>(status.st_size);
  entry.modified = status.st_mtime;
  entry.device = static_cast<uint64_t>(status.st_dev);
  entry.index = static_cast<uint64_t>(status.st_ino);
  return entry;
}

bool PathStatus(const std::filesystem::path& path, EntryStatus& status, bool followLinks) {
  struct stat found {};
  if ((followLinks ? ::stat(path.c_str(), &found) : ::lstat(path.c_str(), &found)) != 0) return false;
  status = Described(found);
  return true;
}

namespace {

// fstat, through the writer's fault seam.
bool StatusOf(int fd, struct stat& found) {
  // A positive fault skips the real call and is then handled as a failure of it, by errno. An
  // interrupted call is made again.
  for (;;) {
    if (InjectedFault(HostCall::Status) <= 0 && ::fstat(fd, &found) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

bool HandleStatus(int fd, EntryStatus& status) {
  struct stat found {};
  if (!StatusOf(fd, found)) return false;
  status = Described(found);
  return true;
}

// AT_EACCESS asks for the effective user and group, the ones an open would be judged by; plain
// access() goes by the real ones.
bool MayWrite(const std::filesystem::path& file) { return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0; }

int OpenExisting(const std::filesystem::path& file, bool forWriting) {
  // O_NONBLOCK keeps the open of a FIFO for reading from waiting for a writer, and O_NOCTTY keeps
  // a terminal from becoming the controlling one. What kind of entry was opened is left for the
  // caller to check.
  return ::open(file.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

// Opened as named, then asked where it is, so that no folder above it
// needs to be readable.
int OpenFolder(const std::filesystem::path& folder, std::filesystem::path& real) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::string held(4096, '\0');
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), held.data(), held.size());
  // readlink cuts a long path without an error, so a result that fills all 4096 bytes may be
  // incomplete and the canonical path is used instead.
  if (length > 0 && static_cast<size_t>(length) < held.size()) {
    held.resize(static_cast<size_t>(length));
    real = held;
    return fd;
  }
  std::error_code error;
  real = std::filesystem::canonical(folder, error);  // no /proc to ask
  if (!error) return fd;
  ::close(fd);
  // Set after the close, which could overwrite errno.
  errno = error.value();
  return -1;
}

int CreateNewFile(const std::filesystem::path& file) {
  // O_CREAT with O_EXCL makes the call fail on any existing name, a dangling link included. The
  // umask takes its bits off 0666.
  return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int64_t ReadAt(int fd, char* buffer, size_t count, int64_t offset) {
  for (;;) {
    const ssize_t got = InjectedFault(HostCall::Read) > 0 ? -1 : ::pread(fd, buffer, count, offset);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// Past a file-size limit a write fails with EFBIG, as SIGXFSZ is ignored.
int64_t WriteAt(int fd, const char* buffer, size_t count, int64_t offset) {
  for (;;) {
    const int fault = InjectedFault(HostCall::Write);
    // Cuts the write to one byte, so that callers such as WriteFully have to continue after a
    // partial write.
    if (fault == ShortWrite && count > 1) count = 1;
    const ssize_t put = fault > 0 ? -1 : ::pwrite(fd, buffer, count, offset);
    if (put >= 0 || errno != EINTR) return put;
  }
}

bool FlushToDisk(int fd) {
  for (;;) {
    // fsync is not reached when a fault is injected.
    if (InjectedFault(HostCall::Flush) <= 0 && ::fsync(fd) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool IdentifyFile(int fd, uint64_t& device, uint64_t& index) {
  struct stat status {};
  if (!StatusOf(fd, status)) return false;
  device = static_cast<uint64_t>(status.st_dev);
  index = static_cast<uint64_t>(status.st_ino);
  return true;
}

bool LocalTime(std::time_t seconds, std::tm& local) { return ::localtime_r(&seconds, &local) != nullptr; }

// A hard link cannot replace a file. Where the folder allows no links, the
// name is claimed by creating it empty, then the file renamed over the claim.
bool MoveToNewName(const std::filesystem::path& from, const std::filesystem::path& to) {
  // link fails with EEXIST if the name is taken, so the test and the naming are one step. For a
  // moment the file has both names, until the old one is removed.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // O_EXCL keeps the rule that a taken name is refused: rename alone would silently replace a file
  // already there.
  const int claim = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (claim < 0) return false;
  ::close(claim);
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  // The empty claim is removed so that a failed move does not leave it behind, and the reason of
  // the rename is kept over the unlink.
  const int error = errno;
  ::unlink(to.c_str());
  errno = error;
  return false;
}

}  // namespace pc
