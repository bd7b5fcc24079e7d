// Particle types, systems, emitters and bursts.
#pragma once
#include <vector>

#include "rt/draw.h"

namespace rt {

struct ParticleType {
  Shape shape = Shape::Pixel;  // Sprite uses `sprite`, its frame 0
  SpriteId sprite = kNone;
  double size_min = 1, size_max = 1, size_incr = 0, size_wiggle = 0;
  double xscale = 1, yscale = 1;
  int color_points = 1;  // 1: c1; 2: c1 -> c2; 3: c1 -> c2 (middle) -> c3
  Color c1 = kWhite, c2 = kWhite, c3 = kWhite;
  int alpha_points = 1;  // as color_points
  double a1 = 1, a2 = 1, a3 = 1;
  // A wiggle swings the value to and fro about its course (by up to the amount given),
  // once every kWiggleFrames frames; it never adds up.
  double speed_min = 0, speed_max = 0, speed_incr = 0, speed_wiggle = 0;
  double dir_min = 0, dir_max = 0, dir_incr = 0, dir_wiggle = 0;
  double grav_amount = 0, grav_dir = 270;  // copied into each particle at its birth
  double orient_min = 0, orient_max = 0, orient_incr = 0;
  bool orient_relative = false;  // turned along the motion
  Blend blend = Blend::Normal;
  int life_min = 100, life_max = 100;
};

inline constexpr int kWiggleFrames = 30;

enum class RegionShape { Rectangle, Ellipse };
enum class Distribution { Even, Gaussian };

struct Emitter {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  RegionShape shape = RegionShape::Ellipse;
  Distribution dist = Distribution::Even;
};

struct Particle {
  int type = 0;
  double x = 0, y = 0;
  double size = 1, speed = 0, dir = 0, angle = 0;
  double grav_x = 0, grav_y = 0;  // gravity's pull a frame, from the type at birth
  double hs = 0, vs = 0;  // gravity's accumulated motion
  int age = 0, life = 1;
  double wiggle_phase = 0;  // 0..1: where this particle starts its wiggle swing
  // The last frame's move for its speed and direction, reused while neither changes.
  double moved_speed = -1, moved_dir = 0, move_x = 0, move_y = 0;
};

struct ParticleSystem {
  int id = 0;
  double depth = 0;
  int owner = kNone;  // instance id, kNone for a run-long system
  bool owner_gone = false;
  std::vector<Emitter> emitters;
  std::vector<Particle> particles;
};

}  // namespace rt
