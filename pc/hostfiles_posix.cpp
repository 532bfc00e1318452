// The POSIX side of the host file helpers.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/hostfiles.h"

namespace pc {

// Reads exactly count bytes at offset into buffer; false on a short read,
// with errno 0 when the file simply ended.
bool ReadFully(int fd, char* buffer, size_t count, int64_t offset) {
  size_t done = 0;
  while (done < count) {
    ssize_t got = ::pread(fd, buffer + done, count - done, offset + static_cast<int64_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = 0;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

bool WriteFully(int fd, const char* buffer, size_t count, int64_t offset) {
  // Past a file-size limit the write fails with EFBIG, as SIGXFSZ is ignored.
  size_t done = 0;
  while (done < count) {
    ssize_t put = ::pwrite(fd, buffer + done, count - done, offset + static_cast<int64_t>(done));
    // An interrupted call has written nothing, so the same piece is tried again. After a partial
    // write, say 4 of 10 bytes, the next call takes the remaining 6 from buffer + 4 at offset + 4.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

bool IdentifyFile(int fd, uint64_t& device, uint64_t& index) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return false;
  device = static_cast<uint64_t>(status.st_dev);
  index = static_cast<uint64_t>(status.st_ino);
  return true;
}

std::string ErrnoReason(int number) {
  std::string reason = std::strerror(number);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return reason;
}

const char* EntryKind(mode_t mode) {
  if (S_ISREG(mode)) return "it is a regular file";
  if (S_ISLNK(mode)) return "it is a symbolic link";
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISFIFO(mode)) return "it is a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a regular file";
}

}  // namespace pc
