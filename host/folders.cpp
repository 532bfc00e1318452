// Tonnager's folders as every host names them.
#include "host/folders.h"

#include <system_error>

#include "hostio/hostfiles.h"
#include "pc/ascii.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The subfolder of folder named name but for case; empty when none.
fs::path SubfolderIgnoringCase(const fs::path& folder, const std::string& name) {
  std::error_code error;
  const fs::path named = folder / pc::PathFromUtf8(name);
  // The exact spelling wins over one that differs in case, and saves listing the folder.
  if (fs::is_directory(named, error)) return named;
  fs::directory_iterator entry(folder, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    if (pc::SameIgnoringCase(entry->path().filename().string(), name) && fs::is_directory(entry->path(), error))
      return entry->path();
  }
  return {};
}

}  // namespace

fs::path ExpandHome(const std::string& path, const fs::path& home) {
  if (home.empty()) return pc::PathFromUtf8(path);
  if (path == "~") return home;
  // Only a leading "~/" counts, so "~name/dos" is left as it is.
  if (path.rfind("~/", 0) == 0) return home / pc::PathFromUtf8(path.substr(2));
  return pc::PathFromUtf8(path);
}

// Goes down one name at a time, each looked up inside the folder matched before it, so the first
// match at a level decides where the next is sought. An empty relative gives true without a look
// at folder itself.
bool HoldsFolder(const fs::path& folder, const fs::path& relative) {
  fs::path found = folder;
  for (const fs::path& name : relative) {
    found = SubfolderIgnoringCase(found, name.string());
    if (found.empty()) return false;
  }
  return true;
}

}  // namespace host
