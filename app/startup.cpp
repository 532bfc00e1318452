#include "app/startup.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/options.h"
#include "editor/tonnager.h"
#include "host/dosbox.h"
#include "host/folders.h"
#include "pc/machine.h"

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

bool HoldsGame(const fs::path& folder) { return !folder.empty() && host::HoldsFolder(folder, "MECH2/MEK"); }

// The C: of a folder the player chose: itself when the variants lie below
// it; for a folder of .MEK files, the C: whose MECH2\MEK it is, else
// itself; empty when it is neither.
fs::path DriveCOfChosenFolder(const fs::path& chosen) {
  host::VariantSearch search;
  if (search.Find(chosen).end == host::SearchEnd::Found) return chosen;
  if (!host::HoldsVariantFiles(chosen)) return {};
  const fs::path above = chosen.parent_path().parent_path();
  if (above.empty() || above == chosen) return chosen;
  const host::VariantFolder variants = search.Find(above).variants;
  std::error_code error;
  if (!variants.hostFolder.empty() && fs::equivalent(variants.hostFolder, chosen, error)) return above;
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

bool Missing(const host::DriveCPlace& place) { return place.lookup.variants.hostFolder.empty(); }

// A C: given by an option or a setting. Said only when the variants are
// elsewhere than in C:\MECH2\MEK\ or, outside a scripted run, when there
// are none.
void ReportGivenDriveC(const host::DriveCPlace& given, const fs::path& start, bool scripted, std::ostream& err) {
  const bool missing = Missing(given);
  if (missing && scripted) return;
  if (!missing && given.lookup.variants.dosPath == DefaultVariantPath) return;
  err << "tonnager: drive C: is " << given.driveC.string() << " (" << given.origin << ")";
  if (missing) {
    err << ", " << given.note << std::endl;
    return;
  }
  ReportVariants(given.lookup.variants, start, err);
}

// The start folder as C:: said only when the variants are found below it
// elsewhere than in C:\MECH2\MEK\.
void ReportStartFolder(const host::DriveCPlace& taken, const fs::path& start, std::ostream& err) {
  if (Missing(taken) || taken.lookup.variants.dosPath == DefaultVariantPath) return;
  err << "tonnager: drive C: is the start folder " << start.string();
  ReportVariants(taken.lookup.variants, start, err);
}

std::vector<const host::DriveCPlace*> Configurations(const host::DriveCOutcome& outcome, bool withDriveC) {
  std::vector<const host::DriveCPlace*> found;
  for (const host::DriveCPlace& place : outcome.places)
    if (place.kind == host::DriveCPlace::Kind::Configuration && (!withDriveC || !place.driveC.empty()))
      found.push_back(&place);
  return found;
}

void ReportNotes(const std::vector<const host::DriveCPlace*>& places, std::ostream& err) {
  for (const host::DriveCPlace* place : places) err << "tonnager:   " << place->note << std::endl;
}

// Without any emulator's configuration a scripted run stays silent.
void ReportNothingCounted(const host::DriveCOutcome& outcome, const fs::path& start, bool scripted,
                          std::ostream& err) {
  const std::vector<const host::DriveCPlace*> read = Configurations(outcome, false);
  if (read.empty()) {
    if (!scripted)
      err << "tonnager: drive C: is the start folder " << start.string()
          << ": no DOSBox configuration file was found (" << host::EmulatorConfigPlaces() << ")" << std::endl;
    return;
  }
  err << "tonnager: drive C: is the start folder " << start.string()
      << ": no DOSBox configuration mounts a C: that exists:" << std::endl;
  ReportNotes(read, err);
}

// The configuration taken, and with several that mount a C:, each of them
// with why the one taken won.
void ReportEmulatorDriveC(const host::DriveCOutcome& outcome, const fs::path& start, std::ostream& err) {
  const host::DriveCPlace& taken = outcome.Taken();
  err << "tonnager: drive C: is " << taken.driveC.string() << " (" << taken.origin << " mounts it)";
  if (Missing(taken)) {
    err << ", but no C: of the configuration files holds the variants:" << std::endl;
    ReportNotes(Configurations(outcome, false), err);
    return;
  }
  ReportVariants(taken.lookup.variants, start, err);
  const std::vector<const host::DriveCPlace*> counting = Configurations(outcome, true);
  if (counting.size() > 1) {
    err << "tonnager: " << counting.size() << " DOSBox configurations mount a C:; the one taken won:" << std::endl;
    ReportNotes(counting, err);
  }
  if (const std::string& startNote = outcome.places.back().note; !startNote.empty())
    err << "tonnager: " << startNote << std::endl;
}

void ReportOutcome(const host::DriveCOutcome& outcome, const host::SearchBounds& bounds, const fs::path& start,
                   bool scripted, std::ostream& err) {
  for (const std::string& skipped : outcome.skipped) err << "tonnager: " << skipped << std::endl;
  const host::DriveCPlace& taken = outcome.Taken();
  switch (taken.kind) {
    case host::DriveCPlace::Kind::Given:
      ReportGivenDriveC(taken, start, scripted, err);
      break;
    case host::DriveCPlace::Kind::Configuration:
      ReportEmulatorDriveC(outcome, start, err);
      break;
    case host::DriveCPlace::Kind::StartFolder:
      if (!HoldsGame(start)) ReportNothingCounted(outcome, start, scripted, err);
      ReportStartFolder(taken, start, err);
      break;
  }
  if (outcome.stoppedEarly)
    err << "tonnager: the search for MECH2\\MEK stopped early, " << outcome.stopNote << " (at most "
        << bounds.mostNames << " names in " << bounds.mostTime.count() / 1000.0 << " s), before it had walked every C: "
        << host::DeepestGameFolder << " folders deep; the game may be where it did not reach: name a folder "
        << "nearer the game with --drive C=" << std::endl;
}

// TONNAGER_SEARCH_NAMES, for tests and benches: the bound in names read,
// so that a small C: shows what a search stopped early says.
host::SearchBounds Bounds() {
  host::SearchBounds bounds = host::StartSearchBounds;
  if (const char* names = std::getenv("TONNAGER_SEARCH_NAMES"); names != nullptr && *names != '\0')
    bounds.mostNames = std::strtoull(names, nullptr, 10);
  return bounds;
}

fs::path CacheFile() {
  const fs::path folder = host::CacheFolder();
  return folder.empty() ? fs::path() : folder / "variant-folders";
}

// C: as host::DecideDriveC finds it; the variants are looked for below
// the C: taken.
host::DriveCOutcome MapDriveC(FrontEndOptions& options, const std::string& driveCPlace, std::ostream& err) {
  std::error_code error;
  const fs::path start = fs::current_path(error);
  host::DriveCQuestion question;
  question.givenDriveC = MappedDriveC(options);
  question.givenPlace = driveCPlace;
  if (!error) question.startFolder = start;
  question.home = host::HomeFolder();
  question.configFolder = host::ConfigFolder();
  question.namedConfig = options.emulatorConfig;
  question.cacheFile = CacheFile();
  question.bounds = Bounds();
  host::DriveCOutcome outcome = host::DecideDriveC(question);
  const host::DriveCPlace& taken = outcome.Taken();
  if (taken.kind == host::DriveCPlace::Kind::Configuration) options.drives.emplace_back('C', taken.driveC);
  if (!taken.driveC.empty()) {
    StartInVariants(taken.lookup.variants, options);
    ReportOutcome(outcome, question.bounds, start, !options.scriptPath.empty(), err);
  }
  return outcome;
}

}  // namespace

host::SettingsFile ReadSettings() {
  const fs::path folder = host::SettingsFolder();
  if (folder.empty()) return {};
  return host::ReadSettingsFile(folder / "tonnager.conf", SettingKeys());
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
  MapDriveC(options, place, err);
  // Variants in C:\MECH2\MEK\ go without a word there.
  if (options.initialVariantPath.empty())
    err << "tonnager: drive C: is " << driveC.string() << " (" << place << ")" << std::endl;
  return {};
}

host::DriveCOutcome PrepareRun(FrontEndOptions& options, const std::string& driveCPlace, std::ostream& err) {
  options.programFiles.emplace_back("TONNAGER.GF", host::InstalledDataFolders());
  pc::SetSettingsFolderName(host::SettingsFolderShown());
  const fs::path settings = host::SettingsFolder();
  if (!settings.empty()) options.programFiles.emplace_back("TONNAGER.INI", std::vector<fs::path>{settings});
  return MapDriveC(options, driveCPlace, err);
}

bool VariantsFound(const host::DriveCOutcome& outcome) {
  if (!outcome.places.empty() && !outcome.Variants().hostFolder.empty()) return true;
  std::error_code error;
  return HasIni(fs::current_path(error)) || HasIni(host::SettingsFolder());
}

}  // namespace app
