// The monkey's drive: how it is laid out, what it held before a run and
// after, and what the sampled screens showed.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "monkey.h"
#include "pc/ascii.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace monkey {

namespace {

// A write bit for owner, group or others is enough, so the variants that AddAwkwardFiles leaves
// with read bits alone count as not writable.
bool Writable(fs::perms perms) {
  return (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) !=
         fs::perms::none;
}

// Lists at most eight offsets, so that a wholly rewritten file still gives a short message:
// offsets 0 to 8 come out as "0, 1, 2, 3, 4, 5, 6, 7, ...".
std::string Offsets(const std::vector<size_t>& offsets) {
  std::string list;
  for (size_t i = 0; i < offsets.size() && i < 8; i++) list += (i ? ", " : "") + std::to_string(offsets[i]);
  if (offsets.size() > 8) list += ", ...";
  return list;
}

// Looks at the common length alone. CompareFile calls it once the sizes have proved equal, so no
// differing tail is missed there.
std::vector<size_t> DifferingOffsets(const std::string& a, const std::string& b) {
  std::vector<size_t> offsets;
  for (size_t i = 0; i < std::min(a.size(), b.size()); i++)
    if (a[i] != b[i]) offsets.push_back(i);
  return offsets;
}

// Permissions are judged apart from the bytes, so one file can give two problems. Differing bytes
// end in exactly one place: a length problem, a problem for a file that could not be saved, a
// problem for foreign offsets, or result.changed.
void CompareFile(const std::string& name, const Entry& before, const Entry& after, bool saveable,
                 Comparison& result) {
  if (before.perms != after.perms) result.problems.push_back(name + ": permissions changed");
  if (before.bytes == after.bytes) return;
  if (before.bytes.size() != after.bytes.size()) {
    result.problems.push_back(name + ": length changed from " + std::to_string(before.bytes.size()) +
                              " to " + std::to_string(after.bytes.size()));
    return;
  }
  const std::vector<size_t> offsets = DifferingOffsets(before.bytes, after.bytes);
  if (!saveable) {
    result.problems.push_back(name + ": changed at offsets " + Offsets(offsets) +
                              " though it could not be saved");
    return;
  }
  // One foreign offset fails the whole file: with differences at 0 and 5, offset 5 is reported and
  // the file is not listed as changed.
  std::vector<size_t> foreign;
  for (size_t offset : offsets)
    if (!IsAttributeOffset(offset)) foreign.push_back(offset);
  if (!foreign.empty()) {
    result.problems.push_back(name + ": changed outside the attribute bytes, at offsets " + Offsets(foreign));
    return;
  }
  result.changed.push_back(name);
}

}  // namespace

Snapshot TakeSnapshot(const fs::path& root) {
  Snapshot snapshot;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(root)) {
    Entry entry;
    entry.folder = item.is_directory();
    entry.link = item.is_symlink();
    // symlink_status does not follow a link, so these are the link's own permissions, while the
    // bytes below are its target's. A write through a link thus shows as changed bytes under the
    // link's name.
    entry.perms = item.symlink_status().permissions();
    if (!entry.folder) entry.bytes = support::ReadFileBytes(item.path());
    snapshot[item.path().lexically_relative(root).generic_string()] = entry;
  }
  return snapshot;
}

std::set<std::string> SaveableFiles(const Snapshot& before) {
  std::set<std::string> names;
  for (const auto& [name, entry] : before) {
    const std::string extension = pc::UpperAscii(fs::path(name).extension().string());
    // The size must reach 25 because the highest attribute offset is 24. The extension is
    // upper-cased first, so ktf01.mek counts as well.
    if (!entry.folder && !entry.link && extension == ".MEK" && entry.bytes.size() >= 25 && Writable(entry.perms))
      names.insert(name);
  }
  return names;
}

bool IsAttributeOffset(size_t offset) {
  return offset == 0 || offset == 1 || offset == 4 || offset == 8 || offset == 12 || offset == 24;
}

// The first pass covers names known before the run, the second finds names that are new after it.
// A renamed file therefore gives two problems, one removed and one created.
Comparison CompareSnapshots(const Snapshot& before, const Snapshot& after,
                            const std::set<std::string>& saveable) {
  Comparison result;
  for (const auto& [name, entry] : before) {
    auto found = after.find(name);
    if (found == after.end()) {
      result.problems.push_back(name + ": removed");
    } else if (found->second.folder != entry.folder) {
      result.problems.push_back(name + ": turned into a " + (entry.folder ? "file" : "folder"));
    } else {
      CompareFile(name, entry, found->second, saveable.count(name) > 0, result);
    }
  }
  for (const auto& [name, entry] : after)
    if (before.count(name) == 0) result.problems.push_back(name + ": created");
  return result;
}

namespace {

// A read-only variant, one of 10 bytes and one whose MaxWeight high byte
// is 128 or more, in folder under the given names.
void AddAwkwardFiles(const fs::path& folder, const std::string& sample, const char* readOnly,
                     const char* shortOne, const char* heavyOne) {
  support::WriteFileBytes(folder / readOnly, sample);
  // Set after the bytes are written, since a read-only file could not be opened for writing by an
  // ordinary user.
  fs::permissions(folder / readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  support::WriteFileBytes(folder / shortOne, sample.substr(0, 10));
  std::string heavy = sample;
  // Offset 1 is the high byte: with a low byte of 0 the 16-bit value is 0x9C00, which is -25600
  // when signed. The sample must hold at least two bytes.
  heavy[1] = static_cast<char>(0x9C);  // MaxWeight reads as a negative number
  support::WriteFileBytes(folder / heavyOne, heavy);
}

}  // namespace

// The demo is copied first because the samples are read from the copied variants. The copy does
// not overwrite, so files left in drive by an earlier run would make it throw.
void PrepareDrive(const fs::path& demo, const fs::path& drive) {
  fs::create_directories(drive);
  fs::copy(demo, drive, fs::copy_options::recursive);
  const fs::path variants = drive / "MECH2" / "MEK";
  AddAwkwardFiles(variants, support::ReadFileBytes(variants / "NVA02.MEK"), "RFL07.MEK", "SMN08.MEK", "HLB04.MEK");
  AddAwkwardFiles(drive, support::ReadFileBytes(variants / "DRW00.MEK"), "WHK03.MEK", "JNR06.MEK", "STM05.MEK");
  support::WriteFileBytes(drive / "FRM02.MEK", support::ReadFileBytes(variants / "TBR00.MEK"));
  support::WriteFileBytes(drive / "ktf01.mek", support::ReadFileBytes(variants / "MDG01.MEK"));
  // A variant whose name leads out of the drive: it must never be written.
  const std::string outside = drive.filename().string() + "-outside";
  fs::create_directories(drive.parent_path() / outside);
  support::WriteFileBytes(drive.parent_path() / outside / "GRG09.MEK", support::ReadFileBytes(variants / "TBR00.MEK"));
  // A relative target is resolved from the link's own folder: three steps up from MECH2/MEK reach
  // the parent of drive, where the outside folder lies.
  fs::create_symlink("../../../" + outside + "/GRG09.MEK", variants / "GRG09.MEK");
}

std::map<std::string, int> ScreensSeen(const fs::path& observeFolder) {
  struct Kind {
    const char* name;
    const char* text;
  };
  static const Kind kinds[] = {
      {"editor", "MECH TYPE......."},
      {"path dialog", "Search for files on path:"},
      {"path entry", "Please enter a new path:"},
      {"no files window", "*** FILE ERROR ***"},
      {"load confirmation", "Load File:"},
      {"load refused", "File Load Error!"},
      {"save notice", "File Successfully Saved!"},
      {"save error", "File Acces Error!"},
      {"save refused", "File Save Error!"},
      {"help window", "Tonnager Help System"},
      {"exit prompt", "Exit this program?"},
  };
  std::map<std::string, int> seen;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty count instead of an
  // exception. One file may count under several kinds, but once at most for each.
  for (const fs::directory_entry& item : fs::directory_iterator(observeFolder, error)) {
    const std::string text = support::ReadFileBytes(item.path());
    for (const Kind& kind : kinds)
      if (text.find(kind.text) != std::string::npos) seen[kind.name]++;
    // The picker is recognised by its text at the very start of the screen, not by a match further
    // down.
    if (text.rfind(" Searching - ", 0) == 0) seen["picker"]++;
  }
  return seen;
}

}  // namespace monkey
