// The Windows habits of the command line, kept apart from the system so
// that the tests of every host try them.
#include "host/arguments.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "hostio/hostfiles.h"
#include "pc/ascii.h"

namespace host {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the program's name ends: it is taken as it stands, to its closing
// quote or to the first blank.
size_t AfterProgramName(const std::string& line) {
  if (!line.empty() && line[0] == '"') {
    const size_t close = line.find('"', 1);
    return close == std::string::npos ? line.size() : close + 1;
  }
  size_t end = 0;
  while (end < line.size() && !IsBlank(line[end])) end++;
  return end;
}

// The argument that starts at line[at]; at ends after it.
std::string ReadArgument(const std::string& line, size_t& at) {
  std::string argument;
  bool quoted = false;
  while (at < line.size()) {
    size_t backslashes = 0;
    while (at < line.size() && line[at] == '\\') backslashes++, at++;
    if (at == line.size() || line[at] != '"') {
      argument.append(backslashes, '\\');
      if (at == line.size() || (IsBlank(line[at]) && !quoted)) break;
      argument += line[at++];
      continue;
    }
    const bool endsArgument = at + 1 == line.size() || IsBlank(line[at + 1]);
    if (backslashes % 2 == 1 && endsArgument) {
      argument.append(backslashes, '\\');
      at++;
      break;
    }
    argument.append(backslashes / 2, '\\');
    if (backslashes % 2 == 1) {
      argument += '"';
    } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
      argument += '"';
      at++;
    } else {
      quoted = !quoted;
    }
    at++;
  }
  return argument;
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// The length of the UTF-8 character that starts with this byte.
size_t CharacterLength(char first) {
  const auto byte = static_cast<unsigned char>(first);
  return byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
}

// name against pattern: * any run of characters, ? any one character.
bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  size_t n = 0, p = 0, starAt = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      starName = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      p++;
      n += CharacterLength(name[n]);
    } else if (p < pattern.size() && pc::UpperAscii(pattern[p]) == pc::UpperAscii(name[n])) {
      p++;
      n++;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') p++;
  return p == pattern.size() && n == name.size();
}

// The folder part of a Windows path, with its separator: "" for a name
// alone, "C:" for a name on drive C:'s current folder.
std::string FolderPart(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  if (separator != std::string::npos) return path.substr(0, separator + 1);
  return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string();
}

// The names in folder that pattern matches, sorted as a listing is.
std::vector<std::string> Matching(const std::string& folder, const std::string& pattern, std::string& problem) {
  std::error_code error;
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator entry(pc::PathFromUtf8(folder.empty() ? "." : folder), error), end;
       !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (MatchesWildcard(name, pattern)) names.push_back(name);
  }
  if (error) {
    problem = "cannot read the folder: " + error.message();
    return {};
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string upperA = pc::UpperAscii(a), upperB = pc::UpperAscii(b);
    return upperA != upperB ? upperA < upperB : a < b;
  });
  if (names.empty()) problem = "no file or folder matches " + pattern;
  return names;
}

// The first name of path that ends in a dot or a space ("." and ".." are
// names of their own), or "".
std::string NameWindowsCuts(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find_first_of("/\\", start), path.size());
    const std::string name = path.substr(start, end - start);
    if (name != "." && name != ".." && !name.empty() && (name.back() == '.' || name.back() == ' ')) return name;
    start = end + 1;
  }
  return {};
}

}  // namespace

std::vector<std::string> SplitWindowsCommandLine(const std::string& line) {
  std::vector<std::string> arguments;
  size_t at = AfterProgramName(line);
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) at++;
    if (at == line.size()) return arguments;
    arguments.push_back(ReadArgument(line, at));
  }
}

std::vector<std::string> WindowsPathsNamedBy(const std::string& path, std::string& problem) {
  const bool literal = path.rfind("\\\\?\\", 0) == 0;
  if (const std::string cut = literal ? std::string() : NameWindowsCuts(path); !cut.empty()) {
    problem = "Windows drops the dot or space at the end of the name '" + cut +
              "' and would reach another file: give the name without it (or the whole path after \\\\?\\ "
              "for a name that ends so)";
    return {};
  }
  const std::string folder = FolderPart(path), pattern = path.substr(FolderPart(path).size());
  if (!HasWildcard(pattern) || HasWildcard(folder)) return {path};
  std::vector<std::string> paths = Matching(folder, pattern, problem);
  for (std::string& name : paths) name.insert(0, folder);
  return paths;
}

}  // namespace host
