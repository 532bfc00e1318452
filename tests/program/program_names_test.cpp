// Host file names that DOS could not have: too long, with blanks, with
// non-ASCII letters, with two dots, in lower or mixed case, and folders that
// match the mask. The picker lists only what a DOS directory search would
// find, in capitals, and a lower-case file loads and saves in place.
#include <string>

#include "program_support.h"

namespace fault {
namespace {

class FaultNames : public FaultTest {
 protected:
  void SetUp() override {
    FaultTest::SetUp();
    const std::string odd = VariantBytes(90, 9, 9, 9, 9);
    for (const char* name : {"LONGNAME1.MEK", "TB R3.MEK", "TBR\xc3\xa9" "4.MEK", "A.B.MEK", "HLB06.MEKS",
                             "MDG10.MEK.BAK", "RFL07 .MEK"})
      Write(fs::path("c/MECH2/MEK") / name, odd);
    fs::create_directories(Drive() / "MECH2/MEK/DIR07.MEK");
    Write("c/MECH2/MEK/NVA05.MEK", VariantBytes(45, 7, 4, 11, 8));
    Write("c/MECH2/MEK/Stm09.Mek", VariantBytes(50, 6, 3, 13, 9));
    Write("c/MECH2/MEK/tbr02.mek", VariantBytes(70, 5, 2, 16, 9));
  }
};

TEST_F(FaultNames, ThePickerListsOnlyDosNamesInCapitals) {
  const DiskState before = Disk();
  // Two rows down the highlight leaves the first row of names readable.
  const Outcome o = Run("key Space\nkey L\nkey Y\nkey Down\nkey Down\n" + Look("list") + "key Esc\nkey Q\nkey Y\nkey Space\n");
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string list = View("list");
  const std::string row = Row("list", 2);
  EXPECT_EQ(row.find("  NVA05.MEK"), 0u) << row;
  EXPECT_EQ(row.find("STM09.MEK"), 18u) << row;
  EXPECT_EQ(row.find("TBR02.MEK"), 34u) << row;
  EXPECT_EQ(row.find_first_not_of(' ', 43), std::string::npos) << row;  // no fourth name
  for (const char* hidden : {"LONG", "TB R", "TBR\xc3\xa9", "A.B", "HLB06", "MDG10", "RFL07", "DIR07", ".mek", "Stm"})
    EXPECT_EQ(list.find(hidden), std::string::npos) << hidden;
  EXPECT_EQ(Differences(before, Disk()), "");
}

TEST_F(FaultNames, ALowerCaseFileLoadsAndIsSavedInPlace) {
  const DiskState before = Disk();
  // Third name: TBR02.MEK. Then MaxWeight +1 and save.
  const Outcome o = Run("key Space\nkey L\nkey Y\nkey Right\nkey Right\nkey Enter\n" + Look("confirm") +
                        "key Y\n" + Look("loaded") + "key Right\nkey S\n" + Look("saved") +
                        "key O\nkey Q\nkey Y\nkey Space\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(View("confirm").find(" -> TBR02.MEK"), std::string::npos) << View("confirm");
  EXPECT_NE(Row("loaded", 9).find("TIMBER WOLF"), std::string::npos) << View("loaded");
  EXPECT_NE(Row("loaded", 14).find(" 3 "), std::string::npos) << Row("loaded", 14);
  EXPECT_NE(Row("loaded", 19).find(" 70 "), std::string::npos) << Row("loaded", 19);
  EXPECT_NE(View("saved").find("File Successfully Saved!"), std::string::npos) << View("saved");

  DiskState expected = before;
  expected["c/MECH2/MEK/tbr02.mek"].bytes[0] = 71;
  EXPECT_EQ(Differences(expected, Disk()), "");
}

}  // namespace
}  // namespace fault
