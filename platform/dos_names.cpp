// Drives and DOS names: "X:\DIR\FILE.EXT" to a host path, each component
// matched without regard to case, never leaving the drive's folder.
#include <cctype>
#include <string_view>
#include <system_error>

#include "platform/ascii.h"
#include "platform/dos_internal.h"
#include "platform/internal.h"
#include "platform/machine.h"

namespace pc {

namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDosNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
    return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// Finds the host folder behind a drive letter, which must be upper case already because MapDrive
// stores its keys that way. An explicit mapping wins, even for C; C without one falls back to the
// current folder. Any other unmapped letter fails and leaves folder as it was.
bool DriveFolder(char letter, std::filesystem::path& folder) {
  auto mapped = machine.disk.drives.find(letter);
  if (mapped != machine.disk.drives.end()) {
    folder = mapped->second;
    return true;
  }
  if (letter != 'C') return false;
  folder = machine.disk.currentFolder;
  return true;
}

// The host entry of folder whose name equals component but for case; an
// exact match wins, then the first in name order. Empty when none.
std::string MatchingEntry(const std::filesystem::path& folder, const std::string& component) {
  PrepareFolder(folder);
  std::error_code error;
  std::string best;
  // The error_code forms keep a missing or unreadable folder from throwing: the loop ends and the
  // caller gets an empty name.
  std::filesystem::directory_iterator entry(folder, error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::string name = entry->path().filename().string();
    if (name == component) return name;
    // Directory order is unspecified, so the smallest name is kept to make the answer repeatable:
    // data finds DATA before Data.
    if (SameIgnoringCase(name, component) && (best.empty() || name < best)) best = name;
  }
  return best;
}

}  // namespace

NameStatus MapDosName(const std::string& dosName, std::filesystem::path& host) {
  // A slash would act as a separator on the host and a NUL would cut the path short, so neither
  // may reach it.
  if (dosName.find('/') != std::string::npos || dosName.find('\0') != std::string::npos)
    return NameStatus::InvalidName;
  std::string rest = dosName;
  char drive = 0;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (!IsAsciiLetter(rest[0])) return NameStatus::InvalidName;
    drive = UpperAscii(rest[0]);
    rest.erase(0, 2);
  }
  if (rest.find(':') != std::string::npos) return NameStatus::InvalidName;

  std::filesystem::path floor;
  // "A\B" starts at the current folder, while "\A" without a drive means drive C. "D:A" and "D:\A"
  // both start at D's folder, as no current folder is kept per drive.
  if (drive == 0 && (rest.empty() || rest[0] != '\\')) {
    floor = machine.disk.currentFolder;
  } else if (!DriveFolder(drive == 0 ? 'C' : drive, floor)) {
    return NameStatus::NoSuchDrive;
  }

  std::vector<std::string> kept;  // components below floor, as found on the host
  size_t start = 0;
  // The bound is <= so that start may equal the size; the last pass then sees an empty component
  // and moves start beyond the end.
  while (start <= rest.size()) {
    size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    std::string component = rest.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      // At the floor ".." does nothing, so "..\..\A" becomes floor/A.
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    std::filesystem::path folder = floor;
    for (const auto& k : kept) folder /= k;
    std::string found = MatchingEntry(folder, component);
    // A component with no match is kept as typed, which lets a caller name a file that does not
    // exist yet.
    kept.push_back(found.empty() ? component : found);
  }
  host = floor;
  for (const auto& k : kept) host /= k;
  return NameStatus::Mapped;
}

// Gives the upper-case 8.3 form, or an empty string when the name has none. Only the first dot
// splits: nva01.mek gives NVA01.MEK, but a.b.c fails because its extension "b.c" holds a dot.
std::string DosSpelling(const std::string& hostName) {
  size_t dot = hostName.find('.');
  std::string name = hostName.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : hostName.substr(dot + 1);
  if (name.empty() || name.size() > 8) return {};
  if (dot != std::string::npos && (extension.empty() || extension.size() > 3)) return {};
  for (char c : name + extension)
    if (!IsDosNameCharacter(c)) return {};
  std::string spelling;
  for (char c : hostName) spelling += UpperAscii(c);
  return spelling;
}

bool MapDosPath(const std::string& dosName, std::filesystem::path& host) {
  return MapDosName(dosName, host) == NameStatus::Mapped;
}

void SetCurrentFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  machine.disk.currentFolder = error ? folder : absolute.lexically_normal();
}

void MapDrive(char letter, const std::filesystem::path& folder) {
  if (!IsAsciiLetter(letter)) return;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  machine.disk.drives[UpperAscii(letter)] = error ? folder : absolute.lexically_normal();
}

}  // namespace pc
