// Drives and DOS names: "X:\DIR\FILE.EXT" to a host file or folder, each
// component matched without regard to case, never leaving the drive's
// folder. The walk opens one folder after the other without following
// links; a link is read and followed by the walk itself, and only while it
// stays inside the drive, so a link swapped in meanwhile cannot lead out.
#include <cerrno>
#include <deque>
#include <string_view>
#include <system_error>
#include <tuple>

#include "hostio/hostfs.h"
#include "pc/ascii.h"
#include "pc/dos_internal.h"
#include "pc/dosfiles.h"
#include "pc/internal.h"
#include "pc/machine.h"

namespace pc {

namespace {

// As many links as the host itself follows in one name.
constexpr int LinkLimit = 40;
// Opens retried when the entry changed between the walk and the open.
constexpr int OpenAttempts = 3;
// The program's own files, found in the folder it was started in.
constexpr const char* ProgramFiles[] = {"TONNAGER.GF", "TONNAGER.INI"};

bool IsDosNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
    return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

std::filesystem::path RealFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path real = hostfs::RealPath(folder, error);
  if (!error) return real;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  return error ? folder : absolute.lexically_normal();
}

// One component of a name: a DOS name is matched without regard to case,
// a host name (from a link's target) exactly.
struct Step {
  std::string name;
  bool dosName = true;
};

enum class Kind { Folder, File };

enum class WalkEnd { Reached, Missing, NoFolder, Outside, Failed };

struct Leaf {
  std::string name;  // real name in the walk's folder; empty: the folder itself
  bool exists = false;
  EntryStatus status;
};

std::filesystem::path HostPath(const HostFolder& folder) {
  std::filesystem::path path = folder.root;
  for (const std::string& name : folder.folders) path /= PathFromUtf8(name);
  return path;
}

bool Reopen(HostFolder& folder) {
  if (folder.fd >= 0) hostfs::Close(folder.fd);
  folder.fd = hostfs::OpenRealFolder(HostPath(folder));
  return folder.fd >= 0;
}

bool CopyFolder(const HostFolder& from, HostFolder& to) {
  to.root = from.root;
  to.folders = from.folders;
  to.linksFollowed = from.linksFollowed;
  to.fd = hostfs::Duplicate(from.fd);
  return to.fd >= 0;
}

WalkEnd Walk(HostFolder& folder, std::deque<Step>& steps, bool lastIsLeaf, Kind leafKind, Leaf& leaf);

// What the entry of folder is once links inside the drive are followed.
bool ResolvedStatus(const HostFolder& folder, const std::string& name, EntryStatus& status) {
  if (!hostfs::StatusIn(folder.fd, name, status)) return false;
  if (status.type != EntryType::Link) return true;
  HostFolder copy;
  if (!CopyFolder(folder, copy)) return false;
  std::deque<Step> steps{Step{name, false}};
  Leaf leaf;
  if (Walk(copy, steps, true, Kind::File, leaf) != WalkEnd::Reached) return false;
  if (leaf.name.empty()) return HandleStatus(copy.fd, status);
  status = leaf.status;
  return true;
}

bool IsKind(const EntryStatus& status, Kind kind) {
  return status.type == (kind == Kind::Folder ? EntryType::Folder : EntryType::Regular);
}

// The entry of folder that a DOS component names: among the names equal to
// it but for case, those of the wanted kind first, then the exact spelling,
// then the first in name order; empty when there is none. The directory
// search lists a name by the same rule, so what it lists is what opens.
std::string MatchingEntry(const HostFolder& folder, const std::string& component, Kind wanted) {
  std::string best;
  std::tuple<bool, bool, std::string> bestRank;
  for (const std::string& name : FolderEntryNames(folder)) {
    if (!SameIgnoringCase(name, component)) continue;
    EntryStatus status;
    bool fits = ResolvedStatus(folder, name, status) && IsKind(status, wanted);
    std::tuple<bool, bool, std::string> rank{!fits, name != component, name};
    if (best.empty() || rank < bestRank) {
      best = name;
      bestRank = rank;
    }
  }
  return best;
}

// A link's target as steps in place of the link; false when it leads out
// of the drive or too many links were followed.
bool FollowLink(HostFolder& folder, const std::string& name, std::deque<Step>& steps) {
  if (++folder.linksFollowed > LinkLimit) return false;
  std::string target;
  if (!hostfs::LinkTarget(folder.fd, name, target)) return false;
  const std::filesystem::path path = PathFromUtf8(target);
  if (path.is_absolute()) {
    // Only a target that names the drive's own folder, component for
    // component, stays inside; from there the walk goes on as usual.
    auto part = path.begin();
    for (const std::filesystem::path& rootPart : folder.root) {
      if (part == path.end() || !hostfs::SameName(*part, rootPart)) return false;
      ++part;
    }
    folder.folders.clear();
    if (!Reopen(folder)) return false;
    std::deque<Step> inside;
    for (; part != path.end(); ++part) inside.push_back(Step{part->string(), false});
    steps.insert(steps.begin(), inside.begin(), inside.end());
    return true;
  }
  std::deque<Step> relative;
  for (const std::filesystem::path& part : path) relative.push_back(Step{part.string(), false});
  steps.insert(steps.begin(), relative.begin(), relative.end());
  return true;
}

// Follows steps down from folder. With lastIsLeaf the last step is looked
// up but not entered and becomes leaf; otherwise every step is entered.
// Steps not taken stay in steps.
WalkEnd Walk(HostFolder& folder, std::deque<Step>& steps, bool lastIsLeaf, Kind leafKind, Leaf& leaf) {
  leaf = Leaf{};
  while (!steps.empty()) {
    Step step = steps.front();
    steps.pop_front();
    bool last = lastIsLeaf && steps.empty();
    if (step.name.empty() || step.name == "." || step.name == "..") {
      if (step.name == "..") {
        if (folder.folders.empty() && !step.dosName) return WalkEnd::Outside;
        if (!folder.folders.empty()) {
          folder.folders.pop_back();
          if (!Reopen(folder)) return WalkEnd::Failed;
        }
      }
      if (last) leaf.exists = HandleStatus(folder.fd, leaf.status);
      continue;
    }
    std::string name = step.dosName ? MatchingEntry(folder, step.name, last ? leafKind : Kind::Folder) : step.name;
    if (name.empty()) name = step.name;
    EntryStatus status;
    if (!hostfs::StatusIn(folder.fd, name, status)) {
      steps.push_front(Step{name, step.dosName});
      if (errno != ENOENT) return WalkEnd::Failed;
      if (!last) return WalkEnd::NoFolder;
      leaf.name = name;
      return WalkEnd::Missing;
    }
    if (status.type == EntryType::Link) {
      if (!FollowLink(folder, name, steps)) return WalkEnd::Outside;
      continue;
    }
    if (last) {
      leaf.name = name;
      leaf.exists = true;
      leaf.status = status;
      return WalkEnd::Reached;
    }
    if (status.type != EntryType::Folder) {
      steps.push_front(Step{name, step.dosName});
      return WalkEnd::NoFolder;
    }
    int next = hostfs::OpenSubfolder(folder.fd, name);
    if (next < 0) {
      // Swapped for a link or a file since it was looked at: look again.
      if ((errno == ELOOP || errno == ENOTDIR) && ++folder.linksFollowed <= LinkLimit) {
        steps.push_front(step);
        continue;
      }
      return WalkEnd::Failed;
    }
    hostfs::Close(folder.fd);
    folder.fd = next;
    folder.folders.push_back(name);
  }
  return WalkEnd::Reached;
}

enum class NameStatus { Parsed, InvalidName, NoSuchDrive };

bool IsProgramFile(const std::string& name) {
  for (const char* file : ProgramFiles)
    if (SameIgnoringCase(name, file)) return true;
  return false;
}

// The start of a DOS name's walk: the root of its drive (C: when it names
// none) with its components as steps. The program's own files, named
// without drive or folder, are looked for in the folder it started in, and
// a link there may lead anywhere: they are only read, and never chosen in
// the program. This is the one place that finds them.
NameStatus StartWalk(const std::string& dosName, HostFolder& folder, std::deque<Step>& steps) {
  if (dosName.find('/') != std::string::npos || dosName.find('\0') != std::string::npos)
    return NameStatus::InvalidName;
  std::string rest = dosName;
  char drive = 'C';
  if (rest.size() >= 2 && rest[1] == ':') {
    if (!IsAsciiLetter(rest[0])) return NameStatus::InvalidName;
    drive = UpperAscii(rest[0]);
    rest.erase(0, 2);
  }
  if (rest.find(':') != std::string::npos) return NameStatus::InvalidName;
  const DriveState& drives = dos.drives;
  if (rest.size() == dosName.size() && IsProgramFile(rest)) {
    const std::filesystem::path programFolder = ProgramFileFolder(rest);
    folder.root = programFolder.has_root_path() ? programFolder.root_path() : std::filesystem::path("/");
    for (const std::filesystem::path& part : programFolder.relative_path())
      steps.push_back(Step{part.string(), false});
  } else {
    auto mapped = drives.mapped.find(drive);
    if (mapped != drives.mapped.end()) {
      folder.root = mapped->second;
    } else if (drive == 'C') {
      folder.root = drives.startFolder;
    } else {
      return NameStatus::NoSuchDrive;
    }
  }
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    steps.push_back(Step{rest.substr(start, end - start), true});
    start = end + 1;
  }
  Reopen(folder);
  return NameStatus::Parsed;
}

OpenedName Refused(const std::string& reason, int16_t error) { return OpenedName{-1, reason, error, {}}; }

OpenedName WalkFailure(WalkEnd end) {
  switch (end) {
    case WalkEnd::Missing: return Refused("no such file", FileNotFoundError);
    case WalkEnd::NoFolder: return Refused("no such folder", PathNotFoundError);
    case WalkEnd::Outside: return Refused("the name leads outside its drive", FileNotFoundError);
    default: return Refused(ErrnoReason(errno == 0 ? EIO : errno), GeneralFailureError);
  }
}

OpenedName OpenLeaf(const HostFolder& folder, const Leaf& leaf, bool forWriting) {
  if (leaf.name.empty() || leaf.status.type != EntryType::Regular)
    return Refused("not a file", FileNotFoundError);
  if (forWriting && leaf.status.readOnly) return Refused("file is read-only", AccessDeniedError);
  int fd = hostfs::OpenFileIn(folder.fd, leaf.name, forWriting);
  if (fd < 0) {
    if (errno == ELOOP) return Refused("", 0);  // became a link: walk again
    if (errno == EBUSY) return Refused(ErrnoReason(errno), SharingViolationError);
    return Refused(ErrnoReason(errno), errno == EACCES || errno == EPERM || errno == EROFS ? AccessDeniedError
                                                                                     : GeneralFailureError);
  }
  EntryStatus status;
  if (!HandleStatus(fd, status)) {
    const int error = errno;
    hostfs::Close(fd);
    return Refused(ErrnoReason(error), GeneralFailureError);
  }
  if (status.type != EntryType::Regular) {
    hostfs::Close(fd);
    return Refused("not a file", FileNotFoundError);
  }
  if (!hostfs::StillInside(fd, folder.root)) {
    hostfs::Close(fd);
    return WalkFailure(WalkEnd::Outside);
  }
  return OpenedName{fd, "", 0, {}};
}

}  // namespace

HostFolder::~HostFolder() {
  if (fd >= 0) hostfs::Close(fd);
}

std::vector<std::string> FolderEntryNames(const HostFolder& folder) {
  PrepareFolder(HostPath(folder));
  return hostfs::EntryNames(folder.fd);
}

OpenedName OpenDosFile(const std::string& dosName, bool forWriting) {
  for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
    HostFolder folder;
    std::deque<Step> steps;
    switch (StartWalk(dosName, folder, steps)) {
      case NameStatus::InvalidName: return Refused("invalid file name", FileNotFoundError);
      case NameStatus::NoSuchDrive: return Refused("no such drive", PathNotFoundError);
      case NameStatus::Parsed: break;
    }
    if (folder.fd < 0) return Refused("the drive's folder cannot be opened", PathNotFoundError);
    Leaf leaf;
    WalkEnd end = Walk(folder, steps, true, Kind::File, leaf);
    if (end == WalkEnd::Missing || (end == WalkEnd::Reached && !leaf.name.empty())) {
      // The front end may bring the file up to date, or take it away.
      PrepareFile(HostPath(folder) / PathFromUtf8(leaf.name), forWriting);
      leaf.exists = hostfs::StatusIn(folder.fd, leaf.name, leaf.status);
      if (leaf.exists && leaf.status.type == EntryType::Link) continue;
      end = leaf.exists ? WalkEnd::Reached : WalkEnd::Missing;
    }
    if (end != WalkEnd::Reached) return WalkFailure(end);
    OpenedName opened = OpenLeaf(folder, leaf, forWriting);
    opened.host = HostPath(folder) / PathFromUtf8(leaf.name);
    if (opened.fd >= 0 || !opened.reason.empty()) return opened;
  }
  return Refused("the file kept changing while it was opened", GeneralFailureError);
}

bool OpenFolderOf(const std::string& dosName, HostFolder& folder, std::string& lastComponent) {
  std::deque<Step> steps;
  if (StartWalk(dosName, folder, steps) != NameStatus::Parsed || folder.fd < 0) return false;
  lastComponent = steps.back().name;
  steps.pop_back();
  for (const Step& step : steps)
    if (step.name.find_first_of("*?") != std::string::npos) return false;
  Leaf unused;
  return Walk(folder, steps, false, Kind::Folder, unused) == WalkEnd::Reached &&
         hostfs::StillInside(folder.fd, folder.root);
}

bool IsRegularEntry(const HostFolder& folder, const std::string& name, EntryStatus& status) {
  return ResolvedStatus(folder, name, status) && status.type == EntryType::Regular;
}

std::string DosSpelling(const std::string& hostName) {
  size_t dot = hostName.find('.');
  std::string name = hostName.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : hostName.substr(dot + 1);
  if (name.empty() || name.size() > 8) return {};
  if (dot != std::string::npos && (extension.empty() || extension.size() > 3)) return {};
  for (char c : name + extension)
    if (!IsDosNameCharacter(c)) return {};
  return UpperAscii(hostName);
}

bool MapDosPath(const std::string& dosName, std::filesystem::path& host) {
  HostFolder folder;
  std::deque<Step> steps;
  if (StartWalk(dosName, folder, steps) != NameStatus::Parsed) return false;
  Leaf leaf;
  WalkEnd end = folder.fd < 0 ? WalkEnd::NoFolder : Walk(folder, steps, true, Kind::File, leaf);
  if (end == WalkEnd::Outside) return false;
  host = HostPath(folder);
  if (end == WalkEnd::Reached || end == WalkEnd::Missing) {
    if (!leaf.name.empty()) host /= PathFromUtf8(leaf.name);
    return true;
  }
  for (const Step& step : steps)
    if (!step.name.empty() && step.name != "." && step.name != "..") host /= PathFromUtf8(step.name);
  return true;
}

DosFile OpenDosName(const std::string& dosName, bool forWriting) {
  OpenedName opened = OpenDosFile(dosName, forWriting);
  return DosFile{opened.fd, opened.reason, opened.host};
}

struct DosListing::Held {
  HostFolder folder;
  std::vector<FoundEntry> entries;
};

DosListing::DosListing() = default;
DosListing::~DosListing() = default;

bool DosListing::List(const std::string& mask) {
  held_ = std::make_unique<Held>();
  names_.clear();
  std::string filePart;
  if (!OpenFolderOf(mask, held_->folder, filePart)) return false;
  if (!filePart.empty()) held_->entries = ListMatches(held_->folder, ElevenCharacterForm(filePart));
  for (const FoundEntry& entry : held_->entries) names_.push_back(entry.name);
  return true;
}

std::filesystem::path DosListing::Folder() const { return held_ ? HostPath(held_->folder) : std::filesystem::path(); }

DosFile DosListing::Open(size_t i, bool forWriting) const {
  const FoundEntry& entry = held_->entries.at(i);
  for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
    HostFolder folder;
    if (!CopyFolder(held_->folder, folder)) return DosFile{-1, ErrnoReason(errno), {}};
    std::deque<Step> steps{Step{entry.hostName, false}};
    Leaf leaf;
    const WalkEnd end = Walk(folder, steps, true, Kind::File, leaf);
    if (end != WalkEnd::Reached) return DosFile{-1, WalkFailure(end).reason, {}};
    OpenedName opened = OpenLeaf(folder, leaf, forWriting);
    if (opened.fd < 0 && opened.reason.empty()) continue;  // became a link: walk again
    if (opened.fd < 0) return DosFile{-1, opened.reason, {}};
    const std::filesystem::path host = HostPath(folder) / PathFromUtf8(leaf.name);
    uint64_t device = 0, index = 0;
    if (IdentifyFile(opened.fd, device, index) && device == entry.device && index == entry.index)
      return DosFile{opened.fd, "", host};
    hostfs::Close(opened.fd);
    return DosFile{-1, "was replaced by another file after the folder was listed", host};
  }
  return DosFile{-1, "the file kept changing while it was opened", {}};
}

void SetCurrentFolder(const std::filesystem::path& folder) { dos.drives.startFolder = RealFolder(folder); }

void MapDrive(char letter, const std::filesystem::path& folder) {
  if (!IsAsciiLetter(letter)) return;
  dos.drives.mapped[UpperAscii(letter)] = RealFolder(folder);
}

void MapDrives(const std::vector<std::pair<char, std::filesystem::path>>& drives) {
  for (const auto& [letter, folder] : drives) MapDrive(letter, folder);
}

void ForgetDrives() {
  dos.drives = DriveState{};
  std::error_code error;
  SetCurrentFolder(std::filesystem::current_path(error));
}

}  // namespace pc
