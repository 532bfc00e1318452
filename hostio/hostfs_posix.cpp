// The host file system of the DOS services on POSIX systems: openat with
// O_NOFOLLOW for every name, so a link is seen as a link and only the walk
// decides whether to follow it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "hostio/hostfs.h"
#include "hostio/hostfs_posix.h"

namespace pc::hostfs {

std::filesystem::path RealPath(const std::filesystem::path& path, std::error_code& error) {
  return std::filesystem::canonical(path, error);
}

int OpenSubfolder(int folder, const std::string& name) {
  return ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int OpenRealFolder(const std::filesystem::path& real) {
  int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const std::filesystem::path& part : real.relative_path()) {
    if (fd < 0) break;
    int next = OpenSubfolder(fd, part.string());
    ::close(fd);
    fd = next;
  }
  return fd;
}

int OpenFileIn(int folder, const std::string& name, bool forWriting) {
  const int access = forWriting ? O_RDWR : O_RDONLY;
  return ::openat(folder, name.c_str(), access | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

int Duplicate(int handle) { return ::fcntl(handle, F_DUPFD_CLOEXEC, 0); }

bool Close(int handle) { return ::close(handle) == 0; }

bool StatusIn(int folder, const std::string& name, EntryStatus& status) {
  struct stat found {};
  if (::fstatat(folder, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) return false;
  status = pc::Described(found);
  return true;
}

bool LinkTarget(int folder, const std::string& name, std::string& target) {
  target.assign(4096, '\0');
  ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
  if (length <= 0 || static_cast<size_t>(length) >= target.size()) return false;
  target.resize(static_cast<size_t>(length));
  return true;
}

std::vector<std::string> EntryNames(int folder) {
  std::vector<std::string> names;
  int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return names;
  DIR* listing = ::fdopendir(listFd);
  if (listing == nullptr) {
    ::close(listFd);
    return names;
  }
  while (const dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

// A folder moved out of the drive after the walk opened it is caught here,
// where /proc tells what the descriptor really is.
bool StillInside(int handle, const std::filesystem::path& root) {
  std::string link = "/proc/self/fd/" + std::to_string(handle);
  std::string real(4096, '\0');
  ssize_t length = ::readlink(link.c_str(), real.data(), real.size());
  if (length < 0) return errno == ENOENT;  // no /proc to ask
  real.resize(static_cast<size_t>(length));
  std::string prefix = root.string();
  if (prefix == "/") return true;
  return real.compare(0, prefix.size(), prefix) == 0 && (real.size() == prefix.size() || real[prefix.size()] == '/');
}

namespace {

// An entry of a listing taken when it is a regular file; a link, or an
// entry of no known kind, is looked up. A plain file's device is left
// unknown: a file system stacked on others (overlayfs) gives its files
// the devices of the layers below, not its folder's.
bool ListedAsFile(int folder, const dirent& entry, ListedFile& file) {
  if (entry.d_type == DT_REG) {
    file.index = entry.d_ino;
    return true;
  }
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat status {};
  if (::fstatat(folder, entry.d_name, &status, 0) != 0 || !S_ISREG(status.st_mode)) return false;
  file.device = status.st_dev;
  file.index = status.st_ino;
  struct stat itself {};
  file.throughLink = ::fstatat(folder, entry.d_name, &itself, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(itself.st_mode);
  return true;
}

}  // namespace

bool ListFiles(int folder, const std::function<bool(const std::string& name)>& wanted,
               std::vector<ListedFile>& files) {
  const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = listFd < 0 ? nullptr : ::fdopendir(listFd);
  if (listing == nullptr) {
    const int error = errno;
    if (listFd >= 0) ::close(listFd);
    errno = error;
    return false;
  }
  errno = 0;
  for (const dirent* entry; (entry = ::readdir(listing)) != nullptr; errno = 0) {
    ListedFile file;
    file.name = entry->d_name;
    if (file.name == "." || file.name == ".." || !wanted(file.name)) continue;
    if (ListedAsFile(folder, *entry, file)) files.push_back(std::move(file));
  }
  const int error = errno;
  ::closedir(listing);
  errno = error;
  return error == 0;
}

bool SameName(const std::filesystem::path& a, const std::filesystem::path& b) { return a == b; }

bool Truncate(int handle, int64_t size) { return ::ftruncate(handle, size) == 0; }

int CreateNameless(const std::filesystem::path& folder) {
#ifdef O_TMPFILE
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  // Kernels and file systems without it say so in more than one way.
  if (fd < 0 && (errno == EISDIR || errno == EINVAL || errno == ENOENT)) errno = EOPNOTSUPP;
  return fd;
#else
  (void)folder;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

bool NameNameless(int handle, const std::filesystem::path& to) {
  // AT_EMPTY_PATH needs a privilege; /proc names the file for anyone.
  const std::string self = "/proc/self/fd/" + std::to_string(handle);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void RemoveIfSame(const std::filesystem::path& name, int handle) {
  struct stat named {}, open {};
  if (::lstat(name.c_str(), &named) != 0 || ::fstat(handle, &open) != 0) return;
  if (named.st_dev == open.st_dev && named.st_ino == open.st_ino) ::unlink(name.c_str());
}

bool MoveInto(const std::filesystem::path& from, const std::filesystem::path& to, bool replace) {
#ifdef RENAME_NOREPLACE
  if (!replace) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
  }
#else
  (void)replace;
#endif
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace pc::hostfs
