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
// options given on the command line, read after them, override them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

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

// A missing file has no settings and no problems.
SettingsFile ReadSettingsFile(const std::filesystem::path& file);
SettingsFile ParseSettings(const std::filesystem::path& file, const std::string& text);

// "tonnager.conf, line N: problem" with the file's full name.
std::string SettingProblem(const SettingsFile& settings, int line, const std::string& problem);

}  // namespace host
