// The pause button `bot1` of a level: its creation and its drawing. The pause it opens
// belongs to the pause menu.
#include "core/globals.h"
#include "core/play.h"

namespace game {

void PauseButton::on_create() {
  globals().pause_physics = 0;
  globals().paused = 0;
  globals().pause_BG = -1;
  sp0 = sp1 = sp2 = sp3 = sp4 = sp5 = 0;
  vis = 1;
  frame = 0;
  anim_speed = 0;
  // The pause picture covers the room; the pause menu and its cost text lie in front.
  depth = -9000;
}

void PauseButton::on_draw_gui_begin() {
  if (rt::eq(vis, 1)) world().draw_sprite(sprite, frame, x, y);
}

void PauseButton::on_draw() {
  rt::World& w = world();
  const double pic = globals().pause_BG;
  if (pic < 0) return;
  const auto id = static_cast<rt::SpriteId>(pic);
  if (!w.gfx().image_exists(id)) return;
  w.draw_sprite_stretched(id, 0, 0, 0, 1280, 720);
}

}  // namespace game
