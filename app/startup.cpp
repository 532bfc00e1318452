#include "app/startup.h"

#include <algorithm>
#include <filesystem>

#include "editor/tonnager.h"
#include "host/dosbox.h"
#include "host/folders.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The folder of the last mapping of C:, which the others give way to;
// empty when none maps it.
fs::path MappedDriveC(const FrontEndOptions& options) {
  const auto last = std::find_if(options.drives.rbegin(), options.drives.rend(),
                                 [](const auto& drive) { return drive.first == 'C'; });
  return last == options.drives.rend() ? fs::path() : last->second;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

// The C: of a folder the player chose: itself when the variants lie below
// it; for a folder of .MEK files, the C: whose MECH2\MEK it is, else
// itself; empty when it is neither.
fs::path DriveCOfChosenFolder(const fs::path& chosen) {
  if (!host::FindVariantFolder(chosen).hostFolder.empty()) return chosen;
  if (!host::HoldsVariantFiles(chosen)) return {};
  const fs::path above = chosen.parent_path().parent_path();
  if (!above.empty() && SameFolder(host::FindVariantFolder(above).hostFolder, chosen)) return above;
  return chosen;
}

bool HasIni(const fs::path& folder) {
  std::error_code error;
  return !folder.empty() && fs::is_regular_file(folder / "TONNAGER.INI", error);
}

// The editor starts in variants when they are not C:\MECH2\MEK\ and no
// TONNAGER.INI names its folder.
void StartInVariants(const host::VariantFolder& variants, FrontEndOptions& options) {
  if (!variants.hostFolder.empty() && variants.dosPath != DefaultVariantPath)
    options.initialVariantPath = variants.dosPath;
}

// "; the variants are in C:\GAMES\MECH2\MEK\ (HOST), found below C:, where
// the editor starts" and the end of the line.
void ReportVariants(const host::VariantFolder& variants, const fs::path& start, std::ostream& err) {
  err << "; the variants are in " << variants.dosPath << " (" << variants.hostFolder.string() << ")";
  if (variants.dosPath != DefaultVariantPath) {
    err << (variants.dosPath == "C:\\" ? ", in C: itself" : ", found below C:");
    if (HasIni(start) || HasIni(host::SettingsFolder())) {
      err << ", but TONNAGER.INI names the folder the editor starts in";
    } else {
      err << ", where the editor starts";
    }
  }
  err << std::endl;
}

// The variants below a C: given by an option or a setting: a MECH2\MEK
// folder below it, else C:\ itself when it holds .MEK files (a folder of
// variants given as C:).
host::VariantFolder VariantsOfGivenDriveC(const fs::path& driveC) {
  host::VariantFolder variants = host::FindVariantFolder(driveC);
  if (variants.hostFolder.empty() && host::HoldsVariantFiles(driveC)) variants = {driveC, "C:\\"};
  return variants;
}

// A C: given by an option or a setting, searched below for the variants.
// Said only when they are elsewhere than in C:\MECH2\MEK\ or, outside a
// scripted run, when there are none; true when they were found.
bool UseGivenDriveC(const fs::path& driveC, const std::string& place, FrontEndOptions& options,
                    const fs::path& start, std::ostream& err) {
  const host::VariantFolder variants = VariantsOfGivenDriveC(driveC);
  StartInVariants(variants, options);
  const bool missing = variants.hostFolder.empty();
  if (missing && !options.scriptPath.empty()) return false;
  if (!missing && variants.dosPath == DefaultVariantPath) return true;
  err << "tonnager: drive C: is " << driveC.string() << " (" << place << ")";
  if (missing) {
    err << ", " << host::NoVariantFolderNote() << std::endl;
    return false;
  }
  ReportVariants(variants, start, err);
  return true;
}

// The start folder as C:, the last resort: said only when the variants are
// found below it elsewhere than in C:\MECH2\MEK\; true when they were.
bool UseStartFolder(const fs::path& start, FrontEndOptions& options, std::ostream& err) {
  const host::VariantFolder variants = host::FindVariantFolder(start);
  StartInVariants(variants, options);
  if (variants.hostFolder.empty()) return false;
  if (variants.dosPath == DefaultVariantPath) return true;
  err << "tonnager: drive C: is the start folder " << start.string();
  ReportVariants(variants, start, err);
  return true;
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

bool UseEmulatorDriveC(const host::DriveCDiscovery& found, FrontEndOptions& options, const fs::path& start,
                       std::ostream& err) {
  options.drives.emplace_back('C', found.driveC.folder);
  StartInVariants(found.variants, options);
  err << "tonnager: drive C: is " << found.driveC.folder.string() << " (" << host::MountPlace(found.driveC)
      << " mounts it)";
  if (!found.variants.hostFolder.empty()) {
    ReportVariants(found.variants, start, err);
    return true;
  }
  err << ", but no C: of the configuration files holds the variants:" << std::endl;
  for (const std::string& note : found.notes) err << "tonnager:   " << note << std::endl;
  return false;
}

// C: is the folder an option or a setting gives, else the start folder
// when it holds MECH2\MEK, else the C: of an emulator's configuration, else
// the start folder; the variants are looked for below the C: taken. True
// when they were found.
bool MapDriveC(FrontEndOptions& options, const std::string& driveCPlace, std::ostream& err) {
  std::error_code error;
  const fs::path start = fs::current_path(error);
  if (const fs::path given = MappedDriveC(options); !given.empty())
    return UseGivenDriveC(given, driveCPlace, options, start, err);
  if (error) return false;
  if (host::HoldsFolder(start, "MECH2/MEK")) {
    if (UseStartFolder(start, options, err)) return true;
    if (options.scriptPath.empty())
      err << "tonnager: drive C: is the start folder " << start.string() << ", " << host::NoVariantFolderNote()
          << std::endl;
    return false;
  }
  const host::DriveCDiscovery found = host::DiscoverDriveC(host::HomeFolder(), host::ConfigFolder(), options.emulatorConfig);
  for (const std::string& skipped : found.skipped) err << "tonnager: " << skipped << std::endl;
  if (!found.driveC.folder.empty()) return UseEmulatorDriveC(found, options, start, err);
  ReportNothingCounted(found, start, !options.scriptPath.empty(), err);
  return UseStartFolder(start, options, err);
}

}  // namespace

host::SettingsFile ReadSettings() {
  const fs::path folder = host::SettingsFolder();
  if (folder.empty()) return {};
  return host::ReadSettingsFile(folder / "tonnager.conf");
}

std::string TakeChosenFolder(const fs::path& chosen, FrontEndOptions& options, std::ostream& err) {
  const fs::path driveC = DriveCOfChosenFolder(chosen);
  if (driveC.empty())
    return chosen.string() + " holds no .MEK files, nor a MECH2\\MEK folder with them within " +
           std::to_string(host::DeepestGameFolder) + " folders below it.";
  const fs::path settings = host::SettingsFolder() / "tonnager.conf";
  std::string problem;
  const int line = host::SettingsFolder().empty() ? 0 : host::KeepDriveCSetting(settings, driveC, problem);
  if (!problem.empty()) err << "tonnager: " << problem << std::endl;
  const std::string place =
      line == 0 ? std::string("chosen") : "chosen, kept in line " + std::to_string(line) + " of " + settings.string();
  options.drives.emplace_back('C', driveC);
  options.initialVariantPath.clear();
  std::error_code error;
  UseGivenDriveC(driveC, place, options, fs::current_path(error), err);
  // Variants in C:\MECH2\MEK\ go without a word there.
  if (options.initialVariantPath.empty())
    err << "tonnager: drive C: is " << driveC.string() << " (" << place << ")" << std::endl;
  return {};
}

bool PrepareRun(FrontEndOptions& options, const std::string& driveCPlace, std::ostream& err) {
  options.programFiles.emplace_back("TONNAGER.GF", host::InstalledDataFolders());
  const fs::path settings = host::SettingsFolder();
  if (!settings.empty()) options.programFiles.emplace_back("TONNAGER.INI", std::vector<fs::path>{settings});
  const bool found = MapDriveC(options, driveCPlace, err);
  std::error_code error;
  return found || HasIni(fs::current_path(error)) || HasIni(settings);
}

}  // namespace app
