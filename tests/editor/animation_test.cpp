// The two bouncing outlines: trails, bounds, bounces, colours and drawing
// order, and the random speeds.
#include <set>

#include "editor/tonnager.h"
#include "editor_support.h"

namespace editor_test {
namespace {

// Draws the editor screen first, since the tests read back single pixels of it. Sets count from 1
// to 2 and corners from 1 to 4.
class AnimationTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    DrawEditorScreen();
  }

  // Every corner of set s at (x, y), standing still.
  void Place(int s, int16_t x, int16_t y) {
    // With all corners on one point and no speed, an outline is a single pixel whose place is
    // known after any number of ticks.
    for (int v = 0; v <= 4; v++) {
      Animation.PolygonX[s][v] = x;
      Animation.PolygonY[s][v] = y;
      Animation.PolygonStepX[s][v] = 0;
      Animation.PolygonStepY[s][v] = 0;
    }
  }
};

TEST_F(AnimationTest, FirstEightStepsEraseTheEmptySlotsAtTheTopLeftPixel) {
  SeedAnimation();
  ASSERT_EQ(Pixel(0, 0), 14);
  for (int step = 1; step <= 8; step++) {
    // Painted again before each tick, so every one of the eight has to erase it anew. Unused trail
    // slots hold zeros, and erasing such an outline blanks pixel (0, 0).
    pc::machine.video.pixels[0][0] = 14;
    TickAnimation();
    EXPECT_EQ(Pixel(0, 0), 0) << "step " << step;
  }
  pc::machine.video.pixels[0][0] = 14;
  // The ninth tick comes back to slot 1, which now holds a real outline, so the corner pixel is
  // left alone.
  TickAnimation();
  EXPECT_EQ(Pixel(0, 0), 14);
  EXPECT_EQ(Animation.TrailSlot, 1);
}

TEST_F(AnimationTest, OutlinesStayInsideThePanelForAnyNumberOfSteps) {
  SeedAnimation();
  // These eight ticks blank pixel (0, 0), which lies outside the panel, so the snapshot has to
  // wait until they are over.
  for (int step = 0; step < 8; step++) TickAnimation();
  Screen before = SnapshotScreen();
  for (int step = 0; step < 3000; step++) {
    TickAnimation();
    for (int s = 1; s <= 2; s++) {
      for (int v = 1; v <= 4; v++) {
        // The bounds are one full step past the turning limits. A corner at x = 593 with step 8
        // reaches 601 without turning, then 609, and turns there.
        ASSERT_GE(Animation.PolygonX[s][v], 374);
        ASSERT_LE(Animation.PolygonX[s][v], 609);
        ASSERT_GE(Animation.PolygonY[s][v], 61);
        ASSERT_LE(Animation.PolygonY[s][v], 312);
      }
    }
  }
  Screen after = SnapshotScreen();
  for (int y = 0; y < 480; y++) {
    for (int x = 0; x < 640; x++) {
      bool inside = x >= 374 && x <= 609 && y >= 61 && y <= 312;
      size_t at = static_cast<size_t>(y) * 640 + x;
      if (!inside && before[at] != after[at]) FAIL() << "pixel " << x << "," << y;
    }
  }
}

// Position and step are those before the tick. Equal low and high mean that the corner keeps its
// step; a range means that it turned and drew a new random speed.
struct BounceCase {
  bool horizontal;
  int16_t position, step;
  int low, high;  // the step afterwards lies in low..high
};

TEST_F(AnimationTest, CornersTurnOnlyOnceBeyondTheirLimits) {
  // The limits are tested on the position after the move: 593 + 8 = 601 keeps its step, while 594
  // + 8 = 602 turns. Downwards 300 + 6 = 306 passes and 301 + 6 = 307 turns.
  const BounceCase cases[] = {
      {true, 593, 8, 8, 8},   {true, 594, 8, -8, -4},  {true, 601, 8, -8, -4},
      {true, 390, -8, -8, -8}, {true, 389, -8, 4, 8},  {true, 490, 0, 0, 0},
      {false, 300, 6, 6, 6},  {false, 301, 6, -6, -3}, {false, 73, -6, -6, -6},
      {false, 72, -6, 3, 6},
  };
  for (const BounceCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + (c.horizontal ? " x" : " y") + " step " +
                 std::to_string(c.step));
    Place(1, 491, 186);
    Place(2, 491, 186);
    // References to the arrays of the chosen axis, so the same lines set and check x or y.
    int16_t(&position)[3][5] = c.horizontal ? Animation.PolygonX : Animation.PolygonY;
    int16_t(&step)[3][5] = c.horizontal ? Animation.PolygonStepX : Animation.PolygonStepY;
    position[1][2] = c.position;
    step[1][2] = c.step;
    TickAnimation();
    // The move uses the old step in full even when the corner turns in the same tick.
    EXPECT_EQ(position[1][2], c.position + c.step);
    EXPECT_GE(step[1][2], c.low);
    EXPECT_LE(step[1][2], c.high);
  }
  // The corner is drawn at 609 before it turns.
  Place(1, 491, 186);
  Animation.PolygonX[1][1] = 601;
  Animation.PolygonStepX[1][1] = 8;
  TickAnimation();
  EXPECT_EQ(Pixel(609, 186), 5);
}

TEST_F(AnimationTest, TrailKeepsEightOutlinesAndErasesTheNinthBack) {
  // Row 0 only fills the unused corner 0.
  const int16_t square[5][2] = {{0, 0}, {400, 100}, {420, 100}, {420, 120}, {400, 120}};
  Place(2, 500, 250);
  for (int v = 1; v <= 4; v++) {
    Animation.PolygonX[1][v] = square[v][0];
    Animation.PolygonY[1][v] = square[v][1];
    Animation.PolygonStepX[1][v] = 2;
    Animation.PolygonStepY[1][v] = 0;
  }
  TickAnimation();
  EXPECT_EQ(Pixel(402, 100), 5);  // corner 1 of the first outline, colour B
  EXPECT_EQ(Pixel(412, 110), 0);  // inside stays empty
  EXPECT_EQ(Pixel(500, 250), 3);  // set 2 in colour A
  for (int step = 2; step <= 8; step++) TickAnimation();
  EXPECT_EQ(Pixel(402, 100), 5);
  TickAnimation();
  // Only the first outline covers x = 402, since the second already starts at 404. Its erasure
  // therefore leaves the pixel blank.
  EXPECT_EQ(Pixel(402, 100), 0);
  // The ninth outline starts at 400 + 9 * 2 = 418, on the top edge of the erased first one (402 to
  // 422), so it must be drawn after that erasure.
  EXPECT_EQ(Pixel(418, 100), 5);
}

TEST_F(AnimationTest, ModeColoursTheNextOutlines) {
  Place(1, 450, 150);
  Place(2, 550, 250);
  ExecuteCommand(4);  // 4 and 1
  TickAnimation();
  EXPECT_EQ(Pixel(450, 150), 1);
  EXPECT_EQ(Pixel(550, 250), 4);
}

TEST_F(AnimationTest, SetOneErasesAfterSetTwoDraws) {
  // Set 1's oldest outline, in the slot about to be reused, lies where set 2
  // now draws: the erase cuts the fresh pixel out again.
  Place(2, 450, 200);
  Place(1, 500, 150);
  for (int v = 1; v <= 4; v++) {
    // The first tick uses slot 1, so an outline planted there is erased by the very next tick.
    Animation.TrailX[1][1][v] = 450;
    Animation.TrailY[1][1][v] = 200;
  }
  TickAnimation();
  EXPECT_EQ(Pixel(450, 200), 0);
  EXPECT_EQ(Pixel(500, 150), 5);
}

TEST_F(AnimationTest, RandomBetweenCoversExactlyItsRange) {
  const std::pair<int16_t, int16_t> ranges[] = {{-8, -4}, {4, 8}, {-8, 8}, {-6, 6}, {3, 6}};
  for (const auto& [low, high] : ranges) {
    std::set<int16_t> seen;
    for (int i = 0; i < 3000; i++) {
      int16_t r = RandomBetween(low, high);
      ASSERT_GE(r, low);
      ASSERT_LE(r, high);
      seen.insert(r);
    }
    // Both ends count, so -8..8 must give 17 different values. 3000 draws leave ample room for
    // each to turn up.
    EXPECT_EQ(seen.size(), static_cast<size_t>(high - low + 1)) << low << ".." << high;
  }
}

}  // namespace
}  // namespace editor_test
