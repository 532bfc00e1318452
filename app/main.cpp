// The command line: a window by default, or a headless run from a script.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/givenfile.h"
#include "app/startup.h"
#include "cli/cli.h"
#include "editor/tonnager.h"
#include "frontends/frontends.h"
#include "frontends/headless/headless.h"
#include "host/arguments.h"
#include "host/folders.h"
#include "host/text.h"
#include "pc/ascii.h"
#include "pc/dos.h"

namespace {

// Taken while the program's statics are set up, before main runs: the
// window's --stats count start-up from here, the search for C: included.
const uint64_t processStartMs = static_cast<uint64_t>(
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count());

constexpr const char* OptionsUsage =
    "Usage: tonnager [--headless --script FILE] [--drive X=DIR]... [--dosbox FILE]\n"
    "                [--scale N] [--scaling crisp|smooth] [--fullscreen] [--video NAME]\n"
    "                [--stats] [-h|--help] [-V|-v|--version] [VARIANT.MEK]\n"
    "\n"
    "Edits MechWarrior user variant files (.MEK). TONNAGER.GF and TONNAGER.INI\n"
#ifdef _WIN32
    "are read from the current folder, else from the program's folder and from\n"
    "%APPDATA%\\Tonnager\\, where tonnager.conf holds settings, key = value.\n"
#else
    "are read from the current folder, else from the installation and from\n"
    "~/.config/tonnager/, where tonnager.conf holds settings (man tonnager).\n"
#endif
    "The variant folder is the first line of TONNAGER.INI, else C:\\MECH2\\MEK\\ or\n"
    "a MECH2\\MEK folder found a few folders below C:. Drive C: is the folder of\n"
    "--drive C= or tonnager.conf, else the C: of a DOSBox configuration holding the\n"
    "game, else the current folder when it holds MECH2\\MEK, else DOSBox's C:, else\n"
    "the current folder (standard error says which, and why). Given a variant\n"
    "file, the editor starts in its folder with it loaded, once the about screen\n"
    "is passed.\n"
    "\n"
    "Options:\n"
    "  --headless         run without a window, driven by the script\n"
    "  --script FILE      the script of a headless run; - reads standard input\n"
    "  --drive X=DIR      drive X: is the host folder DIR (repeatable; ~ is the\n"
    "                     home folder)\n"
    "  --dosbox FILE      drive C: is what this DOSBox configuration mounts as C:,\n"
    "                     in place of the configurations in their usual places\n"
    "  --scale N          window: open at the whole zoom N (1-16); by default the\n"
    "                     largest that fits the desktop\n"
    "  --scaling MODE     window: crisp draws the largest whole zoom that fits,\n"
    "                     every pixel sharp; smooth fills the window's height or\n"
    "                     width, softening only the pixels' edges. By default a\n"
    "                     window is crisp and full screen fills the height (whole\n"
    "                     zooms where one does, else smooth)\n"
    "  --fullscreen       window: start in full screen\n"
    "  --video NAME       window: open it with this video driver of SDL, such as\n"
    "                     wayland or x11 (XWayland); by default Wayland's own in a\n"
    "                     Wayland session, else X11's\n"
    "  --stats            window: print timing figures at exit\n"
    "  -h, --help         show this text\n"
    "  -V, -v, --version  show the version\n"
    "\n"
    "Keys of the window: F11 or Alt+Enter full screen and back, F10 crisp or smooth\n"
    "scaling (the title says which), Ctrl+F5 or Print Screen a screenshot (a new\n"
    "tonnager-DATE-TIME.png in the pictures folder, else the home folder). Closing\n"
    "the window asks first, and offers to save changes not saved.\n"
    "\n";

constexpr const char* ExitStatusUsage =
    "\n"
    "Exit status: 0 normal end, 1 TONNAGER.GF could not be used, 2 bad command\n"
    "line or script, 3 unhandled failure, 4 the window could not be opened.\n";

struct CommandLine {
  bool headless = false;
  bool help = false;
  bool version = false;
  bool scriptGiven = false;
  FrontEndOptions options;
  std::string driveCPlace;  // where the last mapping of C: was given
  std::filesystem::path variantFile;  // the file to open, its real path
  bool variantFileRefused = false;    // the problem is the file's
};

// "--name VALUE" or "--name=VALUE"; false when arg is not this option.
bool OptionValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
                 std::string& value, std::string& error) {
  const std::string& arg = args[i];
  if (arg.rfind(name + "=", 0) == 0) {
    value = arg.substr(name.size() + 1);
    return true;
  }
  if (arg != name) return false;
  if (i + 1 >= args.size()) {
    error = name + " needs a value";
    return true;
  }
  value = args[++i];
  return true;
}

std::string ParseDrive(const std::string& value, FrontEndOptions& options) {
  if (value.size() < 3 || value[1] != '=' || !std::isalpha(static_cast<unsigned char>(value[0])))
    return "--drive expects X=DIR, e.g. --drive D=/home/me/mek, not " + host::Quoted(value);
  const std::filesystem::path folder = host::ExpandHome(value.substr(2));
  const std::string drive = "--drive " + value.substr(0, 1) + ": ";
  std::error_code problem;
  if (std::filesystem::exists(folder, problem) && !std::filesystem::is_directory(folder, problem))
    return drive + folder.string() + " is not a folder";
  if (!std::filesystem::is_directory(folder, problem)) return drive + "no such folder " + folder.string();
  const char letter = pc::UpperAscii(value[0]);
  options.drives.emplace_back(letter, folder);
  return {};
}

std::string ParseEmulatorConfig(const std::string& value, FrontEndOptions& options) {
  const std::filesystem::path file = host::ExpandHome(value);
  std::error_code problem;
  if (!std::filesystem::exists(file, problem)) return "--dosbox: no such file " + file.string();
  if (!std::filesystem::is_regular_file(file, problem)) return "--dosbox: " + file.string() + " is not a file";
  options.emulatorConfig = file;
  return {};
}

std::string ParseScaling(const std::string& value, bool& smooth) {
  if (value != "crisp" && value != "smooth") return "--scaling expects crisp or smooth, not " + host::Quoted(value);
  smooth = value == "smooth";
  return {};
}

// A driver's name as SDL has them: lower-case letters and digits.
std::string ParseVideoDriver(const std::string& value, std::string& driver) {
  const bool name = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
  if (!name) return "--video expects the name of a video driver, such as wayland or x11, not " + host::Quoted(value);
  driver = value;
  return {};
}

std::string ParseScale(const std::string& value, int& scale) {
  size_t used = 0;
  int n = 0;
  try {
    n = std::stoi(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != value.size() || value.empty() || n < 1 || n > 16)
    return "--scale expects a whole number from 1 to 16, not " + host::Quoted(value);
  scale = n;
  return {};
}

std::string ParseArguments(const std::vector<std::string>& args, CommandLine& line) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value, error;
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version" || arg == "-V" || arg == "-v") {
      line.version = true;
    } else if (arg == "--headless") {
      line.headless = true;
    } else if (arg == "--fullscreen") {
      line.options.fullscreen = true;
    } else if (arg == "--stats") {
      line.options.stats = true;
    } else if (OptionValue(args, i, "--script", value, error)) {
      if (!error.empty()) return error;
      if (value.empty()) return "--script needs a file name";
      line.options.scriptPath = value;
      line.scriptGiven = true;
    } else if (OptionValue(args, i, "--drive", value, error)) {
      if (!error.empty()) return error;
      if (std::string problem = ParseDrive(value, line.options); !problem.empty()) return problem;
      if (line.options.drives.back().first == 'C') line.driveCPlace = "--drive C=";
    } else if (OptionValue(args, i, "--dosbox", value, error)) {
      if (!error.empty()) return error;
      if (std::string problem = ParseEmulatorConfig(value, line.options); !problem.empty()) return problem;
    } else if (OptionValue(args, i, "--scale", value, error)) {
      if (!error.empty()) return error;
      if (std::string problem = ParseScale(value, line.options.scale); !problem.empty()) return problem;
    } else if (OptionValue(args, i, "--scaling", value, error)) {
      if (!error.empty()) return error;
      if (std::string problem = ParseScaling(value, line.options.smoothScaling); !problem.empty())
        return problem;
      line.options.scalingGiven = true;
    } else if (OptionValue(args, i, "--video", value, error)) {
      if (!error.empty()) return error;
      if (std::string problem = ParseVideoDriver(value, line.options.videoDriver); !problem.empty())
        return problem;
    } else if (arg.empty() || arg[0] != '-') {
      line.variantFileRefused = true;
      if (!line.variantFile.empty()) return "one variant file at a time, not '" + arg + "' too";
      if (std::string problem = app::CheckVariantFile(arg, line.variantFile); !problem.empty()) return problem;
      line.variantFileRefused = false;
    } else {
      return "unknown argument '" + arg + "'";
    }
  }
  if (line.help || line.version) return {};
  if (line.headless && !line.scriptGiven) return "--headless needs --script FILE";
  if (!line.headless && line.scriptGiven) return "--script is for headless runs; add --headless";
  return {};
}

// The settings file's lines as options, before those of the command line;
// a wrong line is named and passed over. The problems come in line order,
// each in the setting's words ("scale expects ...", not "--scale").
std::vector<std::string> ApplySettings(const host::SettingsFile& settings, CommandLine& line) {
  std::vector<std::pair<int, std::string>> problems;
  for (size_t i = 0; i < settings.problems.size(); ++i)
    problems.emplace_back(i < settings.problemLines.size() ? settings.problemLines[i] : 0, settings.problems[i]);
  for (const host::SettingLine& setting : settings.settings) {
    std::string problem = ParseArguments({setting.argument}, line);
    if (line.driveCPlace == "--drive C=")
      line.driveCPlace = "line " + std::to_string(setting.number) + " of " + settings.file.string();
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
  if (std::string problem = ParseArguments(options, line); !problem.empty()) return {{}, problem};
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
      reading_->problem = ParseArguments(args_, reading_->line);
    }
    return *reading_;
  }

 private:
  std::vector<std::string> args_;
  std::optional<Reading> reading_;
};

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
  std::cout << OptionsUsage << headless::ScriptUsage() << ExitStatusUsage << "\n" << cli::CommandsUsage;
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
