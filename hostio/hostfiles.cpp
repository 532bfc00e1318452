// The host file helpers that read the same on every system.
#include <cerrno>
#include <cstring>
#include <random>

#include "hostio/hostfiles.h"
#include "hostio/hostfs.h"

namespace pc {

// The bytes are copied unchanged into a u8string, the type that makes path read them as UTF-8 on
// every host.
std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Only an ASCII capital at the start is lowered, so that the reason can follow other words in a
// message.
std::string ErrnoReason(int number) {
#ifdef _WIN32
  // What a sharing or lock violation comes to (SetErrnoFromSystem).
  if (number == EBUSY) return "another program is using it";
#endif
  std::string reason = std::strerror(number);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return reason;
}

// A short read is continued where it stopped: 100 bytes wanted and 60 got means the next call asks
// for 40 at offset + 60. The caller tells an early end of the file from a failure by errno being
// 0.
bool ReadFully(int fd, char* buffer, size_t count, int64_t offset) {
  size_t done = 0;
  while (done < count) {
    const int64_t got = ReadAt(fd, buffer + done, count - done, offset + static_cast<int64_t>(done));
    if (got <= 0) {
      if (got == 0) errno = 0;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

bool WriteFully(int fd, const char* buffer, size_t count, int64_t offset) {
  size_t done = 0;
  while (done < count) {
    const int64_t put = WriteAt(fd, buffer + done, count - done, offset + static_cast<int64_t>(done));
    if (put <= 0) {
      // A write that returns 0 sets no errno, so a reason is given here; without it the caller
      // would report a stale one.
      if (put == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

// A negative folder, as a failed OpenFolder returns, is ignored.
void CloseFolder(int folder) {
  if (folder >= 0) hostfs::Close(folder);
}

namespace {

// Whether target lies below root, name for name as the host compares them.
bool LiesBelow(const std::filesystem::path& target, const std::filesystem::path& root) {
  // Compared part by part and not as strings, so /games2/a does not pass as being below /games.
  // The root itself is not below the root: at least one part must remain.
  auto part = target.begin();
  for (const std::filesystem::path& rootPart : root) {
    if (rootPart.empty()) continue;  // a trailing separator
    if (part == target.end() || !hostfs::SameName(*part, rootPart)) return false;
    ++part;
  }
  return part != target.end();
}

// Why the file open as fd is not the one the listing showed; empty when it is.
std::string ListedFileProblem(int fd, const std::filesystem::path& real, const ListedFile& file,
                              EntryStatus& status) {
  // The checks look at the open descriptor and not at the name, so a swap of the entry after the
  // open cannot change their outcome.
  if (!HandleStatus(fd, status)) return ErrnoReason(errno);
  if (status.type != EntryType::Regular)
    return std::string("was replaced after the folder was listed: ") + EntryKind(status.type);
  if (file.throughLink && !hostfs::StillInside(fd, real)) return "leads out of the folder since it was listed";
  // A device or index of 0 means the listing could not tell, and that part is then not compared.
  if ((file.device != 0 && status.device != file.device) || (file.index != 0 && status.index != file.index))
    return "was replaced by another file after the folder was listed";
  return {};
}

}  // namespace

bool ListRegularFiles(int folder, const std::filesystem::path& real,
                      const std::function<bool(const std::string& name)>& wanted, std::vector<ListedFile>& files) {
  if (!hostfs::ListFiles(folder, wanted, files)) return false;
  for (ListedFile& file : files) {
    if (!file.throughLink) continue;
    std::error_code error;
    file.target = hostfs::RealPath(real / PathFromUtf8(file.name), error);
    // A link whose target cannot be resolved counts as leading outside.
    file.leadsOutside = error || !LiesBelow(file.target, real);
  }
  return true;
}

int OpenListedFile(int folder, const std::filesystem::path& real, const ListedFile& file, bool forWriting,
                   EntryStatus& status, std::string& reason) {
  // A plain entry is opened relative to the held folder, which still names the same folder if its
  // path is changed meanwhile. A link has to be followed, so it is opened by path and
  // ListedFileProblem checks where it led.
  const int fd = file.throughLink ? OpenExisting(real / PathFromUtf8(file.name), forWriting)
                                  : hostfs::OpenFileIn(folder, file.name, forWriting);
  if (fd < 0) {
    // ELOOP on an entry listed as plain means a link now stands under its name.
    const bool becameLink = errno == ELOOP && !file.throughLink;
    reason = becameLink ? "was replaced by a link after the folder was listed" : ErrnoReason(errno);
    return -1;
  }
  reason = ListedFileProblem(fd, real, file, status);
  if (reason.empty()) return fd;
  hostfs::Close(fd);
  return -1;
}

namespace {

constexpr int RandomNameAttempts = 100;

// A new file of folder under a random hidden name; -1 with errno.
int CreateRandomlyNamed(const std::filesystem::path& folder, std::filesystem::path& file) {
  static const char* const Hex = "0123456789abcdef";
  std::random_device random;
  // Sixteen hex digits of four random bits each make 64 bits, so a clash is rare. Only EEXIST
  // leads to another try; other failures, such as a folder that may not be written, would just
  // repeat.
  for (int attempt = 0; attempt < RandomNameAttempts; ++attempt) {
    std::string name = ".tonnager-";
    for (int i = 0; i < 16; ++i) name += Hex[random() & 0xF];
    file = folder / (name + ".part");
    const int fd = CreateNewFile(file);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The whole file under the first free name; false with errno.
bool TakeFirstFreeName(int fd, const std::filesystem::path& folder, const std::filesystem::path* temporary,
                       const std::function<std::string(int n)>& name, int attempts, std::filesystem::path& placed) {
  // With a null temporary the file has no name yet and gets its first from the descriptor;
  // otherwise the temporary is moved. Only a taken name goes on to n + 1. placed is overwritten at
  // each try, so it means something only on success.
  for (int n = 1; n <= attempts; ++n) {
    placed = folder / PathFromUtf8(name(n));
    if (temporary == nullptr ? hostfs::NameNameless(fd, placed) : MoveToNewName(*temporary, placed)) return true;
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

}  // namespace

bool WriteNewFile(const std::filesystem::path& folder, const char* bytes, size_t count,
                  const std::function<std::string(int n)>& name, int attempts, std::filesystem::path& placed) {
  std::filesystem::path temporary;
  int fd = hostfs::CreateNameless(folder);
  const bool nameless = fd >= 0;
  // Only a host or file system without nameless files leads to the named temporary; other errors
  // are final.
  if (!nameless && errno == EOPNOTSUPP) fd = CreateRandomlyNamed(folder, temporary);
  if (fd < 0) return false;
  // The order matters: the bytes are written and flushed before the file takes its final name, so
  // no reader finds a half-written file under it.
  bool done = WriteFully(fd, bytes, count, 0) && FlushToDisk(fd) &&
              TakeFirstFreeName(fd, folder, nameless ? nullptr : &temporary, name, attempts, placed);
  // Kept because the clean-up and the close below may change errno, and the caller needs the
  // reason of the first failure.
  const int error = errno;
  // This must come before the close, since the open descriptor is what the temporary's name is
  // compared with. A nameless file needs no removal: it vanishes when closed.
  if (!done && !nameless) hostfs::RemoveIfSame(temporary, fd);
  if (!hostfs::Close(fd) && done) return false;
  errno = error;
  return done;
}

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
