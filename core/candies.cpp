// The path candy `candy1`, the big candy `candy0` and the walls `wall1` ... `wall10`,
// with the bob that candies, pickups, shooters and bosses share.
#include <string>

#include "core/general.h"
#include "core/particles_fx.h"
#include "core/play.h"
#include "levels/level.h"

namespace game {

namespace {

// Without a controller this gives 0, so candies and walls stand still instead of failing.
double main_speed(rt::World& w) {
  Main* m = find_main(w);
  return m ? m->sp : 0;
}

// Nothing in the game depends on it; every path candy and pickup calls it last in its step.
void adding() {}

}  // namespace

// ---- the bob ----

void Bobbing::bob_start() {
  bubble = world().assets().sprite_id("booble_s");
  set = 1;
  sp = 0;
  // The first leg lasts 20 frames, half of the later 40, because the bob starts from rest and not
  // from full speed the other way.
  alarm[0] = 20;
}

void Bobbing::bob_alarm() {
  alarm[0] = 40;
  set = rt::eq(set, 1) ? 2 : 1;
}

// Side 1 pulls `sp` down towards -1 (upward on screen), side 2 up towards 1, by 0.1 a step. After
// a flip the speed takes about 20 steps to go from -1 to 1, then holds until the 40-frame timer
// flips the side again.
void Bobbing::bob_step() {
  if (rt::eq(set, 1)) {
    if (rt::gt(sp, -1)) sp -= 0.1;
  } else {
    if (rt::lt(sp, 1)) sp += 0.1;
  }
  y += sp;
}

// ---- candy1 ----

double candy_factor(rt::World& w, rt::SpriteId s) {
  const rt::AssetTable& a = w.assets();
  // A picture missing from the table also has the id kNone, so this test must come first or a
  // candy without a sprite could match it and count double.
  if (s == rt::kNone) return 1;
  if (s == a.sprite_id("candy2_s")) return 2;
  if (s == a.sprite_id("candy3_s")) return 3;
  if (s == a.sprite_id("candy4_s")) return 5;
  return 1;
}

void Candy::on_create() {
  rt::World& w = world();
  monet = 1;
  ult = 1;
  die = 1;
  bob_start();
  frame = static_cast<double>(w.rng().irandom(3));
  anim_speed = 0;
  // The picture is fixed here and `candy_factor` later reads the worth from it, so a candy keeps
  // its value when the hero's bonus ends before the catch. Both bonuses together give factor 5,
  // not 2 x 3.
  const Hero* h = find_hero(w);
  const bool k1 = h && rt::eq(h->koff1, 1);
  const bool k2 = h && rt::eq(h->koff2, 1);
  const char* name = k1 && k2 ? "candy4_s" : k1 ? "candy2_s" : k2 ? "candy3_s" : "candy1_s";
  sprite = w.assets().sprite_id(name);
}

void Candy::on_destroy() {
  // `die` gates the burst: any value but 1 lets the candy go without particles.
  if (!rt::eq(die, 1)) return;
  rt::World& w = world();
  General* g = find_general(w);
  if (!g || g->Sname0 == rt::kNone || !w.part_system_exists(g->Sname0)) return;
  rt::ParticleType& t = w.part_type(g->particle0);
  // The particles are pulled left in step with the course: at speed 10 the gravity is 1. The type
  // belongs to General and is shared, so it is set again before each burst.
  t.grav_amount = main_speed(w) / 10;
  t.grav_dir = 180;
  w.part_emitter_region(g->Sname0, g->emitter0, x - 38, x + 38, y - 40, y + 40,
                        rt::RegionShape::Ellipse, rt::Distribution::Gaussian);
  w.part_emitter_burst(g->Sname0, g->emitter0, g->particle0, 3);
}

void Candy::on_alarm(int index) {
  if (index == 0) bob_alarm();
}

void Candy::on_step() {
  rt::World& w = world();
  x -= main_speed(w);
  bob_step();
  if (rt::lt(x, -500)) {
    destroy();
    return;
  }
  Main* m = find_main(w);
  // The magnet pull comes on top of the scrolling above, and only within 300 of the hero's box.
  if (m && rt::eq(m->val2, 1)) {
    if (Hero* h = find_hero(w); h && rt::lt(w.box_distance(*this, "heroes"), 300)) {
      move_towards_point(h->x, h->y, 10);
    }
  }
  adding();
}

void Candy::on_draw() {
  rt::World& w = world();
  w.draw_sprite_ext(sprite, frame, x, y, 0.7, 0.7, 0, rt::kWhite, 1);
  w.draw_sprite_ext(bubble, 0, x, y, 0.7, 0.7, 0, rt::kWhite, 1);
}

// ---- candy0 ----

void BigCandy::on_create() {
  rt::World& w = world();
  // `start` goes from 0 (free) to 1 (set by the hero's contact rule) to 2 (stars thrown,
  // shrinking).
  start = 0;
  koef = 1;
  val1 = 1;
  bob_start();
  frame = static_cast<double>(w.rng().irandom(3));
  anim_speed = 0;

  spark_sys = w.part_system_create(this, -201);
  spark_type = w.part_type_create();
  {
    rt::ParticleType& t = w.part_type(spark_type);
    t.shape = rt::Shape::Spark;
    t.size_min = t.size_max = 0.1;
    t.size_incr = -0.001;
    t.xscale = t.yscale = 3;
    t.c1 = rt::kWhite;
    t.a1 = 1;
    t.orient_relative = true;
    t.blend = rt::Blend::Additive;
    t.life_min = 40;
    t.life_max = 60;
  }
  spark_emitter = w.part_emitter_create(spark_sys);

  star_sys = w.part_system_create(this, 0);
  star_type = w.part_type_create();
  {
    rt::ParticleType& t = w.part_type(star_type);
    set_star_spray(t, 2, {255, 255, 0}, 5, 7, 30, 40);
  }
  star_emitter = w.part_emitter_create(star_sys);
}

void BigCandy::on_alarm(int index) {
  if (index == 0) bob_alarm();
}

void BigCandy::on_step() {
  rt::World& w = world();
  bob_step();
  if (rt::lt(x, -500)) {
    destroy();
    return;
  }
  // Unlike the path candy, this one does not scroll; it homes in on the hero at the level's speed,
  // or 0 without a level.
  if (Hero* h = find_hero(w)) {
    LevelObject* lev = find_level(w);
    move_towards_point(h->x, h->y, lev ? lev->sp : 0);
  }

  if (rt::eq(val1, 1)) angle += 1;
  if (rt::eq(val1, 2)) angle -= 1;
  if (rt::gt(angle, 15)) val1 = 2;
  if (rt::lt(angle, -15)) val1 = 1;

  w.part_emitter_region(spark_sys, spark_emitter, x - 34, x + 34, y - 34, y + 34,
                        rt::RegionShape::Ellipse, rt::Distribution::Gaussian);
  w.part_emitter_burst(spark_sys, spark_emitter, spark_type, 1);

  // Moving `start` on to 2 keeps the 20 stars to a single burst.
  if (rt::eq(start, 1)) {
    w.part_emitter_region(star_sys, star_emitter, x - 35, x + 35, y - 36, y + 36,
                          rt::RegionShape::Ellipse, rt::Distribution::Gaussian);
    w.part_emitter_burst(star_sys, star_emitter, star_type, 20);
    start = 2;
  }
  if (rt::eq(start, 2) && rt::gt(koef, 0)) {
    koef -= 0.05;
    // Twenty steps of 0.05 take `koef` from 1 to about 0; this clears the rounding remainder so
    // that the drawn scale ends at exactly 0.
    if (rt::eq(koef, 0)) koef = 0;
  }
}

void BigCandy::on_draw() {
  rt::World& w = world();
  const double s = 0.7 * koef;
  w.draw_sprite_ext(sprite, frame, x, y, s, s, 0, rt::kWhite, 1);
  w.draw_sprite_ext(bubble, 0, x, y, s, s, 0, rt::kWhite, 1);
}

// ---- walls ----

void Wall::on_create() {
  // A top wall is the same picture mirrored vertically.
  if (top) yscale = -1;
}

void Wall::on_step() {
  x -= main_speed(world());
  if (rt::lt(x, -500)) destroy();
}

}  // namespace game
