/*
 * Gathers what a run needs from the host: the settings on disk, the folders for two program files,
 * and a drive C: when none is given. PrepareRun changes the options in place and has to follow the
 * reading of the user's drives, since a C: already among them stops the search for another.
 */
#include "host/startup.h"

#include <algorithm>
#include <filesystem>

#include "host/dosbox.h"
#include "host/folders.h"

namespace host {

namespace fs = std::filesystem;

namespace {

bool MapsDriveC(const FrontEndOptions& options) {
  return std::any_of(options.drives.begin(), options.drives.end(),
                     [](const auto& drive) { return drive.first == 'C'; });
}

void MapEmulatorDriveC(FrontEndOptions& options, std::ostream& err) {
  std::error_code error;
  const fs::path start = fs::current_path(error);
  // The user's own C: comes first, then a current folder that already holds the game; the
  // emulator's configuration is searched only when neither applies.
  if (MapsDriveC(options) || error || HoldsFolder(start, "MECH2/MEK")) return;
  const EmulatorMount mount = FindEmulatorDriveC(HomeFolder(), ConfigFolder());
  if (mount.folder.empty()) return;
  options.drives.emplace_back('C', mount.folder);
  err << "tonnager: drive C: is " << mount.folder.string() << ", which holds MECH2\\MEK: line " << mount.line
      << " of " << mount.configFile.string() << " mounts it as C:" << std::endl;
}

}  // namespace

SettingsFile ReadSettings() {
  const fs::path folder = SettingsFolder();
  if (folder.empty()) return {};
  return ReadSettingsFile(folder / "tonnager.conf");
}

void PrepareRun(FrontEndOptions& options, std::ostream& err) {
  options.programFiles.emplace_back("TONNAGER.GF", InstalledDataFolders());
  const fs::path settings = SettingsFolder();
  // With no settings folder, TONNAGER.INI gets no entry at all rather than one with an empty path.
  if (!settings.empty()) options.programFiles.emplace_back("TONNAGER.INI", std::vector<fs::path>{settings});
  MapEmulatorDriveC(options, err);
}

}  // namespace host
