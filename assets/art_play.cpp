// The art of the in-level kinds: the hero with its jetpack, helmet, frost and shield, its
// shot and trail, the candies and the big candy with their bubble, the walls of the five
// worlds, the poison fog, the ult gauge with its outline path, and the pause button.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "assets/art.h"
#include "assets/idioms.h"
#include "assets/synth.h"

namespace art {
namespace {

RGBA with_alpha(RGBA c, int a) {
  c.a = static_cast<std::uint8_t>(a);
  return c;
}

// Finishes a part in the game's cartoon look and puts it onto the sprite's canvas.
void finish_part(Canvas& dst, Canvas& part, double x = 0, double y = 0) {
  part.shade(-1, -1, 0.35);
  part.outline(kInk, 3);
  dst.draw(part, x, y);
}

// ---- the hero --------------------------------------------------------------------------

enum class Pose { Fly, Rise, Gun };

// 120 x 110, origin at the centre. The body faces right; `bob` lifts the legs a little.
void paint_hero(Canvas& c, int frame, Pose pose) {
  const double bob = std::sin(frame * kPi / 2) * 3;
  Canvas body(c.w(), c.h());
  // Legs.
  const double lift = pose == Pose::Rise ? -8 : 0;
  body.fill_round_rect(44, 74 + bob + lift, 58, 98 + bob + lift, 6, {70, 90, 200, 255});
  body.fill_round_rect(62, 76 - bob + lift, 76, 100 - bob + lift, 6, {70, 90, 200, 255});
  body.fill_ellipse(52, 100 + bob + lift, 11, 6, {120, 60, 30, 255});
  body.fill_ellipse(71, 102 - bob + lift, 11, 6, {120, 60, 30, 255});
  // Body and head.
  body.fill_ellipse(60, 62, 26, 24, {255, 150, 60, 255});
  body.radial(54, 56, 22, {255, 200, 110, 255}, {255, 150, 60, 255});
  body.fill_circle(64, 34, 24, {255, 214, 160, 255});
  body.radial(58, 28, 20, {255, 232, 196, 255}, {255, 214, 160, 255});
  // Hair tuft and ear.
  body.fill_polygon({{46, 16}, {60, 4}, {66, 14}, {78, 6}, {82, 20}, {60, 22}}, {130, 70, 30, 255});
  body.fill_circle(46, 36, 6, {250, 196, 140, 255});
  // Arm: forward, or holding the gun.
  if (pose == Pose::Gun) {
    body.fill_round_rect(70, 58, 104, 70, 5, {80, 80, 90, 255});
    body.fill_round_rect(96, 54, 110, 64, 3, {110, 110, 120, 255});
    body.fill_circle(74, 66, 7, {255, 214, 160, 255});
  } else if (pose == Pose::Rise) {
    body.line(70, 56, 92, 30, 9, {255, 150, 60, 255});
    body.fill_circle(93, 28, 7, {255, 214, 160, 255});
  } else {
    body.line(70, 60, 94, 66 + bob, 9, {255, 150, 60, 255});
    body.fill_circle(96, 66 + bob, 7, {255, 214, 160, 255});
  }
  finish_part(c, body);
  // Eye and smile.
  c.fill_ellipse(74, 32, 5, 7, {255, 255, 255, 255});
  c.fill_circle(76, 33, 3, {30, 20, 40, 255});
  c.arc(70, 40, 9, 2.5, 20, 110, {120, 40, 40, 255});
  c.fill_ellipse(56, 24, 6, 3, {255, 255, 255, 170});
}

void paint_jetpack(Canvas& c) {
  // 50 x 80, origin at the centre.
  Canvas p(c.w(), c.h());
  p.fill_round_rect(8, 6, 42, 58, 12, {200, 60, 60, 255});
  p.gradient_v(10, 8, 40, 30, {255, 140, 120, 255}, {200, 60, 60, 255});
  p.fill_round_rect(12, 56, 24, 66, 3, {90, 90, 100, 255});
  p.fill_round_rect(26, 56, 38, 66, 3, {90, 90, 100, 255});
  finish_part(c, p);
  c.fill_polygon({{12, 68}, {18, 80}, {24, 68}}, {255, 200, 40, 230});
  c.fill_polygon({{26, 68}, {32, 80}, {38, 68}}, {255, 200, 40, 230});
  c.fill_ellipse(18, 16, 5, 8, {255, 255, 255, 160});
}

void paint_helmet(Canvas& c) {
  // 64 x 50, origin at the centre: a super visor over the eyes.
  Canvas p(c.w(), c.h());
  p.fill_round_rect(4, 12, 60, 38, 12, {255, 210, 30, 255});
  p.gradient_v(6, 14, 58, 24, {255, 250, 170, 255}, {255, 210, 30, 255});
  p.star(32, 10, 9, 4, 5, -90, {255, 90, 40, 255});
  finish_part(c, p);
  c.fill_round_rect(12, 20, 52, 30, 5, {60, 200, 255, 220});
  c.fill_ellipse(20, 22, 5, 2, {255, 255, 255, 200});
}

void paint_freeze(Canvas& c) {
  // 150 x 130, origin at the centre: an ice block round the hero.
  c.fill_round_rect(6, 6, 144, 124, 18, {170, 220, 255, 150});
  c.gradient_v(10, 10, 140, 60, {235, 250, 255, 120}, {170, 220, 255, 0});
  c.outline({90, 150, 220, 230}, 3);
  c.line(20, 30, 50, 12, 4, {255, 255, 255, 200});
  c.line(110, 110, 132, 90, 3, {255, 255, 255, 150});
  c.line(30, 100, 44, 112, 2, {255, 255, 255, 140});
}

void paint_shield(Canvas& c, int frame) {
  // 180 x 180, four frames: a turning bubble of light.
  c.fill_circle(90, 90, 84, {120, 220, 255, 60});
  c.ring(90, 90, 82, 6, {150, 235, 255, 200});
  const double a0 = frame * 90.0;
  c.arc(90, 90, 72, 6, a0 + 200, a0 + 250, {255, 255, 255, 200});
  c.arc(90, 90, 72, 4, a0 + 20, a0 + 50, {255, 255, 255, 140});
  c.fill_ellipse(60, 52, 16, 8, {255, 255, 255, 120});
}

void paint_shot(Canvas& c) {
  // 36 x 14, origin at the centre.
  c.fill_round_rect(2, 2, 34, 12, 5, {255, 190, 40, 255});
  c.fill_round_rect(14, 4, 33, 10, 3, {255, 250, 180, 255});
  c.outline({150, 70, 20, 255}, 1);
}

void paint_soft_dot(Canvas& c, RGBA inner) {
  const double r = c.w() / 2.0;
  c.radial(r, r, r, inner, with_alpha(inner, 0));
}

// ---- candies ---------------------------------------------------------------------------

// The four path candies differ by colour: plain, double, triple and five-fold.
struct CandyLook {
  RGBA body, stripe;
};
const CandyLook kCandyLooks[4] = {
    {{255, 90, 150, 255}, {255, 230, 240, 255}},
    {{80, 200, 90, 255}, {220, 255, 210, 255}},
    {{70, 140, 255, 255}, {220, 235, 255, 255}},
    {{255, 190, 30, 255}, {255, 250, 200, 255}},
};

// A wrapped sweet, tilted a little differently in each of its four frames.
void paint_candy(Canvas& c, int frame, const CandyLook& look) {
  const double cx = c.w() / 2.0, cy = c.h() / 2.0;
  const double s = c.w() / 80.0;
  const double tilt = (frame - 1.5) * 12 * kPi / 180;
  auto rot = [&](double dx, double dy) {
    return std::pair<double, double>{cx + (dx * std::cos(tilt) - dy * std::sin(tilt)) * s,
                                     cy + (dx * std::sin(tilt) + dy * std::cos(tilt)) * s};
  };
  Canvas p(c.w(), c.h());
  p.fill_polygon({rot(-18, 0), rot(-36, -14), rot(-36, 14)}, look.stripe);
  p.fill_polygon({rot(18, 0), rot(36, -14), rot(36, 14)}, look.stripe);
  auto [bx, by] = rot(0, 0);
  p.fill_circle(bx, by, 20 * s, look.body);
  p.radial(bx - 5 * s, by - 5 * s, 16 * s, mix(look.body, {255, 255, 255, 255}, 0.45), look.body);
  for (int k = -1; k <= 1; ++k) {
    auto [x1, y1] = rot(k * 10 - 6, -16);
    auto [x2, y2] = rot(k * 10 + 6, 16);
    p.line(x1, y1, x2, y2, 3.5 * s, with_alpha(look.stripe, 200));
  }
  finish_part(c, p);
  c.fill_ellipse(bx - 7 * s, by - 8 * s, 6 * s, 3 * s, {255, 255, 255, 200});
}

void paint_big_candy(Canvas& c, int frame) {
  // 160 x 160: a lollipop swirl with a shine that moves from frame to frame.
  const double cx = 80, cy = 80;
  Canvas p(c.w(), c.h());
  p.fill_circle(cx, cy, 66, {255, 80, 140, 255});
  for (int k = 0; k < 4; ++k) {
    const double a = k * 90 + frame * 22.5;
    p.arc(cx, cy, 50, 12, a, a + 120, {255, 240, 120, 255});
    p.arc(cx, cy, 28, 10, a + 45, a + 150, {255, 255, 255, 255});
  }
  p.fill_circle(cx, cy, 12, {255, 200, 230, 255});
  finish_part(c, p);
  c.fill_ellipse(cx - 26, cy - 30, 16, 8, {255, 255, 255, 190});
}

void paint_bubble(Canvas& c) {
  // 110 x 110: a clear bubble with a bright rim and a glint.
  c.fill_circle(55, 55, 52, {200, 240, 255, 40});
  c.ring(55, 55, 51, 3, {230, 250, 255, 190});
  c.arc(55, 55, 44, 5, 200, 250, {255, 255, 255, 200});
  c.fill_ellipse(36, 30, 8, 4, {255, 255, 255, 200});
}

// ---- walls -----------------------------------------------------------------------------

// 140 x 460 with the origin 150 pixels below the top edge: a bottom wall stands with its top
// edge 150 above its y and reaches below the screen; a top wall, mirrored about the origin,
// hangs with its lower edge 150 below its y.
constexpr int kWallW = 140, kWallH = 460;
constexpr double kWallOrigin = 150;

struct WallLook {
  RGBA body, light, dark, cap;
};
const WallLook kWallLooks[5] = {
    {{255, 120, 170, 255}, {255, 230, 240, 255}, {200, 60, 110, 255}, {255, 255, 255, 255}},  // sweets
    {{204, 104, 68, 255}, {255, 204, 150, 255}, {140, 60, 40, 255}, {246, 196, 124, 255}},   // sandstone
    {{120, 145, 180, 255}, {205, 225, 245, 255}, {70, 90, 125, 255}, {250, 253, 255, 255}},   // frozen stone
    {{104, 72, 60, 255}, {166, 124, 98, 255}, {50, 32, 30, 255}, {84, 150, 86, 255}},        // old trunk, moss
    {{170, 110, 230, 255}, {240, 210, 255, 255}, {100, 50, 160, 255}, {120, 255, 230, 255}},  // crystal
};

// One 48-pixel layer of a sandstone pillar from `y` down: every other bed of rock a shade
// darker between wavy seams, a wind-worn pit, and on every third layer a band carved with a
// row of teeth between two grooves (each groove dark at its upper lip, lit at its lower one).
void paint_sandstone_layer(Canvas& p, const WallLook& look, double y, int k) {
  auto seam = [](double x, double top, int n) { return top + 30 + 3 * std::sin(x / 14 + n * 1.7); };
  std::vector<std::pair<double, double>> upper;
  for (double x = 16; x <= kWallW - 16; x += 8) upper.emplace_back(x, seam(x, y, k));
  if (k % 2 == 0) {
    std::vector<std::pair<double, double>> bed = upper;
    for (double x = kWallW - 16; x >= 16; x -= 8) bed.emplace_back(x, seam(x, y + 48, k + 1));
    p.fill_polygon(bed, with_alpha(look.dark, 40));
  }
  for (size_t i = 1; i < upper.size(); ++i) {
    p.line(upper[i - 1].first, upper[i - 1].second, upper[i].first, upper[i].second, 2,
           mix(look.body, look.dark, 0.55));
  }
  if (k % 3 != 1) {
    const double px = 34 + ((k * 37) % 64);
    p.fill_ellipse(px, y + 14, 4, 2.5, with_alpha(look.dark, 150));
    p.fill_ellipse(px + 1, y + 15.5, 3, 1.2, with_alpha(look.light, 150));
    return;
  }
  p.fill_rect(16, y, kWallW - 16, y + 24, with_alpha(look.dark, 70));
  for (int i = 0; i < 6; ++i) {
    const double x = 22 + i * 16.0;
    p.fill_polygon({{x, y + 21}, {x + 8, y + 7}, {x + 16, y + 21}}, with_alpha(look.light, 190));
  }
  for (double g : {y, y + 22.0}) {
    p.line(16, g, kWallW - 16, g, 4, look.dark);
    p.line(16, g + 3.5, kWallW - 16, g + 3.5, 2.5, with_alpha(look.light, 210));
  }
}

// One 48-pixel layer of an old tree trunk from `y` down: four grooves of bark that wander
// from layer to layer (each dark, with a lit ridge beside it), and on two layers a knot.
void paint_bark_layer(Canvas& p, const WallLook& look, double y, int k) {
  auto wander = [](double x, int n) { return x + 4 * std::sin(n * 1.3 + x / 17); };
  for (double x : {34.0, 58.0, 84.0, 108.0}) {
    const double x0 = wander(x, k), x1 = wander(x, k + 1);
    p.line(x0, y, x1, y + 48, 4, with_alpha(look.dark, 210));
    p.line(x0 + 4, y, x1 + 4, y + 48, 1.5, with_alpha(look.light, 110));
  }
  if (k == 2 || k == 6) {
    const double kx = k == 2 ? 71 : 96;
    p.fill_ellipse(kx, y + 24, 11, 8, mix(look.body, look.dark, 0.4));
    p.ring(kx, y + 24, 9, 2.5, with_alpha(look.light, 150));
    p.fill_ellipse(kx, y + 25, 4.5, 3, look.dark);
  }
}

// A little toadstool standing on a wall's moss at (x, y): a pale stem under an orange cap
// with white spots, as lit by the night.
void paint_toadstool(Canvas& p, double x, double y, double s) {
  p.fill_round_rect(x - 3 * s, y - 9 * s, x + 3 * s, y, 2 * s, {240, 228, 210, 255});
  p.fill_ellipse(x, y - 9 * s, 8 * s, 5 * s, {240, 120, 40, 255});
  p.fill_ellipse(x - 2 * s, y - 11 * s, 4 * s, 1.6 * s, {255, 190, 120, 200});
  p.fill_circle(x + 3 * s, y - 10 * s, 1.3 * s, {255, 250, 240, 255});
  p.fill_circle(x - 4 * s, y - 8.5 * s, 1.1 * s, {255, 250, 240, 255});
}

void paint_wall(Canvas& c, int world) {
  const WallLook& look = kWallLooks[world];
  Canvas p(c.w(), c.h());
  p.fill_round_rect(14, 10, kWallW - 14, kWallH + 20, 22, look.body);
  p.gradient_v(18, 14, 60, kWallH, look.light, look.body);
  for (int k = 0; k < 9; ++k) {
    const double y = 40 + k * 48.0;
    switch (world) {
      case 0:  // stripes of a sugar cane
        p.line(24, y, kWallW - 24, y + 30, 10, with_alpha(look.light, 230));
        break;
      case 1:  // layers of sandstone, with a carved band every third
        paint_sandstone_layer(p, look, y, k);
        break;
      case 2:  // bricks
        p.line(16, y, kWallW - 16, y, 4, look.dark);
        p.line(k % 2 ? 50 : 90, y, k % 2 ? 50 : 90, y + 48, 4, look.dark);
        break;
      case 3:  // bark
        paint_bark_layer(p, look, y, k);
        break;
      default:  // facets
        p.fill_polygon({{kWallW / 2.0, y}, {kWallW - 24.0, y + 24}, {kWallW / 2.0, y + 48},
                        {24, y + 24}},
                       with_alpha(look.light, 90));
        break;
    }
  }
  // The cap facing the course; on the sandstone a capital with a groove over a collar, on
  // the frozen stone a cap of snow that runs over its edge, on the old trunk a cushion of
  // moss with toadstools growing from it.
  p.fill_round_rect(4, 0, kWallW - 4, 34, 16, look.cap);
  if (world == 1) {
    p.fill_round_rect(10, 32, kWallW - 10, 44, 6, mix(look.cap, look.body, 0.35));
    p.line(10, 41, kWallW - 10, 41, 3, with_alpha(look.dark, 150));
    p.line(8, 22, kWallW - 8, 22, 3, with_alpha(look.dark, 170));
    p.line(8, 25.5, kWallW - 8, 25.5, 2, {255, 255, 255, 150});
  }
  if (world == 2) {
    const double lumps[4][2] = {{26, 12}, {62, 16}, {96, 10}, {122, 13}};
    for (const auto& l : lumps) p.fill_circle(l[0], 30, l[1], look.cap);
  }
  if (world == 3) {
    const double tufts[5][2] = {{22, 9}, {48, 12}, {76, 8}, {100, 11}, {124, 8}};
    for (const auto& t : tufts) p.fill_circle(t[0], 31, t[1], mix(look.cap, look.dark, 0.25));
    for (const auto& t : tufts) p.fill_circle(t[0] - 1, 28, t[1] - 3, look.cap);
  }
  p.gradient_v(8, 2, kWallW - 8, 16, world == 3 ? RGBA{170, 220, 150, 220} : RGBA{255, 255, 255, 220},
               look.cap);
  if (world == 3) {
    paint_toadstool(p, 38, 25, 1.3);
    paint_toadstool(p, 106, 23, 1.0);
  }
  finish_part(c, p);
  if (world != 3) c.fill_ellipse(34, 10, 14, 4, {255, 255, 255, 180});
}

// ---- the gauge, the fog, the pause button ------------------------------------------------

// The gauge's outline: a half ellipse under the top edge round the hub (640, 0).
constexpr double kGaugeRx = 210, kGaugeRy = 62;
constexpr int kGaugePoints = 25;

std::vector<rt::PathPoint> gauge_points() {
  std::vector<rt::PathPoint> pts;
  for (int i = 0; i < kGaugePoints; ++i) {
    const double t = kPi * (1.0 - static_cast<double>(i) / (kGaugePoints - 1));  // left to right
    pts.push_back({640 + kGaugeRx * std::cos(t), kGaugeRy * std::sin(t), 100});
  }
  return pts;
}

// The plate: 500 x 120 with its origin at (250, 0); drawn at (640, -20) it spans
// x 390 ... 890, y -20 ... 100, behind the fill.
constexpr int kPlateW = 500, kPlateH = 120;
constexpr double kPlateOx = 250;
constexpr double kHubInPlateY = 20;  // the hub (640, 0) lies 20 pixels below the plate's top

void paint_gauge_plate(Canvas& c) {
  Canvas p(c.w(), c.h());
  p.fill_ellipse(kPlateOx, kHubInPlateY, kGaugeRx + 24, kGaugeRy + 24, {70, 40, 90, 255});
  p.fill_ellipse(kPlateOx, kHubInPlateY, kGaugeRx + 2, kGaugeRy + 2, {40, 22, 56, 255});
  finish_part(c, p);
}

void paint_gauge_rim(Canvas& c) {
  // Drawn over the fill at the plate's place: the outline's rim and tick marks.
  std::vector<rt::PathPoint> pts = gauge_points();
  for (size_t i = 1; i < pts.size(); ++i) {
    c.line(pts[i - 1].x - 640 + kPlateOx, pts[i - 1].y + kHubInPlateY, pts[i].x - 640 + kPlateOx,
           pts[i].y + kHubInPlateY, 6, {255, 240, 200, 255});
  }
  for (size_t i = 4; i + 1 < pts.size(); i += 4) {
    const double x = pts[i].x - 640 + kPlateOx, y = pts[i].y + kHubInPlateY;
    c.line(x, y, kPlateOx + (x - kPlateOx) * 0.85, kHubInPlateY + (y - kHubInPlateY) * 0.85, 3,
           {255, 240, 200, 200});
  }
  c.outline(kInk, 2);
}

void paint_gauge_badge(Canvas& c) {
  // 120 x 90, origin (60, 0); drawn at (640, -18): a star at the hub.
  Canvas p(c.w(), c.h());
  p.fill_circle(60, 18, 30, {255, 120, 40, 255});
  p.star(60, 20, 26, 12, 5, -90, {255, 235, 80, 255});
  finish_part(c, p);
  c.fill_ellipse(50, 10, 7, 3, {255, 255, 255, 200});
}

void paint_pause(Canvas& c, int frame) {
  // 100 x 100, two frames: up and pressed.
  const double inset = frame == 1 ? 6 : 0;
  Canvas p(c.w(), c.h());
  p.fill_circle(50, 50, 44 - inset, {255, 170, 40, 255});
  p.radial(42, 40, 36 - inset, {255, 220, 120, 255}, {255, 170, 40, 255});
  finish_part(c, p);
  c.fill_round_rect(34, 30 + inset / 2, 46, 70 - inset / 2, 4, {255, 255, 255, 255});
  c.fill_round_rect(54, 30 + inset / 2, 66, 70 - inset / 2, 4, {255, 255, 255, 255});
}

}  // namespace

void add_play_art(Book& b) {
  // The hero: its own sprite is the flying pose.
  b.sprite(sprite_info("hero1_s", 120, 110, 60, 55, 28, 14, 96, 100, 4),
           [](Canvas& c, int f) { paint_hero(c, f, Pose::Fly); });
  b.sprite(sprite_info("hero1b_s", 120, 110, 60, 55, 28, 14, 96, 100, 1),
           [](Canvas& c, int f) { paint_hero(c, f, Pose::Rise); });
  b.sprite(sprite_info("hero1c_s", 120, 110, 60, 55, 28, 14, 96, 100, 4),
           [](Canvas& c, int f) { paint_hero(c, f, Pose::Gun); });
  b.sprite(centred("ran1_s", 50, 82), [](Canvas& c, int) { paint_jetpack(c); });
  b.sprite(centred("shlem_s", 64, 50), [](Canvas& c, int) { paint_helmet(c); });
  b.sprite(centred("freeze_s", 150, 130), [](Canvas& c, int) { paint_freeze(c); });
  b.sprite(centred("eff1_s", 180, 180, 4), [](Canvas& c, int f) { paint_shield(c, f); });
  b.sprite(centred("hero_bul_s", 36, 14), [](Canvas& c, int) { paint_shot(c); });
  b.sprite(centred("trail_s", 32, 32), [](Canvas& c, int) { paint_soft_dot(c, {255, 255, 255, 255}); });

  // Candies: four frames each, the box the full sprite.
  const char* candies[4] = {"candy1_s", "candy2_s", "candy3_s", "candy4_s"};
  for (int i = 0; i < 4; ++i) {
    b.sprite(centred(candies[i], 80, 80, 4, 6),
             [i](Canvas& c, int f) { paint_candy(c, f, kCandyLooks[i]); });
  }
  b.sprite(centred("candy0_s", 160, 160, 4, 14), [](Canvas& c, int f) { paint_big_candy(c, f); });
  b.sprite(centred("booble_s", 110, 110), [](Canvas& c, int) { paint_bubble(c); });

  // Walls: world w has wall(2w-1) at the bottom and wall(2w) at the top (same picture).
  for (int i = 1; i <= 10; ++i) {
    const std::string name = "wall" + std::to_string(i) + "_s";
    const int world = (i - 1) / 2;
    b.sprite(sprite_info(name.c_str(), kWallW, kWallH, kWallW / 2.0, kWallOrigin, 16, 4,
                         kWallW - 17, kWallH - 1, 1),
             [world](Canvas& c, int) { paint_wall(c, world); });
  }

  b.sprite(centred("fog_s", 256, 256), [](Canvas& c, int) { paint_soft_dot(c, {120, 220, 80, 150}); });

  // The ult gauge: plate, rim and badge, and its outline path.
  b.sprite(sprite_info("shk1_s", kPlateW, kPlateH, kPlateOx, 0, 0, 0, kPlateW - 1, kPlateH - 1, 1),
           [](Canvas& c, int) { paint_gauge_plate(c); });
  b.sprite(sprite_info("shk1_2_s", kPlateW, kPlateH, kPlateOx, 0, 0, 0, kPlateW - 1, kPlateH - 1, 1),
           [](Canvas& c, int) { paint_gauge_rim(c); });
  b.sprite(sprite_info("shk4_s", 120, 90, 60, 0, 0, 0, 119, 89, 1),
           [](Canvas& c, int) { paint_gauge_badge(c); });
  rt::PathInfo ult;
  ult.name = "ult_path";
  ult.points = gauge_points();
  b.path(std::move(ult));

  b.sprite(centred("bot1_s", 100, 100, 2), [](Canvas& c, int f) { paint_pause(c, f); });

  // Sounds of the hero.
  b.sound({"die_so"}, [] {
    return synth::finish(synth::mix({synth::Part{synth::blip(660, 110, 0.7, synth::Wave::square, 0.45)},
                                     synth::Part{synth::noise_burst(0.3, 1500, 0.3), 0.05}}));
  });
  b.sound({"hero_shot_so"}, [] {
    return synth::finish(synth::mix({synth::Part{synth::blip(1400, 500, 0.12, synth::Wave::square, 0.35)},
                                     synth::Part{synth::noise_burst(0.06, 5000, 0.2)}}));
  });
}

}  // namespace art
