// The enemy shots `bul1`, `bul2`, `bul3`, `bul6`, `bul7`, `bul8`, `bul9` with their trails,
// their bursts at the shield and `buls`' rule for the hero's shot; the muzzle overlays
// `vrag2b`, `vrag3b`, `vrag4b` and the boss's attack overlay `bossb`.
#include <cmath>
#include <memory>

#include "core/enemies.h"
#include "core/game.h"
#include "core/objects.h"

namespace game {

namespace {

constexpr double kShotDepth = -12;    // in front of the hero, so that a hit is seen
constexpr double kOverlayDepth = -13; // over the shooter's muzzle and its shot
constexpr double kShieldReach = 110;  // a shot this near a shielded hero bursts
constexpr double kAimTolerance = 10;  // the lob aims once its path is this near the hero's
constexpr double kLobAngle = 130;
constexpr double kLobFall = 2;

enum class Flight { Straight, Fan, Wavy, Lob, Aimed };

struct ShotRow {
  ShotKind values;
  Flight flight;
};

const ShotRow kShots[] = {
    // name   shield boom  sound     family    flight
    {{"bul1", 0.5, "bah1_so", true}, Flight::Straight},
    {{"bul2", 0.5, "bah1_so", true}, Flight::Fan},
    {{"bul3", 0.5, "bah1_so", false}, Flight::Aimed},
    {{"bul6", 0.5, "bah1_so", false}, Flight::Aimed},
    {{"bul7", 0.5, "bah1_so", true}, Flight::Wavy},
    {{"bul8", 0.5, "bah1_so", true}, Flight::Aimed},
    {{"bul9", 1, "bah2_so", true}, Flight::Lob},
};

// The offset from the maker at which each overlay stands, and the sprite it plays when it
// is not the kind's own (`bossb_s` is the boss's attack picture).
const OverlayKind kOverlays[] = {
    {"vrag2b", -17, 48, nullptr},
    {"vrag3b", -71, 11, nullptr},
    {"vrag4b", -48, 35, nullptr},
    {"bossb", kAttackDx, kAttackDy, "bossflash_s"},
};

}  // namespace

// ---- what every shot shares ----

void EnemyShot::on_create() {
  depth = kShotDepth;
  trail.make(world(), *this);
}

bool EnemyShot::gone_left() {
  if (!rt::lt(x, kGoneLeft)) return false;
  destroy();
  return true;
}

bool EnemyShot::trail_and_shield() {
  rt::World& w = world();
  trail.burst(w, x, y);
  if (!(rt::lt(hero_distance(*this), kShieldReach) && shield_up(w))) return false;
  const double sx = x, sy = y;
  destroy();
  burst(w, sx, sy, kind_values.shield_scale, kind_values.shield_sound);
  return true;
}

void EnemyShot::on_collision(int /*rule*/, rt::Instance& other) {
  if (is_removed() || other.is_removed()) return;
  const double sx = x, sy = y;
  destroy();
  burst(world(), sx, sy, 0.5, "bah1_so");
  other.destroy();
}

// ---- the flights ----

void StraightShot::on_step() {
  const double speed = course_speed(world());
  x -= speed + speed / 2;
  if (gone_left()) return;
  trail_and_shield();
}

void FanShot::on_step() {
  if (gone_left()) return;
  trail_and_shield();
}

void WavyShot::on_create() {
  EnemyShot::on_create();
  set = 1;
  sp = 0;
  alarm[0] = 1;
}

void WavyShot::on_alarm(int index) {
  if (index != 0) return;
  alarm[0] = 10;
  set = zigzag_flip(set);
}

void WavyShot::on_step() {
  zigzag_step(set, sp, y, 2);
  const double speed = course_speed(world());
  x -= speed + speed / 2;
  if (gone_left()) return;
  trail_and_shield();
}

void Lob::on_create() {
  EnemyShot::on_create();
  angle = kLobAngle;
  set_motion(kLobAngle, 1.5 * course_speed(world()));
  stop = 0;
  xx = yy = 0;
}

void Lob::on_step() {
  rt::World& w = world();
  angle = direction();
  if (rt::gt(xx, 0) && rt::eq(stop, 0)) {
    if (const Hero* h = find_hero(w)) {
      const double flight = rt::point_direction(xx, yy, x, y);
      const double to_hero = rt::point_direction(x, y, h->x, h->y);
      if (rt::lt(std::fabs(rt::angle_difference(flight, to_hero)), kAimTolerance)) stop = 1;
    }
  }
  if (rt::eq(stop, 0)) motion_add(270, kLobFall);
  if (gone_left()) return;
  if (trail_and_shield()) return;
  xx = x;
  yy = y;
}

void AimedShot::on_create() {
  EnemyShot::on_create();
  rt::World& w = world();
  double dir = 180;
  const Hero* h = find_hero(w);
  if (h && rt::eq(h->die, 1)) {
    const double off = rt::angle_difference(rt::point_direction(x, y, h->x, h->y), 180);
    dir = 180 + std::fmax(-kAimCone, std::fmin(kAimCone, off));
  }
  set_motion(dir, 1.5 * course_speed(w));
}

void AimedShot::on_step() {
  if (gone_left()) return;
  trail_and_shield();
}

// ---- overlays ----

void Overlay::on_create() {
  depth = kOverlayDepth;
  who = rt::kNone;
  if (kind_values.sprite) sprite = world().assets().sprite_id(kind_values.sprite);
}

void Overlay::on_step() {
  const rt::Instance* maker = world().by_id(static_cast<int>(who));
  if (!maker || !maker->is_active()) return;
  x = maker->x + kind_values.dx;
  y = maker->y + kind_values.dy;
}

void Overlay::on_animation_end() { destroy(); }

// ---- registration ----

void add_shot_behaviours(Behaviours& b) {
  for (const ShotRow& r : kShots) {
    const ShotKind& k = r.values;
    Behaviour& beh = b[k.name];
    switch (r.flight) {
      case Flight::Straight:
        beh.make = [&k] { return std::make_unique<StraightShot>(k); };
        break;
      case Flight::Fan:
        beh.make = [&k] { return std::make_unique<FanShot>(k); };
        break;
      case Flight::Wavy:
        beh.make = [&k] { return std::make_unique<WavyShot>(k); };
        break;
      case Flight::Lob:
        beh.make = [&k] { return std::make_unique<Lob>(k); };
        break;
      case Flight::Aimed:
        beh.make = [&k] { return std::make_unique<AimedShot>(k); };
        break;
    }
    if (k.family) beh.collides = {obj::hero_bul};
  }
  for (const OverlayKind& k : kOverlays) {
    b[k.name].make = [&k] { return std::make_unique<Overlay>(k); };
  }
}

}  // namespace game
