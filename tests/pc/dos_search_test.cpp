// Interrupt 21h directory search, called as the program calls it: the mask
// placed in memory, 4Eh then 4Fh, the name read from the transfer area.
#include <sys/stat.h>

#include <vector>

#include "dos_fixture.h"
#include "pc/internal.h"

namespace {

using DosSearchTest = DosTest;

using Names = std::vector<std::string>;

// Each rejected name breaks the 8.3 form in its own way: a base of nine characters, two dots, a
// space, an extension of four, a letter outside ASCII, nothing before the dot, or a plus sign. The
// plain "MEK" is valid but has no extension, so only the second mask lists it.
TEST_F(DosSearchTest, ListsOnlyOrdinaryVisible83FilesInCapitalsAndOrder) {
  for (const char* name : {"tbr03.mek", "ANH00.MEK", "Wvr01.Mek", "long-name.mek", "two.dots.mek",
                           "a b.mek", "toolong.mekx", "n\xc3\xa4me.mek", ".HIDDEN.MEK", "plus+.mek",
                           "MEK", "tbr03.mek.bak", "ok_#$~.mek"})
    Write(std::string("mek/") + name, "x");
  // A host that drops the trailing dot would store a plain "trail", a valid name that the "*.*"
  // listing would then rightly contain, so the file is made only where the dot survives.
  if (KeepsTrailingDots()) Write("mek/trail.", "x");
  std::filesystem::create_directories(root / "mek" / "DIR.MEK");
  std::filesystem::create_directories(root / "mek" / "SUB");
  EXPECT_EQ(Listing("C:\\MEK\\*.MEK"), (Names{"ANH00.MEK", "OK_#$~.MEK", "TBR03.MEK", "WVR01.MEK"}));
  EXPECT_EQ(Listing("MEK\\*.*"), (Names{"ANH00.MEK", "MEK", "OK_#$~.MEK", "TBR03.MEK", "WVR01.MEK"}));
}

TEST_F(DosSearchTest, WildcardsMatchAsInDos) {
  for (const char* name : {"TBR00.MEK", "TBR01.MEK", "TBR.MEK", "TB.MEK", "ANH00.MEK", "TBR00.ME", "README",
                           "TONNAGER.GF", "A.B"})
    Write(name, "x");
  struct Case {
    const char* mask;
    Names names;
  };
  // Base and extension are matched apart. "TBR?0.*" needs a 0 as fifth character, so TBR01.MEK and
  // TBR.MEK fall out, while TBR00.ME passes and sorts before TBR00.MEK. TONNAGER would fill eight
  // question marks, but its extension keeps it out, because that mask has none.
  const Case cases[] = {
      {"*.MEK", {"ANH00.MEK", "TB.MEK", "TBR.MEK", "TBR00.MEK", "TBR01.MEK"}},
      {"*.mek", {"ANH00.MEK", "TB.MEK", "TBR.MEK", "TBR00.MEK", "TBR01.MEK"}},
      {"TBR??.MEK", {"TBR.MEK", "TBR00.MEK", "TBR01.MEK"}},  // "?" also matches the end
      {"TBR?0.*", {"TBR00.ME", "TBR00.MEK"}},
      {"TB*00.MEK", {"TB.MEK", "TBR.MEK", "TBR00.MEK", "TBR01.MEK"}},  // after "*" nothing counts
      {"*.ME?", {"ANH00.MEK", "TB.MEK", "TBR.MEK", "TBR00.ME", "TBR00.MEK", "TBR01.MEK"}},
      {"*", {"README"}},  // no "." in the mask: no extension
      {"????????", {"README"}},
      {"TONNAGER.GF", {"TONNAGER.GF"}},
      {"tonnager.gf", {"TONNAGER.GF"}},
      {"TONNAGER.INI", {}},
      {"?.?", {"A.B"}},
      {"*.", {"README"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Listing(c.mask), c.names) << c.mask;
}

TEST_F(DosSearchTest, FolderPartMapsThroughDrivesAndCase) {
  Write("mech2/mek/tbr03.mek", "x");
  Write("other/ANH00.MEK", "x");
  pc::MapDrive('e', root / "other");
  struct Case {
    const char* mask;
    Names names;
  };
  // An empty list stands for every kind of bad folder part: an unmapped drive, a missing folder, a
  // wildcard or a forward slash within the folder part, a file used as a folder, and a mask that
  // ends at the backslash with no name to look for.
  const Case cases[] = {
      {"C:\\MECH2\\MEK\\*.MEK", {"TBR03.MEK"}},
      {"c:\\Mech2\\mek\\TBR03.MEK", {"TBR03.MEK"}},
      {"\\MECH2\\MEK\\*.*", {"TBR03.MEK"}},
      {"mech2\\mek\\*.*", {"TBR03.MEK"}},
      {"E:\\*.MEK", {"ANH00.MEK"}},
      {"E:*.MEK", {"ANH00.MEK"}},
      {"E:\\..\\MECH2\\MEK\\*.MEK", {}},  // never above the drive's folder
      {"C:\\NOWHERE\\*.MEK", {}},
      {"F:\\*.MEK", {}},
      {"C:\\MECH2\\MEK\\", {}},
      {"C:\\MECH2\\M*\\*.MEK", {}},
      {"C:\\MECH2/MEK\\*.MEK", {}},
      {"C:\\MECH2\\MEK\\TBR03.MEK\\*.*", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Listing(c.mask), c.names) << c.mask;
}

// A host that tells case apart holds three files here and another host holds one file written
// three times. The listing must come out the same on both.
TEST_F(DosSearchTest, NamesDifferingOnlyInCaseAreListedOnce) {
  Write("tbr03.mek", "x");
  Write("TBR03.MEK", "x");
  Write("Tbr03.Mek", "x");
  EXPECT_EQ(Listing("*.MEK"), (Names{"TBR03.MEK"}));
}

TEST_F(DosSearchTest, CarryStaysSetAfterTheEndAndANewSearchStartsOver) {
  Write("A.MEK", "x");
  Write("B.MEK", "x");
  Write("C.TXT", "x");
  EXPECT_EQ(FindFirst("*.MEK"), "A.MEK");
  EXPECT_EQ(FindNext(), "B.MEK");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(FindNext(), "");
  EXPECT_EQ(FindFirst("*.MEK"), "A.MEK");
  // The "*.MEK" search still has B.MEK to give when this one starts, so the FindNext below would
  // return it if the old results were kept.
  EXPECT_EQ(FindFirst("*.TXT"), "C.TXT");
  EXPECT_EQ(FindNext(), "") << "the earlier search was not forgotten";
  // A first call that finds nothing also replaces the search, so the next call has nothing to
  // continue.
  EXPECT_EQ(FindFirst("*.BIN"), "");
  EXPECT_EQ(FindNext(), "");
}

TEST_F(DosSearchTest, ReadOnlyFilesAreFound) {
  auto file = Write("LOCKED.MEK", "x");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  EXPECT_EQ(Listing("*.MEK"), (Names{"LOCKED.MEK"}));
}

// Eight characters, the dot and three more make 12, and the closing zero makes 13 bytes. The long
// name must come first, so that the short one is written over its remains.
TEST_F(DosSearchTest, FullLengthNameFillsTheFieldWithItsZero) {
  Write("ABCDEFGH.IJK", "x");
  Write("X.Y", "x");
  EXPECT_EQ(FindFirst("ABCDEFGH.IJK"), "ABCDEFGH.IJK");
  EXPECT_EQ(FindFirst("X.Y"), "X.Y") << "a longer earlier name left bytes behind";
}

TEST_F(DosSearchTest, PlacedStringsStandInMemoryWithTheirZero) {
  int16_t segment = 0, offset = 0, segment2 = 0, offset2 = 0;
  PlaceString("*.MEK", segment, offset);
  PlaceString("C:\\", segment2, offset2);
  auto at = [](int16_t s, int16_t o, int i) {
    return ReadMemoryByte(static_cast<uint16_t>(s), static_cast<uint16_t>(o + i));
  };
  std::string first, second;
  for (int i = 0; i < 6; ++i) first += static_cast<char>(at(segment, offset, i));
  for (int i = 0; i < 4; ++i) second += static_cast<char>(at(segment2, offset2, i));
  // The length is given because a string built from the bare literal would stop before its zero
  // and leave that byte unchecked.
  EXPECT_EQ(first, std::string("*.MEK\0", 6)) << "a later string overwrote an earlier one";
  EXPECT_EQ(second, std::string("C:\\\0", 4));
  EXPECT_EQ(ReadMemoryByte(0xB800, 0), 0);
  EXPECT_EQ(ReadMemoryByte(0xFFFF, 0xFFFF), 0);

  // These calls place 200 times 101 bytes, 20200 in all. Segment and offset are overwritten each
  // time, so the checks below look at the last string only, which must be whole with its zero at
  // index 100.
  for (int i = 0; i < 200; ++i) PlaceString(std::string(100, 'x'), segment, offset);
  EXPECT_EQ(at(segment, offset, 100), 0) << "the scratch area did not wrap";
  EXPECT_EQ(at(segment, offset, 99), 'x');
}

TEST_F(DosSearchTest, AMaskLongerThanMemoryFindsNothingWithoutAFailure) {
  Write("TBR00.MEK", "x");
  // A mask of megabyte length, as a long first line of a settings file
  // gives, must not end the program.
  for (size_t length : {size_t{200}, size_t{5000}, size_t{1} << 20}) {
    SCOPED_TRACE(length);
    std::string mask(length, 'A');
    EXPECT_EQ(FindFirst(mask + "\\*.MEK"), "");
    // An ordinary search after each length shows that the overlong mask left the memory for
    // strings and the search state usable.
    EXPECT_EQ(FindFirst("*.MEK"), "TBR00.MEK") << "a later search is harmed";
  }
}

TEST_F(DosSearchTest, OtherFunctionsLeaveTheRegistersAlone) {
  RegTypeX in, out;
  in.AX = 0x3D00;
  in.BX = 7;
  // Carry is set on the way in, so the check below shows that the flags are handed through as well
  // and not merely left at zero.
  in.FLAGS = CarryFlag;
  pc::DosInterrupt(in, out);
  EXPECT_EQ(out.AX, 0x3D00);
  EXPECT_EQ(out.BX, 7);
  EXPECT_EQ(out.FLAGS, CarryFlag);
}

}  // namespace
