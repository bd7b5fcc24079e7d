// The pause button `bot1` of a level: its creation, its drawing and the pause it opens.
#include "core/globals.h"
#include "core/pause.h"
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

// Pressed on it: frame 1; any release: frame 0. A release over it while it shows frame 1
// pauses, in this order: layer 2's drift stopped, the six layer speeds stored and
// stopped, the click, the button hidden, the menu made, then the pause itself.
void PauseButton::on_press() { frame = 1; }

void PauseButton::on_release() {
  if (rt::ne(frame, 1) || rt::ne(vis, 1) || rt::ne(game_is_paused(), 0)) return;
  rt::World& w = world();
  w.backgrounds[2].vspeed = 0;
  double* stored[6] = {&sp0, &sp1, &sp2, &sp3, &sp4, &sp5};
  for (std::size_t i = 0; i < 6; ++i) *stored[i] = w.backgrounds[i].hspeed;
  for (std::size_t i = 0; i < 6; ++i) w.backgrounds[i].hspeed = 0;
  play_click(w);
  vis = 0;
  w.create("bot0", 640, 200);
  w.create("bot2", 340, 400);
  w.create("bot3", 640, 600);
  w.create("bot4", 940, 400);
  game_pause(*this);
}

void PauseButton::on_global_release() { frame = 0; }

}  // namespace game
