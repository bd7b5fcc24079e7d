/*
 * Blends colours, fills in sprite boxes and paints shapes that several pictures share. The
 * painters draw onto the caller's canvas, but a part that must be cut to a shape is first built on
 * a scratch canvas of the same size, clipped there and then drawn over. Nothing is kept between
 * calls.
 */
#include "assets/idioms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace art {

RGBA mix(RGBA a, RGBA b, double t) {
  // y - x is worked out as int, so a falling channel gets a negative step: 200 towards 100 by 0.25
  // gives 175. t must stay within 0..1 for the result to fit the byte.
  auto m = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// The target takes c's own alpha, so only the colour moves.
RGBA darker(RGBA c, double k) { return mix(c, {0, 0, 0, c.a}, k); }
RGBA lighter(RGBA c, double k) { return mix(c, {255, 255, 255, c.a}, k); }

rt::SpriteInfo sprite_info(const std::string& name, int w, int h, double xo, double yo, double l,
                           double t, double r, double b, int frames) {
  rt::SpriteInfo s;
  s.name = name;
  s.width = w;
  s.height = h;
  s.xorig = xo;
  s.yorig = yo;
  s.bbox_left = l;
  s.bbox_top = t;
  s.bbox_right = r;
  s.bbox_bottom = b;
  s.frames = frames;
  return s;
}

rt::SpriteInfo centred(const std::string& name, int w, int h, int frames, double inset) {
  // The far edges are the last pixels inside: w = 64 with inset 4 gives 4 to 59, origin 32.
  return sprite_info(name, w, h, w / 2.0, h / 2.0, inset, inset, w - 1 - inset, h - 1 - inset,
                     frames);
}

void sparkle(Canvas& c, double cx, double cy, double r, int alpha) {
  // Clamped before the cast, since 300 would wrap to 44.
  const RGBA col{255, 255, 255, static_cast<std::uint8_t>(std::clamp(alpha, 0, 255))};
  c.star(cx, cy, r, r * 0.22, 4, 0, col);
  c.fill_circle(cx, cy, r * 0.18, col);
}

void iris_cut(Canvas& c, RGBA rim) {
  const double m = c.w() / 2.0;
  Canvas disc(c.w(), c.h());
  disc.fill_circle(m, m, m - 1, {255, 255, 255, 255});
  c.clip_to(disc);
  // The screen's corners lie hypot(640, 360) = 734 from the middle; the rim starts beyond.
  c.ring(m, m, m - 9, 12, rim);
  c.ring(m, m, m - 2.5, 3, kInk);
}

PillBox paint_glossy_pill(Canvas& c, int frame, RGBA top, RGBA bottom, double radius) {
  const bool down = frame % 2 == 1;
  const double W = c.w(), H = c.h();
  const double push = down ? 4 : 0;
  // With H = 100 the face spans 6 to 90 at rest and 10 to 94 pressed. The base ends at y2 + 4 =
  // 94, so the pressed face lands where the base ended.
  const double x1 = 6, y1 = 6 + push, x2 = W - 6, y2 = H - 10 + push;
  const double r = radius < 0 ? (y2 - y1) / 2 : radius;
  if (!down) c.fill_round_rect(x1, y1 + 6, x2, y2 + 4, r, darker(bottom, 0.45));
  Canvas pill(c.w(), c.h());
  const RGBA t = down ? darker(top, 0.12) : top;
  const RGBA b = down ? darker(bottom, 0.12) : bottom;
  pill.fill_round_rect(x1, y1, x2, y2, r, b);
  Canvas grad(c.w(), c.h());
  grad.gradient_v(x1, y1, x2, y2, t, b);
  // The gradient fills a plain rectangle; the clip gives it the pill's round corners.
  grad.clip_to(pill);
  pill.draw(grad, 0, 0);
  Canvas gloss(c.w(), c.h());
  gloss.fill_round_rect(x1 + r * 0.45, y1 + 5, x2 - r * 0.45, y1 + (y2 - y1) * (down ? 0.34 : 0.44),
                        r * 0.6, {255, 255, 255, static_cast<std::uint8_t>(down ? 60 : 95)});
  pill.draw(gloss, 0, 0);
  pill.outline(kInk, 4);
  c.draw(pill, 0, 0);
  return {x1, y1, x2, y2, r, down};
}

void banded_shield(Canvas& p, const std::vector<std::pair<double, double>>& shape, double vx1,
                   double vy1, double vx2, double vy2, double hx1, double hy1, double hx2,
                   double hy2) {
  p.fill_polygon(shape, {60, 150, 255, 255});
  Canvas band(p.w(), p.h());
  band.fill_rect(vx1, vy1, vx2, vy2, {230, 245, 255, 255});
  band.fill_rect(hx1, hy1, hx2, hy2, {230, 245, 255, 255});
  Canvas mask(p.w(), p.h());
  mask.fill_polygon(shape, {255, 255, 255, 255});
  band.clip_to(mask);
  p.draw(band, 0, 0);
}

Stroke ln(double x1, double y1, double x2, double y2) { return {false, x1, y1, x2, y2, 0, 0}; }
Stroke ac(double cx, double cy, double r, double from, double to) {
  // The radius travels in x2; y2 stays 0.
  return {true, cx, cy, r, 0, from, to};
}

void paint_strokes(Canvas& c, const std::vector<Stroke>& strokes, double x, double y, double h,
                   double thick, RGBA col) {
  // h scales both axes, while thick is already in pixels: at h = 40 an x1 of 0.5 lies 20 pixels
  // right of x.
  for (const Stroke& s : strokes) {
    if (s.is_arc)
      c.arc(x + s.x1 * h, y + s.y1 * h, s.x2 * h, thick, s.from, s.to, col);
    else
      c.line(x + s.x1 * h, y + s.y1 * h, x + s.x2 * h, y + s.y2 * h, thick, col);
  }
}

}  // namespace art
