#include "app/startup.h"

#include <algorithm>
#include <filesystem>

#include "editor/tonnager.h"
#include "host/dosbox.h"
#include "host/folders.h"

namespace app {

namespace fs = std::filesystem;

namespace {

bool MapsDriveC(const FrontEndOptions& options) {
  return std::any_of(options.drives.begin(), options.drives.end(),
                     [](const auto& drive) { return drive.first == 'C'; });
}

bool HasIni(const fs::path& folder) {
  std::error_code error;
  return !folder.empty() && fs::is_regular_file(folder / "TONNAGER.INI", error);
}

void ReportVariants(const host::DriveCDiscovery& found, const fs::path& start, std::ostream& err) {
  const host::VariantFolder& variants = found.variants;
  if (variants.hostFolder.empty()) {
    err << ", but no C: of the configuration files holds the variants:" << std::endl;
    for (const std::string& note : found.notes) err << "tonnager:   " << note << std::endl;
    return;
  }
  err << "; the variants are in " << variants.dosPath << " (" << variants.hostFolder.string() << ")";
  if (variants.dosPath != DefaultVariantPath) {
    err << ", found below C:";
    if (HasIni(start) || HasIni(host::SettingsFolder())) {
      err << ", but TONNAGER.INI names the folder the editor starts in";
    } else {
      err << ", where the editor starts";
    }
  }
  err << std::endl;
}

// Without any emulator's configuration a scripted run stays silent.
void ReportNothingCounted(const host::DriveCDiscovery& found, const fs::path& start, bool scripted,
                          std::ostream& err) {
  if (found.notes.empty()) {
    if (!scripted)
      err << "tonnager: drive C: is the start folder " << start.string()
          << ": no DOSBox configuration file was found (~/.dosbox, ~/.config/dosbox, ~/.config/dosbox-x, "
             "~/.var/app/*/config, ~/snap/*/current)"
          << std::endl;
    return;
  }
  err << "tonnager: drive C: is the start folder " << start.string()
      << ": no DOSBox configuration mounts a C: that exists:" << std::endl;
  for (const std::string& note : found.notes) err << "tonnager:   " << note << std::endl;
}

void MapEmulatorDriveC(FrontEndOptions& options, std::ostream& err) {
  std::error_code error;
  const fs::path start = fs::current_path(error);
  if (MapsDriveC(options) || error || host::HoldsFolder(start, "MECH2/MEK")) return;
  const host::DriveCDiscovery found = host::DiscoverDriveC(host::HomeFolder(), host::ConfigFolder(), options.emulatorConfig);
  for (const std::string& skipped : found.skipped) err << "tonnager: " << skipped << std::endl;
  if (found.driveC.folder.empty()) return ReportNothingCounted(found, start, !options.scriptPath.empty(), err);
  options.drives.emplace_back('C', found.driveC.folder);
  if (found.variants.dosPath != DefaultVariantPath) options.initialVariantPath = found.variants.dosPath;
  err << "tonnager: drive C: is " << found.driveC.folder.string() << " (" << host::MountPlace(found.driveC)
      << " mounts it)";
  ReportVariants(found, start, err);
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
