// The command line: a window by default, or a headless run from a script.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "editor/tonnager.h"
#include "host/folders.h"
#include "app/startup.h"
#include "pc/ascii.h"
#include "pc/dos.h"
#include "frontends/frontends.h"

namespace {

constexpr const char* Usage =
    "Usage: tonnager [--headless --script FILE] [--drive X=DIR]... [--scale N]\n"
    "                [--scaling crisp|smooth] [--fullscreen] [--stats] [-h|--help]\n"
    "                [-V|-v|--version]\n"
    "\n"
    "Edits MechWarrior user variant files (.MEK). TONNAGER.GF and TONNAGER.INI\n"
    "are read from the current folder, else from the installation and from\n"
    "~/.config/tonnager/, where tonnager.conf holds settings (man tonnager).\n"
    "The variant folder is the first line of TONNAGER.INI, else C:\\MECH2\\MEK\\ or\n"
    "a MECH2\\MEK folder found a few folders below C:. Drive C: is the folder of\n"
    "--drive C= or tonnager.conf, else the current folder when it holds MECH2\\MEK,\n"
    "else the folder a DOSBox configuration mounts as C:, else the current folder\n"
    "(standard error says which, and why).\n"
    "\n"
    "Options:\n"
    "  --headless         run without a window, driven by the script\n"
    "  --script FILE      the script of a headless run; - reads standard input\n"
    "  --drive X=DIR      drive X: is the host folder DIR (repeatable; ~ is the\n"
    "                     home folder)\n"
    "  --scale N          window: open at the whole zoom N (1-16); by default the\n"
    "                     largest that fits the desktop\n"
    "  --scaling MODE     window: crisp draws the largest whole zoom that fits,\n"
    "                     every pixel sharp; smooth fills the window's height or\n"
    "                     width, softening only the pixels' edges. By default a\n"
    "                     window is crisp and full screen fills the height (whole\n"
    "                     zooms where one does, else smooth)\n"
    "  --fullscreen       window: start in full screen\n"
    "  --stats            window: print timing figures at exit\n"
    "  -h, --help         show this text\n"
    "  -V, -v, --version  show the version\n"
    "\n"
    "Keys of the window: F11 or Alt+Enter full screen and back, F10 crisp or smooth\n"
    "scaling (the title says which), Ctrl+F5 or Print Screen a screenshot (a new\n"
    "tonnager-DATE-TIME.png in the pictures folder, else the home folder). Closing\n"
    "the window asks first, and offers to save changes not saved.\n"
    "\n"
    "Script commands, one a line (blank lines and lines starting with # are\n"
    "skipped):\n"
    "  key K              one key: a character, or Enter Esc Backspace Tab Space\n"
    "                     Up Down Left Right CtrlLeft CtrlRight Home End PgUp PgDn\n"
    "                     Ins Del F1 ... F10\n"
    "  type TEXT          each character of TEXT, one key after another\n"
    "  move X Y           the pointer to pixel (X, Y)\n"
    "  click X Y [right]  move there, then press and release the left (or right)\n"
    "                     button\n"
    "  wait S             S seconds pass with no input (S from 0 to 600)\n"
    "  screenshot FILE.png [pointer]\n"
    "                     the screen as 640x480 RGB; the pointer only if asked\n"
    "  pixels FILE        the 307200 attribute numbers, one byte a pixel\n"
    "  text FILE          the text grid, 30 or 60 lines of 80 characters, UTF-8\n"
    "  pointer            prints 'pointer X Y shown' or 'pointer X Y hidden'\n"
    "Input is given only while the program waits for it; the run ends when the\n"
    "script is used up. The script is a regular file or standard input of at most\n"
    "4 MiB, each line at most 4096 bytes. Observations are written only to a\n"
    "regular file or a new name, never through a link or into a FIFO or device.\n"
    "\n"
    "Exit status: 0 normal end, 1 TONNAGER.GF could not be used, 2 bad command\n"
    "line or script, 3 unhandled failure, 4 the window could not be opened.\n";

struct CommandLine {
  bool headless = false;
  bool help = false;
  bool version = false;
  bool scriptGiven = false;
  FrontEndOptions options;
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
    return "--drive expects X=DIR, e.g. --drive D=/home/me/mek, not '" + value + "'";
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

std::string ParseScaling(const std::string& value, bool& smooth) {
  if (value != "crisp" && value != "smooth") return "--scaling expects crisp or smooth, not '" + value + "'";
  smooth = value == "smooth";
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
    return "--scale expects a whole number from 1 to 16, not '" + value + "'";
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
    } else if (OptionValue(args, i, "--scale", value, error)) {
      if (!error.empty()) return error;
      if (std::string problem = ParseScale(value, line.options.scale); !problem.empty()) return problem;
    } else if (OptionValue(args, i, "--scaling", value, error)) {
      if (!error.empty()) return error;
      if (std::string problem = ParseScaling(value, line.options.smoothScaling); !problem.empty())
        return problem;
      line.options.scalingGiven = true;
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

// The drives of a run with the settings file and no options, for show and
// set.
cli::EditorDrives EditorDrivesOfSettings(std::ostream& err) {
  CommandLine line;
  for (const std::string& problem : ApplySettings(app::ReadSettings(), line))
    err << "tonnager: " << problem << std::endl;
  app::PrepareRun(line.options, err);
  return {line.options.drives, line.options.programFiles, line.options.initialVariantPath};
}

int RunProgram(const CommandLine& line) {
  if (line.headless) return RunHeadless(line.options, EditorMain);
#ifdef TONNAGER_WINDOW
  return RunWindow(line.options, EditorMain);
#else
  std::cerr << "tonnager: this build has no window; use --headless" << std::endl;
  return WindowFailureStatus;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (cli::IsVariantCommand(args))
    return cli::RunVariantCommand(args, std::cout, std::cerr, EditorDrivesOfSettings);
  CommandLine line;
  const std::vector<std::string> settingProblems = ApplySettings(app::ReadSettings(), line);
  if (std::string problem = ParseArguments(args, line); !problem.empty()) {
    std::cerr << "tonnager: " << problem << "\nTry 'tonnager --help'." << std::endl;
    return 2;
  }
  if (line.help) {
    std::cout << Usage << "\n" << cli::CommandsUsage;
    return 0;
  }
  if (line.version) {
    std::cout << "Tonnager " TONNAGER_VERSION << std::endl;
    return 0;
  }
  for (const std::string& problem : settingProblems) std::cerr << "tonnager: " << problem << std::endl;
  app::PrepareRun(line.options, std::cerr);
  return RunProgram(line);
}
