#include "app/startup.h"

#include <algorithm>
#include <filesystem>

#include "host/dosbox.h"
#include "host/folders.h"

namespace app {

namespace fs = std::filesystem;

namespace {

bool MapsDriveC(const FrontEndOptions& options) {
  return std::any_of(options.drives.begin(), options.drives.end(),
                     [](const auto& drive) { return drive.first == 'C'; });
}

void MapEmulatorDriveC(FrontEndOptions& options, std::ostream& err) {
  std::error_code error;
  const fs::path start = fs::current_path(error);
  if (MapsDriveC(options) || error || host::HoldsFolder(start, "MECH2/MEK")) return;
  const bool named = !options.emulatorConfig.empty();
  const host::EmulatorMount mount = named ? host::FindDriveCIn(options.emulatorConfig, host::HomeFolder())
                                          : host::FindEmulatorDriveC(host::HomeFolder(), host::ConfigFolder());
  if (mount.folder.empty()) {
    if (named)
      err << "tonnager: " << options.emulatorConfig.string() << " mounts no folder as C: that holds MECH2\\MEK"
          << std::endl;
    return;
  }
  options.drives.emplace_back('C', mount.folder);
  err << "tonnager: drive C: is " << mount.folder.string() << ", which holds MECH2\\MEK: line " << mount.line
      << " of " << mount.configFile.string() << " mounts it as C:" << std::endl;
}

}  // namespace

host::SettingsFile ReadSettings() {
  const fs::path folder = host::SettingsFolder();
  if (folder.empty()) return {};
  return host::ReadSettingsFile(folder / "tonnager.conf");
}

void PrepareRun(FrontEndOptions& options, std::ostream& err) {
  options.programFiles.emplace_back("TONNAGER.GF", host::InstalledDataFolders());
  const fs::path settings = host::SettingsFolder();
  if (!settings.empty()) options.programFiles.emplace_back("TONNAGER.INI", std::vector<fs::path>{settings});
  MapEmulatorDriveC(options, err);
}

}  // namespace app
