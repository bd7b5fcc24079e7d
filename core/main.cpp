// `main`, the controller of one attempt at a level: lives, the ult gauge and the super
// state, the poison fog, the speed lines, the head-up display and the debug keys.
#include <cmath>
#include <string>
#include <vector>

#include "core/general.h"
#include "core/globals.h"
#include "core/hud.h"
#include "core/objects.h"
#include "core/particles_fx.h"
#include "core/play.h"
#include "levels/level.h"

namespace game {

namespace {

constexpr rt::Color kGaugeColor{245, 206, 93};
constexpr double kHubX = 640, kHubY = 0;
constexpr double kRingLarge = 2;  // the expanding ring's large size

void set_play_pitch(rt::World& w, double pitch) {
  if (General* g = find_general(w)) w.audio().set_pitch(g->music_playing, pitch);
}

}  // namespace

int level_bonus_tier(int level) { return level_tier(level); }

// Reads the digits after "level": "level12" gives 12, while "demo", a bare "level" and "level1x"
// give 0, which on_create takes as no campaign level.
int level_number(const std::string& room_name) {
  if (room_name.size() <= 5 || room_name.compare(0, 5, "level") != 0) return 0;
  int n = 0;
  for (size_t i = 5; i < room_name.size(); ++i) {
    char c = room_name[i];
    // The bound is tested before the next digit is added, so n stays at or below 10009 and a long
    // run of digits gives 0 instead of overflowing.
    if (c < '0' || c > '9' || n > 1000) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

namespace {
const rt::Named kMain("main");
const rt::Named kTolk("tolk");
}  // namespace

Main* find_main(rt::World& w) { return dynamic_cast<Main*>(w.first(kMain)); }

// A bonus counts as active while a `tolk` instance carries its code, so `val2` falls to 0 in the
// first step after the magnet's icon is gone.
bool bon_scr(rt::World& w, double code) {
  return w.find(kTolk, [code](const rt::Instance& i) {
    const auto* t = dynamic_cast<const TolkBase*>(&i);
    return t && rt::eq(t->bon, code);
  }) != nullptr;
}

rt::SoundHandle play_sound(rt::World& w, const char* name) {
  const int id = w.assets().sound_id(name);
  if (id == rt::kNone) return rt::kNoHandle;
  return w.audio().play(id, 10, false);
}

void Main::on_create() {
  rt::World& w = world();
  depth = -100;  // over the level's objects
  const rt::AssetTable& a = w.assets();
  ids = {a.sprite_id("shk1_s"), a.sprite_id("shk4_s"), a.sprite_id("shk1_2_s"),
         a.sprite_id("life1_s"), a.sprite_id("score1_s"), a.font_id("font0")};

  yad = vict = xsc = ysc = alp = collect = 0;
  alarm[0] = 3;
  alarm[1] = 2;

  w.create("bot1", 81, 77);

  fasa = 0;
  maxult = 300;
  stopult = 0;
  ult = 0;
  ult_path = w.path_by_name("ult_path");
  if (ult_path != rt::kNone) {
    path_points = w.path_point_count(ult_path);
    path_length = w.path_length(ult_path);
  }

  General* g = find_general(w);
  // Without `general` the attempt starts with one life and no candies. The count continues from
  // its total, so the hand-over can assign it back instead of adding.
  globals().life = 1 + (g ? g->upgr2 : 0);
  globals().maxlife = 5;
  globals().candys = g ? g->candys : 0;

  lostlife = lost_xscale = lost_yscale = pluslife = 0;
  scale2 = scale3 = 1;
  val2 = 0;

  const int n = level_number(w.room_name());
  if (n >= 1 && n <= 50) {
    const std::string kind = "lev" + std::to_string(n);
    if (w.kind_def(kind)) w.create(kind, 0, 0);
  }
  // Looked up after the create above so that it can find the object just made; the line speed and
  // the bonus tier below read or write it. In "demo" nothing is created here.
  LevelObject* lev = find_level(w);

  // Poison fog.
  fog_sys = w.part_system_create(this, -9);
  fog_type = w.part_type_create();
  {
    rt::ParticleType& t = w.part_type(fog_type);
    t.shape = rt::Shape::Sprite;
    t.sprite = w.assets().sprite_id("fog_s");
    t.size_min = t.size_max = 1;
    t.alpha_points = 3;
    t.a1 = 0;
    t.a2 = 1;
    t.a3 = 0;
    t.blend = rt::Blend::Normal;
    t.life_min = t.life_max = 60;
  }
  fog_emitter = w.part_emitter_create(fog_sys);

  // Speed lines of the super state.
  const double line_speed = lev ? lev->sp : sp;
  const SpeedLines lines = create_speed_lines(w, this, 8, {255, 255, 0}, line_speed);
  line_sys = lines.sys;
  line_type = lines.type;
  line_emitter = lines.emitter;

  if (g) g->lev = w.room();
  if (lev) lev->bonuses = level_bonus_tier(n);
}

void Main::on_alarm(int index) {
  rt::World& w = world();
  switch (index) {
    case 0:
      fasa = 0;
      break;
    case 1:
      // Re-arms even while `yad` is 0; that keeps the loop alive, so fog appears once `yad` turns
      // 1 without a restart.
      alarm[1] = 4;
      if (rt::eq(yad, 1)) {
        const double fx = 1000 + w.rng().random(280);
        const double fy = w.rng().random(720);
        w.part_particles_create(fog_sys, fx, fy, fog_type, 1);
      }
      break;
    case 2:
      yad = 0;
      break;
    default:
      break;
  }
}

// Runs the super state: a full gauge sets `stopult`, the gauge drains by 2 a step, and at 0 speeds
// and pitch go back. From 300, with nothing added, that takes 150 steps: the first already leaves
// 298, and the last both reaches 0 and ends the state, because the drain comes before the test for
// 0.
void Main::on_step() {
  rt::World& w = world();
  LevelObject* lev = find_level(w);
  Hero* hero = find_hero(w);
  const double levssp = hero ? hero->levssp : 20;
  const double mainsp = hero ? hero->mainsp : 20;

  val2 = bon_scr(w, bonus_code::magnet) ? 1 : 0;

  if (rt::ge(ult, maxult)) {
    w.effect_ring(640, 60, kRingLarge, rt::kWhite);
    stopult = 1;
    // Set from the base speed, not added to `sp`, so repeating this while the gauge is full cannot
    // stack the boost.
    if (lev) lev->sp = levssp + 15;
    sp = mainsp + 15;
    set_play_pitch(w, 2);
  }

  if (rt::eq(stopult, 1) && rt::ge(ult, 0)) ult -= 2;

  if (rt::eq(ult, 0) && rt::eq(stopult, 1)) {
    // The super state overwrote `sp`, so a bonus whose icon still shows is applied again here.
    // With both showing, the speed-up comes last and wins: base 20 ends at 30 with pitch 1.5.
    const bool slow = bon_scr(w, bonus_code::slow_down);
    const bool fast = bon_scr(w, bonus_code::speed_up);
    if (lev) lev->sp = levssp;
    sp = mainsp;
    set_play_pitch(w, 1);
    if (slow) {
      if (lev) lev->sp = levssp - 10;
      sp = mainsp - 10;
      set_play_pitch(w, 0.7);
    }
    if (fast) {
      if (lev) lev->sp = levssp + 10;
      sp = mainsp + 10;
      set_play_pitch(w, 1.5);
    }
    stopult = 0;
  }

  if (rt::lt(ult, 0)) ult = 0;

  if (rt::eq(stopult, 1)) w.part_emitter_burst(line_sys, line_emitter, line_type, 1);
}

// Builds the filled area between the hub and the path as one strip by repeating the hub before
// each path point: hub, p0, hub, p1, hub, where only p0, hub, p1 has any area. A missing or empty
// path gives an empty strip.
std::vector<rt::Vertex> Main::gauge_strip() const {
  rt::World& w = world();
  std::vector<rt::Vertex> v;
  const rt::Vertex hub{kHubX, kHubY, kGaugeColor, 1};
  if (ult_path == rt::kNone || path_points < 1) return v;
  const double fill = (maxult > 0 ? ult / maxult : 0) * path_length;
  auto px = [&](int i) { return w.path_point_x(ult_path, i); };
  auto py = [&](int i) { return w.path_point_y(ult_path, i); };

  v.push_back(hub);
  v.push_back({px(0), py(0), kGaugeColor, 1});
  double s = 0;  // summed length up to point i
  for (int i = 1; i < path_points; ++i) {
    v.push_back(hub);
    s += rt::point_distance(px(i - 1), py(i - 1), px(i), py(i));
    if (i + 1 < path_points) {
      const double seg = rt::point_distance(px(i), py(i), px(i + 1), py(i + 1));
      // Finds where the fill ends. With `ult` 150 of 300 and points 100 apart on a path 300 long,
      // fill is 150; at i = 1, s is 100 and s + seg is 200, so the edge lies 50 beyond point 1 and
      // the loop stops.
      if (rt::gt(s + seg, fill)) {
        const double along = fill - s;
        const double dx = seg > 0 ? (px(i + 1) - px(i)) / seg : 0;
        const double dy = seg > 0 ? (py(i + 1) - py(i)) / seg : 0;
        v.push_back({px(i) + dx * along, py(i) + dy * along, kGaugeColor, 1});
        break;
      }
    }
    v.push_back({px(i), py(i), kGaugeColor, 1});
  }
  v.push_back(hub);
  return v;
}

void Main::on_draw() {
  rt::World& w = world();
  w.draw_sprite(ids.gauge_back, 0, 640, -20);

  // Clamped before the strip is built, which keeps the fill between 0 and the whole path even if
  // `ult` was raised past the maximum.
  if (ult < 0) ult = 0;
  if (ult > maxult) ult = maxult;

  if (w.drawing()) w.draw_strip(gauge_strip());

  w.draw_sprite(ids.gauge_rim, 0, 640, -18);
  w.draw_sprite(ids.gauge_front, 0, 640, -20);

  draw_lifes(w, *this);
}

void Main::on_key_press(rt::Key key) {
  rt::World& w = world();
  switch (key) {
    case rt::Key::One: {
      const std::string& name = w.room_name();
      // substr(5) throws on a name shorter than 5 characters, such as "demo", hence the size test;
      // "level7" shows 7.
      w.platform().message(name.size() > 5 ? name.substr(5) : std::string());
      break;
    }
    case rt::Key::Space:
      w.restart_room();
      break;
    case rt::Key::Ctrl:
      w.with("levs", [](rt::Instance& i) {
        if (auto* lev = dynamic_cast<LevelObject*>(&i)) lev->rast = 50000;
      });
      break;
    case rt::Key::Shift:
      w.with("bosses", [](rt::Instance& i) {
        if (auto* b = dynamic_cast<BossBase*>(&i)) b->life = 0;
      });
      break;
    case rt::Key::Enter:
      // The last level has no next room: Enter does nothing there.
      if (w.room_name() != "level50" && w.room_next(w.room()) != rt::kNone) w.goto_next_room();
      break;
    default:
      break;
  }
}

}  // namespace game
