// Folder listings on POSIX hosts: the kind of each name from the listing's
// d_type, read on Linux with getdents64 straight into a buffer (no look-up
// of the folder, no descriptor flags); the kernel's file systems known by
// statfs and from the mount table.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "host/listing.h"

namespace host {

namespace fs = std::filesystem;

namespace {

ListedKind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return ListedKind::Folder;
  if (S_ISREG(mode)) return ListedKind::File;
  if (S_ISLNK(mode)) return ListedKind::Link;
  return ListedKind::Other;
}

ListedKind KindOf(int folder, unsigned char type, const char* name) {
  switch (type) {
    case DT_DIR: return ListedKind::Folder;
    case DT_REG: return ListedKind::File;
    case DT_LNK: return ListedKind::Link;
    // Some file systems do not fill in the type; only these names cost the look-up below.
    case DT_UNKNOWN: break;
    default: return ListedKind::Other;
  }
  struct stat status {};
  // The name is looked up relative to the open folder, so no full path is built. A name that
  // cannot be looked up, for instance one deleted since it was listed, becomes Other and does not
  // fail the listing.
  if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return ListedKind::Other;
  return KindOfMode(status.st_mode);
}

void AddName(FolderListing& listing, int fd, unsigned char type, const char* name) {
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
  listing.names.push_back({name, KindOf(fd, type, name)});
}

#ifdef __linux__
// File systems whose folders hold the kernel's state, never a game; walking
// them costs much (/proc's tasks) or waits (autofs mounts on a look).
constexpr std::pair<uint32_t, const char*> PseudoFileSystems[] = {
    {0x9fa0, "proc"},         {0x62656572, "sysfs"},     {0x1cd1, "devpts"},
    {0x64626720, "debugfs"},  {0x74726163, "tracefs"},   {0x27e0eb, "cgroup"},
    {0x63677270, "cgroup2"},  {0x73636673, "securityfs"}, {0x6165676c, "pstore"},
    {0xcafe4a11, "bpf"},      {0x62656570, "configfs"},  {0x65735543, "fusectl"},
    {0xf97cff8c, "selinuxfs"}, {0x42494e4d, "binfmt_misc"}, {0x19800202, "mqueue"},
    {0xde5e81e4, "efivarfs"}, {0x0187, "autofs"},        {0x958458f6, "hugetlbfs"},
};

// The mount table gives a type by name and statfs gives it by number; both are checked against the
// one table, so a new entry serves PseudoMountPoints and PseudoFileSystemOf alike.
bool IsPseudoName(const std::string& type) {
  for (const auto& [magic, name] : PseudoFileSystems)
    if (type == name) return true;
  return false;
}

// A mount point as mountinfo writes it: blanks and backslashes as \ooo.
std::string Unescaped(const std::string& field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    // The last of the three octal digits is at i + 3, which must lie inside the field.
    // "/mnt/my\040disk" becomes "/mnt/my disk": octal 040 is 32, a blank.
    if (field[i] == '\\' && i + 3 < field.size()) {
      text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

std::vector<fs::path> MountedPseudoFileSystems() {
  std::vector<fs::path> points;
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);) {
    std::istringstream words(line);
    std::string word, point;
    for (int i = 0; i < 5 && words >> word; ++i) point = word;  // the fifth field
    // The number of optional fields before the "-" varies, so the type can be found only as the
    // word after it. In "22 28 0:21 / /proc rw shared:5 - proc proc rw" the point is /proc and the
    // type proc.
    while (words >> word && word != "-") {
    }
    if (words >> word && IsPseudoName(word)) points.push_back(Unescaped(point));
  }
  return points;
}

FolderListing ListOpenFolder(int fd) {
  FolderListing listing;
  alignas(dirent64) char buffer[32 * 1024];
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    // An error part way returns the names found so far with read still false, so a caller can tell
    // a partial listing from a whole one.
    if (got < 0) return listing;
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      AddName(listing, fd, entry->d_type, entry->d_name);
      // Entries differ in length and one call returns many of them; d_reclen leads to the next,
      // and got marks the end of what the call filled in.
      at += entry->d_reclen;
    }
  }
  listing.read = true;
  return listing;
}
#else
FolderListing ListOpenFolder(int fd) {
  FolderListing listing;
  // fdopendir takes fd over for the stream, so AddName is given dirfd(dir) and closedir ends both.
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) return listing;
  while (const dirent* entry = readdir(dir)) AddName(listing, dirfd(dir), entry->d_type, entry->d_name);
  closedir(dir);  // closes fd
  listing.read = true;
  return listing;
}
#endif

}  // namespace

FolderListing ListFolder(const fs::path& folder) {
  // O_DIRECTORY makes the open fail for anything but a folder. A link to a folder is followed
  // here, unlike the links among the names listed.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  // On Linux fd stays open through the listing, because KindOf may look names up in it, and is
  // closed after; elsewhere closedir has closed it already.
  FolderListing listing = ListOpenFolder(fd);
#ifdef __linux__
  ::close(fd);
#endif
  return listing;
}

std::string PseudoFileSystemOf(const fs::path& folder) {
#ifdef __linux__
  struct statfs about {};
  if (statfs(folder.c_str(), &about) != 0) return {};
  // f_type may be a signed or wider type, so it is cut to 32 bits before comparing; a magic number
  // with its top bit set could otherwise miss its entry.
  for (const auto& [magic, name] : PseudoFileSystems)
    if (static_cast<uint32_t>(about.f_type) == magic) return name;
#else
  (void)folder;
#endif
  return {};
}

const std::vector<fs::path>& PseudoMountPoints() {
#ifdef __linux__
  // The table is read at the first call and kept until the program ends; later mounts do not show,
  // and the reference returned stays valid.
  static const std::vector<fs::path> points = MountedPseudoFileSystems();
#else
  static const std::vector<fs::path> points;
#endif
  return points;
}

bool LeadsToRegularFile(const fs::path& file) {
  struct stat status {};
  // stat follows the link to its end, so a dangling link gives false.
  return ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace host
