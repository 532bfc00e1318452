// The host's file system as the DOS services use it: folders opened one
// name at a time without following links, entries looked at as they are,
// links read, files opened inside an open folder, and where an open handle
// really is. Each host system has its implementation in a file of its own
// (hostfs_posix.cpp, hostfs_windows.cpp); the DOS services reach the
// host's files through nothing else. Handles are the C library's file
// descriptors; a failure leaves its reason in errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace pc::hostfs {

enum class EntryType { Regular, Folder, Link, Other };

struct EntryStatus {
  EntryType type = EntryType::Other;
  bool readOnly = false;  // nobody may write it
  int64_t size = 0;
  time_t modified = 0;
};

// A real folder (absolute, without links or "..") opened from the top of
// its file system one name at a time, following no link; -1 on failure.
int OpenRealFolder(const std::filesystem::path& real);
// The subfolder name of folder; -1 with ELOOP or ENOTDIR when the entry is
// (by now) a link or no folder, so it is not entered.
int OpenSubfolder(int folder, const std::string& name);
// The regular file name of folder, for reading or for reading and writing;
// -1 with ELOOP when the entry is (by now) a link.
int OpenFileIn(int folder, const std::string& name, bool forWriting);
int DuplicateHandle(int handle);
// false with errno when the host reports a failure (of a delayed write).
bool CloseHandle(int handle);

// The entry name of folder as it is, a link not followed; false with errno
// (ENOENT when there is no such entry).
bool StatusIn(int folder, const std::string& name, EntryStatus& status);
bool StatusOf(int handle, EntryStatus& status);
// The target of the link name in folder, as the link spells it.
bool LinkTarget(int folder, const std::string& name, std::string& target);
// The names in folder but "." and "..", in the host's order.
std::vector<std::string> EntryNames(int folder);

// Whether an open handle lies in root or below it; true when the host
// cannot tell.
bool StillInside(int handle, const std::filesystem::path& root);
// Whether two names of one folder level name the same folder, as the
// host's file system compares names.
bool SameName(const std::filesystem::path& a, const std::filesystem::path& b);

// Up to count bytes at offset, going on after interrupted calls: the count
// read, 0 at the end of the file, -1 with errno on failure.
int64_t ReadAt(int handle, char* buffer, size_t count, int64_t offset);
// The length of an open file; -1 with errno on failure.
int64_t SizeOf(int handle);
bool Truncate(int handle, int64_t size);
// Written data on the disk itself.
bool FlushToDisk(int handle);

}  // namespace pc::hostfs
