// The six scrolling background layers of each world, painted at load. Every picture is
// 1280 pixels wide and repeats seamlessly across its width (the layers tile sideways).
//   layer 0 (x 1 of the level speed)    the sky: a gradient with a soft haze, no features
//   layer 1 (x 1/2)                     far mountains, pale
//   layer 2 (x 3/5, drifts up and down) clouds
//   layer 3 (x 1/2)                     a second, darker range of hills
//   layer 4 (x 3/4)                     near hills with bushes
//   layer 5 (x 1)                       the ground strip along the bottom edge
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "assets/art.h"

namespace art {

namespace {

constexpr int kW = 1280;
constexpr double kPi = 3.14159265358979323846;

struct Palette {
  RGBA sky_top, sky_bottom, haze;
  RGBA far, mid, near, near_top, ground, ground_top, cloud, bush;
};

// World one: a summer meadow; two: a sunset desert; three: ice; four: a night forest;
// five: candy land.
const Palette kPalettes[5] = {
    {{70, 150, 235, 255}, {190, 230, 255, 255}, {255, 255, 255, 70},
     {150, 180, 215, 255}, {90, 170, 110, 255}, {70, 180, 70, 255}, {140, 220, 100, 255},
     {120, 80, 45, 255}, {90, 200, 60, 255}, {255, 255, 255, 235}, {40, 140, 60, 255}},
    {{250, 130, 80, 255}, {255, 220, 140, 255}, {255, 240, 200, 70},
     {210, 150, 130, 255}, {200, 130, 70, 255}, {230, 170, 80, 255}, {250, 210, 120, 255},
     {160, 90, 50, 255}, {240, 190, 90, 255}, {255, 235, 215, 220}, {120, 150, 60, 255}},
    {{90, 170, 230, 255}, {220, 245, 255, 255}, {255, 255, 255, 80},
     {190, 215, 240, 255}, {150, 200, 235, 255}, {210, 235, 250, 255}, {250, 255, 255, 255},
     {120, 160, 200, 255}, {235, 248, 255, 255}, {255, 255, 255, 230}, {90, 150, 190, 255}},
    {{20, 20, 60, 255}, {70, 50, 120, 255}, {180, 160, 255, 40},
     {60, 60, 110, 255}, {40, 70, 90, 255}, {30, 90, 80, 255}, {60, 140, 110, 255},
     {40, 35, 50, 255}, {50, 120, 90, 255}, {150, 150, 200, 160}, {20, 70, 60, 255}},
    {{255, 150, 200, 255}, {255, 225, 240, 255}, {255, 255, 255, 70},
     {230, 170, 220, 255}, {200, 120, 200, 255}, {255, 140, 170, 255}, {255, 200, 220, 255},
     {150, 70, 110, 255}, {255, 170, 200, 255}, {255, 255, 255, 230}, {200, 80, 140, 255}},
};

// A ridge line that repeats every kW pixels: a sum of sines of whole periods.
struct Ridge {
  double base;
  std::vector<std::pair<int, double>> waves;  // (periods across the width, amplitude)
  double phase;
  double at(double x) const {
    double y = base;
    int i = 0;
    for (const auto& [k, a] : waves) {
      y += a * std::sin(2 * kPi * k * x / kW + phase * (i + 1));
      ++i;
    }
    return y;
  }
};

// Rimmed and shaded parts are painted on a canvas wider than the picture by kPad on each
// side, with every shape repeated one width to either side, and then cut out: so no rim
// falls on the seam where the picture repeats.
constexpr int kPad = 24;

// Fills everything below the ridge across the wide canvas (x shifted by kPad), down to
// `bottom`.
void fill_below(Canvas& c, const Ridge& r, double bottom, RGBA colour) {
  std::vector<std::pair<double, double>> pts;
  for (int x = -kPad; x <= kW + kPad; x += 8) pts.emplace_back(x + kPad, r.at(x));
  pts.emplace_back(kW + 2 * kPad, bottom);
  pts.emplace_back(0, bottom);
  c.fill_polygon(pts, colour);
}

Canvas wide(int h) { return Canvas(kW + 2 * kPad, h); }
void put_wide(Canvas& c, const Canvas& w) { c.draw(w, -kPad, 0); }

RGBA mix(RGBA a, RGBA b, double t) {
  auto m = [t](std::uint8_t p, std::uint8_t q) {
    return static_cast<std::uint8_t>(std::lround(p + (q - p) * t));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Draws a shape at x and again one width to either side, so that it wraps at the seam;
// `draw` gets the x on the wide canvas.
template <class F>
void wrapped(double x, double half_width, F draw) {
  draw(x + kPad);
  if (x - half_width < kPad) draw(x + kW + kPad);
  if (x + half_width > kW - kPad) draw(x - kW + kPad);
}

void paint_sky(Canvas& c, const Palette& p) {
  c.gradient_v(0, 0, kW, 720, p.sky_top, p.sky_bottom);
  c.gradient_v(0, 420, kW, 720, {p.haze.r, p.haze.g, p.haze.b, 0}, p.haze);
}

void paint_far(Canvas& c, const Palette& p, int world) {
  const Ridge r{380, {{2, 40}, {5, 22}, {11, 9}}, 0.7 * world};
  // A sunlit rim along the ridge: the range in a light tone, then again 14 pixels lower.
  Canvas w = wide(720);
  fill_below(w, r, 720, mix(p.far, {255, 255, 255, 255}, 0.4));
  fill_below(w, Ridge{r.base + 14, r.waves, r.phase}, 720, p.far);
  w.gradient_v(0, 430, kW + 2 * kPad, 720, {p.sky_bottom.r, p.sky_bottom.g, p.sky_bottom.b, 0},
               {p.sky_bottom.r, p.sky_bottom.g, p.sky_bottom.b, 120});
  Canvas mask = wide(720);
  fill_below(mask, r, 720, {0, 0, 0, 255});
  w.clip_to(mask);
  put_wide(c, w);
}

void paint_clouds(Canvas& c, const Palette& p, int world) {
  // Clouds of four puffs, spread over the width.
  const double xs[] = {90, 330, 560, 800, 1050};
  const double ys[] = {70, 140, 60, 170, 100};
  Canvas w = wide(300);
  for (int i = 0; i < 5; ++i) {
    const double x = std::fmod(xs[i] + 97.0 * world, kW);
    const double y = ys[(i + world) % 5];
    const double s = 0.7 + 0.1 * ((i * 7 + world) % 5);
    wrapped(x, 130 * s, [&](double cx) {
      Canvas cl = wide(300);
      cl.fill_ellipse(cx, y + 18 * s, 110 * s, 34 * s, p.cloud);
      cl.fill_circle(cx - 50 * s, y + 4 * s, 38 * s, p.cloud);
      cl.fill_circle(cx + 5 * s, y - 14 * s, 50 * s, p.cloud);
      cl.fill_circle(cx + 60 * s, y + 6 * s, 34 * s, p.cloud);
      cl.shade(-1, -1, 0.18);
      w.draw(cl, 0, 0);
    });
  }
  put_wide(c, w);
}

void paint_mid(Canvas& c, const Palette& p, int world) {
  const Ridge r{500, {{3, 30}, {7, 14}, {13, 5}}, 1.3 * world + 0.4};
  Canvas w = wide(720);
  fill_below(w, r, 720, p.mid);
  Canvas dusk = wide(720);
  dusk.gradient_v(0, 470, kW + 2 * kPad, 720, {0, 0, 0, 0}, {0, 0, 0, 50});
  Canvas mask = wide(720);
  fill_below(mask, r, 720, {0, 0, 0, 255});
  dusk.clip_to(mask);
  w.draw(dusk, 0, 0);
  // A row of round trees along the ridge.
  for (int i = 0; i < 16; ++i) {
    const double x = 40 + i * 80 + 23 * ((i * 5 + world) % 3);
    const double y = r.at(x);
    wrapped(x, 30, [&](double tx) {
      w.fill_rect(tx - 3, y - 8, tx + 3, y + 14, mix(p.ground, {0, 0, 0, 255}, 0.2));
      w.fill_circle(tx, y - 22, 18 + (i % 3) * 4, mix(p.mid, {0, 0, 0, 255}, 0.18));
    });
  }
  put_wide(c, w);
}

void paint_near(Canvas& c, const Palette& p, int world) {
  const Ridge r{590, {{2, 26}, {4, 18}, {9, 6}}, 2.1 * world + 1.1};
  Canvas hills = wide(720);
  fill_below(hills, r, 720, p.near);
  Canvas glow = wide(720);
  glow.gradient_v(0, 540, kW + 2 * kPad, 720, {p.near_top.r, p.near_top.g, p.near_top.b, 160},
                  {p.near.r, p.near.g, p.near.b, 0});
  glow.clip_to(hills);
  hills.draw(glow, 0, 0);
  hills.shade(-1, -1, 0.25);
  hills.outline({40, 20, 40, 255}, 3);
  for (int i = 0; i < 9; ++i) {
    const double x = 70 + i * 142 + 31 * ((i + world) % 4);
    const double y = r.at(x) + 10;
    wrapped(x, 50, [&](double bx) {
      Canvas bush = wide(720);
      bush.fill_circle(bx - 22, y, 20, p.bush);
      bush.fill_circle(bx + 2, y - 10, 26, p.bush);
      bush.fill_circle(bx + 28, y, 18, p.bush);
      bush.shade(-1, -1, 0.3);
      bush.outline({40, 20, 40, 255}, 3);
      bush.fill_ellipse(bx - 4, y - 22, 8, 4, {255, 255, 255, 150});
      hills.draw(bush, 0, 0);
    });
  }
  put_wide(c, hills);
}

void paint_ground(Canvas& c, const Palette& p) {
  const double w = kW + 2 * kPad;
  Canvas g = wide(720);
  g.fill_rect(0, 672, w, 720, p.ground);
  // A wavy top edge of grass, 32 waves across the width.
  std::vector<std::pair<double, double>> top;
  for (int x = -kPad; x <= kW + kPad; x += 4) {
    top.emplace_back(x + kPad, 664 + 5 * std::sin(2 * kPi * 32 * x / kW));
  }
  top.emplace_back(w, 684);
  top.emplace_back(0, 684);
  g.fill_polygon(top, p.ground_top);
  // Darker diagonal stripes in the soil, 32 across the width.
  for (int x = -80; x < kW + 80; x += 40) {
    const double sx = x + kPad;
    g.fill_polygon({{sx, 690}, {sx + 18, 690}, {sx + 6, 720}, {sx - 12, 720}},
                   mix(p.ground, {0, 0, 0, 255}, 0.15));
  }
  g.shade(-1, -1, 0.2);
  g.outline({40, 20, 40, 255}, 3);
  put_wide(c, g);
}

}  // namespace

// The stand-alone course: a long, gentle wave that starts before the first candy mark
// (1550), so that the first candy comes with it.
void add_course_paths(Book& b) {
  rt::PathInfo demo;
  demo.name = "demo_path";
  const int ys[] = {360, 320, 280, 250, 280, 340, 400, 440, 460, 430, 380, 330};
  for (int i = 0; i < 96; ++i) {
    demo.points.push_back({1400.0 + 640.0 * i, static_cast<double>(ys[i % 12]), 100});
  }
  b.path(std::move(demo));
}

void add_level_art(Book& b) {
  for (int world = 1; world <= 5; ++world) {
    const Palette& p = kPalettes[world - 1];
    const std::string stem = "bg" + std::to_string(world) + "_";
    b.background({stem + "0", kW, 720}, [p](Canvas& c) { paint_sky(c, p); });
    b.background({stem + "1", kW, 720}, [p, world](Canvas& c) { paint_far(c, p, world); });
    b.background({stem + "2", kW, 300}, [p, world](Canvas& c) { paint_clouds(c, p, world); });
    b.background({stem + "3", kW, 720}, [p, world](Canvas& c) { paint_mid(c, p, world); });
    b.background({stem + "4", kW, 720}, [p, world](Canvas& c) { paint_near(c, p, world); });
    b.background({stem + "5", kW, 720}, [p](Canvas& c) { paint_ground(c, p); });
  }
}

}  // namespace art
