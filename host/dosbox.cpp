#include "host/dosbox.h"

#include <algorithm>
#include <sstream>
#include <system_error>

#include "host/folders.h"
#include "host/smallfile.h"
#include "host/text.h"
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
      const size_t close = line.find('"', i + 1);
      const size_t end = close == std::string::npos ? line.size() : close;
      words.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      const size_t end = std::min(line.find_first_of(" \t", i), line.size());
      words.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

bool SwitchTakesValue(const std::string& name) {
  return name == "-t" || name == "-size" || name == "-freesize" || name == "-label" || name == "-usecd";
}

// The folder a mount command's words mount as C:; empty for another drive,
// an unmount or an overlay.
std::string MountedDriveCFolder(const std::vector<std::string>& words) {
  std::vector<std::string> plain;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string word = Lower(words[i]);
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
  if (resolved.has_root_name() && !resolved.has_root_directory()) resolved = resolved.root_name() / "\\";  // "D:"
  if (resolved.is_relative()) resolved = home / resolved;
  return resolved.lexically_normal();
}

std::vector<fs::path> ConfFilesIn(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> files;
  std::error_code error;
  fs::directory_iterator entry(folder, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.rfind(prefix, 0) == 0 && entry->path().extension() == ".conf") files.push_back(entry->path());
  }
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

std::vector<EmulatorMount> DriveCMounts(const fs::path& configFile, const std::string& text, const fs::path& home) {
  std::vector<EmulatorMount> mounts;
  std::istringstream in(text);
  bool autoexec = false;
  int number = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#' || line[0] == '%') continue;
    if (line.front() == '[' && line.back() == ']') {
      autoexec = Lower(line) == "[autoexec]";
      continue;
    }
    if (!autoexec) continue;
    if (line[0] == '@') line.erase(0, 1);
    const std::vector<std::string> words = CommandWords(line);
    if (words.empty() || Lower(words[0]) != "mount") continue;
    const std::string folder = MountedDriveCFolder(words);
    if (!folder.empty()) mounts.push_back({ResolvedFolder(folder, home), configFile, number});
  }
  return mounts;
}

namespace {

// The files an emulator keeps in a home folder and its settings folder:
// ~/.dosbox/dosbox-*.conf newest version first, then .config/dosbox and
// .config/dosbox-x.
void AddHomeConfigFiles(const fs::path& home, const fs::path& configFolder, std::vector<fs::path>& files) {
  if (!home.empty()) {
    std::vector<fs::path> versions = ConfFilesIn(home / ".dosbox", "dosbox-");
    files.insert(files.end(), versions.rbegin(), versions.rend());
  }
  if (configFolder.empty()) return;
  for (const char* emulator : {"dosbox", "dosbox-x"}) {
    const std::vector<fs::path> more = ConfFilesIn(configFolder / emulator, "");
    files.insert(files.end(), more.begin(), more.end());
  }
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

constexpr const char* FlatpakIds[] = {"io.github.dosbox-staging", "com.dosbox_x.DOSBox-X"};

// Folders walked in all when looking for the variants below one C:.
constexpr size_t MostFoldersWalked = 20000;

struct DosFolder {
  std::string name;  // as DOS spells it
  fs::path host;
};

// The subfolders of folder that DOS can name, links left out, in name order.
std::vector<DosFolder> DosSubfolders(const fs::path& folder) {
  std::vector<DosFolder> subfolders;
  std::error_code error;
  fs::directory_iterator entry(folder, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    std::error_code kind;
    if (!fs::is_directory(entry->symlink_status(kind))) continue;
    const std::string name = pc::DosSpelling(entry->path().filename().string());
    if (!name.empty()) subfolders.push_back({name, entry->path()});
  }
  std::sort(subfolders.begin(), subfolders.end(),
            [](const DosFolder& a, const DosFolder& b) { return a.name < b.name; });
  return subfolders;
}

// The MEK folder of a MECH2 folder when it holds .MEK files; empty otherwise.
fs::path VariantsOfGameFolder(const fs::path& game) {
  for (const DosFolder& sub : DosSubfolders(game))
    if (sub.name == "MEK" && HoldsVariantFiles(sub.host)) return sub.host;
  return {};
}

// "~/dos" for a folder under home, else the full path.
std::string Shown(const fs::path& folder, const fs::path& home) {
  const fs::path below = folder.lexically_relative(home);
  if (home.empty() || below.empty() || *below.begin() == "..") return folder.string();
  return below == "." ? "~" : "~/" + below.string();
}

struct Candidate {
  EmulatorMount mount;
  VariantFolder variants;
  fs::file_time_type written;
};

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
  std::vector<std::pair<fs::path, fs::path>> files;
  for (const fs::path& file : EmulatorConfigFiles(home, configFolder)) files.emplace_back(file, home);
  for (const fs::path& file : WindowsEmulatorConfigFiles(LocalAppDataFolder(), programFolders))
    files.emplace_back(file, WindowsMountBase(file, programFolders));
  return files;
}

// The file's C:, when it mounts one that exists; else a note on why not.
bool FileDriveC(const fs::path& file, const fs::path& base, const fs::path& home, Candidate& candidate,
                std::string& note, std::vector<std::string>& skipped) {
  const std::vector<EmulatorMount> mounts = DriveCMounts(file, FileText(file, skipped), base);
  std::error_code error;
  const auto mounted = std::find_if(mounts.begin(), mounts.end(),
                                    [&](const EmulatorMount& m) { return fs::is_directory(m.folder, error); });
  if (mounted == mounts.end()) {
    note = file.string() + (mounts.empty() ? " mounts no C: in its [autoexec] section"
                                           : " mounts C: as " + Shown(mounts.front().folder, home) +
                                                 ", which is no folder");
    return false;
  }
  candidate.mount = *mounted;
  candidate.variants = FindVariantFolder(mounted->folder);
  candidate.written = fs::last_write_time(file, error);
  return true;
}

std::string NoteOf(const Candidate& candidate, const Candidate& chosen, const fs::path& home) {
  const std::string mounts = candidate.mount.configFile.string() + " mounts C: as " +
                             Shown(candidate.mount.folder, home) + " (line " +
                             std::to_string(candidate.mount.line) + ")";
  if (candidate.variants.hostFolder.empty())
    return mounts + ", " + NoVariantFolderNote();
  return mounts + ", which is older than " + chosen.mount.configFile.string();
}

}  // namespace

bool HoldsVariantFiles(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator entry(folder, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    const std::string name = pc::DosSpelling(entry->path().filename().string());
    std::error_code kind;
    if (name.size() > 4 && name.ends_with(".MEK") && entry->is_regular_file(kind)) return true;
  }
  return false;
}

std::vector<fs::path> EmulatorConfigFiles(const fs::path& home, const fs::path& configFolder) {
  std::vector<fs::path> files;
  AddHomeConfigFiles(home, configFolder, files);
  if (home.empty()) return files;
  for (const char* id : FlatpakIds) AddHomeConfigFiles({}, home / ".var/app" / id / "config", files);
  for (const fs::path& snap : SnapHomes(home)) AddHomeConfigFiles(snap, snap / ".config", files);
  return files;
}

VariantFolder FindVariantFolder(const fs::path& driveC) {
  std::vector<DosFolder> level{{"C:", driveC}};
  size_t walked = 0;
  for (int depth = 0; depth <= DeepestGameFolder && !level.empty(); ++depth) {
    std::vector<DosFolder> next;
    for (const DosFolder& folder : level) {
      for (DosFolder& sub : DosSubfolders(folder.host)) {
        if (++walked > MostFoldersWalked) return {};
        sub.name = folder.name + "\\" + sub.name;
        if (sub.name.ends_with("\\MECH2"))
          if (const fs::path variants = VariantsOfGameFolder(sub.host); !variants.empty())
            return {variants, sub.name + "\\MEK\\"};
        next.push_back(std::move(sub));
      }
    }
    level = std::move(next);
  }
  return {};
}

// Notes in the order the files were read: each file without a C:, and
// each C: not taken or without the variants.
DriveCDiscovery DiscoverDriveC(const fs::path& home, const fs::path& configFolder, const fs::path& namedConfig) {
  DriveCDiscovery found;
  std::vector<Candidate> candidates;
  std::vector<std::string> fileNotes;  // "" where the file has a candidate
  for (const auto& [file, base] : ConfigsToRead(home, configFolder, namedConfig)) {
    Candidate candidate;
    std::string note;
    if (FileDriveC(file, base, home, candidate, note, found.skipped)) candidates.push_back(std::move(candidate));
    fileNotes.push_back(note);
  }
  const auto better = [](const Candidate& a, const Candidate& b) {
    const bool aHolds = !a.variants.hostFolder.empty(), bHolds = !b.variants.hostFolder.empty();
    return aHolds != bHolds ? aHolds : a.written > b.written;
  };
  const auto chosen = std::min_element(candidates.begin(), candidates.end(), better);
  if (chosen != candidates.end()) {
    found.driveC = chosen->mount;
    found.variants = chosen->variants;
  }
  size_t next = 0;
  for (const std::string& note : fileNotes) {
    if (!note.empty()) {
      found.notes.push_back(note);
      continue;
    }
    const Candidate& candidate = candidates[next++];
    if (&candidate != &*chosen || found.variants.hostFolder.empty())
      found.notes.push_back(NoteOf(candidate, *chosen, home));
  }
  return found;
}

std::string NoVariantFolderNote() {
  return "which holds no MECH2\\MEK folder with .MEK files within " + std::to_string(DeepestGameFolder) +
         " folders below it";
}

std::string MountPlace(const EmulatorMount& mount) {
  return "line " + std::to_string(mount.line) + " of " + mount.configFile.string();
}

}  // namespace host
