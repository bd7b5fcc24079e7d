// Particle looks the game uses in more than one place: the rising bubbles, the fading
// candy burst, the spray of stars and the speed lines.
#pragma once
#include "rt/world.h"

namespace game {

// Shape from the particle sprite when there is one, plain pixels otherwise.
void use_sprite_or_pixel(rt::ParticleType& t, rt::SpriteId pic);

// Bubbles rising slowly with a wiggle; the caller picks the shape and lifetime.
void set_rising_bubbles(rt::ParticleType& t, int life_min, int life_max);

// A fading burst flying out every way for 60 frames; the caller picks the shape.
void set_fading_burst(rt::ParticleType& t);

// Additive stars flying out every way.
void set_star_spray(rt::ParticleType& t, double scale, rt::Color c, double speed_min,
                    double speed_max, int life_min, int life_max);

// The speed lines: a system, a fading type and an emitter on the right edge of the view,
// lines flying left at `speed`.
struct SpeedLines {
  int sys, type, emitter;
};
SpeedLines create_speed_lines(rt::World& w, const rt::Instance* owner, double scale,
                              rt::Color c, double speed);

}  // namespace game
