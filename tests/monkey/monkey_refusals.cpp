// Scripts the program must refuse: the seed's random script cut short, then
// one line that the headless reader or an observation turns down, then a
// line that must never run.
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "monkey.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace monkey {

namespace {

// PrepareTraps writes these bytes and TrapProblems compares against them, so a write that went
// through one of the links is noticed.
const std::string VictimBytes = "the file behind the links\n";

// Counts newlines, which equals the number of lines because each script line ends with one.
int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

struct BadLine {
  std::string line;
  std::string message;  // after "SCRIPT:LINE: "
  bool programRuns;
};

// The messages are compared word for word with standard error. Case 4 makes a line of 5 + 5000 =
// 5005 bytes, beyond the 4096 allowed, and the default case is half a second over the bound of
// 600.
BadLine PickBadLine(Random& random, const fs::path& traps) {
  const std::string link = (traps / "link").string(), shot = (traps / "link.png").string(),
                    fifo = (traps / "fifo").string();
  switch (random.Between(1, 5)) {
    case 1: return {"text " + link, "cannot write " + link + ": it is a symbolic link", true};
    case 2: return {"screenshot " + shot, "cannot write " + shot + ": it is a symbolic link", true};
    case 3: return {"pixels " + fifo, "cannot write " + fifo + ": it is a FIFO", true};
    case 4: return {"type " + std::string(5000, 'x'), "the line is longer than 4096 bytes", false};
    default: return {"wait 600.5", "wait: '600.5' is not a number of seconds from 0 to 600", false};
  }
}

}  // namespace

void PrepareTraps(const fs::path& traps) {
  fs::create_directories(traps);
  support::WriteFileBytes(traps / "victim", VictimBytes);
  fs::create_symlink(traps / "victim", traps / "link");
  fs::create_symlink(traps / "victim", traps / "link.png");
  ::mkfifo((traps / "fifo").c_str(), 0600);
}

std::vector<std::string> TrapProblems(const fs::path& traps) {
  std::vector<std::string> problems;
  if (support::ReadFileBytes(traps / "victim") != VictimBytes) problems.push_back("the file behind the links changed");
  for (const char* link : {"link", "link.png"}) {
    std::error_code error;
    // symlink_status looks at the link itself, not at the victim behind it. The target is read
    // only if the link is still one.
    if (!fs::is_symlink(fs::symlink_status(traps / link)) || fs::read_symlink(traps / link, error) != traps / "victim")
      problems.push_back(std::string(link) + " is no longer the link it was");
  }
  if (!fs::is_fifo(fs::symlink_status(traps / "fifo"))) problems.push_back("the FIFO was replaced");
  if (fs::exists(traps / "after.txt")) problems.push_back("a line after the refused one ran");
  std::error_code error;
  const auto entries = std::distance(fs::directory_iterator(traps, error), fs::directory_iterator());
  // The four are victim, link, link.png and fifo. An after.txt is therefore reported twice, by
  // name above and by the count here.
  if (entries != 4) problems.push_back("files were left beside the traps");
  return problems;
}

Refusal RefusalScript(uint64_t seed, int lines, const fs::path& traps) {
  // Mixing the seed gives these choices a stream apart from the one MonkeyScript starts from the
  // plain seed, while staying repeatable.
  Random random(seed ^ 0x5EEDF00Dull);
  Refusal refusal;
  refusal.script = MonkeyScript(seed, random.Between(1, std::max(1, lines)), "");
  const BadLine bad = PickBadLine(random, traps);
  // Counted rather than worked out from the length asked for: the script opens with a comment
  // line, and a sequence of keys may run past that length. Three input lines plus the comment make
  // 4, so the refused line is 5.
  refusal.line = LineCount(refusal.script) + 1;
  refusal.script += bad.line + "\ntext " + (traps / "after.txt").string() + "\n";
  refusal.message = bad.message;
  refusal.programRuns = bad.programRuns;
  return refusal;
}

}  // namespace monkey
