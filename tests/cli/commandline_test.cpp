// The command line of show and set: what it accepts and how it reads it,
// and every wrong one refused with one line and a pointer to --help,
// status 2 and nothing touched on disk.
#include <algorithm>

#include "cli/cli.h"
#include "cli_support.h"

namespace cli_test {
namespace {

// Drives the show and set command line from tables, one row a case. Wrong lines go through a whole
// command run, which must end with status 2, a two-line error and an unchanged disk. Correct lines
// go straight to the reader, and the request it fills is compared field by field. The last tests
// cover the editor's drive options around the command, and --json and --help.
struct WrongLine {
  std::vector<std::string> args;  // the path of TBR00.MEK is added where "FILE" stands
  // Looked for anywhere in the error text, so a row may give only the telling end of a message,
  // such as "not '1.5'".
  const char* problem;
};

// "--speed" at the end has no value, while "--speed=" has an empty one, and the two get different
// messages. The word after --speed is its value even when it starts with dashes, as "--5" does.
// 1234567890 is refused as far outside the limits although it would fit in 32 bits; the table of
// accepted lines below goes up to 999999999.
const WrongLine WrongLines[] = {
    {{"set", "FILE"}, "set: nothing to set"},
    {{"set", "--dry-run", "FILE"}, "set: nothing to set"},
    {{"set", "FILE", "--speed"}, "--speed needs a value"},
    {{"set", "--speed", "fast", "FILE"}, "--speed expects a whole number N, +N or -N, not 'fast'"},
    {{"set", "--speed", "1.5", "FILE"}, "not '1.5'"},
    {{"set", "--speed", "0x10", "FILE"}, "not '0x10'"},
    {{"set", "--speed", " 5", "FILE"}, "not ' 5'"},
    {{"set", "--speed", "+", "FILE"}, "not '+'"},
    {{"set", "--speed", "--5", "FILE"}, "not '--5'"},
    {{"set", "--speed=", "FILE"}, "not ''"},
    {{"set", "--speed", "1234567890", "FILE"}, "--speed 1234567890 goes far outside its limits 1-255"},
    {{"set", "--speed", "+2147483647", "FILE"}, "--speed +2147483647 goes far outside its limits 1-255"},
    {{"set", "--max-weight", "-99999999999", "FILE"}, "--max-weight -99999999999 goes far outside its limits 1-300"},
    {{"set", "--speed", "1", "--speed", "2", "FILE"}, "--speed is given twice"},
    {{"set", "--weight", "50", "FILE"}, "unknown option '--weight'"},
    {{"set", "--json", "--speed", "5", "FILE"}, "unknown option '--json'"},
    {{"show", "--dry-run", "FILE"}, "unknown option '--dry-run'"},
    {{"show", "-x", "FILE"}, "unknown option '-x'"},
    {{"show", "FILE", "--drive"}, "--drive needs a value"},
};

class CommandLineTest : public CliTest {};

TEST_F(CommandLineTest, AWrongCommandLineGetsOneLineAndTouchesNothing) {
  // The disk is recorded once before the first row and compared once after the last, so a
  // difference shows that some row wrote, not which one.
  const DiskState before = Disk();
  for (const WrongLine& line : WrongLines) {
    std::vector<std::string> args = line.args;
    // The path is filled in at run time because it lies in the scratch folder; args is a copy, so
    // the table stays as written.
    for (std::string& arg : args)
      if (arg == "FILE") arg = Path("mek/TBR00.MEK");
    SCOPED_TRACE(line.problem);
    const Result result = Run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(line.problem), std::string::npos) << result.err;
    const std::string pointer = "\nTry 'tonnager --help'.\n";
    EXPECT_EQ(result.err.rfind("tonnager " + args[0] + ": ", 0), 0u) << result.err;
    // Without this assertion a shorter text would make the subtraction below wrap around and
    // substr throw.
    ASSERT_GT(result.err.size(), pointer.size());
    EXPECT_EQ(result.err.substr(result.err.size() - pointer.size()), pointer);
    // The pointer holds both permitted line ends, the one before "Try" and the last, so the
    // problem itself must fit on one line.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
  }
  EXPECT_EQ(Differences(before, Disk()), "");
}

// One correct line with the single change and the paths it must be read as.
struct ReadLine {
  std::vector<std::string> args;
  int16_t attribute;
  bool relative;
  int32_t amount;
  std::vector<std::string> paths;
};

// The sign decides whether a change is relative, not the amount: "-0" is a relative change of 0,
// "7" an absolute one. Leading zeros do not count towards the size, so the twelve digits of
// "000000000009" give 9. After "--" even "--speed" is a path.
const ReadLine ReadLines[] = {
    {{"set", "--speed", "7", "A.MEK"}, SpeedAttribute, false, 7, {"A.MEK"}},
    {{"set", "--speed", "-5", "A.MEK"}, SpeedAttribute, true, -5, {"A.MEK"}},
    {{"set", "--max-weight=+12", "A.MEK"}, MaxWeightAttribute, true, 12, {"A.MEK"}},
    {{"set", "--jump-capacity", "007", "A.MEK"}, JumpCapacityAttribute, false, 7, {"A.MEK"}},
    {{"set", "--heat-sinks", "-0", "A.MEK"}, HeatSinksAttribute, true, 0, {"A.MEK"}},
    {{"set", "A.MEK", "--head-armor", "000000000009", "B.MEK"}, HeadArmorAttribute, false, 9, {"A.MEK", "B.MEK"}},
    {{"set", "--speed", "999999999", "--", "-A.MEK", "--speed"}, SpeedAttribute, false, 999999999, {"-A.MEK", "--speed"}},
};

TEST(CommandLineReaderTest, ReadsEachChangeAndEveryPath) {
  for (const ReadLine& line : ReadLines) {
    SCOPED_TRACE(line.args[1]);
    cli::CommandRequest request;
    ASSERT_EQ(cli::ReadCommandLine(line.args, request), "");
    EXPECT_EQ(request.kind, cli::CommandKind::Set);
    // Attributes are numbered from 1. Every one is checked, so a change that also landed on
    // another attribute would fail; amount and relative are compared only for the one given.
    for (int16_t attribute = 1; attribute <= VariantAttributeCount; attribute++) {
      const cli::AttributeChange& change = request.changes[attribute];
      EXPECT_EQ(change.given, attribute == line.attribute) << attribute;
      if (attribute != line.attribute) continue;
      EXPECT_EQ(change.relative, line.relative);
      EXPECT_EQ(change.amount, line.amount);
    }
    EXPECT_EQ(request.paths, line.paths);
  }
}

// The editor's --drive and --dosbox, before or after the command, are
// kept for the editor's drives, each with its value.
TEST(CommandLineReaderTest, TakesTheEditorsDriveOptionsBeforeOrAfterTheCommand) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> options, paths;
  };
  // Both ways of giving a value are kept as "--name=value", in the order typed, and a drive named
  // twice is kept twice. After "--" the word --drive is an ordinary path. The row without paths is
  // still read without a problem.
  const Case cases[] = {
      {{"--dosbox", "F.conf", "show", "A"}, {"--dosbox=F.conf"}, {"A"}},
      {{"--drive=C=/x", "--dosbox", "F", "set", "--speed", "1", "A"}, {"--drive=C=/x", "--dosbox=F"}, {"A"}},
      {{"show", "--drive", "D=/y", "A", "--dosbox=G"}, {"--drive=D=/y", "--dosbox=G"}, {"A"}},
      {{"--drive", "C=/x", "show", "--drive", "C=/z"}, {"--drive=C=/x", "--drive=C=/z"}, {}},
      {{"show", "--", "--drive", "D=/y"}, {}, {"--drive", "D=/y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    EXPECT_TRUE(cli::IsVariantCommand(c.args));
    cli::CommandRequest request;
    ASSERT_EQ(cli::ReadCommandLine(c.args, request), "");
    EXPECT_EQ(request.editorOptions, c.options);
    EXPECT_EQ(request.paths, c.paths);
  }
  // In "--dosbox show" the word show is the option's value, which leaves no command. --scale is
  // not among the options that may come before a command, and a plain word such as "A" in front
  // rules one out too.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--dosbox", "show"}, {"--scale", "2", "show"}, {"A", "show"}, {"--drive"}})
    EXPECT_FALSE(cli::IsVariantCommand(args)) << args[0];
}

TEST(CommandLineReaderTest, ShowTakesJsonAndBothTakeHelp) {
  cli::CommandRequest request;
  // The option stands between two paths to show that the paths are still gathered in order.
  ASSERT_EQ(cli::ReadCommandLine({"show", "A", "--json", "B"}, request), "");
  EXPECT_EQ(request.kind, cli::CommandKind::Show);
  EXPECT_TRUE(request.json);
  EXPECT_EQ(request.paths, (std::vector<std::string>{"A", "B"}));

  for (const char* command : {"show", "set"}) {
    std::ostringstream out, err;
    // Help needs no path, counts as success and goes to the output stream, leaving the error
    // stream empty.
    EXPECT_EQ(cli::RunVariantCommand({command, "--help"}, out, err), 0);
    EXPECT_EQ(out.str(), cli::CommandsUsage);
    EXPECT_EQ(err.str(), "");
  }
}

}  // namespace
}  // namespace cli_test
