// Where the DOSBox builds for Windows keep their configurations, and the
// folder a relative mount folder is taken from there. Plain path rules,
// built on every host so that they are tested everywhere.
#include <algorithm>
#include <system_error>

#include "host/dosbox.h"
#include "host/folders.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// A configuration's file name and the folder its emulator installs into
// under Program Files; "*" stands for the rest of the name.
struct WindowsEmulator {
  const char* configName;
  const char* programFolder;
};
// Order matters, as WindowsMountBase stops at the first row that matches. The names
// dosbox-staging.conf and dosbox-x.conf fit the last pattern too, so the general row has to stay
// below the specific ones.
constexpr WindowsEmulator WindowsEmulators[] = {
    {"dosbox-staging.conf", "DOSBox Staging"},
    {"dosbox-x*", "DOSBox-X"},
    {"dosbox-*.conf", "DOSBox-*"},  // dosbox-0.74-3.conf: DOSBox-0.74-3
};

// Handles one "*" at most, and case counts. rest is set only when a pattern with a star matches;
// otherwise it keeps what the caller put in.
bool Matches(const std::string& name, const std::string& pattern, std::string& rest) {
  const size_t star = pattern.find('*');
  if (star == std::string::npos) return name == pattern;
  const std::string tail = pattern.substr(star + 1);
  // The length test keeps head and tail from overlapping in a short name, and keeps the
  // subtraction below from wrapping around. The star may stand for nothing: "dosbox-.conf" matches
  // with an empty rest.
  if (name.size() < star + tail.size() || name.compare(0, star, pattern, 0, star) != 0) return false;
  if (name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return false;
  // For dosbox-0.74-3.conf and "dosbox-*.conf", star is 7 and the tail has 5 characters, so 18 - 7
  // - 5 = 6 characters are left: "0.74-3".
  rest = name.substr(star, name.size() - star - tail.size());
  return true;
}

std::vector<fs::path> ConfigurationsIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  // A folder that is missing or can't be opened sets error and gives an empty list instead of an
  // exception; an error midway keeps the files found so far.
  for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
       entry.increment(error)) {
    if (entry->path().extension() == ".conf") files.push_back(entry->path());
  }
  // Sorting through reverse iterators puts the greatest name first. Names compare as text, so
  // dosbox-0.74-3.conf comes before dosbox-0.74-2.conf.
  std::sort(files.rbegin(), files.rend());
  return files;
}

std::vector<fs::path> LocalFiles(const fs::path& localAppData, const char* emulator) {
  // Without this, an empty base would turn into the relative path "DOSBox" and be looked up in the
  // current folder.
  if (localAppData.empty()) return {};
  return ConfigurationsIn(localAppData / emulator);
}
std::vector<fs::path> DosboxFiles(const EmulatorFolders& folders) { return LocalFiles(folders.localAppData, "DOSBox"); }
std::vector<fs::path> DosboxXFiles(const EmulatorFolders& folders) {
  return LocalFiles(folders.localAppData, "DOSBox-X");
}

// dosbox-x.conf beside a DOSBox-X installed under Program Files.
std::vector<fs::path> InstalledFiles(const EmulatorFolders& folders) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const fs::path& programs : folders.programFolders) {
    const fs::path beside = programs / "DOSBox-X" / "dosbox-x.conf";
    if (fs::is_regular_file(beside, error)) files.push_back(beside);
  }
  return files;
}

constexpr EmulatorConfigPlace WindowsPlaces[] = {
    {"%LOCALAPPDATA%\\DOSBox", {"%LOCALAPPDATA%\\DOSBox\\*.conf", nullptr}, DosboxFiles},
    {"%LOCALAPPDATA%\\DOSBox-X", {"%LOCALAPPDATA%\\DOSBox-X\\*.conf", nullptr}, DosboxXFiles},
    {"Program Files\\DOSBox-X", {"dosbox-x.conf", "Program Files\\DOSBox-X\\"}, InstalledFiles},
};

}  // namespace

std::span<const EmulatorConfigPlace> WindowsEmulatorConfigPlaces() { return WindowsPlaces; }

std::vector<fs::path> WindowsEmulatorConfigFiles(const fs::path& localAppData,
                                                 const std::vector<fs::path>& programFolders) {
  std::vector<fs::path> files;
  for (const EmulatorConfigPlace& place : WindowsPlaces) {
    // The home and settings folders stay empty because the functions in this table read only the
    // other two members.
    const std::vector<fs::path> more = place.files({{}, {}, localAppData, programFolders});
    files.insert(files.end(), more.begin(), more.end());
  }
  return files;
}

fs::path WindowsMountBase(const fs::path& configFile, const std::vector<fs::path>& programFolders) {
  const std::string name = configFile.filename().string();
  std::error_code error;
  for (const WindowsEmulator& emulator : WindowsEmulators) {
    std::string rest;
    if (!Matches(name, emulator.configName, rest)) continue;
    std::string folder = emulator.programFolder;
    // A rest of "0.74-3" turns "DOSBox-*" into "DOSBox-0.74-3". A folder without a star is used as
    // it stands, so the ".conf" left over from "dosbox-x*" goes unused.
    if (const size_t star = folder.find('*'); star != std::string::npos) folder = folder.substr(0, star) + rest;
    for (const fs::path& programs : programFolders)
      if (fs::is_directory(programs / folder, error)) return programs / folder;
    // The name has found its row; going on would let dosbox-x.conf match the general row as well.
    break;
  }
  // Reached by a name that fits no row, such as dosbox.conf, and by an emulator found in none of
  // programFolders.
  return configFile.parent_path();
}

}  // namespace host
