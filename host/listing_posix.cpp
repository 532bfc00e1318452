// Folder listings on POSIX hosts: the kind of each name from readdir's
// d_type, the file system's kind from fstatfs on the folder held open.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <cstdint>
#include <utility>

#include "host/listing.h"

namespace host {

namespace {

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

const char* PseudoFileSystem(int fd) {
  struct statfs about {};
  if (fstatfs(fd, &about) != 0) return nullptr;
  for (const auto& [magic, name] : PseudoFileSystems)
    if (static_cast<uint32_t>(about.f_type) == magic) return name;
  return nullptr;
}
#else
const char* PseudoFileSystem(int) { return nullptr; }
#endif

ListedKind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return ListedKind::Folder;
  if (S_ISREG(mode)) return ListedKind::File;
  if (S_ISLNK(mode)) return ListedKind::Link;
  return ListedKind::Other;
}

ListedKind KindOf(int folder, const dirent& entry) {
  switch (entry.d_type) {
    case DT_DIR: return ListedKind::Folder;
    case DT_REG: return ListedKind::File;
    case DT_LNK: return ListedKind::Link;
    case DT_UNKNOWN: break;
    default: return ListedKind::Other;
  }
  struct stat status {};
  if (fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return ListedKind::Other;
  return KindOfMode(status.st_mode);
}

}  // namespace

FolderListing ListFolder(const std::filesystem::path& folder) {
  FolderListing listing;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return listing;
  if (const char* pseudo = PseudoFileSystem(fd)) {
    listing.pseudo = pseudo;
    ::close(fd);
    return listing;
  }
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return listing;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    listing.names.push_back({name, KindOf(dirfd(dir), *entry)});
  }
  closedir(dir);
  listing.read = true;
  return listing;
}

bool LeadsToRegularFile(const std::filesystem::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace host
