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
  bool read = false;       // names holds every name of the folder
  std::string pseudo;      // the kind of a pseudo file system ("proc"), left unlisted
  std::vector<ListedName> names;
};

// The names of folder but "." and "..", each with its kind as the listing
// tells it (only where it cannot tell is the name looked up, its link not
// followed). A folder on a file system that holds no files of its own
// (proc, sysfs, devpts, cgroup ...) is not listed.
FolderListing ListFolder(const std::filesystem::path& folder);

// Whether a name ListFolder gave as a link leads to a regular file.
bool LeadsToRegularFile(const std::filesystem::path& file);

}  // namespace host
