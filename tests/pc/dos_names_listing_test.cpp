// A DOS folder listed as the directory search lists it, each file then
// opened in the folder held open: opened while it is the file listed,
// refused once another file, or a link leading out of the drive, took its
// place; the file outside is never opened.
#include <unistd.h>

#include <functional>

#include "dos_fixture.h"
#include "pc/dosfiles.h"

namespace {

namespace fs = std::filesystem;

class DosListingTest : public DosTest {};

TEST_F(DosListingTest, OpensTheFileListedAndNothingInItsPlace) {
#ifdef _WIN32
  GTEST_SKIP() << "wine makes no symbolic links";
#endif
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder)> change;
    const char* reason;  // "" for none: opened
  };
  const Case cases[] = {
      {"nothing changed", [](const fs::path&) {}, ""},
      {"another file renamed over it",
       [](const fs::path& folder) {
         std::ofstream(folder / "new") << "other";
         fs::rename(folder / "new", folder / "TBR00.MEK");
       },
       "was replaced by another file after the folder was listed"},
      {"a link out of the drive in its place",
       [](const fs::path& folder) {
         fs::remove(folder / "TBR00.MEK");
         fs::create_symlink("../../../outside.MEK", folder / "TBR00.MEK");
       },
       "the name leads outside its drive"},
      {"a link inside the drive to another file",
       [](const fs::path& folder) {
         fs::remove(folder / "TBR00.MEK");
         fs::create_symlink("../NVA01.MEK", folder / "TBR00.MEK");
       },
       "was replaced by another file after the folder was listed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const fs::path folder = Write("c/MECH2/MEK/TBR00.MEK", "listed").parent_path();
    Write("c/MECH2/NVA01.MEK", "inside");
    Write("outside.MEK", "outside");
    pc::MapDrive('C', root / "c");
    pc::DosListing listing;
    ASSERT_TRUE(listing.List("C:\\MECH2\\MEK\\*.MEK"));
    ASSERT_EQ(listing.Names(), std::vector<std::string>{"TBR00.MEK"});
    c.change(folder);
    const pc::DosFile opened = listing.Open(0, true);
    EXPECT_EQ(opened.reason, c.reason);
    EXPECT_EQ(opened.fd >= 0, *c.reason == '\0');
    if (opened.fd >= 0) ::close(opened.fd);
  }
}

}  // namespace
