// Channel 1: opening in the three modes, lines, bytes, and the error trap.
#include <sys/stat.h>

#include <vector>

#include "dos_fixture.h"

namespace {

// One text file and the strings that ReadLine must give for it in turn. The label becomes part of
// the test's name, so it has to be unique and made of letters and digits only.
struct LineCase {
  const char* label;
  std::string content;
  std::vector<std::string> lines;
};

class DosLineTest : public DosTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DosLineTest, GivesEachLineWithoutItsEndThenFailsPastTheEnd) {
  Write("TEXT.INI", GetParam().content);
  handlerCalls = 0;
  Arm(CountingHandler);
  OpenFile("TEXT.INI", 1, FileMode::LineRead);
  for (const auto& expected : GetParam().lines) EXPECT_EQ(ReadLine(1), expected);
  EXPECT_EQ(handlerCalls, 0);

  // A failed read returns the same empty string as an empty line, so only the handler's count
  // tells the two apart. The second read shows that the end is reported each time and not just
  // once.
  EXPECT_EQ(ReadLine(1), "");
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(ReadLine(1), "");
  EXPECT_EQ(handlerCalls, 2);
  CloseFile(1);
  // Opening a channel that is still in use would fail into the handler and raise the count to 3.
  OpenFile("TEXT.INI", 1, FileMode::LineRead);
  EXPECT_EQ(handlerCalls, 2) << "the channel was not freed";
}

// The CR is byte 256 and its LF byte 257, so the two arrive in different chunks. A reader that
// looked for the pair within one chunk would leave the CR in the line.
const std::string LongLine(255, 'x');  // its CR ends the first read chunk

// A CR is dropped only right before an LF, so "A\rB" keeps its own. A final line end starts no
// further empty line, and an empty file fails at the first read. The overlong line of 5000
// characters comes in two parts, 4096 and 904, with no failure between them.
INSTANTIATE_TEST_SUITE_P(
    Endings, DosLineTest,
    ::testing::Values(LineCase{"CrLf", "C:\\MECH2\\MEK\\\r\nSECOND\r\n", {"C:\\MECH2\\MEK\\", "SECOND"}},
                      LineCase{"Lf", "ONE\nTWO\n", {"ONE", "TWO"}},
                      LineCase{"LastWithoutEnd", "ONE\r\nTWO", {"ONE", "TWO"}},
                      LineCase{"EmptyLines", "\r\n\nX", {"", "", "X"}},
                      LineCase{"LoneCrStays", "A\rB\n", {"A\rB"}},
                      LineCase{"EmptyFile", "", {}},
                      LineCase{"AcrossChunks", LongLine + "\r\n" + std::string(600, 'y') + "\nEND",
                               {LongLine, std::string(600, 'y'), "END"}},
                      // A line is given at most 4096 characters at a time.
                      LineCase{"LongerThanAnyPath", std::string(5000, 'z') + "\r\nEND",
                               {std::string(4096, 'z'), std::string(904, 'z'), "END"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Byte access works on existing files only: a failed open must leave the folder empty. It must
// also leave channel 1 free, which the second open proves by not raising the count.
TEST_F(DosTest, MissingFileForByteAccessFailsIntoTheHandlerAndCreatesNothing) {
  std::filesystem::create_directories(root / "mech2" / "mek");
  handlerCalls = 0;
  Arm(CountingHandler);
  OpenFile("C:\\MECH2\\MEK\\TBR03.MEK", 1, FileMode::ByteAccess);
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_TRUE(std::filesystem::is_empty(root / "mech2" / "mek"));

  Write("mech2/mek/tbr04.mek", "1234");
  OpenFile("C:\\MECH2\\MEK\\TBR04.MEK", 1, FileMode::ByteAccess);
  EXPECT_EQ(handlerCalls, 1) << "the failed open left the channel in use";
  EXPECT_EQ(ReadBytes(4, 1), "1234");
}

// ByteAccess wants to write as well as read, so it already fails at the open. With
// ByteAccessReadOnly the open succeeds and the failure moves to the write.
TEST_F(DosTest, FileWithoutWriteBitsOpensOnlyForReading) {
  auto file = Write("LOCKED.MEK", "ABCDEF");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  handlerCalls = 0;
  Arm(CountingHandler);

  OpenFile("LOCKED.MEK", 1, FileMode::ByteAccess);
  EXPECT_EQ(handlerCalls, 1);

  OpenFile("LOCKED.MEK", 1, FileMode::ByteAccessReadOnly);
  EXPECT_EQ(handlerCalls, 1);
  // Positions count from one, so 3 is the "C" of "ABCDEF".
  SeekFile(1, 3);
  EXPECT_EQ(ReadBytes(2, 1), "CD");
  WriteBytes(1, "zz");
  EXPECT_EQ(handlerCalls, 2) << "a read-only channel took a write";
  CloseFile(1);
  EXPECT_EQ(Read("LOCKED.MEK"), "ABCDEF");
}

TEST_F(DosTest, UnhandledFailureEndsWithStatusThreeAndNamesTheFile) {
  std::filesystem::create_directories(root / "mech2" / "mek");
  ::testing::internal::CaptureStderr();
  // With no handler armed, a failure leaves OpenFile as a ProgramEnd exception. The line after the
  // call is reached only if it returned, which counts as a test failure.
  try {
    OpenFile("C:\\MECH2\\MEK\\TBR03.MEK", 1, FileMode::ByteAccess);
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 3);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tonnager: cannot open C:\\MECH2\\MEK\\TBR03.MEK: no such file\n");
}

TEST_F(DosTest, UnhandledFailureClosesTheChannelFirst) {
  Write("A.TXT", "only\n");
  OpenFile("A.TXT", 1, FileMode::LineRead);
  EXPECT_EQ(ReadLine(1), "only");
  ::testing::internal::CaptureStderr();
  // The exception passes through with the file still open from the test's point of view. The
  // handler is armed only afterwards, to count whether opening channel 1 again fails.
  EXPECT_THROW(ReadLine(1), ProgramEnd);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tonnager: cannot read A.TXT: past the end of the file\n");
  handlerCalls = 0;
  Arm(CountingHandler);
  OpenFile("A.TXT", 1, FileMode::LineRead);
  EXPECT_EQ(handlerCalls, 0);
}

// Set by the last statement of the handler below. It stays false if a failure inside the handler
// leaves it early.
bool handlerFinished = false;
// Both calls in here fail. If either were trapped, the handler would be entered again and
// handlerCalls would rise by more than one for each outer failure.
void HandlerThatFailsItself() {
  ++handlerCalls;
  EXPECT_EQ(ReadBytes(5, 1), "");  // nothing open: ignored while the handler runs
  OpenFile("NOWHERE.BIN", 1, FileMode::ByteAccess);
  handlerFinished = true;
}

TEST_F(DosTest, FailuresInsideTheRunningHandlerAreNotTrappedAgain) {
  handlerCalls = 0;
  handlerFinished = false;
  Arm(HandlerThatFailsItself);
  // Nothing is open, so the seek itself is the failure that starts the handler.
  SeekFile(1, 1);
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_TRUE(handlerFinished);
  SeekFile(1, 1);
  EXPECT_EQ(handlerCalls, 2) << "the trap stayed off after the handler";
}

TEST_F(DosTest, DisarmedOrReplacedHandlersAreNotCalled) {
  handlerCalls = 0;
  Arm(HandlerThatFailsItself);
  Arm(CountingHandler);
  handlerFinished = false;
  // The handler armed last is the one called: the count rises, while handlerFinished stays false
  // because the first handler did not run.
  ReadLine(1);
  EXPECT_FALSE(handlerFinished);
  EXPECT_EQ(handlerCalls, 1);
  Disarm();
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(ReadLine(1), ProgramEnd);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot read"), std::string::npos);
}

// The count follows each refusal: 1 for channel 2, 2 for opening over a busy channel, 3 for
// reading channel 2, 4 for reading after the close. The three closes between add nothing, so
// closing may be repeated freely.
TEST_F(DosTest, OnlyChannelOneAndOneFileAtATime) {
  Write("ONE.BIN", "one");
  Write("TWO.BIN", "two");
  handlerCalls = 0;
  Arm(CountingHandler);
  OpenFile("ONE.BIN", 2, FileMode::ByteAccess);
  EXPECT_EQ(handlerCalls, 1);
  OpenFile("ONE.BIN", 1, FileMode::ByteAccess);
  OpenFile("TWO.BIN", 1, FileMode::ByteAccess);
  EXPECT_EQ(handlerCalls, 2);
  EXPECT_EQ(ReadBytes(3, 1), "one") << "the second open disturbed the first";
  EXPECT_EQ(ReadBytes(1, 2), "");
  EXPECT_EQ(handlerCalls, 3);
  CloseFile(1);
  CloseFile(1);
  CloseFile(2);
  EXPECT_EQ(handlerCalls, 3) << "closing a closed channel failed";
  EXPECT_EQ(ReadBytes(1, 1), "");
  EXPECT_EQ(handlerCalls, 4);
}

TEST_F(DosTest, OpeningAFolderFails) {
  std::filesystem::create_directories(root / "mek");
  handlerCalls = 0;
  Arm(CountingHandler);
  for (FileMode mode : {FileMode::LineRead, FileMode::ByteAccess, FileMode::ByteAccessReadOnly})
    OpenFile("MEK", 1, mode);
  EXPECT_EQ(handlerCalls, 3);
}

TEST_F(DosTest, BytesRoundTripChangesOnlyTheBytesWritten) {
  std::string original;
  // The 32 bytes run from 40h to 5Fh and are all different, so a read from a wrong position cannot
  // give the expected text.
  for (int i = 0; i < 32; ++i) original += static_cast<char>(0x40 + i);
  Write("TBR03.MEK", original);
  handlerCalls = 0;
  Arm(CountingHandler);

  OpenFile("TBR03.MEK", 1, FileMode::ByteAccess);
  SeekFile(1, 1);
  // The explicit length keeps the zero byte, at which a plain literal would end.
  WriteBytes(1, std::string("\x00\xff", 2));
  SeekFile(1, 25);
  WriteBytes(1, "\x7f");
  // Position 25 is index 24. After one byte is written the position is 26, which is index 25, and
  // reading goes on from there without a seek.
  EXPECT_EQ(ReadBytes(2, 1), original.substr(25, 2)) << "the position did not advance past the write";
  SeekFile(1, 1);
  EXPECT_EQ(ReadBytes(3, 1), std::string("\x00\xff", 2) + original[2]);

  SeekFile(1, 31);
  // Bytes 31 to 33 are asked for and the file ends at 32. The read gives nothing instead of the
  // two bytes left, and the position stays at 31 for the read that follows.
  EXPECT_EQ(ReadBytes(3, 1), "");
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(ReadBytes(2, 1), original.substr(30, 2)) << "a failed read moved the position";
  // Positions below 1 are failures, one for each call, which takes the count from 1 to 3.
  SeekFile(1, 0);
  SeekFile(1, -4);
  EXPECT_EQ(handlerCalls, 3);
  CloseFile(1);
  EXPECT_EQ(handlerCalls, 3);

  std::string expected = original;
  expected[0] = '\x00';
  expected[1] = '\xff';
  expected[24] = '\x7f';
  EXPECT_EQ(Read("TBR03.MEK"), expected);
}

TEST_F(DosTest, WritingAtTheEndLengthensTheFile) {
  Write("GROW.BIN", "AB");
  OpenFile("GROW.BIN", 1, FileMode::ByteAccess);
  // Position 3 lies just past the two bytes, so this seek is allowed although there is nothing to
  // read there.
  SeekFile(1, 3);
  WriteBytes(1, "CD");
  CloseFile(1);
  EXPECT_EQ(Read("GROW.BIN"), "ABCD");
}

// The identity of an open file stays with that file: the same through
// another spelling of its name, and another once a new file is moved over
// the name (on POSIX hosts even while the old one is open; Windows keeps
// the name of an open file from being replaced).
TEST_F(DosTest, AFileReplacedUnderItsNameIsAnotherFile) {
  Write("REC.MEK", "first");
  OpenFile("REC.MEK", 1, FileMode::ByteAccessReadOnly);
  const FileIdentity first = ChannelFileIdentity(1);
  CloseFile(1);
  EXPECT_EQ(ChannelFileIdentity(1), FileIdentity{}) << "no file open";
  EXPECT_NE(first, FileIdentity{});
  OpenFile("rec.mek", 1, FileMode::ByteAccess);
  EXPECT_EQ(ChannelFileIdentity(1), first);
  // The new file is made while the first still exists, so the two cannot share an identity.
  Write("NEW.TMP", "second");
#ifndef _WIN32
  std::filesystem::rename(root / "NEW.TMP", root / "REC.MEK");
  EXPECT_EQ(ChannelFileIdentity(1), first) << "the open file is still the first";
#endif
  CloseFile(1);
#ifdef _WIN32
  std::filesystem::rename(root / "NEW.TMP", root / "REC.MEK");
#endif
  OpenFile("REC.MEK", 1, FileMode::ByteAccessReadOnly);
  EXPECT_NE(ChannelFileIdentity(1), first);
  EXPECT_EQ(ReadBytes(6, 1), "second");
  CloseFile(1);
}

}  // namespace
