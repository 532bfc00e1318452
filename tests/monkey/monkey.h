// The monkey: a seeded stream of random keys, clicks, moves and waits,
// driven through the built program's headless mode over a folder of variant
// files, then a check that the program ended well and touched no byte it
// was not asked to change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace monkey {

// ---- Random script --------------------------------------------------------

// splitmix64: the same numbers from the same seed on every system.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  int Between(int low, int high);  // closed range
  bool Chance(int percent);

 private:
  uint64_t state_;
};

struct Zone {
  const char* name;
  int x1, y1, x2, y2;  // inclusive pixels
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// Where the buttons and lists of the editor screen, the dialogs and the
// picker lie, so that clicks often land on something.
const std::vector<Zone>& TargetZones();
// The [Q]uit button of the command bar, and the answers of the exit prompt
// (a little larger than drawn, to be on the safe side).
extern const Zone QuitButton, ExitYesButton, ExitNoButton;
// The path dialog's [N]o, which opens the path entry field.
extern const Zone PathNoButton;

// Where a click at (x, y) lands under each pointer range the program uses:
// the editor's 0-350 x 0-335 and the whole screen.
bool LandsIn(const Zone& zone, int x, int y);

// A script of `lines` input lines from seed. It never answers Yes to the
// exit prompt: after a Q (or a click on [Q]uit) no Y and no click on [Y]es
// comes before an N or a click on [N]o. Nor does it click while the path
// entry field may be open (see PathFieldGuard). When observeFolder is not empty,
// a `text` observation into that folder follows every observeEvery-th line,
// and the script ends with one into observeFolder/END.txt.
std::string MonkeyScript(uint64_t seed, int lines, const std::string& observeFolder,
                         int observeEvery = 25);

// ---- Refusals -------------------------------------------------------------

// The seed's script cut after a random number (1 to lines) of input lines,
// then one line the program must refuse (an observation onto a symbolic
// link or a FIFO of traps, a line longer than the reader takes, a wait
// beyond its bound), then a `text` line into traps/after.txt that must never
// run.
struct Refusal {
  std::string script;
  int line = 0;             // the refused line's number
  std::string message;      // standard error: "tonnager: SCRIPT:LINE: " message
  bool programRuns = false; // the lines before it run (the observations)
};
Refusal RefusalScript(uint64_t seed, int lines, const std::filesystem::path& traps);

// A folder with a file, two symbolic links to it and a FIFO, for the
// refused observations; what changed in it after a run.
void PrepareTraps(const std::filesystem::path& traps);
std::vector<std::string> TrapProblems(const std::filesystem::path& traps);

// ---- Folder snapshot ------------------------------------------------------

struct Entry {
  bool folder = false;
  bool link = false;  // bytes are those of what it leads to
  std::string bytes;
  std::filesystem::perms perms = std::filesystem::perms::none;
};
// Every entry below root by its path relative to root ("MECH2/MEK/TBR00.MEK").
using Snapshot = std::map<std::string, Entry>;
Snapshot TakeSnapshot(const std::filesystem::path& root);

// The files a save may write: writable .MEK files of at least 25 bytes,
// not links.
std::set<std::string> SaveableFiles(const Snapshot& before);

// The offsets of the six attribute bytes, the only ones a save writes.
bool IsAttributeOffset(size_t offset);

struct Comparison {
  std::vector<std::string> problems;  // empty when all is well
  std::vector<std::string> changed;   // saveable files whose attribute bytes changed
};
Comparison CompareSnapshots(const Snapshot& before, const Snapshot& after,
                            const std::set<std::string>& saveable);

// ---- The drive the program runs on ----------------------------------------

// Copies the demo folder (TONNAGER.GF and MECH2/MEK) to drive and adds, to
// MECH2/MEK and to the top folder (which an empty or "\" path lists), the
// awkward files: a read-only variant, one of 10 bytes, one whose MaxWeight
// high byte is 128 or more; and to the top folder two plain variants, one
// with a lower-case host name.
void PrepareDrive(const std::filesystem::path& demo, const std::filesystem::path& drive);

// ---- What the sampled screens showed ---------------------------------------

// Counts, per screen kind ("path dialog", "picker", ...), the observation
// files of folder whose text shows it.
std::map<std::string, int> ScreensSeen(const std::filesystem::path& observeFolder);

}  // namespace monkey
