// The title `menu`, the main menu `menu2`, the credits and the share button.
#include <cmath>
#include <string>
#include <vector>

#include "core/general.h"
#include "screens/screens.h"

namespace game {

namespace {

constexpr const char* kShareImage = "zb_splash.jpg";
constexpr const char* kShareText = "Zubbo: Pim Pam";

}  // namespace

// ---- the title picture ----

void Name1::on_create() { step = 1; }

void Name1::on_step() {
  // From the placed y of -200, twenty steps of 25 pixels reach exactly 300. The landing and the
  // creations below happen in that same step, because the next tests see the new values.
  if (rt::eq(step, 1)) y += 25;
  if (rt::ge(y, 300) && rt::eq(step, 1)) step = 2;
  if (rt::eq(step, 2)) {
    // Set before anything is created, so this block runs once.
    step = 3;
    rt::World& w = world();
    w.create("but1", x, y + 250);
    w.create("name2", x + 150, y + 30);
    w.create("mus1", 120, 110);
    play_sound(w, "menu_start_so");
  }
}

// ---- the second title picture ----

void Name2::on_create() {
  // Stops the automatic animation; from here on only the alarms choose the frame.
  anim_speed = 0;
  step = 1;
}

void Name2::on_step() {
  rt::World& w = world();
  // Read again in each step, so the target follows the title. With the title landed at (640, 300)
  // it is (890, 115).
  if (const rt::Instance* n1 = w.first("name1")) {
    xx = n1->x + 250;
    yy = n1->y - 185;
  }
  if (rt::eq(step, 1)) {
    // A straight step of 10 pixels towards the target, never past it.
    const double d = rt::point_distance(x, y, xx, yy);
    // This branch also takes a distance of 0, so the division below never meets it.
    if (rt::le(d, 10)) {
      x = xx;
      y = yy;
    } else {
      x += (xx - x) / d * 10;
      y += (yy - y) / d * 10;
    }
  }
  if (rt::eq(step, 1) && rt::lt(rt::point_distance(x, y, xx, yy), 10)) {
    step = 2;
    depth = -1;
    alarm[0] = 30;
  }
}

// The two alarms set each other in turn: frame 1 lasts 7 steps, then frame 0 lasts 60 plus a
// random part, which keeps the blinking irregular.
void Name2::on_alarm(int index) {
  if (index == 0) {
    frame = 1;
    alarm[1] = 7;
  } else if (index == 1) {
    frame = 0;
    alarm[0] = 60 + world().rng().random(30);
  }
}

// ---- title buttons ----

void But1::act() {
  play_click(world());
  goto_room_named(world(), "menu2");
}

double Mus1::up_frame() const {
  const General* g = find_general(world());
  // Without a General object the switch shows the off picture.
  return g != nullptr && rt::eq(g->music, 1) ? 0 : 2;
}

double Mus1::pressed_frame() const { return up_frame() + 1; }

void Mus1::act() {
  rt::World& w = world();
  General& g = general(w);
  w.platform().analytics_event("Menu", "Music");
  const rt::SoundId track = w.assets().sound_id("music1_so");
  if (rt::eq(g.music, 1)) {
    // Off is stored as 2, not 0; the code treats only 1 as on.
    g.music = 2;
    if (track != rt::kNone && w.audio().is_playing(track)) w.audio().stop(track);
  } else {
    g.music = 1;
    // Tested first so that a track already playing is not started a second time.
    if (track != rt::kNone && !w.audio().is_playing(track)) w.audio().play(track, 10, true);
  }
  save_music(w);
}

// ---- main menu ----

void MenuButton::act() {
  rt::World& w = world();
  play_click(w);
  if (target.empty()) {
    w.platform().quit();
    w.request_quit();
  } else {
    goto_room_named(w, target);
  }
}

void BackButton::act() { goto_room_named(world(), target); }

void Share::act() {
  rt::World& w = world();
  play_click(w);
  width = 686;
  height = 80;
  // Half of 686 x 80, which gives 343 and 40.
  const double x2 = width / 2, y2 = height / 2;
  // The picture goes into the game's own data folder, replacing an earlier one; the
  // share sheet takes it from there by its name.
  const rt::SpriteId splash = w.assets().sprite_id("splash_s");
  if (splash != rt::kNone) w.gfx().save_sprite_frame(splash, 0, w.path_in_data(kShareImage));
  w.platform().share(kShareImage, w.settings.store_link, kShareText, 0, 0, x2, y2);
}

// ---- credits ----

void CreditsOb::on_create() { text = "PROGRAMMER:##Quorvel###ARTIST:## Brindo44"; }

void CreditsOb::on_draw() {
  rt::World& w = world();
  const rt::FontId font = w.assets().font_id("font0");
  const double size = font != rt::kNone ? w.assets().font(font).size : 30;
  const double line_h = std::round(size * 1.17);
  // Starts with one empty line, so back() is valid from the first character on.
  std::vector<std::string> lines(1);
  for (char ch : text) {
    // Each # ends a line, so two in a row leave an empty line between texts.
    if (ch == '#') {
      lines.emplace_back();
    } else {
      lines.back() += ch;
    }
  }
  w.draw_set_font(font);
  w.draw_set_halign(rt::HAlign::Center);
  // Centres the block on y. Eight lines at the fallback size of 30 are 35 pixels high each, so the
  // top lies 140 above y.
  const double top = y - line_h * static_cast<double>(lines.size()) / 2;
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty line is not drawn but still takes its height, since the position comes from i.
    if (lines[i].empty()) continue;
    draw_outlined_text(w, x, top + line_h * static_cast<double>(i), lines[i], 3, 1, 1, 1);
  }
}

}  // namespace game
