// Art of `general`: the candy icon of the candy count (the energy bar, the logo and the
// particle picture are shared art). Added only when no other module has drawn it.
#include "assets/art.h"
#include "assets/idioms.h"

namespace art {

namespace {

bool missing(Book& b, const char* name) { return b.table().sprite_id(name) < 0; }

}  // namespace

void add_core_art(Book& b) {
  // The candy icon of the candy count.
  if (missing(b, "score1_s")) {
    b.sprite(centred("score1_s", 72, 72), [](Canvas& c, int) {
      c.fill_polygon({{6, 22}, {20, 36}, {6, 50}}, {255, 120, 170, 255});
      c.fill_polygon({{66, 22}, {52, 36}, {66, 50}}, {255, 120, 170, 255});
      c.fill_circle(36, 36, 20, {240, 60, 120, 255});
      c.ring(36, 36, 12, 4, {255, 220, 235, 255});
      c.shade(-1, -1, 0.3);
      c.outline({110, 20, 50, 255}, 2);
    });
  }
}

}  // namespace art
