// The program's options, each spelled once in Options(): the parser takes
// them from there, --help lists them, and the settings file's keys are the
// options marked as settings. The manual page and the README list the same
// options with the same forms.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontends/frontends.h"
#include "host/settings.h"

namespace app {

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

// Which runs an option is for.
enum class OptionRuns {
  Every,     // the window's and the headless ones
  Window,    // the window's; --help says "window:"
  Headless,  // only a headless run
  Answer,    // none: the program answers and ends
};

struct Option {
  const char* names;     // "--scale"; short ones first: "-h, --help"
  const char* argument;  // "N" as --help names it; "" for a switch
  const char* values;    // the few it takes, "crisp|smooth"; "" for any
  OptionRuns runs;
  bool repeatable;
  // The settings file's key of the same name, and how its value becomes
  // the option; none when the option is no setting.
  std::optional<host::SettingValue> setting;
  const char* settingNoun;  // a File setting's value, as its problem names it
  const char* help;         // --help's description
  // Takes the value ("" for a switch) into line; the problem, else "".
  // driveCPlace names where the words come from, for a drive C: given.
  std::string (*take)(const std::string& value, const std::string& driveCPlace, CommandLine& line);

  std::string LongName() const;
  // "--scaling MODE", "-h, --help": as --help lists it.
  std::string HelpForm() const;
  // "--scaling crisp|smooth": as the manual page and a synopsis write it.
  std::string Form() const;
  // "drive X = DIR", "fullscreen = yes|no"; "" when it is no setting.
  std::string SettingForm() const;
};

std::span<const Option> Options();

// The usage line, the options and what each does, as --help begins.
std::string OptionsUsage();
// "tonnager [--drive X=DIR]... [--dosbox FILE] ... [VARIANT.MEK]" for a
// window run; with headless, the same for a headless run.
std::string RunSynopsis(bool headless);

// The settings file's keys, in the order of the options.
std::vector<host::SettingKey> SettingKeys();

// How a drive C: given on the command line is named.
inline constexpr const char* CommandLineDriveC = "--drive C=";

// The words into line, a drive C: given among them named by driveCPlace;
// the first problem, else "".
std::string ParseArguments(const std::vector<std::string>& args, CommandLine& line,
                           const std::string& driveCPlace = CommandLineDriveC);

}  // namespace app
