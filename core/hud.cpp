// The head-up display of a level: lives, the candy count with its icon, the boss's lives,
// and the result backdrop whose zoom ends the attempt by handing its result over to
// `general`, the save file and the result room.
#include "core/hud.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/general.h"
#include "core/globals.h"
#include "core/play.h"

namespace game {

namespace {

constexpr double kLifeX = 1180, kLifeY = 80, kLifeGap = 80;
constexpr double kZoomStep = 0.05;
const rt::Named kBosses("bosses");

rt::SpriteId sprite_of(rt::World& w, const char* name) { return w.assets().sprite_id(name); }

// Outlined text as the display draws it: the four outline copies at the current opacity,
// then opacity 1 and the fill.
void outlined(rt::World& w, double x, double y, const std::string& text, double d) {
  const double a = w.draw_get_alpha();
  const double dx[4] = {d, -d, 0, 0};
  const double dy[4] = {0, 0, d, -d};
  for (int i = 0; i < 4; ++i) w.draw_text_ext(x + dx[i], y + dy[i], text, 1, 1, kOutlineColor, a);
  w.draw_set_alpha(1);
  w.draw_text_ext(x, y, text, 1, 1, kFillColor, 1);
}

// One draw of the result zoom: the backdrop grows by 0.05 and fades in by 0.1 a draw.
void zoom(rt::World& w, Main& m, const char* backdrop) {
  if (rt::lt(m.alp, 1)) m.alp += 0.1;
  m.xsc += kZoomStep;
  m.ysc += kZoomStep;
  w.draw_sprite_ext(sprite_of(w, backdrop), 0, 640, 360, m.xsc, m.ysc, 0, rt::kWhite, m.alp);
}

void hand_over_victory(rt::World& w, Main& m) {
  General& g = general(w);
  m.jj = level_number(w.room_name());
  get_card_scr(w, m);
  if (rt::eq(m.jj, g.level) && !rt::eq(m.jj, 50)) g.level += 1;
  if (rt::eq(m.jj, 50) && rt::eq(g.win, 0)) g.win = 2;
  g.candys = globals().candys;
  g.collect = m.collect;
  save_result(w, true);
  w.goto_room(w.room_id("victory"));
}

void hand_over_defeat(rt::World& w) {
  General& g = general(w);
  g.candys = globals().candys;
  save_result(w, false);
  w.goto_room(w.room_id("lose"));
}

void draw_boss(rt::World& w) {
  auto* boss = dynamic_cast<BossBase*>(w.first(kBosses));
  if (!boss || !rt::gt(boss->step, 1)) return;
  w.draw_set_font(w.assets().font_id("font0"));
  w.draw_set_halign(rt::HAlign::Center);
  outlined(w, 620, 560, "boss", 2);

  const rt::SpriteId pip = sprite_of(w, "bosslife_s");
  if (pip == rt::kNone) return;
  const double pw = w.assets().sprite(pip).width;
  const double s = pw + pw / 6;
  for (int i = 0; rt::lt(i, boss->life); ++i) {
    w.draw_sprite_ext(pip, 0, 660 + i * s - boss->life * s / 2, 670, 1, 1, 0, rt::kWhite, 1);
  }
}

}  // namespace

void draw_lifes(rt::World& w, Main& m) {
  const rt::SpriteId life = m.ids.life;
  const Globals& gl = globals();

  // Lives, the first at the right.
  for (int i = 0; rt::lt(i, gl.life); ++i) {
    w.draw_sprite(life, 0, kLifeX - kLifeGap * i, kLifeY);
  }

  // The lost life shrinks at its own place.
  if (rt::gt(m.lost_xscale, 0)) {
    m.lost_xscale -= 0.1;
    m.lost_yscale -= 0.1;
    w.draw_sprite_ext(life, 0, kLifeX - kLifeGap * m.lostlife + kLifeGap, kLifeY, m.lost_xscale,
                      m.lost_yscale, 0, rt::kWhite, 1);
  }

  // The gained life pops over its plain copy.
  if (rt::gt(m.scale2, 1)) {
    m.scale2 -= 0.1;
    w.draw_sprite_ext(life, 0, kLifeX - kLifeGap * m.pluslife + kLifeGap, kLifeY, m.scale2,
                      m.scale2, 0, rt::kWhite, 1);
  }

  // The candy icon pulses after each catch and stands right of the count.
  const std::string count = rt::num_to_text(std::round(gl.candys));
  if (rt::gt(m.scale3, 1)) m.scale3 -= 0.1;
  w.draw_sprite_ext(m.ids.score, 0, 420 + 10.0 * static_cast<double>(count.size()),
                    kLifeY, m.scale3, m.scale3, 0, rt::kWhite, 1);

  w.draw_set_font(m.ids.font);
  w.draw_set_halign(rt::HAlign::Center);
  outlined(w, 280, 60, count, 3);

  // The result: the backdrop zooms in, and the draw whose scale passes 1 hands over.
  if (rt::eq(m.vict, 1)) {
    zoom(w, m, "back1_s");
    if (rt::gt(m.xsc, 1)) hand_over_victory(w, m);
  }
  if (rt::eq(m.vict, 2)) {
    zoom(w, m, "back2_s");
    if (rt::gt(m.xsc, 1)) hand_over_defeat(w);
  }

  draw_boss(w);
}

void get_card_scr(rt::World& w, Main& m) {
  General& g = general(w);
  if (w.room_name() == "level50" || rt::lt(m.jj, g.level)) return;
  const int next = w.room_id("level" + rt::num_to_text(m.jj + 1));
  if (next == rt::kNone) return;
  const double kept = g.bonuses;
  // Levels 1 ... 40 (rooms 10 ... 49) have the controller's tiers; the last ten none.
  const int level = next - 9;
  if (level >= 1 && level <= 40) g.bonuses = level_bonus_tier(level);
  if (!rt::eq(g.bonuses, kept)) g.getbonus = 1;
}

void draw_lifebar(rt::World& w, double x, double y, double r, double b, double a, double sweep,
                  double wd) {
  const int steps = static_cast<int>(b) + 2;
  if (steps < 1) return;
  const double step = sweep / steps;
  const rt::Color c = w.draw_get_color();
  const double alpha = w.draw_get_alpha();
  const double inner = r - wd / 2, outer = r + wd / 2;
  std::vector<rt::Vertex> v;
  auto at = [&](double radius, double deg) {
    v.push_back({x + rt::lengthdir_x(radius, deg), y + rt::lengthdir_y(radius, deg), c, alpha});
  };
  at(inner, a);
  for (int k = 1; k <= steps; ++k) {
    at(outer, a + (k - 1) * step);
    at(inner, a + k * step);
  }
  at(outer, a + sweep);
  at(inner, a + sweep);
  w.draw_strip(std::move(v));
}

}  // namespace game
