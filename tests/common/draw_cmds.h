// Draw commands the renderer tests send.
#pragma once
#include "rt/draw.h"

namespace test_draw {

// A filled rectangle from (x1, y1) to (x2, y2).
inline rt::DrawCmd rect(double x1, double y1, double x2, double y2, rt::Color c,
                        double alpha = 1) {
  rt::DrawCmd d;
  d.type = rt::CmdType::Rect;
  d.x = x1;
  d.y = y1;
  d.x2 = x2;
  d.y2 = y2;
  d.color = c;
  d.alpha = alpha;
  return d;
}

}  // namespace test_draw
