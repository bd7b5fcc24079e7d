// `tolk`, the active-bonus icons: one per running power-up or ailment, in a row from
// (74, 204) 80 pixels apart. An icon steps right out of taken slots in the frame it is
// made, slides left into freed ones, counts its frames down, blinks in its last third and
// goes when its time is up. The speed-up's icon sends the speed lines; the shield's makes
// the hero's shield effect blink with it.
#include <string>

#include "core/bonus.h"
#include "core/objects.h"
#include "core/particles_fx.h"
#include "levels/level.h"

namespace game {

namespace {

constexpr double kIconDepth = -99;  // in front of the course, behind the head-up display
constexpr double kIconAlpha = 0.7;
constexpr double kBlinkFrames = 3;
constexpr rt::Color kLineColour{255, 255, 0};

void set_shield_visibility(rt::World& w, double v) {
  w.with("heroes", [v](rt::Instance& i) {
    if (auto* h = dynamic_cast<Hero*>(&i)) h->vis3 = v;
  });
}

}  // namespace

void Tolk::on_create() {
  rt::World& w = world();
  depth = kIconDepth;
  bon = 0;
  time = 0;
  maxtime = 0;
  scale = 2;
  can = 1;
  shown = true;
  alarm[0] = 1;
  alarm[1] = kBlinkFrames;

  // The lines fly at the level speed of the moment the icon is made.
  const LevelObject* lev = find_level(w);
  const double speed = lev ? lev->sp : 0;
  const SpeedLines lines = create_speed_lines(w, this, 4, kLineColour, speed);
  line_sys = lines.sys;
  line_type = lines.type;
  line_emitter = lines.emitter;
}

void Tolk::on_destroy() {
  if (rt::eq(bon, bonus_code::shield)) set_shield_visibility(world(), 1);
}

void Tolk::on_alarm(int index) {
  if (index == 0) {
    can = 0;
  } else if (index == 1) {
    alarm[1] = kBlinkFrames;
    if (rt::lt(time, maxtime / 3)) shown = !shown;
  }
}

void Tolk::on_step() {
  rt::World& w = world();
  if (rt::ge(time, maxtime / 3)) shown = true;

  time -= 1;
  if (rt::le(time, 0)) {
    destroy();
    return;
  }

  if (rt::gt(x, kIconRowX) && !w.instance_at_point(x - kIconSlot, y, "tolk", this)) x -= kIconSlot;

  if (rt::gt(scale, 1)) {
    scale -= 0.1;
    if (rt::eq(scale, 1)) scale = 1;
  }

  if (rt::eq(bon, bonus_code::speed_up)) w.part_emitter_burst(line_sys, line_emitter, line_type, 1);

  if (rt::eq(bon, bonus_code::shield)) set_shield_visibility(w, shown ? 1 : 0);
}

// The only rule, with the other icons: in the frame of its making an icon steps right, a
// slot at a time, until it stands clear of every other icon.
void Tolk::on_collision(int /*rule*/, rt::Instance& /*other*/) {
  if (!rt::eq(can, 1)) return;
  rt::World& w = world();
  while (w.place_meeting(*this, x, y, "tolk")) x += kIconSlot;
}

void Tolk::on_draw() {
  if (!shown) return;
  rt::World& w = world();
  const rt::SpriteId s = w.assets().sprite_id("bon" + rt::num_to_text(bon) + "_s");
  if (s == rt::kNone) return;
  w.draw_sprite_ext(s, 0, x, y, scale, scale, 0, rt::kWhite, kIconAlpha);
}

}  // namespace game
