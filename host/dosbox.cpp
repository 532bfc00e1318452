/*
 * Works out which host folder serves as drive C: and where the variants lie below it. DecideDriveC
 * drives the whole run: a folder given by an option or setting settles the matter, and otherwise
 * DiscoverDriveC weighs the mount lines of the DOSBox configurations before the start folder gets
 * its turn. Each candidate travels as a DriveCPlace, which first gets its C:, then its lookup,
 * then a note saying why it was or was not taken. One VariantSearch is shared by the searches of a
 * decision, so its bounds and totals cover them together. WhereLooked turns the notes into lines
 * afterwards.
 */
#include "host/dosbox.h"

#include <algorithm>
#include <sstream>
#include <system_error>

#include "host/folders.h"
#include "host/smallfile.h"
#include "host/text.h"
#include "host/variantcache.h"
#include "pc/machine.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Blank-separated words; a word that starts with a double quote runs to
// the next one, blanks included, without the quotes.
std::vector<std::string> CommandWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
    } else if (line[i] == '"') {
      // A quote with no partner runs to the end of the line. Either way i moves past the closing
      // position, which may be one beyond the line's size, and the loop ends there. An empty pair
      // of quotes still gives an empty word.
      const size_t close = line.find('"', i + 1);
      const size_t end = close == std::string::npos ? line.size() : close;
      words.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      // A quote inside a word is an ordinary character here: only one at the start of a word
      // protects blanks.
      const size_t end = std::min(line.find_first_of(" \t", i), line.size());
      words.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

// The value after one of these switches has to be stepped over, or it would be taken for the drive
// or the folder. The name must already be in lower case.
bool SwitchTakesValue(const std::string& name) {
  return name == "-t" || name == "-size" || name == "-freesize" || name == "-label" || name == "-usecd";
}

// The folder a mount command's words mount as C:; empty for another drive,
// an unmount or an overlay.
std::string MountedDriveCFolder(const std::vector<std::string>& words) {
  // Collects the words that are neither switches nor their values, from index 1 to pass over the
  // command itself. "mount -t dir C /dos" leaves C and /dos, so the result is /dos, and the
  // switches may stand before or after them.
  std::vector<std::string> plain;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string word = Lower(words[i]);
    // The folder is kept as written, not in lower case, since names on the host may be
    // case-sensitive. A lone "-" counts as a plain word.
    if (word.size() < 2 || word[0] != '-') {
      plain.push_back(words[i]);
    } else if (word == "-u") {
      return {};
    } else if (SwitchTakesValue(word) && i + 1 < words.size()) {
      if (word == "-t" && Lower(words[i + 1]) == "overlay") return {};
      ++i;
    }
  }
  if (plain.size() < 2) return {};
  const std::string drive = Lower(plain[0]);
  if (drive != "c" && drive != "c:") return {};
  return plain[1];
}

fs::path ResolvedFolder(const std::string& folder, const fs::path& home) {
  fs::path resolved = ExpandHome(folder, home);
  // On Windows a drive letter alone has a root name but no root directory and so counts as
  // relative; it is turned into the drive's root before the next line would join it to home.
  if (resolved.has_root_name() && !resolved.has_root_directory()) resolved = resolved.root_name() / "\\";  // "D:"
  if (resolved.is_relative()) resolved = home / resolved;
  // Tidies "." and ".." in the text only, without touching the disk, so a folder that does not
  // exist still gets a path that can be shown in a note.
  return resolved.lexically_normal();
}

std::vector<fs::path> ConfFilesIn(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> files;
  // The error code keeps a missing or unreadable folder from throwing: the result is then empty,
  // or holds just the names read before the failure.
  std::error_code error;
  fs::directory_iterator entry(folder, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.rfind(prefix, 0) == 0 && entry->path().extension() == ".conf") files.push_back(entry->path());
  }
  // A directory is listed in no fixed order; sorting makes the reading order, and with it the
  // choice between files of equal age, repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

// A configuration of the emulator is some kilobytes.
constexpr SmallFileLimits ConfigFileLimits{1024 * 1024, 64 * 1024};

// The file's text; empty, with a line in skipped, when it cannot be read.
std::string FileText(const fs::path& file, std::vector<std::string>& skipped) {
  const SmallFile read = ReadSmallFile(file, ConfigFileLimits);
  if (!read.read) skipped.push_back(file.string() + ": cannot be read, skipped: " + read.skipped);
  return read.text;
}

}  // namespace

// Gives the C: mounts of the [autoexec] section in the order they stand, whether or not their
// folders exist; FilePlace picks among them. The home argument is the base for relative folders,
// which need not be the user's home.
std::vector<EmulatorMount> DriveCMounts(const fs::path& configFile, const std::string& text, const fs::path& home) {
  std::vector<EmulatorMount> mounts;
  std::istringstream in(text);
  bool autoexec = false;
  int number = 0;
  for (std::string raw; std::getline(in, raw);) {
    // Counted before any line is skipped, so that the number matches the one an editor shows,
    // starting at 1.
    ++number;
    std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#' || line[0] == '%') continue;
    if (line.front() == '[' && line.back() == ']') {
      // Another section header switches the flag off again, so a mount line elsewhere in the file
      // is ignored.
      autoexec = Lower(line) == "[autoexec]";
      continue;
    }
    if (!autoexec) continue;
    // A batch line may begin with @ to keep it from being echoed. A line of @ alone leaves no
    // words, which the empty test below catches before words[0] is read.
    if (line[0] == '@') line.erase(0, 1);
    const std::vector<std::string> words = CommandWords(line);
    if (words.empty() || Lower(words[0]) != "mount") continue;
    const std::string folder = MountedDriveCFolder(words);
    if (!folder.empty()) mounts.push_back({ResolvedFolder(folder, home), configFile, number});
  }
  return mounts;
}

namespace {

// ~/.dosbox/dosbox-*.conf, newest version first.
std::vector<fs::path> VersionFiles(const EmulatorFolders& folders) {
  if (folders.home.empty()) return {};
  // The names sort as text, so dosbox-0.74-3.conf comes after dosbox-0.74-2.conf and leads once
  // the order is reversed.
  std::vector<fs::path> versions = ConfFilesIn(folders.home / ".dosbox", "dosbox-");
  return {versions.rbegin(), versions.rend()};
}

std::vector<fs::path> ConfigFiles(const fs::path& configFolder, const char* emulator) {
  if (configFolder.empty()) return {};
  return ConfFilesIn(configFolder / emulator, "");
}
std::vector<fs::path> DosboxFiles(const EmulatorFolders& folders) {
  return ConfigFiles(folders.configFolder, "dosbox");
}
std::vector<fs::path> DosboxXFiles(const EmulatorFolders& folders) {
  return ConfigFiles(folders.configFolder, "dosbox-x");
}

void Append(std::vector<fs::path>& files, const std::vector<fs::path>& more) {
  files.insert(files.end(), more.begin(), more.end());
}

constexpr const char* FlatpakIds[] = {"io.github.dosbox-staging", "com.dosbox_x.DOSBox-X"};

std::vector<fs::path> FlatpakFiles(const EmulatorFolders& folders) {
  std::vector<fs::path> files;
  if (folders.home.empty()) return files;
  for (const char* id : FlatpakIds) {
    // Only the configuration folder is filled in, because DosboxFiles and DosboxXFiles look at
    // nothing else.
    const EmulatorFolders flatpak{{}, folders.home / ".var/app" / id / "config", {}, {}};
    Append(files, DosboxFiles(flatpak));
    Append(files, DosboxXFiles(flatpak));
  }
  return files;
}

// A Snap's home is ~/snap/<name>/current; only the emulators' snaps count.
std::vector<fs::path> SnapHomes(const fs::path& home) {
  std::vector<fs::path> homes;
  std::error_code error;
  fs::directory_iterator entry(home / "snap", error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error))
    if (Lower(entry->path().filename().string()).find("dosbox") != std::string::npos)
      homes.push_back(entry->path() / "current");
  std::sort(homes.begin(), homes.end());
  return homes;
}

// Each snap's home as a home of its own: .dosbox, .config/dosbox and
// .config/dosbox-x.
std::vector<fs::path> SnapFiles(const EmulatorFolders& folders) {
  std::vector<fs::path> files;
  if (folders.home.empty()) return files;
  for (const fs::path& snap : SnapHomes(folders.home)) {
    const EmulatorFolders own{snap, snap / ".config", {}, {}};
    // The three finders must keep the same signature, since the list is walked through a single
    // function pointer type.
    for (auto* place : {VersionFiles, DosboxFiles, DosboxXFiles}) Append(files, place(own));
  }
  return files;
}

// Each row pairs the text shown to the user with the function that finds the files, so a new place
// is added to both at once. Row order is reading order, and DiscoverDriveC keeps the earlier of
// two otherwise equal files.
constexpr EmulatorConfigPlace UnixPlaces[] = {
    {"~/.dosbox", {"~/.dosbox/dosbox-*.conf", nullptr}, VersionFiles},
    {"~/.config/dosbox", {"~/.config/dosbox/*.conf", nullptr}, DosboxFiles},
    {"~/.config/dosbox-x", {"~/.config/dosbox-x/*.conf", nullptr}, DosboxXFiles},
    {"~/.var/app/*/config", {"~/.var/app/<id>/config/dosbox/", ".../dosbox-x/"}, FlatpakFiles},
    {"~/snap/*/current", {"~/snap/<name>/current/", nullptr}, SnapFiles},
};

// "~/dos" for a folder under home, else the full path (always on
// Windows, where ~ names nothing).
std::string Shown(const fs::path& folder, const fs::path& home) {
#ifdef _WIN32
  (void)home;
  return folder.string();
#endif
  // Compares the paths as text. With home /home/u, /home/u/dos gives "dos" and is shown as ~/dos,
  // while /srv/dos gives ../../srv/dos, whose leading ".." marks it as outside. Home itself gives
  // "." and is shown as ~.
  const fs::path below = folder.lexically_relative(home);
  if (home.empty() || below.empty() || *below.begin() == "..") return folder.string();
  return below == "." ? "~" : "~/" + below.string();
}

// The configuration files to read, each with the folder its relative
// mount folders are taken from: the one named, else those in their usual
// places, then those of the emulators' Windows builds.
std::vector<std::pair<fs::path, fs::path>> ConfigsToRead(const fs::path& home, const fs::path& configFolder,
                                                          const fs::path& namedConfig) {
  const std::vector<fs::path> programFolders = ProgramFilesFolders();
#ifdef _WIN32
  // There the emulator starts in its program's folder, beside which a
  // portable one keeps its configuration.
  if (!namedConfig.empty()) return {{namedConfig, WindowsMountBase(namedConfig, programFolders)}};
#else
  if (!namedConfig.empty()) return {{namedConfig, home}};
#endif
  // The base differs by origin: files from the Unix places resolve relative mounts against home,
  // those of Windows builds against the folder WindowsMountBase gives.
  std::vector<std::pair<fs::path, fs::path>> files;
  for (const fs::path& file : EmulatorConfigFiles(home, configFolder)) files.emplace_back(file, home);
  for (const fs::path& file : WindowsEmulatorConfigFiles(LocalAppDataFolder(), programFolders))
    files.emplace_back(file, WindowsMountBase(file, programFolders));
  return files;
}

// The file's place: its C:, when it mounts one that exists, else a note on
// why not.
DriveCPlace FilePlace(const fs::path& file, const fs::path& base, const fs::path& home,
                      std::vector<std::string>& skipped) {
  // When no mounted folder exists, driveC stays empty, and callers read that as "no C: here" and
  // leave the place out of searching and choosing.
  DriveCPlace place;
  place.kind = DriveCPlace::Kind::Configuration;
  place.configFile = file;
  const std::vector<EmulatorMount> mounts = DriveCMounts(file, FileText(file, skipped), base);
  std::error_code error;
  const auto mounted = std::find_if(mounts.begin(), mounts.end(),
                                    [&](const EmulatorMount& m) { return fs::is_directory(m.folder, error); });
  if (mounted == mounts.end()) {
    place.note = file.string() + (mounts.empty() ? " mounts no C: in its [autoexec] section"
                                                 : " mounts C: as " + Shown(mounts.front().folder, home) +
                                                       ", which is no folder");
    return place;
  }
  place.mount = *mounted;
  place.driveC = mounted->folder;
  place.origin = MountPlace(*mounted);
  return place;
}

// The searched flag is tested first because the lookup of a place that was never searched says
// nothing.
bool HoldsVariants(const DriveCPlace& place) { return place.searched && place.lookup.end == SearchEnd::Found; }

std::string MountNote(const DriveCPlace& place, const fs::path& home) {
  return place.configFile.string() + " mounts C: as " + Shown(place.driveC, home) + " (line " +
         std::to_string(place.mount.line) + ")";
}

// Why each configuration with a C: was taken or not, beside the chosen one.
void NoteConfigurations(std::vector<DriveCPlace>& places, const DriveCPlace* chosen, size_t holding,
                        const VariantSearch& search, const fs::path& home) {
  // Has to run after every place is searched, as the wording depends on the final choice and on
  // how many hold the variants. Places without a C: keep the note FilePlace gave them.
  for (DriveCPlace& place : places) {
    if (place.driveC.empty()) continue;
    const std::string mounts = MountNote(place, home);
    if (!HoldsVariants(place)) {
      // Also covers the chosen place when none holds the variants. Beyond this branch chosen
      // cannot be null, since a place that holds them has a C: and some place was therefore
      // chosen.
      place.note = mounts + ", " + LookupNote(place.lookup, search);
    } else if (&place != chosen) {
      place.note = mounts + ", which holds the variants too but is older than " + chosen->configFile.string();
    } else {
      place.note = mounts + ", which holds the variants in " + place.lookup.variants.dosPath +
                   (holding > 1 ? " and is the newest of those that do" : "");
    }
  }
}

}  // namespace

std::span<const EmulatorConfigPlace> UnixEmulatorConfigPlaces() { return UnixPlaces; }

std::vector<fs::path> EmulatorConfigFiles(const fs::path& home, const fs::path& configFolder) {
  std::vector<fs::path> files;
  for (const EmulatorConfigPlace& place : UnixPlaces) Append(files, place.files({home, configFolder, {}, {}}));
  return files;
}

std::string EmulatorConfigPlaces() {
#ifdef _WIN32
  const std::span<const EmulatorConfigPlace> places = WindowsEmulatorConfigPlaces();
#else
  const std::span<const EmulatorConfigPlace> places = UnixPlaces;
#endif
  std::string shown;
  for (const EmulatorConfigPlace& place : places) shown += (shown.empty() ? "" : ", ") + std::string(place.shown);
  return shown;
}

// Of the files with a C:, the newest whose C: holds the variants, else
// the newest.
DriveCDiscovery DiscoverDriveC(const fs::path& home, const fs::path& configFolder, const fs::path& namedConfig,
                               VariantSearch* search) {
  // A caller's own search is used when given, so that its bounds and counts run on across calls;
  // otherwise a local one serves this call alone.
  VariantSearch ownSearch;
  if (search == nullptr) search = &ownSearch;
  DriveCDiscovery found;
  std::vector<fs::file_time_type> written;
  for (const auto& [file, base] : ConfigsToRead(home, configFolder, namedConfig)) {
    found.places.push_back(FilePlace(file, base, home, found.skipped));
    DriveCPlace& place = found.places.back();
    std::error_code error;
    // One time is stored for every place, even one without a C:, so that the two vectors share
    // their indices. A time that cannot be read comes back as the earliest possible one, which
    // ranks the file as oldest.
    written.push_back(fs::last_write_time(file, error));
    if (place.driveC.empty()) continue;
    place.lookup = search->Find(place.driveC, place.origin);
    place.searched = true;
  }
  // This pointer into found.places is taken only now that the vector has stopped growing; a later
  // push_back could leave it dangling.
  const DriveCPlace* chosen = nullptr;
  size_t holding = 0;
  for (size_t i = 0; i < found.places.size(); ++i) {
    const DriveCPlace& place = found.places[i];
    if (place.driveC.empty()) continue;
    holding += HoldsVariants(place);
    // Holding the variants outweighs age: an older file with them beats a newer one without. Age
    // decides only between two that are alike in this, and the strict comparison leaves a tie with
    // the one read first.
    const bool better = chosen == nullptr || (HoldsVariants(place) != HoldsVariants(*chosen)
                                                  ? HoldsVariants(place)
                                                  : written[i] > written[chosen - found.places.data()]);
    if (better) chosen = &place;
  }
  NoteConfigurations(found.places, chosen, holding, *search, home);
  // A C: may be reported although nothing was found on it, so callers must look at the variants
  // separately.
  if (chosen != nullptr) {
    found.driveC = chosen->mount;
    found.variants = chosen->lookup.variants;
  }
  // Every place adds its note except a chosen one that holds the variants, since that one needs no
  // explaining.
  for (const DriveCPlace& place : found.places)
    if (&place != chosen || !HoldsVariants(place)) found.notes.push_back(place.note);
  return found;
}

namespace {

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // Asks the file system rather than comparing text, so two spellings or a symbolic link to one
  // folder count as the same. A folder that cannot be examined counts as different.
  return fs::equivalent(a, b, error);
}

DriveCPlace Place(DriveCPlace::Kind kind, const std::string& origin, const fs::path& driveC) {
  DriveCPlace place;
  place.kind = kind;
  place.origin = origin;
  place.driveC = driveC;
  return place;
}

// The variants below the place's C:, and why not when there are none.
void Search(DriveCPlace& place, VariantSearch& search) {
  // A place without a C: stays marked as unsearched.
  if (place.driveC.empty()) return;
  place.lookup = search.Find(place.driveC, place.origin);
  place.searched = true;
  if (place.lookup.end != SearchEnd::Found) place.note = LookupNote(place.lookup, search);
}

// A C: given by an option or a setting may be a folder of variants itself,
// with no MECH2\MEK below it: then they are in C:\.
void SearchGiven(DriveCPlace& place, VariantSearch& search) {
  Search(place, search);
  // The ordinary search goes first, so a MECH2\MEK found below the folder takes precedence over
  // variant files lying directly in it.
  if (place.lookup.end == SearchEnd::Found || !HoldsVariantFiles(place.driveC)) return;
  place.lookup = {{place.driveC, "C:\\"}, SearchEnd::Found, false, {}};
  // Search has just written a note on finding nothing; left in place, it would make WhyNotTaken
  // list a folder that was in fact accepted.
  place.note.clear();
}

// Which of the configurations' places DiscoverDriveC chose.
size_t ChosenConfiguration(const DriveCDiscovery& found) {
  // The discovery hands back a copy of the chosen mount, not its index, so the place is recognised
  // by its file and line.
  for (size_t i = 0; i < found.places.size(); ++i)
    if (!found.places[i].driveC.empty() && found.places[i].mount.configFile == found.driveC.configFile &&
        found.places[i].mount.line == found.driveC.line)
      return i;
  // One past the end means that no configuration gave a C:. DecideAmongConfigurations relies on
  // this value, as it is the index the start folder is about to get.
  return found.places.size();
}

void DecideAmongConfigurations(const DriveCQuestion& question, VariantSearch& search, DriveCOutcome& outcome) {
  DriveCDiscovery found = DiscoverDriveC(question.home, question.configFolder, question.namedConfig, &search);
  outcome.skipped = std::move(found.skipped);
  // Must be worked out before found.places is moved from on the next line.
  const size_t chosen = ChosenConfiguration(found);
  outcome.places = std::move(found.places);
  outcome.places.push_back(Place(DriveCPlace::Kind::StartFolder, "the start folder", question.startFolder));
  DriveCPlace& start = outcome.places.back();
  // Only a quick look for the folder; the full search of the start folder waits until it is known
  // to be needed.
  const bool startHoldsGame = !start.driveC.empty() && HoldsFolder(start.driveC, "MECH2/MEK");
  // The order of preference is a configuration whose C: holds the variants, then a start folder
  // with MECH2/MEK, then a configuration's C: without variants. The start folder is also the last
  // resort when no configuration has a C:.
  if (!found.variants.hostFolder.empty()) {
    outcome.taken = chosen;
    if (startHoldsGame && !SameFolder(start.driveC, found.driveC.folder))
      start.note = "the start folder " + start.driveC.string() +
                   " holds MECH2\\MEK too, which counts only when no DOSBox configuration's C: holds the variants";
  } else if (startHoldsGame || chosen == outcome.places.size() - 1) {
    outcome.taken = outcome.places.size() - 1;
    Search(start, search);
  } else {
    // The start folder is left unsearched because it has no MECH2/MEK, which is how WhyNotTaken
    // describes an unsearched one.
    outcome.taken = chosen;
  }
}

}  // namespace

bool DriveCOutcome::ConfigurationsRead() const {
  return std::any_of(places.begin(), places.end(),
                     [](const DriveCPlace& place) { return place.kind == DriveCPlace::Kind::Configuration; });
}

namespace {

// A place as the dialog of a start without variants names it; "" for none.
std::string WhyNotTaken(const DriveCPlace& place) {
  // An empty note on a given or searched place means there is nothing to explain, so it yields no
  // line. Configuration notes already name their file and are passed on as they are.
  switch (place.kind) {
    case DriveCPlace::Kind::Given:
      return place.note.empty() ? "" : "drive C: " + place.driveC.string() + " (" + place.origin + "), " + place.note;
    case DriveCPlace::Kind::Configuration:
      return place.note;
    case DriveCPlace::Kind::StartFolder:
      if (place.driveC.empty()) return "";
      if (!place.searched) return "the start folder " + place.driveC.string() + ", which holds no MECH2\\MEK folder";
      return place.note.empty() ? "" : "the start folder " + place.driveC.string() + ", " + place.note;
  }
  return "";
}

}  // namespace

std::vector<std::string> DriveCOutcome::WhereLooked() const {
  std::vector<std::string> lines = skipped;
  for (const DriveCPlace& place : places)
    if (std::string line = WhyNotTaken(place); !line.empty()) lines.push_back(std::move(line));
  // Left out when drive C: was given, because the configurations were then not looked for and the
  // line would mislead.
  if (!places.empty() && places.front().kind != DriveCPlace::Kind::Given && !ConfigurationsRead())
    lines.push_back("no DOSBox configuration file was found (" + EmulatorConfigPlaces() + ")");
  if (stoppedEarly) lines.push_back("the search for MECH2\\MEK stopped early, " + stopNote);
  return lines;
}

DriveCOutcome DecideDriveC(const DriveCQuestion& question) {
  // Declared before the search, which keeps a pointer to it, so that the cache is destroyed after
  // the search.
  VariantCache cache(question.cacheFile);
  VariantSearch search(question.bounds, &cache);
  DriveCOutcome outcome;
  if (!question.givenDriveC.empty()) {
    outcome.places.push_back(Place(DriveCPlace::Kind::Given, question.givenPlace, question.givenDriveC));
    SearchGiven(outcome.places.back(), search);
  } else {
    DecideAmongConfigurations(question, search, outcome);
  }
  // Both branches have added at least one place by now, so there is an entry to mark even when no
  // variants were found.
  outcome.places[outcome.taken].taken = true;
  // The figures are read after the last Find, so they cover the searches of every candidate and
  // not just the one taken.
  outcome.stoppedEarly = search.StoppedEarly();
  if (outcome.stoppedEarly) outcome.stopNote = search.StopNote();
  outcome.namesRead = search.NamesRead();
  outcome.searchTime = search.Spent();
  cache.Save();
  return outcome;
}

std::string MountPlace(const EmulatorMount& mount) {
  return "line " + std::to_string(mount.line) + " of " + mount.configFile.string();
}

}  // namespace host
