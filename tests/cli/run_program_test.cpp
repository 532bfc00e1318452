// show and set through the built program: the demo's variants, one step
// written to one byte, and the exit statuses.
#include <sstream>

#include "cli_support.h"
#include "support/process.h"

namespace cli_test {
namespace {

const fs::path DemoFolder = support::BuildFolder() / "demo" / "MECH2" / "MEK";

class ProgramTest : public CliTest {};

// Each line shows the five values at their offsets in the file.
TEST_F(ProgramTest, ShowListsTheDemoVariants) {
  const Result result = RunProgram({"show", DemoFolder.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream lines(result.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("FILE", 0), 0u) << line;
  for (const char* name : {"DRW00.MEK", "MDG01.MEK", "NVA02.MEK", "TBR00.MEK", "ZZZ00.MEK"}) {
    ASSERT_TRUE(std::getline(lines, line));
    const std::string bytes = FileBytes(DemoFolder / name);
    ASSERT_GE(bytes.size(), 25u);
    const auto byte = [&bytes](size_t offset) { return static_cast<unsigned char>(bytes[offset]); };
    std::istringstream cells(line);
    std::string file, word;
    cells >> file;
    EXPECT_EQ(file, (DemoFolder / name).string());
    std::vector<std::string> words;
    while (cells >> word) words.push_back(word);
    ASSERT_GE(words.size(), 5u);
    const std::vector<std::string> last(words.end() - 5, words.end());
    EXPECT_EQ(last, (std::vector<std::string>{std::to_string(byte(0) + 256 * byte(1)), std::to_string(byte(4)),
                                              std::to_string(byte(8)), std::to_string(byte(12)),
                                              std::to_string(byte(24))}))
        << line;
  }
  EXPECT_FALSE(std::getline(lines, line)) << line;
}

TEST_F(ProgramTest, ASpeedStepChangesExactlyTheSpeedByte) {
  std::string expected = Read("mek/TBR00.MEK");
  expected[4] = static_cast<char>(expected[4] + 1);
  const Result result = RunProgram({"set", "--speed", "+1", Path("mek/TBR00.MEK")});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(Read("mek/TBR00.MEK"), expected);
}

struct StatusCase {
  std::vector<std::string> args;
  int status;
  const char* inErr;
};

TEST_F(ProgramTest, TheExitStatusSaysHowItWent) {
  const StatusCase cases[] = {
      {{"show", Path("mek/TBR00.MEK")}, 0, ""},
      {{"set", "--speed", "300", Path("mek/TBR00.MEK")}, 1, "speed 300 is outside its limits 1-255"},
      {{"set", "--speed", "9", Path("mek/STM00.MEK")}, 1, "STM00.MEK: the file is read-only"},
      {{"set", "--speed", "nine", Path("mek/TBR00.MEK")}, 2, "not 'nine'"},
      {{"show"}, 2, "no variant file or folder given"},
  };
  const DiskState before = Disk();
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const Result result = RunProgram(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.inErr), std::string::npos) << result.err;
  }
  EXPECT_EQ(Differences(before, Disk()), "");
}

TEST_F(ProgramTest, HelpDescribesBothCommands) {
  const Result result = RunProgram({"--help"});
  EXPECT_EQ(result.status, 0);
  for (const char* text : {"tonnager show [--json] PATH...", "tonnager set [--dry-run]", "tonnager set --speed +1"})
    EXPECT_NE(result.out.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace cli_test
