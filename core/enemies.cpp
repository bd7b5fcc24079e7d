// The seven enemies: the drifters `vrag1` and `vrag5` and the shooters `vrag2`, `vrag3`,
// `vrag4`, `vrag6` and `vrag7`, with what enemies, shots and bosses share.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/enemies.h"
#include "core/game.h"
#include "core/objects.h"

namespace game {

namespace {

constexpr double kEnemyDepth = -5;    // in front of candies and pickups, behind the hero
constexpr double kBoomDepth = -20;    // explosions read over everything on the course
constexpr double kExplodeReach = 110; // a drifter this near a shielded hero explodes
constexpr double kDodgeReach = 220;   // a shooter this near a shielded hero dodges
constexpr double kDodgeStep = 20;

const DrifterKind kDrifters[] = {
    {"vrag1", 10, false},
    {"vrag5", 20, true},
};

const ShooterKind kShooters[] = {
    // name    shot    fan    muzzle      overlay   firing      idle       sound
    {"vrag2", "bul1", false, -17, 48, "vrag2b", "vrag2a_s", "vrag2_s", "shot_dust_so"},
    {"vrag3", "bul2", true, -71, 11, "vrag3b", "vrag3a_s", "vrag3_s", "dragon_so"},
    {"vrag4", "bul3", false, -48, 35, "vrag4b", "vrag4a_s", "vrag4_s", "frozen_so"},
    {"vrag6", "bul6", false, -61, 27, nullptr, nullptr, nullptr, "acide_so"},
    {"vrag7", "bul7", false, -17, 48, "vrag2b", "vrag2a_s", "vrag2_s", "shot_dust_so"},
};

// The fan's three directions, in the order they are made.
constexpr double kFan[] = {180, 160, 200};

}  // namespace

// ---- shared ----

double course_speed(rt::World& w) {
  const Main* m = find_main(w);
  return m ? m->sp : 0;
}

bool shield_up(rt::World& w) { return bon_scr(w, bonus_code::shield); }

double hero_distance(const rt::Instance& self) {
  // The group has one member: the gap to its box, as the runtime's box distance measures it,
  // without a walk over every instance.
  const Hero* h = find_hero(self.world());
  if (!h || !h->is_active() || !self.has_box() || !h->has_box()) return rt::World::kFar;
  const rt::Instance::Box a = self.bbox(), b = h->bbox();
  const double dx = std::max({0.0, a.l - b.r, b.l - a.r});
  const double dy = std::max({0.0, a.t - b.b, b.t - a.b});
  return std::hypot(dx, dy);
}

rt::Instance* burst(rt::World& w, double x, double y, double scale, const char* sound) {
  rt::Instance* b = w.create("boom", x, y);
  if (b) b->xscale = b->yscale = scale;
  if (sound) play_sound(w, sound);
  return b;
}

void Boom::on_create() { depth = kBoomDepth; }

void Boom::on_animation_end() { destroy(); }

// ---- enemies ----

bool Enemy::gone_left() {
  if (!rt::lt(x, kGoneLeft)) return false;
  destroy();
  return true;
}

void Enemy::explode() {
  const double ex = x, ey = y;
  destroy();
  burst(world(), ex, ey, 1, "bah2_so");
}

void Enemy::on_collision(int /*rule*/, rt::Instance& other) {
  if (is_removed() || other.is_removed()) return;
  explode();
  other.destroy();
}

void Drifter::on_create() {
  depth = kEnemyDepth;
  if (!kind_values.zigzag) return;  // `vrag1` has no timer
  set = 1;
  sp = 0;
  alarm[0] = 20;
}

void Drifter::on_alarm(int index) {
  if (index != 0) return;
  alarm[0] = 30;
  set = zigzag_flip(set);
}

void Drifter::on_step() {
  rt::World& w = world();
  const double speed = course_speed(w);
  x -= speed + speed / kind_values.share;
  if (kind_values.zigzag) zigzag_step(set, sp, y, 1);
  if (gone_left()) return;
  if (rt::lt(hero_distance(*this), kExplodeReach) && shield_up(w)) explode();
}

void Shooter::on_create() {
  rt::World& w = world();
  depth = kEnemyDepth;
  bob_start();
  part = 1;
  if (kind_values.firing) firing_sprite = w.assets().sprite_id(kind_values.firing);
  if (kind_values.idle) idle_sprite = w.assets().sprite_id(kind_values.idle);
  // A kind without a picture of its own starts with its idle one.
  if (sprite == rt::kNone) sprite = idle_sprite;
}

void Shooter::on_alarm(int index) {
  switch (index) {
    case 0:
      bob_alarm();
      break;
    case 1:
      fire();
      break;
    case 2:
      part = 3;
      break;
    default:
      break;
  }
}

void Shooter::fire() {
  rt::World& w = world();
  const double speed = course_speed(w);
  const double mx = x + kind_values.muzzle_x, my = y + kind_values.muzzle_y;
  if (kind_values.overlay) {
    if (auto* o = dynamic_cast<Overlay*>(w.create(kind_values.overlay, mx, my))) o->who = id();
  }
  if (kind_values.fan) {
    for (double dir : kFan) {
      if (rt::Instance* s = w.create(kind_values.shot, mx, my)) s->set_motion(dir, 1.5 * speed);
    }
  } else {
    w.create(kind_values.shot, mx, my);
  }
  if (kind_values.firing) sprite = firing_sprite;
  frame = 0;
  alarm[2] = 800 / (speed + 1);
  play_sound(w, kind_values.sound);
}

void Shooter::on_step() {
  rt::World& w = world();
  const double speed = course_speed(w);
  if (rt::eq(part, 1)) x -= speed + speed / 10;
  if (gone_left()) return;
  if (rt::lt(hero_distance(*this), kDodgeReach) && shield_up(w)) {
    if (const Hero* h = find_hero(w)) y += rt::gt(y, h->y) ? kDodgeStep : -kDodgeStep;
  }
  bob_step();
  if (rt::eq(part, 1) && rt::lt(x, kHoldX)) {
    part = 2;
    x = kHoldX;
    alarm[1] = 1000 / (speed + 1);
  }
  if (rt::eq(part, 3)) {
    xscale = -1;
    x += speed / 10;
    if (rt::gt(x, kGoneRight)) destroy();
  }
}

void Shooter::on_animation_end() {
  if (!kind_values.firing) return;  // `vrag6` keeps its own picture
  if (sprite != idle_sprite) sprite = idle_sprite;
}

// ---- registration ----

void add_enemy_behaviours(Behaviours& b) {
  for (const DrifterKind& k : kDrifters) {
    b[k.name].make = [&k] { return std::make_unique<Drifter>(k); };
    b[k.name].collides = {obj::hero_bul};
  }
  for (const ShooterKind& k : kShooters) {
    b[k.name].make = [&k] { return std::make_unique<Shooter>(k); };
    b[k.name].collides = {obj::hero_bul};
  }
  b["boom"].make = [] { return std::make_unique<Boom>(); };
}

}  // namespace game
