// monkey: runs the built program headless under seeded random scripts over
// a scratch copy of the demo folder and checks every run.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "monkey.h"
#include "support/files.h"
#include "support/process.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Usage =
    "Usage: monkey --binary TONNAGER --demo DEMO_DIR [--seeds A,B,...] [--seed N] [--runs N]\n"
    "              [--lines N] [--timeout SECONDS] [--work DIR] [--keep]\n"
    "Runs TONNAGER --headless under a random script per seed (--seeds, or --runs\n"
    "seeds counting up from --seed) over a fresh copy of DEMO_DIR. A run passes\n"
    "when the program ends with status 0 within the time limit, says nothing on\n"
    "standard error, uses up its script, and every file is as it was except for\n"
    "the attribute bytes (offsets 0, 1, 4, 8, 12, 24) of variants it saved.\n"
    "Each seed then runs its script cut short with one line the program must\n"
    "refuse (an observation onto a link or FIFO, a line or wait beyond its\n"
    "bound): status 2, that line named, the link and FIFO left as they were.\n"
    "The script and folder of a failed run are kept.\n";

// The runs are driven by seeds alone. ParseOptions fills it from firstSeed and runs when --seeds
// is not given.
struct Options {
  fs::path binary, demo, work;
  std::vector<uint64_t> seeds;
  uint64_t firstSeed = 1;
  int runs = 1;
  int lines = 20000;
  double timeout = 120;
  bool keep = false;
};

// Digits alone pass, so "", "-1", "+5" and "1.5" are turned down before std::stoull, which would
// accept some of them. On false, value keeps what it held.
bool ParseNumber(const std::string& text, uint64_t& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoull(text);
  return true;
}

// Returns the problem, or an empty string when the list is good. "1,,2" fails on its empty item,
// while the comma at the end of "1,2," adds no item and passes. Seeds are appended in the order
// given, duplicates included.
std::string ParseSeeds(const std::string& list, std::vector<uint64_t>& seeds) {
  std::stringstream stream(list);
  for (std::string item; std::getline(stream, item, ',');) {
    uint64_t seed = 0;
    if (!ParseNumber(item, seed)) return "--seeds expects numbers separated by commas, not '" + list + "'";
    seeds.push_back(seed);
  }
  return seeds.empty() ? "--seeds needs at least one seed" : "";
}

// Returns the problem, or an empty string once options is complete: seeds filled and work
// absolute. The checks that span several options come after the loop, so the order of the
// arguments does not matter.
std::string ParseOptions(int argc, char** argv, Options& options) {
  bool seedsGiven = false;
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    // The one option without a value, so it is handled before the next argument is taken as one.
    if (arg == "--keep") {
      options.keep = true;
      continue;
    }
    if (i + 1 >= argc) return arg + " needs a value";
    const std::string value = argv[++i];
    uint64_t number = 0;
    if (arg == "--binary") {
      options.binary = value;
    } else if (arg == "--demo") {
      options.demo = value;
    } else if (arg == "--work") {
      options.work = value;
    } else if (arg == "--seeds") {
      if (std::string problem = ParseSeeds(value, options.seeds); !problem.empty()) return problem;
      seedsGiven = true;
    } else if (arg == "--seed" && ParseNumber(value, number)) {
      // The number checks are part of each condition, so a known option with a bad value, such as
      // "--runs 0", falls through to the "bad argument" answer at the end of the chain.
      options.firstSeed = number;
    } else if (arg == "--runs" && ParseNumber(value, number) && number > 0 && number < 1000000) {
      options.runs = static_cast<int>(number);
    } else if (arg == "--lines" && ParseNumber(value, number) && number > 0 && number < 100000000) {
      options.lines = static_cast<int>(number);
    } else if (arg == "--timeout" && ParseNumber(value, number) && number > 0) {
      options.timeout = static_cast<double>(number);
    } else {
      return "bad argument " + arg + " " + value;
    }
  }
  if (options.binary.empty() || options.demo.empty()) return "--binary and --demo are needed";
  if (!fs::exists(options.binary)) return "no program at " + options.binary.string();
  // PrepareDrive reads its samples from MECH2/MEK, so a wrong demo folder is turned down here,
  // before any work folder is made.
  if (!fs::exists(options.demo / "TONNAGER.GF") || !fs::is_directory(options.demo / "MECH2" / "MEK"))
    return options.demo.string() + " holds no TONNAGER.GF and MECH2/MEK";
  // --seeds takes precedence over --seed and --runs. Otherwise --seed 5 --runs 3 gives the seeds
  // 5, 6 and 7.
  if (!seedsGiven)
    for (int r = 0; r < options.runs; r++) options.seeds.push_back(options.firstSeed + static_cast<uint64_t>(r));
  // The process id keeps monkeys that run at the same time out of each other's folders.
  if (options.work.empty())
    options.work = fs::temp_directory_path() / ("tonnager-monkey-" + std::to_string(::getpid()));
  // PrepareTraps makes links whose targets lie below this folder. A relative target would be
  // resolved from the link's own folder and lead nowhere. Made absolute before the check for
  // blanks, so that blanks in the current folder's path are caught too.
  options.work = fs::absolute(options.work);
  // Paths below this folder go unquoted into script lines such as "text PATH".
  if (options.work.string().find_first_of(" \t") != std::string::npos)
    return "the work folder must not hold blanks: " + options.work.string();
  return {};
}

// The map keeps the kinds in alphabetical order, giving text such as "editor 12, picker 3".
std::string Summary(const std::map<std::string, int>& seen) {
  std::string text;
  for (const auto& [kind, count] : seen) text += (text.empty() ? "" : ", ") + kind + " " + std::to_string(count);
  return text.empty() ? "nothing" : text;
}

// A run ends in one way, so at most one of the three endings is reported, the time-out first. When
// the program did not exit by itself, run.status holds the signal number. Output on standard error
// is a problem of its own, whatever the ending.
std::vector<std::string> RunProblems(const support::ProgramRun& run, const Options& options,
                                     const fs::path& screens) {
  std::vector<std::string> problems;
  if (run.timedOut) {
    std::ostringstream text;
    text << "no end after " << options.timeout << " s: the program hangs";
    problems.push_back(text.str());
  } else if (!run.exited) {
    problems.push_back("ended by signal " + std::to_string(run.status));
  } else if (run.status != 0) {
    problems.push_back("exit status " + std::to_string(run.status));
  }
  if (!run.err.empty()) problems.push_back("standard error: " + run.err.substr(0, 2000));
  // The observation into END.txt is the last line of the script, so its file shows that the script
  // was read to the end. This is asked after a clean exit alone, as other endings are already
  // reported.
  if (!run.timedOut && run.exited && run.status == 0 && !fs::exists(screens / "END.txt"))
    problems.push_back("the program ended before the script was used up");
  return problems;
}

// Caps the random part of the refusal script: with the default of 20000 lines it is asked for 1 to
// 2000.
constexpr int MostLinesBeforeARefusal = 2000;

// The seed's refusal run over a drive of its own: exit status 2, the one
// line on standard error, the traps untouched, and the drive changed only
// by saves of the lines before the refused one.
std::vector<std::string> RefusalProblems(uint64_t seed, const Options& options, const fs::path& work) {
  // The traps lie beside the drive, not in it, so they do not appear in its snapshots.
  const fs::path drive = work / "refusal-drive", traps = work / "traps";
  monkey::PrepareDrive(options.demo, drive);
  monkey::PrepareTraps(traps);
  const monkey::Snapshot before = monkey::TakeSnapshot(drive);
  const monkey::Refusal refusal =
      monkey::RefusalScript(seed, std::min(options.lines, MostLinesBeforeARefusal), traps);
  const fs::path script = work / "refusal.txt";
  support::WriteFileBytes(script, refusal.script);
  const support::ProgramRun run =
      support::RunProgram(fs::absolute(options.binary), {"--headless", "--script", script.string()}, drive,
                         options.timeout, work / "refusal-stdout.txt", work / "refusal-stderr.txt");

  std::vector<std::string> problems;
  const std::string where = "refusal at line " + std::to_string(refusal.line) + ": ";
  if (run.timedOut || !run.exited || run.status != 2)
    problems.push_back(where + "ended with " + (run.exited ? "status " : "signal ") + std::to_string(run.status) +
                       (run.timedOut ? " on time-out" : "") + ", not status 2");
  // The whole of standard error must equal this text, final newline included, so one extra message
  // fails the run. The script's path must be spelled here as it was passed to the program.
  const std::string said =
      "tonnager: " + script.string() + ":" + std::to_string(refusal.line) + ": " + refusal.message + "\n";
  if (run.err != said) problems.push_back(where + "standard error: " + run.err.substr(0, 2000));
  for (const std::string& problem : monkey::TrapProblems(traps)) problems.push_back(where + problem);
  // When the program never starts on the script, no save can have happened. The empty set then
  // turns a changed byte in any file into a problem.
  const std::set<std::string> saveable = refusal.programRuns ? monkey::SaveableFiles(before) : std::set<std::string>{};
  for (const std::string& problem :
       monkey::CompareSnapshots(before, monkey::TakeSnapshot(drive), saveable).problems)
    problems.push_back(where + problem);
  std::cout << "monkey: seed " << seed << ": " << (problems.empty() ? "refused" : "did not refuse") << " line "
            << refusal.line << " (" << refusal.message.substr(0, 40) << ")" << std::endl;
  return problems;
}

// One seeded run and its refusal run; true when both passed.
bool RunSeed(uint64_t seed, const Options& options) {
  const fs::path work = options.work / ("seed-" + std::to_string(seed));
  const fs::path drive = work / "drive";
  const fs::path screens = work / "screens";
  // Leftovers of an earlier run with this seed would make the copy in PrepareDrive throw, and an
  // old END.txt would pass for proof that the script was used up.
  fs::remove_all(work);
  fs::create_directories(screens);
  monkey::PrepareDrive(options.demo, drive);

  // Taken after the drive is laid out and before the program starts. The script, the screens and
  // the captured output go beside the drive, so they do not show up as created files.
  const monkey::Snapshot before = monkey::TakeSnapshot(drive);
  const fs::path script = work / "script.txt";
  support::WriteFileBytes(script, monkey::MonkeyScript(seed, options.lines, screens.string()));

  const support::ProgramRun run = support::RunProgram(fs::absolute(options.binary),
                                                   {"--headless", "--script", script.string()}, drive,
                                                   options.timeout, work / "stdout.txt", work / "stderr.txt");
  std::vector<std::string> problems = RunProblems(run, options, screens);
  const monkey::Comparison comparison =
      monkey::CompareSnapshots(before, monkey::TakeSnapshot(drive), monkey::SaveableFiles(before));
  problems.insert(problems.end(), comparison.problems.begin(), comparison.problems.end());
  // Runs even when the first run had problems, so one report covers both. Its files lie under work
  // too and are kept or removed with the rest.
  const std::vector<std::string> refused = RefusalProblems(seed, options, work);
  problems.insert(problems.end(), refused.begin(), refused.end());

  std::cout << "monkey: seed " << seed << ": " << options.lines << " lines in " << std::fixed
            << std::setprecision(1) << run.seconds << " s, " << comparison.changed.size()
            << " variant files changed; screens seen: " << Summary(monkey::ScreensSeen(screens)) << std::endl;
  if (problems.empty()) {
    if (!options.keep) fs::remove_all(work);
    return true;
  }
  std::cout << "monkey: FAILED with seed " << seed << std::endl;
  for (const std::string& problem : problems) std::cout << "  " << problem << std::endl;
  // The printed command repeats this one seed, since --runs defaults to 1, with the same number of
  // lines and so the same script.
  std::cout << "  script: " << script.string() << "\n  folder: " << drive.string()
            << "\n  again:  monkey --binary " << options.binary.string() << " --demo " << options.demo.string()
            << " --seed " << seed << " --lines " << options.lines << std::endl;
  return false;
}

}  // namespace

// Ends with 0 when all seeds passed, 1 when at least one failed and 2 for bad arguments. A failed
// seed does not stop the ones after it.
int main(int argc, char** argv) {
  Options options;
  if (std::string problem = ParseOptions(argc, argv, options); !problem.empty()) {
    std::cerr << "monkey: " << problem << "\n" << Usage;
    return 2;
  }
  int failed = 0;
  for (uint64_t seed : options.seeds)
    if (!RunSeed(seed, options)) failed++;
  // Removing a folder that still holds something is an error. With the error code it is passed
  // over instead of thrown.
  std::error_code ignored;
  fs::remove(options.work, ignored);  // only when empty: failed runs stay
  if (failed > 0) {
    std::cout << "monkey: " << failed << " of " << options.seeds.size() << " runs failed" << std::endl;
    return 1;
  }
  std::cout << "monkey: all " << options.seeds.size() << " runs passed" << std::endl;
  return 0;
}
