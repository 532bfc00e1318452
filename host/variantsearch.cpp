/*
 * Searches a drive C: folder breadth first for the nearest MECH2\MEK folder that holds .MEK files.
 * Find first tries the answers it has already given, then a remembered folder that StillHolds
 * confirms, and only then Walk, which lists one level at a time through ListLevel and hands each
 * MECH2 it meets to VariantsOfGameFolder. The names read and the time spent add up over all walks
 * of one VariantSearch, and once a bound is passed stopped_ stays set, so later walks end at once.
 * Only the listing of a level runs on several threads; the members are changed by the calling
 * thread alone.
 */
#include "host/variantsearch.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include "host/listing.h"
#include "host/text.h"
#include "host/variantcache.h"
#include "hostio/hostfiles.h"
#include "pc/machine.h"

namespace host {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct DosFolder {
  std::string name;  // as DOS spells it
  fs::path host;
};

// The mount points are gathered once, at the first call, and compared as plain strings. So folder
// must be spelled by its real path, which is why Find walks the canonical key and not the path it
// was given.
bool IsPseudoMountPoint(const fs::path& folder) {
  static const std::unordered_set<std::string> points = [] {
    std::unordered_set<std::string> names;
    for (const fs::path& point : PseudoMountPoints()) names.insert(point.string());
    return names;
  }();
  return !points.empty() && points.count(folder.string()) != 0;
}

// The subfolders of a listing that DOS can name, links and the kernel's
// file systems left out, in name order.
std::vector<DosFolder> DosSubfolders(const fs::path& folder, const FolderListing& listing) {
  // Two host names can share one DOS spelling, such as "Mek" and "MEK" on a host that tells case
  // apart. Both are kept, so a caller must go through all entries of a name and not stop at the
  // first.
  std::vector<DosFolder> subfolders;
  for (const ListedName& entry : listing.names) {
    if (entry.kind != ListedKind::Folder) continue;
    std::string name = pc::DosSpelling(entry.name);
    if (name.empty()) continue;
    fs::path host = folder / pc::PathFromUtf8(entry.name);
    if (!IsPseudoMountPoint(host)) subfolders.push_back({std::move(name), std::move(host)});
  }
  std::sort(subfolders.begin(), subfolders.end(),
            [](const DosFolder& a, const DosFolder& b) { return a.name < b.name; });
  return subfolders;
}

// The size test refuses a bare ".MEK", which is four characters long; "A.MEK" with five passes. A
// link costs a further lookup of its target, so it is made only once the name fits.
bool IsVariantFile(const fs::path& folder, const ListedName& entry) {
  const std::string name = pc::DosSpelling(entry.name);
  if (name.size() <= 4 || !name.ends_with(".MEK")) return false;
  return entry.kind == ListedKind::File ||
         (entry.kind == ListedKind::Link && LeadsToRegularFile(folder / pc::PathFromUtf8(entry.name)));
}

bool ListsVariantFiles(const fs::path& folder, const FolderListing& listing) {
  return std::any_of(listing.names.begin(), listing.names.end(),
                     [&](const ListedName& entry) { return IsVariantFile(folder, entry); });
}

// The DOS path's folders below C: ("C:\GAMES\MECH2\MEK\": GAMES, MECH2, MEK).
std::vector<std::string> DosFolders(const std::string& dosPath) {
  // A name counts only when a backslash closes it. In "C:\GAMES\MECH2\MEK\" the search starts at 3
  // and finds backslashes at 8, 14 and 18, giving three names; without the last backslash MEK
  // would be dropped. A path that does not start with "C:\" gives no names.
  std::vector<std::string> names;
  if (dosPath.rfind("C:\\", 0) != 0) return names;
  size_t start = 3;
  for (size_t end; (end = dosPath.find('\\', start)) != std::string::npos; start = end + 1)
    names.push_back(dosPath.substr(start, end - start));
  return names;
}

// The listings of a level's folders, in their order. A large level is
// listed by several threads at once (each listing mostly waits on the
// kernel); a folder is left unlisted once mayGoOn, given the names read so
// far, says no more.
struct LevelListing {
  // Both vectors run parallel to the level. listed holds char and not bool, because vector<bool>
  // packs its elements into shared bytes and threads setting neighbouring ones would race.
  std::vector<FolderListing> listings;
  std::vector<char> listed;
  size_t names = 0;
};

constexpr size_t FoldersForAThread = 256;
constexpr unsigned MostThreads = 8;

// Each thread claims the next index by the atomic counter, so no two write the same element and
// results keep the level's order whichever thread finishes first. mayGoOn is called from several
// threads at once and must only read what nobody changes meanwhile.
LevelListing ListLevel(const std::vector<DosFolder>& level, const std::function<bool(size_t)>& mayGoOn) {
  LevelListing result;
  result.listings.resize(level.size());
  result.listed.assign(level.size(), 0);
  std::atomic<size_t> next{0}, names{0};
  const auto work = [&] {
    for (size_t i; (i = next++) < level.size();) {
      // The claimed index stays unlisted when the bounds say stop, and Walk recognises the early
      // end by that.
      if (!mayGoOn(names)) return;
      result.listings[i] = ListFolder(level[i].host);
      result.listed[i] = 1;
      names += result.listings[i].names.size();
    }
  };
  // One thread for each full 256 folders, no more than the processors and no more than 8: 1000
  // folders give 1000 / 256 = 3. The lower limit of 1 covers small levels and a
  // hardware_concurrency of 0, which means unknown.
  const unsigned threads =
      std::clamp<unsigned>(std::min<size_t>(std::thread::hardware_concurrency(), level.size() / FoldersForAThread), 1,
                           MostThreads);
  std::vector<std::thread> helpers;
  // Counted from 1, since the calling thread does a share of the work itself.
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
  result.names = names;
  return result;
}

std::string Seconds(Clock::duration spent) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(spent).count());
  return text;
}

}  // namespace

// The cache is borrowed and may be null; it must outlive the search.
VariantSearch::VariantSearch(SearchBounds bounds, VariantCache* cache) : bounds_(bounds), cache_(cache) {}

std::chrono::milliseconds VariantSearch::Spent() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(spent_);
}

std::string VariantSearch::StopNote() const {
  return "after reading " + std::to_string(names_) + " names in " + Seconds(spent_);
}

// The time of the walk under way is added here because spent_ grows only when a walk has ended.
// Reaching a bound exactly is still allowed; only going past it stops the search.
bool VariantSearch::OverBounds() {
  if (stopped_) return true;
  stopped_ = names_ > bounds_.mostNames || spent_ + (Clock::now() - walkStart_) > bounds_.mostTime;
  return stopped_;
}

// The names read here count towards the bound, but the bound is not tested until Walk begins its
// next level.
bool VariantSearch::HoldsVariantFiles(const fs::path& folder) {
  const FolderListing listing = ListFolder(folder);
  names_ += listing.names.size();
  return ListsVariantFiles(folder, listing);
}

// The MEK folder of a MECH2 folder when it holds .MEK files; empty otherwise.
fs::path VariantSearch::VariantsOfGameFolder(const fs::path& game) {
  const FolderListing listing = ListFolder(game);
  names_ += listing.names.size();
  for (const DosFolder& sub : DosSubfolders(game, listing))
    if (sub.name == "MEK" && HoldsVariantFiles(sub.host)) return sub.host;
  return {};
}

// Level by level, nearest C: first; the folders of the deepest level are
// only looked at for a MECH2 among them.
VariantLookup VariantSearch::Walk(const fs::path& driveC) {
  // Tested before any listing, so such a C: costs nothing of the names or the time.
  if (std::string pseudo = PseudoFileSystemOf(driveC); !pseudo.empty())
    return {{}, SearchEnd::PseudoFileSystem, false, std::move(pseudo)};
  // What earlier walks used is taken off: with 4000 ms allowed and 1500 ms spent, this walk may go
  // on for 2500 ms after walkStart_.
  const Clock::time_point deadline = walkStart_ + (bounds_.mostTime - spent_);
  // names_ stands still while ListLevel runs, so its threads may read it; the names they read
  // themselves come in through the argument.
  const auto mayGoOn = [&](size_t names) { return names_ + names <= bounds_.mostNames && Clock::now() <= deadline; };
  std::vector<DosFolder> level{{"C:", driveC}};
  for (int depth = 0; depth <= DeepestGameFolder && !level.empty(); ++depth) {
    if (OverBounds()) return {{}, SearchEnd::StoppedEarly, false, {}};
    const LevelListing listed = ListLevel(level, mayGoOn);
    names_ += listed.names;
    std::vector<DosFolder> next;
    for (size_t i = 0; i < level.size(); ++i) {
      const DosFolder& folder = level[i];
      // An unlisted folder ends the walk even if later ones were listed, since a match there would
      // come before theirs in order.
      if (!listed.listed[i]) {
        stopped_ = true;
        return {{}, SearchEnd::StoppedEarly, false, {}};
      }
      for (DosFolder& sub : DosSubfolders(folder.host, listed.listings[i])) {
        // Compared before the next line turns the name into the full DOS path, such as
        // "C:\GAMES\MECH2".
        const bool game = sub.name == "MECH2";
        sub.name = folder.name + "\\" + sub.name;
        if (game)
          if (const fs::path variants = VariantsOfGameFolder(sub.host); !variants.empty())
            return {{variants, sub.name + "\\MEK\\"}, SearchEnd::Found, false, {}};
        // A MECH2 without variants is descended into like any other folder. At depth 3 nothing
        // more is queued, so C:\GAMES\DOS\OLD\MECH2 is the deepest kind of match.
        if (depth < DeepestGameFolder) next.push_back(std::move(sub));
      }
    }
    level = std::move(next);
  }
  return {};
}

VariantLookup VariantSearch::Find(const fs::path& driveC, const std::string& origin) {
  std::error_code error;
  // The canonical path makes different spellings of one folder share an answer. Where it cannot be
  // worked out, the tidied spelling has to do as the key.
  fs::path key = fs::weakly_canonical(driveC, error);
  if (error) key = driveC.lexically_normal();
  if (const auto done = done_.find(key); done != done_.end()) return done->second;
  VariantLookup lookup;
  const RememberedVariants* remembered = cache_ ? cache_->Lookup(driveC) : nullptr;
  if (remembered && StillHolds(driveC, remembered->variants)) {
    lookup = {remembered->variants, SearchEnd::Found, true, {}};
    // A game put directly below C: since the last start outranks a remembered folder further down;
    // this checks that one place without a walk.
    const VariantFolder nearest{driveC / "MECH2" / "MEK", "C:\\MECH2\\MEK\\"};
    if (lookup.variants.dosPath != nearest.dosPath && StillHolds(driveC, nearest)) lookup.variants = nearest;
  } else {
    // Walked by its real path, so that the kernel's file systems below it
    // are known by their mount points; told by the path given.
    walkStart_ = Clock::now();
    lookup = Walk(key);
    spent_ += Clock::now() - walkStart_;
    // With C: given as /home/dos, a link to /mnt/dos, a folder found as /mnt/dos/MECH2/MEK is told
    // as /home/dos/MECH2/MEK.
    if (!lookup.variants.hostFolder.empty())
      lookup.variants.hostFolder = driveC / lookup.variants.hostFolder.lexically_relative(key);
  }
  // Also done for a remembered answer, which moves it to the front of the cache and keeps it from
  // being dropped as the oldest.
  if (cache_ && lookup.end == SearchEnd::Found) cache_->Remember({driveC, lookup.variants, origin});
  done_.emplace(key, lookup);
  return lookup;
}

// The host path below driveC must have as many parts as the DOS path has names, three each for
// C:\GAMES\MECH2\MEK\. The equal counts also keep the name iterator in range in the loop. driveC
// itself may be a link; only the folders below it may not.
bool StillHolds(const fs::path& driveC, const VariantFolder& variants) {
  const std::vector<std::string> names = DosFolders(variants.dosPath);
  fs::path below = variants.hostFolder.lexically_relative(driveC);
  if (names.empty() || below.empty() || std::distance(below.begin(), below.end()) != static_cast<long>(names.size()))
    return false;
  fs::path folder = driveC;
  auto name = names.begin();
  for (const fs::path& part : below) {
    folder /= part;
    std::error_code error;
    if (pc::DosSpelling(Utf8(part)) != *name++ || !fs::is_directory(fs::symlink_status(folder, error)))
      return false;
  }
  return ListsVariantFiles(folder, ListFolder(folder));
}

VariantFolder FindVariantFolder(const fs::path& driveC) { return VariantSearch().Find(driveC).variants; }

bool HoldsVariantFiles(const fs::path& folder) { return ListsVariantFiles(folder, ListFolder(folder)); }

std::string NoVariantFolderNote() {
  return "which holds no MECH2\\MEK folder with .MEK files within " + std::to_string(DeepestGameFolder) +
         " folders below it";
}

// The numbers in the stop note are the totals of the whole search and not of this C: alone, as an
// earlier C: may have used up the bounds.
std::string LookupNote(const VariantLookup& lookup, const VariantSearch& search) {
  switch (lookup.end) {
    case SearchEnd::Found: return "which holds the variants in " + lookup.variants.dosPath;
    case SearchEnd::NotThere: return NoVariantFolderNote();
    case SearchEnd::PseudoFileSystem: return "which is a " + lookup.fileSystem + " file system, not searched";
    case SearchEnd::StoppedEarly: break;
  }
  return "below which the search stopped " + search.StopNote() + ", before it had looked everywhere within " +
         std::to_string(DeepestGameFolder) + " folders of C:; the game may be there";
}

}  // namespace host
