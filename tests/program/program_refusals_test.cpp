// The built program refuses what a headless run must not do: observations
// onto a symbolic link or a FIFO, scripts that are no regular file, and
// lines and waits beyond their bounds; each with status 2, leaving every
// file as it was.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frontends/headless/headless.h"
#include "program_support.h"
#include "support/system.h"

namespace fault {
namespace {

// Sets up three traps in a folder beside the drives: a plain file, a symbolic link to it and a
// FIFO. Where FIFOs are not supported, the skip leaves SetUp before anything is made.
class HeadlessRefusals : public FaultTest {
 protected:
  void SetUp() override {
    if (!support::HasFifos) GTEST_SKIP() << support::NoFifos;
    FaultTest::SetUp();
    // The victim file is written first because nothing else here makes the traps folder, which the
    // link and the FIFO need.
    Write("traps/victim.txt", VictimBytes);
    fs::create_symlink(Traps() / "victim.txt", Traps() / "link.png");
    ASSERT_TRUE(support::MakeFifo(Traps() / "fifo"));
  }
  // Beside the drives, as the snapshot of the disk would open the FIFO.
  fs::path Traps() const { return folder / "traps"; }
  // The path where Run puts the script; the program's messages quote it, so the expected texts are
  // built from it.
  std::string Script() const { return (folder / "run" / "script.txt").string(); }
  // Checks the victim's bytes, the link's target and the FIFO's type. symlink_status looks at the
  // entry without opening it, and the count of 3 catches a stray extra file, such as a temporary
  // one.
  void ExpectTrapsUntouched(const std::string& label) const {
    std::ifstream in(Traps() / "victim.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), VictimBytes) << label;
    EXPECT_EQ(fs::read_symlink(Traps() / "link.png"), Traps() / "victim.txt") << label;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(Traps() / "fifo"))) << label;
    EXPECT_EQ(std::distance(fs::directory_iterator(Traps()), {}), 3) << label;
  }
  const std::string VictimBytes = "the file behind the link\n";
};

TEST_F(HeadlessRefusals, ObservationsOntoALinkOrAFifoStopTheRunAndTouchNothing) {
  const std::string link = (Traps() / "link.png").string(), fifo = (Traps() / "fifo").string();
  const struct {
    std::string line, problem;
  } cases[] = {
      {"screenshot " + link, "cannot write " + link + ": it is a symbolic link"},
      {"text " + link, "cannot write " + link + ": it is a symbolic link"},
      {"pixels " + fifo, "cannot write " + fifo + ": it is a FIFO"},
      {"text " + fifo, "cannot write " + fifo + ": it is a FIFO"},
  };
  for (const auto& c : cases) {
    const DiskState before = Disk();
    const Outcome o = Run("key Space\n" + c.line + "\n" + Look("after"));
    EXPECT_EQ(o.status, 2) << c.line;
    EXPECT_EQ(o.err, "tonnager: " + Script() + ":2: " + c.problem + "\n") << c.line;
    EXPECT_EQ(View("after"), "") << c.line;  // nothing ran after it
    EXPECT_EQ(Differences(before, Disk()), "") << c.line;
    ExpectTrapsUntouched(c.line);
  }
}

TEST_F(HeadlessRefusals, ScriptsBeyondTheReadersBoundsNeverStartTheProgram) {
  const struct {
    std::string script, problem;
  } cases[] = {
      {"key Space\n" + Look("started") + "type " + std::string(4092, 'a') + "\n", ":3: the line is longer than 4096 bytes"},
      {"key Space\n" + Look("started") + "wait 1000000\n", ":3: wait: '1000000' is not a number of seconds from 0 to 600"},
  };
  for (const auto& c : cases) {
    const DiskState before = Disk();
    const Outcome o = Run(c.script);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "tonnager: " + Script() + c.problem + "\n");
    EXPECT_EQ(View("started"), "");
    EXPECT_EQ(Differences(before, Disk()), "");
  }
}

TEST_F(HeadlessRefusals, OnlyARegularFileOrStandardInputIsReadAsTheScript) {
  const std::string fifo = (Traps() / "fifo").string(), other = Other().string();
  const struct {
    std::string path, problem;
  } cases[] = {
      {other, "it is a folder"},
      {fifo, "it is a FIFO"},
      {(Other() / "none").string(), "no such file or directory"},
  };
  const DiskState before = Disk();
  for (const auto& c : cases) {
    // Run has already passed its own --script, so these messages also need the later --script to
    // win. Opening a FIFO that has no writer would block until the time limit and give status -1
    // instead of 2.
    const Outcome o = Run("", {"--script", c.path});
    EXPECT_EQ(o.status, 2) << c.path;
    EXPECT_EQ(o.err, "tonnager: cannot read script " + c.path + ": " + c.problem + "\n");
  }
  EXPECT_EQ(Differences(before, Disk()), "");
  ExpectTrapsUntouched("scripts");
}

TEST_F(HeadlessRefusals, HelpStatesTheBounds) {
  const Outcome o = Run("", {"--help"});
  EXPECT_EQ(o.status, 0);
  // Outcome carries no standard output, so the help text is read from the file Run sent it to.
  std::ifstream out(folder / "run" / "stdout");
  std::ostringstream text;
  text << out.rdbuf();
  const std::string help = text.str();
  // The bounds come from the header's constants, so a changed limit fails here until the help text
  // follows. The shift by 20 turns bytes into MiB, and int drops decimals.
  for (const std::string& bound :
       {std::to_string(headless::MaxScriptLineBytes) + " bytes", std::to_string(headless::MaxScriptBytes >> 20) + " MiB",
        "0 to " + std::to_string(int(headless::MaxWaitSeconds))})
    EXPECT_NE(help.find(bound), std::string::npos) << bound << "\n" << help;
}

}  // namespace
}  // namespace fault
