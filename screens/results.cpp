// The screens after a level: victory, defeat, the new card and the winner screen.
#include <algorithm>
#include <string>

#include "core/general.h"
#include "core/particles_fx.h"
#include "core/play.h"
#include "screens/screens.h"

namespace game {

namespace {

void draw_named(rt::World& w, const char* name, double x, double y, double alpha) {
  const rt::SpriteId s = w.assets().sprite_id(name);
  if (s != rt::kNone) w.draw_sprite_ext(s, 0, x, y, 1, 1, 0, rt::kWhite, alpha);
}

// "LEVEL" and the number of the level just played (the room `general` keeps for a retry);
// empty when none was played.
std::string level_label(rt::World& w) {
  const General* g = find_general(w);
  // The range check comes first because lev is used as an index into the rooms. A room whose name
  // gives no positive number has no label either.
  if (g == nullptr || g->lev < 0 || g->lev >= w.room_count()) return {};
  const int n = level_number(w.room_def(g->lev).name);
  return n > 0 ? "LEVEL " + std::to_string(n) : std::string{};
}

// The level's label as outlined text in `font0`, centred on x from its top at y.
void draw_level_label(rt::World& w, double x, double y, double alpha) {
  const std::string label = level_label(w);
  if (label.empty()) return;
  w.draw_set_font(w.assets().font_id("font0"));
  w.draw_set_halign(rt::HAlign::Center);
  draw_outlined_text(w, x, y, label, 3, 1, 1, alpha);
}

}  // namespace

// ---- victory ----

void Stat::on_create() {
  rt::World& w = world();
  const General* g = find_general(w);
  // The count is turned into text once, here, so a later change of collect does not show on the
  // plate.
  text = rt::num_to_text(g != nullptr ? g->collect : 0);
  alpha = 0;
  depth = 10;
  play_sound(w, "victory_so");
}

void Stat::on_step() {
  // The same step as FadeButton's, so the plate and a fade-in button created with it appear
  // together.
  if (rt::lt(alpha, 1)) alpha = std::min(1.0, alpha + 0.05);
}

void Stat::on_draw() {
  rt::World& w = world();
  const double a = alpha;
  // The backdrop is at full strength from the first frame; everything drawn over it fades in with
  // a.
  draw_named(w, "back1_s", 640, 360, 1);
  if (sprite != rt::kNone) w.draw_sprite_ext(sprite, 0, x, y, 1, 1, 0, rt::kWhite, a);
  w.draw_set_font(w.assets().font_id("newwfont_f"));
  w.draw_set_halign(rt::HAlign::Center);
  // Four faint copies, each 3 pixels to one side of the main text at (-3, -25), form a glow under
  // it. At full alpha each has a strength of 0.2.
  const double glow[4][2] = {{0, -25}, {-6, -25}, {-3, -22}, {-3, -28}};
  for (const auto& o : glow) w.draw_text_ext(x + o[0], y + o[1], text, 1, 1, kFillColor, a / 5);
  w.draw_text_ext(x - 3, y - 25, text, 1, 1, kFillColor, a);
  draw_named(w, "levcom_s", x, y - 200, a);
  draw_named(w, "score1_s", x + 270, y - 10, a);
  // The won level's number on the plate's top strip.
  draw_level_label(w, x, y - 102, a);
}

void But2::on_create() {
  FadeButton::on_create();
  depth = -10;
}

void But2::act() {
  rt::World& w = world();
  General& g = general(w);
  // Winning goes before the new card: win drops from 2 to 1, so this way is taken once, while a
  // getbonus of 1 stays set for a later act. It returns before the click, and WinnerOb plays its
  // own sound.
  if (rt::eq(g.win, 2)) {
    g.win = 1;
    goto_room_named(w, "winner");
    return;
  }
  if (rt::eq(g.getbonus, 1)) {
    // Cleared on use, so the next act leads to the map unless another card is earned.
    g.getbonus = 0;
    goto_room_named(w, "newcard");
  } else {
    goto_room_named(w, "map");
  }
  play_click(w);
}

// ---- defeat ----

void But4::on_create() {
  FadeButton::on_create();
  // A retry costs 1 whatever level was lost, where the map asks up to 3.
  cost = 1;
  size = 1;
  block = 0;
  depth = 0;
}

// Pays at once but enters the room only when the alarm runs out, which leaves time for the
// floating cost to be seen. In between, block at 1 tells But3::retry_paid that the energy is
// spent.
void But4::act() {
  rt::World& w = world();
  General& g = general(w);
  if (!rt::ge(g.energy, cost)) return;
  g.energy -= cost;
  block = 1;
  if (auto* f = dynamic_cast<FloatText*>(w.create("minusing", 980, 130))) f->monet = cost;
  alarm[0] = 20;
  play_click(w);
}

void But4::on_alarm(int index) {
  if (index != 0) return;
  rt::World& w = world();
  const General& g = general(w);
  // lev is read when the alarm fires, and a value outside the room list leaves the player on this
  // screen.
  if (g.lev >= 0 && g.lev < w.room_count()) w.goto_room(g.lev);
}

// Draws the whole defeat screen besides the button itself, so the panel, the counters and the
// label all share this button's fade. The panel comes after the button's picture and covers it
// where they overlap.
void But4::on_draw() {
  rt::World& w = world();
  const double a = alpha;
  const rt::AssetTable& as = w.assets();
  if (sprite != rt::kNone) w.draw_sprite_ext(sprite, frame, x, y, 1, 1, 0, rt::kWhite, a);
  draw_named(w, "levlos_s", 640, 360, a);
  draw_named(w, "score1_s", 330, 80, a);
  const General* g = find_general(w);
  // draw_energy_bar is given no alpha, so the fade reaches it through the drawing state. The old
  // value is put back at the end, or later drawing would be faded too.
  const double old_alpha = w.draw_get_alpha();
  w.draw_set_alpha(a);
  if (g != nullptr) draw_energy_bar(w, g->energy, g->maxenergy);
  w.draw_set_font(as.font_id("font0"));
  w.draw_set_halign(rt::HAlign::Right);
  draw_outlined_text(w, 190, 60, rt::num_to_text(g != nullptr ? g->candys : 0), 3, 1, 1, a);
  w.draw_set_font(as.font_id("newsmall_f"));
  w.draw_set_halign(rt::HAlign::Center);
  draw_outlined_text(w, x + 45, y - 13, "-" + rt::num_to_text(cost), 2, size, size, a);
  // The lost level's number on the panel's strip beside the cloud.
  draw_level_label(w, 790, 366, a);
  w.draw_set_alpha(old_alpha);
}

void But3::on_create() {
  FadeButton::on_create();
  depth = -10;
}

// With no retry button in the room, nothing counts as paid.
bool But3::retry_paid() const {
  const auto* retry = world().first_as<But4>("but4");
  return retry != nullptr && rt::eq(retry->block, 1);
}

void But3::act() {
  play_click(world());
  goto_room_named(world(), "map");
}

// ---- the new card ----

void Card::on_create() {
  rt::World& w = world();
  const General* g = find_general(w);
  // bonuses picks the picture: 3 gives card3_s. The name stays in text because on_key_held shows
  // it.
  text = "card" + rt::num_to_text(g != nullptr ? g->bonuses : 0) + "_s";
  sprite = w.assets().sprite_id(text);
  xscale = yscale = 0;
  set = 1;
  anim_speed = 0;
}

void Card::on_step() {
  rt::World& w = world();
  // The card grows from nothing to full size in about 20 steps, and the stars wait until it has
  // finished.
  if (rt::lt(xscale, 1)) {
    xscale += 0.05;
    yscale += 0.05;
  } else if (rt::eq(set, 1)) {
    // Lowered at once so that the particle system is created and fired a single time, though this
    // branch is tested on every later step.
    set = 0;
    Sname = w.part_system_create(this, depth - 1);
    particle1 = w.part_type_create();
    rt::ParticleType& t = w.part_type(particle1);
    set_star_spray(t, 5, {255, 255, 0}, 2, 3, 70, 80);
    t.alpha_points = 2;
    t.a2 = 0;
    emitter1 = w.part_emitter_create(Sname);
    // Equal edges shrink the region to a point, so all 10 stars start from the card's position.
    w.part_emitter_region(Sname, emitter1, x, x, y, y, rt::RegionShape::Ellipse,
                          rt::Distribution::Even);
    w.part_emitter_burst(Sname, emitter1, particle1, 10);
  }
}

void Card::on_key_held(rt::Key key) {
  // The platform keeps to one message box at a time.
  if (key == rt::Key::One) world().platform().message(text);
}

void ToMap::on_create() {
  FadeButton::on_create();
  depth = -10;
}

void ToMap::act() {
  play_click(world());
  goto_room_named(world(), "map");
}

// ---- the winner screen ----

void WinnerOb::on_create() {
  // When But2::act led here, win is already down to 1 by the time save_win runs.
  save_win(world());
  play_sound(world(), "victory_so");
}

}  // namespace game
