// Small host file helpers that the DOS services share with the command
// line, the settings and the front ends: the host's reason for a failure,
// what kind of entry a name is, and whole positional reads and writes.
// (Writing a variant file's bytes in place is the writer's, hostwriter.h.) Each host system has them
// in files of its own (hostfiles_posix.cpp, hostfiles_windows.cpp). Files
// are the C library's descriptors, opened in binary mode, and names are
// UTF-8; a failure leaves its reason in errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pc {

// A UTF-8 name as a path (on Windows the C++ library would read a plain
// string in the ANSI code page); a path's string() is UTF-8 everywhere.
std::filesystem::path PathFromUtf8(const std::string& utf8);

// The bytes into file as a whole: written into a new file beside it, then
// renamed over it, so that a reader finds the old file or the new one; only
// a regular file or a name not taken is replaced (a link, FIFO, device or
// folder there is refused and left alone). Native builds only.
bool ReplaceWholeFile(const std::filesystem::path& file, const uint8_t* bytes, size_t count,
                      std::string* problem);

// The host's text for an errno value, starting in lower case ("no such
// file or directory").
std::string ErrnoReason(int number);

enum class EntryType { Regular, Folder, Link, Fifo, Device, Socket, Other };

struct EntryStatus {
  EntryType type = EntryType::Other;
  bool readOnly = false;  // nobody may write it
  int64_t size = 0;
  std::time_t modified = 0;
  uint64_t device = 0, index = 0;  // as IdentifyFile gives them; 0 when unknown
};

// What a directory entry of this type is ("it is a FIFO"), for messages.
const char* EntryKind(EntryType type);
// A host path's entry, a link followed unless followLinks is false; false
// with errno (ENOENT when there is none).
bool PathStatus(const std::filesystem::path& path, EntryStatus& status, bool followLinks = true);
bool HandleStatus(int fd, EntryStatus& status);
// Whether this process may write the file, as the host decides it.
bool MayWrite(const std::filesystem::path& file);

// An existing file opened as it is, for reading or for reading and
// writing: never created or truncated, not handed to child processes, and
// without waiting for a FIFO's writer; -1 with errno.
int OpenExisting(const std::filesystem::path& file, bool forWriting);
// A folder held open as named (a link to it followed), with real, the
// real path of the folder held (absolute, without links or ".."); -1 with
// errno. Closed with CloseFolder.
int OpenFolder(const std::filesystem::path& folder, std::filesystem::path& real);
void CloseFolder(int folder);

// A folder's entry that is a regular file, or a link to one, as its
// listing gives it; the identity as IdentifyFile gives it, each part 0
// where the listing cannot tell. For a link: where it leads, and whether that
// is inside the folder.
struct ListedFile {
  std::string name;
  uint64_t device = 0, index = 0;
  bool throughLink = false;
  std::filesystem::path target;
  bool leadsOutside = false;
};
// The regular files of the folder held open whose names wanted takes,
// links to them followed, in the host's order; only the links are looked
// up one by one. False with errno when the folder cannot be read.
bool ListRegularFiles(int folder, const std::filesystem::path& real,
                      const std::function<bool(const std::string& name)>& wanted, std::vector<ListedFile>& files);
// The file a listing of the folder held open (real its real path) showed,
// opened once, in that folder: a plain entry without following a link at
// the last step; a link followed, and the file it opened checked to lie
// inside the folder. Either way the file opened must be a regular file,
// and the very one the listing saw. -1 with the reason otherwise; status
// is the opened file's as it was checked.
int OpenListedFile(int folder, const std::filesystem::path& real, const ListedFile& file, bool forWriting,
                   EntryStatus& status, std::string& reason);

// A new file for writing, made here and nowhere else: no link followed,
// no existing name reused (-1 with EEXIST).
int CreateNewFile(const std::filesystem::path& file);

// bytes written whole into a new file of folder, which then takes the
// first of name(1), name(2) ... name(attempts) that no file has. Until it
// is whole the file has no name anyone could take, follow or replace in
// advance (none at all where the host makes nameless files, else a
// random one made here and nowhere else); no existing file is ever
// replaced, followed or removed. False with errno (EEXIST when every name
// was taken), and nothing left behind; placed is the name taken.
bool WriteNewFile(const std::filesystem::path& folder, const char* bytes, size_t count,
                  const std::function<std::string(int n)>& name, int attempts, std::filesystem::path& placed);

// Up to count bytes at offset, going on after interrupted calls: the count
// read (or written), 0 at the end of the file, -1 with errno on failure.
int64_t ReadAt(int fd, char* buffer, size_t count, int64_t offset);
int64_t WriteAt(int fd, const char* buffer, size_t count, int64_t offset);
// Exactly count bytes at offset, going on after interrupted calls. A short
// read gives false with errno 0 when the file simply ended; a write that
// makes no progress gives false with ENOSPC (EFBIG past a size limit).
bool ReadFully(int fd, char* buffer, size_t count, int64_t offset);
bool WriteFully(int fd, const char* buffer, size_t count, int64_t offset);
// Written data on the disk itself.
bool FlushToDisk(int fd);

// The file from given the name to, which no file has: a file that comes to
// that name meanwhile is never replaced. False with EEXIST when the name is
// taken, else with the host's reason.
bool MoveToNewName(const std::filesystem::path& from, const std::filesystem::path& to);

// Which file an open descriptor holds, the same through every name of it:
// the device (on Windows the volume) and the file's number there; false
// when the host cannot tell.
bool IdentifyFile(int fd, uint64_t& device, uint64_t& index);

// The local time of seconds since 1970; false when the host has none.
bool LocalTime(std::time_t seconds, std::tm& local);

}  // namespace pc
