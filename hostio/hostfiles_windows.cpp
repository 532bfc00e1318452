// The Windows side of the host file helpers: names in UTF-16 to the system,
// positional reads and writes with an offset in each call, identity from
// the volume's serial number and the file's index.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <climits>

#include "hostio/hostfs.h"
#include "hostio/hostfs_windows.h"
#include "hostio/hostwriter.h"

namespace pc {

namespace windows {

// The first call, with no buffer, asks for the length and the second fills the string. The size is
// passed explicitly, so no terminating zero is counted. An empty string must return early, because
// the system call fails on a length of 0.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // For CP_UTF8 the last two arguments, default character and its flag, must be null or the call
  // fails.
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::wstring SystemPath(const std::filesystem::path& path) {
  // A path with "\\?\" in front is for the system as it stands: its names
  // are taken literally, and the C++ library's normal form would spoil it.
  if (path.native().rfind(L"\\\\?\\", 0) == 0) return path.native();
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // As Windows reads a plain path: "." and ".." taken away by their names,
  // every separator a backslash, so the path may go on with "\\?\" in front.
  return (error ? path : absolute).lexically_normal().wstring();
}

const std::wstring LiteralPrefix = L"\\\\?\\";
const std::wstring LiteralUncPrefix = L"\\\\?\\UNC\\";

std::wstring WithoutLiteralPrefix(const std::wstring& path) {
  // The longer prefix is tested first because it begins with the shorter one:
  // "\\?\UNC\server\share" becomes "\\server\share", where the next test would leave
  // "UNC\server\share".
  if (path.rfind(LiteralUncPrefix, 0) == 0) return L"\\\\" + path.substr(LiteralUncPrefix.size());
  if (path.rfind(LiteralPrefix, 0) == 0) return path.substr(LiteralPrefix.size());
  return path;
}

// Expects a full path with backslashes, as SystemPath gives it, since the system no longer
// normalizes a path behind the prefix. A path that already has it comes back unchanged, and that
// test must precede the next, as the prefix too starts with two backslashes.
std::wstring Literal(const std::wstring& path) {
  if (path.rfind(LiteralPrefix, 0) == 0) return path;
  if (path.rfind(L"\\\\", 0) == 0) return LiteralUncPrefix + path.substr(2);
  return LiteralPrefix + path;
}

// The handle is borrowed: the descriptor still owns it, so it must not go to CloseHandle. A bad
// descriptor gives INVALID_HANDLE_VALUE.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// Takes the handle over in either outcome: with success _close on the descriptor closes it, with
// failure it is closed here. Callers must not close it afterwards. Binary mode keeps the C library
// from translating line ends.
int DescriptorOf(HANDLE handle, bool forWriting) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), (forWriting ? _O_RDWR : _O_RDONLY) | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    errno = EMFILE;
  }
  return fd;
}

int SetErrnoFromSystem(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
    case ERROR_HANDLE_EOF: errno = 0; break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: errno = EACCES; break;
    // Another program has the file open without sharing it, or locked.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: errno = EBUSY; break;
    case ERROR_WRITE_PROTECT: errno = EROFS; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_DIRECTORY: errno = ENOTDIR; break;
    case ERROR_CANT_RESOLVE_FILENAME: errno = ELOOP; break;
    case ERROR_FILENAME_EXCED_RANGE: errno = ENAMETOOLONG; break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: errno = ENOMEM; break;
    case ERROR_INVALID_HANDLE: errno = EBADF; break;
    case ERROR_TOO_MANY_OPEN_FILES: errno = EMFILE; break;
    case ERROR_NOT_SAME_DEVICE: errno = EXDEV; break;
    case ERROR_DIR_NOT_EMPTY: errno = ENOTEMPTY; break;
    default: errno = EIO; break;
  }
  return errno;
}

// Call it straight after the failing system call, before another one can overwrite the last error.
int SetErrnoFromSystem() { return SetErrnoFromSystem(GetLastError()); }

namespace {

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 2 give 4294967298.
int64_t Combined(DWORD high, DWORD low) { return static_cast<int64_t>((uint64_t{high} << 32) | low); }

// 100-nanosecond steps since 1601 as seconds since 1970.
std::time_t UnixSeconds(const FILETIME& time) {
  constexpr int64_t StepsFrom1601To1970 = 116444736000000000;
  // A time of 116444736010000000 leaves 10000000 steps, which is second 1.
  return static_cast<std::time_t>((Combined(time.dwHighDateTime, time.dwLowDateTime) - StepsFrom1601To1970) / 10000000);
}

// A reparse point that stands for another name (a symbolic link, a
// junction); other kinds (such as files kept in a cloud) are what they hold.
bool IsNameSurrogate(HANDLE handle, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  // When the tag cannot be read the entry counts as a link, so a walk that refuses links does not
  // enter it.
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return true;
  return IsReparseTagNameSurrogate(tag.ReparseTag);
}

// Splits the offset into the halves ReadFile and WriteFile take: 0x100000002 becomes OffsetHigh 1
// and Offset 2. The transfer starts there whatever file position an earlier call left.
OVERLAPPED At(int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return at;
}

// Sharing deletion lets a file be renamed or deleted while a handle to it is open, as
// hostfs::RemoveIfSame does.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// With "\\?\" in front, so that a path of any length opens.
HANDLE OpenPath(const std::filesystem::path& path, DWORD access, DWORD flags) {
  return CreateFileW(Literal(SystemPath(path)).c_str(), access, ShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
}

}  // namespace

bool HandleEntryStatus(HANDLE handle, EntryStatus& status) {
  const DWORD kind = GetFileType(handle);
  // Reset before anything can fail, so a caller that looks at the type after a failure, as
  // OpenSubfolder does, finds no stale value.
  status = EntryStatus{};
  if (kind == FILE_TYPE_PIPE || kind == FILE_TYPE_CHAR) {
    status.type = kind == FILE_TYPE_PIPE ? EntryType::Fifo : EntryType::Device;
    return true;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) {
    SetErrnoFromSystem();
    return false;
  }
  const DWORD attributes = information.dwFileAttributes;
  // Tested before the folder attribute, because a junction or a link to a folder carries that
  // attribute too. A link shows up here only if the handle was opened with
  // FILE_FLAG_OPEN_REPARSE_POINT; otherwise the handle is its target's.
  if (IsNameSurrogate(handle, attributes)) {
    status.type = EntryType::Link;
  } else {
    status.type = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryType::Folder : EntryType::Regular;
  }
  // On a folder Windows does not take this attribute as a ban on writing, so it is not reported
  // there.
  status.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  status.size = Combined(information.nFileSizeHigh, information.nFileSizeLow);
  status.modified = UnixSeconds(information.ftLastWriteTime);
  status.device = information.dwVolumeSerialNumber;
  status.index = (uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  return true;
}

}  // namespace windows

using windows::HandleOf;
using windows::SetErrnoFromSystem;

bool PathStatus(const std::filesystem::path& path, EntryStatus& status, bool followLinks) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened at all.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const HANDLE handle = windows::OpenPath(path, FILE_READ_ATTRIBUTES, flags);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromSystem();
    return false;
  }
  const bool known = windows::HandleEntryStatus(handle, status);
  CloseHandle(handle);
  return known;
}

bool HandleStatus(int fd, EntryStatus& status) {
  if (InjectedFault(HostCall::Status) > 0) return false;
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  return windows::HandleEntryStatus(handle, status);
}

// Tries the open and closes again; OPEN_EXISTING neither creates nor empties the file. The answer
// holds for that moment, and a file another program keeps unshared gives false with EBUSY.
bool MayWrite(const std::filesystem::path& file) {
  const HANDLE handle = windows::OpenPath(file, GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromSystem();
    return false;
  }
  CloseHandle(handle);
  return true;
}

int OpenExisting(const std::filesystem::path& file, bool forWriting) {
  const DWORD access = GENERIC_READ | (forWriting ? GENERIC_WRITE : 0);
  // A folder opens too, so that its kind is told rather than a refusal.
  const HANDLE handle = windows::OpenPath(file, access, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromSystem();
    return -1;
  }
  return windows::DescriptorOf(handle, forWriting);
}

int OpenFolder(const std::filesystem::path& folder, std::filesystem::path& real) {
  std::error_code error;
  // Links are resolved here, and OpenRealFolder then follows none, so a link put into the path in
  // between makes the open fail instead of leading elsewhere.
  real = hostfs::RealPath(folder, error);
  if (error) {
    errno = error.value();
    return -1;
  }
  return hostfs::OpenRealFolder(real);
}

int CreateNewFile(const std::filesystem::path& file) {
  const std::wstring path = windows::Literal(windows::SystemPath(file));
  // CREATE_NEW checks and creates in one step, giving EEXIST for a taken name. With the reparse
  // flag a link of that name counts as taken and is not followed.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, windows::ShareAll, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromSystem();
    return -1;
  }
  return windows::DescriptorOf(handle, true);
}

// Returns the bytes read, 0 at the end of the file, or -1 with errno. It may return less than
// count, so callers must go on from offset plus the result.
int64_t ReadAt(int fd, char* buffer, size_t count, int64_t offset) {
  if (offset < 0) {
    errno = EINVAL;
    return -1;
  }
  if (InjectedFault(HostCall::Read) > 0) return -1;
  OVERLAPPED at = windows::At(offset);
  DWORD got = 0;
  // The system takes a 32-bit count, so one call asks for at most 2147483647 bytes; a larger count
  // is cut, not refused.
  const DWORD asked = count > UINT_MAX / 2 ? UINT_MAX / 2 : static_cast<DWORD>(count);
  if (ReadFile(HandleOf(fd), buffer, asked, &got, &at)) return got;
  const DWORD error = GetLastError();
  // With an offset given, a read at or past the end fails with ERROR_HANDLE_EOF, and a pipe whose
  // writer has closed fails too. Both are reported as a plain end.
  if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
  SetErrnoFromSystem(error);
  return -1;
}

int64_t WriteAt(int fd, const char* buffer, size_t count, int64_t offset) {
  // An offset of all ones would write at the end of the file.
  if (offset < 0) {
    errno = EINVAL;
    return -1;
  }
  const int fault = InjectedFault(HostCall::Write);
  if (fault > 0) return -1;
  // A short write is imitated by really writing one byte: a count of 5 puts 1 byte and returns 1,
  // so the caller has to write the rest.
  if (fault == ShortWrite && count > 1) count = 1;
  OVERLAPPED at = windows::At(offset);
  const DWORD asked = count > UINT_MAX / 2 ? UINT_MAX / 2 : static_cast<DWORD>(count);
  DWORD put = 0;
  if (!WriteFile(HandleOf(fd), buffer, asked, &put, &at)) {
    SetErrnoFromSystem();
    return -1;
  }
  return put;
}

bool FlushToDisk(int fd) {
  if (InjectedFault(HostCall::Flush) > 0) return false;
  // FlushFileBuffers needs a handle with write access, so the descriptor must have been opened for
  // writing.
  if (FlushFileBuffers(HandleOf(fd))) return true;
  SetErrnoFromSystem();
  return false;
}

bool IdentifyFile(int fd, uint64_t& device, uint64_t& index) {
  if (InjectedFault(HostCall::Status) > 0) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(HandleOf(fd), &information)) {
    SetErrnoFromSystem();
    return false;
  }
  // Built the same way as in HandleEntryStatus, because RemoveIfSame compares the two pairs before
  // it deletes a name.
  device = information.dwVolumeSerialNumber;
  index = (uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  return true;
}

bool LocalTime(std::time_t seconds, std::tm& local) { return localtime_s(&local, &seconds) == 0; }

bool MoveToNewName(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Without replace a taken name fails with EEXIST, and both files stay as they are.
  return hostfs::MoveInto(from, to, false);
}

}  // namespace pc
