#include "host/dosbox.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "host/folders.h"
#include "host/text.h"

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

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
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

std::vector<fs::path> EmulatorConfigFiles(const fs::path& home, const fs::path& configFolder) {
  std::vector<fs::path> files;
  if (!home.empty()) {
    files = ConfFilesIn(home / ".dosbox", "dosbox-");
    std::reverse(files.begin(), files.end());
  }
  if (!configFolder.empty()) {
    for (const char* emulator : {"dosbox", "dosbox-x"}) {
      const std::vector<fs::path> more = ConfFilesIn(configFolder / emulator, "");
      files.insert(files.end(), more.begin(), more.end());
    }
  }
  return files;
}

EmulatorMount FindDriveCIn(const fs::path& configFile, const fs::path& home) {
  for (const EmulatorMount& mount : DriveCMounts(configFile, FileText(configFile), home))
    if (HoldsFolder(mount.folder, "MECH2/MEK")) return mount;
  return {};
}

EmulatorMount FindEmulatorDriveC(const fs::path& home, const fs::path& configFolder) {
  for (const fs::path& file : EmulatorConfigFiles(home, configFolder))
    if (EmulatorMount mount = FindDriveCIn(file, home); !mount.folder.empty()) return mount;
  const std::vector<fs::path> programFolders = ProgramFilesFolders();
  for (const fs::path& file : WindowsEmulatorConfigFiles(LocalAppDataFolder(), programFolders))
    if (EmulatorMount mount = FindDriveCIn(file, WindowsMountBase(file, programFolders)); !mount.folder.empty())
      return mount;
  return {};
}

}  // namespace host
