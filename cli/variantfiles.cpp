// Variant files on the host. Files are only ever opened as they are: never
// created, truncated or lengthened; writes go to fixed offsets below the
// length the file has.
#include "cli/variantfiles.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "host/arguments.h"
#include "hostio/hostfiles.h"
#include "hostio/hostwriter.h"
#include "pc/ascii.h"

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

std::string Joined(const std::string& folder, const std::string& name, char separator) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\' || (folder.size() == 2 && folder[1] == ':'))
    return folder + name;
  return folder + separator + name;
}

// The .MEK files of folder that a listing shows: plain files (or links to
// them) whose names do not start with a dot, by name without regard to case.
std::vector<VariantPath> FolderVariants(const std::string& folder, std::string& reason) {
  const auto held = std::make_shared<HeldFolder>();
  std::filesystem::path real;
  held->fd = pc::OpenFolder(pc::PathFromUtf8(folder), real);
  held->real = real;
  std::vector<pc::ListedFile> listed;
  const auto wanted = [](const std::string& name) { return name[0] != '.' && IsVariantName(name); };
  if (held->fd < 0 || !pc::ListRegularFiles(held->fd, held->real, wanted, listed)) {
    reason = "cannot read the folder: " + pc::ErrnoReason(errno);
    return {};
  }
  std::vector<std::pair<std::string, const pc::ListedFile*>> byName;
  byName.reserve(listed.size());
  for (const pc::ListedFile& file : listed) byName.emplace_back(pc::UpperAscii(file.name), &file);
  std::sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->name < b.second->name;
  });
  std::vector<VariantPath> files;
  files.reserve(byName.size());
  for (const auto& [upper, file] : byName) {
    VariantPath named;
    named.path = Joined(folder, file->name, std::filesystem::path::preferred_separator);
    named.fileName = file->name;
    named.listed = *file;
    named.folder = held;
    files.push_back(std::move(named));
  }
  return files;
}

// Whether a file that a folder's listing reached through a link stays
// inside that folder; one that leads out gets a line on err.
bool StaysInside(const VariantPath& file, const std::string& folder, std::ostream& err) {
  if (!file.listed.leadsOutside) return true;
  const std::filesystem::path& target = file.listed.target;
  ReportFile(err, file.path,
             "leads out of the folder " + folder + (target.empty() ? "" : " to " + target.string()) + "; skipped");
  return false;
}

// DOS took "/" for a separator as well as "\\".
std::string DosSpelled(const std::string& path) {
  std::string dos = path;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

// A DOS path that a shell took the backslashes out of ("C:GAMESMECH2...").
bool LostItsBackslashes(const std::string& dos) {
  return dos.size() > 2 && dos.find('\\') == std::string::npos;
}

std::string DosOpenProblem(const std::string& dos, const std::string& reason) {
  if (reason == "no such drive") return "its drive is not mapped (--drive or tonnager.conf)";
  if (reason == "the name leads outside its drive") return "the path leads out of its drive";
  if ((reason == "no such file" || reason == "no such folder") && LostItsBackslashes(dos))
    return reason + " (unquoted, a shell takes the backslashes out of a DOS path: put it in quotes, as in '" +
           dos.substr(0, 2) + "\\MECH2\\MEK\\TBR00.MEK')";
  return reason;
}

// The .MEK files a directory search of the DOS folder finds, as the
// editor's picker lists them, named below it; false when it is no folder.
bool DosFolderVariants(const std::string& dosFolder, std::vector<VariantPath>& files, std::filesystem::path& host) {
  auto listing = std::make_shared<pc::DosListing>();
  if (!listing->List(Joined(dosFolder, "*.MEK", '\\'))) return false;
  host = listing->Folder();
  for (size_t i = 0; i < listing->Names().size(); i++) {
    VariantPath named;
    named.path = Joined(dosFolder, listing->Names()[i], '\\');
    named.fileName = listing->Names()[i];
    named.dosName = true;
    named.dosListing = listing;
    named.dosIndex = i;
    files.push_back(std::move(named));
  }
  return true;
}

VariantPath NamedFile(const std::string& path, bool dosName) {
  VariantPath named;
  named.path = path;
  named.fileName = dosName ? path.substr(path.find_last_of("\\:") + 1) : FileName(path);
  named.dosName = dosName;
  return named;
}

// A DOS path: a folder as the files the picker would list there, else one file.
void AddDosPath(const std::string& path, std::vector<VariantPath>& files, std::ostream& err, bool& failed) {
  const std::string dos = DosSpelled(path);
  std::vector<VariantPath> found;
  std::filesystem::path host;
  if (!DosFolderVariants(dos, found, host)) {
    files.push_back(NamedFile(dos, true));
    return;
  }
  if (found.empty()) {
    ReportFile(err, dos, "the folder holds no .MEK file");
    failed = true;
  }
  files.insert(files.end(), found.begin(), found.end());
}

void AddHostPath(const std::string& path, std::vector<VariantPath>& files, std::ostream& err, bool& failed) {
  // Asked of the host helpers, which take a Windows path of any length.
  pc::EntryStatus status;
  if (!pc::PathStatus(pc::PathFromUtf8(path), status) || status.type != pc::EntryType::Folder) {
    files.push_back(NamedFile(path, false));
    return;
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

void AddEditorFolder(const std::string& dosFolder, std::vector<VariantPath>& files, std::ostream& err,
                     bool& failed) {
  std::filesystem::path host;
  const size_t before = files.size();
  if (!DosFolderVariants(dosFolder, files, host)) {
    ReportFile(err, "the editor's folder " + dosFolder, "no such folder inside its drive");
    failed = true;
    return;
  }
  err << "tonnager: the editor's folder " << dosFolder << " is " << host.string() << "\n";
  if (files.size() == before) {
    ReportFile(err, dosFolder, "the folder holds no .MEK file");
    failed = true;
  }
}

// The file named opened once, for writing or not, as its VariantPath says;
// checked holds its status where the opening looked at it.
int OpenNamed(const VariantPath& named, bool forWriting, std::filesystem::path& host, std::string& reason,
              std::optional<pc::EntryStatus>& checked) {
  if (named.folder != nullptr) {
    host = named.folder->real / pc::PathFromUtf8(named.listed.name);
    pc::EntryStatus status;
    const int fd = pc::OpenListedFile(named.folder->fd, named.folder->real, named.listed, forWriting, status, reason);
    if (fd >= 0) checked = status;
    return fd;
  }
  if (!named.dosName) {
    host = pc::PathFromUtf8(named.path);
    const int fd = pc::OpenExisting(host, forWriting);
    if (fd < 0) reason = pc::ErrnoReason(errno);
    return fd;
  }
  pc::DosFile opened = named.dosListing != nullptr ? named.dosListing->Open(named.dosIndex, forWriting)
                                                   : pc::OpenDosName(named.path, forWriting);
  host = opened.host;
  reason = named.dosListing != nullptr ? opened.reason : DosOpenProblem(named.path, opened.reason);
  return opened.fd;
}

std::string CheckFileKind(const pc::EntryStatus& status, Access access) {
  if (status.type != pc::EntryType::Regular) return "not a file";
  // As the emulated DOS does: no write permission means read-only, even for root.
  if (access != Access::Read && status.readOnly) return "the file is read-only";
  return {};
}

// The kind, size and first bytes of the file open as file.fd, whose status
// may be known already.
std::string CheckOpenedFile(Access access, OpenVariant& file, const std::optional<pc::EntryStatus>& known) {
  pc::EntryStatus status;
  if (known) {
    status = *known;
  } else if (!pc::HandleStatus(file.fd, status)) {
    return pc::ErrnoReason(errno);
  }
  if (std::string problem = CheckFileKind(status, access); !problem.empty()) return problem;
  if (access == Access::CheckWrite && !pc::MayWrite(file.host)) return pc::ErrnoReason(errno);
  // Read, computed and written under one lock, so that two writers take turns.
  if (access == Access::Write) {
    std::string reason;
    if (!pc::LockForWriting(file.fd, reason)) return reason;
    file.locked = true;
    if (!pc::HandleStatus(file.fd, status)) return pc::ErrnoReason(errno);
  }
  file.device = status.device;
  file.inode = status.index;
  if (status.size < VariantFileMinimumBytes)
    return "too short for a variant file: " + std::to_string(status.size) + (status.size == 1 ? " byte" : " bytes") +
           ", at least " + std::to_string(VariantFileMinimumBytes) + " needed";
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
std::vector<std::string> HostPathsOf(const std::string& argument, std::ostream& err, bool& failed) {
  std::string problem;
  std::vector<std::string> named = host::PathsNamedBy(argument, problem);
  if (!problem.empty()) {
    ReportFile(err, argument, problem);
    failed = true;
  }
  return named;
}

}  // namespace

bool IsDosPath(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return false;  // a drive letter is the host's own there
#else
  return path.size() >= 2 && pc::IsAsciiLetter(path[0]) && path[1] == ':';
#endif
}

std::vector<VariantPath> VariantFilesOf(const std::vector<std::string>& paths, const std::string& editorFolder,
                                        std::ostream& err, bool& failed) {
  std::vector<VariantPath> files;
  if (paths.empty()) AddEditorFolder(editorFolder, files, err, failed);
  for (const std::string& path : paths) {
    if (IsDosPath(path))
      AddDosPath(path, files, err, failed);
    else
      for (const std::string& named : HostPathsOf(path, err, failed)) AddHostPath(named, files, err, failed);
  }
  return files;
}

HeldFolder::~HeldFolder() { pc::CloseFolder(fd); }

OpenVariant::~OpenVariant() {
  if (locked) pc::UnlockForWriting(fd);
  if (fd >= 0) ::close(fd);
}

bool StillNamedBy(const VariantPath& named, const OpenVariant& file) {
  std::filesystem::path host;
  std::string reason;
  std::optional<pc::EntryStatus> checked;
  const int fd = OpenNamed(named, false, host, reason, checked);
  if (fd < 0) return false;
  uint64_t device = 0, inode = 0;
  const bool same = pc::IdentifyFile(fd, device, inode) && device == file.device && inode == file.inode;
  ::close(fd);
  return same;
}

std::string OpenVariantFile(const VariantPath& named, Access access, OpenVariant& file) {
  // A file named on the command line is looked at before it is opened, so
  // that nothing but a file is opened for writing.
  if (!named.dosName && named.folder == nullptr) {
    pc::EntryStatus status;
    if (!pc::PathStatus(pc::PathFromUtf8(named.path), status)) return pc::ErrnoReason(errno);
    if (!IsVariantName(named.fileName)) return "not a .MEK file";
    if (std::string problem = CheckFileKind(status, access); !problem.empty()) return problem;
  }
  // A DOS name opens nothing but a regular file, so it is opened first to
  // tell a missing file from one of another name.
  std::string reason;
  std::optional<pc::EntryStatus> checked;
  file.fd = OpenNamed(named, access == Access::Write, file.host, reason, checked);
  if (file.fd < 0) return reason;
  if (!IsVariantName(named.fileName)) return "not a .MEK file";
  // What was opened is checked, whatever was looked at before.
  return CheckOpenedFile(access, file, checked);
}

VariantValues DecodeVariant(const std::string& fileName, const uint8_t head[VariantFileMinimumBytes]) {
  VariantValues values;
  for (int16_t attribute = 1; attribute <= VariantAttributeCount; attribute++) {
    const VariantAttributeFormat& format = VariantAttributeTable[attribute];
    values.attributes[attribute] = AttributeFromBytes(format.width, head + format.offset);
  }
  // The editor sees host names in capitals, as DOS spells them.
  const std::string name = pc::UpperAscii(fileName);
  const char* type = MechTypeNameOf(name);
  values.type = type != nullptr ? type : UnknownMechType;
  values.variant = VariantNumberOf(name);
  return values;
}

pc::WriteReport WriteInPlace(OpenVariant& file, const std::vector<pc::BytesAt>& changes) {
  pc::WriteReport report = pc::WriteLocked(file.fd, changes);
  pc::FinishWriting(file.fd, report);
  file.fd = -1;
  file.locked = false;
  return report;
}

}  // namespace cli
