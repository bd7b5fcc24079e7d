// The hero `hero1`: climbing and sinking on the touch, its drawing, its particles, its
// gun, its death and fall (`die_ob`), and its shot `hero_bul` with the shot trail.
#include <string>

#include "core/general.h"
#include "core/ghost.h"
#include "core/globals.h"
#include "core/objects.h"
#include "core/play.h"
#include "levels/level.h"

namespace game {

namespace {

// on_step tests these limits before it moves the hero, so y can pass them by up to one step: from
// 607 at speed 15 it reaches 622 and stops there.
constexpr double kBandTop = 96, kBandBottom = 608;
constexpr double kHeroDepth = -10;


}  // namespace

namespace {
const rt::Named kHeroes("heroes");
}  // namespace

// Null when there is no hero, and also when the first of the family is not a Hero.
Hero* find_hero(rt::World& w) { return dynamic_cast<Hero*>(w.first(kHeroes)); }

// ---- shot trail ----

void ShotTrail::make(rt::World& w, const rt::Instance& owner) {
  sys = w.part_system_create(&owner, 3);
  type = w.part_type_create();
  rt::ParticleType& t = w.part_type(type);
  t.shape = rt::Shape::Sprite;
  t.sprite = w.assets().sprite_id("trail_s");
  t.size_min = t.size_max = 0.1;
  t.size_incr = 0.005;
  t.xscale = t.yscale = 1;
  t.c1 = {163, 163, 163};
  t.a1 = 0.4;
  t.blend = rt::Blend::Additive;
  t.speed_min = t.speed_max = 1;
  t.dir_min = 0;
  t.dir_max = 359;
  t.orient_relative = true;
  t.life_min = 10;
  t.life_max = 15;
  emitter = w.part_emitter_create(sys);
}

void ShotTrail::burst(rt::World& w, double x, double y) {
  // Covers a trail that was never made and one whose particle system is already gone.
  if (sys == rt::kNone || !w.part_system_exists(sys)) return;
  w.part_emitter_region(sys, emitter, x - 25, x + 25, y - 26, y + 26, rt::RegionShape::Ellipse,
                        rt::Distribution::Gaussian);
  w.part_emitter_burst(sys, emitter, type, 5);
}

// ---- hero1 ----

void Hero::on_create() {
  rt::World& w = world();
  depth = kHeroDepth;
  sp = 0;
  dvig = 1;
  mig = 0;
  vis = vis3 = 1;
  moroz = fr = 0;
  // 1 means alive. start_death sets it to 0, which keeps the death from starting twice.
  die = 1;
  koff1 = koff2 = gun = 0;
  const rt::AssetTable& a = w.assets();
  ids = {a.sprite_id("hero1b_s"), a.sprite_id("hero1c_s"), a.sprite_id("ran1_s"),
         a.sprite_id("shlem_s"), a.sprite_id("freeze_s"), a.sprite_id("eff1_s")};
  LevelObject* lev = find_level(w);
  Main* m = find_main(w);
  // The speeds that alarm 3 puts back later. The level and `main` must exist before the hero is
  // created, otherwise 0 is remembered and alarm 3 would restore a standstill.
  levssp = lev ? lev->sp : 0;
  mainsp = m ? m->sp : 0;
  part = 5;
  motor = 1;
  motory = 0;
  alarm[0] = 2;
  alarm[6] = 30;

  exhaust_sys = w.part_system_create(this, 1);
  exhaust_type = w.part_type_create();
  {
    rt::ParticleType& t = w.part_type(exhaust_type);
    t.shape = rt::Shape::Star;
    t.size_min = 0.3;
    t.size_max = 0.4;
    t.size_incr = 0.02;
    t.color_points = 3;
    t.c1 = {255, 102, 0};
    t.c2 = {255, 255, 0};
    t.c3 = {255, 255, 0};
    t.a1 = 0.7;
    t.blend = rt::Blend::Additive;
    t.life_min = 20;
    t.life_max = 30;
    t.dir_min = 170;
    t.dir_max = 190;
    t.orient_relative = true;
  }
  exhaust_emitter = w.part_emitter_create(exhaust_sys);

  frost_sys = w.part_system_create(this, kHeroDepth - 1);
  frost_type = w.part_type_create();
  {
    rt::ParticleType& t = w.part_type(frost_type);
    t.shape = rt::Shape::Snow;
    t.size_min = t.size_max = 0.1;
    t.xscale = t.yscale = 3;
    t.c1 = {196, 225, 255};
    t.alpha_points = 2;
    t.a1 = 0.7;
    t.a2 = 0;
    t.blend = rt::Blend::Additive;
    t.life_min = 20;
    t.life_max = 30;
    t.dir_min = 170;
    t.dir_max = 190;
    t.orient_relative = true;
    // Taken once from the level speed at creation, unlike the exhaust, whose speed on_step sets
    // anew each time.
    t.speed_min = levssp;
    t.speed_max = levssp + 1;
  }
  frost_emitter = w.part_emitter_create(frost_sys);
}

void Hero::on_alarm(int index) {
  rt::World& w = world();
  Main* m = find_main(w);
  switch (index) {
    case 0:
      alarm[0] = 2;
      // Blinks the hero while mig is 1. The blink may end on a hidden frame, so on_step sets vis
      // back to 1 once mig is 0.
      if (rt::eq(mig, 1)) vis = rt::eq(vis, 1) ? 0 : 1;
      break;
    case 1:
      mig = 0;
      break;
    case 2:
      // start_death sets this alarm to 90, so `main` learns of the death only after the fall has
      // had time to play.
      if (m) m->vict = 2;
      break;
    case 3:
      // Speeds and music pitch return to normal only for a living hero with stopult at 0. Without
      // the die test this alarm could set the level moving again after start_death had stopped it.
      if (rt::eq(die, 1) && m && rt::eq(m->stopult, 0)) {
        if (LevelObject* lev = find_level(w)) lev->sp = levssp;
        m->sp = mainsp;
        if (General* g = find_general(w)) w.audio().set_pitch(g->music_playing, 1);
      }
      break;
    case 4:
      koff1 = 0;
      break;
    case 5:
      koff2 = 0;
      break;
    case 6:
      // The faster the game runs, the shorter the wait: 500 at speed 0, 50 at speed 9. The + 1
      // prevents a division by zero. The alarm repeats without a gun too, so the first shot after
      // gaining one waits for the next firing.
      alarm[6] = 500 / ((m ? m->sp : 0) + 1);
      if (rt::eq(gun, 1)) {
        w.create("hero_bul", x + 70, y + 22);
        play_sound(w, "hero_shot_so");
      }
      break;
    case 7:
      gun = 0;
      break;
    default:
      break;
  }
}

void Hero::on_key_press(rt::Key key) {
  // Only empties the lives; the next on_step sees that and starts the death.
  if (key == rt::Key::Left) globals().life = 0;
}

void Hero::on_step() {
  rt::World& w = world();
  Main* m = find_main(w);
  const double msp = m ? m->sp : 0;

  // Halves the climb and the sinking while frozen. moroz is refreshed at the end of the step, so a
  // freeze bonus takes effect here one step later.
  medl = rt::eq(moroz, 1) ? 2 : 1;

  if (w.input().held) {
    // Speed changes by 3 a step within -15..15, so the hero coasts before turning: going from full
    // sinking to full climbing takes 10 steps.
    if (rt::gt(sp, -15)) sp -= 3;
    part = 10;
  } else {
    part = 2;
    if (rt::lt(sp, 15)) sp += 3;
  }

  // y grows downward, so a positive speed sinks. dvig becomes 2 for sinking, 1 for rising and 0 at
  // a limit or at rest; on_draw picks the sprite and the motor's tilt from it.
  if (rt::gt(sp, 0) && rt::lt(y, kBandBottom)) {
    y += sp / medl;
    dvig = 2;
  } else if (rt::lt(sp, 0) && rt::gt(y, kBandTop)) {
    y += sp / medl;
    dvig = 1;
  } else {
    dvig = 0;
  }

  {
    rt::ParticleType& t = w.part_type(exhaust_type);
    t.speed_min = msp;
    t.speed_max = msp + 2;
    w.part_emitter_region(exhaust_sys, exhaust_emitter, x - 65, x - 15, y - 60, y,
                          rt::RegionShape::Ellipse, rt::Distribution::Gaussian);
    w.part_emitter_burst(exhaust_sys, exhaust_emitter, exhaust_type, static_cast<int>(part));
  }

  // Makes the motor bob between -6 and 6. The direction turns before the move, so from 6 the next
  // value is 3, and a full swing takes 8 steps.
  if (rt::ge(motory, 6)) motor = 2;
  if (rt::le(motory, -6)) motor = 1;
  motory += rt::eq(motor, 1) ? 3 : -3;

  if (rt::eq(mig, 0)) vis = 1;

  // Lives stay at 0 after the death, so without the die test it would start again every step.
  if (rt::le(globals().life, 0) && rt::eq(die, 1)) start_death();

  if (rt::eq(moroz, 1)) {
    w.part_emitter_region(frost_sys, frost_emitter, x - 51, x + 91, y - 50, y + 70,
                          rt::RegionShape::Ellipse, rt::Distribution::Gaussian);
    w.part_emitter_burst(frost_sys, frost_emitter, frost_type, 3);
  }

  moroz = bon_scr(w, bonus_code::freeze) ? 1 : 0;
}

// Stops the level and hands the visible fall to a separate `die_ob`. The hero itself stays alive
// as an instance, because its alarm 2 still has to report the death.
void Hero::start_death() {
  rt::World& w = world();
  play_sound(w, "die_so");
  die = 0;
  alarm[2] = 90;
  // Remembers the current room as the level to retry.
  if (General* g = find_general(w)) g->lev = w.room();
  if (LevelObject* lev = find_level(w)) lev->sp = 0;
  if (Main* m = find_main(w)) m->sp = 0;

  rt::Instance* fall = w.create("die_ob", x, y);
  fall->sprite = sprite;
  const double dir = 70 + static_cast<double>(w.rng().irandom(40));
  fall->set_motion(dir, 3 + w.rng().random(2));
  // 90 is straight up, so a positive cosine means the fall leans right: 80 gives stor 1 and 100
  // gives 2. DieOb turns its angle up or down accordingly.
  if (auto* d = dynamic_cast<DieOb*>(fall)) d->stor = rt::dcos(dir) > 0 ? 1 : 2;

  // Puts the hero far out of view and reach without destroying it. on_step still moves it, but
  // even climbing 15 a step for the 90 steps until alarm 2 it stays beyond 8000.
  y = 10000;
}

void Hero::on_collision(int rule, rt::Instance& other) {
  if (g_ghost) return;
  void hero_contact(rt::World&, Hero&, int, rt::Instance&);  // the rules, core/contact.h
  hero_contact(world(), *this, rule, other);
}

void Hero::on_draw() {
  rt::World& w = world();
  Main* m = find_main(w);
  const bool super = m && rt::eq(m->stopult, 1);
  const rt::Color tint = rt::eq(moroz, 1) ? rt::Color{190, 190, 255} : rt::kWhite;
  const bool rising = rt::eq(dvig, 1);

  // The gun sprite replaces both others, rising or not. Without a gun the rising sprite is used
  // unless stopult is 1, which keeps the normal one.
  if (rt::eq(gun, 0)) {
    if (rising && !super) {
      w.draw_sprite_ext(ids.rising, 0, x, y, 1, 1, 0, tint, vis);
    } else {
      w.draw_sprite_ext(sprite, frame, x, y, 1, 1, 0, tint, vis);
    }
  } else {
    w.draw_sprite_ext(ids.gun, frame, x, y, 1, 1, 0, tint, vis);
  }

  w.draw_sprite_ext(ids.motor, 0, x - 25, y - 40 + motory, 1, 1, rising ? 20 : 0,
                    rt::kWhite, vis);

  if (super) w.draw_sprite_ext(ids.helmet, 0, x + 30, y - 29, 1, 1, 0, rt::kWhite, vis);

  if (rt::eq(moroz, 1)) {
    // The frost fades in over about ten draws, and the factor vis makes it blink together with the
    // hero.
    w.draw_sprite_ext(ids.frost, 0, x, y, 1, 1, 0, rt::kWhite, fr * vis);
    if (rt::lt(fr, 1)) fr += 0.1;
  }

  // Drawn at full opacity instead of vis, so the shield does not blink with the hero.
  if (bon_scr(w, bonus_code::shield) && rt::eq(vis3, 1)) {
    w.draw_sprite_ext(ids.shield, frame, x, y, 1, 1, 0, rt::kWhite, 1);
  }
}

// ---- die_ob ----

void DieOb::on_step() {
  // Direction 270 is down, so this acts as gravity: the upward launch speed of 3 to 5 is used up
  // within a few steps and the fall begins.
  motion_add(270, 1);
  angle += rt::eq(stor, 1) ? 15 : -15;
}

void DieOb::on_draw() {
  world().draw_sprite_ext(sprite, frame, x, y, xscale, yscale, angle, rt::kWhite, 1);
}

// ---- hero_bul ----

void HeroBullet::on_create() { trail.make(world(), *this); }

void HeroBullet::on_step() {
  rt::World& w = world();
  x += 15;
  // The burst below still runs after destroy(); ShotTrail::burst checks that the system exists
  // before it emits.
  if (x > 1400) destroy();
  trail.burst(w, x, y);
}

}  // namespace game
