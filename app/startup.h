// What a run takes from the host before the program starts: the settings
// file under the command line's options, the program's own files from the
// installation and the settings folder, and drive C: from a PC emulator's
// configuration when nothing else names it.
#pragma once

#include <ostream>

#include "frontends/frontends.h"
#include "host/settings.h"

namespace app {

// tonnager.conf in the settings folder.
host::SettingsFile ReadSettings();

// Where TONNAGER.GF and TONNAGER.INI are taken from when the current folder
// has none; and, when no --drive option or setting maps C: and the current
// folder holds no MECH2\MEK, C: is the folder an emulator's configuration
// mounts as C: (host::DiscoverDriveC), and the editor starts in the
// variant folder found below it. Said on err, and why when nothing counted.
void PrepareRun(FrontEndOptions& options, std::ostream& err);

}  // namespace app
