// The walk below drive C: for the game's variant folder, MECH2\MEK, bounded
// over a whole start in names read and in time, each distinct C: walked
// once, and a remembered answer taken without a walk while it still holds.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

namespace host {

class VariantCache;

// How many folders deep below C: a MECH2 folder is looked for: C:\MECH2
// is 0, C:\GAMES\DOS\OLD\MECH2 is 3.
constexpr int DeepestGameFolder = 3;

struct SearchBounds {
  size_t mostNames;  // read in all, files and folders alike
  std::chrono::milliseconds mostTime;
};
// A C: of some hundred thousand folders is walked whole, in well under
// the time.
constexpr SearchBounds StartSearchBounds{2'000'000, std::chrono::milliseconds(4000)};

// The variants under a C: folder: its MECH2\MEK folder that holds .MEK
// files.
struct VariantFolder {
  std::filesystem::path hostFolder;  // empty when none was found
  std::string dosPath;               // "C:\GAMES\MECH2\MEK\"
};

enum class SearchEnd {
  Found,             // variants holds the folder
  NotThere,          // walked whole: no MECH2\MEK with .MEK files
  StoppedEarly,      // the bounds ended the walk first (here or below an earlier C:)
  PseudoFileSystem,  // C: holds the kernel's state (proc, sysfs ...), not walked
};

struct VariantLookup {
  VariantFolder variants;
  SearchEnd end = SearchEnd::NotThere;
  bool remembered = false;  // from the last starts' answers, without a walk
  std::string fileSystem;   // PseudoFileSystem: its kind, "proc"
};

// The MECH2\MEK folder nearest C: (then in name order) that holds .MEK
// files, at most DeepestGameFolder folders below C:; only folders with DOS
// names are walked, no links, and a folder is looked into past its
// listing only when its name is MECH2 (any case). With a cache, a C:'s
// remembered folder is taken while it still holds .MEK files (unless
// C:\MECH2\MEK\ does now), and each folder found is remembered.
class VariantSearch {
 public:
  explicit VariantSearch(SearchBounds bounds = StartSearchBounds, VariantCache* cache = nullptr);
  VariantLookup Find(const std::filesystem::path& driveC, const std::string& origin = {});

  bool StoppedEarly() const { return stopped_; }
  size_t NamesRead() const { return names_; }
  std::chrono::milliseconds Spent() const;
  // "after reading 2000000 names in 4.0 s"
  std::string StopNote() const;

 private:
  bool OverBounds();
  VariantLookup Walk(const std::filesystem::path& driveC);
  std::filesystem::path VariantsOfGameFolder(const std::filesystem::path& game);
  bool HoldsVariantFiles(const std::filesystem::path& folder);

  SearchBounds bounds_;
  VariantCache* cache_;
  std::map<std::filesystem::path, VariantLookup> done_;
  size_t names_ = 0;
  std::chrono::steady_clock::duration spent_{};
  std::chrono::steady_clock::time_point walkStart_{};
  bool stopped_ = false;
};

// Whether variants, remembered for driveC, still stand: each folder on the
// way is a folder (no link) of the DOS path's name, and the last holds a
// .MEK file. Looks up a handful of names and lists one folder.
bool StillHolds(const std::filesystem::path& driveC, const VariantFolder& variants);

// One search with the start's bounds and no cache.
VariantFolder FindVariantFolder(const std::filesystem::path& driveC);
// True when folder itself holds a .MEK file with a DOS name (one listing).
bool HoldsVariantFiles(const std::filesystem::path& folder);

// Why a C: without them does not count: "which holds no MECH2\MEK folder
// with .MEK files within 3 folders below it"; "which is a proc file system,
// not searched"; "below which the search stopped early ...".
std::string NoVariantFolderNote();
std::string LookupNote(const VariantLookup& lookup, const VariantSearch& search);

}  // namespace host
