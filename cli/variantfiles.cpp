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

#include "pc/ascii.h"
#include "pc/hostfiles.h"

namespace cli {

namespace {

constexpr const char* VariantExtension = ".MEK";

std::string FileName(const std::string& path) {
  return pc::PathFromUtf8(path).filename().string();
}

bool IsVariantName(const std::string& name) {
  const size_t extension = std::strlen(VariantExtension);
  return name.size() > extension && pc::SameIgnoringCase(name.substr(name.size() - extension), VariantExtension);
}

// The .MEK files of folder that a listing shows: plain files (or links to
// them) whose names do not start with a dot, by name without regard to case.
std::vector<std::string> FolderVariants(const std::string& folder, std::string& reason) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator entry(pc::PathFromUtf8(folder), error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    std::error_code kind;
    if (name[0] != '.' && IsVariantName(name) && std::filesystem::is_regular_file(entry->path(), kind))
      names.push_back(name);
  }
  if (error) {
    reason = "cannot read the folder: " + pc::ErrnoReason(error.value());
    return {};
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string upperA = pc::UpperAscii(a), upperB = pc::UpperAscii(b);
    return upperA != upperB ? upperA < upperB : a < b;
  });
  std::vector<std::string> files;
  for (const std::string& name : names) files.push_back((pc::PathFromUtf8(folder) / pc::PathFromUtf8(name)).string());
  return files;
}

bool WriteBytesAt(int fd, const std::string& bytes, int64_t offset) {
  return pc::WriteFully(fd, bytes.data(), bytes.size(), offset);
}

// The previous bytes of changes 0 to last, last first; false when one of
// them could not be written.
bool PutBack(int fd, const std::vector<ByteChange>& changes, size_t last) {
  bool whole = true;
  for (size_t i = last + 1; i-- > 0;) whole = WriteBytesAt(fd, changes[i].previous, changes[i].offset) && whole;
  return pc::FlushToDisk(fd) && whole;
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

std::string CheckFileKind(const pc::EntryStatus& status, Access access) {
  if (status.type != pc::EntryType::Regular) return "not a file";
  // As the emulated DOS does: no write permission means read-only, even for root.
  if (access != Access::Read && status.readOnly) return "the file is read-only";
  return {};
}

// Termination signals wait while a file is written, as they do for the
// editor's save, so that its writes are done, or put back, as a whole.
struct HeldTermination {
  HeldTermination() { pc::HoldTermination(); }
  ~HeldTermination() { pc::ReleaseTermination(); }
};

}  // namespace

void ReportFile(std::ostream& err, const std::string& path, const std::string& reason) {
  err << "tonnager: " << path << ": " << reason << "\n";
}

std::vector<std::string> VariantFilesOf(const std::vector<std::string>& paths, std::ostream& err,
                                        bool& failed) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    std::error_code error;
    if (!std::filesystem::is_directory(pc::PathFromUtf8(path), error)) {
      files.push_back(path);
      continue;
    }
    std::string reason;
    const std::vector<std::string> found = FolderVariants(path, reason);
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
  const std::filesystem::path host = pc::PathFromUtf8(path);
  pc::EntryStatus status;
  if (!pc::PathStatus(host, status)) return MissingReason(path, errno);
  if (!IsVariantName(FileName(path))) return "not a .MEK file";
  if (std::string problem = CheckFileKind(status, access); !problem.empty()) return problem;
  file.fd = pc::OpenExisting(host, access == Access::Write);
  if (file.fd < 0) return pc::ErrnoReason(errno);
  // The file opened may not be the one looked at.
  if (!pc::HandleStatus(file.fd, status)) return pc::ErrnoReason(errno);
  if (std::string problem = CheckFileKind(status, access); !problem.empty()) return problem;
  if (access == Access::CheckWrite && !pc::MayWrite(host)) return pc::ErrnoReason(errno);
  if (!pc::IdentifyFile(file.fd, file.device, file.inode)) return pc::ErrnoReason(errno);
  if (status.size < VariantFileMinimumBytes)
    return "too short for a variant file: " + std::to_string(status.size) + " bytes, at least " +
           std::to_string(VariantFileMinimumBytes) + " needed";
  if (!pc::ReadFully(file.fd, reinterpret_cast<char*>(file.head), sizeof file.head, 0))
    return "cannot be read: " + (errno == 0 ? std::string("the file ended early") : pc::ErrnoReason(errno));
  return {};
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
    if (pc::FlushToDisk(fd)) return {};
    reason = "cannot be made safe on disk: " + pc::ErrnoReason(errno);
    failing = changes.size() - 1;
  }
  if (changes.empty()) return reason;
  if (!PutBack(fd, changes, std::min(failing, changes.size() - 1)))
    return reason + "; putting the old bytes back failed too";
  return reason + "; the old bytes were put back";
}

}  // namespace cli
