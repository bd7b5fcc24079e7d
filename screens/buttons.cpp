/*
 * Both buttons keep the memory of a press in the picture's frame. The fade-in one shows the
 * pressed frame on press, checks it on release and puts the up frame back on the global release,
 * so that last event has to come after the release. The screen-space one runs the whole cycle
 * inside its step, with the pointer made relative to the view.
 */
#include "screens/buttons.h"

#include <algorithm>

namespace game {

void play_sound(rt::World& w, const std::string& name) {
  const rt::SoundId s = w.assets().sound_id(name);
  if (s != rt::kNone) w.audio().play(s, 10, false);
}

void play_click(rt::World& w) { play_sound(w, "but1_so"); }

void goto_room_named(rt::World& w, const std::string& name) {
  const int id = w.room_id(name);
  if (id != rt::kNone) w.goto_room(id);
}

// ---- fade-in button ----

void FadeButton::on_create() {
  anim_speed = 0;
  alpha = 0;
  frame = up_frame();
}

void FadeButton::on_step() {
  // The min keeps rounding in the repeated 0.05 from carrying alpha past 1.
  if (rt::lt(alpha, 1)) alpha = std::min(1.0, alpha + 0.05);
}

void FadeButton::on_press() {
  if (!takes_press()) return;
  frame = pressed_frame();
  pressed();
}

void FadeButton::on_release() {
  if (!takes_release()) return;
  if (rule_ == Rule::PressOnIt && rt::ne(frame, pressed_frame())) return;
  act();
}

void FadeButton::on_global_release() {
  frame = up_frame();
  released();
}

// ---- screen-space button ----

void ScreenButton::on_create() {
  anim_speed = 0;
  frame = 0;
  select = 0;
  centre();
  if (sprite != rt::kNone) {
    const rt::SpriteInfo& s = world().assets().sprite(sprite);
    ww = s.width;
    hh = s.height;
  }
}

void ScreenButton::on_step() {
  rt::World& w = world();
  x0 = w.mouse_x() - w.view.x;
  y0 = w.mouse_y() - w.view.y;
  // Without a picture ww and hh stay 0, and the rectangle shrinks to its centre point.
  const bool inside = rt::ge(x0, xx - ww / 2) && rt::le(x0, xx + ww / 2) &&
                      rt::ge(y0, yy - hh / 2) && rt::le(y0, yy + hh / 2);
  select = inside ? 1 : 0;
  const rt::Input& in = w.input();
  if (in.pressed && inside) {
    frame = 1;
    on_pressed();
  }
  // Comes after the press check, so a press and release seen in the same step still act.
  if (in.released && rt::eq(frame, 1)) on_released();
}

void ScreenButton::on_released() {
  frame = 0;
  if (rt::eq(select, 1)) {
    play_click(world());
    act();
  }
}

void ScreenButton::draw_at_centre() {
  if (sprite == rt::kNone) return;
  world().draw_sprite_ext(sprite, frame, xx, yy, 1, 1, 0, rt::kWhite, 1);
}

}  // namespace game
