// Program files the start folder lacks, read from host folders instead:
// the pictures from the installation's data folder, TONNAGER.INI from the
// settings folder.
#include "pc/programfiles.h"

#include <iostream>
#include <system_error>

#include "pc/ascii.h"
#include "pc/dos_internal.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/screen.h"

namespace pc {

namespace {

// The key is upper-cased here as in SetProgramFileFolders, so "tonnager.ini" finds the entry for
// "TONNAGER.INI". Null means no folders were ever set for the name, which ReportProgramFileSearch
// takes as nothing to report.
const std::vector<std::filesystem::path>* FoldersOf(const std::string& name) {
  auto found = dos.drives.programFileFolders.find(UpperAscii(name));
  return found == dos.drives.programFileFolders.end() ? nullptr : &found->second;
}

// Walks the directory instead of testing one path, because the host's file system may tell upper
// from lower case while DOS names do not. A folder that is missing or unreadable counts as not
// holding the file, and so does a directory of that name.
bool HoldsFile(const std::filesystem::path& folder, const std::string& name) {
  std::error_code error;
  std::filesystem::directory_iterator entry(folder, error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
    if (SameIgnoringCase(entry->path().filename().string(), name) && entry->is_regular_file(error)) return true;
  return false;
}

// The first of the program file's own folders that holds it; empty when
// none does.
std::filesystem::path FolderElsewhere(const std::string& name) {
  const std::vector<std::filesystem::path>* folders = FoldersOf(name);
  if (folders == nullptr) return {};
  for (const std::filesystem::path& folder : *folders)
    if (HoldsFile(folder, name)) return folder;
  return {};
}

}  // namespace

// Merges into what is already set: a name given again gets its folder list replaced, and other
// names keep theirs.
void SetProgramFileFolders(const ProgramFileFolders& files) {
  for (const auto& [name, folders] : files) dos.drives.programFileFolders[UpperAscii(name)] = folders;
}

void SetInitialVariantPath(const std::string& dosPath) { dos.drives.initialVariantPath = dosPath; }

namespace {
std::string settingsFolderName = "~/.config/tonnager";
}  // namespace

void SetSettingsFolderName(const std::string& name) { settingsFolderName = name; }

void SetInitialVariantFile(const std::string& dosPath) { dos.drives.initialVariantFile = dosPath; }

void PrepareMachine(const RunSetup& setup) {
  MapDrives(setup.drives);
  SetProgramFileFolders(setup.programFiles);
  SetInitialVariantPath(setup.initialVariantPath);
  SetInitialVariantFile(setup.initialVariantFile);
}

// The start folder wins over the file's own folders. It is also the answer when no folder holds
// the file, so a result does not prove that the file exists.
std::filesystem::path ProgramFileFolder(const std::string& name) {
  const std::filesystem::path& start = dos.drives.startFolder;
  if (HoldsFile(start, name)) return start;
  const std::filesystem::path elsewhere = FolderElsewhere(name);
  return elsewhere.empty() ? start : elsewhere;
}

}  // namespace pc

void ReportProgramFileSearch(const std::string& dosName) {
  const std::vector<std::filesystem::path>* folders = pc::FoldersOf(dosName);
  const std::filesystem::path& start = pc::dos.drives.startFolder;
  if (folders == nullptr || pc::HoldsFile(start, dosName)) return;
  // The start folder comes first, in the order ProgramFileFolder searches.
  std::vector<std::string> searched{start.string()};
  for (const auto& folder : *folders) searched.push_back(folder.string());
  const std::filesystem::path elsewhere = pc::FolderElsewhere(dosName);
  // A file found here was present but still not usable, so its path is named instead of the list
  // of folders.
  if (!elsewhere.empty()) {
    std::cerr << "tonnager: " << (elsewhere / dosName).string() << " could not be used" << std::endl;
  } else {
    std::cerr << "tonnager: no " << dosName << " in";
    for (size_t i = 0; i < searched.size(); ++i) std::cerr << (i == 0 ? " " : ", ") << searched[i];
    std::cerr << std::endl;
  }
  // Ends the row the cursor is on, so that the heading starts in column 1.
  PrintText("", true);
  PrintText("LOOKED FOR IN:", true);
  for (const std::string& folder : searched) PrintText(folder, true);
}

// An empty string counts as not set at each step, so the next source is tried.
std::string InitialVariantPath(const std::string& programDefault) {
  std::string found = pc::HostVariantFolder();
  if (found.empty()) found = pc::dos.drives.initialVariantPath;
  return found.empty() ? programDefault : found;
}

std::string SettingsFolderName() { return pc::settingsFolderName; }

std::string InitialVariantFile() { return pc::dos.drives.initialVariantFile; }
