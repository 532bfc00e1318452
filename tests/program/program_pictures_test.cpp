// A damaged TONNAGER.GF whose pictures pass the start-up check (drawn at the
// top-left corner) but cannot be drawn where the program puts them: the
// picture is left out, one line names it, and the program goes on.
#include <fstream>
#include <sstream>
#include <string>

#include "program_support.h"

namespace fault {
namespace {

class DamagedPictures : public FaultTest {
 protected:
  // Overwrites bytes of TONNAGER.GF from offset on.
  void Damage(size_t offset, const std::string& bytes) {
    std::fstream file(Drive() / "TONNAGER.GF", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(std::streamoff(offset));
    file.write(bytes.data(), std::streamsize(bytes.size()));
  }
  // The screen as attribute bytes, from a `pixels` line of the script.
  std::string Pixels(const std::string& name) const {
    std::ifstream in(folder / "run" / "screens" / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::string Grab(const std::string& name) const {
    return "pixels " + (folder / "run" / "screens" / name).string() + "\n";
  }
};

const std::string Quit = "key Q\nkey Y\nkey Space\n";

TEST_F(DamagedPictures, APictureTooTallForTheEditorScreenIsLeftOutThere) {
  // Picture 0 becomes 32x318: it fits at the top-left corner and on the about
  // screen (y 104), not on the editor screen (y 385). Its data stay, so the
  // same file with picture 0 blank shows what the editor screen must be.
  Damage(11, std::string(640, '\0'));  // every data byte of slot 0
  const Outcome blank = Run("key Space\n" + Grab("blank") + Quit);
  ASSERT_EQ(blank.status, 0) << blank.err;
  Damage(9, "\x3E\x01");
  const DiskState before = Disk();
  const Outcome o = Run("key Space\n" + Look("editor") + Grab("damaged") + "key H\nkey Esc\n" + Quit);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err,
            "tonnager: TONNAGER.GF: the picture at element 0 is not drawn at (123, 385): "
            "the block would leave the screen\n");
  EXPECT_NE(Row("editor", 9).find("MECH TYPE"), std::string::npos) << View("editor");
  EXPECT_EQ(Pixels("blank").size(), 640u * 480u);
  EXPECT_TRUE(Pixels("damaged") == Pixels("blank"));
  EXPECT_EQ(Differences(before, Disk()), "");
}

TEST_F(DamagedPictures, APictureTooWideForTheSaveNoticeIsLeftOutAtEverySave) {
  Damage(7, std::string("\xDF\x01\x01\x00", 4));  // picture 0 becomes 479x1
  Write("c/MECH2/MEK/TBR00.MEK", VariantBytes(75, 5, 3, 12, 9));
  const DiskState before = Disk();
  const Outcome o = Run("key Space\nkey L\nkey Y\nkey Enter\nkey Y\nkey S\n" + Look("saved") +
                        "key O\nkey S\nkey O\n" + Look("editor") + Quit);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err,
            "tonnager: TONNAGER.GF: the picture at element 0 is not drawn at (303, 211): "
            "the block would leave the screen\n");
  EXPECT_NE(View("saved").find("File Successfully Saved!"), std::string::npos) << View("saved");
  EXPECT_NE(Row("editor", 9).find("TIMBER WOLF"), std::string::npos) << View("editor");
  EXPECT_EQ(Differences(before, Disk()), "");  // the unchanged values went back as they were
}

TEST_F(DamagedPictures, APictureThatFailsTheStartUpCheckStillStopsTheProgram) {
  Damage(9, "\xE1\x01");  // 32x481 cannot be drawn even at the top-left corner
  const Outcome o = Run(Look("corrupt") + "key Space\nkey Space\n");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "");
  EXPECT_NE(View("corrupt").find("Bload Transfer Corrupt"), std::string::npos) << View("corrupt");
}

}  // namespace
}  // namespace fault
