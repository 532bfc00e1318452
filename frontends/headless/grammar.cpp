// The script's commands, spelled once: the parser takes their names from
// here, `tonnager --help` prints them, and the manual page and the README
// are checked against them.
#include <sstream>
#include <string>

#include "frontends/headless/headless.h"

namespace headless {

namespace {

// The usage lists each command with its arguments, then what it does from
// this column on, in lines of at most UsageWidth characters.
constexpr size_t DescriptionColumn = 21;
constexpr size_t UsageWidth = 77;

// The names besides a character that `key` takes, the function keys as a
// range.
std::string NamedKeysText() {
  std::string text;
  for (const std::string& name : KeyNames()) {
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

}  // namespace headless
