// The six scrolling background layers of each world, painted at load. Every picture is
// 1280 pixels wide and repeats seamlessly across its width (the layers tile sideways).
//   layer 0 (x 1 of the level speed)    the sky: a gradient with a soft haze, no features,
//                                       at one of five times of day
//   layer 1 (x 1/2)                     far mountains, pale
//   layer 2 (x 3/5, drifts up and down) clouds
//   layer 3 (x 1/2)                     a second, darker range of hills, round trees or firs
//   layer 4 (x 3/4)                     near hills with bushes, or with stones and flowers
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

// The times of day a level may be played at: each world's sky drawn towards other colours.
struct Daytime {
  const char* suffix;  // after the sky's name, "bg1_0" + suffix
  RGBA top, bottom;    // the colours the sky leans to
  double k;            // how far
};
const Daytime kDaytimes[] = {{"", {0, 0, 0, 255}, {0, 0, 0, 255}, 0},
                             {"_golden", {110, 150, 220, 255}, {255, 200, 120, 255}, 0.6},
                             {"_sunset", {96, 80, 170, 255}, {255, 150, 110, 255}, 0.7},
                             {"_dusk", {30, 34, 90, 255}, {140, 100, 170, 255}, 0.75},
                             {"_dawn", {150, 170, 240, 255}, {255, 205, 220, 255}, 0.55}};

void paint_sky(Canvas& c, const Palette& p, const Daytime& t) {
  const RGBA top = mix(p.sky_top, t.top, t.k), bottom = mix(p.sky_bottom, t.bottom, t.k);
  c.gradient_v(0, 0, kW, 720, top, bottom);
  const RGBA haze = mix(p.haze, {t.bottom.r, t.bottom.g, t.bottom.b, p.haze.a}, t.k);
  c.gradient_v(0, 420, kW, 720, {haze.r, haze.g, haze.b, 0}, haze);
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

// The second range of hills, with a row of round trees, or (props 1) another ridge with
// pointed firs.
void paint_mid(Canvas& c, const Palette& p, int world, int props) {
  const Ridge r{500, {{3, 30}, {7, 14}, {13, 5}}, 1.3 * world + 0.4 + 2.1 * props};
  Canvas w = wide(720);
  fill_below(w, r, 720, p.mid);
  Canvas dusk = wide(720);
  dusk.gradient_v(0, 470, kW + 2 * kPad, 720, {0, 0, 0, 0}, {0, 0, 0, 50});
  Canvas mask = wide(720);
  fill_below(mask, r, 720, {0, 0, 0, 255});
  dusk.clip_to(mask);
  w.draw(dusk, 0, 0);
  // A row of trees along the ridge.
  const RGBA crown = mix(p.mid, {0, 0, 0, 255}, 0.18);
  for (int i = 0; i < 16; ++i) {
    const double x = 40 + i * 80 + 23 * ((i * 5 + world + props) % 3);
    const double y = r.at(x);
    wrapped(x, 30, [&](double tx) {
      w.fill_rect(tx - 3, y - 8, tx + 3, y + 14, mix(p.ground, {0, 0, 0, 255}, 0.2));
      if (props == 0) {
        w.fill_circle(tx, y - 22, 18 + (i % 3) * 4, crown);
      } else {
        const double h = 44 + (i % 3) * 10;
        w.fill_polygon({{tx, y - 8 - h}, {tx + 17, y - 2}, {tx - 17, y - 2}}, crown);
        w.fill_polygon({{tx, y - 8 - h * 0.7}, {tx + 21, y + 8}, {tx - 21, y + 8}}, crown);
      }
    });
  }
  put_wide(c, w);
}

// Round stones and clumps of flowers along the near hills.
void near_flowers(Canvas& hills, const Palette& p, const Ridge& r, int world) {
  const RGBA petals[3] = {{255, 240, 120, 255}, {255, 170, 210, 255}, {255, 255, 255, 255}};
  for (int i = 0; i < 7; ++i) {
    const double x = 110 + i * 180 + 37 * ((i + world) % 3);
    const double y = r.at(x) + 14;
    wrapped(x, 40, [&](double bx) {
      Canvas stone = wide(720);
      stone.fill_ellipse(bx, y, 30, 18, mix(p.far, p.near, 0.4));
      stone.fill_ellipse(bx + 26, y + 6, 16, 11, mix(p.far, p.near, 0.5));
      stone.shade(-1, -1, 0.35);
      stone.outline({40, 20, 40, 255}, 3);
      hills.draw(stone, 0, 0);
    });
  }
  for (int i = 0; i < 22; ++i) {
    const double x = 40 + i * 58 + 19 * ((i * 3 + world) % 4);
    const double y = r.at(x) + 22 + 10 * ((i * 7) % 3);
    wrapped(x, 10, [&](double fx) {
      const RGBA col = petals[(i + world) % 3];
      for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * kPi / 5;
        hills.fill_circle(fx + 4.5 * std::cos(a), y + 4.5 * std::sin(a), 3.6, col);
      }
      hills.fill_circle(fx, y, 2.6, {250, 170, 40, 255});
    });
  }
}

// The near hills with bushes, or (props 1) another line of hills with flowers and round
// stones.
void paint_near(Canvas& c, const Palette& p, int world, int props) {
  const Ridge r{590, {{2, 26}, {4, 18}, {9, 6}}, 2.1 * world + 1.1 + 1.7 * props};
  Canvas hills = wide(720);
  fill_below(hills, r, 720, p.near);
  Canvas glow = wide(720);
  glow.gradient_v(0, 540, kW + 2 * kPad, 720, {p.near_top.r, p.near_top.g, p.near_top.b, 160},
                  {p.near.r, p.near.g, p.near.b, 0});
  glow.clip_to(hills);
  hills.draw(glow, 0, 0);
  hills.shade(-1, -1, 0.25);
  hills.outline({40, 20, 40, 255}, 3);
  if (props == 1) {
    near_flowers(hills, p, r, world);
    put_wide(c, hills);
    return;
  }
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
    for (const Daytime& t : kDaytimes) {
      b.background({stem + "0" + t.suffix, kW, 720}, [p, t](Canvas& c) { paint_sky(c, p, t); });
    }
    b.background({stem + "1", kW, 720}, [p, world](Canvas& c) { paint_far(c, p, world); });
    b.background({stem + "2", kW, 300}, [p, world](Canvas& c) { paint_clouds(c, p, world); });
    // Layers 3 and 4 come with two sets of props each: "bg1_3" and "bg1_3b".
    for (int props = 0; props < 2; ++props) {
      const std::string more = props ? "b" : "";
      b.background({stem + "3" + more, kW, 720},
                   [p, world, props](Canvas& c) { paint_mid(c, p, world, props); });
      b.background({stem + "4" + more, kW, 720},
                   [p, world, props](Canvas& c) { paint_near(c, p, world, props); });
    }
    b.background({stem + "5", kW, 720}, [p](Canvas& c) { paint_ground(c, p); });
  }
}

}  // namespace art
