// Two copies of the built program on one variant file, started together
// round after round: one raises MaxWeight and saves, the other raises Speed
// and saves. A copy that says "File Successfully Saved!" has its change in
// the file at the end; one whose save was refused has not; no other byte
// changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor_support.h"
#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

const char* const Load = "key Space\nkey L\nkey Y\nkey Enter\nkey Y\n";
const char* const Quit = "key O\nkey Q\nkey Y\nkey Space\n";

class SavesTogetherTest : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    fs::copy_file(editor_test::BuiltSpriteFile(), root / "TONNAGER.GF");
    original = editor_test::DistinctRecord();
    WriteScript("weight", std::string(Load) + "key Right\nkey S\n" + Look("weight") + Quit);
    WriteScript("speed", std::string(Load) + "key Down\nkey Right\nkey S\n" + Look("speed") + Quit);
  }

  void WriteScript(const std::string& name, const std::string& script) {
    support::WriteFileBytes(root / (name + ".txt"), script);
  }
  std::string Look(const std::string& name) const { return "text " + (root / (name + ".view")).string() + "\n"; }
  bool Saved(const std::string& name) const {
    return support::ReadFileBytes(root / (name + ".view")).find("File Successfully Saved!") != std::string::npos;
  }

  // Both copies, started by one shell and waited for.
  void RunBoth() {
    for (const char* name : {"weight", "speed"}) fs::remove(root / (std::string(name) + ".view"));
    const std::string drive = "C=" + (root / "c").string();
    const support::ProgramRun shell = support::RunProgram(
        "sh",
        {"-c",
         "for copy in weight speed; do\n"
         "  \"$0\" --headless --script $copy.txt --drive \"$1\" >$copy.out 2>$copy.err &\n"
         "done\n"
         "wait\n",
         support::BuiltProgram().string(), drive},
        root, 120, root / "shell.out", root / "shell.err");
    ASSERT_TRUE(shell.exited && shell.status == 0) << shell.err;
    for (const char* name : {"weight", "speed"})
      EXPECT_EQ(support::ReadFileBytes(root / (std::string(name) + ".err")), "") << name;
  }

  std::string original;
};

TEST_F(SavesTogetherTest, NoSaveReportedUndoesAnother) {
#ifdef _WIN32
  GTEST_SKIP() << "the two copies are started together by a POSIX shell";
#endif
  constexpr int Rounds = 100;
  int bothSaved = 0;
  for (int round = 1; round <= Rounds; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteFile("c/MECH2/MEK/TBR03.MEK", original);
    RunBoth();
    const bool weightSaved = Saved("weight"), speedSaved = Saved("speed");
    EXPECT_TRUE(weightSaved || speedSaved) << "the first one to lock the file saves";
    bothSaved += weightSaved && speedSaved;
    std::string expected = original;
    expected[0] = static_cast<char>(weightSaved ? 51 : 50);
    expected[4] = static_cast<char>(speedSaved ? 21 : 20);
    EXPECT_EQ(ReadFile("c/MECH2/MEK/TBR03.MEK"), expected);
  }
  RecordProperty("rounds in which both saved", bothSaved);
}

}  // namespace
