// Tonnager's folders on Windows: the known folders of the user's profile,
// and the program's own folder for its data.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "host/folders.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// A variable set to nothing counts as unset, so callers have one case to test: the empty path.
fs::path Environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value == nullptr || *value == L'\0' ? fs::path() : fs::path(value);
}

fs::path KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  fs::path folder;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) folder = path;
  // The buffer belongs to the caller and is freed whether or not the call succeeded; CoTaskMemFree
  // takes a null pointer. The path was copied into folder before this, so it outlives the buffer.
  CoTaskMemFree(path);
  return folder;
}

fs::path RunningProgram() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A name that does not fit is cut and the length returned equals the buffer's size, so only a
    // smaller length proves the name whole. Otherwise the buffer doubles, 260 to 520 to 1040
    // characters, and the call is made again.
    if (length < path.size()) {
      path.resize(length);
      return fs::path(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

// %HOME% where the user set one, as programs ported from POSIX systems
// take it; else the profile folder.
fs::path HomeFolder() {
  const fs::path home = Environment(L"HOME");
  // On Windows an absolute path needs a drive or share, so a HOME such as /home/me is passed over
  // for USERPROFILE.
  return home.is_absolute() ? home : Environment(L"USERPROFILE");
}

fs::path ConfigFolder() {
  const fs::path appData = Environment(L"APPDATA");
  // The environment comes before the known folder, so a changed APPDATA moves the settings;
  // LocalAppDataFolder does the same for the cache.
  return appData.is_absolute() ? appData : KnownFolder(FOLDERID_RoamingAppData);
}

fs::path SettingsFolder() {
  const fs::path config = ConfigFolder();
  return config.empty() ? fs::path() : config / "Tonnager";
}

fs::path PicturesFolder() {
  std::error_code error;
  if (const fs::path pictures = KnownFolder(FOLDERID_Pictures); fs::is_directory(pictures, error)) return pictures;
  const fs::path home = HomeFolder();
  return home.empty() ? fs::path(".") : home;
}

fs::path LocalAppDataFolder() {
  const fs::path local = Environment(L"LOCALAPPDATA");
  return local.is_absolute() ? local : KnownFolder(FOLDERID_LocalAppData);
}

std::string SettingsFolderShown() { return "%APPDATA%\\Tonnager"; }

fs::path CacheFolder() {
  const fs::path local = LocalAppDataFolder();
  return local.empty() ? fs::path() : local / "Tonnager";
}

std::vector<fs::path> ProgramFilesFolders() {
  std::vector<fs::path> folders;
  for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"}) {
    const fs::path folder = Environment(name);
    // An empty path starts out as known, which drops unset variables. The loop then drops repeats:
    // in a 64-bit program ProgramFiles and ProgramW6432 normally name one folder, which is listed
    // once, in its first place.
    bool known = folder.empty();
    for (const fs::path& seen : folders) known = known || seen == folder;
    if (!known) folders.push_back(folder);
  }
  return folders;
}

std::vector<fs::path> InstalledDataFolders() {
  const fs::path program = RunningProgram();
  // Without this test parent_path() of an empty path would put an empty folder in the list.
  if (program.empty()) return {};
  return {program.parent_path()};
}

}  // namespace host
