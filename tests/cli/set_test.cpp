// tonnager set: each case over the fixture folder writes exactly the bytes
// of the attributes it names, or refuses and leaves the file as it was; no
// other file and no other byte changes, and no file changes its length.
#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <map>

#include "cli/variantfiles.h"
#include "cli_support.h"
#include "hostio/hostfiles.h"
#include "hostio/hostwriter.h"

namespace cli_test {
namespace {

// Runs the set command on a small folder of variants and compares the whole disk with a copy on
// which the expected bytes were changed by hand, so a stray write anywhere in it counts as a
// failure. One test walks the table of SetCase rows, each on a fresh fixture; the others take up
// folders, repeated names, links, files in use and failing writes. Run works inside the test's own
// process, which is why a fault set with SetHostCallFault reaches it. Such a fault stays in force
// until it is cleared, so each test that sets one clears it before its checks.
struct SetCase {
  const char* what;
  std::vector<std::string> options;
  const char* file;                    // below mek/
  int status;
  std::map<size_t, uint8_t> written;  // offset -> new byte
  const char* message;                 // in err; for a file done, its line on out after its name
};

// A value with a sign is a step from the one in the file, a value without one replaces it. The
// weight is stored low byte first: 258 is 02 01, and 5 less is 253, FD 00, so both bytes change;
// 300 is 2C 01. Limits are checked for the values named in the options: MDG9X.MEK keeps its weight
// of -32768 when its speed is set, but is refused when the weight itself is stepped to a number
// still outside. Refused rows and dry runs list no bytes, since nothing may be written.
const SetCase SetCases[] = {
    {"absolute speed", {"--speed", "7"}, "TBR00.MEK", 0, {{4, 7}}, "speed 5 -> 7"},
    {"speed one up", {"--speed", "+1"}, "TBR00.MEK", 0, {{4, 6}}, "speed 5 -> 6"},
    {"speed given with =", {"--speed=+2"}, "TBR00.MEK", 0, {{4, 7}}, "speed 5 -> 7"},
    {"weight down across its two bytes", {"--max-weight", "-5"}, "HLB00.MEK", 0, {{0, 0xFD}, {1, 0x00}}, "max weight 258 -> 253"},
    {"weight to its highest", {"--max-weight", "300"}, "TBR00.MEK", 0, {{0, 0x2C}, {1, 0x01}}, "max weight 75 -> 300"},
    {"weight to its lowest", {"--max-weight", "1"}, "TBR00.MEK", 0, {{0, 0x01}, {1, 0x00}}, "max weight 75 -> 1"},
    {"weight above its highest", {"--max-weight", "301"}, "TBR00.MEK", 1, {},
     "TBR00.MEK: max weight 301 is outside its limits 1-300; nothing written"},
    {"weight below its lowest", {"--max-weight", "0"}, "TBR00.MEK", 1, {}, "max weight 0 is outside its limits 1-300"},
    {"weight stepped past its highest", {"--max-weight", "+1"}, "WHK02.MEK", 1, {},
     "max weight 300 +1 = 301 is outside its limits 1-300"},
    {"jump capacity down to 0", {"--jump-capacity", "-5"}, "nva01.mek", 0, {{8, 0}}, "jump capacity 5 -> 0"},
    {"jump capacity below 0", {"--jump-capacity", "-6"}, "nva01.mek", 1, {},
     "jump capacity 5 -6 = -1 is outside its limits 0-255"},
    {"jump capacity to 255", {"--jump-capacity", "255"}, "TBR00.MEK", 0, {{8, 255}}, "jump capacity 0 -> 255"},
    {"jump capacity above 255", {"--jump-capacity", "256"}, "TBR00.MEK", 1, {}, "jump capacity 256 is outside its limits 0-255"},
    {"speed past 255", {"--speed", "+1"}, "WHK02.MEK", 1, {}, "speed 255 +1 = 256 is outside its limits 1-255"},
    {"heat sinks below 1", {"--heat-sinks", "-1"}, "WHK02.MEK", 1, {}, "heat sinks 1 -1 = 0 is outside its limits 1-255"},
    {"head armor to 255", {"--head-armor", "255"}, "TBR00.MEK", 0, {{24, 255}}, "head armor 9 -> 255"},
    {"head armor above 255", {"--head-armor", "256"}, "TBR00.MEK", 1, {}, "head armor 256 is outside its limits 1-255"},
    {"a huge step", {"--speed", "+999999999"}, "TBR00.MEK", 1, {}, "speed 5 +999999999 = 1000000004 is outside"},
    {"all five at once", {"--max-weight", "100", "--speed", "+2", "--jump-capacity", "3", "--heat-sinks", "-5", "--head-armor", "12"},
     "TBR00.MEK", 0, {{0, 100}, {1, 0}, {4, 7}, {8, 3}, {12, 10}, {24, 12}},
     "max weight 75 -> 100, speed 5 -> 7, jump capacity 0 -> 3, heat sinks 15 -> 10, head armor 9 -> 12"},
    {"one refused value keeps the others from being written", {"--speed", "7", "--head-armor", "0"}, "TBR00.MEK", 1, {},
     "head armor 0 is outside its limits 1-255; nothing written"},
    {"a negative weight is left alone", {"--speed", "9"}, "MDG9X.MEK", 0, {{4, 9}}, "speed 6 -> 9"},
    {"a negative weight stepped stays outside", {"--max-weight", "+5"}, "MDG9X.MEK", 1, {},
     "max weight -32768 +5 = -32763 is outside its limits 1-300"},
    {"a file of exactly 25 bytes", {"--head-armor", "+1"}, "FRM00.MEK", 0, {{24, 2}}, "head armor 1 -> 2"},
    {"a lower-case name", {"--heat-sinks", "16"}, "nva01.mek", 0, {{12, 16}}, "heat sinks 16 -> 16"},
    {"an unknown mech type", {"--speed", "7"}, "ZZZ00.MEK", 1, {}, "ZZZ00.MEK: its name starts with no known mech type code"},
    {"a short file", {"--speed", "7"}, "KTF00.MEK", 1, {}, "KTF00.MEK: too short for a variant file: 24 bytes, at least 25"},
    {"a read-only file", {"--speed", "7"}, "STM00.MEK", 1, {}, "STM00.MEK: the file is read-only"},
    {"a file that is not a variant", {"--speed", "7"}, "notes.txt", 1, {}, "notes.txt: not a .MEK file"},
    {"a file that is not there", {"--speed", "7"}, "GON00.MEK", 1, {}, "GON00.MEK: no such file"},
    {"a dry run", {"--dry-run", "--speed", "+1", "--max-weight", "70"}, "TBR00.MEK", 0, {},
     "max weight 75 -> 70, speed 5 -> 6"},
    {"a refused dry run", {"--dry-run", "--speed", "0"}, "TBR00.MEK", 1, {}, "speed 0 is outside its limits 1-255"},
    {"a dry run on a read-only file", {"--dry-run", "--speed", "7"}, "STM00.MEK", 1, {}, "the file is read-only"},
};

class SetTest : public CliTest {};

TEST_F(SetTest, WritesOnlyTheNamedAttributesOrNothing) {
  for (const SetCase& c : SetCases) {
    SCOPED_TRACE(c.what);
    // GoogleTest calls SetUp and TearDown once around the whole test, not around each row. Calling
    // them here, TearDown first, gives every row a fresh fixture and leaves one set up for the
    // final TearDown. Without this a second speed step on TBR00.MEK would start from the first
    // one's result.
    TearDown();
    SetUp();
    // Taken after the fixture is rebuilt, so it holds this row's own starting point.
    const DiskState before = Disk();
    std::vector<std::string> args = {"set"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(Path(std::string("mek/") + c.file));
    const Result result = Run(args);
    EXPECT_EQ(result.status, c.status) << result.err;
    if (c.status == 0) {
      // Success is compared in full, so an extra line or a value that was not asked for fails too.
      // For a refusal the table gives a part of the message.
      EXPECT_EQ(result.out, Path(std::string("mek/") + c.file) + ": " + c.message + "\n");
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }

    // Starts as a copy of the disk before the run. For a row that lists no bytes it stays that
    // way, and the comparison then demands that nothing changed.
    DiskState expected = before;
    for (const auto& [offset, byte] : c.written) {
      std::string& bytes = expected["c/mek/" + std::string(c.file)].bytes;
      // Keeps the assignment below within the file: FRM00.MEK has exactly 25 bytes, so 24 is the
      // last offset it allows.
      ASSERT_LT(offset, bytes.size());
      bytes[offset] = static_cast<char>(byte);
    }
    EXPECT_EQ(Differences(expected, Disk()), "");
  }
}

TEST_F(SetTest, AFolderMeansItsVariantsAndEachFailureIsOneLine) {
  // Good variant bytes under a name that starts with a dot: a folder run must pass it over without
  // changing or reporting it.
  Put("mek/.TBR01.MEK", VariantBytes({75, 5, 0, 15, 9}));
  // A folder whose own name ends in .MEK is neither taken for a file nor searched, so the variant
  // inside keeps its heat sinks.
  Put("mek/OLD.MEK/TBR02.MEK", VariantBytes({75, 5, 0, 15, 9}));
  const DiskState before = Disk();
  const Result result = Run({"set", "--heat-sinks", "+1", Path("mek")});
  // One refused file is enough for status 1, although six others were set in the same run.
  EXPECT_EQ(result.status, 1);

  DiskState expected = before;
  for (const char* changed : {"FRM00.MEK", "HLB00.MEK", "MDG9X.MEK", "nva01.mek", "TBR00.MEK", "WHK02.MEK"}) {
    std::string& bytes = expected[std::string("c/mek/") + changed].bytes;
    // The heat sinks are the single byte at offset 12. None of the six files is at 255 there, so
    // one more stays within the limits and within the byte.
    bytes[12] = static_cast<char>(bytes[12] + 1);
  }
  EXPECT_EQ(Differences(expected, Disk()), "");
  // Compared in full, so the order by name counts as well. notes.txt is absent: a folder run
  // passes over what is not a .MEK file, whereas naming that file is an error.
  EXPECT_EQ(result.err,
            "tonnager: " + Path("mek/KTF00.MEK") + ": too short for a variant file: 24 bytes, at least 25 needed\n"
            "tonnager: " + Path("mek/STM00.MEK") + ": the file is read-only\n"
            "tonnager: " + Path("mek/ZZZ00.MEK") + ": its name starts with no known mech type code; nothing written\n");
}

TEST_F(SetTest, ADryRunOverAFolderListsEveryFileAndWritesNothing) {
  const DiskState before = Disk();
  const Result result = Run({"set", "--dry-run", "--speed", "+1", Path("mek")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Differences(before, Disk()), "");
  // The refusals go to err and are missing here: WHK02.MEK, whose 255 + 1 = 256 is too high, and
  // the short, read-only and unknown files. nva01.mek stands between MDG9X.MEK and TBR00.MEK
  // because the order ignores case; by plain byte values it would come last.
  EXPECT_EQ(result.out, Path("mek/FRM00.MEK") + ": speed 1 -> 2\n" +      //
                            Path("mek/HLB00.MEK") + ": speed 4 -> 5\n" +  //
                            Path("mek/MDG9X.MEK") + ": speed 6 -> 7\n" +  //
                            Path("mek/nva01.mek") + ": speed 5 -> 6\n" +  //
                            Path("mek/TBR00.MEK") + ": speed 5 -> 6\n");
}

// The same name twice, another spelling, a link and a hard link: the file
// steps once and each later name is said to be the same file.
TEST_F(SetTest, AFileNamedTwiceStepsOnceAndSaysSo) {
#ifdef _WIN32
  GTEST_SKIP() << "wine makes no symbolic links";
#endif
  fs::create_symlink("TBR00.MEK", Drive() / "mek/TBR01.MEK");
  // A hard link has a path of its own that leads to no other, so comparing resolved paths cannot
  // tell that it is the same file. The file's identity has to be compared.
  fs::create_hard_link(Drive() / "mek/TBR00.MEK", Drive() / "mek/TBR02.MEK");
  const std::string first = Path("mek/TBR00.MEK");
  const std::vector<std::string> others = {first, Path("mek/../mek/TBR00.MEK"), Path("mek/TBR01.MEK"),
                                           Path("mek/TBR02.MEK")};
  // The file is named five times in all, since the list of others begins with the first name
  // again. A step for each name would take the speed from 5 to 10 instead of 6.
  std::vector<std::string> args = {"set", "--speed", "+1", first};
  args.insert(args.end(), others.begin(), others.end());
  const Result result = Run(args);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  std::string said = first + ": speed 5 -> 6\n";
  for (const std::string& other : others) said += other + ": the same file as " + first + ", changed once\n";
  EXPECT_EQ(result.out, said);
  EXPECT_EQ(Read("mek/TBR00.MEK")[4], 6);
}

// A file whose first try was refused is not said to be changed once when
// it is named again, and nothing is written into it.
TEST_F(SetTest, AFileNamedAgainAfterARefusalIsNotSaidToBeChanged) {
  const struct {
    const char* what;
    const char* file;
    const char* speed;
    int failWrite;  // the host write call to fail, 0 for none
  } cases[] = {
      {"a limit", "WHK02.MEK", "+1", 0},
      {"an unknown mech type", "ZZZ00.MEK", "+1", 0},
      {"a failed write", "TBR00.MEK", "+1", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DiskState before = Disk();
    int writes = 0;
    // Counts write calls alone, as && stops before ++writes for the others. The count starts at 1,
    // so a failWrite of 0 matches no call. For the last case the first write fails and later ones
    // would succeed, so a second try under the repeated name would show up as a changed byte.
    pc::SetHostCallFault([&](pc::HostCall call) { return call == pc::HostCall::Write && ++writes == c.failWrite ? EIO : 0; });
    const std::string file = Path(std::string("mek/") + c.file);
    const Result result = Run({"set", "--speed", c.speed, file, file});
    // The function refers to this pass's own counter and case, so it must be gone before they are.
    pc::SetHostCallFault({});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The refusal itself is on err too, so this looks for the line about the second name, which
    // must not claim a change.
    EXPECT_NE(result.err.find(file + ": the same file as " + file + ", which was not changed; nothing written\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(Differences(before, Disk()), "");
  }
}

// In a folder a link that leads out of it is skipped and named; one that
// stays inside is taken. Named on the command line, the link is followed.
TEST_F(SetTest, AFolderKeepsToItselfWhileANamedLinkIsFollowed) {
#ifdef _WIN32
  GTEST_SKIP() << "wine makes no symbolic links";
#endif
  Put("outside/TBR05.MEK", VariantBytes({75, 5, 0, 15, 9}));
  Put("linked/sub/TBR07.MEK", VariantBytes({75, 5, 0, 15, 9}));
  // The targets are relative to the folder the link lies in: the first climbs out of linked, the
  // second stays below it.
  fs::create_symlink("../outside/TBR05.MEK", Drive() / "linked/TBR05.MEK");
  fs::create_symlink("sub/TBR07.MEK", Drive() / "linked/TBR07.MEK");
  const Result folderRun = Run({"set", "--speed", "+1", Path("linked")});
  // A skipped link counts as a failure of the run, yet TBR07 is still set through its own link.
  EXPECT_EQ(folderRun.status, 1);
  // The message gives the resolved target. The temporary folder may itself be reached through a
  // link, so the expected path is resolved in the same way.
  EXPECT_EQ(folderRun.err, "tonnager: " + Path("linked/TBR05.MEK") + ": leads out of the folder " + Path("linked") +
                               " to " + fs::canonical(Drive() / "outside/TBR05.MEK").string() + "; skipped\n");
  EXPECT_EQ(Read("outside/TBR05.MEK")[4], 5);
  EXPECT_EQ(Read("linked/sub/TBR07.MEK")[4], 6);

  // The folder run left this file at 5, so the step to 6 below is the work of this run alone.
  const Result named = Run({"set", "--speed", "+1", Path("linked/TBR05.MEK")});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(Read("outside/TBR05.MEK")[4], 6);
}

// Windows: a file another program holds open without sharing it is in use,
// not read-only.
TEST_F(SetTest, AFileAnotherProgramHoldsIsSaidToBeInUse) {
#ifndef _WIN32
  GTEST_SKIP() << "only Windows keeps a file from being shared";
#else
  const DiskState before = Disk();
  // A share mode of 0 makes Windows refuse other attempts to open the file for as long as this
  // handle is open.
  const HANDLE held = CreateFileW((Drive() / "mek/TBR00.MEK").wstring().c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const Result result = Run({"set", "--speed", "7", Path("mek/TBR00.MEK")});
  // Closed before the checks, because Disk() has to read the file again and a failed check must
  // not leave it held.
  CloseHandle(held);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tonnager: " + Path("mek/TBR00.MEK") + ": another program is using it\n");
  EXPECT_EQ(Differences(before, Disk()), "");
#endif
}

TEST_F(SetTest, AFileOfOneByteIsSaidToHoldOneByte) {
  Put("one/TBR01.MEK", "\x01");
  const Result result = Run({"set", "--speed", "7", Path("one/TBR01.MEK")});
  EXPECT_EQ(result.status, 1);
  // The count takes the singular here, "1 byte", where KTF00.MEK gives "24 bytes".
  EXPECT_EQ(result.err, "tonnager: " + Path("one/TBR01.MEK") + ": too short for a variant file: 1 byte, at least 25 needed\n");
}

TEST_F(SetTest, AnEmptyFolderIsAFailure) {
  std::filesystem::create_directories(Drive() / "empty");
  // The empty folder comes first, to show that its failure does not keep the file named after it
  // from being set, while the status still ends as 1.
  const Result result = Run({"set", "--speed", "7", Path("empty"), Path("mek/TBR00.MEK")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tonnager: " + Path("empty") + ": the folder holds no .MEK file\n");
  EXPECT_EQ(Read("mek/TBR00.MEK")[4], 7);
}

// The second write fails: the first one's byte goes back, and the message
// says so.
TEST_F(SetTest, AFailedWritePutsBackTheBytesWrittenBefore) {
  const DiskState before = Disk();
  int writes = 0;
  // Each of the two values is written by a call of its own: the speed goes from 5 to 7, then the
  // heat sinks fail. Only the second call fails, so the third, which puts the 5 back, gets
  // through.
  pc::SetHostCallFault([&writes](pc::HostCall call) { return call == pc::HostCall::Write && ++writes == 2 ? EIO : 0; });
  const Result result = Run({"set", "--speed", "7", "--heat-sinks", "9", Path("mek/TBR00.MEK")});
  pc::SetHostCallFault({});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tonnager: " + Path("mek/TBR00.MEK") +
                            ": cannot be written: " + pc::ErrnoReason(EIO) + "; the byte already written was put back\n");
  // The file must equal its old self, speed included. Half a change, with the new speed beside the
  // old heat sinks, would show here.
  EXPECT_EQ(Differences(before, Disk()), "");
}

}  // namespace
}  // namespace cli_test
