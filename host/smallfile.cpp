/*
 * Reads a whole small file into memory or says why not, within the caller's bounds on size and
 * line length. ReadSmallFile opens first and then checks the open descriptor, so the type and size
 * belong to the very file that is read. The text is handed out only with read set; after a refusal
 * it is empty and skipped holds the reason, for a missing file too.
 */
#include "host/smallfile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "hostio/hostfiles.h"

namespace host {

namespace {

// Closes the descriptor on every way out of ReadSmallFile. It must not be copied, as both copies
// would close the same number.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The 1-based number of the first line longer than longest, 0 when none is.
size_t OverlongLine(const std::string& text, size_t longest) {
  size_t number = 1;
  for (size_t start = 0; start <= text.size(); number++) {
    // A last line without "\n" ends at the text's size, since find gives npos there.
    size_t end = std::min(text.find('\n', start), text.size());
    size_t length = end - start;
    // "abc\r\n" counts as 3 bytes; testing length first keeps end - 1 from reaching back before
    // the line.
    if (length > 0 && text[end - 1] == '\r') length--;
    if (length > longest) return number;
    start = end + 1;
  }
  return 0;
}

// Reads at most limit + 1 bytes, so that a file grown past its size shows.
bool ReadUpTo(int fd, size_t limit, std::string& text) {
  text.assign(limit + 1, '\0');
  size_t done = 0;
  while (done < text.size()) {
    // One read may return less than asked, so the loop goes on until the buffer is full or 0 marks
    // the file's end.
    const int64_t got = pc::ReadAt(fd, text.data() + done, text.size() - done, static_cast<int64_t>(done));
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  text.resize(done);
  return true;
}

}  // namespace

std::string ByteCount(size_t bytes) {
  // Only exact multiples take the larger unit, so no figure is rounded: 65536 is "64 KiB", 1536
  // stays "1536 bytes".
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

SmallFile ReadSmallFile(const std::filesystem::path& file, const SmallFileLimits& limits) {
  SmallFile result;
  // OpenExisting never waits for a FIFO's writer.
  Descriptor opened{pc::OpenExisting(file, false)};
  pc::EntryStatus status;
  if (opened.fd < 0) {
    // errno has to be read before another call can change it.
    result.missing = errno == ENOENT;
    result.skipped = pc::ErrnoReason(errno);
    return result;
  }
  if (!pc::HandleStatus(opened.fd, status)) {
    result.skipped = pc::ErrnoReason(errno);
    return result;
  }
  if (status.type != pc::EntryType::Regular) {
    result.skipped = pc::EntryKind(status.type);
    return result;
  }
  const std::string tooLarge = "it holds more than " + ByteCount(limits.mostBytes);
  if (static_cast<uintmax_t>(status.size) > limits.mostBytes) {
    result.skipped = tooLarge;
    return result;
  }
  if (!ReadUpTo(opened.fd, limits.mostBytes, result.text)) {
    result.skipped = pc::ErrnoReason(errno);
    result.text.clear();
    return result;
  }
  // With a bound of 65536 up to 65537 bytes are read, so a file that grew after its size was
  // checked is still caught here.
  if (result.text.size() > limits.mostBytes) {
    result.skipped = tooLarge;
  } else if (const size_t line = OverlongLine(result.text, limits.longestLine); line != 0) {
    result.skipped = "line " + std::to_string(line) + " is longer than " + ByteCount(limits.longestLine);
  } else {
    result.read = true;
    return result;
  }
  result.text.clear();
  return result;
}

}  // namespace host
