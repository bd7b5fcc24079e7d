// The level map: the controller `counting`, the fifty level buttons `bt_lev1`, and the
// back and play buttons that stay put on the screen while the map scrolls.
#include <cmath>
#include <string>

#include "core/general.h"
#include "core/particles_fx.h"
#include "screens/screens.h"

namespace game {

namespace {

// The five places the sparkles rise from: boxes of ellipses, in room coordinates.
struct Region {
  // Both x edges come before the y edges, the order part_emitter_region takes them in: the first
  // box runs from x 561 to 1129 and from y 592 to 668.
  double x1, x2, y1, y2;
};
constexpr Region kSparkles[5] = {{561, 1129, 592, 668},
                                 {-15, 553, 294, 370},
                                 {1721, 2289, 278, 354},
                                 {1141, 1909, 942, 1018},
                                 {2291, 2509, 582, 658}};

constexpr double kTapLimit = 30;  // a drag this long or longer is no tap

Counting* find_counting(rt::World& w) { return w.first_as<Counting>("counting"); }

// Records the choice where PlayMap::act reads it: room_now is the room it enters, lev_cost the
// energy it takes. The button's own select is left to the caller.
void select_level(rt::World& w, LevelButton& b) {
  const int room = w.room_id("level" + rt::num_to_text(b.level));
  if (Counting* c = find_counting(w)) c->room_now = room;
  general(w).lev_cost = b.cost;
}

}  // namespace

// The price steps up on the round level itself, while level_band changes one level later: level 20
// already costs 2 but still belongs to band 1, and level 40 costs 3 in band 3.
int level_cost(int level) { return level < 20 ? 1 : level < 40 ? 2 : 3; }

int level_band(int level) {
  return level <= 10 ? 0 : level <= 20 ? 1 : level <= 30 ? 2 : level <= 40 ? 3 : 4;
}

// ---- the map controller ----

void Counting::on_create() {
  rt::World& w = world();
  // The next level number to hand out. Each level button takes it in its first alarm and adds one,
  // so the numbering follows the order in which those alarms run.
  set = 1;
  room_now = 0;
  x0 = y0 = 0;
  rast = 0;
  Sname = w.part_system_create(this, 5);
  particle1 = w.part_type_create();
  rt::ParticleType& t = w.part_type(particle1);
  const rt::SpriteId pic = w.assets().sprite_id("particle_s");
  use_sprite_or_pixel(t, pic);
  set_rising_bubbles(t, 70, 80);
  emitter1 = w.part_emitter_create(Sname);
  alarm[0] = 1;
}

void Counting::on_alarm(int index) {
  if (index != 0) return;
  // Arms itself again, so the bursts go on for as long as the controller lives.
  alarm[0] = 10;
  rt::World& w = world();
  for (const Region& r : kSparkles) {
    // One emitter serves all five places: it is moved to a region and fired there before the next
    // move, so the region has to be set ahead of its burst.
    w.part_emitter_region(Sname, emitter1, r.x1, r.x2, r.y1, r.y2, rt::RegionShape::Ellipse,
                          rt::Distribution::Even);
    w.part_emitter_burst(Sname, emitter1, particle1, 1);
  }
}

void Counting::on_step() {
  rt::World& w = world();
  const rt::Input& in = w.input();
  const double px = w.mouse_x() - w.view.x;
  const double py = w.mouse_y() - w.view.y;
  // The pointer and the view at the press are the anchor of the whole drag.
  if (in.pressed) {
    x0 = px;
    y0 = py;
    viev_x0 = w.view.x;
    viev_y0 = w.view.y;
  }
  if (in.held || in.pressed) {
    // Straight distance from the press, not the path travelled. It is kept after the pointer is
    // let go, so LevelButton::on_release can still tell a tap from a drag.
    rast = rt::point_distance(x0, y0, px, py);
    // Worked out from the anchor, so no error builds up over the frames: with the view at 500, a
    // press at 300 and the pointer now at 260, the view moves to 540.
    w.view.x = viev_x0 + (x0 - px);
    w.view.y = viev_y0 + (y0 - py);
  }
  // The limits are applied on every step, drag or not, because LevelButton::on_alarm also moves
  // the view and may centre it past an edge of the room.
  if (w.view.x < 0) w.view.x = 0;
  if (w.view.y < 0) w.view.y = 0;
  if (w.view.x + w.view.w > w.room_width()) w.view.x = w.room_width() - w.view.w;
  if (w.view.y + w.view.h > w.room_height()) w.view.y = w.room_height() - w.view.h;
}

// ---- a level button ----

void LevelButton::on_create() {
  ready = 0;
  angle_star = 0;
  select = 0;
  size = 1;
  anim_speed = 0;
  // The number is taken in the alarm. Until then ready is 0 and on_draw shows nothing, so no
  // button appears without its level.
  alarm[0] = 1;
}

void LevelButton::on_alarm(int index) {
  if (index != 0) return;
  rt::World& w = world();
  General& g = general(w);
  Counting* c = find_counting(w);
  ready = 1;
  if (c != nullptr) {
    level = c->set;
    c->set += 1;
  }
  anim_speed = 0;
  select = 0;
  size = 1;
  const int n = static_cast<int>(std::lround(level));
  // Levels reached so far show the frame of their band, level 25 frame 2 for instance; those above
  // g.level show frame 5.
  frame = rt::le(level, g.level) ? level_band(n) : 5;
  cost = level_cost(n);
  // The highest level reached starts out selected, which gives the play button a room and a price
  // without a tap.
  if (rt::eq(level, g.level)) {
    select = 1;
    select_level(w, *this);
    w.view.x = x - w.view.w / 2;
    w.view.y = y - w.view.h / 2;
  }
}

void LevelButton::on_step() { angle_star += 3; }

void LevelButton::on_press() {
  if (!locked()) size = 0.9;
}

void LevelButton::on_global_release() {
  if (!locked()) size = 1;
}

void LevelButton::on_release() {
  rt::World& w = world();
  if (locked()) return;
  const Counting* c = find_counting(w);
  if (c == nullptr || !rt::lt(c->rast, kTapLimit)) return;
  // size is 0.9 only if the press began on this button. on_global_release sets it back to 1, so it
  // must run after this check.
  if (rt::ne(size, 0.9)) return;
  // A screen-space button can lie over the map. When the pointer is inside one, the release
  // belongs to it and not to the level underneath.
  for (rt::Instance* extra : w.all("dop_buts")) {
    const auto* b = dynamic_cast<const ScreenButton*>(extra);
    if (b != nullptr && rt::eq(b->select, 1)) return;
  }
  select_level(w, *this);
  // Clears every level button, this one too, so its own select may be set only afterwards; that
  // leaves a single one selected.
  w.with("bt_lev1", [](rt::Instance& i) {
    if (auto* b = dynamic_cast<LevelButton*>(&i)) b->select = 0;
  });
  play_click(w);
  select = 1;
}

void LevelButton::on_draw() {
  if (rt::ne(ready, 1)) return;
  rt::World& w = world();
  xscale = yscale = size;
  // Drawn before the button's picture, so the turning star lies behind it.
  if (rt::eq(select, 1)) {
    const rt::SpriteId star = w.assets().sprite_id("star_s");
    if (star != rt::kNone) w.draw_sprite_ext(star, 0, x, y, 1, 1, angle_star, rt::kWhite, 1);
  }
  if (sprite != rt::kNone) w.draw_sprite_ext(sprite, frame, x, y, size, size, 0, rt::kWhite, 1);
  w.draw_set_font(w.assets().font_id("font0"));
  w.draw_set_halign(rt::HAlign::Center);
  draw_outlined_text(w, x, y - 20, rt::num_to_text(level), 3, size, size, 1);
}

// ---- back and play ----

void BackMap::act() { goto_room_named(world(), "menu2"); }

// Hidden until the end of its first step, when some level button is selected: a release in
// the room's first frame starts nothing.
void PlayMap::on_create() {
  ScreenButton::on_create();
  visible = false;
}

void PlayMap::on_step() {
  // The base step may call on_released, which then reads visible as the previous step left it.
  ScreenButton::on_step();
  bool any = false;
  for (rt::Instance* i : world().all("bt_lev1")) {
    const auto* b = dynamic_cast<const LevelButton*>(i);
    if (b != nullptr && rt::eq(b->select, 1)) any = true;
  }
  visible = any;
}

void PlayMap::on_released() {
  play_click(world());
  frame = 0;
  size = 1;
  // The click and the reset above follow any press that began here, even when it ends outside;
  // only the action needs the pointer inside and a level selected.
  if (rt::eq(select, 1) && visible) act();
}

void PlayMap::act() {
  rt::World& w = world();
  General& g = general(w);
  // Energy equal to the price is enough: 3 pays for a level that costs 3 and leaves 0.
  if (!rt::ge(g.energy, g.lev_cost)) return;
  g.energy -= g.lev_cost;
  const Counting* c = find_counting(w);
  if (c != nullptr && c->room_now >= 0 && c->room_now < w.room_count()) w.goto_room(c->room_now);
}

void PlayMap::on_draw_gui() {
  rt::World& w = world();
  draw_at_centre();
  const General* g = find_general(w);
  const double cost = g != nullptr ? g->lev_cost : 0;
  w.draw_set_font(w.assets().font_id("newsmall_f"));
  w.draw_set_halign(rt::HAlign::Center);
  draw_outlined_text(w, 925, 594, "-" + rt::num_to_text(cost), 2, size, size, 1);
  const rt::SpriteId bolt = w.assets().sprite_id("moln_s");
  if (bolt != rt::kNone)
    w.draw_sprite_ext(bolt, 0, 985, 612, 0.5 * size, 0.5 * size, 0, rt::kWhite, 1);
}

}  // namespace game
