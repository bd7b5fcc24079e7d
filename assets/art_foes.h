// Painting helpers of the enemies, their shots and explosions, and the bosses: the cartoon
// finish, an angry eye, easing curves for the frame timelines, and points turned about a
// centre; and the growling voice of their sounds. Shared by assets/art_enemies.cpp and
// assets/art_bosses.cpp.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "assets/art.h"
#include "assets/idioms.h"
#include "assets/synth.h"

namespace art::foe {

using Pts = std::vector<std::pair<double, double>>;

inline constexpr RGBA kWhite{255, 255, 255, 255};

inline RGBA alpha(RGBA c, double a) {
  c.a = static_cast<std::uint8_t>(std::clamp(a, 0.0, 255.0));
  return c;
}

// The game's cartoon finish: light from the top left, the ink rim, onto the sprite.
inline void finish(Canvas& dst, Canvas& part, int rim = 3, double light = 0.35) {
  part.shade(-1, -1, light);
  part.outline(kInk, rim);
  dst.draw(part, 0, 0);
}

// 0..1 -> 0..1, slow at both ends.
inline double smooth(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Where t lies between a and b, held to 0..1 (a > b runs backwards).
inline double span(double t, double a, double b) { return std::clamp((t - a) / (b - a), 0.0, 1.0); }

// A loop phase of frame f in n frames, in radians.
inline double phase(int f, int n) { return 2 * kPi * f / n; }

// Point (x, y) turned by deg degrees (screen: positive turns clockwise) about (cx, cy).
inline std::pair<double, double> turn(double x, double y, double cx, double cy, double deg) {
  const double a = deg * kPi / 180, c = std::cos(a), s = std::sin(a);
  return {cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c};
}

inline Pts turned(const Pts& pts, double cx, double cy, double deg) {
  Pts out;
  out.reserve(pts.size());
  for (const auto& [x, y] : pts) out.push_back(turn(x, y, cx, cy, deg));
  return out;
}

// A point on the ellipse round (cx, cy) at deg degrees (0 right, 90 down).
inline std::pair<double, double> on_ellipse(double cx, double cy, double rx, double ry,
                                            double deg) {
  const double a = deg * kPi / 180;
  return {cx + rx * std::cos(a), cy + ry * std::sin(a)};
}

// An ellipse turned by deg degrees about its centre, as a polygon of n points.
inline Pts ellipse_pts(double cx, double cy, double rx, double ry, double deg, int n = 40) {
  Pts out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    out.push_back(turn(cx + rx * std::cos(a), cy + ry * std::sin(a), cx, cy, deg));
  }
  return out;
}

// A glossy cartoon eye: white, a pupil looking by (lx, ly) of its room, and an angry lid
// that covers the top `lid` (0..1) of it, slanting down towards the nose by `slant`
// pixels (positive: the inner corner, at the side of `nose`, is lower).
struct Eye {
  double cx, cy, rx, ry;
  double lx = -0.4, ly = 0.1;
  double lid = 0.3, slant = 6;
  int nose = -1;  // -1: the nose is to the left
  RGBA white{255, 255, 255, 255};
  RGBA iris{40, 20, 50, 255};
  RGBA lid_col{0, 0, 0, 0};  // transparent: the lid is cut away (the body shows)
};

inline void paint_eye(Canvas& c, const Eye& e) {
  Canvas p(c.w(), c.h());
  p.fill_ellipse(e.cx, e.cy, e.rx, e.ry, e.white);
  const double pr = std::min(e.rx, e.ry) * 0.52;
  p.fill_ellipse(e.cx + e.lx * (e.rx - pr), e.cy + e.ly * (e.ry - pr), pr, pr * 1.1, e.iris);
  p.fill_circle(e.cx + e.lx * (e.rx - pr) - pr * 0.35, e.cy + e.ly * (e.ry - pr) - pr * 0.4,
                pr * 0.32, {255, 255, 255, 230});
  if (e.lid > 0) {
    const double top = e.cy - e.ry - 2;
    const double edge = e.cy - e.ry + 2 * e.ry * e.lid;
    const double inner = e.nose < 0 ? e.cx - e.rx - 2 : e.cx + e.rx + 2;
    const double outer = e.nose < 0 ? e.cx + e.rx + 2 : e.cx - e.rx - 2;
    Canvas lid(c.w(), c.h());
    lid.fill_polygon({{inner, top - 4},
                      {outer, top - 4},
                      {outer, edge - e.slant / 2},
                      {inner, edge + e.slant / 2}},
                     {255, 255, 255, 255});
    if (e.lid_col.a > 0) {
      Canvas shut(c.w(), c.h());
      shut.fill_ellipse(e.cx, e.cy, e.rx, e.ry, e.lid_col);
      shut.clip_to(lid);
      p.cut_out(lid);
      p.draw(shut, 0, 0);
    } else {
      p.cut_out(lid);
    }
  }
  p.outline(kInk, 2);
  c.draw(p, 0, 0);
}

// A soft glow: a radial fade of `col` to nothing.
inline void glow(Canvas& c, double cx, double cy, double r, RGBA col) {
  c.radial(cx, cy, r, col, alpha(col, 0));
}

// A growl: a wobbling saw falling from `from` to `to` Hz, muffled by a low-pass.
inline rt::Samples growl(double from, double to, double seconds, double volume, synth::Envelope env,
                         double wobble_hz, double wobble_semitones, double lowpass_hz) {
  synth::Tone t;
  t.wave = synth::Wave::saw;
  t.freq_from = from;
  t.freq_to = to;
  t.seconds = seconds;
  t.volume = volume;
  t.env = env;
  t.vibrato_hz = wobble_hz;
  t.vibrato_semitones = wobble_semitones;
  t.lowpass_hz = lowpass_hz;
  return synth::tone(t);
}

}  // namespace art::foe
