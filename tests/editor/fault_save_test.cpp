// The whole program, in-process, with the variant file pulled away between
// its load and its save: made read-only, deleted, cut short, turned into a
// folder, or its folder removed. The save must show the file access error,
// give no success notice, and leave the disk exactly as the fault left it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/tonnager.h"
#include "editor_support.h"
#include "platform/dos.h"
#include "platform/machine.h"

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

struct StillWaiting {};

class Driver {
 public:
  explicit Driver(std::vector<Step> steps) : steps_(std::move(steps)) {}

  // Runs program; its exit status, or -1 when it still waited for input
  // after the last step.
  int Run(const std::function<void()>& program) {
    pc::SetPollHook([this](pc::PollKind) { OnPoll(); });
    int status = -1;
    try {
      program();
    } catch (const ProgramEnd& end) {
      status = end.status;
    } catch (const StillWaiting&) {
    }
    pc::SetPollHook(nullptr);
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
    throw StillWaiting{};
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

struct DiskEntry {
  bool folder;
  std::string bytes;
  fs::perms perms;
  bool operator==(const DiskEntry&) const = default;
};
using DiskState = std::map<std::string, DiskEntry>;

class FaultSaveTest : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    fs::copy_file(editor_test::BuiltSpriteFile(), root / "TONNAGER.GF");
    original = std::string(40, '\0');
    for (size_t i = 0; i < original.size(); i++) original[i] = static_cast<char>(0x40 + i);
    original[0] = 50;  // MaxWeight 50, so a step up is allowed
    original[1] = 0;
    for (size_t offset : {4, 8, 12, 24}) original[offset] = 20;
    WriteFile("MECH2/MEK/TBR03.MEK", original);
  }

  fs::path Variant() const { return root / "MECH2/MEK/TBR03.MEK"; }

  DiskState Disk() const {
    DiskState state;
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(root)) {
      DiskEntry entry{item.is_directory(), "", item.symlink_status().permissions()};
      if (!entry.folder) entry.bytes = ReadFile(fs::relative(item.path(), root));
      state[fs::relative(item.path(), root).generic_string()] = entry;
    }
    return state;
  }

  // Loads TBR03.MEK, lets fault act on the disk, then raises MaxWeight by
  // one, saves, acknowledges whatever shows and quits.
  Driver RunWithFault(const std::function<void()>& fault, DiskState& afterFault, int& status) {
    Driver driver({Press(" "), Press("L"), Press("Y"), Press("\r"), Press("Y"), Look("loaded"),
                   Do([&] {
                     fault();
                     afterFault = Disk();
                   }),
                   Press(pc::ExtendedKey(77)), Press("S"), Look("save"), Press("O"), Look("after"), Press("Q"),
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
  EXPECT_EQ(ReadFile("MECH2/MEK/TBR03.MEK"), expected);
}

TEST_F(FaultSaveTest, AFileThatChangedUnderTheEditorIsNeitherWrittenNorCreated) {
  const struct {
    const char* fault;
    std::function<void(const fs::path& variant)> act;
  } faults[] = {
      {"made read-only", [](const fs::path& v) { fs::permissions(v, fs::perms::owner_read | fs::perms::group_read); }},
      {"deleted", [](const fs::path& v) { fs::remove(v); }},
      {"cut to 10 bytes", [](const fs::path& v) { fs::resize_file(v, 10); }},
      {"cut to 24 bytes", [](const fs::path& v) { fs::resize_file(v, 24); }},
      {"replaced by a folder",
       [](const fs::path& v) {
         fs::remove(v);
         fs::create_directory(v);
       }},
      {"its folder removed", [](const fs::path& v) { fs::remove_all(v.parent_path()); }},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.fault);
    TearDown();
    SetUp();
    DiskState afterFault;
    int status = -1;
    Driver run = RunWithFault([&] { f.act(Variant()); }, afterFault, status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(run.View("loaded").find("TIMBER WOLF"), std::string::npos);
    EXPECT_NE(run.View("save").find("File Acces Error!"), std::string::npos) << run.View("save");
    EXPECT_EQ(run.View("after").find("File Successfully Saved!"), std::string::npos) << run.View("after");
    EXPECT_NE(run.View("after").find("MECH TYPE......."), std::string::npos) << run.View("after");
    EXPECT_TRUE(Disk() == afterFault) << "the save changed the disk";
  }
}

}  // namespace
