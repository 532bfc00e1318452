// The bevelled panels of the editor and about screens. Nothing is saved
// under a panel; it only moves CurrentWindow to its inner cells.
#include "editor/tonnager.h"
#include "pc/screen.h"
#include "toolkit/common.h"
#include "toolkit/ygwin60v.h"

namespace {

struct PanelColours {
  int16_t first, second, third;
};

PanelColours PanelFrameColours() {
  switch (ColourMode) {
    case 0: return {15, 15, 0};
    case 1: return {13, 14, 15};
    default: return {0, 0, 0};
  }
}

// The pixel rectangle of the panel is cleared and CurrentWindow set; the
// frame itself is left to the caller.
struct PanelFrame {
  int x0, y0, x1, y1;
};

PanelFrame ClearPanel(int16_t column, int16_t row, int16_t width, int16_t height) {
  CurrentWindow = {static_cast<int16_t>(column + 1), static_cast<int16_t>(row + 1),
                   static_cast<int16_t>(width - 2), static_cast<int16_t>(height - 2)};
  PanelFrame f{8 * (column - 1), 8 * (row - 1), 8 * (column + width - 1) - 1,
               8 * (row + height - 1) - 1};
  SetViewport(static_cast<int16_t>(f.x0), static_cast<int16_t>(f.y0), static_cast<int16_t>(f.x1),
              static_cast<int16_t>(f.y1));
  ClearScreen();
  ResetViewport();
  return f;
}

// The sixteen lines of both panels; the editor panel's frame is drawn with
// every y one pixel higher (lift 1), the notice panel's with lift 0.
void DrawPanelFrame(const PanelFrame& f, const PanelColours& c, int lift) {
  int x0 = f.x0, x1 = f.x1;
  int y0 = f.y0 - lift, y1 = f.y1 - lift;
  SetColour(c.first);
  Line(x0 + 2, y1 - 2, x1 - 2, y1 - 2);
  Line(x1 - 2, y1 - 2, x1 - 2, y0 + 2);
  Line(x0 + 5, y1 - 5, x0 + 5, y0 + 5);
  Line(x0 + 5, y0 + 5, x1 - 5, y0 + 5);
  SetColour(c.second);
  Line(x0 + 2, y1 - 2, x0 + 2, y0 + 2);
  Line(x0 + 2, y0 + 2, x1 - 2, y0 + 2);
  Line(x0 + 6, y1 - 5, x1 - 5, y1 - 5);
  Line(x1 - 5, y1 - 5, x1 - 5, y0 + 5);
  SetColour(c.third);
  for (int inset = 3; inset <= 4; inset++) {
    Line(x0 + inset, y1 - inset, x0 + inset, y0 + inset);
    Line(x0 + inset, y0 + inset, x1 - inset, y0 + inset);
    Line(x1 - inset, y0 + inset, x1 - inset, y1 - inset);
    Line(x1 - inset, y1 - inset, x0 + inset, y1 - inset);
  }
}

}  // namespace

void DrawEditorPanel(int16_t column, int16_t row, int16_t width, int16_t height) {
  PanelColours colours = PanelFrameColours();
  PanelFrame f = ClearPanel(column, row, width, height);
  DrawPanelFrame(f, colours, 1);
}

void DrawNoticePanel(int16_t column, int16_t row, int16_t width, int16_t height) {
  PanelColours colours = PanelFrameColours();
  PanelFrame f = ClearPanel(column, row, width, height);
  DrawPanelFrame(f, colours, 0);
}
