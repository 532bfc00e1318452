/*
 * Turns the host path of a variant file into a DOS path for the editor, in two steps.
 * CheckVariantFile refuses what cannot be loaded and stores the canonical path; PlaceVariantFile
 * needs that path, because folders are compared by their spelling. Placement reads the mappings in
 * FrontEndOptions, so it belongs after they are complete, and it may add one. Both return the
 * problem as text, with an empty string for success.
 */
#include "app/givenfile.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "host/folders.h"
#include "host/text.h"
#include "pc/ascii.h"
#include "pc/machine.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The smallest file the editor loads: its last attribute is byte 25.
constexpr std::uintmax_t SmallestVariantFile = 25;

// A bare ".MEK" fails, since something must stand before the dot; "tbr01.mek" passes, as case is
// ignored.
bool EndsInMek(const std::string& name) {
  return name.size() > 4 && pc::UpperAscii(name.substr(name.size() - 4)) == ".MEK";
}

// Reads one byte, because a file that exists with the right size may still refuse to be opened or
// read.
std::string Unreadable(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char byte = 0;
  if (!in || !in.read(&byte, 1)) return host::Quoted(file.string()) + " cannot be read";
  return {};
}

// The DOS path of folder below a drive's folder, "" when it is not below
// it or a folder between has no DOS name.
std::string DosFolderBelow(char letter, const fs::path& driveFolder, const fs::path& folder) {
  std::error_code error;
  // The file's folder is already canonical, so links in the drive's folder must be resolved too,
  // or the comparison by spelling would miss a match.
  const fs::path root = fs::weakly_canonical(driveFolder, error);
  if (error) return {};
  const fs::path relative = folder.lexically_relative(root);
  // Empty means the two paths share no root; a leading ".." means the folder lies outside the
  // drive.
  if (relative.empty() || *relative.begin() == "..") return {};
  std::string dosPath = std::string(1, letter) + ":\\";
  for (const fs::path& part : relative) {
    // The relative path is "." when the folder is the drive's own, which leaves just "D:\".
    if (part == ".") continue;
    const std::string spelled = pc::DosSpelling(part.string());
    if (spelled.empty()) return {};
    dosPath += spelled + "\\";
  }
  return dosPath;
}

// Each mapped letter with the folder of its last mapping, C: first (the
// start folder when nothing maps it).
std::vector<std::pair<char, fs::path>> DrivesInForce(const FrontEndOptions& options) {
  std::vector<std::pair<char, fs::path>> drives;
  // Walking backwards lets the last mapping of a letter win: D=a followed by D=b yields D: as b
  // alone.
  for (auto it = options.drives.rbegin(); it != options.drives.rend(); ++it) {
    const bool seen = std::any_of(drives.begin(), drives.end(), [&](const auto& d) { return d.first == it->first; });
    if (!seen) drives.push_back(*it);
  }
  std::error_code error;
  if (std::none_of(drives.begin(), drives.end(), [](const auto& d) { return d.first == 'C'; }))
    drives.emplace_back('C', fs::current_path(error));
  std::stable_partition(drives.begin(), drives.end(), [](const auto& d) { return d.first == 'C'; });
  return drives;
}

std::optional<char> FreeLetter(const std::vector<std::pair<char, fs::path>>& drives) {
  for (char letter = 'D'; letter <= 'Z'; ++letter)
    if (std::none_of(drives.begin(), drives.end(), [&](const auto& d) { return d.first == letter; })) return letter;
  return std::nullopt;
}

}  // namespace

std::string CheckVariantFile(const std::string& given, fs::path& file) {
  const fs::path path = host::ExpandHome(given);
  const std::string quoted = host::Quoted(given);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return "no such file " + quoted;
  if (fs::is_directory(status)) return quoted + " is a folder; give a variant file (.MEK) or no file";
  if (!fs::is_regular_file(status)) return quoted + " is not a regular file";
  const std::string name = path.filename().string();
  if (!EndsInMek(name)) return quoted + " is not a variant file: its name does not end in .MEK";
  if (pc::DosSpelling(name).empty())
    return quoted + " has no DOS name (eight letters, a dot and MEK, such as TBR01.MEK), so the editor cannot load it";
  // On failure file_size returns the largest uintmax_t, which passes the size test, so error is
  // tested after it.
  if (fs::file_size(path, error) < SmallestVariantFile || error)
    return quoted + " is too short to be a variant file: it holds under 25 bytes";
  if (std::string problem = Unreadable(path); !problem.empty()) return problem;
  file = fs::canonical(path, error);
  if (error) return quoted + ": " + error.message();
  return {};
}

std::string PlaceVariantFile(const fs::path& file, FrontEndOptions& options, std::ostream& err) {
  const fs::path folder = file.parent_path();
  const std::string name = pc::DosSpelling(file.filename().string());
  std::vector<std::pair<char, fs::path>> drives = DrivesInForce(options);
  for (const auto& [letter, driveFolder] : drives) {
    const std::string dosFolder = DosFolderBelow(letter, driveFolder, folder);
    if (dosFolder.empty()) continue;
    options.initialVariantFile = dosFolder + name;
    err << "tonnager: the editor starts with " << options.initialVariantFile << " loaded (" << file.string()
        << ")" << std::endl;
    return {};
  }
  const std::optional<char> letter = FreeLetter(drives);
  if (!letter) return "no drive letter is free for the folder of " + host::Quoted(file.string());
  // Only this fallback changes options.drives. With C: and D: taken, E: becomes the file's folder
  // and the path is "E:\TBR01.MEK".
  options.drives.emplace_back(*letter, folder);
  options.initialVariantFile = std::string(1, *letter) + ":\\" + name;
  err << "tonnager: the editor starts with " << options.initialVariantFile << " loaded (drive " << *letter
      << ": is " << folder.string() << ")" << std::endl;
  return {};
}

}  // namespace app
