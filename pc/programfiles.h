// Host-only: the program's own files (TONNAGER.GF) may come from folders
// of the installation when the current folder has none.
#pragma once

#include <string>

// When the current folder lacks dosName and the host looked for it in
// other folders too: names those folders on the screen from the cursor on,
// and on standard error the file that could not be used or, when there was
// none, the folders. Nothing otherwise.
void ReportProgramFileSearch(const std::string& dosName);

// The variant folder to start in when the program's own setting
// (TONNAGER.INI) is missing: the one the host found below drive C:
// (HostVariantFolder, else SetInitialVariantPath), else programDefault.
std::string InitialVariantPath(const std::string& programDefault);

// How the system the program runs on names the settings folder that
// TONNAGER.INI is read from when the start folder has none:
// "~/.config/tonnager", "$XDG_CONFIG_HOME/tonnager", "%APPDATA%\\Tonnager"
// (SetSettingsFolderName; "~/.config/tonnager" until it is set).
std::string SettingsFolderName();

// The variant file the host was given to open at the start, a full DOS
// path (D:\TBR01.MEK; SetInitialVariantFile); "" for none.
std::string InitialVariantFile();
