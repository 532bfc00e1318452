// The load of the graphics data file: its answers, the dialogs it shows on
// the way, and what it leaves in the SpriteArray and on the screen.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <functional>
#include <string>
#include <vector>

#include "files/ydiskutl.h"
#include "files/yvgrload.h"
#include "files_support.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "toolkit/common.h"

using namespace files_test;

namespace {

// The error window's inner area on the 80x60 grid: column 26, row 13.
constexpr int IC = 26;
constexpr int IR = 13;

struct WindowLine {
  int rowOffset, columnOffset;
  std::string text;
};

const std::vector<WindowLine> Banner = {
    {0, 0, "------------------------------"},
    {1, 0, "** ERROR - FUNCTION ABORTED **"},
    {2, 0, "------------------------------"},
};

const std::vector<WindowLine> WrongSizeLines = {
    {4, 0, " Wrong File Size Error."},
    {6, 0, " The file:"},
    {7, 0, " -> TONNAGER.GF"},
    {8, 0, " is too large.              "},
    {9, 0, std::string(28, ' ')},
    {10, 0, " Please consult the program "},
    {11, 0, " documentation for details. "},
    {17, 1, " Press [SPACE] or the left"},
    {18, 1, " mouse button to continue."},
};

const std::vector<WindowLine> TransferCorruptLines = {
    {4, 0, " Bload Transfer Corrupt"},
    {6, 0, " The data loaded from disk"},
    {7, 0, " has been corrupted during"},
    {8, 0, "loading. "},
    {10, 0, " Please try loading the file  "},
    {11, 0, " again. Repeated failures may "},
    {12, 0, " indicate a dammaged file or  "},
    {13, 0, " hardware problems.           "},
    {17, 1, " Press [SPACE] or the left"},
    {18, 1, " mouse button to continue."},
};

const std::vector<WindowLine> LoadFailureLines = {
    {4, 0, " Unknown Load Failure"},
    {6, 0, " An unexpected error was "},
    {7, 0, " encountered during loading."},
    {10, 1, " Press [SPACE] or the left"},
    {11, 1, " mouse button to continue."},
};

// Each line, the blanks to its right up to the inner edge, on the 60-row grid.
void ExpectWindow(const Snapshot& shown, const std::vector<WindowLine>& lines) {
  EXPECT_EQ(shown.textRows, 60) << "shown on the 60-row grid";
  for (const std::vector<WindowLine>* part : {&Banner, &lines}) {
    for (const WindowLine& line : *part) {
      std::string expected = line.text + std::string(30 - line.columnOffset - line.text.size(), ' ');
      EXPECT_EQ(TextAt(shown.text, IR + line.rowOffset, IC + line.columnOffset, expected.size()), expected)
          << "row IR+" << line.rowOffset;
    }
  }
}

class ImageLoad : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    SetTextRows(80, 30);  // as at start-up
    built = ReadFileBytes(BuiltSpriteFile());
    ASSERT_EQ(built.size(), 6447u) << "the build writes TONNAGER.GF";
  }
  // LoadImageFile as start-up calls it; one key answers each dialog.
  int16_t Load() {
    int16_t result = 99;
    EXPECT_TRUE(RunWithKeys({" ", " ", " "}, [&] { result = LoadImageFile(10, 322, "TONNAGER.GF", SpriteArray); },
                            &dialogs));
    return result;
  }
  void ExpectSpritesUntouched() {
    EXPECT_EQ(SpriteArray, std::vector<int16_t>(3221, 0));
  }
  // A failure now ends the program instead of reaching a handler (which
  // might wait for a key: that counts as still armed, not as a hang).
  void ExpectTrapDisarmed() {
    bool ended = false;
    bool finished = RunWithKeys({}, [&] {
      try {
        LocateText(0, 1);
      } catch (const ProgramEnd&) {
        ended = true;
      }
    });
    EXPECT_TRUE(finished && ended) << "a handler is still armed";
  }
  std::string built;
  std::vector<Snapshot> dialogs;  // one per wait for a key
};

TEST_F(ImageLoad, TheBuiltFileLoadsAndTheLastPictureStaysAtTheCorner) {
  Write("TONNAGER.GF", built);
  EXPECT_EQ(Load(), 0);
  EXPECT_TRUE(dialogs.empty());
  std::vector<int16_t> words = DataWords(built);
  ASSERT_EQ(words.size(), 3220u);
  EXPECT_TRUE(std::equal(words.begin(), words.end(), SpriteArray.begin()));
  EXPECT_EQ(SpriteArray[3220], 0) << "the last element is never filled";
  std::vector<std::string> last = DecodeBlock(SpriteArray, 9 * 322);
  for (size_t y = 0; y < last.size(); ++y) {
    std::string screenRow;
    for (size_t x = 0; x < last[y].size(); ++x)
      screenRow += ".123456789ABCDEF"[pc::machine.video.pixels[y][x]];
    EXPECT_EQ(screenRow, last[y]) << "row " << y;
  }
  EXPECT_EQ(pc::machine.video.textRows, 30);
  EXPECT_EQ(ErrorFlag, 0);
  ExpectTrapDisarmed();
}

TEST_F(ImageLoad, TheIdentificationByteIsNotLookedAt) {
  for (char first : {'\x00', '\xFE', 'A'}) {
    ResetSpriteArray();
    built[0] = first;
    Write("TONNAGER.GF", built);
    EXPECT_EQ(Load(), 0) << int(first);
    EXPECT_EQ(SpriteArray[0], 32) << "width of picture 0";
  }
}

TEST_F(ImageLoad, NoFileGivesMinusOneAndShowsNothing) {
  Write("TONNAGER.GFX", built);
  Write("TONNAGER/TONNAGER.GF", built);
  EXPECT_EQ(Load(), -1);
  EXPECT_TRUE(dialogs.empty());
  ExpectSpritesUntouched();
  ExpectTrapDisarmed();
}

class WrongLength : public ImageLoad, public ::testing::WithParamInterface<int> {};

TEST_P(WrongLength, ShowsTheSizeDialogAndLoadsNothing) {
  Write("TONNAGER.GF", WithWord(built, 5, static_cast<uint16_t>(GetParam())));
  EXPECT_EQ(Load(), -2);
  ASSERT_EQ(dialogs.size(), 1u);
  ExpectWindow(dialogs[0], WrongSizeLines);
  ExpectSpritesUntouched();
  EXPECT_EQ(pc::machine.video.textRows, 30) << "back on the start-up grid";
  ExpectTrapDisarmed();
}

INSTANTIATE_TEST_SUITE_P(Lengths, WrongLength, ::testing::Values(6439, 6441, 0, 6440 + 256, 65535),
                         ::testing::PrintToStringParamName());

// Shorter than the seven-byte header counts as a wrong size.
class TooShortForAHeader : public ImageLoad, public ::testing::WithParamInterface<size_t> {};

TEST_P(TooShortForAHeader, IsAWrongSize) {
  Write("TONNAGER.GF", built.substr(0, GetParam()));
  int16_t result = 99;
  EXPECT_NO_THROW(result = Load());
  EXPECT_EQ(result, -2);
  ASSERT_EQ(dialogs.size(), 1u);
  ExpectWindow(dialogs[0], WrongSizeLines);
  ExpectSpritesUntouched();
  ExpectTrapDisarmed();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooShortForAHeader, ::testing::Values(0u, 1u, 5u, 6u),
                         ::testing::PrintToStringParamName());

struct CorruptSlot {
  const char* name;
  int slot;
  int word;  // 0 width, 1 height
  uint16_t value;
};

class UndrawableSlot : public ImageLoad, public ::testing::WithParamInterface<CorruptSlot> {};

TEST_P(UndrawableSlot, FailsEveryAttemptThenShowsTheCorruptDialog) {
  const CorruptSlot& c = GetParam();
  Write("TONNAGER.GF", WithWord(built, 7 + 2 * (322 * c.slot + c.word), c.value));
  EXPECT_EQ(Load(), -3);
  ASSERT_EQ(dialogs.size(), 1u) << "one dialog after all the attempts";
  ExpectWindow(dialogs[0], TransferCorruptLines);
  EXPECT_EQ(pc::machine.video.textRows, 30);
  ExpectTrapDisarmed();
}

std::string SlotName(const testing::TestParamInfo<CorruptSlot>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Headers, UndrawableSlot,
    ::testing::Values(CorruptSlot{"WidthZero", 4, 0, 0}, CorruptSlot{"HeightZero", 0, 1, 0},
                      CorruptSlot{"WiderThanTheScreen", 2, 0, 641},
                      CorruptSlot{"TallerThanTheScreen", 7, 1, 481},
                      // 2 + 2*41*4 = 330 words from element 2898 run past element 3220.
                      CorruptSlot{"PastTheEndOfTheArray", 9, 1, 41}),
    SlotName);

#ifndef _WIN32
// How often the host kernel sees the file opened while code runs. Opens and
// closes are both watched, so that no two events in a row are alike (the
// kernel folds alike events that follow each other into one).
int CountOpens(const std::filesystem::path& file, const std::function<void()>& code) {
  const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watcher < 0 || inotify_add_watch(watcher, file.c_str(), IN_OPEN | IN_CLOSE) < 0) {
    ADD_FAILURE() << "cannot watch " << file;
    if (watcher >= 0) ::close(watcher);
    return -1;
  }
  code();
  int opens = 0;
  alignas(inotify_event) char events[4096];
  for (ssize_t n; (n = ::read(watcher, events, sizeof events)) > 0;) {
    for (char* p = events; p < events + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      if (event->mask & IN_OPEN) ++opens;
      p += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watcher);
  return opens;
}

// A transfer that fails verification is tried ten times in all; one that
// passes is read once.
TEST_F(ImageLoad, ADamagedTransferIsReadTenTimesBeforeTheDialog) {
  const std::filesystem::path file = Write("TONNAGER.GF", built);
  const int goodOpens = CountOpens(file, [&] { EXPECT_EQ(Load(), 0); });
  Write("TONNAGER.GF", WithWord(built, 7 + 2 * (322 * 4), 0));
  const int damagedOpens = CountOpens(file, [&] { EXPECT_EQ(Load(), -3); });
  EXPECT_EQ(damagedOpens - goodOpens, 9) << goodOpens << " opens for a good file, " << damagedOpens << " for a damaged one";
}
#else
TEST_F(ImageLoad, ADamagedTransferIsReadTenTimesBeforeTheDialog) {
  GTEST_SKIP() << "Windows has no inotify to count the opens with";
}
#endif

TEST_F(ImageLoad, AFileOneByteShortFailsTheLoadNotTheSizeCheck) {
  Write("TONNAGER.GF", built.substr(0, 6446));
  EXPECT_EQ(Load(), -4);
  ASSERT_EQ(dialogs.size(), 1u) << "the load-failure window only";
  ExpectWindow(dialogs[0], LoadFailureLines);
  EXPECT_EQ(pc::machine.video.textRows, 30);
  ExpectTrapDisarmed();
}

TEST_F(ImageLoad, BytesAfterTheDataAreNotRead) {
  Write("TONNAGER.GF", built + std::string(100, '\x55'));
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(SpriteArray[3220], 0);
}

// The picture check on its own, over a good array with one bad slot.
TEST_F(ImageLoad, VerificationStopsAtTheFirstSlotThatCannotBeDrawn) {
  std::vector<int16_t> sprites = DataWords(built);
  sprites.push_back(0);
  EXPECT_EQ(VerifyImageTransfer(10, 322, sprites), 1);
  EXPECT_EQ(ErrorFlag, 0);
  sprites[322 * 3] = 0;
  EXPECT_EQ(VerifyImageTransfer(10, 322, sprites), 0);
  EXPECT_EQ(ErrorFlag, 0) << "reset for the caller";
  EXPECT_EQ(VerifyImageTransfer(3, 322, sprites), 1) << "only count slots are looked at";
  ExpectTrapDisarmed();
}

// Only a short header counts as a wrong size; an open that fails is not
// caught, so the program ends with its message instead of the size dialog.
TEST_F(ImageLoad, CheckImageFileSizeDoesNotTakeAFailedOpenForAWrongSize) {
  bool ended = false;
  bool finished = RunWithKeys({" "}, [&] {
    try {
      CheckImageFileSize(6440, "TONNAGER.GF");
    } catch (const ProgramEnd&) {
      ended = true;
    }
  }, &dialogs);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(ended) << "the missing file ends the program";
  EXPECT_TRUE(dialogs.empty()) << "no size dialog";
  ExpectTrapDisarmed();
}

TEST_F(ImageLoad, CheckImageFileSizeComparesOnlyTheLengthField) {
  const std::string header("\x01\xFF\xFF\x00\x00\x28\x19", 7);  // 6440, the rest nonsense
  Write("TONNAGER.GF", header);
  bool finished = RunWithKeys({}, [&] { EXPECT_EQ(CheckImageFileSize(6440, "TONNAGER.GF"), 0); });
  EXPECT_TRUE(finished) << "no dialog";
}

}  // namespace
