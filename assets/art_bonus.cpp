// The art of the pickups and the active-bonus icons. A pickup shows its sign inside the
// bubble, with a glint that wanders round it over its four frames; an icon shows frame 0 of
// the same sign (`bon2_s` ... `bon11_s`), `bon4_s` (freeze) and `bon8_s` (poison) being icons only.
// `tolk_s`, the plate of an icon's slot, gives the icons their collision box.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "assets/art.h"
#include "assets/idioms.h"

namespace art {
namespace {

constexpr RGBA kWhite{255, 255, 255, 255};

// Every sign is 72 x 72 about its centre with a box of 64 x 64: it fits the bubble, and
// icons in neighbouring slots (80 apart) never overlap.
constexpr int kSignSize = 72;
constexpr double kSignInset = 4;
constexpr int kPickupFrames = 4;

rt::SpriteInfo sign_info(const char* name, int frames) {
  rt::SpriteInfo s;
  s.name = name;
  s.width = s.height = kSignSize;
  s.xorig = s.yorig = kSignSize / 2.0;
  s.bbox_left = s.bbox_top = kSignInset;
  s.bbox_right = s.bbox_bottom = kSignSize - 1 - kSignInset;
  s.frames = frames;
  return s;
}

RGBA with_alpha(RGBA c, int a) {
  c.a = static_cast<std::uint8_t>(a);
  return c;
}

using Pts = std::vector<std::pair<double, double>>;

// The game's cartoon finish: light from the top left, then the dark rim.
void finish_part(Canvas& dst, Canvas& part) {
  part.shade(-1, -1, 0.35);
  part.outline(kInk, 3);
  dst.draw(part, 0, 0);
}

// A small four-pointed glint that walks round the sign from frame to frame.
void glint(Canvas& c, int frame) {
  const double a = (frame * 90.0 - 135.0) * kPi / 180.0;
  const double gx = 36 + std::cos(a) * 22, gy = 36 + std::sin(a) * 22;
  c.star(gx, gy, 6, 1.6, 4, 0, with_alpha(kWhite, 230));
}

// ---- the signs ---------------------------------------------------------------------------

void paint_life(Canvas& c) {
  Canvas p(c.w(), c.h());
  const RGBA red{235, 40, 70, 255};
  p.fill_circle(25, 27, 14, red);
  p.fill_circle(47, 27, 14, red);
  p.fill_polygon({{12, 33}, {60, 33}, {36, 62}}, red);
  p.radial(26, 24, 12, {255, 130, 150, 255}, red);
  finish_part(c, p);
  c.fill_round_rect(33, 28, 39, 50, 2, kWhite);
  c.fill_round_rect(25, 36, 47, 42, 2, kWhite);
  c.fill_ellipse(22, 21, 5, 3, with_alpha(kWhite, 210));
}

void paint_magnet(Canvas& c) {
  Canvas p(c.w(), c.h());
  const RGBA red{230, 50, 50, 255};
  p.arc(36, 34, 17, 14, 0, 180, red);  // the bend, open upwards
  p.fill_rect(12, 14, 26, 36, red);
  p.fill_rect(46, 14, 60, 36, red);
  p.fill_rect(12, 8, 26, 18, {210, 215, 230, 255});  // the poles
  p.fill_rect(46, 8, 60, 18, {210, 215, 230, 255});
  finish_part(c, p);
  c.fill_ellipse(18, 28, 2.5, 6, with_alpha(kWhite, 180));
}

void paint_shield(Canvas& c) {
  Canvas p(c.w(), c.h());
  const Pts shape{{12, 12}, {36, 6}, {60, 12}, {58, 38}, {36, 64}, {14, 38}};
  banded_shield(p, shape, 30, 0, 42, 72, 0, 26, 72, 36);
  finish_part(c, p);
  c.fill_ellipse(21, 18, 5, 3, with_alpha(kWhite, 200));
}

void paint_snowflake(Canvas& c) {
  Canvas p(c.w(), c.h());
  const RGBA ice{150, 220, 255, 255};
  for (int k = 0; k < 3; ++k) {
    const double a = k * kPi / 3 + kPi / 2;
    const double dx = std::cos(a) * 26, dy = std::sin(a) * 26;
    p.line(36 - dx, 36 - dy, 36 + dx, 36 + dy, 6, ice);
    for (int s : {-1, 1}) {
      const double ex = 36 + s * dx * 0.62, ey = 36 + s * dy * 0.62;
      const double b1 = a + (s > 0 ? 0 : kPi) + 0.7, b2 = a + (s > 0 ? 0 : kPi) - 0.7;
      p.line(ex, ey, ex + std::cos(b1) * 10, ey + std::sin(b1) * 10, 4, ice);
      p.line(ex, ey, ex + std::cos(b2) * 10, ey + std::sin(b2) * 10, 4, ice);
    }
  }
  p.fill_circle(36, 36, 7, {230, 250, 255, 255});
  finish_part(c, p);
}

void paint_star(Canvas& c) {
  Canvas p(c.w(), c.h());
  p.star(36, 38, 30, 13, 5, -90, {255, 200, 30, 255});
  p.star(36, 38, 17, 8, 5, -90, {255, 240, 140, 255});
  finish_part(c, p);
  c.fill_ellipse(28, 26, 4, 2.5, with_alpha(kWhite, 210));
}

void paint_hourglass(Canvas& c) {
  Canvas p(c.w(), c.h());
  const RGBA wood{150, 90, 200, 255};
  p.fill_round_rect(14, 6, 58, 14, 3, wood);
  p.fill_round_rect(14, 58, 58, 66, 3, wood);
  p.fill_polygon({{20, 14}, {52, 14}, {38, 36}, {52, 58}, {20, 58}, {34, 36}}, {210, 240, 255, 255});
  p.fill_polygon({{25, 20}, {47, 20}, {36, 34}}, {255, 210, 90, 255});  // the sand above
  p.fill_polygon({{36, 44}, {48, 56}, {24, 56}}, {255, 210, 90, 255});  // and below
  finish_part(c, p);
}

void paint_bolt(Canvas& c) {
  Canvas p(c.w(), c.h());
  p.fill_polygon({{40, 4}, {16, 40}, {33, 40}, {26, 68}, {56, 28}, {38, 28}, {48, 4}},
                 {255, 215, 30, 255});
  finish_part(c, p);
  c.line(38, 10, 26, 32, 2.5, with_alpha(kWhite, 200));
}

void paint_flask(Canvas& c) {
  Canvas p(c.w(), c.h());
  p.fill_round_rect(29, 6, 43, 24, 3, {200, 230, 200, 255});
  p.fill_circle(36, 44, 22, {90, 210, 60, 255});
  p.radial(30, 38, 18, {180, 255, 140, 255}, {90, 210, 60, 255});
  p.fill_round_rect(26, 4, 46, 10, 3, {140, 90, 50, 255});  // the cork
  finish_part(c, p);
  c.fill_circle(28, 48, 4, with_alpha({40, 120, 30, 255}, 200));
  c.fill_circle(42, 40, 3, with_alpha({40, 120, 30, 255}, 200));
  c.fill_circle(38, 54, 2.5, with_alpha({40, 120, 30, 255}, 200));
}

// A wrapped sweet: a ball with two twisted ends.
void sweet(Canvas& p, double cx, double cy, double r, RGBA body) {
  p.fill_polygon({{cx - r * 0.8, cy}, {cx - r * 1.7, cy - r * 0.7}, {cx - r * 1.7, cy + r * 0.7}},
                 {255, 240, 245, 255});
  p.fill_polygon({{cx + r * 0.8, cy}, {cx + r * 1.7, cy - r * 0.7}, {cx + r * 1.7, cy + r * 0.7}},
                 {255, 240, 245, 255});
  p.fill_circle(cx, cy, r, body);
  p.radial(cx - r * 0.3, cy - r * 0.3, r * 0.8, {255, 255, 255, 200}, with_alpha(body, 0));
}

void paint_sweets(Canvas& c, int count) {
  Canvas p(c.w(), c.h());
  if (count == 2) {
    sweet(p, 26, 26, 10, {80, 200, 90, 255});
    sweet(p, 46, 46, 10, {80, 200, 90, 255});
  } else {
    sweet(p, 36, 18, 9, {70, 140, 255, 255});
    sweet(p, 22, 46, 9, {70, 140, 255, 255});
    sweet(p, 50, 46, 9, {70, 140, 255, 255});
  }
  finish_part(c, p);
}

void paint_gun(Canvas& c) {
  Canvas p(c.w(), c.h());
  p.fill_round_rect(8, 22, 56, 38, 6, {90, 90, 110, 255});      // the body
  p.fill_round_rect(50, 25, 66, 35, 3, {150, 150, 170, 255});   // the muzzle
  p.fill_polygon({{16, 36}, {30, 36}, {26, 60}, {12, 60}}, {200, 90, 40, 255});  // the grip
  p.fill_round_rect(18, 16, 40, 24, 3, {255, 190, 40, 255});    // the sight
  finish_part(c, p);
  c.fill_round_rect(14, 25, 46, 28, 1.5, with_alpha(kWhite, 170));
}

void paint_plate(Canvas& c) {
  // 64 x 64: the soft plate of a slot in the row of icons.
  c.fill_round_rect(2, 2, 62, 62, 14, {255, 255, 255, 40});
}

using SignPainter = void (*)(Canvas&);

struct Sign {
  const char* name;
  SignPainter paint;
  bool pickup;  // a pickup's sprite too: four frames
};

void paint_double(Canvas& c) { paint_sweets(c, 2); }
void paint_triple(Canvas& c) { paint_sweets(c, 3); }

}  // namespace

void add_bonus_art(Book& b) {
  const Sign signs[] = {
      {"bon1_s", paint_life, true},       {"bon2_s", paint_magnet, true},
      {"bon3_s", paint_shield, true},     {"bon4_s", paint_snowflake, false},
      {"bon5_s", paint_star, true},       {"bon6_s", paint_hourglass, true},
      {"bon7_s", paint_bolt, true},       {"bon8_s", paint_flask, false},
      {"bon9_s", paint_double, true},     {"bon10_s", paint_triple, true},
      {"bon11_s", paint_gun, true},
  };
  for (const Sign& s : signs) {
    const SignPainter paint = s.paint;
    const bool pickup = s.pickup;
    b.sprite(sign_info(s.name, pickup ? kPickupFrames : 1), [paint, pickup](Canvas& c, int f) {
      paint(c);
      if (pickup) glint(c, f);
    });
  }
  rt::SpriteInfo plate;
  plate.name = "tolk_s";
  plate.width = plate.height = 64;
  plate.xorig = plate.yorig = 32;
  plate.bbox_left = plate.bbox_top = 0;
  plate.bbox_right = plate.bbox_bottom = 63;
  b.sprite(plate, [](Canvas& c, int) { paint_plate(c); });
}

}  // namespace art
