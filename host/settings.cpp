/*
 * Turns the lines of the settings file into command-line options, and writes the drive C: line
 * back. ReadSettingsFile takes the text from ReadSmallFile and hands it to ParseSettings, which
 * passes each line that is neither blank nor a comment to SettingArgument; that finds the key
 * among those the caller gave and builds the option by the key's kind of value. Helpers report
 * through two channels: a filled problem means a wrong line, while an empty option with no problem
 * means a valid line that asks for nothing. KeepDriveCSetting works on the raw lines instead, so
 * that the rest of the file survives the rewrite.
 */
#include "host/settings.h"

#include <cstdint>
#include <sstream>
#include <system_error>

#include "host/folders.h"
#include "host/smallfile.h"
#include "host/text.h"
#include "hostio/hostfiles.h"

namespace host {

namespace {

// A settings file is a few lines; a line holds at most a long path.
constexpr SmallFileLimits SettingsFileLimits{64 * 1024, 8 * 1024};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Takes "C", "c", "C:" and "c:"; the size tests keep out words like "CD" or "C:\".
bool IsDriveLetter(const std::string& word) {
  const bool letter = !word.empty() && ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
  return letter && (word.size() == 1 || (word.size() == 2 && word[1] == ':'));
}

// The option a drive setting stands for, or a problem.
std::string DriveArgument(const SettingKey& key, const std::string& letter, const std::string& value,
                          std::string& problem) {
  const std::filesystem::path folder = ExpandHome(value);
  if (!folder.is_absolute()) {
    // substr(2) drops the option's dashes and substr(0, 1) the letter's colon, so "--drive" and
    // "c:" are named "drive c" in the message.
    problem = key.option.substr(2) + " " + letter.substr(0, 1) + " expects a full path or one starting with ~/, not " +
              Quoted(value);
    return {};
  }
  // "drive c: = /home/me/dos" gives "--drive=c=/home/me/dos": the colon goes, the letter's case
  // stays as written.
  return key.option + "=" + letter.substr(0, 1) + "=" + folder.string();
}

std::string FileArgument(const SettingKey& key, const std::string& value, std::string& problem) {
  const std::filesystem::path file = ExpandHome(value);
  if (!file.is_absolute()) {
    problem = key.noun + " must be a full path or start with ~/, not '" + value + "'";
    return {};
  }
  return key.option + "=" + file.string();
}

std::string YesNoArgument(const SettingKey& key, const std::string& value, std::string& problem) {
  const std::string answer = Lower(value);
  if (answer == "yes" || answer == "true" || answer == "on" || answer == "1") return key.option;
  // Empty with problem untouched: ParseSettings then records neither a setting nor a problem.
  if (answer == "no" || answer == "false" || answer == "off" || answer == "0") return {};
  problem = key.option.substr(2) + " expects yes or no, not " + Quoted(value);
  return {};
}

// "drive X, dosbox, scale and video".
std::string KeysNamed(const std::vector<SettingKey>& keys) {
  std::string named;
  for (size_t i = 0; i < keys.size(); ++i) {
    // The first key is tested before the last, so a single key gets no "and" in front.
    named += i == 0 ? "" : i + 1 == keys.size() ? " and " : ", ";
    named += keys[i].option.substr(2) + (keys[i].value == SettingValue::DriveFolder ? " X" : "");
  }
  return named;
}

// The key a line's words before "=" name: "scale", "drive C"; null for
// none.
const SettingKey* KeyOf(const std::vector<std::string>& words, const std::vector<SettingKey>& keys) {
  // Only the file's word is lowered, so "Scale" finds "--scale"; the options in keys must
  // themselves be in lower case to be found.
  const std::string name = words.empty() ? std::string() : Lower(words[0]);
  for (const SettingKey& key : keys) {
    if (name != key.option.substr(2)) continue;
    const bool drive = key.value == SettingValue::DriveFolder;
    // A drive key needs exactly a letter after it and other keys nothing, so "drive" alone or
    // "scale 2" names no key. The pointer returned points into keys and lasts only as long as that
    // vector.
    if (drive ? words.size() == 2 && IsDriveLetter(words[1]) : words.size() == 1) return &key;
  }
  return nullptr;
}

// The option one "key = value" line stands for; empty when it stands for
// none, with problem set when the line is wrong.
std::string SettingArgument(const std::string& line, const std::vector<SettingKey>& keys, std::string& problem) {
  // The first "=" splits the line, so a value may hold more of them: "dosbox = /a=b" has the value
  // "/a=b".
  const size_t equals = line.find('=');
  if (equals == std::string::npos) {
    problem = "expected 'key = value', not " + Quoted(line);
    return {};
  }
  const std::vector<std::string> words = Words(line.substr(0, equals));
  const std::string value = Trimmed(line.substr(equals + 1));
  const SettingKey* key = KeyOf(words, keys);
  if (key == nullptr) {
    problem = "unknown setting " + Quoted(Trimmed(line.substr(0, equals))) + "; the settings are " + KeysNamed(keys);
    return {};
  }
  if (value.empty()) {
    problem = Shortened(Trimmed(line.substr(0, equals))) + " expects a value";
    return {};
  }
  switch (key->value) {
    case SettingValue::DriveFolder:
      // words[1] exists here because KeyOf matches a DriveFolder key only with two words.
      return DriveArgument(*key, words[1], value, problem);
    case SettingValue::File:
      return FileArgument(*key, value, problem);
    case SettingValue::YesNo:
      return YesNoArgument(*key, value, problem);
    case SettingValue::Word:
      break;
  }
  // A Word value is passed on as it stands; whether it suits the option is not checked here.
  return key->option + "=" + value;
}

// The line's key sets drive C ("drive C =", "drive c: =").
bool SetsDriveC(const std::string& line) {
  // Only the key is looked at, so a line whose value is bad or absent counts too. A commented-out
  // "# drive C = ..." does not, and so stays in the file when the setting is written.
  const std::string trimmed = Trimmed(line);
  const size_t equals = trimmed.find('=');
  if (trimmed.empty() || trimmed[0] == '#' || equals == std::string::npos) return false;
  const std::vector<std::string> key = Words(trimmed.substr(0, equals));
  return key.size() == 2 && Lower(key[0]) == "drive" && IsDriveLetter(key[1]) && Lower(key[1].substr(0, 1)) == "c";
}

// The file's lines, each with its own line end; a last line without one
// gets one.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline removes only the "\n", so a "\r" stays in the line and CRLF files keep their line
  // ends: "a\r\nb" gives "a\r\n" and "b\n".
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

}  // namespace

SettingsFile ParseSettings(const std::filesystem::path& file, const std::string& text,
                           const std::vector<SettingKey>& keys) {
  SettingsFile settings;
  // Set before the loop, since SettingProblem takes the file's name from settings.
  settings.file = file;
  std::istringstream in(text);
  int number = 0;
  for (std::string raw; std::getline(in, raw);) {
    // Counted before blank lines and comments are skipped, so the number matches what an editor
    // shows.
    ++number;
    const std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#') continue;
    std::string problem;
    std::string argument = SettingArgument(line, keys, problem);
    if (!problem.empty()) {
      settings.problems.push_back(SettingProblem(settings, number, problem));
      settings.problemLines.push_back(number);
    } else if (!argument.empty()) {
      settings.settings.push_back({number, argument});
    }
  }
  return settings;
}

SettingsFile ReadSettingsFile(const std::filesystem::path& file, const std::vector<SettingKey>& keys) {
  const SmallFile read = ReadSmallFile(file, SettingsFileLimits);
  if (read.read) return ParseSettings(file, read.text, keys);
  SettingsFile none;
  none.file = file;
  if (!read.missing) {
    none.problems.push_back(file.string() + ": cannot be read, skipped: " + read.skipped);
    none.problemLines.push_back(0);
  }
  return none;
}

int KeepDriveCSetting(const std::filesystem::path& file, const std::filesystem::path& folder,
                      std::string& problem) {
  // The folder has to be a full path, since DriveArgument refuses a relative one when the file is
  // read again.
  const std::string setting = "drive C = " + folder.string();
  // A line break in the name would end the setting early and make its remainder a line of its own.
  if (setting.find_first_of("\r\n") != std::string::npos) {
    problem = "the folder's name holds a line break, which " + file.string() + " cannot hold";
    return 0;
  }
  const SmallFile read = ReadSmallFile(file, SettingsFileLimits);
  // Stopping here protects the file: going on with the empty text of a failed read would replace
  // all its lines by one. A missing file goes on, with no lines.
  if (!read.read && !read.missing) {
    problem = file.string() + " cannot be read, so drive C: was not kept in it: " + read.skipped;
    return 0;
  }
  std::vector<std::string> lines = LinesOf(read.text);
  // lines.size() stands for "not found". The loop runs to the end without a break, so the last
  // match wins.
  size_t at = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (SetsDriveC(lines[i])) at = i;
  // The new line takes the line end of the one it replaces; an added line gets "\n". at is tested
  // first because lines[at] does not exist when nothing was found.
  const std::string lineEnd = at < lines.size() && lines[at].ends_with("\r\n") ? "\r\n" : "\n";
  if (at == lines.size()) lines.emplace_back();
  lines[at] = setting + lineEnd;
  std::string text;
  for (const std::string& line : lines) text += line;
  std::error_code error;
  // The error is not looked at here; the reason in the message comes from ReplaceWholeFile.
  std::filesystem::create_directories(file.parent_path(), error);
  std::string reason;
  if (!pc::ReplaceWholeFile(file, reinterpret_cast<const uint8_t*>(text.data()), text.size(), &reason)) {
    problem = file.string() + ": drive C: could not be kept: " + reason;
    return 0;
  }
  // at counts from 0 and line numbers from 1: with the setting in the third of 5 lines at is 2 and
  // the result 3; with none, the added line is 6.
  return static_cast<int>(at) + 1;
}

std::string SettingProblem(const SettingsFile& settings, int line, const std::string& problem) {
  return settings.file.string() + ", line " + std::to_string(line) + ": " + problem;
}

}  // namespace host
