// Art of `general`: the candy icon of the candy count (the energy bar, the logo and the
// particle picture are shared art). Added only when no other module has drawn it.
#include "assets/art.h"
#include "assets/idioms.h"

namespace art {

namespace {

bool missing(Book& b, const char* name) { return b.table().sprite_id(name) < 0; }

constexpr int kCandyW = 108, kCandyH = 66;
constexpr double kCandyLead = 62;  // how far the icon's middle stands left of its origin

}  // namespace

void add_core_art(Book& b) {
  // The candy icon of the candy count: a wrapped candy with its twists. Every count is
  // drawn some way left of the point its icon is drawn at, so the icon hangs left of its
  // origin and sits just after the digits.
  if (missing(b, "score1_s")) {
    rt::SpriteInfo info = centred("score1_s", kCandyW, kCandyH);
    info.xorig = kCandyW / 2.0 + kCandyLead;
    b.sprite(info, [](Canvas& c, int) {
      const double cx = kCandyW / 2.0, cy = kCandyH / 2.0;
      const RGBA twist{255, 128, 178, 255}, body{238, 58, 122, 255};
      for (double side : {-1.0, 1.0}) {
        // A pleated fan from the body out to the wrapper's end.
        const double x0 = cx + side * 18, x1 = cx + side * 49;
        c.fill_polygon({{x0, cy - 7}, {x1, cy - 21}, {x1 + side * 2, cy}, {x1, cy + 21}, {x0, cy + 7}},
                       twist);
        for (double k : {-1.0, 0.0, 1.0}) {
          c.line(x0 + side * 6, cy + k * 3, x1 - side * 3, cy + k * 14, 2, darker(twist, 0.82));
        }
      }
      c.fill_circle(cx, cy, 25, body);
      // A white swirl on the body and a gloss.
      c.arc(cx, cy, 15, 6, 200, 470, {255, 226, 238, 255});
      c.fill_circle(cx, cy, 4, {255, 226, 238, 255});
      c.shade(-1, -1, 0.3);
      c.outline(kInk, 3);
      c.fill_ellipse(cx - 9, cy - 15, 8, 4, {255, 255, 255, 170});
    });
  }
}

}  // namespace art
