// What a run takes from the host before the program starts: the settings
// file under the command line's options, the program's own files from the
// installation and the settings folder, and drive C: from a PC emulator's
// configuration when nothing else names it.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "frontends/frontends.h"
#include "host/dosbox.h"
#include "host/settings.h"

namespace app {

// tonnager.conf in the settings folder.
host::SettingsFile ReadSettings();

// Where TONNAGER.GF and TONNAGER.INI are taken from when the current folder
// has none, and which folder drive C: is (host::DecideDriveC): the one an
// option or a setting maps (driveCPlace names it: "--drive C=", "line 3 of
// FILE"), else the C: of an emulator's configuration that holds the
// variants, else the current folder when it holds MECH2\MEK, else the C:
// of the newest configuration, else the current folder. The editor starts
// in the variant folder found below that C: when it is not
// C:\MECH2\MEK\; a C: given that holds .MEK files itself, with no
// MECH2\MEK below, is the variant folder. Said on err, and why when
// nothing counted; the outcome tells every place looked at, for a front
// end that shows it.
host::DriveCOutcome PrepareRun(FrontEndOptions& options, const std::string& driveCPlace, std::ostream& err);

// True when the outcome found the variants, or a TONNAGER.INI (in the
// start folder or the settings folder) names their folder.
bool VariantsFound(const host::DriveCOutcome& outcome);

// A folder the player chose when no variants were found: the game's C:
// when the variants lie below it; a folder of .MEK files is the
// MECH2\MEK folder of the C: two folders up, or else C: itself. Kept as
// the drive C setting of tonnager.conf for the next start and taken into
// options as that setting would be; "" then, else why it was not taken.
std::string TakeChosenFolder(const std::filesystem::path& chosen, FrontEndOptions& options, std::ostream& err);

}  // namespace app
