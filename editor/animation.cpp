// TONNAGER animation: two four-cornered outlines drift and bounce inside the
// empty panel of the editor screen, each trailing its last eight positions.
#include <cmath>

#include "editor/tonnager.h"
#include "pc/screen.h"

AnimationTables Animation;

namespace {

void DrawOutline(int s, int t, float colour) {
  AnimationTables& a = Animation;
  SetColour(static_cast<int16_t>(std::lround(colour)));
  PlotPixel(a.TrailX[s][t][1], a.TrailY[s][t][1]);
  for (int v = 1; v <= 4; v++) DrawLine(a.TrailX[s][t][v], a.TrailY[s][t][v]);
  DrawLine(a.TrailX[s][t][1], a.TrailY[s][t][1]);
}

void MoveCorners(int s, int t) {
  AnimationTables& a = Animation;
  for (int v = 1; v <= 4; v++) {
    a.PolygonX[s][v] = static_cast<int16_t>(a.PolygonX[s][v] + a.PolygonStepX[s][v]);
    a.TrailX[s][t][v] = a.PolygonX[s][v];
    a.PolygonY[s][v] = static_cast<int16_t>(a.PolygonY[s][v] + a.PolygonStepY[s][v]);
    a.TrailY[s][t][v] = a.PolygonY[s][v];
  }
}

// A corner beyond a limit turns back with a fresh speed; it is drawn once
// beyond the limit first, since this comes after the drawing.
void BounceCorners(int s) {
  AnimationTables& a = Animation;
  for (int v = 1; v <= 4; v++) {
    if (a.PolygonX[s][v] > a.XMax[s]) a.PolygonStepX[s][v] = RandomBetween(-8, -4);
    if (a.PolygonX[s][v] < a.XMin[s]) a.PolygonStepX[s][v] = RandomBetween(4, 8);
    if (a.PolygonY[s][v] > a.YMax[s]) a.PolygonStepY[s][v] = RandomBetween(-6, -3);
    if (a.PolygonY[s][v] < a.YMin[s]) a.PolygonStepY[s][v] = RandomBetween(3, 6);
  }
}

void SetBounds() {
  AnimationTables& a = Animation;
  a.XMax[1] = a.XMax[2] = 601;
  a.XMin[1] = a.XMin[2] = 382;
  a.YMax[1] = a.YMax[2] = 306;
  a.YMin[1] = a.YMin[2] = 67;
}

}  // namespace

void TickAnimation() {
  SetBounds();
  Animation.TrailSlot = Animation.TrailSlot + 1;
  if (Animation.TrailSlot > 8) Animation.TrailSlot = 1;
  int t = static_cast<int>(Animation.TrailSlot);
  // Set 2 goes first, so set 1's erase may cut into set 2's fresh outline.
  for (int s = 2; s >= 1; s--) {
    DrawOutline(s, t, 0);
    MoveCorners(s, t);
    DrawOutline(s, t, s == 2 ? Animation.PolygonColourA : Animation.PolygonColourB);
    BounceCorners(s);
  }
}

int16_t RandomBetween(int16_t low, int16_t high) {
  float span = static_cast<float>(high - low + 1);
  return static_cast<int16_t>(std::floor(span * RandomUnit() + static_cast<float>(low)));
}
