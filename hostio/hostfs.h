// The host's file system as the DOS services and the observation files use
// it: folders opened one name at a time without following links, entries
// looked at as they are, links read, files opened inside an open folder,
// where an open handle really is, and new files moved into place. Each
// host system has its implementation in a file of its own
// (hostfs_posix.cpp, hostfs_windows.cpp), beside the public helpers of
// hostfiles.h; the DOS services reach the host's files through nothing
// else. Handles are the C library's file descriptors; a failure leaves its
// reason in errno.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "hostio/hostfiles.h"

namespace pc::hostfs {

// The path of an existing entry as the host resolves it: absolute, every
// link followed, without "." or "..".
std::filesystem::path RealPath(const std::filesystem::path& path, std::error_code& error);
// A real folder (absolute, without links or "..") opened from the top of
// its file system one name at a time, following no link; -1 on failure.
int OpenRealFolder(const std::filesystem::path& real);
// The subfolder name of folder; -1 with ELOOP or ENOTDIR when the entry is
// (by now) a link or no folder, so it is not entered.
int OpenSubfolder(int folder, const std::string& name);
// The regular file name of folder, for reading or for reading and writing;
// -1 with ELOOP when the entry is (by now) a link.
int OpenFileIn(int folder, const std::string& name, bool forWriting);
int Duplicate(int handle);
// false with errno when the host reports a failure (of a delayed write).
bool Close(int handle);

// The entry name of folder as it is, a link not followed; false with errno
// (ENOENT when there is no such entry).
bool StatusIn(int folder, const std::string& name, EntryStatus& status);
// The target of the link name in folder, as the link spells it.
bool LinkTarget(int folder, const std::string& name, std::string& target);
// The names in folder but "." and "..", in the host's order.
std::vector<std::string> EntryNames(int folder);

// The regular files of folder, and the links to them, whose names wanted
// takes, in the host's order; false with errno when it cannot be read.
bool ListFiles(int folder, const std::function<bool(const std::string& name)>& wanted,
               std::vector<ListedFile>& files);

// Whether an open handle lies in root or below it; true when the host
// cannot tell.
bool StillInside(int handle, const std::filesystem::path& root);
// Whether two names of one folder level name the same folder, as the
// host's file system compares names.
bool SameName(const std::filesystem::path& a, const std::filesystem::path& b);

bool Truncate(int handle, int64_t size);

// A file of folder open for writing that has no name; -1 with errno
// (EOPNOTSUPP where the host or its file system makes none).
int CreateNameless(const std::filesystem::path& folder);
// The nameless file gets the name to, which no file has (false with EEXIST
// when it is taken).
bool NameNameless(int handle, const std::filesystem::path& to);
// Removes the name only while it still names the file open as handle.
void RemoveIfSame(const std::filesystem::path& name, int handle);

// from renamed to to. Without replace a name taken meanwhile is left as it
// is (false with EEXIST), where the host can tell; with it, a file there is
// replaced whole.
bool MoveInto(const std::filesystem::path& from, const std::filesystem::path& to, bool replace);

}  // namespace pc::hostfs
