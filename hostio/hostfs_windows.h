// Shared by the Windows host file files: names between UTF-8 and UTF-16,
// C library descriptors around system handles, system errors as errno
// values, and what an open handle is.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "hostio/hostfiles.h"

namespace pc::windows {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
// The path in UTF-16 as the system takes it: absolute, without "." and
// "..", with backslashes.
std::wstring SystemPath(const std::filesystem::path& path);

// "\\?\" and "\\?\UNC\" in front of a system path, which the system
// then takes as it is, of any length: no trailing dot or space of a name
// dropped, no device name taken for a file.
extern const std::wstring LiteralPrefix;
std::wstring Literal(const std::wstring& path);
// "\\?\C:\x" as "C:\x", "\\?\UNC\server\share" as "\\server\share".
std::wstring WithoutLiteralPrefix(const std::wstring& path);

HANDLE HandleOf(int fd);
// A descriptor that owns handle, in binary mode; -1 with errno (and the
// handle closed) when none is left.
int DescriptorOf(HANDLE handle, bool forWriting);

// errno for the system's last error, set and returned.
int SetErrnoFromSystem();
int SetErrnoFromSystem(DWORD error);

// What the open handle is; false with errno.
bool HandleEntryStatus(HANDLE handle, EntryStatus& status);

}  // namespace pc::windows
