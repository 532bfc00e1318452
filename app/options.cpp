/*
 * Fills a CommandLine by looking each word up in OptionTable, whose rows hold an option's names,
 * its forms for the help text and the handler that checks and stores its value. Named finds the
 * row and fetches the value, ParseArguments calls the handler, and words without a leading dash go
 * to TakeVariantFile. The help, the synopses and the settings keys are built from the same rows,
 * so a changed row changes them too. Parsing adds to the CommandLine it is given: settings and
 * command line can fill the same one in turn, a later value replacing an earlier one while drives
 * accumulate.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <sstream>

#include "app/givenfile.h"
#include "host/folders.h"
#include "host/text.h"
#include "pc/ascii.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The unnamed parameters are there because every handler has the signature of Option::take; a
// switch uses neither the value nor the place.
std::string TakeHelp(const std::string&, const std::string&, CommandLine& line) {
  line.help = true;
  return {};
}

std::string TakeVersion(const std::string&, const std::string&, CommandLine& line) {
  line.version = true;
  return {};
}

std::string TakeHeadless(const std::string&, const std::string&, CommandLine& line) {
  line.headless = true;
  return {};
}

std::string TakeFullscreen(const std::string&, const std::string&, CommandLine& line) {
  line.options.fullscreen = true;
  return {};
}

std::string TakeStats(const std::string&, const std::string&, CommandLine& line) {
  line.options.stats = true;
  return {};
}

std::string TakeScript(const std::string& value, const std::string&, CommandLine& line) {
  // "--script=" arrives here with an empty value; a lone "-" is stored as it is, like a file name.
  if (value.empty()) return "--script needs a file name";
  line.options.scriptPath = value;
  line.scriptGiven = true;
  return {};
}

// The shortest value accepted is a letter, "=" and one more character, so "D=" is refused. The
// letter is stored in upper case: "d=~/mek" maps D:. A repeated letter is appended, not replaced,
// and DrivesInForce picks the last.
std::string TakeDrive(const std::string& value, const std::string& driveCPlace, CommandLine& line) {
  if (value.size() < 3 || value[1] != '=' || !std::isalpha(static_cast<unsigned char>(value[0])))
    return "--drive expects X=DIR, e.g. --drive D=/home/me/mek, not " + host::Quoted(value);
  const fs::path folder = host::ExpandHome(value.substr(2));
  const std::string drive = "--drive " + value.substr(0, 1) + ": ";
  std::error_code problem;
  if (fs::exists(folder, problem) && !fs::is_directory(folder, problem))
    return drive + folder.string() + " is not a folder";
  if (!fs::is_directory(folder, problem)) return drive + "no such folder " + folder.string();
  const char letter = pc::UpperAscii(value[0]);
  line.options.drives.emplace_back(letter, folder);
  // Overwritten at each mapping of C:, so it names the place of the one that counts: the command
  // line is parsed after the settings file.
  if (letter == 'C') line.driveCPlace = driveCPlace;
  return {};
}

std::string TakeEmulatorConfig(const std::string& value, const std::string&, CommandLine& line) {
  const fs::path file = host::ExpandHome(value);
  std::error_code problem;
  if (!fs::exists(file, problem)) return "--dosbox: no such file " + file.string();
  if (!fs::is_regular_file(file, problem)) return "--dosbox: " + file.string() + " is not a file";
  line.options.emulatorConfig = file;
  return {};
}

std::string TakeScale(const std::string& value, const std::string&, CommandLine& line) {
  size_t used = 0;
  int n = 0;
  // stoi throws both for text that is no number and for one too large for an int; either way used
  // becomes 0 and the test below refuses the value.
  try {
    n = std::stoi(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // used must cover the whole value: "4x" gives n = 4 but used = 1 of 2 characters, so it is
  // refused. An empty value has used equal to its size, hence its own test.
  if (used != value.size() || value.empty() || n < 1 || n > 16)
    return "--scale expects a whole number from 1 to 16, not " + host::Quoted(value);
  line.options.scale = n;
  return {};
}

std::string TakeScaling(const std::string& value, const std::string&, CommandLine& line) {
  if (value != "crisp" && value != "smooth") return "--scaling expects crisp or smooth, not " + host::Quoted(value);
  line.options.smoothScaling = value == "smooth";
  // smoothScaling alone cannot tell a crisp that was asked for from no choice at all.
  line.options.scalingGiven = true;
  return {};
}

// A driver's name as SDL has them: lower-case letters and digits.
std::string TakeVideoDriver(const std::string& value, const std::string&, CommandLine& line) {
  // all_of is true for an empty range, so the empty name is excluded first. Capitals are refused:
  // "X11" fails where "x11" passes.
  const bool name = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
  if (!name) return "--video expects the name of a video driver, such as wayland or x11, not " + host::Quoted(value);
  line.options.videoDriver = value;
  return {};
}

using host::SettingValue;
using enum OptionRuns;

// In the order --help lists them.
constexpr Option OptionTable[] = {
    {"--headless", "", "", Headless, false, {}, "", "run without a window, driven by the script", TakeHeadless},
    {"--script", "FILE", "", Headless, false, {}, "", "the script of a headless run; - reads standard input",
     TakeScript},
    {"--drive", "X=DIR", "", Every, true, SettingValue::DriveFolder, "",
     "drive X: is the host folder DIR (repeatable; ~ is the home folder)", TakeDrive},
    {"--dosbox", "FILE", "", Every, false, SettingValue::File, "the DOSBox configuration",
     "drive C: is what this DOSBox configuration mounts as C:, in place of the configurations in their usual "
     "places",
     TakeEmulatorConfig},
    {"--scale", "N", "", Window, false, SettingValue::Word, "",
     "open at the whole zoom N (1-16); by default the largest that fits the desktop", TakeScale},
    {"--scaling", "MODE", "crisp|smooth", Window, false, SettingValue::Word, "",
     "crisp draws the largest whole zoom that fits, every pixel sharp; smooth fills the window's height or "
     "width, softening only the pixels' edges. By default a window is crisp and full screen fills the height "
     "(whole zooms where one does, else smooth)",
     TakeScaling},
    {"--fullscreen", "", "", Window, false, SettingValue::YesNo, "", "start in full screen", TakeFullscreen},
    {"--video", "NAME", "", Window, false, SettingValue::Word, "",
     "open it with this video driver of SDL, such as wayland or x11 (XWayland); by default Wayland's own in a "
     "Wayland session, else X11's",
     TakeVideoDriver},
    {"--stats", "", "", Window, false, {}, "", "print timing figures at exit", TakeStats},
    {"-h, --help", "", "", Answer, false, {}, "", "show this text", TakeHelp},
    {"-V, -v, --version", "", "", Answer, false, {}, "", "show the version", TakeVersion},
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The option's names: "-h, --help" is "-h" and "--help".
std::vector<std::string> Names(const Option& option) {
  std::vector<std::string> names;
  // Words splits at blanks and leaves the comma on the word: "-V, -v, --version" becomes three
  // names, the first two losing theirs.
  for (std::string word : Words(option.names)) {
    if (word.ends_with(',')) word.pop_back();
    names.push_back(word);
  }
  return names;
}

// The words joined into lines of at most width columns, each line after
// the first begun with indent; the first begins after first.
std::string Wrapped(const std::string& first, const std::vector<std::string>& words, size_t width,
                    const std::string& indent) {
  // text collects the whole result, while line holds only the current line and serves to measure
  // it. The first word of a line is placed without a break, so a word wider than the limit
  // overruns its line instead of leaving an empty one.
  std::string text = first, line = first;
  bool lineEmpty = true;
  for (const std::string& word : words) {
    if (!lineEmpty && line.size() + 1 + word.size() > width) {
      text += "\n" + indent;
      line = indent;
      lineEmpty = true;
    }
    const std::string piece = (lineEmpty ? "" : " ") + word;
    text += piece;
    line += piece;
    lineEmpty = false;
  }
  return text + "\n";
}

constexpr size_t UsageWidth = 78;
constexpr size_t SynopsisWidth = 88;
constexpr size_t HelpColumn = 21;

std::string OptionHelp(const Option& option) {
  std::string first = "  " + option.HelpForm();
  // Pads the form to the help column, with at least two blanks between. "  --scale N" has 11
  // characters and gets 10 blanks; a form of 19 or more gets two, so a longer one pushes its first
  // help line to the right.
  first += std::string(first.size() < HelpColumn - 2 ? HelpColumn - first.size() : 2, ' ');
  std::string help = option.runs == Window ? std::string("window: ") + option.help : option.help;
  return Wrapped(first, Words(help), UsageWidth, std::string(HelpColumn, ' '));
}

std::string Bracketed(const Option& option) { return "[" + option.Form() + "]" + (option.repeatable ? "..." : ""); }

// The synopsis's words: a headless run's options, those of every run and
// the window's, the answers, and the variant file.
std::vector<std::string> UsageWords() {
  std::string headless, answers;
  std::vector<std::string> runs;
  for (const Option& option : OptionTable) {
    // The headless options are joined into a single word, "[--headless --script FILE]", because
    // they are needed together and Wrapped breaks lines only between words.
    if (option.runs == Headless) headless += (headless.empty() ? "" : " ") + option.Form();
    if (option.runs == Every || option.runs == Window) runs.push_back(Bracketed(option));
    if (option.runs != Answer) continue;
    std::string names;
    for (const std::string& name : Names(option)) names += (names.empty() ? "" : "|") + name;
    // Names of one answer are alternatives: "[-h|--help]".
    runs.push_back("[" + names + "]");
  }
  std::vector<std::string> words = {"[" + headless + "]"};
  words.insert(words.end(), runs.begin(), runs.end());
  words.push_back("[VARIANT.MEK]");
  return words;
}

// The option named by arg, with its value: "--name VALUE", "--name=VALUE"
// or a switch alone. Null when no option has that name; problem set when
// the value is missing.
const Option* Named(const std::vector<std::string>& args, size_t& i, std::string& value, std::string& problem) {
  // Moves i onto the value when that is a word of its own, so the caller's loop does not read it
  // again as an argument.
  const std::string& arg = args[i];
  for (const Option& option : OptionTable) {
    const std::vector<std::string> names = Names(option);
    // A switch matches by any of its names, but only as the whole word: "--stats=1" finds no row
    // and ends as an unknown argument.
    if (*option.argument == '\0') {
      if (std::find(names.begin(), names.end(), arg) != names.end()) return &option;
      continue;
    }
    const std::string name = option.LongName();
    // Only the first "=" after the name separates, so "--drive=D=/home/me/mek" has the value
    // "D=/home/me/mek". Options with a value match by their long name alone.
    if (arg.rfind(name + "=", 0) == 0) {
      value = arg.substr(name.size() + 1);
      return &option;
    }
    if (arg != name) continue;
    if (i + 1 >= args.size()) {
      // The row is still returned, so that the caller reports the missing value and not an unknown
      // argument.
      problem = name + " needs a value";
    } else {
      // The next word is taken whatever it looks like, which is what lets "--script -" work.
      value = args[++i];
    }
    return &option;
  }
  return nullptr;
}

std::string TakeVariantFile(const std::string& arg, CommandLine& line) {
  // Set before the checks and cleared only on success, so each early return leaves it set.
  // RefusedInWindow in main.cpp relies on it to tell a refused file from a wrong option.
  line.variantFileRefused = true;
  if (!line.variantFile.empty()) return "one variant file at a time, not '" + arg + "' too";
  if (std::string problem = CheckVariantFile(arg, line.variantFile); !problem.empty()) return problem;
  line.variantFileRefused = false;
  return {};
}

}  // namespace

// Takes the last name, so a row must list its long form last and have at least one name.
std::string Option::LongName() const { return Names(*this).back(); }

// An empty argument marks a switch, which gets no trailing blank. The row's strings are
// dereferenced here, so they must be "" and not null.
std::string Option::HelpForm() const { return std::string(names) + (*argument ? " " : "") + argument; }

std::string Option::Form() const {
  return std::string(names) + (*argument ? " " : "") + (*values ? values : argument);
}

std::string Option::SettingForm() const {
  if (!setting) return {};
  // Drops the two dashes: "--drive" becomes the key "drive".
  const std::string key = LongName().substr(2);
  switch (*setting) {
    case SettingValue::DriveFolder: {
      const std::string form = argument;  // "X=DIR"
      const size_t equals = form.find('=');
      return key + " " + form.substr(0, equals) + " = " + form.substr(equals + 1);
    }
    // A yes/no setting is a switch on the command line and has no argument to show, so its values
    // are spelled here.
    case SettingValue::YesNo:
      return key + " = yes|no";
    case SettingValue::File:
    case SettingValue::Word:
      break;
  }
  // Gives "dosbox = FILE" from the argument, but "scaling = crisp|smooth" where the row lists its
  // values.
  return key + " = " + (*values ? values : argument);
}

std::span<const Option> Options() { return OptionTable; }

std::string OptionsUsage() {
  // The indent of 16 is the length of "Usage: tonnager ", so later lines start under the first
  // option.
  std::string usage = Wrapped("Usage: tonnager ", UsageWords(), SynopsisWidth, std::string(16, ' '));
  usage +=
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
      "Options:\n";
  for (const Option& option : OptionTable) usage += OptionHelp(option);
  usage +=
      "\n"
      "Keys of the window: F11 or Alt+Enter full screen and back, F10 crisp or smooth\n"
      "scaling (the title says which), Ctrl+F5 or Print Screen a screenshot (a new\n"
      "tonnager-DATE-TIME.png in the pictures folder, else the home folder). Closing\n"
      "the window asks first, and offers to save changes not saved.\n"
      "\n";
  return usage;
}

// Answers are left out, as they start no run. A headless run shows its own options without
// brackets because it requires both: "tonnager --headless --script FILE [--drive X=DIR]...
// [--dosbox FILE] [VARIANT.MEK]".
std::string RunSynopsis(bool headless) {
  std::string synopsis = "tonnager";
  for (const Option& option : OptionTable) {
    if (option.runs == Every || (!headless && option.runs == Window)) synopsis += " " + Bracketed(option);
    if (headless && option.runs == Headless) synopsis += " " + option.Form();
  }
  return synopsis + " [VARIANT.MEK]";
}

// The option's name goes in with its dashes, as LongName gives it.
std::vector<host::SettingKey> SettingKeys() {
  std::vector<host::SettingKey> keys;
  for (const Option& option : OptionTable)
    if (option.setting) keys.push_back({option.LongName(), *option.setting, option.settingNoun});
  return keys;
}

// Stops at the first problem, and what earlier words stored stays in line. The loop reads the
// words in order, so a repeated --scale keeps the last value.
std::string ParseArguments(const std::vector<std::string>& args, CommandLine& line, const std::string& driveCPlace) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value, problem;
    if (const Option* option = Named(args, i, value, problem)) {
      if (problem.empty()) problem = option->take(value, driveCPlace, line);
    } else if (arg.empty() || arg[0] != '-') {
      // An empty word counts as a file name too. A file whose name begins with a dash has to be
      // given with a folder, such as "./-A.MEK".
      problem = TakeVariantFile(arg, line);
    } else {
      problem = "unknown argument '" + arg + "'";
    }
    if (!problem.empty()) return problem;
  }
  // Help and version are answered even when --headless and --script do not pair up, but a wrong
  // word has already returned above: "--help --nope" is refused.
  if (line.help || line.version) return {};
  // Checked after the loop because the two options may come in either order.
  if (line.headless && !line.scriptGiven) return "--headless needs --script FILE";
  if (!line.headless && line.scriptGiven) return "--script is for headless runs; add --headless";
  return {};
}

}  // namespace app
