/*
 * Turns a folder tree into a map from relative path to entry, and compares two such maps.
 * AddDiskEntries adds to the state it is given, so several trees can share one.
 */
#include "support/disk.h"

#include "support/files.h"

namespace fs = std::filesystem;

namespace support {

void AddDiskEntries(const fs::path& top, const fs::path& base, DiskState& state) {
  if (!fs::exists(fs::symlink_status(top))) return;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(top)) {
    // The status of the link itself; following it would record the target's kind and permissions.
    const fs::file_status status = item.symlink_status();
    DiskEntry entry;
    entry.perms = status.permissions();
    entry.link = fs::is_symlink(status);
    entry.folder = fs::is_directory(status);
    if (entry.link) {
      entry.bytes = fs::read_symlink(item.path()).string();
    } else if (fs::is_regular_file(status)) {
      entry.bytes = ReadFileBytes(item.path());
    }
    // Forward slashes on every platform; a name already in the state is replaced.
    state[item.path().lexically_relative(base).generic_string()] = entry;
  }
}

DiskState TakeDiskState(const fs::path& root) {
  DiskState state;
  AddDiskEntries(root, root, state);
  return state;
}

std::string Differences(const DiskState& before, const DiskState& after) {
  std::string text;
  // Removed and changed names come first, in map order, and the created ones after them.
  for (const auto& [name, entry] : before) {
    auto found = after.find(name);
    if (found == after.end()) {
      text += name + ": removed\n";
    } else if (!(found->second == entry)) {
      text += name + ": changed\n";
    }
  }
  for (const auto& [name, entry] : after)
    if (before.count(name) == 0) text += name + ": created\n";
  return text;
}

}  // namespace support
