// The script's grammar: its commands, spelled once (`tonnager --help` prints
// them, and the manual page and the README are checked against them), and
// the parser that turns a script into lines of those commands.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "frontends/headless/headless.h"
#include "pc/ascii.h"
#include "pc/keys.h"
#include "pc/machine.h"

namespace headless {

namespace {

// One named key of the script: name as the usage prints it, code as the string that goes into
// ScriptLine::keys and is later pushed as a single key.
struct NamedKey {
  const char* name;
  std::string code;
};

// The table is built on the first call and its order shows: KeyNames passes it on as it is, and
// NamedKeysText counts on F1 to F10 standing in sequence to shorten them to a range.
const std::vector<NamedKey>& NamedKeys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> k = {
        {"Enter", {key::Enter}},   {"Esc", {key::Esc}}, {"Backspace", {key::Backspace}},
        {"Tab", {key::Tab}},       {"Space", " "},
        {"Up", pc::ExtendedKey(scan::Up)},             {"Down", pc::ExtendedKey(scan::Down)},
        {"Left", pc::ExtendedKey(scan::Left)},         {"Right", pc::ExtendedKey(scan::Right)},
        {"CtrlLeft", pc::ExtendedKey(scan::CtrlLeft)}, {"CtrlRight", pc::ExtendedKey(scan::CtrlRight)},
        {"Home", pc::ExtendedKey(scan::Home)},         {"End", pc::ExtendedKey(scan::End)},
        {"PgUp", pc::ExtendedKey(scan::PgUp)},         {"PgDn", pc::ExtendedKey(scan::PgDn)},
        {"Ins", pc::ExtendedKey(scan::Ins)},           {"Del", pc::ExtendedKey(scan::Del)},
    };
    static const char* const functionKeys[] = {"F1", "F2", "F3", "F4", "F5",
                                               "F6", "F7", "F8", "F9", "F10"};
    // Needs the scan codes of F1 to F10 to be consecutive: i = 9 gives scan::F1 + 9 for F10.
    for (int i = 0; i < 10; ++i)
      k.push_back({functionKeys[i], pc::ExtendedKey(static_cast<uint8_t>(scan::F1 + i))});
    return k;
  }();
  return keys;
}

// The key a character of the script stands for: printable ASCII and Tab as
// they are, other characters through code page 437.
bool CharacterKey(char32_t cp, std::string& key) {
  const uint8_t code = cp == '\t' ? uint8_t(key::Tab) : pc::Cp437FromUnicode(cp);
  // 0 is taken to mean that the character has no key, so a NUL in a script can't be typed either.
  if (code == 0) return false;
  key = std::string(1, static_cast<char>(code));
  return true;
}

// Names are tried first and ignore case, so "enter" and "ENTER" are the same key. Otherwise the
// word must be exactly one character: "F" is the letter, "F1" the function key, and "F11" fails
// because two bytes are left after the first character. key is set only on success.
bool ParseKey(const std::string& word, std::string& key) {
  for (const NamedKey& named : NamedKeys()) {
    if (pc::SameIgnoringCase(word, named.name)) {
      key = named.code;
      return true;
    }
  }
  size_t pos = 0;
  char32_t cp = 0;
  return pc::NextUtf8CodePoint(word, pos, cp) && pos == word.size() && cp != ' ' && CharacterKey(cp, key);
}

// from_chars takes a minus sign but no plus sign or leading white space, and reports a number that
// overflows int. rest == end refuses trailing characters, as in "12a". Nothing here checks that a
// coordinate lies on the screen.
bool ParseWhole(const std::string& word, int& value) {
  const char* end = word.data() + word.size();
  auto [rest, problem] = std::from_chars(word.data(), end, value);
  return problem == std::errc() && rest == end;
}

// from_chars also reads "inf" and "nan", which isfinite turns away. Exponents pass, so "1e2" is
// 100 seconds; both 0 and MaxWaitSeconds are accepted.
bool ParseSeconds(const std::string& word, double& seconds) {
  const char* end = word.data() + word.size();
  auto [rest, problem] = std::from_chars(word.data(), end, seconds);
  return problem == std::errc() && rest == end && std::isfinite(seconds) && seconds >= 0 &&
         seconds <= MaxWaitSeconds;
}

// The white space that separates words, as the C locale classes it.
constexpr const char* WordSpace = " \t\n\v\f\r";

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  for (size_t start = text.find_first_not_of(WordSpace); start != std::string::npos;) {
    // The last word has no white space after it; min turns npos into the text's end, where the
    // next search finds nothing and the loop stops.
    const size_t end = std::min(text.find_first_of(WordSpace, start), text.size());
    words.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(WordSpace, end);
  }
  return words;
}

// More than four characters are required, so ".png" alone is refused; the ending ignores case.
bool EndsWithPng(const std::string& file) {
  return file.size() > 4 && pc::SameIgnoringCase(file.substr(file.size() - 4), ".png");
}

// Like the other line parsers, gives "" on success, else a message without the script's name and
// line number, which ParseScript puts in front.
std::string ParseKeyLine(const std::vector<std::string>& args, ScriptLine& line) {
  if (args.size() != 1) return "key: expected one key, e.g. 'key Enter' or 'key L'";
  std::string key;
  if (!ParseKey(args[0], key)) return "key: unknown key '" + args[0] + "'";
  line.keys = {key};
  return {};
}

// Works on the raw rest of the line, not on its words, so spaces within and after the text are
// typed too. Key names mean nothing here: "type Enter" gives five keys. At least one key must
// result, since GiveInput takes keys[typed] without checking for an empty list.
std::string ParseTypeLine(const std::string& rest, ScriptLine& line) {
  if (rest.empty()) return "type: nothing to type";
  for (size_t pos = 0; pos < rest.size();) {
    // Kept so that the message can quote the whole character, which may be several bytes long.
    const size_t start = pos;
    char32_t cp = 0;
    std::string key;
    if (!pc::NextUtf8CodePoint(rest, pos, cp)) return "type: the text is not valid UTF-8";
    if (!CharacterKey(cp, key)) return "type: cannot type '" + rest.substr(start, pos - start) + "'";
    line.keys.push_back(key);
  }
  return {};
}

// Serves both `move` and `click`, told apart by line.command, which must be set already. Without a
// third word button keeps its default 0, the left one.
std::string ParsePointLine(const std::string& name, const std::vector<std::string>& args, ScriptLine& line) {
  const bool isClick = line.command == Command::Click;
  const bool countOk = args.size() == 2 || (isClick && args.size() == 3);
  if (!countOk) return isClick ? "click: expected X Y [right]" : "move: expected X Y";
  if (!ParseWhole(args[0], line.x)) return name + ": '" + args[0] + "' is not a whole number";
  if (!ParseWhole(args[1], line.y)) return name + ": '" + args[1] + "' is not a whole number";
  // Only a click gets here with three words, as countOk has refused them for a move.
  if (args.size() == 3) {
    if (args[2] != "right") return "click: expected 'right' after X Y, not '" + args[2] + "'";
    line.button = 1;
  }
  return {};
}

std::string ParseWaitLine(const std::vector<std::string>& args, ScriptLine& line) {
  double seconds = 0;
  if (args.size() != 1) return "wait: expected a number of seconds";
  if (!ParseSeconds(args[0], seconds))
    return "wait: '" + args[0] + "' is not a number of seconds from 0 to " + std::to_string(int(MaxWaitSeconds));
  // Rounds to the nearest tick at about 18.2 a second: 0.1 s is 1.82 and becomes 2 ticks, 0.02 s
  // is 0.36 and becomes 0, which the runner passes over without giving a tick.
  line.ticks = std::llround(seconds * pc::TicksPerSecond);
  return {};
}

std::string ParseScreenshotLine(const std::vector<std::string>& args, ScriptLine& line) {
  const bool shapeOk = args.size() == 1 || (args.size() == 2 && args[1] == "pointer");
  if (!shapeOk) return "screenshot: expected FILE.png [pointer]";
  if (!EndsWithPng(args[0])) return "screenshot: the file name must end in .png";
  line.file = args[0];
  line.withPointer = args.size() == 2;
  return {};
}

// Words splits at white space, so a file name that contains a space counts as two arguments and is
// refused.
std::string ParseFileLine(const std::string& name, const std::vector<std::string>& args, ScriptLine& line) {
  if (args.size() != 1) return name + ": expected FILE";
  line.file = args[0];
  return {};
}

// The command a line's first word names, from the table of commands.
bool FindCommand(const std::string& name, Command& command) {
  // Spelling must match exactly, unlike key names: "Key" is an unknown command.
  for (const CommandSpelling& spelling : ScriptCommands()) {
    if (spelling.name == name) {
      command = spelling.command;
      return true;
    }
  }
  return false;
}

// Fills line from the command and its arguments; gives "" or what is wrong.
std::string ParseCommand(const std::string& name, const std::string& rest, ScriptLine& line) {
  // Sets line.command as well, which the switch below and ParsePointLine depend on.
  if (!FindCommand(name, line.command)) return "unknown command '" + name + "'";
  const std::vector<std::string> args = Words(rest);
  switch (line.command) {
    case Command::Key: return ParseKeyLine(args, line);
    case Command::Type: return ParseTypeLine(rest, line);
    case Command::Move:
    case Command::Click: return ParsePointLine(name, args, line);
    case Command::Wait: return ParseWaitLine(args, line);
    case Command::Screenshot: return ParseScreenshotLine(args, line);
    case Command::Pixels:
    case Command::Text: return ParseFileLine(name, args, line);
    case Command::Pointer: return args.empty() ? "" : "pointer: takes nothing after it";
  }
  return {};
}

// The usage lists each command with its arguments, then what it does from
// this column on, in lines of at most UsageWidth characters.
constexpr size_t DescriptionColumn = 21;
constexpr size_t UsageWidth = 77;

// The names besides a character that `key` takes, the function keys as a
// range.
std::string NamedKeysText() {
  std::string text;
  for (const std::string& name : KeyNames()) {
    // True for F2 to F9, which are left out; F2 leaves " ..." in their place, so the text reads
    // "F1 ... F10". Another key name starting with F would be dropped as well.
    const bool functionKeyInside = name.size() >= 2 && name[0] == 'F' && name != "F1" && name != "F10";
    if (name == "F2") text += " ...";
    if (!functionKeyInside) text += (text.empty() ? "" : " ") + name;
  }
  return text;
}

// text from DescriptionColumn on, broken between words before UsageWidth.
void AppendWrapped(std::string& out, const std::string& text) {
  std::istringstream words(text);
  size_t column = DescriptionColumn;
  for (std::string word; words >> word;) {
    // The first test keeps a word too long for the width from leaving an empty line before it;
    // such a word simply runs over. At column 70 a word of 6 still fits (70 + 1 + 6 = 77), one of
    // 7 goes to the next line.
    if (column > DescriptionColumn && column + 1 + word.size() > UsageWidth) {
      out += "\n" + std::string(DescriptionColumn, ' ');
      column = DescriptionColumn;
    }
    if (column > DescriptionColumn) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
  }
  out += '\n';
}

}  // namespace

// Both the parser and the usage read this table. A new entry is recognised by FindCommand at once,
// but also needs a case in ParseCommand and in the runner.
const std::vector<CommandSpelling>& ScriptCommands() {
  static const std::vector<CommandSpelling> commands = {
      {Command::Key, "key", "K", "one key: a character, or " + NamedKeysText()},
      {Command::Type, "type", "TEXT", "each character of TEXT, one key after another"},
      {Command::Move, "move", "X Y", "the pointer to pixel (X, Y)"},
      {Command::Click, "click", "X Y [right]",
       "move there, then press and release the left (or right) button"},
      {Command::Wait, "wait", "S",
       "S seconds pass with no input (S from 0 to " + std::to_string(int(MaxWaitSeconds)) + ")"},
      {Command::Screenshot, "screenshot", "FILE.png [pointer]",
       "the screen as 640x480 RGB; the pointer only if asked"},
      {Command::Pixels, "pixels", "FILE", "the 307200 attribute numbers, one byte a pixel"},
      {Command::Text, "text", "FILE", "the text grid, 30 or 60 lines of 80 characters, UTF-8"},
      {Command::Pointer, "pointer", "", "prints 'pointer X Y shown' or 'pointer X Y hidden'"},
  };
  return commands;
}

std::string CommandSpelling::Form() const {
  return arguments.empty() ? name : name + " " + arguments;
}

std::string ScriptUsage() {
  std::string out =
      "Script commands, one a line (blank lines and lines starting with # are\n"
      "skipped):\n";
  for (const CommandSpelling& command : ScriptCommands()) {
    const std::string form = "  " + command.Form();
    out += form;
    // At least two spaces must separate form and description. "  click X Y [right]" has 19
    // characters and just fits; "  screenshot FILE.png [pointer]" has 31, so its description
    // starts on a line of its own.
    if (form.size() + 2 <= DescriptionColumn)
      out += std::string(DescriptionColumn - form.size(), ' ');
    else
      out += "\n" + std::string(DescriptionColumn, ' ');
    AppendWrapped(out, command.description);
  }
  return out +
         "Input is given only while the program waits for it; the run ends when the\n"
         "script is used up. The script is a regular file or standard input of at most\n" +
         std::to_string(MaxScriptBytes >> 20) + " MiB, each line at most " + std::to_string(MaxScriptLineBytes) +
         " bytes. Observations are written only to a\n"
         "regular file or a new name, never through a link or into a FIFO or device.\n";
}

std::vector<std::string> KeyNames() {
  std::vector<std::string> names;
  for (const NamedKey& key : NamedKeys()) names.emplace_back(key.name);
  return names;
}

bool ParseScript(const std::string& text, const std::string& name, Script& script,
                 std::string& error) {
  // Drops whatever the caller's script held before.
  script = Script{name, {}};
  int number = 0;
  for (size_t next = 0; next < text.size();) {
    const size_t end = std::min(text.find('\n', next), text.size());
    std::string raw = text.substr(next, end - next);
    next = end + 1;
    // Blank and comment lines count too, so messages give the line's number in the file.
    ++number;
    // Done before the length check, so a full line with a CR LF ending is still accepted.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Comes before comments are skipped, so an overlong comment is refused too. ReadBounded relies
    // on this check: it stops reading inside an overlong line without reporting a problem.
    if (raw.size() > MaxScriptLineBytes) {
      error = name + ":" + std::to_string(number) + ": the line is longer than " +
              std::to_string(MaxScriptLineBytes) + " bytes";
      return false;
    }
    const size_t start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') continue;
    const size_t wordEnd = std::min(raw.find_first_of(" \t", start), raw.size());
    const std::string command = raw.substr(start, wordEnd - start);
    // Takes off only the one space or tab after the command; with two spaces after `type`, the
    // second is typed.
    const std::string rest = wordEnd < raw.size() ? raw.substr(wordEnd + 1) : std::string();
    // A new ScriptLine each time, because the parsers leave unset fields at their defaults and
    // ParseTypeLine appends to keys.
    ScriptLine line;
    line.lineNumber = number;
    const std::string problem = ParseCommand(command, rest, line);
    if (!problem.empty()) {
      error = name + ":" + std::to_string(number) + ": " + problem;
      return false;
    }
    script.lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace headless
