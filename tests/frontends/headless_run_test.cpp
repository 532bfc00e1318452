// Headless delivery: the script feeds the program only while it waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "frontends/frontends.h"
#include "frontends/headless/headless.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "support/system.h"

namespace {

// Runs small programs under scripted input and checks what reaches them through key reads, the
// mouse interrupt and the timer. RunWith hands a script's text and a callable to
// headless::RunScriptText, and passes back the status and, when asked, the two output streams.
// EventRecorder is the usual callable: it polls until it reads "Q", or until the script runs out
// and the run ends from within a poll. Since the run works on the global pc::machine, tests can
// also look there afterwards. HeadlessFilesTest adds a temporary folder for scripts and for the
// files that observations write.
int16_t PressCount(int16_t& x, int16_t& y) {
  RegType in, out;
  // Function 5 hands over the presses counted since the last such call and clears the count, so a
  // polling loop sees each click once.
  in.AX = 5;
  SoftwareInterrupt(0x33, in, out);
  x = out.CX;
  y = out.DX;
  return out.BX;
}

void MouseCall(int16_t function) {
  RegType in, out;
  in.AX = function;
  SoftwareInterrupt(0x33, in, out);
}

// Polls as the program's waits do: a key read, then the left button's count.
// Records what arrives; 'S' shows the pointer, 'H' hides it, 'Q' ends.
struct EventRecorder {
  // One entry per arrival, "key K" or "click X Y", so that a test can compare order and content in
  // one go.
  std::vector<std::string> events;
  bool flushAfterEachKey = false;

  void operator()() {
    for (;;) {
      const std::string key = ReadKey();
      if (!key.empty()) {
        events.push_back("key " + key);
        if (key == "S") MouseCall(1);
        if (key == "H") MouseCall(2);
        if (key == "Q") return;
        // The drain stops at the first empty read, as in programs that clear typed-ahead keys
        // before they go on.
        if (flushAfterEachKey)
          while (!ReadKey().empty()) {
          }
      }
      int16_t x = 0, y = 0;
      // Presses gathered by one poll make one entry, however many they are; the count itself is
      // not recorded.
      if (PressCount(x, y) > 0) events.push_back("click " + std::to_string(x) + " " + std::to_string(y));
    }
  }
};

// Both streams are captured in every run; a null pointer merely means that the caller does not
// want that text.
int RunWith(const std::string& text, const std::function<void()>& program, std::string* out = nullptr,
        std::string* err = nullptr) {
  std::ostringstream o, e;
  const int status = headless::RunScriptText(text, program, o, e);
  if (out) *out = o.str();
  if (err) *err = e.str();
  return status;
}

TEST(HeadlessRun, KeysClicksAndTypedTextArriveInScriptOrder) {
  EventRecorder program;
  // std::function copies its callable, so the recorder goes in by reference; otherwise the events
  // would land in a copy and this list would stay empty.
  const int status = RunWith("key A\nclick 10 20\ntype hi\nclick 5 6 right\nmove 7 8\nkey Enter\n",
                         std::ref(program));
  EXPECT_EQ(status, 0);  // the script ran out while the program waited
  // "type hi" arrives as two keys. The right click leaves no entry because the recorder asks for
  // the left button alone, and the move leaves none because it is no press.
  EXPECT_EQ(program.events,
            (std::vector<std::string>{"key A", "click 10 20", "key h", "key i", "key \r"}));
  EXPECT_EQ(pc::machine.mouse.x, 7);
  EXPECT_EQ(pc::machine.mouse.pressCount[1], 1);  // the right press, never asked for
}

TEST(HeadlessRun, ALoopThatEmptiesTheBufferSwallowsNoScriptedKey) {
  EventRecorder program;
  program.flushAfterEachKey = true;
  // If a, b and c were queued together, the drain after a would swallow the other two. They
  // survive because the drain meets an empty read before the next one is given.
  EXPECT_EQ(RunWith("type abc\nkey Q\n", std::ref(program)), 0);
  EXPECT_EQ(program.events, (std::vector<std::string>{"key a", "key b", "key c", "key Q"}));
}

TEST(HeadlessRun, AClickAProgramReadingOnlyKeysNeverCollectsDoesNotStopTheScript) {
  std::vector<std::string> keys;
  int16_t x = 0, y = 0;
  int16_t pressesAfterwards = 0;
  // The loop does not ask for presses, so the click stays pending while b and Q must still arrive.
  // A script that held back until the press was collected would keep this loop running for ever.
  const int status = RunWith("key a\nclick 100 100\nkey b\nkey Q\n", [&] {
    for (;;) {
      const std::string key = ReadKey();
      if (key.empty()) continue;
      keys.push_back(key);
      if (key == "Q") break;
    }
    pressesAfterwards = PressCount(x, y);  // the driver still holds the press
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "Q"}));
  EXPECT_EQ(pressesAfterwards, 1);
  EXPECT_EQ(x, 100);
}

TEST(HeadlessRun, NothingIsGivenBeforeTwoPollsHaveFoundNothing) {
  std::vector<int> pollsBeforeKey;
  const int status = RunWith("key x\nkey y\n", [&] {
    int polls = 0;
    for (;;) {
      // The successful read is counted too: two empty reads and then the key make 3.
      ++polls;
      if (!ReadKey().empty()) {
        pollsBeforeKey.push_back(polls);
        polls = 0;
      }
    }
  });
  EXPECT_EQ(status, 0);
  // The first key at the third poll of the run; the next one after the
  // program has polled twice in vain again.
  EXPECT_EQ(pollsBeforeKey, (std::vector<int>{3, 3}));
}

TEST(HeadlessRun, ObservationsShowTheStateTheProgramWaitsIn) {
  EventRecorder program;
  std::string out;
  // Each observation runs once the program is polling in vain again, so the S before it has
  // already led to the mouse call that shows the pointer.
  const int status =
      RunWith("pointer\nkey S\npointer\nmove 5 6\npointer\npointer\nkey H\npointer\nkey Q\npointer\n",
          std::ref(program), &out);
  EXPECT_EQ(status, 0);  // program returned at Q; the last line never ran
  EXPECT_EQ(out,
            "pointer 320 240 hidden\n"
            "pointer 320 240 shown\n"
            "pointer 5 6 shown\n"
            "pointer 5 6 shown\n"
            "pointer 5 6 hidden\n");
}

TEST(HeadlessRun, WaitGivesOneTickAtEachKeyPoll) {
  std::vector<float> timerAtKey;
  int timerChanges = 0;
  const int status = RunWith("wait 1\nkey a\nwait 0\nwait 0.1\nkey b\n", [&] {
    // Read before the first poll, so that the first tick already counts as a change.
    float last = ReadTimer();
    for (;;) {
      const std::string key = ReadKey();
      int16_t x, y;
      PressCount(x, y);  // mouse polls in between must not take ticks
      PressCount(x, y);
      // Compared once per pass: two ticks within one pass would count as a single change and leave
      // the total below 20.
      if (ReadTimer() != last) {
        ++timerChanges;
        last = ReadTimer();
      }
      if (!key.empty()) timerAtKey.push_back(ReadTimer());
    }
  });
  EXPECT_EQ(status, 0);
  ASSERT_EQ(timerAtKey.size(), 2u);
  // The timer starts at 43200 and a tick is 1/18.2065 s. "wait 1" is 18.2 ticks, rounded to 18;
  // "wait 0" adds none; "wait 0.1" is 1.82, rounded to 2, so key b comes at tick 20.
  EXPECT_FLOAT_EQ(timerAtKey[0], static_cast<float>(43200.0 + 18 / 18.2065));
  EXPECT_FLOAT_EQ(timerAtKey[1], static_cast<float>(43200.0 + 20 / 18.2065));
  EXPECT_EQ(timerChanges, 20);  // one change per tick, none lost or doubled
}

// Like the editor's main loop: a key poll, a mouse poll, then a step drawn
// when the clock has moved.
void SteppingProgram() {
  float last = ReadTimer();
  uint8_t steps = 0;
  for (;;) {
    if (ReadKey() == "Q") return;
    int16_t x, y;
    PressCount(x, y);
    if (ReadTimer() != last) {
      last = ReadTimer();
      // The top left pixel holds the number of ticks handled so far, which makes it the first byte
      // of a pixels file.
      pc::machine.video.pixels[0][0] = ++steps;
    }
  }
}

TEST(HeadlessRun, InputAfterAWaitReachesALoopThatOnlyPollsTheMouse) {
  int clicks = 0;
  // 0.06 s is 1.09 ticks, rounded to one. That tick ends the key loop, and from then on only mouse
  // polls remain to bring both clicks.
  const int status = RunWith("wait 0.06\nclick 3 4\nclick 5 6\n", [&] {
    while (ReadTimer() == 43200.0f) ReadKey();
    for (;;) {
      int16_t x, y;
      clicks += PressCount(x, y);
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(clicks, 2);
}

TEST(HeadlessRun, ProgramEndsAndReturnsGiveTheirStatus) {
  // The status given to EndProgram is the run's result, even with script lines left over; a plain
  // return counts as 0.
  EXPECT_EQ(RunWith("key a\n", [] { EndProgram(1); }), 1);
  EXPECT_EQ(RunWith("key a\n", [] {}), 0);
  EXPECT_EQ(RunWith("", [] {
              for (;;) ReadKey();
            }),
            0);
}

TEST(HeadlessRun, ABadScriptNeverStartsTheProgram) {
  bool ran = false;
  std::string err;
  // The whole text is checked first, so the good first line does not start the program either.
  EXPECT_EQ(RunWith("key a\nfly\n", [&] { ran = true; }, nullptr, &err), 2);
  EXPECT_FALSE(ran);
  EXPECT_NE(err.find("tonnager: script:2: unknown command 'fly'"), std::string::npos) << err;
}

class HeadlessFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run side by side out of each other's files.
    folder = std::filesystem::temp_directory_path() /
             ("headless_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

TEST_F(HeadlessFilesTest, AnObservationAfterAWaitShowsTheClockHandled) {
  const auto steps = [&](const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    // A missing or empty file gives -1 here, so it cannot pass for a count of 0.
    return in.get();
  };
  const std::string script = "pixels " + (folder / "a").string() + "\nwait 0.06\npixels " +
                             (folder / "b").string() + "\nwait 0.2\npixels " + (folder / "c").string() +
                             "\nkey x\npixels " + (folder / "d").string() + "\n";
  ASSERT_EQ(RunWith(script, SteppingProgram), 0);
  EXPECT_EQ(steps("a"), 0);
  EXPECT_EQ(steps("b"), 1);  // one tick, and its step
  // 0.2 s is 3.64 ticks, rounded to 4, on top of the one before.
  EXPECT_EQ(steps("c"), 5);
  EXPECT_EQ(steps("d"), 5);  // a key more shows nothing new
}

TEST_F(HeadlessFilesTest, TextViewIsWrittenAsTheProgramLeftTheScreen) {
  const std::string file = (folder / "out.txt").string();
  EventRecorder program;
  ASSERT_EQ(RunWith("text " + file + "\nkey Q\n",
                [&] {
                  SetScreenMode();
                  LocateText(2, 3);
                  PrintText("Hello", false);
                  program();
                }),
            0);
  std::ifstream in(file);
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 30u);
  // LocateText takes row and column from 1: row 2 is rows[1], and column 3 leaves two blanks
  // before the word.
  EXPECT_EQ(rows[1].substr(0, 8), "  Hello ");
}

TEST_F(HeadlessFilesTest, AFailedObservationEndsTheRunWithStatus2) {
  EventRecorder program;
  std::string err;
  const std::string file = (folder / "missing" / "out.txt").string();
  EXPECT_EQ(RunWith("key a\ntext " + file + "\nkey Q\n", std::ref(program), nullptr, &err), 2);
  EXPECT_EQ(program.events, std::vector<std::string>{"key a"});
  EXPECT_NE(err.find("script:2: cannot write " + file), std::string::npos) << err;
}

TEST_F(HeadlessFilesTest, RunHeadlessReadsTheScriptFileAndMapsDrivesAfterTheReset) {
  const std::filesystem::path script = folder / "s.txt";
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before RunHeadless opens it.
  std::ofstream(script) << "key Q\n";
  FrontEndOptions options;
  options.scriptPath = script.string();
  options.drives.emplace_back('D', folder);
  bool mapped = false;
  EventRecorder program;
  EXPECT_EQ(RunHeadless(options,
                        [&] {
                          std::filesystem::path host;
                          // Asked from inside the program, because a reset at the start of the run
                          // would undo a mapping that came before it.
                          mapped = pc::MapDosPath("D:\\S.TXT", host) &&
                                   std::filesystem::equivalent(host, script);
                          program();
                        }),
            0);
  EXPECT_TRUE(mapped);
  EXPECT_EQ(program.events, std::vector<std::string>{"key Q"});

}

// A script only from a regular file or standard input, within its bounds.
TEST_F(HeadlessFilesTest, ScriptsThatCannotBeReadWholeNeverStartTheProgram) {
  if (!support::HasFifos) GTEST_SKIP() << support::NoFifos;
  // Nothing writes to this FIFO, so a plain blocking open for reading would hang the test instead
  // of giving status 2.
  ASSERT_TRUE(support::MakeFifo(folder / "fifo"));
  std::filesystem::create_directory(folder / "scripts");
  std::ofstream(folder / "long.txt") << "key a\n" << std::string(100000, 'x');
  const std::string none = (folder / "none.txt").string(), scripts = (folder / "scripts").string(),
                    fifo = (folder / "fifo").string(), longLine = (folder / "long.txt").string();
  std::string big;
  while (big.size() <= headless::MaxScriptBytes) big += "key a\n";
  const struct {
    std::string path, input, message;
  } cases[] = {
      {none, "", "tonnager: cannot read script " + none + ": no such file or directory"},
      {scripts, "", "tonnager: cannot read script " + scripts + ": it is a folder"},
      {fifo, "", "tonnager: cannot read script " + fifo + ": it is a FIFO"},
      {longLine, "", "tonnager: " + longLine + ":2: the line is longer than 4096 bytes"},
      {"-", "key a\n\n" + std::string(5000, 'y'), "tonnager: stdin:3: the line is longer than 4096 bytes"},
      {"-", big, "tonnager: stdin:" + std::to_string(headless::MaxScriptBytes / 6 + 1) + ": the script is larger than 4 MiB"},
  };
  for (const auto& c : cases) {
    FrontEndOptions options;
    options.scriptPath = c.path;
    std::istringstream input(c.input);
    // Standard input is borrowed for one case. It has to be put back before `input` goes out of
    // scope, or std::cin would keep a dangling buffer; the checks in between are EXPECTs, which do
    // not leave the loop early.
    std::streambuf* const standardInput = std::cin.rdbuf(input.rdbuf());
    bool ran = false;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunHeadless(options, [&] { ran = true; }), 2) << c.path;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message + "\n");
    std::cin.rdbuf(standardInput);
    EXPECT_FALSE(ran) << c.path;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "fifo"));
}

}  // namespace
