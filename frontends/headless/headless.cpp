// Headless runs: the script is read and checked whole, then fed to the
// program at the moments it waits for input.
#include "frontends/headless/headless.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iostream>

#include "frontends/frontends.h"
#include "hostio/hostfiles.h"
#include "pc/dos.h"
#include "pc/machine.h"

namespace headless {

namespace {

struct RunnerState {
  // Not owned: the script must outlive the run, and HookRemover clears the pointer at its end.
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

// Kept at file level because the poll hook receives nothing but the kind of poll. It therefore
// serves one run at a time.
RunnerState runner;

// A left press that a program waiting only for keys never reads stays
// counted by the driver (a later mouse poll will see it), and after a few
// keyboard polls no longer holds the script back.
constexpr int KeyPollsThatIgnoreAPress = 3;

// The next line waits until the queued keys are taken, a left press has been read or given up on,
// and at least two polls in a row have found nothing.
bool ProgramWaits() {
  const pc::MachineState& m = pc::machine;
  bool pressPending = m.mouse.pressCount[0] != 0 && runner.keyPollsPastPress < KeyPollsThatIgnoreAPress;
  return m.keyboard.empty() && !pressPending && m.polls.nothingStreak >= 2;
}

// Runs ahead of ProgramWaits at each poll, so with a press left unread the first two keyboard
// polls still hold the script back and the third lets it go. Once the press is read, the count
// starts again from 0.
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
  // After a tick, mouse polls 1 to 3 hold the script back and the fourth releases it. A poll of
  // another kind releases it at once, without being counted.
  if (kind == pc::PollKind::MousePress && ++runner.mousePollsSinceTick < MousePollsThatHandleATick) return true;
  runner.clockMoved = false;
  runner.mousePollsSinceTick = 0;
  return false;
}

bool IsObservation(const ScriptLine& line) {
  return line.command == Command::Screenshot || line.command == Command::Pixels ||
         line.command == Command::Text || line.command == Command::Pointer;
}

// Screenshot, pixels and text files are written at the moment the line is reached. A failed write
// ends the run with status 2 instead of going on without the file.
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
    // Status 2 is also what an unreadable or faulty script gives.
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
      // One character a call: ProgramWaits asks for an empty keyboard queue, so the next is pushed
      // only after this one is taken. ParseTypeLine refuses an empty text, so there is at least
      // one key.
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
      // At other polls nothing is given and the line stays current, so the tick is tried again at
      // a later poll.
      if (kind != pc::PollKind::Key) break;
      pc::AdvanceClockTick();
      runner.clockMoved = true;
      // For a wait of 3 ticks the count goes 1, 2, 3 and the third moves on to the next line.
      // Waits of 0 ticks do not get this far.
      if (++runner.ticksGiven >= line.ticks) {
        runner.ticksGiven = 0;
        ++runner.next;
      }
      break;
    default: break;
  }
}

void ScriptPollHook(pc::PollKind kind) {
  // Must come before the early return, or the polls made while the script is held back would go
  // uncounted and an unread press could block it for good.
  CountKeyPollsPastPress(kind);
  if (HandlingTheClock(kind) || !ProgramWaits()) return;
  const std::vector<ScriptLine>& lines = runner.script->lines;
  // Observations and empty waits are carried out in a row at one poll; the first input line gives
  // its input and returns, so the program can react before a following observation looks at the
  // screen.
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
  // Reached only when the program waits again after the last input, so that input has been handled
  // before the run ends.
  EndProgram(0);
}

// A destructor does the clearing so that it also happens when the program leaves by an exception,
// and no hook stays behind with pointers to a finished run's script and streams.
struct HookRemover {
  ~HookRemover() {
    pc::SetPollHook(nullptr);
    runner = RunnerState{};
  }
};

struct ReadResult {
  std::string problem;  // empty when the text was read
  // Set along with problem; ReadScriptFile then names the line where the bound is passed.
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
      // Stops at MaxScriptLineBytes + 2 bytes. Even if the last is a CR that ParseScript strips,
      // one byte too many remains, so the line is refused there although no problem is reported
      // here.
      if (lineBytes > MaxScriptLineBytes + 1) return {};  // +1: room for a CR
    }
    // Tested after each buffer, so text can exceed the bound by up to one buffer. A script of
    // exactly MaxScriptBytes is accepted.
    if (text.size() > MaxScriptBytes) return {"the script is larger than " + std::to_string(MaxScriptBytes >> 20) + " MiB", true};
  }
}

ReadResult ReadStandardInput(std::string& text) {
  std::streambuf* in = std::cin.rdbuf();
  // sgetn fills the whole buffer unless the input ends, so a result of 0 does mean the end.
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
  // Checked again on the opened handle, because the path may have come to name something else
  // since the first check.
  if (!pc::HandleStatus(fd, status) || status.type != pc::EntryType::Regular) {
    result.problem = "it is not a regular file";
  } else {
    int64_t offset = 0;
    result = ReadBounded(
        [fd, &offset](char* buffer, size_t size) {
          const int64_t got = pc::ReadAt(fd, buffer, size, offset);
          // ReadAt is told where to read, so the position is carried along here; a failure's -1
          // must not move it.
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
  // tooLarge guarantees more than MaxScriptBytes characters in text, which the count up to that
  // position depends on.
  if (result.tooLarge)  // at the line that holds the first byte past the bound
    err << "tonnager: " << name << ':' << std::count(text.begin(), text.begin() + MaxScriptBytes, '\n') + 1
        << ": " << result.problem << std::endl;
  else
    err << "tonnager: cannot read script " << path << ": " << result.problem << std::endl;
  return false;
}

}  // namespace

int RunScript(const Script& script, const std::function<void()>& program, std::ostream& out,
              std::ostream& err) {
  // The reset comes before the hook is set and before program runs, so each run starts from a
  // fresh machine with its own hook.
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
  // A program that returns by itself gives 0, even if script lines are left.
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
    pc::PrepareMachine(options);
    program();
  });
}
