// What a headless run's observations show of the built program: the
// picker's inverted strips and highlighted name as text, and the animation
// step of a wait.
#include <fstream>
#include <sstream>
#include <string>

#include "program_support.h"

namespace fault {
namespace {

class HeadlessObservations : public FaultTest {
 protected:
  std::string Grab(const std::string& name) const {
    return "pixels " + (folder / "run" / "screens" / name).string() + "\n";
  }
  std::string Pixels(const std::string& name) const {
    std::ifstream in(folder / "run" / "screens" / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
};

const std::string Quit = "key Q\nkey Y\nkey Space\n";

std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST_F(HeadlessObservations, ThePickersStripsAndHighlightedNameReadAsText) {
  for (const char* name : {"DRW00.MEK", "MDG01.MEK", "TBR00.MEK"})
    Write(fs::path("c/MECH2/MEK") / name, VariantBytes(75, 5, 3, 12, 9));
  const Outcome o = Run("key Space\nkey L\nkey Y\n" + Look("picker") + "key Right\n" + Look("moved") +
                        "key Esc\n" + Quit);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  const std::string names = Padded("  DRW00.MEK       MDG01.MEK       TBR00.MEK");
  for (const char* view : {"picker", "moved"}) {  // the box on the first name, then the second
    EXPECT_EQ(Row(view, 1), Padded(" Searching - C:\\MECH2\\MEK\\*.MEK")) << View(view);
    EXPECT_EQ(Row(view, 2), names) << View(view);
    EXPECT_EQ(Row(view, 30), Padded(" Use the cursor keys or the mouse to select a file. Press [Esc] to abort."))
        << View(view);
  }
}

TEST_F(HeadlessObservations, AnObservationAfterAWaitShowsTheAnimationStepOfThatWait) {
  const Outcome o = Run("key Space\n" + Grab("before") + "wait 0.06\n" + Grab("waited") + "key Z\n" +
                        Grab("later") + Quit);
  EXPECT_EQ(o.status, 0) << o.err;
  ASSERT_EQ(Pixels("before").size(), 640u * 480u);
  EXPECT_FALSE(Pixels("waited") == Pixels("before"));  // one tick, one step
  EXPECT_TRUE(Pixels("later") == Pixels("waited"));   // an ignored key adds none
}

}  // namespace
}  // namespace fault
