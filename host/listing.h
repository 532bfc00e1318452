// A folder's names as one listing gives them, for the walk below drive C:
// that must not look up each name on its own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

enum class ListedKind { Folder, File, Link, Other };

struct ListedName {
  std::string name;
  ListedKind kind;
};

struct FolderListing {
  bool read = false;  // names holds every name of the folder
  std::vector<ListedName> names;
};

// The names of folder but "." and "..", each with its kind as the listing
// tells it (only where it cannot tell is the name looked up, its link not
// followed).
FolderListing ListFolder(const std::filesystem::path& folder);

// The kind of file system folder is on when it holds no files of its own
// but the kernel's state (proc, sysfs, devpts, cgroup ...): "proc"; empty
// for any other.
std::string PseudoFileSystemOf(const std::filesystem::path& folder);
// Where such file systems are mounted (on Linux, from
// /proc/self/mountinfo), read once; empty where the host cannot tell.
const std::vector<std::filesystem::path>& PseudoMountPoints();

// Whether a name ListFolder gave as a link leads to a regular file.
bool LeadsToRegularFile(const std::filesystem::path& file);

}  // namespace host
