// The host file system of the DOS services on Windows. Each name is opened
// below the final path of its open folder with FILE_FLAG_OPEN_REPARSE_POINT,
// so a symbolic link or a junction is seen as itself and only the walk
// decides whether to follow it; the opened handle's own final path must
// then be that folder and that name, so a folder swapped for a junction
// meanwhile, or a short 8.3 alias, leads nowhere. Paths go to the system
// with "\\?\" in front: no trailing dot or space of a name is dropped and
// no device name is taken for a file.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "hostio/hostfs.h"
#include "hostio/hostfs_windows.h"

namespace pc::hostfs {

namespace {

using windows::SetErrnoFromSystem;
using windows::Utf8;
using windows::Literal;
using windows::LiteralPrefix;
using windows::Wide;
using windows::WithoutLiteralPrefix;

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD AsItIs = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;
constexpr DWORD FolderAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_TRAVERSE | SYNCHRONIZE;

// A junction's substitute name, "\??\C:\x", as a path.
std::wstring SubstituteAsPath(const std::wstring& name) {
  const std::wstring objectPrefix = L"\\??\\";
  if (name.rfind(objectPrefix, 0) != 0) return name;
  return WithoutLiteralPrefix(LiteralPrefix + name.substr(objectPrefix.size()));
}

// The longest path the system takes, with "\\?\" in front.
constexpr size_t LongestPath = 32768;

bool FinalPath(HANDLE handle, std::wstring& path) {
  path.assign(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // Wine tells a buffer too short for a long path by failing.
    if (length == 0 && GetLastError() == ERROR_MORE_DATA && path.size() < LongestPath) {
      path.assign(LongestPath, L'\0');
      continue;
    }
    if (length == 0) break;
    if (length < path.size()) {
      path.resize(length);
      return true;
    }
    path.assign(length + 1, L'\0');
  }
  SetErrnoFromSystem();
  return false;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
  return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

// A name that stays one entry of its folder.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

// The entry name of folder opened as it is, with access; the handle is
// closed and ENOENT given when the system opened another entry than that
// name in that folder.
HANDLE OpenEntry(int folder, const std::string& name, DWORD access, DWORD flags) {
  std::wstring folderPath;
  if (!IsPlainName(name)) {
    errno = ENOENT;
    return INVALID_HANDLE_VALUE;
  }
  if (!FinalPath(windows::HandleOf(folder), folderPath)) return INVALID_HANDLE_VALUE;
  const std::wstring expected = Joined(folderPath, Wide(name));
  const HANDLE handle = CreateFileW(Literal(expected).c_str(), access, ShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromSystem();
    return INVALID_HANDLE_VALUE;
  }
  std::wstring opened;
  if (!FinalPath(handle, opened) || !SameText(WithoutLiteralPrefix(opened), WithoutLiteralPrefix(expected))) {
    CloseHandle(handle);
    errno = ENOENT;
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

// Reparse data as FSCTL_GET_REPARSE_POINT gives it: the tag, then for a
// symbolic link and a junction the offsets and lengths (in bytes) of the
// substitute and print names in the path buffer that follows.
constexpr size_t TagOffset = 0;
constexpr size_t NamesOffset = 8;
constexpr size_t LinkFlagsOffset = 16;
constexpr size_t LinkPathsOffset = 20;
constexpr size_t JunctionPathsOffset = 16;
constexpr uint32_t RelativeLinkFlag = 1;

template <typename T>
T ValueAt(const std::vector<char>& data, size_t offset) {
  T value{};
  if (offset + sizeof value <= data.size()) std::memcpy(&value, data.data() + offset, sizeof value);
  return value;
}

std::wstring NameAt(const std::vector<char>& data, size_t paths, size_t entry) {
  const size_t offset = ValueAt<uint16_t>(data, NamesOffset + entry);
  const size_t length = ValueAt<uint16_t>(data, NamesOffset + entry + 2);
  if (paths + offset + length > data.size()) return {};
  std::wstring name(length / sizeof(wchar_t), L'\0');
  std::memcpy(name.data(), data.data() + paths + offset, name.size() * sizeof(wchar_t));
  return name;
}

// The target a link names: relative, or a full path with its drive; a
// name relative to the current drive or folder of whoever follows it is
// none the walk can follow.
bool FollowableTarget(const std::wstring& target, bool relative) {
  const std::filesystem::path path(target);
  if (target.empty()) return false;
  if (relative) return !path.has_root_name() && !path.has_root_directory();
  return path.is_absolute();
}

}  // namespace

std::filesystem::path RealPath(const std::filesystem::path& path, std::error_code& error) {
  const std::wstring literal = Literal(windows::SystemPath(path));
  const HANDLE handle = CreateFileW(literal.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  std::wstring real;
  const bool known = handle != INVALID_HANDLE_VALUE && FinalPath(handle, real);
  if (handle == INVALID_HANDLE_VALUE) SetErrnoFromSystem();
  if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  if (!known) {
    error = std::error_code(errno, std::generic_category());
    return {};
  }
  error.clear();
  return std::filesystem::path(WithoutLiteralPrefix(real));
}

int OpenSubfolder(int folder, const std::string& name) {
  const HANDLE handle = OpenEntry(folder, name, FolderAccess, AsItIs);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  EntryStatus status;
  if (!windows::HandleEntryStatus(handle, status) || status.type != EntryType::Folder) {
    CloseHandle(handle);
    errno = status.type == EntryType::Link ? ELOOP : ENOTDIR;
    return -1;
  }
  return windows::DescriptorOf(handle, false);
}

int OpenRealFolder(const std::filesystem::path& real) {
  const std::wstring root = Literal(real.root_path().wstring());
  const HANDLE handle = CreateFileW(root.c_str(), FolderAccess, ShareAll, nullptr, OPEN_EXISTING, AsItIs, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromSystem();
    return -1;
  }
  int fd = windows::DescriptorOf(handle, false);
  for (const std::filesystem::path& part : real.relative_path()) {
    if (fd < 0) break;
    const int next = OpenSubfolder(fd, Utf8(part.wstring()));
    _close(fd);
    fd = next;
  }
  return fd;
}

int OpenFileIn(int folder, const std::string& name, bool forWriting) {
  const DWORD access = GENERIC_READ | (forWriting ? GENERIC_WRITE : 0);
  const HANDLE handle = OpenEntry(folder, name, access, AsItIs);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  EntryStatus status;
  if (windows::HandleEntryStatus(handle, status) && status.type == EntryType::Link) {
    CloseHandle(handle);
    errno = ELOOP;
    return -1;
  }
  return windows::DescriptorOf(handle, forWriting);
}

int Duplicate(int handle) { return _dup(handle); }

bool Close(int handle) { return _close(handle) == 0; }

bool StatusIn(int folder, const std::string& name, EntryStatus& status) {
  const HANDLE handle = OpenEntry(folder, name, FILE_READ_ATTRIBUTES, AsItIs);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = windows::HandleEntryStatus(handle, status);
  ::CloseHandle(handle);
  return known;
}

bool LinkTarget(int folder, const std::string& name, std::string& target) {
  const HANDLE handle = OpenEntry(folder, name, FILE_READ_ATTRIBUTES | FILE_READ_EA, AsItIs);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::vector<char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD length = 0;
  const bool read = DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                                    static_cast<DWORD>(data.size()), &length, nullptr);
  ::CloseHandle(handle);
  if (!read) {
    SetErrnoFromSystem();
    return false;
  }
  data.resize(length);
  const uint32_t tag = ValueAt<uint32_t>(data, TagOffset);
  if (tag != IO_REPARSE_TAG_SYMLINK && tag != IO_REPARSE_TAG_MOUNT_POINT) {
    errno = EINVAL;
    return false;
  }
  const bool symbolic = tag == IO_REPARSE_TAG_SYMLINK;
  const size_t paths = symbolic ? LinkPathsOffset : JunctionPathsOffset;
  const bool relative = symbolic && (ValueAt<uint32_t>(data, LinkFlagsOffset) & RelativeLinkFlag) != 0;
  std::wstring named = NameAt(data, paths, 4);  // the print name
  if (named.empty()) named = SubstituteAsPath(NameAt(data, paths, 0));
  if (!FollowableTarget(named, relative)) {
    errno = EINVAL;
    return false;
  }
  target = Utf8(named);
  return true;
}

std::vector<std::string> EntryNames(int folder) {
  std::vector<std::string> names;
  const HANDLE handle = windows::HandleOf(folder);
  std::vector<char> buffer(64 * 1024);
  auto kind = FileIdBothDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(handle, kind, buffer.data(), static_cast<DWORD>(buffer.size()))) {
    kind = FileIdBothDirectoryInfo;
    for (size_t offset = 0;;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + offset);
      const std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") names.push_back(Utf8(name));
      if (entry->NextEntryOffset == 0) break;
      offset += entry->NextEntryOffset;
    }
  }
  return names;
}

bool ListFiles(int folder, const std::function<bool(const std::string& name)>& wanted,
               std::vector<ListedFile>& files) {
  std::wstring folderPath;
  if (!FinalPath(windows::HandleOf(folder), folderPath)) return false;
  for (const std::string& name : EntryNames(folder)) {
    EntryStatus status;
    if (!wanted(name) || !StatusIn(folder, name, status)) continue;
    ListedFile file;
    file.name = name;
    file.throughLink = status.type == EntryType::Link;
    const std::filesystem::path entry(WithoutLiteralPrefix(Joined(folderPath, Wide(name))));
    if (file.throughLink && !PathStatus(entry, status)) continue;
    if (status.type != EntryType::Regular) continue;
    file.device = status.device;
    file.index = status.index;
    files.push_back(std::move(file));
  }
  return true;
}

bool StillInside(int handle, const std::filesystem::path& root) {
  std::wstring real;
  if (!FinalPath(windows::HandleOf(handle), real)) return false;
  real = WithoutLiteralPrefix(real);
  std::wstring prefix = WithoutLiteralPrefix(windows::SystemPath(root));
  if (prefix.size() > 1 && prefix.back() == L'\\' && prefix[prefix.size() - 2] != L':') prefix.pop_back();
  if (real.size() < prefix.size() || !SameText(real.substr(0, prefix.size()), prefix)) return false;
  return real.size() == prefix.size() || prefix.back() == L'\\' || real[prefix.size()] == L'\\';
}

bool SameName(const std::filesystem::path& a, const std::filesystem::path& b) {
  return SameText(a.wstring(), b.wstring());
}

bool Truncate(int handle, int64_t size) {
  const errno_t failure = _chsize_s(handle, size);
  if (failure != 0) errno = failure;
  return failure == 0;
}

int CreateNameless(const std::filesystem::path&) {
  errno = EOPNOTSUPP;
  return -1;
}

bool NameNameless(int, const std::filesystem::path&) {
  errno = EOPNOTSUPP;
  return false;
}

void RemoveIfSame(const std::filesystem::path& name, int handle) {
  uint64_t device = 0, index = 0;
  EntryStatus named;
  if (!PathStatus(name, named, false) || !IdentifyFile(handle, device, index)) return;
  if (named.device == device && named.index == index) DeleteFileW(Literal(windows::SystemPath(name)).c_str());
}

bool MoveInto(const std::filesystem::path& from, const std::filesystem::path& to, bool replace) {
  const std::wstring source = Literal(windows::SystemPath(from)), target = Literal(windows::SystemPath(to));
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (MoveFileExW(source.c_str(), target.c_str(), flags)) return true;
  SetErrnoFromSystem();
  return false;
}

}  // namespace pc::hostfs
