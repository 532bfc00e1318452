// Where Tonnager's own files live on the host: the home and settings
// folders, the folders of an installation's data, and folder names matched
// without regard to case, as the program's drives match them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// $HOME; empty when it is not set.
std::filesystem::path HomeFolder();
// "~" and "~/..." with the home folder in front; any other path as given.
std::filesystem::path ExpandHome(const std::string& path, const std::filesystem::path& home = HomeFolder());
// $XDG_CONFIG_HOME, else ~/.config; empty when neither can be named.
std::filesystem::path ConfigFolder();
// ConfigFolder()/tonnager: the settings file and a TONNAGER.INI.
std::filesystem::path SettingsFolder();

// The data folders of the installation, in search order: the one beside the
// running program (<bindir>/../share/tonnager, so a moved install still
// finds its pictures), the one of the prefix the build was configured for,
// then the running program's own folder (a build not installed keeps
// TONNAGER.GF beside the program). The same folder is named once.
std::vector<std::filesystem::path> InstalledDataFolders();

// True when folder/relative exists as a folder, each name of relative
// matched without regard to case ("MECH2/MEK" finds mech2/Mek).
bool HoldsFolder(const std::filesystem::path& folder, const std::filesystem::path& relative);

}  // namespace host
