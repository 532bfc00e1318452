// The whole program, in-process, with the variant file pulled away between
// its load and its save: made read-only, deleted, cut short, replaced,
// changed by another copy of the program, turned into a folder or a link
// out of the drive, or its folder removed or linked away. The save must be
// refused with a window naming the file and the reason, give no success
// notice, keep the values on the screen, and leave the disk exactly as the
// fault left it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/tonnager.h"
#include "editor_support.h"
#include "hostio/hostfiles.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "support/disk.h"
#include "support/idle.h"
#include "support/locks.h"
#include "support/process.h"
#include "support/scancodes.h"
#include "support/system.h"

namespace {

namespace fs = std::filesystem;

// Input for the program, given one piece at a time whenever it waits, as
// the headless front end gives it; between pieces the test may act on the
// disk or look at the screen.
struct Step {
  enum Kind { Key, Act, Look } kind;
  std::string text;  // Key: the key; Look: the name of the view
  std::function<void()> act;
};
Step Press(const std::string& key) { return {Step::Key, key, nullptr}; }
Step Do(std::function<void()> act) { return {Step::Act, "", std::move(act)}; }
Step Look(const std::string& name) { return {Step::Look, name, nullptr}; }

class Driver {
 public:
  explicit Driver(std::vector<Step> steps) : steps_(std::move(steps)) {}

  // Runs program; its exit status, or -1 when it still waited for input
  // after the last step.
  int Run(const std::function<void()>& program) {
    int status = -1;
    const auto runToItsEnd = [&] {
      try {
        program();
      } catch (const ProgramEnd& end) {
        status = end.status;
      }
    };
    support::RunUntilIdle(runToItsEnd, [this](pc::PollKind) { OnPoll(); });
    return status;
  }

  std::string View(const std::string& name) const {
    auto found = views_.find(name);
    return found == views_.end() ? std::string() : found->second;
  }

 private:
  void OnPoll() {
    const pc::MachineState& m = pc::machine;
    if (!m.keyboard.empty() || m.mouse.pressCount[0] > 0 || m.polls.nothingStreak < 2) return;
    while (next_ < steps_.size()) {
      const Step& step = steps_[next_++];
      switch (step.kind) {
        case Step::Act: step.act(); break;
        case Step::Look: views_[step.text] = JoinedView(); break;
        case Step::Key: pc::PushKey(step.text); return;
      }
    }
    support::StopWaiting();
  }

  static std::string JoinedView() {
    std::ostringstream joined;
    for (const std::string& row : pc::TextView()) joined << row << '\n';
    return joined.str();
  }

  std::vector<Step> steps_;
  size_t next_ = 0;
  std::map<std::string, std::string> views_;
};

using support::DiskState;

// Drive C: is c/ of the test's folder, which holds TONNAGER.GF; outside/
// lies beside it, out of every drive.
class FaultSaveTest : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    fs::copy_file(editor_test::BuiltSpriteFile(), root / "TONNAGER.GF");
    original = editor_test::DistinctRecord();
    WriteFile("c/MECH2/MEK/TBR03.MEK", original);
    WriteFile("outside/MEK/TBR03.MEK", original);
    pc::MapDrive('C', root / "c");
  }

  fs::path Variant() const { return root / "c/MECH2/MEK/TBR03.MEK"; }
  fs::path Outside() const { return root / "outside/MEK/TBR03.MEK"; }

  DiskState Disk() const { return support::TakeDiskState(root); }

  // Another copy of the program, run to its end in the same folders: it
  // loads TBR03.MEK, raises MaxWeight by one and saves.
  void RunSecondCopy() const {
    std::ofstream(root / "second.txt") << "key Space\nkey L\nkey Y\nkey Enter\nkey Y\nkey Right\nkey S\nkey O\n"
                                          "key Q\nkey Y\nkey Space\n";
    const support::ProgramRun run = support::RunProgram(
        support::BuiltProgram(), {"--headless", "--script", "second.txt", "--drive", "C=" + (root / "c").string()},
        root, 60, root / "second.out", root / "second.err");
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
    fs::remove(root / "second.out");
    fs::remove(root / "second.err");
    fs::remove(root / "second.txt");
  }

  // Loads TBR03.MEK, lets fault act on the disk, then raises MaxWeight by
  // one, saves, acknowledges whatever shows and quits.
  Driver RunWithFault(const std::function<void()>& fault, DiskState& afterFault, int& status) {
    Driver driver({Press(" "), Press("L"), Press("Y"), Press("\r"), Press("Y"), Look("loaded"),
                   Do([&] {
                     fault();
                     afterFault = Disk();
                   }),
                   Press(pc::ExtendedKey(support::scancode::Right)), Press("S"), Look("save"), Press("O"), Look("after"), Press("Q"),
                   Press("Y"), Press(" ")});
    ResetProgramState();
    status = driver.Run(EditorMain);
    return driver;
  }

  std::string original;
};

TEST_F(FaultSaveTest, AnUntouchedFileIsSavedWithOnlyItsAttributeBytesChanged) {
  DiskState afterFault;
  int status = -1;
  Driver run = RunWithFault([] {}, afterFault, status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(run.View("loaded").find("TIMBER WOLF"), std::string::npos) << run.View("loaded");
  EXPECT_NE(run.View("save").find("File Successfully Saved!"), std::string::npos) << run.View("save");
  std::string expected = original;
  expected[0] = 51;
  EXPECT_EQ(ReadFile("c/MECH2/MEK/TBR03.MEK"), expected);
}

TEST_F(FaultSaveTest, AFileThatChangedUnderTheEditorIsNeitherWrittenNorCreated) {
#ifdef _WIN32
  GTEST_SKIP() << "its faults need POSIX files: a read-only or open file removed, symbolic links";
#endif
  const std::string changed = "has changed on disk since it";
  const std::string missing = "could not be found.";
  const struct {
    const char* fault;
    std::string reason;
    std::function<void()> act;
  } faults[] = {
      {"made read-only", "is read-only.",
       [this] { fs::permissions(Variant(), fs::perms::owner_read | fs::perms::group_read); }},
      {"deleted", missing, [this] { fs::remove(Variant()); }},
      {"cut to 10 bytes", "is too short", [this] { fs::resize_file(Variant(), 10); }},
      {"cut to 24 bytes", "is too short", [this] { fs::resize_file(Variant(), 24); }},
      {"replaced by a folder", missing,
       [this] {
         fs::remove(Variant());
         fs::create_directory(Variant());
       }},
      {"its folder removed", missing, [this] { fs::remove_all(Variant().parent_path()); }},
      {"replaced by another variant", changed,
       [this] {
         WriteFile("c/MECH2/MEK/NEW.TMP", std::string(200, '\x07'));
         fs::rename(root / "c/MECH2/MEK/NEW.TMP", Variant());
       }},
      {"renamed over by a copy of itself", changed,
       [this] {
         fs::copy_file(Variant(), root / "c/MECH2/MEK/COPY.TMP");
         fs::rename(root / "c/MECH2/MEK/COPY.TMP", Variant());
       }},
      {"its bytes changed in place", changed,
       [this] {
         std::fstream file(Variant(), std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(8);
         file.put('\x09');
       }},
      {"saved by a second copy of the program", changed, [this] { RunSecondCopy(); }},
      {"replaced by a link to a file outside the drive", missing,
       [this] {
         fs::remove(Variant());
         fs::create_symlink(Outside(), Variant());
       }},
      {"its folder replaced by a link to a folder outside", missing,
       [this] {
         fs::remove_all(Variant().parent_path());
         fs::create_symlink(Outside().parent_path(), Variant().parent_path());
       }},
      {"replaced by a link to another variant inside", changed,
       [this] {
         WriteFile("c/MECH2/MEK/NVA01.MEK", original);
         fs::remove(Variant());
         fs::create_symlink("NVA01.MEK", Variant());
       }},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.fault);
    const bool makesLink = std::string(f.fault).find("link") != std::string::npos;
    if (makesLink && !support::MakesLinks()) continue;  // the other faults still run
    TearDown();
    SetUp();
    DiskState afterFault;
    int status = -1;
    Driver run = RunWithFault([&] { f.act(); }, afterFault, status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(run.View("loaded").find("TIMBER WOLF"), std::string::npos);
    const std::string save = run.View("save");
    for (const std::string& text : {std::string("File Save Error!"), std::string("TBR03.MEK"), f.reason,
                                    std::string("The file was not changed.")})
      EXPECT_NE(save.find(text), std::string::npos) << text << "\n" << save;
    EXPECT_EQ(save.find("File Acces Error!"), std::string::npos) << save;
    EXPECT_EQ(run.View("after").find("File Successfully Saved!"), std::string::npos) << run.View("after");
    EXPECT_NE(run.View("after").find("MECH TYPE......."), std::string::npos) << run.View("after");
    EXPECT_NE(run.View("after").find(" 51 "), std::string::npos) << "the values on the screen stay";
    EXPECT_TRUE(Disk() == afterFault) << "the save changed the disk";
  }
}

// A writer that keeps the lock longer than a save waits is named in the
// save's refusal, and nothing is written.
TEST_F(FaultSaveTest, ALockKeptByAnotherWriterRefusesTheSave) {
  int fd = -1;
  DiskState afterFault;
  int status = -1;
  Driver run = RunWithFault(
      [&] {
        fd = pc::OpenExisting(Variant(), true);
        ASSERT_TRUE(support::TryWriterLock(fd));
      },
      afterFault, status);
  ::close(fd);
  EXPECT_EQ(status, 0);
  const std::string save = run.View("save");
  for (const char* text : {"File Save Error!", "is being written by another", "Tonnager; try again.",
                           "The file was not changed."})
    EXPECT_NE(save.find(text), std::string::npos) << text << "\n" << save;
  EXPECT_TRUE(Disk() == afterFault) << "the save changed the disk";
}

// Another writer has checked the file and holds its lock when the save
// opens it; it writes its attribute bytes (from the same load: MaxWeight
// 50, and a new speed) a moment later and lets go. The save waits for the
// lock, finds the other writer's bytes and refuses, so neither change
// undoes the other.
TEST_F(FaultSaveTest, ASaveWaitsForAWriterHoldingTheLockAndFindsItsChange) {
  std::string theirs = original;
  theirs[4] = 21;
  std::thread other;
  DiskState afterFault;
  int status = -1;
  Driver run = RunWithFault(
      [&] {
        const int fd = pc::OpenExisting(Variant(), true);
        ASSERT_TRUE(support::TryWriterLock(fd));
        other = std::thread([fd, theirs] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          for (size_t offset : {0, 1, 4, 8, 12, 24}) (void)pc::WriteFully(fd, &theirs[offset], 1, int64_t(offset));
          pc::FlushToDisk(fd);
          ::close(fd);
        });
      },
      afterFault, status);
  other.join();
  EXPECT_EQ(status, 0);
  const std::string save = run.View("save");
  for (const char* text : {"File Save Error!", "has changed on disk since it", "The file was not changed."})
    EXPECT_NE(save.find(text), std::string::npos) << text << "\n" << save;
  EXPECT_EQ(run.View("after").find("File Successfully Saved!"), std::string::npos) << run.View("after");
  EXPECT_EQ(ReadFile("c/MECH2/MEK/TBR03.MEK"), theirs);
}

}  // namespace
