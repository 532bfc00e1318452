// The settings file, tonnager.conf in the settings folder: one setting a
// line, "key = value", blank lines and lines starting with # skipped.
//
//   drive C = ~/dos      drive C: is that folder (any letter A to Z; a full
//                        path or one starting with ~/)
//   dosbox = ~/.dosbox/dosbox-0.74-3.conf
//                        drive C: is what that DOSBox configuration mounts
//   scale = 3            the window's whole-number zoom
//   scaling = crisp      how the window fills its size
//   fullscreen = yes     start in full screen (yes or no)
//
// Each setting stands for the command-line option of the same name, so the
// options given on the command line, read after them, override them. The
// keys are the program's to give (its table of options).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// How a setting's value becomes its option.
enum class SettingValue {
  Word,         // "scale = 3": --scale=3
  DriveFolder,  // "drive C = DIR", any letter: --drive=C=DIR, DIR a full path or ~/...
  File,         // "dosbox = FILE": --dosbox=FILE, FILE a full path or ~/...
  YesNo,        // "fullscreen = yes": --fullscreen; "no" stands for nothing
};

struct SettingKey {
  std::string option;  // "--scale"; the key is its name without the dashes
  SettingValue value = SettingValue::Word;
  std::string noun;  // File: the value as its problem names it, "the DOSBox configuration"
};

struct SettingLine {
  int number = 0;        // 1-based line of the file
  std::string argument;  // the option it stands for: "--drive=C=/home/me/dos"
};

struct SettingsFile {
  std::filesystem::path file;
  std::vector<SettingLine> settings;
  // Lines that set nothing, each named with SettingProblem, and the number
  // of each one's line (0 for the file as a whole).
  std::vector<std::string> problems;
  std::vector<int> problemLines;
};

// A missing file has no settings and no problems. Keys not in keys are
// problems.
SettingsFile ReadSettingsFile(const std::filesystem::path& file, const std::vector<SettingKey>& keys);
SettingsFile ParseSettings(const std::filesystem::path& file, const std::string& text,
                           const std::vector<SettingKey>& keys);

// Drive C: kept in the settings file as "drive C = FOLDER": the last line
// that sets drive C (the one in force) is replaced, else the line is added
// at the end; every other line, comments and blanks included, stays as it
// was. The file is rewritten whole beside itself and renamed into place,
// its folder made when missing. The number of the line, or 0 with problem
// set when the file could not be read (it is then left as it is) or
// written.
int KeepDriveCSetting(const std::filesystem::path& file, const std::filesystem::path& folder,
                      std::string& problem);

// "tonnager.conf, line N: problem" with the file's full name.
std::string SettingProblem(const SettingsFile& settings, int line, const std::string& problem);

}  // namespace host
