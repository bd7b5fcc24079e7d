// The five bosses `boss1` ... `boss5`: one behaviour, one table of values. A boss slides in,
// settles, patrols and attacks at random, blinks after each counted hit, and after its last
// life sinks in a shower of explosions and leaves the big candy.
#include <memory>

#include "core/bonus.h"
#include "core/enemies.h"
#include "core/game.h"
#include "core/objects.h"

namespace game {

namespace {

constexpr double kBossDepth = -4;  // behind the hero, in front of the course
constexpr double kIdleSpeed = 0.3;     // the idle animation's sprite frames a frame
constexpr double kStopX = 1095;        // entering ends left of this x
constexpr double kPatrolTop = 60, kPatrolBottom = 570;
constexpr double kAttackFrame = 13;    // the attack's object appears at this frame
constexpr double kBlink = 150;         // frames without counted hits after one
constexpr double kDying = 150;         // frames from the last life to the end
constexpr double kBossGunTime = 100;   // a gun from a boss runs this long

// Steps of `step`.
constexpr double kEntering = 1, kSettling = 2, kFighting = 3, kDefeated = 4, kDyingStep = 5;

const BossKind kBosses[] = {
    // name  boss_sp life period lob    idle       main attack  lob attack
    {"boss1", 3, 4, 50, false, "boss_s", "bossb_s", "bossc_s"},
    {"boss2", 4, 5, 50, false, "boss2_s", "boss2b_s", "boss2c_s"},
    {"boss3", 5, 6, 50, true, "boss3_s", "boss3b_s", "boss3c_s"},
    {"boss4", 5, 7, 50, true, "boss4_s", "boss4b_s", "boss4c_s"},
    {"boss5", 6, 8, 30, true, "boss5_s", "boss5b_s", "boss5c_s"},
};

// A world's picture, or the first world's where that world has none of its own.
rt::SpriteId look(rt::World& w, const char* name, const char* plain) {
  const rt::SpriteId s = w.assets().sprite_id(name);
  return s != rt::kNone ? s : w.assets().sprite_id(plain);
}

// What the main attack makes, by the roll (0 starts no main attack).
const char* const kAttackObject[11] = {nullptr, "bul8", "bul8", "bul8", "bul8", "bul8",
                                       "bon1",  "bon3", "bon5", "bon11", "bon11"};

}  // namespace

void Boss::on_create() {
  rt::World& w = world();
  depth = kBossDepth;
  boss_sp = kind_values.boss_sp;
  life = kind_values.life;
  bob_start();
  mig = 0;
  step = kEntering;
  move = w.rng().irandom(1);
  idle_sprite = look(w, kind_values.idle, "boss_s");
  attack_sprite = look(w, kind_values.attack, "bossb_s");
  lob_sprite = look(w, kind_values.lob_attack, "bossc_s");
  if (sprite == rt::kNone) sprite = idle_sprite;
  anim_speed = kIdleSpeed;
  alarm[1] = 2;
  alarm[6] = 20;
}

void Boss::on_alarm(int index) {
  rt::World& w = world();
  switch (index) {
    case 0:
      bob_alarm();
      break;
    case 1:
      alarm[1] = 2;
      if (rt::eq(mig, 1)) visible = !visible;
      break;
    case 2:
      mig = 0;
      break;
    case 3:
      step = kFighting;
      break;
    case 4:
      alarm[4] = 50 + w.rng().irandom(kind_values.period_extra);
      if (rt::eq(step, kFighting) && rt::eq(mig, 0)) {
        what = w.rng().irandom(10);
        if (rt::ge(what, 1)) {
          sprite = attack_sprite;
        } else if (kind_values.lob) {
          sprite = lob_sprite;
        } else {
          break;  // no attack in this period
        }
        frame = 0;
        anim_speed = 1;
      }
      break;
    case 5: {
      const double bx = x, by = y;
      burst(w, bx, by, 2, nullptr);
      w.create("candy0", bx, by);
      play_sound(w, "bah3_so");
      destroy();
      break;
    }
    case 6:
      alarm[6] = 20;
      if (rt::eq(step, kDyingStep)) {
        const double ex = x - 90 + w.rng().irandom(180);
        const double ey = y - 90 + w.rng().irandom(180);
        burst(w, ex, ey, 1, "bah2_so");
      }
      break;
    default:
      break;
  }
}

void Boss::on_step() {
  rt::World& w = world();
  bob_step();
  if (rt::eq(mig, 0)) visible = true;
  if (rt::eq(step, kEntering)) {
    x -= 1;
    if (rt::lt(x, kStopX)) {
      step = kSettling;
      alarm[3] = 90;
      alarm[4] = 150 + w.rng().irandom(20);
    }
  }
  if (rt::eq(step, kFighting)) {
    y += rt::eq(move, 1) ? boss_sp : -boss_sp;
    if (rt::lt(y, kPatrolTop)) move = 1;
    if (rt::gt(y, kPatrolBottom)) move = 0;
  }
  if (sprite != rt::kNone && sprite == attack_sprite && rt::eq(frame, kAttackFrame)) {
    const double ax = x + kAttackDx, ay = y + kAttackDy;
    const int roll = static_cast<int>(what);
    const char* made = roll >= 0 && roll <= 10 ? kAttackObject[roll] : nullptr;
    rt::Instance* obj = made ? w.create(made, ax, ay) : nullptr;
    if (auto* p = dynamic_cast<Pickup*>(obj); p && rt::eq(p->bon, bonus_code::gun)) {
      p->time = kBossGunTime;
    }
    play_sound(w, "bossb1_so");
    if (auto* o = dynamic_cast<Overlay*>(w.create("bossb", ax, ay))) o->who = id();
  }
  if (sprite != rt::kNone && sprite == lob_sprite && rt::eq(frame, kAttackFrame)) {
    w.create("bul9", x + kLobDx, y + kLobDy);
    play_sound(w, "bossb2_so");
  }
  if (rt::le(life, 0) && rt::eq(step, kFighting)) step = kDefeated;
  if (rt::eq(step, kDefeated)) {
    step = kDyingStep;
    mig = 1;
    alarm[5] = kDying;
  }
  if (rt::eq(step, kDyingStep)) y += 1;
}

void Boss::on_collision(int /*rule*/, rt::Instance& other) {
  if (other.is_removed() || !rt::eq(mig, 0) || !rt::eq(step, kFighting)) return;
  rt::World& w = world();
  burst(w, other.x, other.y, 0.5, nullptr);
  alarm[2] = kBlink;
  other.destroy();
  play_sound(w, "bah2_so");
  mig = 1;
  life -= 1;
}

void Boss::on_animation_end() {
  sprite = idle_sprite;
  anim_speed = kIdleSpeed;
}

void add_boss_behaviours(Behaviours& b) {
  for (const BossKind& k : kBosses) {
    b[k.name].make = [&k] { return std::make_unique<Boss>(k); };
    b[k.name].collides = {obj::hero_bul};
  }
}

}  // namespace game
