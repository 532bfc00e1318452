// Scripted runs without a window, for `tonnager --headless` and for tests
// that drive a piece of the program in-process.
//
// A script is one command a line; blank lines and lines starting with # are
// skipped. The commands, their arguments and what each does are in one
// table, ScriptCommands() below, which `tonnager --help` prints.
//
// Input is handed over only while the program waits: at a keyboard or mouse
// press poll made when no key is waiting, no left press is counted (or the
// program has made three keyboard polls without reading it) and the two
// polls before it found nothing. At such a poll the observations that
// come next are made, then the next input is given (one key, one character
// of a `type`, one tick of a `wait` at a keyboard poll). After a tick the
// script goes on only at the program's next keyboard poll, once it has
// handled the clock. When the script is used up at such a poll, the program
// ends with status 0.
//
// Observations are written only to a regular file or a new name.
//
// Example, in a test:
//   headless::Script script;
//   std::string error;
//   ASSERT_TRUE(headless::ParseScript("key Y\n", "test", script, error));
//   float answer = -1;
//   int status = headless::RunScript(script, [&] { answer = AskYesNo(); });
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace headless {

enum class Command { Key, Type, Move, Click, Wait, Screenshot, Pixels, Text, Pointer };

struct ScriptLine {
  int lineNumber = 0;
  Command command = Command::Key;
  std::vector<std::string> keys;  // Key: one; Type: one per character
  int x = 0, y = 0;               // Move, Click
  int button = 0;                 // Click: 0 left, 1 right
  int64_t ticks = 0;              // Wait: round(S * 18.2065)
  std::string file;               // Screenshot, Pixels, Text
  bool withPointer = false;       // Screenshot
};

// A command as scripts write it and as the usage and the manual page
// describe it.
struct CommandSpelling {
  Command command;
  std::string name;         // the first word of its lines
  std::string arguments;    // as the usage writes them; "" when none
  std::string description;  // what it does, in one sentence
  std::string Form() const;  // the name and the arguments
};

// Every command, in the order the usage lists them.
const std::vector<CommandSpelling>& ScriptCommands();
// The names that `key` takes besides a character, in the usage's order.
std::vector<std::string> KeyNames();
// The script's part of `tonnager --help`: each command, its arguments and
// what it does, and the bounds of a script.
std::string ScriptUsage();

struct Script {
  std::string name;  // shown in messages: "name:line: ..."
  std::vector<ScriptLine> lines;
};

// Longer lines, larger scripts and longer waits are refused.
constexpr size_t MaxScriptLineBytes = 4096;  // without the line end
constexpr size_t MaxScriptBytes = size_t(4) << 20;
constexpr double MaxWaitSeconds = 600;

// Checks and translates the whole script. On the first bad line gives false
// and error = "NAME:LINE: what is wrong"; script is then incomplete.
bool ParseScript(const std::string& text, const std::string& name, Script& script,
                 std::string& error);

// Resets the machine, runs program under the script and gives the exit
// status: 0 when program returns or the script is used up, else the status
// of EndProgram (2 when an observation file cannot be written, reported on
// err). `pointer` lines print to out. The poll hook is removed afterwards.
int RunScript(const Script& script, const std::function<void()>& program,
              std::ostream& out, std::ostream& err);
int RunScript(const Script& script, const std::function<void()>& program);

// ParseScript then RunScript; a bad script is reported on err and gives 2
// without running program.
int RunScriptText(const std::string& text, const std::function<void()>& program,
                  std::ostream& out, std::ostream& err);
int RunScriptText(const std::string& text, const std::function<void()>& program);

}  // namespace headless
