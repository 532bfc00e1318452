// TONNAGER.INI as users leave it lying around: missing, empty, with an empty
// first line, with DOS line ends, without any line end, binary, or a
// megabyte on one line. The path dialog shows what was read, the picker
// searches there, and the program never fails or writes anything.
#include <string>

#include "program_support.h"

namespace fault {
namespace {

class FaultIni : public FaultTest {
 protected:
  void SetUp() override {
    FaultTest::SetUp();
    Write("c/MECH2/MEK/TBR00.MEK", VariantBytes(75, 5, 3, 12, 9));
    Write("c/NVA01.MEK", VariantBytes(40, 8, 2, 10, 6));
    Write("other/VARIANTS/MDG02.MEK", VariantBytes(60, 6, 0, 14, 7));
  }

  // Opens the path dialog, confirms it, looks at the picker (again with
  // the highlight moved off the first name, which it hides), leaves it and
  // quits. A Right also closes the no-files window, and the Esc after it
  // does nothing in the editor.
  std::string Script() const {
    return "key Space\nkey L\n" + Look("path") + "key Y\n" + Look("picker") + "key Right\n" + Look("list") +
           "key Esc\n" + Look("editor") + "key Q\nkey Y\nkey Space\n";
  }
};

TEST_F(FaultIni, WhatTheFirstLineHoldsIsThePathThePickerSearches) {
  const struct {
    const char* what;
    bool present;
    std::string ini;
    const char* shown;   // the path dialog's " -> " line
    const char* listed;  // a name in the listing, or "" for the no-files window
  } cases[] = {
      {"no file", false, "", " -> C:\\MECH2\\MEK\\ ", "TBR00.MEK"},
      {"an empty file", true, "", " -> C:\\MECH2\\MEK\\ ", "TBR00.MEK"},
      {"an empty first line", true, "\r\nD:\\VARIANTS\\\r\n", " -> (default) ", "NVA01.MEK"},
      {"DOS line ends", true, "D:\\VARIANTS\\\r\nC:\\MECH2\\MEK\\\r\n", " -> D:\\VARIANTS\\ ", "MDG02.MEK"},
      {"no line end", true, "D:\\VARIANTS\\", " -> D:\\VARIANTS\\ ", "MDG02.MEK"},
      {"no backslash at the end", true, "D:\\VARIANTS\n", " -> D:\\VARIANTS ", ""},
      {"binary bytes", true, std::string("\x01\x02\xff\xfe\x00\x80\x1a\r\x7f\n", 10) + "D:\\\n", " -> ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (c.present) Write("c/TONNAGER.INI", c.ini);
    const DiskState before = Disk();
    const Outcome o = Run(Script(), {"--drive", "D=" + Other().string()});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_NE(Row("path", 31).find(c.shown), std::string::npos) << Row("path", 31);
    if (*c.listed != '\0') {
      EXPECT_NE(Row("list", 2).find(c.listed), std::string::npos) << View("list");
    } else {
      EXPECT_NE(View("picker").find("*** FILE ERROR ***"), std::string::npos) << View("picker");
    }
    EXPECT_NE(View("editor").find("MECH TYPE......."), std::string::npos);
    EXPECT_EQ(Differences(before, Disk()), "");
  }
}

TEST_F(FaultIni, APathReadWithDosLineEndsOpensTheFile) {
  Write("c/TONNAGER.INI", "D:\\VARIANTS\\\r\n");
  const DiskState before = Disk();
  const Outcome o = Run("key Space\nkey L\nkey Y\nkey Enter\nkey Y\n" + Look("loaded") + "key Q\nkey Y\nkey Space\n",
                        {"--drive", "D=" + Other().string()});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(Row("loaded", 9).find("MAD DOG"), std::string::npos) << View("loaded");
  EXPECT_NE(Row("loaded", 19).find(" 60 "), std::string::npos) << View("loaded");
  EXPECT_EQ(Differences(before, Disk()), "");
}

// A megabyte on one line, and 100 MB without a line end (a sparse file, of
// which only the first 4096 characters are read as the path).
TEST_F(FaultIni, AnEndlessFirstLineIsSearchedAndFindsNothing) {
  const struct {
    const char* what;
    std::string text;
    uintmax_t sparseSize;  // 0: the text alone
  } cases[] = {
      {"a megabyte", std::string(1 << 20, 'A') + "\r\n", 0},
      {"100 MB without a line end", std::string(5000, 'A'), uintmax_t{100} << 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const fs::path ini = Write("c/TONNAGER.INI", c.text);
    if (c.sparseSize > 0) fs::resize_file(ini, c.sparseSize);
    const DiskState before = Disk();
    const Outcome o = Run(Script());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // The search finds nothing; the path, printed whole in the empty-listing
    // window, fills the screen, and the editor comes back after a key.
    EXPECT_NE(View("picker").find(std::string(80, 'A')), std::string::npos);
    EXPECT_NE(View("editor").find("MECH TYPE......."), std::string::npos) << View("editor");
    EXPECT_EQ(Differences(before, Disk()), "");
  }
}

}  // namespace
}  // namespace fault
