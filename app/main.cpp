// The command line: a window by default, or a headless run from a script.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/givenfile.h"
#include "app/options.h"
#include "app/startup.h"
#include "cli/cli.h"
#include "editor/tonnager.h"
#include "frontends/frontends.h"
#include "frontends/headless/headless.h"
#include "host/arguments.h"

namespace {

using app::CommandLine;

// Taken while the program's statics are set up, before main runs: the
// window's --stats count start-up from here, the search for C: included.
const uint64_t processStartMs = static_cast<uint64_t>(
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count());

// Kept apart from OptionsUsage because PrintHelp puts the script's usage between the two. Status 2
// must stay in step with what RefuseCommandLine returns.
constexpr const char* ExitStatusUsage =
    "\n"
    "Exit status: 0 normal end, 1 TONNAGER.GF could not be used, 2 bad command\n"
    "line or script, 3 unhandled failure, 4 the window could not be opened.\n";

// The settings file's lines as options, before those of the command line;
// a wrong line is named and passed over. The problems come in line order,
// each in the setting's words ("scale expects ...", not "--scale").
std::vector<std::string> ApplySettings(const host::SettingsFile& settings, CommandLine& line) {
  std::vector<std::pair<int, std::string>> problems;
  for (size_t i = 0; i < settings.problems.size(); ++i)
    problems.emplace_back(i < settings.problemLines.size() ? settings.problemLines[i] : 0, settings.problems[i]);
  for (const host::SettingLine& setting : settings.settings) {
    const std::string place = "line " + std::to_string(setting.number) + " of " + settings.file.string();
    std::string problem = app::ParseArguments({setting.argument}, line, place);
    if (problem.rfind("--", 0) == 0) problem.erase(0, 2);
    if (!problem.empty())
      problems.emplace_back(setting.number, host::SettingProblem(settings, setting.number, problem));
  }
  std::stable_sort(problems.begin(), problems.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> texts;
  for (auto& [number, text] : problems) texts.push_back(std::move(text));
  return texts;
}

// The drives of a run with the settings file and the editor's options given
// to show and set (--drive, --dosbox), read as the editor reads them.
cli::EditorDrives EditorDrivesOfSettings(const std::vector<std::string>& options, std::ostream& err) {
  CommandLine line;
  for (const std::string& problem : ApplySettings(app::ReadSettings(), line))
    err << "tonnager: " << problem << std::endl;
  if (std::string problem = app::ParseArguments(options, line); !problem.empty()) return {{}, problem};
  app::PrepareRun(line.options, line.driveCPlace, err);
  return {line.options, ""};
}

// What the settings file and the command line ask for, in this order.
struct Reading {
  CommandLine line;
  std::string problem;                       // the command line's, "" when none
  std::vector<std::string> settingProblems;  // the settings file's wrong lines
};

// The command line as main decides on it: its words, read with the settings
// file when first asked (show and set take neither).
class Invocation {
 public:
  explicit Invocation(std::vector<std::string> args) : args_(std::move(args)) {}
  const std::vector<std::string>& Args() const { return args_; }
  Reading& Read() {
    if (!reading_) {
      reading_.emplace();
      reading_->settingProblems = ApplySettings(app::ReadSettings(), reading_->line);
      reading_->problem = app::ParseArguments(args_, reading_->line);
    }
    return *reading_;
  }

 private:
  std::vector<std::string> args_;
  std::optional<Reading> reading_;
};

// Looks at the bare words and does not call Read, so show and set are recognised before the
// settings file is touched.
bool IsVariantCommand(Invocation& run) { return cli::IsVariantCommand(run.Args()); }
int RunVariantCommand(Invocation& run) {
  return cli::RunVariantCommand(run.Args(), std::cout, std::cerr, EditorDrivesOfSettings);
}

bool IsWrong(Invocation& run) { return !run.Read().problem.empty(); }
// A variant file dropped on the program or opened with it from the desktop
// that cannot be loaded: a window start says why in the desktop's dialog
// too, where standard error is seen by nobody.
bool RefusedInWindow(Invocation& run) {
  const std::vector<std::string>& args = run.Args();
  return run.Read().line.variantFileRefused && std::find(args.begin(), args.end(), "--headless") == args.end();
}

int RefuseCommandLine(Invocation& run) {
  std::cerr << "tonnager: " << run.Read().problem << "\nTry 'tonnager --help'." << std::endl;
#ifdef TONNAGER_WINDOW
  if (RefusedInWindow(run)) {
    FrontEndOptions refused;
    refused.refusal = run.Read().problem;
    RunWindow(refused, EditorMain);
  }
#endif
  return BadCommandLineStatus;
}

bool AsksForHelp(Invocation& run) { return run.Read().line.help; }
int PrintHelp(Invocation&) {
  std::cout << app::OptionsUsage() << headless::ScriptUsage() << ExitStatusUsage << "\n" << cli::CommandsUsage;
  return 0;
}

bool AsksForVersion(Invocation& run) { return run.Read().line.version; }
int PrintVersion(Invocation&) {
  std::cout << "Tonnager " TONNAGER_VERSION << std::endl;
  return 0;
}

// What every run of the program takes before it starts, said on standard
// error, with how drive C: was found in outcome: false when the variant
// file given cannot be placed on a drive; variantsFound false when there is
// neither a file given nor a variant folder found.
bool PrepareRun(Invocation& run, host::DriveCOutcome& outcome, bool& variantsFound) {
  for (const std::string& problem : run.Read().settingProblems) std::cerr << "tonnager: " << problem << std::endl;
  CommandLine& line = run.Read().line;
  outcome = app::PrepareRun(line.options, line.driveCPlace, std::cerr);
  variantsFound = app::VariantsFound(outcome);
  if (line.variantFile.empty()) return true;
  variantsFound = true;
  const std::string problem = app::PlaceVariantFile(line.variantFile, line.options, std::cerr);
  if (!problem.empty()) std::cerr << "tonnager: " << problem << std::endl;
  return problem.empty();
}

bool AsksForHeadless(Invocation& run) { return run.Read().line.headless; }
int RunHeadlessProgram(Invocation& run) {
  host::DriveCOutcome outcome;
  bool variantsFound = false;
  if (!PrepareRun(run, outcome, variantsFound)) return BadCommandLineStatus;
  return RunHeadless(run.Read().line.options, EditorMain);
}

// Without a variant folder, the window's dialog says where Tonnager looked
// and why nothing counted, and offers to choose one.
void OfferToChooseFolder(const host::DriveCOutcome& outcome, FrontEndOptions& options) {
  options.variantsNotFound = outcome.WhereLooked();
  if (options.variantsNotFound.empty()) options.variantsNotFound.push_back("no variant folder was found");
  options.takeChosenFolder = [](const std::filesystem::path& folder, FrontEndOptions& chosen) {
    return app::TakeChosenFolder(folder, chosen, std::cerr);
  };
}

bool Always(Invocation&) { return true; }
int RunWindowProgram(Invocation& run) {
  host::DriveCOutcome outcome;
  bool variantsFound = false;
  if (!PrepareRun(run, outcome, variantsFound)) return BadCommandLineStatus;
  FrontEndOptions& options = run.Read().line.options;
  options.processStartMs = processStartMs;
  if (!variantsFound) OfferToChooseFolder(outcome, options);
#ifdef TONNAGER_WINDOW
  return RunWindow(options, EditorMain);
#else
  (void)options;
  std::cerr << "tonnager: this build has no window; use --headless" << std::endl;
  return WindowFailureStatus;
#endif
}

// run may assume that wanted has just returned true for the same Invocation. Refusal stands before
// help in the table, so "--help --bogus" reports the unknown word instead of printing the help.
struct Choice {
  bool (*wanted)(Invocation&);
  int (*run)(Invocation&);
};

// What a command line asks for, decided in this order.
constexpr Choice Choices[] = {
    {IsVariantCommand, RunVariantCommand},  // tonnager show|set ...
    {IsWrong, RefuseCommandLine},
    {AsksForHelp, PrintHelp},
    {AsksForVersion, PrintVersion},
    {AsksForHeadless, RunHeadlessProgram},
    {Always, RunWindowProgram},
};

}  // namespace

int main(int argc, char** argv) {
  Invocation invocation(host::ProgramArguments(argc, argv));
  for (const Choice& choice : Choices)
    if (choice.wanted(invocation)) return choice.run(invocation);
  return 0;
}
