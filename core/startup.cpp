// Start-up: the drawing surface's size and the fader of the first room.
#include <algorithm>

#include "core/general_internal.h"

namespace game {

namespace {
constexpr double kBaseW = 1280, kBaseH = 720, kRatio = kBaseW / kBaseH;
}  // namespace

// The shorter side of the display decides, and the other follows from 16:9. A 1080 by 1920 display
// gives 1080 by 607.5; a 2400 by 1080 one is capped at 1280 by 720. A square display takes the
// second branch.
SurfaceSize surface_size(double display_w, double display_h) {
  SurfaceSize s;
  if (display_w < display_h) {
    s.w = std::min(kBaseW, display_w);
    s.h = s.w / kRatio;
  } else {
    s.h = std::min(kBaseH, display_h);
    s.w = s.h * kRatio;
  }
  return s;
}

void room_script(rt::World& w) {
  const SurfaceSize s = surface_size(w.platform().display_width(), w.platform().display_height());
  w.gfx().resize_app_surface(s.w, s.h);
}

void LogoOb::on_create() {
  set = 0;
  alpha = 1;
  alarm[1] = 10;
}

void LogoOb::on_alarm(int index) {
  switch (index) {
    case 0:
      set = 3;
      break;
    case 1:
      set = 1;
      break;
    case 2:
      world().goto_next_room();
      break;
    default:
      break;
  }
}

void LogoOb::on_draw() {
  // `set` runs 0 to 4: wait, cover fades out, hold, cover fades in, wait. The alarms move it on
  // from 0 and 2, this function from 1 and 3, and alarm 2 then leaves the room.
  if (rt::eq(set, 1)) {
    if (rt::gt(alpha, 0)) {
      alpha -= 0.1;
      // Steps of 0.1 are inexact in binary, so an exact 0 is stored.
      if (rt::eq(alpha, 0)) alpha = 0;
    } else {
      set = 2;
      alarm[0] = 70;
    }
  }
  if (rt::eq(set, 3)) {
    if (rt::lt(alpha, 1)) {
      alpha += 0.1;
      if (rt::eq(alpha, 1)) alpha = 1;
    } else {
      set = 4;
      alarm[2] = 10;
    }
  }
  rt::World& w = world();
  // The picture under the cover.
  const rt::SpriteId logo = w.assets().sprite_id("logo_s");
  if (logo != rt::kNone) w.draw_sprite_ext(logo, 0, 0, 0, 1, 1, 0, rt::kWhite, 1);
  const rt::Color old_color = w.draw_get_color();
  const double old_alpha = w.draw_get_alpha();
  w.draw_set_color(rt::kBlack);
  w.draw_set_alpha(alpha);
  w.draw_rectangle(0, 0, 1280, 720);
  w.draw_set_color(old_color);
  w.draw_set_alpha(old_alpha);
}

}  // namespace game
