/*
 * Builds folder paths from environment variables and the running program's place, and matches
 * subfolders whatever their case. An empty path stands for "not set" or "not found" and is handed
 * upward: with neither XDG_CONFIG_HOME nor HOME set, ConfigFolder and then SettingsFolder are
 * empty. Disk queries take an error code, so a missing folder gives no exception.
 */
#include "host/folders.h"

#include <cstdlib>
#include <system_error>

#include "pc/ascii.h"

namespace host {

namespace fs = std::filesystem;

namespace {

fs::path Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? fs::path() : fs::path(value);
}

// The subfolder of folder named name but for case; empty when none.
fs::path SubfolderIgnoringCase(const fs::path& folder, const std::string& name) {
  std::error_code error;
  // The exact spelling goes first, so it wins over a neighbour that differs only in case.
  if (fs::is_directory(folder / name, error)) return folder / name;
  fs::directory_iterator entry(folder, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    if (pc::SameIgnoringCase(entry->path().filename().string(), name) && fs::is_directory(entry->path(), error))
      return entry->path();
  }
  return {};
}

fs::path RunningProgram() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program;
}

// A folder named once, however it is spelled.
void AddFolderOnce(std::vector<fs::path>& folders, const fs::path& folder) {
  std::error_code error;
  // fs::equivalent is false for a missing folder, so such folders are matched by spelling alone.
  for (const fs::path& known : folders)
    if (known == folder || fs::equivalent(known, folder, error)) return;
  folders.push_back(folder);
}

}  // namespace

fs::path HomeFolder() { return Environment("HOME"); }

fs::path ExpandHome(const std::string& path, const fs::path& home) {
  if (home.empty()) return path;
  if (path == "~") return home;
  // The slash is cut too, since joining an absolute path would drop home.
  if (path.rfind("~/", 0) == 0) return home / path.substr(2);
  return path;
}

fs::path ConfigFolder() {
  fs::path config = Environment("XDG_CONFIG_HOME");
  // An unset or relative value falls through to HOME.
  if (config.is_absolute()) return config;
  const fs::path home = HomeFolder();
  return home.empty() ? fs::path() : home / ".config";
}

fs::path SettingsFolder() {
  const fs::path config = ConfigFolder();
  return config.empty() ? fs::path() : config / "tonnager";
}

std::vector<fs::path> InstalledDataFolders() {
  std::vector<fs::path> folders;
  const fs::path program = RunningProgram();
  if (!program.empty()) AddFolderOnce(folders, (program.parent_path() / TONNAGER_DATA_FROM_BIN).lexically_normal());
  AddFolderOnce(folders, fs::path(TONNAGER_DATA_DIR).lexically_normal());
  if (!program.empty()) AddFolderOnce(folders, program.parent_path());
  return folders;
}

bool HoldsFolder(const fs::path& folder, const fs::path& relative) {
  // One name is followed per step, without going back to try another spelling; an empty relative
  // gives true.
  fs::path found = folder;
  for (const fs::path& name : relative) {
    found = SubfolderIgnoringCase(found, name.string());
    if (found.empty()) return false;
  }
  return true;
}

}  // namespace host
