// Headless runs: the script is read and checked whole, then fed to the
// program at the moments it waits for input.
#include "frontends/headless/headless.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>

#include "frontends/frontends.h"
#include "pc/ascii.h"
#include "pc/dos.h"
#include "pc/hostfiles.h"
#include "pc/keys.h"
#include "pc/machine.h"

namespace headless {

namespace {

// ---- Parsing --------------------------------------------------------------

struct NamedKey {
  const char* name;
  std::string code;
};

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
  if (code == 0) return false;
  key = std::string(1, static_cast<char>(code));
  return true;
}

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

bool ParseWhole(const std::string& word, int& value) {
  const char* end = word.data() + word.size();
  auto [rest, problem] = std::from_chars(word.data(), end, value);
  return problem == std::errc() && rest == end;
}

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
    const size_t end = std::min(text.find_first_of(WordSpace, start), text.size());
    words.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(WordSpace, end);
  }
  return words;
}

bool EndsWithPng(const std::string& file) {
  return file.size() > 4 && pc::SameIgnoringCase(file.substr(file.size() - 4), ".png");
}

std::string ParseKeyLine(const std::vector<std::string>& args, ScriptLine& line) {
  if (args.size() != 1) return "key: expected one key, e.g. 'key Enter' or 'key L'";
  std::string key;
  if (!ParseKey(args[0], key)) return "key: unknown key '" + args[0] + "'";
  line.keys = {key};
  return {};
}

std::string ParseTypeLine(const std::string& rest, ScriptLine& line) {
  if (rest.empty()) return "type: nothing to type";
  for (size_t pos = 0; pos < rest.size();) {
    const size_t start = pos;
    char32_t cp = 0;
    std::string key;
    if (!pc::NextUtf8CodePoint(rest, pos, cp)) return "type: the text is not valid UTF-8";
    if (!CharacterKey(cp, key)) return "type: cannot type '" + rest.substr(start, pos - start) + "'";
    line.keys.push_back(key);
  }
  return {};
}

std::string ParsePointLine(const std::string& name, const std::vector<std::string>& args, ScriptLine& line) {
  const bool isClick = line.command == Command::Click;
  const bool countOk = args.size() == 2 || (isClick && args.size() == 3);
  if (!countOk) return isClick ? "click: expected X Y [right]" : "move: expected X Y";
  if (!ParseWhole(args[0], line.x)) return name + ": '" + args[0] + "' is not a whole number";
  if (!ParseWhole(args[1], line.y)) return name + ": '" + args[1] + "' is not a whole number";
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

std::string ParseFileLine(const std::string& name, const std::vector<std::string>& args, ScriptLine& line) {
  if (args.size() != 1) return name + ": expected FILE";
  line.file = args[0];
  return {};
}

// The command a line's first word names, from the table of commands.
bool FindCommand(const std::string& name, Command& command) {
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

// ---- Running --------------------------------------------------------------

struct RunnerState {
  const Script* script = nullptr;
  size_t next = 0;          // the line to carry out next
  size_t typed = 0;         // characters of a `type` line given so far
  int64_t ticksGiven = 0;   // ticks of a `wait` line given so far
  int keyPollsPastPress = 0;  // keyboard polls made while a left press waits
  bool clockMoved = false;    // a tick was given and the program has not polled the keyboard since
  int mousePollsSinceTick = 0;
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
};

RunnerState runner;

// A left press that a program waiting only for keys never reads stays
// counted by the driver (a later mouse poll will see it), and after a few
// keyboard polls no longer holds the script back.
constexpr int KeyPollsThatIgnoreAPress = 3;

bool ProgramWaits() {
  const pc::MachineState& m = pc::machine;
  bool pressPending = m.mouse.pressCount[0] != 0 && runner.keyPollsPastPress < KeyPollsThatIgnoreAPress;
  return m.keyboard.empty() && !pressPending && m.polls.nothingStreak >= 2;
}

void CountKeyPollsPastPress(pc::PollKind kind) {
  if (pc::machine.mouse.pressCount[0] == 0)
    runner.keyPollsPastPress = 0;
  else if (kind == pc::PollKind::Key)
    ++runner.keyPollsPastPress;
}

// A tick is given at a keyboard poll; the program handles the clock after
// that poll (the editor's animation step comes after its mouse poll), so the
// script goes on at the next keyboard poll. A loop that only polls the mouse
// is let go on after a few polls.
constexpr int MousePollsThatHandleATick = 4;

bool HandlingTheClock(pc::PollKind kind) {
  if (!runner.clockMoved) return false;
  if (kind == pc::PollKind::MousePress && ++runner.mousePollsSinceTick < MousePollsThatHandleATick) return true;
  runner.clockMoved = false;
  runner.mousePollsSinceTick = 0;
  return false;
}

bool IsObservation(const ScriptLine& line) {
  return line.command == Command::Screenshot || line.command == Command::Pixels ||
         line.command == Command::Text || line.command == Command::Pointer;
}

void Observe(const ScriptLine& line) {
  bool written = true;
  std::string problem;
  const std::filesystem::path file = pc::PathFromUtf8(line.file);
  switch (line.command) {
    case Command::Screenshot: written = pc::WriteScreenshotPng(file, line.withPointer, &problem); break;
    case Command::Pixels: written = pc::WritePixels(file, &problem); break;
    case Command::Text: written = pc::WriteTextView(file, &problem); break;
    case Command::Pointer: {
      const pc::MouseDriverState& mouse = pc::machine.mouse;
      *runner.out << "pointer " << mouse.x << ' ' << mouse.y << ' '
                  << (mouse.visibility >= 0 ? "shown" : "hidden") << std::endl;
      break;
    }
    default: break;
  }
  if (!written) {
    *runner.err << "tonnager: " << runner.script->name << ':' << line.lineNumber
                << ": cannot write " << line.file << ": " << problem << std::endl;
    EndProgram(2);
  }
}

void GiveInput(const ScriptLine& line, pc::PollKind kind) {
  switch (line.command) {
    case Command::Key:
      pc::PushKey(line.keys[0]);
      ++runner.next;
      break;
    case Command::Type:
      pc::PushKey(line.keys[runner.typed++]);
      if (runner.typed == line.keys.size()) {
        runner.typed = 0;
        ++runner.next;
      }
      break;
    case Command::Move:
      pc::MoveMouse(line.x, line.y);
      ++runner.next;
      break;
    case Command::Click:
      pc::MoveMouse(line.x, line.y);
      pc::PressMouseButton(line.button);
      ++runner.next;
      break;
    case Command::Wait:
      if (kind != pc::PollKind::Key) break;
      pc::AdvanceClockTick();
      runner.clockMoved = true;
      if (++runner.ticksGiven >= line.ticks) {
        runner.ticksGiven = 0;
        ++runner.next;
      }
      break;
    default: break;
  }
}

void ScriptPollHook(pc::PollKind kind) {
  CountKeyPollsPastPress(kind);
  if (HandlingTheClock(kind) || !ProgramWaits()) return;
  const std::vector<ScriptLine>& lines = runner.script->lines;
  while (runner.next < lines.size()) {
    const ScriptLine& line = lines[runner.next];
    if (IsObservation(line)) {
      Observe(line);
      ++runner.next;
    } else if (line.command == Command::Wait && line.ticks == 0) {
      ++runner.next;
    } else {
      GiveInput(line, kind);
      return;
    }
  }
  EndProgram(0);
}

struct HookRemover {
  ~HookRemover() {
    pc::SetPollHook(nullptr);
    runner = RunnerState{};
  }
};

struct ReadResult {
  std::string problem;  // empty when the text was read
  bool tooLarge = false;
};

// Reads with read(buffer, size) (bytes read, 0 at the end, -1 on failure)
// until the end, or until the line being read is longer than a line may be,
// which ParseScript then refuses with its number.
template <typename Read>
ReadResult ReadBounded(Read read, std::string& text) {
  char buffer[65536];
  size_t lineBytes = 0;
  for (;;) {
    const long got = read(buffer, sizeof buffer);
    if (got < 0) return {pc::ErrnoReason(errno)};
    if (got == 0) return {};
    for (long i = 0; i < got; ++i) {
      text += buffer[i];
      lineBytes = buffer[i] == '\n' ? 0 : lineBytes + 1;
      if (lineBytes > MaxScriptLineBytes + 1) return {};  // +1: room for a CR
    }
    if (text.size() > MaxScriptBytes) return {"the script is larger than " + std::to_string(MaxScriptBytes >> 20) + " MiB", true};
  }
}

ReadResult ReadStandardInput(std::string& text) {
  std::streambuf* in = std::cin.rdbuf();
  return ReadBounded([in](char* buffer, size_t size) { return long(in->sgetn(buffer, std::streamsize(size))); },
                     text);
}

// Only a regular file is read; a folder, FIFO or device is refused unopened.
ReadResult ReadRegularFile(const std::string& path, std::string& text) {
  pc::EntryStatus status;
  if (!pc::PathStatus(pc::PathFromUtf8(path), status)) return {pc::ErrnoReason(errno)};
  if (status.type != pc::EntryType::Regular) return {pc::EntryKind(status.type)};
  const int fd = pc::OpenExisting(pc::PathFromUtf8(path), false);
  if (fd < 0) return {pc::ErrnoReason(errno)};
  ReadResult result;
  if (!pc::HandleStatus(fd, status) || status.type != pc::EntryType::Regular) {
    result.problem = "it is not a regular file";
  } else {
    int64_t offset = 0;
    result = ReadBounded(
        [fd, &offset](char* buffer, size_t size) {
          const int64_t got = pc::ReadAt(fd, buffer, size, offset);
          if (got > 0) offset += got;
          return long(got);
        },
        text);
  }
  ::close(fd);
  return result;
}

bool ReadScriptFile(const std::string& path, const std::string& name, std::string& text, std::ostream& err) {
  const ReadResult result = path == "-" ? ReadStandardInput(text) : ReadRegularFile(path, text);
  if (result.problem.empty()) return true;
  if (result.tooLarge)  // at the line that holds the first byte past the bound
    err << "tonnager: " << name << ':' << std::count(text.begin(), text.begin() + MaxScriptBytes, '\n') + 1
        << ": " << result.problem << std::endl;
  else
    err << "tonnager: cannot read script " << path << ": " << result.problem << std::endl;
  return false;
}

}  // namespace

std::vector<std::string> KeyNames() {
  std::vector<std::string> names;
  for (const NamedKey& key : NamedKeys()) names.emplace_back(key.name);
  return names;
}

bool ParseScript(const std::string& text, const std::string& name, Script& script,
                 std::string& error) {
  script = Script{name, {}};
  int number = 0;
  for (size_t next = 0; next < text.size();) {
    const size_t end = std::min(text.find('\n', next), text.size());
    std::string raw = text.substr(next, end - next);
    next = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.size() > MaxScriptLineBytes) {
      error = name + ":" + std::to_string(number) + ": the line is longer than " +
              std::to_string(MaxScriptLineBytes) + " bytes";
      return false;
    }
    const size_t start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') continue;
    const size_t wordEnd = std::min(raw.find_first_of(" \t", start), raw.size());
    const std::string command = raw.substr(start, wordEnd - start);
    const std::string rest = wordEnd < raw.size() ? raw.substr(wordEnd + 1) : std::string();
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

int RunScript(const Script& script, const std::function<void()>& program, std::ostream& out,
              std::ostream& err) {
  pc::ResetMachine();
  HookRemover remover;
  runner = RunnerState{};
  runner.script = &script;
  runner.out = &out;
  runner.err = &err;
  pc::SetPollHook(ScriptPollHook);
  try {
    program();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}

int RunScript(const Script& script, const std::function<void()>& program) {
  return RunScript(script, program, std::cout, std::cerr);
}

int RunScriptText(const std::string& text, const std::function<void()>& program,
                  std::ostream& out, std::ostream& err) {
  Script script;
  std::string error;
  if (!ParseScript(text, "script", script, error)) {
    err << "tonnager: " << error << std::endl;
    return 2;
  }
  return RunScript(script, program, out, err);
}

int RunScriptText(const std::string& text, const std::function<void()>& program) {
  return RunScriptText(text, program, std::cout, std::cerr);
}

}  // namespace headless

int RunHeadless(const FrontEndOptions& options, const std::function<void()>& program) {
  const std::string name = options.scriptPath == "-" ? "stdin" : options.scriptPath;
  std::string text;
  if (!headless::ReadScriptFile(options.scriptPath, name, text, std::cerr)) return 2;
  headless::Script script;
  std::string error;
  if (!headless::ParseScript(text, name, script, error)) {
    std::cerr << "tonnager: " << error << std::endl;
    return 2;
  }
  return headless::RunScript(script, [&] {
    pc::MapDrives(options.drives);
    pc::SetProgramFileFolders(options.programFiles);
    pc::SetInitialVariantPath(options.initialVariantPath);
    pc::SetInitialVariantFile(options.initialVariantFile);
    program();
  });
}
