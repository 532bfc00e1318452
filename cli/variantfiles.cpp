// Variant files on the host. Files are only ever opened as they are: never
// created, truncated or lengthened; writes go to fixed offsets below the
// length the file has.
#include "cli/variantfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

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

struct ListedFile {
  std::string upper, name;  // the name upper-cased for sorting, and as found
  dev_t device = 0;
  ino_t inode = 0;
};

// A listed name of a plain file, or of a link to one; only links and
// entries of no known kind are looked up.
bool ListedAsFile(int folder, const dirent& entry, dev_t folderDevice, ListedFile& file) {
  file.name = entry.d_name;
  if (file.name[0] == '.' || !IsVariantName(file.name)) return false;
  file.upper = pc::UpperAscii(file.name);
  if (entry.d_type == DT_REG) {
    file.device = folderDevice;
    file.inode = entry.d_ino;
    return true;
  }
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat status {};
  if (::fstatat(folder, entry.d_name, &status, 0) != 0 || !S_ISREG(status.st_mode)) return false;
  file.device = status.st_dev;
  file.inode = status.st_ino;
  return true;
}

// The .MEK files of folder that a listing shows: plain files (or links to
// them) whose names do not start with a dot, by name without regard to case.
std::vector<VariantPath> FolderVariants(const std::string& folder, std::string& reason) {
  DIR* listing = ::opendir(folder.c_str());
  struct stat folderStatus {};
  if (listing == nullptr || ::fstat(::dirfd(listing), &folderStatus) != 0) {
    reason = "cannot read the folder: " + pc::ErrnoReason(errno);
    if (listing != nullptr) ::closedir(listing);
    return {};
  }
  std::vector<ListedFile> listed;
  errno = 0;
  for (const dirent* entry; (entry = ::readdir(listing)) != nullptr; errno = 0) {
    ListedFile file;
    if (ListedAsFile(::dirfd(listing), *entry, folderStatus.st_dev, file)) listed.push_back(std::move(file));
  }
  const int error = errno;
  ::closedir(listing);
  if (error != 0) {
    reason = "cannot read the folder: " + pc::ErrnoReason(error);
    return {};
  }
  std::sort(listed.begin(), listed.end(), [](const ListedFile& a, const ListedFile& b) {
    return a.upper != b.upper ? a.upper < b.upper : a.name < b.name;
  });
  const std::string prefix = (std::filesystem::path(folder) / "").string();
  std::vector<VariantPath> files;
  files.reserve(listed.size());
  for (const ListedFile& file : listed) files.push_back({prefix + file.name, true, file.device, file.inode});
  return files;
}

bool WriteBytesAt(int fd, const std::string& bytes, off_t offset) {
  return pc::WriteFully(fd, bytes.data(), bytes.size(), offset);
}

// The previous bytes of changes 0 to last, last first; false when one of
// them could not be written.
bool PutBack(int fd, const std::vector<ByteChange>& changes, size_t last) {
  bool whole = true;
  for (size_t i = last + 1; i-- > 0;) whole = WriteBytesAt(fd, changes[i].previous, changes[i].offset) && whole;
  return ::fsync(fd) == 0 && whole;
}

bool LooksLikeDosName(const std::string& path) {
  const char drive = pc::UpperAscii(path.empty() ? ' ' : path[0]);
  return path.size() >= 2 && drive >= 'A' && drive <= 'Z' && path[1] == ':';
}

std::string MissingReason(const std::string& path, int number) {
  std::string reason = pc::ErrnoReason(number);
  if (number == ENOENT && LooksLikeDosName(path)) reason += " (a host path is needed here, not a drive letter)";
  return reason;
}

std::string CheckFileKind(const struct stat& status, Access access) {
  if (!S_ISREG(status.st_mode)) return "not a file";
  // As the emulated DOS does: no write permission means read-only, even for root.
  if (access != Access::Read && (status.st_mode & 0222) == 0) return "the file is read-only";
  return {};
}

// The kind, size and first bytes of the file open as file.fd.
std::string CheckOpenedFile(const std::string& path, Access access, OpenVariant& file) {
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return pc::ErrnoReason(errno);
  if (std::string problem = CheckFileKind(status, access); !problem.empty()) return problem;
  if (access == Access::CheckWrite && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
    return pc::ErrnoReason(errno);
  file.device = status.st_dev;
  file.inode = status.st_ino;
  if (status.st_size < VariantFileMinimumBytes)
    return "too short for a variant file: " + std::to_string(status.st_size) + " bytes, at least " +
           std::to_string(VariantFileMinimumBytes) + " needed";
  if (!pc::ReadFully(file.fd, reinterpret_cast<char*>(file.head), sizeof file.head, 0))
    return "cannot be read: " + (errno == 0 ? std::string("the file ended early") : pc::ErrnoReason(errno));
  return {};
}

}  // namespace

void ReportFile(std::ostream& err, const std::string& path, const std::string& reason) {
  err << "tonnager: " << path << ": " << reason << "\n";
}

std::vector<VariantPath> VariantFilesOf(const std::vector<std::string>& paths, std::ostream& err,
                                        bool& failed) {
  std::vector<VariantPath> files;
  for (const std::string& path : paths) {
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
      files.push_back({path, false});
      continue;
    }
    std::string reason;
    const std::vector<VariantPath> found = FolderVariants(path, reason);
    if (found.empty()) {
      ReportFile(err, path, reason.empty() ? "the folder holds no .MEK file" : reason);
      failed = true;
    }
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

OpenVariant::~OpenVariant() {
  if (fd >= 0) ::close(fd);
}

std::string OpenVariantFile(const std::string& path, Access access, OpenVariant& file) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return MissingReason(path, errno);
  if (!IsVariantName(FileName(path))) return "not a .MEK file";
  if (std::string problem = CheckFileKind(status, access); !problem.empty()) return problem;
  const int mode = access == Access::Write ? O_RDWR : O_RDONLY;
  file.fd = ::open(path.c_str(), mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (file.fd < 0) return pc::ErrnoReason(errno);
  // The file opened may not be the one looked at.
  return CheckOpenedFile(path, access, file);
}

std::string ReadListedVariantFile(const VariantPath& listed, OpenVariant& file) {
  if (!listed.listed) return OpenVariantFile(listed.path, Access::Read, file);
  file.fd = ::open(listed.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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
  std::string reason;
  size_t failing = 0;
  for (; failing < changes.size(); failing++) {
    if (!WriteBytesAt(fd, changes[failing].bytes, changes[failing].offset)) {
      reason = "cannot be written: " + pc::ErrnoReason(errno);
      break;
    }
  }
  if (reason.empty()) {
    if (::fsync(fd) == 0) return {};
    reason = "cannot be made safe on disk: " + pc::ErrnoReason(errno);
    failing = changes.size() - 1;
  }
  if (changes.empty()) return reason;
  if (!PutBack(fd, changes, std::min(failing, changes.size() - 1)))
    return reason + "; putting the old bytes back failed too";
  return reason + "; the old bytes were put back";
}

HeldTermination::HeldTermination() : took_(!pc::TerminationHeld()) {
  if (took_) pc::HoldTermination();
}

HeldTermination::~HeldTermination() {
  if (took_) pc::ReleaseTermination();
}

bool HeldTermination::SignalWaiting() { return pc::TerminationSignalWaiting(); }

}  // namespace cli
