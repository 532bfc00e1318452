// Variant files on the host. Files are only ever opened as they are: never
// created, truncated or lengthened; writes go to fixed offsets below the
// length the file has.
#include "cli/variantfiles.h"

#include <unistd.h>


#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "host/arguments.h"
#include "pc/ascii.h"
#include "pc/hostfiles.h"

namespace cli {

namespace {

constexpr const char* VariantExtension = ".MEK";

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of(std::filesystem::path::preferred_separator == '/' ? "/" : "/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsVariantName(const std::string& name) {
  const size_t extension = std::strlen(VariantExtension);
  return name.size() > extension && pc::SameIgnoringCase(name.substr(name.size() - extension), VariantExtension);
}

// The .MEK files of folder that a listing shows: plain files (or links to
// them) whose names do not start with a dot, by name without regard to case.
std::vector<VariantPath> FolderVariants(const std::string& folder, std::string& reason) {
  std::vector<pc::ListedFile> listed;
  const auto wanted = [](const std::string& name) { return name[0] != '.' && IsVariantName(name); };
  if (!pc::ListRegularFiles(pc::PathFromUtf8(folder), wanted, listed)) {
    reason = "cannot read the folder: " + pc::ErrnoReason(errno);
    return {};
  }
  std::vector<std::pair<std::string, const pc::ListedFile*>> byName;
  byName.reserve(listed.size());
  for (const pc::ListedFile& file : listed) byName.emplace_back(pc::UpperAscii(file.name), &file);
  std::sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->name < b.second->name;
  });
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\') prefix += std::filesystem::path::preferred_separator;
  const auto held = std::make_shared<const HeldFolder>(pc::OpenFolder(pc::PathFromUtf8(folder)));
  std::vector<VariantPath> files;
  files.reserve(byName.size());
  for (const auto& [upper, file] : byName)
    files.push_back({prefix + file->name, true, file->device, file->index, file->throughLink, file->name, held});
  return files;
}

// One byte of a change: where it goes, what it becomes, what it was.
struct ByteWrite {
  int64_t offset = 0;
  char byte = 0, previous = 0;
};

std::vector<ByteWrite> SingleBytes(const std::vector<ByteChange>& changes) {
  std::vector<ByteWrite> writes;
  for (const ByteChange& change : changes)
    for (size_t k = 0; k < change.bytes.size(); k++)
      writes.push_back({change.offset + static_cast<int64_t>(k), change.bytes[k], change.previous[k]});
  return writes;
}

// Puts back the first count bytes written, newest first, and flushes;
// false when one of them could not be written back or flushed.
bool PutBack(int fd, const std::vector<ByteWrite>& writes, size_t count) {
  bool whole = true;
  for (size_t i = count; i-- > 0;) whole = pc::WriteFully(fd, &writes[i].previous, 1, writes[i].offset) && whole;
  return pc::FlushToDisk(fd) && whole;
}

// True when file, its links followed, is inside folder (itself resolved).
bool LeadsInside(const std::filesystem::path& file, const std::filesystem::path& folder,
                 std::filesystem::path& target) {
  std::error_code error;
  target = std::filesystem::canonical(file, error);
  if (error) return false;
  const std::filesystem::path root = std::filesystem::canonical(folder, error);
  if (error) return false;
  const auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  return rootEnd == root.end() && targetAt != target.end();
}

// Whether a file that a folder's listing reached through a link stays
// inside that folder; one that leads out gets a line on err.
bool StaysInside(const VariantPath& file, const std::string& folder, std::ostream& err) {
  std::filesystem::path target;
  if (!file.throughLink || LeadsInside(file.path, folder, target)) return true;
  ReportFile(err, file.path,
             "leads out of the folder " + folder + (target.empty() ? "" : " to " + target.string()) + "; skipped");
  return false;
}

bool LooksLikeDosName(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return false;  // a drive letter is the host's own there
#endif
  const char drive = pc::UpperAscii(path.empty() ? ' ' : path[0]);
  return path.size() >= 2 && drive >= 'A' && drive <= 'Z' && path[1] == ':';
}

std::string MissingReason(const std::string& path, int number) {
  std::string reason = pc::ErrnoReason(number);
  if (number == ENOENT && LooksLikeDosName(path)) reason += " (a host path is needed here, not a drive letter)";
  return reason;
}

std::string CheckFileKind(const pc::EntryStatus& status, Access access) {
  if (status.type != pc::EntryType::Regular) return "not a file";
  // As the emulated DOS does: no write permission means read-only, even for root.
  if (access != Access::Read && status.readOnly) return "the file is read-only";
  return {};
}

// The kind, size and first bytes of the file open as file.fd.
std::string CheckOpenedFile(const std::string& path, Access access, OpenVariant& file) {
  pc::EntryStatus status;
  if (!pc::HandleStatus(file.fd, status)) return pc::ErrnoReason(errno);
  if (std::string problem = CheckFileKind(status, access); !problem.empty()) return problem;
  if (access == Access::CheckWrite && !pc::MayWrite(pc::PathFromUtf8(path))) return pc::ErrnoReason(errno);
  // Read, computed and written under one lock, so that two writers take turns.
  if (access == Access::Write) {
    std::string reason;
    if (!pc::LockForWriting(file.fd, reason)) return reason;
    file.locked = true;
    if (!pc::HandleStatus(file.fd, status)) return pc::ErrnoReason(errno);
  }
  if (!pc::IdentifyFile(file.fd, file.device, file.inode)) return pc::ErrnoReason(errno);
  if (status.size < VariantFileMinimumBytes)
    return "too short for a variant file: " + std::to_string(status.size) + " bytes, at least " +
           std::to_string(VariantFileMinimumBytes) + " needed";
  if (!pc::ReadFully(file.fd, reinterpret_cast<char*>(file.head), sizeof file.head, 0))
    return "cannot be read: " + (errno == 0 ? std::string("the file ended early") : pc::ErrnoReason(errno));
  return {};
}

}  // namespace

void ReportFile(std::ostream& err, const std::string& path, const std::string& reason) {
  err << "tonnager: " << path << ": " << reason << "\n";
}

namespace {

// The paths an argument stands for as the host reads paths (on Windows the
// program expands its own wildcards); a line on err when none.
std::vector<std::string> HostPathsOf(const std::vector<std::string>& arguments, std::ostream& err, bool& failed) {
  std::vector<std::string> paths;
  for (const std::string& argument : arguments) {
    std::string problem;
    const std::vector<std::string> named = host::PathsNamedBy(argument, problem);
    if (!problem.empty()) {
      ReportFile(err, argument, problem);
      failed = true;
    }
    paths.insert(paths.end(), named.begin(), named.end());
  }
  return paths;
}

}  // namespace

std::vector<VariantPath> VariantFilesOf(const std::vector<std::string>& arguments, std::ostream& err,
                                        bool& failed) {
  std::vector<VariantPath> files;
  for (const std::string& path : HostPathsOf(arguments, err, failed)) {
    std::error_code error;
    if (!std::filesystem::is_directory(pc::PathFromUtf8(path), error)) {
      VariantPath named;
      named.path = path;
      files.push_back(std::move(named));
      continue;
    }
    std::string reason;
    const std::vector<VariantPath> found = FolderVariants(path, reason);
    if (found.empty()) {
      ReportFile(err, path, reason.empty() ? "the folder holds no .MEK file" : reason);
      failed = true;
    }
    // A file found in a folder is taken only while it stays inside it, as
    // the editor keeps to its drives; a file named is followed where it leads.
    for (const VariantPath& file : found) {
      if (StaysInside(file, path, err))
        files.push_back(file);
      else
        failed = true;
    }
  }
  return files;
}

HeldFolder::~HeldFolder() { pc::CloseFolder(fd); }

OpenVariant::~OpenVariant() {
  if (locked) pc::UnlockForWriting(fd);
  if (fd >= 0) ::close(fd);
}

bool StillNamedBy(const std::string& path, const OpenVariant& file) {
  const int named = pc::OpenExisting(pc::PathFromUtf8(path), false);
  if (named < 0) return false;
  uint64_t device = 0, inode = 0;
  const bool same = pc::IdentifyFile(named, device, inode) && device == file.device && inode == file.inode;
  ::close(named);
  return same;
}

std::string OpenVariantFile(const std::string& path, Access access, OpenVariant& file) {
  const std::filesystem::path host = pc::PathFromUtf8(path);
  pc::EntryStatus status;
  if (!pc::PathStatus(host, status)) return MissingReason(path, errno);
  if (!IsVariantName(FileName(path))) return "not a .MEK file";
  if (std::string problem = CheckFileKind(status, access); !problem.empty()) return problem;
  file.fd = pc::OpenExisting(host, access == Access::Write);
  if (file.fd < 0) return pc::ErrnoReason(errno);
  // The file opened may not be the one looked at.
  return CheckOpenedFile(path, access, file);
}

namespace {

// A listed file by its name in the folder held open, so that its whole
// path is not looked up again; one reached through a link by its path, as
// the look at where the link leads took it.
int OpenListedForReading(const VariantPath& listed) {
  if (listed.folder != nullptr && listed.folder->fd >= 0 && !listed.throughLink)
    return pc::OpenExistingIn(listed.folder->fd, listed.name, false);
  return pc::OpenExisting(pc::PathFromUtf8(listed.path), false);
}

}  // namespace

std::string ReadListedVariantFile(const VariantPath& listed, OpenVariant& file) {
  if (!listed.listed) return OpenVariantFile(listed.path, Access::Read, file);
  file.fd = OpenListedForReading(listed);
  if (file.fd < 0) return MissingReason(listed.path, errno);
  if (pc::ReadFully(file.fd, reinterpret_cast<char*>(file.head), sizeof file.head, 0)) {
    file.device = listed.device;
    file.inode = listed.inode;
    return {};
  }
  // What went wrong, from the file itself.
  std::string reason = CheckOpenedFile(listed.path, Access::Read, file);
  return reason.empty() ? "cannot be read: the file changed while it was read" : reason;
}

VariantValues DecodeVariant(const std::string& path, const uint8_t head[VariantFileMinimumBytes]) {
  VariantValues values;
  for (int16_t attribute = 1; attribute <= VariantAttributeCount; attribute++) {
    const VariantAttributeFormat& format = VariantAttributeTable[attribute];
    values.attributes[attribute] = AttributeFromBytes(format.width, head + format.offset);
  }
  // The editor sees host names in capitals, as DOS spells them.
  const std::string name = pc::UpperAscii(FileName(path));
  const char* type = MechTypeNameOf(name);
  values.type = type != nullptr ? type : UnknownMechType;
  values.variant = VariantNumberOf(name);
  return values;
}

std::string WriteInPlace(int fd, const std::vector<ByteChange>& changes) {
  // A write past a file-size limit fails and is put back instead of ending the process.
  pc::IgnoreFileSizeSignal();
  HeldTermination held;
  const std::vector<ByteWrite> writes = SingleBytes(changes);
  size_t written = 0;
  for (; written < writes.size(); written++)
    if (!pc::WriteFully(fd, &writes[written].byte, 1, writes[written].offset)) break;
  std::string reason;
  if (written < writes.size()) {
    reason = "cannot be written: " + pc::ErrnoReason(errno);
  } else if (!pc::FlushToDisk(fd)) {
    reason = "cannot be made safe on disk: " + pc::ErrnoReason(errno);
  } else {
    return {};
  }
  if (written == 0) return reason + "; nothing of it was changed";
  const std::string bytesWritten =
      written == 1 ? "the byte already written" : "the " + std::to_string(written) + " bytes already written";
  if (!PutBack(fd, writes, written)) return reason + "; putting back " + bytesWritten + " failed too";
  return reason + "; " + bytesWritten + (written == 1 ? " was" : " were") + " put back";
}

HeldTermination::HeldTermination() : took_(!pc::TerminationHeld()) {
  if (took_) pc::HoldTermination();
}

HeldTermination::~HeldTermination() {
  if (took_) pc::ReleaseTermination();
}

bool HeldTermination::SignalWaiting() { return pc::TerminationSignalWaiting(); }

}  // namespace cli
