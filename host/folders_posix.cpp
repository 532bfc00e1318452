// Tonnager's folders on POSIX hosts: the XDG base folders under $HOME, the
// data folder beside the program found through /proc/self/exe.
#include "host/folders.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

namespace {

// An unset variable and one set to nothing both come back as an empty path, so callers need only
// test empty() or is_absolute().
fs::path Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? fs::path() : fs::path(value);
}

// Where the link cannot be read the path is empty, and InstalledDataFolders then leaves out the
// two folders it derives from the program.
fs::path RunningProgram() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program;
}

// "$HOME/..." as the desktop's user-dirs.dirs writes it.
fs::path ExpandHomeVariable(const std::string& value) {
  const fs::path home = HomeFolder();
  if (home.empty() || value.rfind("$HOME", 0) != 0) return value;
  // With HOME=/home/me, "$HOME/Pictures" loses its first 5 characters and becomes
  // "/home/me/Pictures".
  return home.string() + value.substr(5);
}

}  // namespace

fs::path HomeFolder() { return Environment("HOME"); }

fs::path ConfigFolder() {
  fs::path config = Environment("XDG_CONFIG_HOME");
  // A relative value is passed over, as the XDG rules ask; the same test catches an unset
  // variable, whose path is empty.
  if (config.is_absolute()) return config;
  const fs::path home = HomeFolder();
  return home.empty() ? fs::path() : home / ".config";
}

fs::path SettingsFolder() {
  const fs::path config = ConfigFolder();
  return config.empty() ? fs::path() : config / "tonnager";
}

// $XDG_CONFIG_HOME only where it leads elsewhere than ~/.config.
std::string SettingsFolderShown() {
  const fs::path home = HomeFolder();
  // Both sides are normalized as text, so XDG_CONFIG_HOME=/home/me/./.config still counts as the
  // usual place.
  const bool usual = home.empty() || ConfigFolder().lexically_normal() == (home / ".config").lexically_normal();
  return usual ? "~/.config/tonnager" : "$XDG_CONFIG_HOME/tonnager";
}

fs::path CacheFolder() {
  const fs::path cache = Environment("XDG_CACHE_HOME");
  if (cache.is_absolute()) return cache / "tonnager";
  const fs::path home = HomeFolder();
  return home.empty() ? fs::path() : home / ".cache" / "tonnager";
}

// A folder named once, however it is spelled.
void AddFolderOnce(std::vector<fs::path>& folders, const fs::path& folder) {
  std::error_code error;
  // equivalent() asks the file system, so a folder reached through a link is known as well. With
  // error passed it does not throw for a folder that does not exist, and then only an equal
  // spelling counts.
  for (const fs::path& known : folders)
    if (known == folder || fs::equivalent(known, folder, error)) return;
  folders.push_back(folder);
}

std::vector<fs::path> InstalledDataFolders() {
  std::vector<fs::path> folders;
  const fs::path program = RunningProgram();
  // The calls fix the order of the list, and of two equal folders the earlier place is kept.
  if (!program.empty()) AddFolderOnce(folders, (program.parent_path() / TONNAGER_DATA_FROM_BIN).lexically_normal());
  AddFolderOnce(folders, fs::path(TONNAGER_DATA_DIR).lexically_normal());
  if (!program.empty()) AddFolderOnce(folders, program.parent_path());
  return folders;
}

// XDG_PICTURES_DIR from the environment, else from the desktop's
// user-dirs.dirs, else the home folder.
fs::path PicturesFolder() {
  std::error_code error;
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures) {
    const fs::path folder = ExpandHomeVariable(pictures);
    if (std::filesystem::is_directory(folder, error)) return folder;
  }
  std::ifstream dirs(ConfigFolder() / "user-dirs.dirs");
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(dirs, line);) {
    // A line XDG_PICTURES_DIR="$HOME/Pictures" passes and is cut to $HOME/Pictures; a
    // commented-out line fails, since the key must stand at its very start.
    if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
    const fs::path folder = ExpandHomeVariable(line.substr(key.size(), line.size() - key.size() - 1));
    if (std::filesystem::is_directory(folder, error)) return folder;
  }
  const fs::path home = HomeFolder();
  // The result is never empty: without a home it is the current folder.
  return home.empty() ? fs::path(".") : home;
}

fs::path LocalAppDataFolder() { return {}; }

std::vector<fs::path> ProgramFilesFolders() { return {}; }

}  // namespace host
