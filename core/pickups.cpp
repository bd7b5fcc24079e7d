// The nine pickups `bon1` ... `bon11`: they scroll with the course, bob, follow the magnet,
// take the place of any path candy they overlap and burst when they go. The hero's contact
// rules read their code and duration and remove them.
#include "core/bonus.h"
#include "core/general.h"
#include "core/objects.h"
#include "core/particles_fx.h"

namespace game {

namespace {

constexpr double kMagnetReach = 300;  // box distance under which the magnet pulls
constexpr double kMagnetSpeed = 10;
constexpr double kGone = -500;        // a pickup left of this x removes itself
constexpr int kBurstCount = 5;
constexpr double kPickupDepth = -1;   // in front of the path candies

double main_speed(rt::World& w) {
  const Main* m = find_main(w);
  return m ? m->sp : 0;
}

// Nothing in the game depends on it; every path candy and pickup calls it last in its step.
void adding() {}

// The code and the duration a pickup of object number `number` is made with, the durations
// from the upgrades bought; {0, 0} for a number that is no pickup.
struct PickupGift {
  double bon = 0;
  double time = 0;
};

PickupGift pickup_gift(rt::World& w, int number) {
  const General* g = find_general(w);
  const double upgr3 = g ? g->upgr3 : 0, upgr4 = g ? g->upgr4 : 0, upgr5 = g ? g->upgr5 : 0;
  switch (number) {
    case obj::bon1:  // the extra life: made like the magnet, its rule reads neither
    case obj::bon2:
      return {bonus_code::magnet, 300};
    case obj::bon3:
      return {bonus_code::shield, 300 + 30 * upgr3};
    case obj::bon5:
      return {bonus_code::immunity, 300 + 30 * upgr4};
    case obj::bon6:
      return {bonus_code::slow_down, 300};
    case obj::bon7:
      return {bonus_code::speed_up, 300};
    case obj::bon9:
      return {bonus_code::double_candies, 500};
    case obj::bon10:
      return {bonus_code::triple_candies, 500};
    case obj::bon11:
      return {bonus_code::gun, 250 + 30 * upgr5};
    default:
      return {};
  }
}

}  // namespace

void Pickup::on_create() {
  rt::World& w = world();
  depth = kPickupDepth;
  const PickupGift gift = pickup_gift(w, kind());
  bon = gift.bon;
  time = gift.time;
  bob_start();
  frame = static_cast<double>(w.rng().irandom(3));
  anim_speed = 0;

  burst_sys = w.part_system_create(this, kPickupDepth);
  burst_type = w.part_type_create();
  rt::ParticleType& t = w.part_type(burst_type);
  t.shape = rt::Shape::Sprite;
  t.sprite = w.assets().sprite_id("particle_s");
  set_fading_burst(t);
  t.grav_amount = main_speed(w) / 10;
  t.grav_dir = 180;
  burst_emitter = w.part_emitter_create(burst_sys);
}

void Pickup::on_destroy() {
  rt::World& w = world();
  if (burst_sys == rt::kNone || !w.part_system_exists(burst_sys)) return;
  rt::ParticleType& t = w.part_type(burst_type);
  t.grav_amount = main_speed(w) / 10;
  t.grav_dir = 180;
  w.part_emitter_region(burst_sys, burst_emitter, x - 38, x + 38, y - 40, y + 40,
                        rt::RegionShape::Ellipse, rt::Distribution::Gaussian);
  w.part_emitter_burst(burst_sys, burst_emitter, burst_type, kBurstCount);
}

void Pickup::on_alarm(int index) {
  if (index == 0) bob_alarm();
}

void Pickup::on_step() {
  rt::World& w = world();
  x -= main_speed(w);
  bob_step();
  if (rt::lt(x, kGone)) {
    destroy();
    return;
  }
  const Main* m = find_main(w);
  if (m && rt::eq(m->val2, 1)) {
    if (const Hero* h = find_hero(w); h && rt::lt(w.box_distance(*this, "heroes"), kMagnetReach)) {
      move_towards_point(h->x, h->y, kMagnetSpeed);
    }
  }
  adding();
}

// The only rule: a path candy under the pickup goes, without its burst and uncounted.
void Pickup::on_collision(int /*rule*/, rt::Instance& other) {
  auto* c = dynamic_cast<Candy*>(&other);
  if (!c || c->is_removed()) return;
  c->die = 0;
  c->destroy();
}

void Pickup::on_draw() {
  rt::World& w = world();
  w.draw_sprite_ext(sprite, frame, x, y, 1, 1, 0, rt::kWhite, 1);
  w.draw_sprite_ext(bubble, 0, x, y, 1, 1, 0, rt::kWhite, 1);
}

}  // namespace game
