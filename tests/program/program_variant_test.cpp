// Variant files that are awkward before the program starts: read-only (it
// loads, a save is refused with its own window and writes nothing) and shorter
// than 25 bytes (refused with a notice; the variant loaded before stays and
// is the one a save writes).
#include <string>

#include "program_support.h"

namespace fault {
namespace {

class FaultVariant : public FaultTest {};

TEST_F(FaultVariant, AReadOnlyVariantLoadsButASaveWritesNothing) {
  const fs::path file = Write("c/MECH2/MEK/RFL07.MEK", VariantBytes(80, 6, 4, 15, 9));
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const DiskState before = Disk();
  const Outcome o = Run("key Space\nkey L\nkey Y\nkey Enter\nkey Y\n" + Look("loaded") + "key Right\nkey S\n" +
                        Look("error") + "key O\n" + Look("after") + "key Q\nkey Y\nkey Space\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_NE(Row("loaded", 9).find("RIFLEMAN IIC"), std::string::npos) << View("loaded");
  for (const char* text : {"File Save Error!", "RFL07.MEK", "is read-only.", "The file was not changed."})
    EXPECT_NE(View("error").find(text), std::string::npos) << text << "\n" << View("error");
  EXPECT_EQ(View("after").find("File Successfully Saved!"), std::string::npos) << View("after");
  EXPECT_NE(Row("after", 19).find(" 81 "), std::string::npos) << Row("after", 19);
  EXPECT_EQ(Differences(before, Disk()), "");
}

TEST_F(FaultVariant, AShortVariantIsRefusedAndTheOneLoadedBeforeStays) {
  Write("c/MECH2/MEK/SMN08.MEK", VariantBytes(80, 6, 4, 15, 9, 10));
  Write("c/MECH2/MEK/TBR00.MEK", VariantBytes(75, 5, 3, 12, 9));
  const DiskState before = Disk();
  // TBR00 is the second name, SMN08 the first.
  const Outcome o = Run("key Space\nkey L\nkey Y\nkey Right\nkey Enter\nkey Y\nkey L\nkey Y\nkey Enter\nkey Y\n" +
                        Look("refused") + "key O\n" + Look("editor") + "key S\n" + Look("saved") +
                        "key O\nkey Q\nkey Y\nkey Space\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  const std::string refused = View("refused");
  for (const char* text : {"File Load Error!", "SMN08.MEK", "too short", "The file was not loaded."})
    EXPECT_NE(refused.find(text), std::string::npos) << text << "\n" << refused;
  EXPECT_NE(Row("editor", 9).find("TIMBER WOLF"), std::string::npos) << View("editor");
  EXPECT_NE(Row("editor", 19).find(" 75 "), std::string::npos) << Row("editor", 19);
  EXPECT_NE(View("saved").find("File Successfully Saved!"), std::string::npos) << View("saved");
  EXPECT_EQ(Differences(before, Disk()), "");  // the unchanged save writes the bytes it read
}

// Under a file-size limit of 5 bytes the writes at offsets 0, 1 and 4 are
// taken and the one at offset 8 is refused: the three are put back, a line
// on standard error (cut by the same limit) says so, and the program goes
// on (SIGXFSZ would have ended it with status 153). The same run without
// the limit shows that the script does reach the writes.
TEST_F(FaultVariant, ASaveStoppedByAFileSizeLimitLeavesTheRecordAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file-size limit (prlimit) to make writes fail after the open";
#endif
  Write("c/MECH2/MEK/TBR00.MEK", VariantBytes(75, 5, 3, 12, 9));
  const DiskState before = Disk();
  const std::string script =
      "key Space\nkey L\nkey Y\nkey Enter\nkey Y\nkey Right\nkey Down\nkey Right\nkey Down\nkey Right\nkey S\n"
      "key O\nkey Q\nkey Y\nkey Space\n";
  launcher = "prlimit --fsize=5";
  const Outcome limited = Run(script);
  EXPECT_EQ(limited.status, 0) << limited.err;
  const std::string said = "tonnager: C:\\MECH2\\MEK\\TBR00.MEK: cannot be written: file too large; "
                           "the 3 bytes already written were put back\n";
  EXPECT_FALSE(limited.err.empty());
  EXPECT_EQ(said.substr(0, limited.err.size()), limited.err);
  EXPECT_EQ(Differences(before, Disk()), "");

  launcher.clear();
  const Outcome free = Run(script);
  EXPECT_EQ(free.status, 0) << free.err;
  DiskState saved = before;
  saved["c/MECH2/MEK/TBR00.MEK"].bytes = VariantBytes(76, 6, 4, 12, 9);
  EXPECT_EQ(Differences(saved, Disk()), "");
}

}  // namespace
}  // namespace fault
