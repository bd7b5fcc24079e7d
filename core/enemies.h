// The enemies `vrag1` ... `vrag7`, the enemy shots `bul1` ... `bul9`, the muzzle overlays
// `vrag2b`, `vrag3b`, `vrag4b`, the boss's attack overlay `bossb`, the explosion `boom` and
// the five bosses `boss1` ... `boss5`. Each family has a small base for what its members
// share and one table of per-kind values (core/enemies.cpp, core/shots.cpp, core/bosses.cpp).
#pragma once
#include "core/play.h"

namespace game {

// ---------------------------------------------------------------------------------------
// What enemies, shots and bosses share

// Everything that flies with the course is removed left of this x.
inline constexpr double kGoneLeft = -500;

// The object speed of this frame: `sp` of the controller, 0 without one.
double course_speed(rt::World& w);
// Whether the shield is up: an active-bonus icon of the shield's code exists.
bool shield_up(rt::World& w);
// The box distance from `self` to the hero, rt::World::kFar without a hero.
double hero_distance(const rt::Instance& self);
// A `boom` at (x, y), drawn at `scale` on both axes, and `sound` when it is not null.
rt::Instance* burst(rt::World& w, double x, double y, double scale, const char* sound);

// A zigzag: `set` 1 steers up and 2 down; each step `sp` moves `accel` towards its side
// while it is still inside -5..5, and the instance moves by it. A timer flips `set`.
inline void zigzag_step(double set, double& sp, double& y, double accel) {
  if (rt::eq(set, 1) && rt::gt(sp, -5)) sp -= accel;
  if (rt::eq(set, 2) && rt::lt(sp, 5)) sp += accel;
  y += sp;
}
inline double zigzag_flip(double set) { return rt::eq(set, 1) ? 2 : 1; }

// ---------------------------------------------------------------------------------------
// Enemies

// What the seven enemy kinds share: removal left of the course, bursting at the shield or
// under the hero's shot. `set` and `sp` (from Bobbing) are the bob of the shooters and the
// zigzag of `vrag5`; `vrag1` leaves them alone.
class Enemy : public Bobbing {
 public:
  // The hero's shot (object 3): the enemy goes with a `boom` and `bah2_so`, and so does
  // the shot.
  void on_collision(int rule, rt::Instance& other) override;

 protected:
  // Removed left of the course; true when it went.
  bool gone_left();
  // Removed with a `boom` at its position and `bah2_so`.
  void explode();
};

// The drifters `vrag1` and `vrag5`: straight left, `vrag5` zigzagging.
struct DrifterKind {
  const char* name;
  double share;  // moves left by speed + speed / share
  bool zigzag;
};

class Drifter : public Enemy {
 public:
  explicit Drifter(const DrifterKind& k) : kind_values(k) {}
  const DrifterKind& kind_values;
  void on_create() override;
  void on_alarm(int index) override;
  void on_step() override;
};

// The shooters `vrag2`, `vrag3`, `vrag4`, `vrag6`, `vrag7`: in, hold at x 1180, fire once,
// back out to the right.
struct ShooterKind {
  const char* name;
  const char* shot;      // the kind it fires
  bool fan;              // three shots at 180, 160 and 200 degrees, 1.5 x speed each
  double muzzle_x, muzzle_y;  // added to its position when it fires
  const char* overlay;   // the muzzle overlay, or none
  const char* firing;    // its sprite while firing, or none: it restarts its own animation
  const char* idle;      // its sprite once an animation loop ends, or none
  const char* sound;
};

class Shooter : public Enemy {
 public:
  explicit Shooter(const ShooterKind& k) : kind_values(k) {}
  const ShooterKind& kind_values;
  double part = 1;  // 1 approach, 2 hold, 3 retreat

  void on_create() override;
  void on_alarm(int index) override;
  void on_step() override;
  void on_animation_end() override;

 private:
  void fire();
  rt::SpriteId firing_sprite = rt::kNone, idle_sprite = rt::kNone;
};

// Where a shooter stops, and where it is removed once it retreats past it.
inline constexpr double kHoldX = 1180, kGoneRight = 1400;

// ---------------------------------------------------------------------------------------
// Enemy shots

// What every enemy shot shares: its trail, removal left of the course, its burst at the
// shield, and, for the members of the enemy-shot family, `buls`' rule for the hero's shot.
struct ShotKind {
  const char* name;
  double shield_scale;       // the `boom` it bursts into at the shield
  const char* shield_sound;
  bool family;               // a member of the enemy-shot family (object 108)
};

class EnemyShot : public rt::Instance {
 public:
  explicit EnemyShot(const ShotKind& k) : kind_values(k) {}
  const ShotKind& kind_values;
  ShotTrail trail;

  void on_create() override;
  // `buls`' rule, the hero's shot: both go, with a half-size `boom` and `bah1_so`.
  void on_collision(int rule, rt::Instance& other) override;

 protected:
  bool gone_left();
  // The trail's burst where the shot stands, then the shield reaction; true when it went.
  bool trail_and_shield();
};

// `bul1`: straight left at 1.5 x the speed of each frame.
class StraightShot : public EnemyShot {
 public:
  using EnemyShot::EnemyShot;
  void on_step() override;
};

// `bul2`: flies by the motion its shooter gives it, which never changes.
class FanShot : public EnemyShot {
 public:
  using EnemyShot::EnemyShot;
  void on_step() override;
};

// `bul7`: left at 1.5 x the speed of each frame, zigzagging.
class WavyShot : public EnemyShot {
 public:
  using EnemyShot::EnemyShot;
  double set = 1;  // 1 upward, 2 downward
  double sp = 0;   // vertical speed
  void on_create() override;
  void on_alarm(int index) override;
  void on_step() override;
};

// `bul9`, the lob: thrown up and left, falling until its path points at the hero.
class Lob : public EnemyShot {
 public:
  using EnemyShot::EnemyShot;
  double stop = 0;        // 1 once it has aimed
  double xx = 0, yy = 0;  // its position at its previous step
  void on_create() override;
  void on_step() override;
};

// `bul3`, `bul6`, `bul8`: straight at the hero where the hero stood when the shot was made,
// at 1.5 x the speed of that moment, kept for the whole flight, always leftward (within
// 60 degrees of straight left); straight left when there is no live hero to aim at.
class AimedShot : public EnemyShot {
 public:
  using EnemyShot::EnemyShot;
  void on_create() override;
  void on_step() override;
};

// How far an aimed shot may turn from straight left.
inline constexpr double kAimCone = 60;

// ---------------------------------------------------------------------------------------
// Overlays and the explosion

// A short animation that follows its maker `who` at an offset while the maker lives, stays
// where it last stood once the maker is gone, and goes at the end of its animation.
struct OverlayKind {
  const char* name;
  double dx, dy;
  const char* sprite;  // the picture it plays, when not the kind's own
};

class Overlay : public rt::Instance {
 public:
  explicit Overlay(const OverlayKind& k) : kind_values(k) {}
  const OverlayKind& kind_values;
  double who = rt::kNone;  // the instance followed
  void on_create() override;
  void on_step() override;
  void on_animation_end() override;
};

// `boom`: plays its animation once at the scale its maker gave it.
class Boom : public rt::Instance {
 public:
  void on_create() override;
  void on_animation_end() override;
};

// ---------------------------------------------------------------------------------------
// Bosses

struct BossKind {
  const char* name;
  double boss_sp;   // patrol speed
  double life;      // lives at creation
  int period_extra; // alarm 4 re-arms with 50 + random 0 ... this
  bool lob;         // roll 0 starts the lob attack (else nothing)
  // Its world's look of the idle, main-attack and lob-attack pictures; all worlds' looks
  // share sizes, origins, boxes and frame counts.
  const char* idle;
  const char* attack;
  const char* lob_attack;
};

// `step` and `life` come from BossBase; `set` and `sp` are the bob.
class Boss : public BossBase {
 public:
  explicit Boss(const BossKind& k) : kind_values(k) {}
  const BossKind& kind_values;
  double boss_sp = 0;
  double mig = 0;   // the blink: no hit counts and no roll is drawn while it is 1
  double move = 0;  // patrol direction: 1 down, 0 up
  double what = 0;  // the last attack roll

  void on_create() override;
  void on_alarm(int index) override;
  void on_step() override;
  void on_collision(int rule, rt::Instance& other) override;
  void on_animation_end() override;

 private:
  rt::SpriteId idle_sprite = rt::kNone, attack_sprite = rt::kNone, lob_sprite = rt::kNone;
};

// Where the main attack's object and its overlay appear, and where the lob is thrown from,
// relative to the boss.
inline constexpr double kAttackDx = -50, kAttackDy = 89;
inline constexpr double kLobDx = -123, kLobDy = -83;

}  // namespace game
