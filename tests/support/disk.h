// A folder tree as the tests compare it before and after a run: every
// folder, file and link below it, with its permissions.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace support {

struct DiskEntry {
  bool folder = false;
  bool link = false;
  std::string bytes;  // a regular file: its bytes; a link: its target
  std::filesystem::perms perms = std::filesystem::perms::none;
  bool operator==(const DiskEntry&) const = default;
};
// By path relative to the folder the state was taken against
// ("c/MECH2/MEK/TBR00.MEK").
using DiskState = std::map<std::string, DiskEntry>;

// Adds every entry below top, named relative to base. Links are recorded,
// not followed, and a FIFO or device is never opened. Nothing when top
// does not exist.
void AddDiskEntries(const std::filesystem::path& top, const std::filesystem::path& base, DiskState& state);
DiskState TakeDiskState(const std::filesystem::path& root);

// What differs between two states, a line per entry; "" when equal.
std::string Differences(const DiskState& before, const DiskState& after);

}  // namespace support
