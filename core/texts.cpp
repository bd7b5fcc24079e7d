// The floating texts `plusing`, `minusing` and `minusing2`: a sign and an amount that
// drift down 4 pixels and fade by 0.02 a step.
#include <string>

#include "core/general.h"
#include "core/play.h"

namespace game {

void FloatText::on_create() {
  monet = 0;
  alpha = 1;
  depth = draw_depth;
}

void FloatText::on_step() {
  y += 4;
  alpha -= 0.02;
  if (rt::le(alpha, 0)) destroy();
}

std::string FloatText::text() const { return sign + rt::num_to_text(monet); }

void FloatText::on_draw() {
  rt::World& w = world();
  w.draw_set_font(w.assets().font_id(font));
  w.draw_set_halign(rt::HAlign::Center);
  draw_outlined_text(w, x, y, text(), outline, 1, 1, alpha);
  w.draw_set_alpha(1);
}

}  // namespace game
