// The host file helpers that read the same on every system.
#include <cerrno>
#include <cstring>

#include "pc/hostfiles.h"

namespace pc {

// Going through u8string makes the path constructor take the bytes as UTF-8; a plain std::string
// would be read in the host's narrow encoding.
std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ErrnoReason(int number) {
#ifdef _WIN32
  // What a sharing or lock violation comes to (SetErrnoFromSystem).
  if (number == EBUSY) return "another program is using it";
#endif
  std::string reason = std::strerror(number);
  // Only a leading ASCII capital is lowered, whatever the locale, so the text can follow a colon
  // in a message.
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return reason;
}

bool ReadFully(int fd, char* buffer, size_t count, int64_t offset) {
  size_t done = 0;
  while (done < count) {
    const int64_t got = ReadAt(fd, buffer + done, count - done, offset + static_cast<int64_t>(done));
    if (got <= 0) {
      // Reaching the end sets no errno, so a stale value is cleared here to keep it apart from a
      // real failure.
      if (got == 0) errno = 0;
      return false;
    }
    // With count 10 at offset 100, a first read of 4 makes the next ask for 6 bytes at 104.
    done += static_cast<size_t>(got);
  }
  return true;
}

bool WriteFully(int fd, const char* buffer, size_t count, int64_t offset) {
  size_t done = 0;
  while (done < count) {
    const int64_t put = WriteAt(fd, buffer + done, count - done, offset + static_cast<int64_t>(done));
    if (put <= 0) {
      // Giving up on zero progress also keeps the loop from spinning forever.
      if (put == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

// The texts are literals, so callers never free them.
const char* EntryKind(EntryType type) {
  switch (type) {
    case EntryType::Regular: return "it is a regular file";
    case EntryType::Link: return "it is a symbolic link";
    case EntryType::Folder: return "it is a folder";
    case EntryType::Fifo: return "it is a FIFO";
    case EntryType::Device: return "it is a device";
    case EntryType::Socket: return "it is a socket";
    default: return "it is not a regular file";
  }
}

}  // namespace pc
