// The monkey's own parts: its scripts are valid, varied and never answer
// the exit prompt Yes; its folder check catches every kind of damage; its
// runner sees hangs, crashes and exit statuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "frontends/headless/headless.h"
#include "monkey.h"
#include "support/files.h"
#include "support/process.h"
#include "support/scancodes.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Checks the input generator, the refusal scripts and the folder comparison without running the
// program itself. The script tests make text from a fixed seed, turn it into lines with Parsed and
// walk those lines; the refusal test calls the parser itself, because some of its scripts have to
// fail there. The trap, folder and drive tests work on real files under temporary folders: they
// build them, change something in most cases, and look for a piece of the expected complaint.
// Where a test loops over seeds, its messages mostly print the seed, which is enough to make the
// same script again.
headless::Script Parsed(const std::string& text) {
  headless::Script script;
  std::string error;
  EXPECT_TRUE(headless::ParseScript(text, "monkey", script, error)) << error;
  return script;
}

// These five commands make up the number of inputs a script is asked for; the closing Text
// command, for one, is not among them.
bool IsInput(const headless::ScriptLine& line) {
  using headless::Command;
  return line.command == Command::Key || line.command == Command::Type || line.command == Command::Move ||
         line.command == Command::Click || line.command == Command::Wait;
}

TEST(MonkeyScript, TheSameSeedGivesTheSameValidScript) {
  // Equal arguments must give equal text, so the generator may draw on nothing else, such as the
  // time; seed 8 shows that the seed really matters.
  const std::string first = monkey::MonkeyScript(7, 3000, "/tmp/screens");
  EXPECT_EQ(first, monkey::MonkeyScript(7, 3000, "/tmp/screens"));
  EXPECT_NE(first, monkey::MonkeyScript(8, 3000, "/tmp/screens"));

  const headless::Script script = Parsed(first);
  int inputs = 0;
  for (const headless::ScriptLine& line : script.lines) inputs += IsInput(line) ? 1 : 0;
  // The second argument counts inputs, not lines: 3000 gives exactly 3000 keys, typed texts,
  // moves, clicks and waits, with any other commands on top.
  EXPECT_EQ(inputs, 3000);
  // Stops the test here, because back() on an empty list is undefined.
  ASSERT_FALSE(script.lines.empty());
  EXPECT_EQ(script.lines.back().command, headless::Command::Text);
  EXPECT_EQ(script.lines.back().file, "/tmp/screens/END.txt");
}

TEST(MonkeyScript, ReachesEveryKeyAndEveryKindOfClick) {
  const headless::Script script = Parsed(monkey::MonkeyScript(1, 20000, ""));
  std::set<std::string> keys;
  bool rightClick = false, offScreen = false, move = false, wait = false, type = false;
  std::set<std::string> zonesHit;
  for (const headless::ScriptLine& line : script.lines) {
    // A key is a string: one character for a plain key, or a zero byte and a scan code for an
    // extended one. Only the first key of a Key line is collected.
    if (line.command == headless::Command::Key) keys.insert(line.keys[0]);
    if (line.command == headless::Command::Type) type = true;
    if (line.command == headless::Command::Move) move = true;
    if (line.command == headless::Command::Wait) wait = true;
    if (line.command != headless::Command::Click) continue;
    rightClick = rightClick || line.button == 1;
    // Measured against a 640x480 screen, so x = 640 or y = -1 counts as outside while (639, 479)
    // does not.
    offScreen = offScreen || line.x < 0 || line.x > 639 || line.y < 0 || line.y > 479;
    for (const monkey::Zone& zone : monkey::TargetZones())
      if (zone.Contains(line.x, line.y)) zonesHit.insert(zone.name);
  }
  const std::string wanted[] = {"\r", "\x1b", "\b", "\t", " ", "L", "l", "S", "s", "H", "h", "M", "m", "Q",
                                "q", "Y", "y", "N", "n", "A", "a", "O", "o", "G", "K", "W", "J", "E", "+",
                                "-", "0", "9", "\\", ":", "\x82", "\xdb"};
  // Prints the code because several keys are control characters. Where char is signed, a high one
  // shows as negative: \x82 prints as -126.
  for (const std::string& key : wanted) EXPECT_TRUE(keys.count(key)) << "key code " << int(key[0]);
  using namespace support::scancode;
  // The zero byte is put in by count, because a string made from a plain literal would end at it.
  for (uint8_t scan : {Up, Down, Left, Right, CtrlLeft, CtrlRight, Home, End, PgUp, PgDn, Ins, Del, F1, F10})
    EXPECT_TRUE(keys.count(std::string(1, '\0') + static_cast<char>(scan))) << "scan code " << int(scan);
  EXPECT_TRUE(rightClick && offScreen && move && wait && type);
  // Compares distinct names with the number of zones, so the zones must have different names for
  // this to hold.
  EXPECT_EQ(zonesHit.size(), monkey::TargetZones().size());
}

// The exact hit areas of the command bar's [Q]uit and the exit prompt's
// answers, as the button hit test sees them.
struct Area {
  // Both corners belong to the area: x from 272 to 319 is 48 pixels wide.
  int x1, y1, x2, y2;
};
constexpr Area QuitHit{272, 8, 319, 22}, YesHit{256, 232, 295, 246}, NoHit{344, 232, 383, 246};
// The path dialog's [N]o, which opens the entry field.
constexpr Area PathNoHit{224, 256, 255, 270};

// Clamps the point to two different limits and counts a hit under either. A click at (400, 240)
// lies right of NoHit, which ends at x = 383, but the first limit pulls it to (350, 240), which is
// inside.
bool Hits(const Area& a, int x, int y) {
  for (auto [xMax, yMax] : {std::pair{350, 335}, std::pair{639, 479}}) {
    const int cx = std::clamp(x, 0, xMax), cy = std::clamp(y, 0, yMax);
    if (cx >= a.x1 && cx <= a.x2 && cy >= a.y1 && cy <= a.y2) return true;
  }
  return false;
}

// A Yes at the exit prompt would end the run early; a click while the path
// field (which reads only keys) is open would stall the headless run.
TEST(MonkeyScript, NeverAnswersTheExitPromptYesNorClicksIntoThePathField) {
  int quits = 0;
  for (uint64_t seed = 1; seed <= 30; seed++) {
    const headless::Script script = Parsed(monkey::MonkeyScript(seed, 4000, ""));
    // Nothing is run here, so these flags follow from the inputs alone what could be open. Q or a
    // click on Quit may open the prompt; N or a click on No closes it. N, or a click on the path
    // dialog's No, may open the field, and Return closes it. They start afresh with each seed.
    bool promptMayBeOpen = false, fieldMayBeOpen = false;
    // The check stands before the updates, so a key is judged by the state that earlier inputs
    // left, not by its own effect.
    auto character = [&](const std::string& key, int lineNumber) {
      if (promptMayBeOpen) {
        EXPECT_FALSE(key == "Y" || key == "y") << "seed " << seed << " line " << lineNumber;
      }
      // The comma keeps both actions under the one condition; as a separate statement the count
      // would go up for every key.
      if (key == "Q" || key == "q") promptMayBeOpen = true, quits++;
      if (key == "N" || key == "n") promptMayBeOpen = false, fieldMayBeOpen = true;
      if (key == "\r") fieldMayBeOpen = false;
    };
    for (const headless::ScriptLine& line : script.lines) {
      // A Type line can hold several keys, and each may change the state the next one meets, so
      // they are taken one by one.
      if (line.command == headless::Command::Key || line.command == headless::Command::Type)
        for (const std::string& key : line.keys) character(key, line.lineNumber);
      if (line.command != headless::Command::Click || line.button != 0) continue;
      // While the field may be open, a left click is wrong wherever it lands; the prompt below
      // forbids only those on Yes.
      EXPECT_FALSE(fieldMayBeOpen) << "seed " << seed << " line " << line.lineNumber;
      if (promptMayBeOpen) {
        EXPECT_FALSE(Hits(YesHit, line.x, line.y)) << "seed " << seed << " line " << line.lineNumber;
      }
      if (Hits(QuitHit, line.x, line.y)) promptMayBeOpen = true, quits++;
      if (Hits(NoHit, line.x, line.y)) promptMayBeOpen = false;
      if (Hits(PathNoHit, line.x, line.y)) fieldMayBeOpen = true;
    }
  }
  EXPECT_GT(quits, 100);  // the prompt itself is reached often
}

// ---- Refusals ---------------------------------------------------------------

TEST(MonkeyRefusal, EveryKindOfRefusalComesAtItsLineWithNothingRunAfterIt) {
  // The folder need not exist, since the scripts are only built and parsed here.
  const fs::path traps = "/nonexistent/traps";
  std::set<std::string> kinds;
  for (uint64_t seed = 1; seed <= 60; seed++) {
    const monkey::Refusal refusal = monkey::RefusalScript(seed, 50, traps);
    EXPECT_EQ(refusal.script, monkey::RefusalScript(seed, 50, traps).script);
    // Keeps what follows the first colon, so that a path in front of it does not make one kind
    // look like several. A message without a colon is kept whole, because npos + 1 wraps round to
    // 0.
    kinds.insert(refusal.message.substr(refusal.message.find(':') + 1));
    headless::Script script;
    std::string error;
    const bool parsed = headless::ParseScript(refusal.script, "monkey", script, error);
    // Some refusals come from the parser, which must then give exactly this line and message. The
    // others parse well and are refused only in a run, so for them the script's shape is checked
    // instead.
    if (!refusal.programRuns) {
      EXPECT_FALSE(parsed) << "seed " << seed;
      EXPECT_EQ(error, "monkey:" + std::to_string(refusal.line) + ": " + refusal.message) << "seed " << seed;
      continue;
    }
    ASSERT_TRUE(parsed) << error;
    // Keeps size() - 2 below from wrapping round on a shorter script.
    ASSERT_GE(script.lines.size(), 2u);
    // The line to be refused is the last but one. After it comes one that writes after.txt, a file
    // whose presence shows that a run went on too far.
    const headless::ScriptLine& refused = script.lines[script.lines.size() - 2];
    EXPECT_EQ(refused.lineNumber, refusal.line) << "seed " << seed;
    // rfind with position 0 tries only the start of the string, so this asks whether the path
    // begins with the folder.
    EXPECT_EQ(refused.file.rfind("/nonexistent/traps/", 0), 0u) << refused.file;
    EXPECT_NE(refusal.message.find("cannot write " + refused.file + ": it is a "), std::string::npos)
        << refusal.message;
    EXPECT_EQ(script.lines.back().file, "/nonexistent/traps/after.txt");
  }
  EXPECT_EQ(kinds.size(), 4u);  // link, FIFO, long line, long wait
}

TEST(MonkeyRefusal, TheTrapsShowWhatARunDidToThem) {
  const fs::path traps = fs::temp_directory_path() / ("tonnager-monkey-traps-" + std::to_string(::getpid()));
  const struct {
    const char* what;
    std::function<void()> change;
    const char* problem;  // "" when nothing changed
  } cases[] = {
      {"nothing", [] {}, ""},
      {"victim written", [&] { support::WriteFileBytes(traps / "victim", "x"); }, "the file behind the links changed"},
      {"link replaced",
       [&] {
         // The link goes first, so that a plain file takes its name; a write through the link
         // could reach the victim instead.
         fs::remove(traps / "link");
         support::WriteFileBytes(traps / "link", "x");
       },
       "link is no longer the link it was"},
      {"FIFO replaced",
       [&] {
         // Opening a FIFO for writing can wait for a reader, so it is removed before the name is
         // written.
         fs::remove(traps / "fifo");
         support::WriteFileBytes(traps / "fifo", "x");
       },
       "the FIFO was replaced"},
      {"later line ran", [&] { support::WriteFileBytes(traps / "after.txt", "x"); }, "a line after the refused one ran"},
      {"temporary left", [&] { support::WriteFileBytes(traps / "fifo.part1-0", ""); }, "files were left beside the traps"},
  };
  for (const auto& c : cases) {
    // Clears the damage of the case before, which would otherwise be reported again.
    fs::remove_all(traps);
    monkey::PrepareTraps(traps);
    c.change();
    std::string problems;
    for (const std::string& p : monkey::TrapProblems(traps)) problems += p + "\n";
    // The empty text needs its own branch: find("") succeeds in any string, so the search below
    // would prove nothing.
    if (*c.problem == '\0') {
      EXPECT_EQ(problems, "") << c.what;
    } else {
      EXPECT_NE(problems.find(c.problem), std::string::npos) << c.what << ":\n" << problems;
    }
  }
  fs::remove_all(traps);
}

// ---- Folder check -----------------------------------------------------------

class MonkeyFolder : public ::testing::Test {
 protected:
  // Builds one file for each rule: a 40-byte variant, the same bytes read-only, a variant cut to
  // 10 bytes, and a file that is no variant. The process id and the counter keep folders of
  // parallel runs and repeated calls apart.
  void SetUp() override {
    static std::atomic<int> serial{0};
    root = fs::temp_directory_path() /
           ("tonnager-monkey-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(root);
    fs::create_directories(root / "MEK");
    std::string bytes(40, '\0');
    // The bytes run from 1 to 40, so none equals the 0x7F that Poke writes and a poke inside the
    // file is a real change.
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<char>(i + 1);
    Write("MEK/TBR00.MEK", bytes);
    Write("MEK/RFL07.MEK", bytes);
    // Taken away only after the write, which needs the permission.
    fs::permissions(root / "MEK/RFL07.MEK", fs::perms::owner_read);
    Write("MEK/SMN08.MEK", bytes.substr(0, 10));
    Write("TONNAGER.GF", bytes);
  }
  void TearDown() override { fs::remove_all(root); }

 public:
  // Public because the cases below call it through a MonkeyFolder reference, which protected
  // access would not allow from the derived test class.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root / name, std::ios::binary) << bytes;
  }
  // Changes one byte and puts the permissions back, so that a comparison sees the content alone.
  // An offset equal to the length appends: 40 in a 40-byte file makes it 41 bytes long.
  void Poke(const std::string& name, size_t offset) {
    const fs::perms perms = fs::status(root / name).permissions();
    fs::permissions(root / name, fs::perms::owner_all, fs::perm_options::add);
    // Opened for reading and writing together, because output alone would empty the file.
    std::fstream file(root / name, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.put('\x7F');
    // Closing writes the buffered byte out before the permissions return and the next snapshot
    // reads the file.
    file.close();
    fs::permissions(root / name, perms);
  }

  fs::path root;
};

TEST_F(MonkeyFolder, OnlyAttributeBytesOfSaveableVariantsMayChange) {
  const struct {
    const char* what;
    std::function<void(MonkeyFolder&)> change;
    const char* problem;  // "" when the change is allowed
  } cases[] = {
      {"nothing", [](MonkeyFolder&) {}, ""},
      {"all six attribute bytes",
       [](MonkeyFolder& f) {
         for (size_t offset : {0, 1, 4, 8, 12, 24}) f.Poke("MEK/TBR00.MEK", offset);
       },
       ""},
      {"offset 2", [](MonkeyFolder& f) { f.Poke("MEK/TBR00.MEK", 2); }, "outside the attribute bytes, at offsets 2"},
      {"offset 25", [](MonkeyFolder& f) { f.Poke("MEK/TBR00.MEK", 25); }, "at offsets 25"},
      {"lengthened", [](MonkeyFolder& f) { f.Poke("MEK/TBR00.MEK", 40); }, "length changed from 40 to 41"},
      {"read-only variant", [](MonkeyFolder& f) { f.Poke("MEK/RFL07.MEK", 4); }, "RFL07.MEK: changed at offsets 4"},
      {"short variant", [](MonkeyFolder& f) { f.Poke("MEK/SMN08.MEK", 4); }, "could not be saved"},
      {"graphics file", [](MonkeyFolder& f) { f.Poke("TONNAGER.GF", 0); }, "TONNAGER.GF: changed"},
      {"file created", [](MonkeyFolder& f) { f.Write("MEK/NEW.MEK", "x"); }, "MEK/NEW.MEK: created"},
      {"file removed", [](MonkeyFolder& f) { fs::remove(f.root / "MEK/TBR00.MEK"); }, "TBR00.MEK: removed"},
      {"made read-only",
       [](MonkeyFolder& f) { fs::permissions(f.root / "MEK/TBR00.MEK", fs::perms::owner_read); },
       "permissions changed"},
      {"folder replaced by a file",
       [](MonkeyFolder& f) {
         fs::remove_all(f.root / "MEK");
         f.Write("MEK", "");
       },
       "MEK: turned into a file"},
  };
  for (const auto& c : cases) {
    // Each case gets a new folder. TearDown must come first: SetUp gives root a new name, and the
    // old folder could then no longer be found for removal.
    TearDown();
    SetUp();
    const monkey::Snapshot before = monkey::TakeSnapshot(root);
    c.change(*this);
    // Which files may be saved is judged from the state before the change, so a change cannot make
    // its own file saveable.
    const monkey::Comparison result =
        monkey::CompareSnapshots(before, monkey::TakeSnapshot(root), monkey::SaveableFiles(before));
    std::string problems;
    for (const std::string& p : result.problems) problems += p + "\n";
    if (*c.problem == '\0') {
      EXPECT_TRUE(result.problems.empty()) << c.what << ":\n" << problems;
    } else {
      EXPECT_NE(problems.find(c.problem), std::string::npos) << c.what << ":\n" << problems;
    }
  }
}

TEST(MonkeyDrive, HoldsTheDemoFilesAndTheAwkwardOnes) {
  const support::ScratchFolder scratch;
  const fs::path drive = scratch / "drive";
  monkey::PrepareDrive(support::BuildFolder() / "demo", drive);
  const monkey::Snapshot snapshot = monkey::TakeSnapshot(drive);
  const std::set<std::string> saveable = monkey::SaveableFiles(snapshot);
  // The names are relative to the drive, with forward slashes, and their case counts, as ktf01.mek
  // shows.
  for (const char* name : {"MECH2/MEK/TBR00.MEK", "MECH2/MEK/HLB04.MEK", "STM05.MEK", "FRM02.MEK", "ktf01.mek"})
    EXPECT_TRUE(saveable.count(name)) << name;
  for (const char* name :
       {"MECH2/MEK/RFL07.MEK", "MECH2/MEK/SMN08.MEK", "WHK03.MEK", "JNR06.MEK", "TONNAGER.GF", "MECH2/MEK/GRG09.MEK"}) {
    // Without this, a file that was never put on the drive would pass the next check as well.
    EXPECT_TRUE(snapshot.count(name)) << name;
    EXPECT_FALSE(saveable.count(name)) << name;
  }
  for (const char* name : {"MECH2/MEK/SMN08.MEK", "JNR06.MEK"}) EXPECT_EQ(snapshot.at(name).bytes.size(), 10u);
  // The cast matters where char is signed: a byte of 128 or more would read as negative and fail.
  for (const char* name : {"MECH2/MEK/HLB04.MEK", "STM05.MEK"})
    EXPECT_GE(static_cast<unsigned char>(snapshot.at(name).bytes.at(1)), 128u);
}

}  // namespace
