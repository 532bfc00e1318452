// Where Tonnager's own files live on the host: the home and settings
// folders, the folders of an installation's data, the pictures folder, and
// folder names matched without regard to case, as the program's drives
// match them. Each kind of host names its folders in a file of its own
// (folders_posix.cpp, folders_windows.cpp).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// $HOME (on Windows %HOME% when set, else %USERPROFILE%); empty when it is
// not set.
std::filesystem::path HomeFolder();
// "~" and "~/..." with the home folder in front; any other path as given.
std::filesystem::path ExpandHome(const std::string& path, const std::filesystem::path& home = HomeFolder());
// $XDG_CONFIG_HOME, else ~/.config (on Windows %APPDATA%); empty when
// neither can be named.
std::filesystem::path ConfigFolder();
// ConfigFolder()/tonnager (on Windows %APPDATA%\Tonnager): the settings
// file and a TONNAGER.INI.
std::filesystem::path SettingsFolder();
// SettingsFolder() as a player's guide names it: "~/.config/tonnager",
// "$XDG_CONFIG_HOME/tonnager" where that leads elsewhere,
// "%APPDATA%\\Tonnager".
std::string SettingsFolderShown();
// Where Tonnager keeps what it may lose: $XDG_CACHE_HOME/tonnager, else
// ~/.cache/tonnager (on Windows %LOCALAPPDATA%\Tonnager); empty when none
// can be named.
std::filesystem::path CacheFolder();
// Where screenshots go: the desktop's pictures folder ($XDG_PICTURES_DIR,
// or its line in user-dirs.dirs; on Windows the Pictures known folder),
// else the home folder, else the current folder.
std::filesystem::path PicturesFolder();
// On Windows %LOCALAPPDATA% and the Program Files folders, where the PC
// emulators keep their configurations and programs; empty elsewhere.
std::filesystem::path LocalAppDataFolder();
std::vector<std::filesystem::path> ProgramFilesFolders();

// The data folders of the installation, in search order: the one beside the
// running program (<bindir>/../share/tonnager, so a moved install still
// finds its pictures), the one of the prefix the build was configured for,
// then the running program's own folder (a build not installed keeps
// TONNAGER.GF beside the program). The same folder is named once. On
// Windows: the program's own folder, where the zip and the installer put
// TONNAGER.GF.
std::vector<std::filesystem::path> InstalledDataFolders();

// True when folder/relative exists as a folder, each name of relative
// matched without regard to case ("MECH2/MEK" finds mech2/Mek).
bool HoldsFolder(const std::filesystem::path& folder, const std::filesystem::path& relative);

}  // namespace host
