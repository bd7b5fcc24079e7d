/*
 * Fills in particle types for shared effects and builds the speed lines of the super state. The
 * setters write only part of a type the caller owns, and the other fields keep their values. The
 * bubbles and the burst leave shape and sprite alone, so use_sprite_or_pixel can be called before
 * or after them, while the star spray sets its own shape. create_speed_lines makes its own system,
 * type and emitter and returns their handles; nothing shows until the caller emits.
 */
#include "core/particles_fx.h"

namespace game {

void use_sprite_or_pixel(rt::ParticleType& t, rt::SpriteId pic) {
  // A picture that is not in the assets falls back to single pixels, so the effect still shows.
  t.shape = pic != rt::kNone ? rt::Shape::Sprite : rt::Shape::Pixel;
  t.sprite = pic;
}

void set_rising_bubbles(rt::ParticleType& t, int life_min, int life_max) {
  t.size_min = 0.1;
  t.size_max = 1;
  t.xscale = t.yscale = 1;
  t.alpha_points = 1;
  t.a1 = 0.8;
  t.speed_min = 2;
  t.speed_max = 3;
  t.dir_min = 70;
  t.dir_max = 110;
  t.dir_wiggle = 20;
  t.orient_relative = true;
  t.blend = rt::Blend::Normal;
  t.life_min = life_min;
  t.life_max = life_max;
}

void set_fading_burst(rt::ParticleType& t) {
  t.size_min = t.size_max = 0.3;
  t.xscale = t.yscale = 1;
  t.alpha_points = 2;
  t.a1 = 1;
  t.a2 = 0;
  t.speed_min = 3;
  t.speed_max = 6;
  t.dir_min = 0;
  t.dir_max = 359;
  t.orient_relative = true;
  t.blend = rt::Blend::Normal;
  t.life_min = t.life_max = 60;
}

void set_star_spray(rt::ParticleType& t, double scale, rt::Color c, double speed_min,
                    double speed_max, int life_min, int life_max) {
  t.shape = rt::Shape::Star;
  t.size_min = t.size_max = 0.1;
  t.xscale = t.yscale = scale;
  t.c1 = c;
  t.a1 = 1;
  t.speed_min = speed_min;
  t.speed_max = speed_max;
  t.dir_min = 0;
  t.dir_max = 359;
  t.orient_relative = true;
  t.blend = rt::Blend::Additive;
  t.life_min = life_min;
  t.life_max = life_max;
}

SpeedLines create_speed_lines(rt::World& w, const rt::Instance* owner, double scale,
                              rt::Color c, double speed) {
  SpeedLines s{};
  s.sys = w.part_system_create(owner, 0);
  s.type = w.part_type_create();
  rt::ParticleType& t = w.part_type(s.type);
  t.shape = rt::Shape::Star;
  t.size_min = t.size_max = 0.1;
  t.xscale = t.yscale = scale;
  t.c1 = c;
  t.alpha_points = 2;
  t.a1 = 1;
  t.a2 = 0;
  // The speed is copied into the type, so later changes to the caller's speed do not reach it. At
  // speed 20 a line covers between 20 * 50 = 1000 and 21 * 60 = 1260 pixels before it fades out.
  t.speed_min = speed;
  t.speed_max = speed + 1;
  t.dir_min = t.dir_max = 180;
  t.orient_relative = true;
  t.blend = rt::Blend::Additive;
  t.life_min = 50;
  t.life_max = 60;
  s.emitter = w.part_emitter_create(s.sys);
  w.part_emitter_region(s.sys, s.emitter, 1290, 1290, 0, 720, rt::RegionShape::Ellipse,
                        rt::Distribution::Gaussian);
  return s;
}

}  // namespace game
