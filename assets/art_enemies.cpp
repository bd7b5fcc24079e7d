// The art of the enemies, their shots, the muzzle flashes and the explosion, with their
// sounds. Every enemy faces left, towards the hero, with its origin at its centre; a
// shooter's muzzle flash and shot start at a fixed point of its picture, so each picture
// puts its gun, mouth or lips exactly there:
//   vrag1_s  a spiked puffer fish that darts straight through (drifter)
//   vrag5_s  a bat that zigzags (drifter)
//   vrag2_s  a copter robot with a cannon under its belly; vrag2a_s fires it
//   vrag3_s  a little dragon; vrag3a_s breathes a fan of fireballs
//   vrag4_s  a frost cloud with pursed lips; vrag4a_s blows a freezing shard
//   vrag6_s  a poison toad on dragonfly wings; its loop starts with a spit, so restarting
//            it shows the spit
// Every animation is made for 1 frame a frame.
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "assets/art.h"
#include "assets/art_foes.h"
#include "assets/idioms.h"
#include "assets/synth.h"

namespace art {
namespace {

using foe::alpha;
using foe::finish;
using foe::kWhite;
using foe::Pts;
using foe::smooth;
using foe::span;

// ---- vrag1: the spiked puffer ------------------------------------------------------------

constexpr int kPufferFrames = 8;

void paint_puffer(Canvas& c, int f) {
  const double ph = foe::phase(f, kPufferFrames);
  const double cx = 62, cy = 56;
  const double r = 32 + std::sin(ph) * 1.2;
  const RGBA body{245, 110, 70, 255};
  const RGBA spike{255, 236, 200, 255};
  // The tail fin, flapping, behind the body.
  Canvas tail(c.w(), c.h());
  const Pts fin{{cx + 24, cy}, {cx + 56, cy - 22}, {cx + 49, cy}, {cx + 56, cy + 22}};
  tail.fill_polygon(foe::turned(fin, cx + 26, cy, std::sin(ph) * 16), {255, 170, 60, 255});
  finish(c, tail);
  Canvas p(c.w(), c.h());
  for (int k = 0; k < 14; ++k) {
    const double a = k * 360.0 / 14 + 6;
    const double len = 13 + (k % 2) * 3;
    p.fill_polygon({foe::on_ellipse(cx, cy, r - 3, r - 3, a - 10),
                    foe::on_ellipse(cx, cy, r + len, r + len, a),
                    foe::on_ellipse(cx, cy, r - 3, r - 3, a + 10)},
                   spike);
  }
  p.fill_circle(cx, cy, r, body);
  p.radial(cx - 8, cy - 10, r * 0.85, {255, 190, 120, 255}, body);
  Canvas belly(c.w(), c.h());
  belly.fill_ellipse(cx - 2, cy + 16, r * 0.8, r * 0.5, {255, 226, 170, 255});
  Canvas round(c.w(), c.h());
  round.fill_circle(cx, cy, r, kWhite);
  belly.clip_to(round);
  p.draw(belly, 0, 0);
  // Dark spots on the back.
  p.fill_circle(cx + 12, cy - 18, 4, alpha({170, 50, 40, 255}, 200));
  p.fill_circle(cx + 22, cy - 6, 3, alpha({170, 50, 40, 255}, 200));
  p.fill_circle(cx + 4, cy - 24, 3, alpha({170, 50, 40, 255}, 200));
  finish(c, p);
  // The side fin, beating against the tail.
  Canvas side(c.w(), c.h());
  const Pts sfin{{cx + 4, cy + 4}, {cx + 24, cy - 4}, {cx + 22, cy + 14}};
  side.fill_polygon(foe::turned(sfin, cx + 4, cy + 4, -std::sin(ph) * 22), {255, 170, 60, 255});
  finish(c, side, 2);
  // Face: a big angry eye and pouting lips.
  foe::paint_eye(c, {cx - 14, cy - 8, 12, 13, -0.6, 0.1, 0.32, 7, -1});
  c.fill_ellipse(cx - 31, cy + 10, 7, 6, {200, 60, 90, 255});
  c.fill_ellipse(cx - 32, cy + 10, 3.5, 2.5, {90, 20, 40, 255});
  c.arc(cx - 31, cy + 10, 7, 2, 0, 360, kInk);
  c.fill_ellipse(cx - 10, cy - 22, 7, 3.5, alpha(kWhite, 190));
}

// ---- vrag5: the bat ----------------------------------------------------------------------

constexpr int kBatFrames = 8;

void paint_bat(Canvas& c, int f) {
  const double ph = foe::phase(f, kBatFrames);
  const double cx = 85, cy = 58;
  const double k = -std::cos(ph) * 26;  // wing tips: up (negative) to down
  const RGBA skin{120, 66, 170, 255};
  const RGBA wing{84, 44, 120, 255};
  const double bob = std::cos(ph) * 2;
  Canvas p(c.w(), c.h());
  for (int side : {-1, 1}) {
    auto X = [&](double dx) { return cx + side * dx; };
    const Pts w{{X(14), cy - 6 + bob},           {X(42), cy - 26 + k * 0.6 + bob},
                {X(80), cy - 18 + k + bob},      {X(68), cy + 6 + k * 0.7 + bob},
                {X(56), cy - 2 + k * 0.5 + bob}, {X(44), cy + 14 + k * 0.35 + bob},
                {X(32), cy + 4 + k * 0.2 + bob}, {X(16), cy + 16 + bob}};
    p.fill_polygon(w, wing);
    // The bones of the wing.
    p.line(X(16), cy - 4 + bob, X(42), cy - 26 + k * 0.6 + bob, 3, {150, 100, 200, 255});
    p.line(X(42), cy - 26 + k * 0.6 + bob, X(68), cy + 6 + k * 0.7 + bob, 2, {150, 100, 200, 255});
    p.line(X(42), cy - 26 + k * 0.6 + bob, X(44), cy + 12 + k * 0.35 + bob, 2,
           {150, 100, 200, 255});
  }
  // Ears and body.
  p.fill_polygon({{cx - 20, cy - 10 + bob}, {cx - 16, cy - 38 + bob}, {cx - 4, cy - 18 + bob}},
                 skin);
  p.fill_polygon({{cx + 20, cy - 10 + bob}, {cx + 16, cy - 38 + bob}, {cx + 4, cy - 18 + bob}},
                 skin);
  p.fill_ellipse(cx, cy + 4 + bob, 23, 27, skin);
  p.radial(cx - 6, cy - 4 + bob, 20, {170, 120, 220, 255}, skin);
  p.fill_ellipse(cx, cy + 16 + bob, 13, 13, {160, 110, 200, 255});  // the belly fur
  // Little feet.
  p.fill_ellipse(cx - 8, cy + 32 + bob, 4, 5, {70, 40, 100, 255});
  p.fill_ellipse(cx + 8, cy + 32 + bob, 4, 5, {70, 40, 100, 255});
  finish(c, p);
  // Inner ears.
  c.fill_polygon({{cx - 17, cy - 14 + bob}, {cx - 15, cy - 30 + bob}, {cx - 8, cy - 18 + bob}},
                 {230, 140, 180, 255});
  c.fill_polygon({{cx + 17, cy - 14 + bob}, {cx + 15, cy - 30 + bob}, {cx + 8, cy - 18 + bob}},
                 {230, 140, 180, 255});
  // Glowing eyes, a grin and two fangs.
  foe::Eye l{cx - 9, cy - 2 + bob, 7.5, 8, -0.5, 0.2, 0.35, 5, 1};
  l.white = {255, 230, 80, 255};
  l.iris = {150, 20, 30, 255};
  foe::Eye r = l;
  r.cx = cx + 8;
  r.nose = -1;
  r.lx = -0.3;
  foe::paint_eye(c, l);
  foe::paint_eye(c, r);
  c.arc(cx, cy + 8 + bob, 8, 2.5, 20, 160, kInk);
  c.fill_polygon({{cx - 6, cy + 14 + bob}, {cx - 3, cy + 22 + bob}, {cx - 1, cy + 15 + bob}},
                 kWhite);
  c.fill_polygon({{cx + 6, cy + 14 + bob}, {cx + 3, cy + 22 + bob}, {cx + 1, cy + 15 + bob}},
                 kWhite);
}

// ---- vrag2: the copter gunner ------------------------------------------------------------
// 150 x 150, origin (75, 75); its cannon's mouth is at (58, 123): 17 left, 48 below.

constexpr int kCopterFrames = 8;
constexpr int kCopterFireFrames = 20;

struct CopterPose {
  double rotor = 0;   // degrees the blades have turned
  double recoil = 0;  // 0..1: the cannon kicked back
  double heat = 0;    // 0..1: the lens and the muzzle glow
  double jolt = 0;    // pixels the body is thrown back and up
  double steam = -1;  // 0..1 along the exhaust puff's life, < 0: none
};

void paint_copter(Canvas& c, const CopterPose& q) {
  const double bx = 88 + q.jolt, by = 66 - q.jolt * 0.6;
  const RGBA brass{240, 160, 50, 255};
  const RGBA steel{90, 92, 115, 255};
  const RGBA gunmetal{66, 68, 88, 255};
  // Speed lines of the recoil behind it.
  if (q.recoil > 0.3) {
    for (int i = 0; i < 3; ++i) {
      c.line(bx + 48, by - 14 + i * 16, bx + 48 + 18 * q.recoil, by - 14 + i * 16, 3,
             alpha(kWhite, 200 * q.recoil));
    }
  }
  // The rotor: a faint disc and two blades seen from the side.
  c.fill_ellipse(bx, 14, 56, 6, {230, 240, 255, 70});
  Canvas rotor(c.w(), c.h());
  rotor.fill_round_rect(bx - 4, 14, bx + 4, 40, 3, steel);
  const double a = q.rotor * kPi / 180;
  const double l1 = 54 * std::abs(std::cos(a)), l2 = 54 * std::abs(std::sin(a));
  const double s1 = std::cos(a) >= 0 ? 1 : -1, s2 = std::sin(a) >= 0 ? 1 : -1;
  rotor.fill_round_rect(bx - 2 + std::min(0.0, s1 * l1), 11, bx + 2 + std::max(0.0, s1 * l1), 17, 3,
                        {120, 125, 150, 255});
  rotor.fill_round_rect(bx - 2 + std::min(0.0, -s2 * l2), 11, bx + 2 + std::max(0.0, -s2 * l2), 17,
                        3, {120, 125, 150, 255});
  rotor.fill_circle(bx, 14, 6, steel);
  finish(c, rotor, 2);
  // The exhaust pipe at the back.
  Canvas pipe(c.w(), c.h());
  pipe.fill_round_rect(bx + 28, by - 4, bx + 46, by + 8, 4, steel);
  finish(c, pipe, 2);
  // The body: a brass egg with a belt of rivets.
  Canvas body(c.w(), c.h());
  body.fill_ellipse(bx, by, 38, 34, brass);
  body.radial(bx - 12, by - 14, 32, {255, 220, 130, 255}, brass);
  Canvas belt(c.w(), c.h());
  belt.fill_rect(bx - 42, by + 12, bx + 42, by + 21, {200, 110, 40, 255});
  for (int i = -3; i <= 3; ++i) belt.fill_circle(bx + i * 11, by + 16.5, 2.2, {255, 230, 160, 255});
  Canvas egg(c.w(), c.h());
  egg.fill_ellipse(bx, by, 38, 34, kWhite);
  belt.clip_to(egg);
  body.draw(belt, 0, 0);
  finish(c, body);
  // The cannon slung under the belly, pointing left, kicked right by the recoil.
  const double kick = q.recoil * 9;
  Canvas gun(c.w(), c.h());
  gun.fill_round_rect(bx - 12, by + 26, bx + 8, 118, 4, steel);  // the yoke
  gun.fill_round_rect(60 + kick, 114, 112 + kick, 130, 7, gunmetal);
  gun.fill_polygon({{50 + kick, 109}, {64 + kick, 114}, {64 + kick, 130}, {50 + kick, 135}},
                   gunmetal);
  gun.fill_round_rect(76 + kick, 112, 84 + kick, 132, 2, {200, 110, 40, 255});  // a brass band
  Canvas shine(c.w(), c.h());
  shine.gradient_v(50 + kick, 110, 112 + kick, 121, {165, 170, 200, 255}, alpha(gunmetal, 0));
  shine.clip_to(gun);
  gun.draw(shine, 0, 0);
  finish(c, gun);
  c.fill_ellipse(52 + kick, 122, 3, 8, {20, 16, 30, 255});  // the bore
  if (q.heat > 0) {
    foe::glow(c, 54 + kick, 122, 18 * q.heat + 4, alpha({255, 200, 60, 255}, 240 * q.heat));
    c.fill_ellipse(52 + kick, 122, 3, 8, alpha({255, 240, 160, 255}, 255 * q.heat));
  }
  // The eye: a round window with a red lens under an angry brow plate.
  const double ex = bx - 18, ey = by - 8;
  Canvas eye(c.w(), c.h());
  eye.fill_circle(ex, ey, 15, {50, 50, 70, 255});
  finish(c, eye, 3, 0.2);
  const RGBA lens = mix({255, 50, 50, 255}, {255, 250, 200, 255}, q.heat);
  foe::glow(c, ex - 2, ey + 1, 14 + q.heat * 8, alpha(lens, 140));
  c.fill_circle(ex - 2, ey + 1, 8 + q.heat * 2, lens);
  c.fill_circle(ex - 5, ey - 3, 3, alpha(kWhite, 220));
  Canvas brow(c.w(), c.h());
  brow.fill_polygon({{ex - 20, ey - 19 + q.heat * 4},
                     {ex + 18, ey - 12},
                     {ex + 18, ey - 4},
                     {ex - 20, ey - 10 + q.heat * 4}},
                    {120, 125, 150, 255});
  finish(c, brow, 2);
  // The grille of its mouth: shut, or open wide in a shout as it fires.
  const double open = q.heat * 7;
  Canvas grille(c.w(), c.h());
  grille.fill_round_rect(ex - 12, ey + 17 - open * 0.3, ex + 14, ey + 24 + open, 3,
                         {40, 36, 50, 255});
  grille.outline(kInk, 2);
  c.draw(grille, 0, 0);
  for (int i = 0; i < 4; ++i)
    c.line(ex - 7 + i * 6, ey + 18, ex - 7 + i * 6, ey + 23 + open, 2, {150, 150, 170, 255});
  c.fill_ellipse(bx + 10, by - 22, 10, 5, alpha(kWhite, 170));
  // A warning light on the mast, blazing while it fires.
  const RGBA beacon = mix({230, 40, 40, 255}, {255, 250, 180, 255}, q.heat);
  foe::glow(c, bx, 34, 8 + q.heat * 12, alpha(beacon, 160));
  c.fill_circle(bx, 34, 4, beacon);
  // A puff of steam from the pipe after a shot.
  if (q.steam >= 0) {
    const double t = q.steam;
    for (int i = 0; i < 3; ++i) {
      const double px = bx + 52 + t * 16 + i * 6, py = by - t * 26 - i * 9;
      c.fill_circle(px, py, 5 + t * 6 + i * 2, alpha({235, 235, 245, 255}, 210 * (1 - t)));
    }
  }
}

CopterPose copter_idle(int f) {
  CopterPose q;
  q.rotor = f * 360.0 / kCopterFrames / 2;  // two blades: half a turn repeats
  q.jolt = std::sin(foe::phase(f, kCopterFrames)) * 0.8;
  return q;
}

CopterPose copter_fire(int f) {
  CopterPose q;
  q.rotor = f * 360.0 / kCopterFrames / 2 * 1.5;
  q.recoil = f < 2 ? 1 : 1 - smooth(span(f, 2, 10));
  q.heat = 1 - smooth(span(f, 0, 8));
  q.jolt = 5 * (1 - smooth(span(f, 0, 12)));
  q.steam = f >= 3 ? span(f, 3, kCopterFireFrames - 1) : -1;
  return q;
}

// ---- vrag3: the dragon -------------------------------------------------------------------
// 200 x 150, origin (100, 75); the mouth is at (29, 86): 71 left, 11 below.

constexpr int kDragonFrames = 16;
constexpr int kDragonFireFrames = 24;

struct DragonPose {
  double wing = 0;   // -1 (down) .. 1 (up)
  double jaw = 0;    // 0..1 open
  double fire = 0;   // 0..1 glow in the mouth
  double lunge = 0;  // pixels the head is thrust forward
  double tail = 0;   // -1..1 sway
  double bob = 0;
  double smoke = -1;  // 0..1 along the nostril smoke's life, < 0: none
};

// A bat-like wing from the shoulder (sx, sy): a leading edge to the tip, three fingers and
// a scalloped membrane between them. `up` -1..1 lowers or raises it.
void dragon_wing(Canvas& c, double sx, double sy, double up, RGBA membrane, RGBA bone) {
  const double k = up * 22;
  const std::pair<double, double> elbow{sx + 14, sy - 30 - k * 0.55};
  const std::pair<double, double> tip{sx + 50, sy - 44 - k};
  const std::pair<double, double> f2{sx + 60, sy - 14 - k * 0.6};
  const std::pair<double, double> f3{sx + 44, sy + 4 - k * 0.3};
  auto between = [&](std::pair<double, double> p1, std::pair<double, double> p2, double pull) {
    return std::pair<double, double>{
        (p1.first + p2.first) / 2 + (elbow.first - (p1.first + p2.first) / 2) * pull,
        (p1.second + p2.second) / 2 + (elbow.second - (p1.second + p2.second) / 2) * pull};
  };
  const Pts w{{sx, sy},
              elbow,
              tip,
              between(tip, f2, 0.3),
              f2,
              between(f2, f3, 0.3),
              f3,
              between(f3, {sx + 14, sy + 10}, 0.25),
              {sx + 14, sy + 10}};
  Canvas p(c.w(), c.h());
  p.fill_polygon(w, membrane);
  p.line(sx + 2, sy, elbow.first, elbow.second, 5, bone);
  for (const auto& end : {tip, f2, f3})
    p.line(elbow.first, elbow.second, end.first, end.second, 2.5, bone);
  finish(c, p);
  c.fill_polygon({{elbow.first - 3, elbow.second - 2},
                  {elbow.first - 1, elbow.second - 10},
                  {elbow.first + 4, elbow.second - 2}},
                 {255, 240, 200, 255});  // the claw at the elbow
}

void paint_dragon(Canvas& c, const DragonPose& q) {
  const RGBA green{100, 196, 80, 255};
  const RGBA light{180, 240, 130, 255};
  const RGBA belly{250, 230, 140, 255};
  const RGBA spike{255, 150, 50, 255};
  const double b = q.bob;
  // The far wing, darker, behind everything.
  dragon_wing(c, 100, 70 + b, q.wing * 0.8 + 0.2, {200, 100, 50, 255}, {120, 60, 40, 255});
  // The tail with its spade.
  Canvas tail(c.w(), c.h());
  const double tw = q.tail * 8;
  const Pts tpts{
      {140, 96 + b}, {160, 102 + b + tw * 0.3}, {176, 94 + b + tw * 0.7}, {186, 78 + b + tw}};
  for (size_t i = 1; i < tpts.size(); ++i) {
    tail.line(tpts[i - 1].first, tpts[i - 1].second, tpts[i].first, tpts[i].second, 14 - i * 3.0,
              green);
  }
  tail.fill_polygon({{180, 80 + b + tw}, {196, 62 + b + tw}, {194, 86 + b + tw}}, spike);
  finish(c, tail);
  // Body, legs, neck and head in one part.
  const double hx = 56 - q.lunge, hy = 64 + b - q.lunge * 0.2;
  Canvas p(c.w(), c.h());
  // Spikes along the back and neck.
  const Pts ridge{{hx + 18, hy - 16}, {86, 60 + b}, {104, 62 + b}, {122, 62 + b}, {140, 70 + b}};
  for (const auto& [sx, sy] : ridge)
    p.fill_polygon({{sx - 7, sy + 4}, {sx + 2, sy - 12}, {sx + 8, sy + 4}}, spike);
  p.fill_ellipse(118, 92 + b, 42, 31, green);
  p.line(106, 82 + b, hx + 8, hy + 6, 26, green);  // the neck
  p.fill_ellipse(108, 120 + b, 9, 12, green);      // legs
  p.fill_ellipse(134, 118 + b, 9, 12, green);
  // The head: skull, horns, snout and the lower jaw turning down from its hinge.
  p.fill_polygon({{hx + 12, hy - 14}, {hx + 30, hy - 34}, {hx + 22, hy - 10}},
                 {255, 240, 200, 255});
  p.fill_polygon({{hx + 2, hy - 18}, {hx + 14, hy - 40}, {hx + 12, hy - 14}}, {255, 240, 200, 255});
  p.fill_ellipse(hx, hy, 25, 21, green);
  p.fill_round_rect(hx - 38, hy + 2, hx, hy + 22, 10, green);  // the upper jaw, snout at left
  const double jaw_deg = -q.jaw * 38;
  const Pts jaw =
      foe::turned({{hx - 32, hy + 20}, {hx + 6, hy + 16}, {hx + 6, hy + 30}, {hx - 28, hy + 30}},
                  hx + 4, hy + 20, jaw_deg);
  p.fill_polygon(jaw, light);
  // Belly plates.
  Canvas plates(c.w(), c.h());
  plates.fill_ellipse(112, 104 + b, 30, 18, belly);
  for (int i = 0; i < 4; ++i)
    plates.line(92 + i * 12, 92 + b, 88 + i * 12, 122 + b, 2, {220, 190, 100, 255});
  Canvas body(c.w(), c.h());
  body.fill_ellipse(118, 92 + b, 42, 31, kWhite);
  plates.clip_to(body);
  p.draw(plates, 0, 0);
  p.radial(hx - 6, hy - 8, 18, alpha(light, 220), alpha(light, 0));
  finish(c, p);
  // The mouth: dark between the jaws, with fire in it when open.
  if (q.jaw > 0.05) {
    const auto [jx, jy] = foe::turn(hx - 30, hy + 22, hx + 4, hy + 20, jaw_deg);
    Canvas m(c.w(), c.h());
    m.fill_polygon({{hx - 34, hy + 21}, {hx + 2, hy + 21}, {jx + 2, jy + 2}}, {120, 20, 30, 255});
    if (q.fire > 0) {
      m.fill_circle(hx - 20, hy + 25 + q.jaw * 6, 6 + q.fire * 8,
                    alpha({255, 200, 60, 255}, 255 * q.fire));
      m.fill_circle(hx - 22, hy + 25 + q.jaw * 6, 3 + q.fire * 5,
                    alpha({255, 255, 210, 255}, 255 * q.fire));
    }
    m.outline(kInk, 2);
    c.draw(m, 0, 0);
    // Teeth on the upper jaw.
    for (int i = 0; i < 3; ++i) {
      const double tx = hx - 30 + i * 9;
      c.fill_polygon({{tx, hy + 21}, {tx + 3, hy + 28}, {tx + 6, hy + 21}}, kWhite);
    }
  }
  if (q.fire > 0)
    foe::glow(c, hx - 30, hy + 24, 22 * q.fire + 6, alpha({255, 170, 40, 255}, 200 * q.fire));
  // Nostril and eye.
  c.fill_ellipse(hx - 32, hy + 8, 3, 2, kInk);
  foe::Eye e{hx + 2, hy - 4, 8, 9, -0.5, 0.1, 0.3 + q.fire * 0.2, 6, -1};
  e.white = {255, 245, 150, 255};
  foe::paint_eye(c, e);
  // The near wing over the body.
  dragon_wing(c, 116, 74 + b, q.wing, {255, 150, 70, 255}, {170, 80, 40, 255});
  if (q.smoke >= 0) {
    for (int i = 0; i < 2; ++i) {
      const double t = q.smoke;
      c.fill_circle(hx - 34 + t * 6 + i * 6, hy + 4 - t * 24 - i * 8, 3 + t * 5,
                    alpha({210, 210, 220, 255}, 190 * (1 - t)));
    }
  }
}

DragonPose dragon_idle(int f) {
  DragonPose q;
  const double ph = foe::phase(f, kDragonFrames);
  q.wing = std::sin(ph);
  q.tail = std::sin(ph - 1);
  q.bob = -std::sin(ph) * 2;
  return q;
}

DragonPose dragon_fire(int f) {
  DragonPose q;
  q.jaw = f < 2 ? 0.6 + 0.4 * f : 1 - smooth(span(f, 12, 21));
  q.fire = 1 - smooth(span(f, 0, 14));
  q.lunge = 8 * (1 - smooth(span(f, 2, 16)));
  q.wing = f < 8 ? 1 : std::cos((f - 8) * kPi / 8);
  q.tail = std::sin(f * 0.5);
  q.smoke = f >= 10 ? span(f, 10, kDragonFireFrames - 1) : -1;
  return q;
}

// ---- vrag4: the frost cloud --------------------------------------------------------------
// 170 x 140, origin (85, 70); its pursed lips are at (37, 105): 48 left, 35 below.

constexpr int kCloudFrames = 16;
constexpr int kCloudFireFrames = 24;

struct CloudPose {
  double wobble = 0;  // -1..1
  double cheeks = 0;  // 0..1 puffed
  double blow = 0;    // 0..1 lips pushed out, eyes squeezed
  double flake = 0;   // 0..1 the drifting snowflakes' phase
};

void paint_cloud(Canvas& c, const CloudPose& q) {
  const RGBA top{236, 246, 255, 255};
  const RGBA storm{120, 150, 200, 255};
  const RGBA ice{150, 215, 250, 255};
  const double w = q.wobble * 2;
  // The puffs of the cloud; the lower left one carries the lips and swells when it blows.
  const double puff[][3] = {{92, 64, 38},  {58, 70, 28}, {128, 68, 30}, {74, 44, 25},
                            {112, 42, 26}, {94, 92, 30}, {134, 94, 20}, {62, 94, 22}};
  const double bulge = 19 + q.cheeks * 11;
  auto cloud_shape = [&](Canvas& p, RGBA col) {
    for (const auto& u : puff)
      p.fill_circle(u[0] + q.wobble * (u[1] > 70 ? 1.5 : -1.5), u[1], u[2], col);
    p.fill_circle(48 - q.blow * 3, 98, bulge, col);
  };
  Canvas p(c.w(), c.h());
  cloud_shape(p, top);
  Canvas dark(c.w(), c.h());
  dark.gradient_v(0, 60, c.w(), 128, alpha(storm, 0), storm);
  Canvas mask(c.w(), c.h());
  cloud_shape(mask, kWhite);
  dark.clip_to(mask);
  p.draw(dark, 0, 0);
  if (q.blow > 0) {  // it turns icy blue as it blows
    Canvas chill(c.w(), c.h());
    cloud_shape(chill, alpha({120, 200, 255, 255}, 120 * q.blow));
    p.draw(chill, 0, 0);
  }
  p.radial(80, 46, 40, alpha(kWhite, 200), alpha(kWhite, 0));
  finish(c, p, 3, 0.45);
  // A crown of ice shards stuck in its top, and icicles under it.
  Canvas crown(c.w(), c.h());
  const Pts shards[] = {{{66, 30 + w}, {74, 2 + w}, {86, 26 + w}},
                        {{90, 26}, {102, 0}, {112, 26}},
                        {{114, 28 - w}, {130, 8 - w}, {130, 34 - w}}};
  for (const Pts& sh : shards) crown.fill_polygon(sh, ice);
  Canvas gloss(c.w(), c.h());
  gloss.gradient_v(60, 0, 134, 30, {245, 253, 255, 255}, ice);
  gloss.clip_to(crown);
  crown.draw(gloss, 0, 0);
  finish(c, crown, 3);
  Canvas icicles(c.w(), c.h());
  const double drops[][2] = {{76, 20}, {92, 26}, {108, 18}, {124, 22}, {138, 14}};
  for (const auto& d : drops)
    icicles.fill_polygon({{d[0] - 6, 112}, {d[0], 112 + d[1]}, {d[0] + 6, 112}}, ice);
  finish(c, icicles, 2);
  // Cheeks, ballooning when it blows.
  c.fill_ellipse(56, 86, 9 + q.cheeks * 8, 6 + q.cheeks * 7,
                 alpha({255, 160, 200, 255}, 100 + q.cheeks * 90));
  c.fill_ellipse(120, 82, 9, 6, alpha({255, 160, 200, 255}, 100));
  // Eyes: angry, or squeezed shut into two hard lines while blowing.
  if (q.blow < 0.5) {
    for (double ex : {76.0, 108.0}) {
      foe::Eye e{ex, 60, 11, 12, -0.55, 0.2, 0.36, 8, ex < 90 ? 1 : -1};
      e.iris = {30, 80, 170, 255};
      foe::paint_eye(c, e);
    }
  } else {
    c.line(66, 56, 84, 62, 4, kInk);
    c.line(66, 68, 84, 62, 4, kInk);
    c.line(118, 56, 100, 62, 4, kInk);
    c.line(118, 68, 100, 62, 4, kInk);
  }
  // Thick brows of ice.
  c.line(62, 42 + q.blow * 4, 88, 50, 6, {70, 130, 210, 255});
  c.line(96, 50, 122, 42 + q.blow * 4, 6, {70, 130, 210, 255});
  // The pursed lips at the muzzle.
  const double lx = 37 - q.blow * 4, ly = 105;
  Canvas lips(c.w(), c.h());
  lips.fill_ellipse(lx, ly, 8 + q.blow * 3, 7 + q.blow, {110, 160, 235, 255});
  lips.outline(kInk, 2);
  c.draw(lips, 0, 0);
  c.fill_ellipse(lx - 1, ly, 3.5 + q.blow * 1.5, 3 + q.blow, {30, 50, 110, 255});
  // The breath: a stream of frost from the lips while blowing.
  if (q.blow > 0.2) {
    for (int i = 0; i < 4; ++i) {
      const double d = 6 + i * 9 + q.flake * 10;
      sparkle(c, lx - d, ly + std::sin(i * 2.1) * 5, 4 + (i % 2) * 2,
              static_cast<int>(240 * q.blow));
    }
  }
  // Snowflakes drifting round it.
  for (int i = 0; i < 3; ++i) {
    const double t = std::fmod(q.flake + i / 3.0, 1.0);
    const double fx = 152 - i * 44 + std::sin((t + i) * 2 * kPi) * 4, fy = 24 + t * 96;
    const int a = static_cast<int>(220 * std::sin(t * kPi));
    sparkle(c, fx, fy, 5, a);
  }
}

CloudPose cloud_idle(int f) {
  CloudPose q;
  q.wobble = std::sin(foe::phase(f, kCloudFrames));
  q.cheeks = 0.1 + 0.1 * std::sin(foe::phase(f, kCloudFrames));
  q.flake = static_cast<double>(f) / kCloudFrames;
  return q;
}

CloudPose cloud_fire(int f) {
  CloudPose q;
  q.cheeks = f < 3 ? 1 : 1 - smooth(span(f, 3, 16));
  q.blow = 1 - smooth(span(f, 12, 21));
  q.wobble = std::sin(f * 0.9) * (1 - span(f, 0, kCloudFireFrames));
  q.flake = static_cast<double>(f) / kCloudFireFrames;
  return q;
}

// ---- vrag6: the poison toad --------------------------------------------------------------
// 170 x 140, origin (85, 70); the mouth corner is at (24, 97): 61 left, 27 below. Its one
// loop starts with a spit and then swells its throat.

constexpr int kToadFrames = 40;

void paint_toad(Canvas& c, int f) {
  const double open = f < 2 ? smooth(f / 1.5) : 1 - smooth(span(f, 5, 10));
  const double sac =
      f < 10 ? 1 - smooth(span(f, 0, 5)) : 0.9 * smooth(span(f, 10, kToadFrames - 1));
  const double buzz = (f % 2 ? 1 : -1) * 7;
  const double bob = std::sin(foe::phase(f, kToadFrames / 4)) * 1.5;
  const RGBA lime{140, 212, 60, 255};
  const RGBA dark{80, 150, 40, 255};
  const RGBA spot{170, 80, 210, 255};
  // Dragonfly wings, buzzing.
  Canvas wings(c.w(), c.h());
  wings.fill_polygon(foe::ellipse_pts(124, 33 + bob, 38, 13, -36 + buzz), {200, 255, 240, 150});
  wings.fill_polygon(foe::ellipse_pts(140, 46 + bob, 32, 11, -12 - buzz), {200, 255, 240, 150});
  wings.outline(alpha(kInk, 200), 2);
  c.draw(wings, 0, 0);
  c.line(100, 50 + bob, 150, 12 + bob, 1.5, alpha({120, 180, 170, 255}, 200));
  c.line(112, 46 + bob, 172, 36 + bob, 1.5, alpha({120, 180, 170, 255}, 200));
  // The hind leg at the back.
  Canvas leg(c.w(), c.h());
  leg.fill_ellipse(134, 106 + bob, 26, 17, dark);
  leg.fill_ellipse(126, 126 + bob, 20, 6, dark);
  finish(c, leg);
  // Body, head and eye domes.
  Canvas p(c.w(), c.h());
  p.fill_ellipse(98, 88 + bob, 54, 38, lime);
  p.fill_ellipse(58, 88 + bob, 38, 30, lime);
  p.fill_circle(48, 60 + bob, 15, lime);
  p.fill_circle(76, 55 + bob, 14, lime);
  Canvas skin(c.w(), c.h());
  skin.fill_ellipse(98, 88 + bob, 54, 38, kWhite);
  skin.fill_ellipse(58, 88 + bob, 38, 30, kWhite);
  skin.fill_circle(48, 60 + bob, 15, kWhite);
  skin.fill_circle(76, 55 + bob, 14, kWhite);
  Canvas back(c.w(), c.h());
  back.gradient_v(40, 40 + bob, 160, 84 + bob, {80, 160, 40, 255}, alpha(lime, 0));
  back.clip_to(skin);
  p.draw(back, 0, 0);
  Canvas spots(c.w(), c.h());
  const double sp[][3] = {{112, 66, 9},  {134, 84, 7}, {94, 62, 6},
                          {120, 100, 6}, {100, 80, 4}, {144, 70, 4}};
  for (const auto& s : sp) {
    spots.fill_circle(s[0], s[1] + bob, s[2], spot);
    spots.fill_circle(s[0] - s[2] * 0.3, s[1] + bob - s[2] * 0.3, s[2] * 0.45,
                      {220, 150, 250, 255});
  }
  spots.clip_to(skin);
  p.draw(spots, 0, 0);
  // The pale throat under the mouth, swelling.
  p.fill_ellipse(52, 108 + bob + sac * 4, 16 + sac * 14, 9 + sac * 11, {225, 245, 160, 255});
  p.fill_ellipse(72, 122 + bob, 9, 7, dark);  // the front foot
  finish(c, p);
  // The mouth: a wide line, or open with a glob of acid in it.
  if (open > 0.05) {
    Canvas m(c.w(), c.h());
    m.fill_polygon(
        {{18, 92 + bob}, {84, 98 + bob}, {64, 100 + bob + 20 * open}, {28, 98 + bob + 18 * open}},
        {110, 20, 60, 255});
    m.fill_ellipse(46, 102 + bob + 10 * open, 14, 5 * open + 1,
                   {240, 110, 150, 255});  // the tongue
    m.outline(kInk, 2);
    c.draw(m, 0, 0);
    if (f < 4) {
      Canvas glob(c.w(), c.h());
      glob.fill_circle(24 - f * 3, 100 + bob, 10 - f, {170, 255, 60, 255});
      glob.fill_circle(34 - f * 2, 102 + bob, 5, {170, 255, 60, 255});
      glob.outline({40, 90, 20, 255}, 2);
      c.draw(glob, 0, 0);
    }
  } else {
    c.arc(54, 60 + bob, 42, 3, 62, 130, kInk);
  }
  // Acid dripping from the corner of the mouth.
  const double drip = std::fmod(f / 20.0, 1.0);
  c.fill_circle(26, 102 + bob + drip * 14, 3 + drip, alpha({170, 255, 60, 255}, 230 * (1 - drip)));
  // Bulging eyes with slit pupils.
  for (const auto& [ex, ey, n] : {std::tuple{48.0, 58.0, 1}, std::tuple{76.0, 53.0, -1}}) {
    foe::Eye e{ex, ey + bob, 10, 10, -0.3, 0, 0.38, 6, n};
    e.white = {255, 225, 50, 255};
    e.iris = {40, 20, 20, 255};
    foe::paint_eye(c, e);
  }
  c.fill_ellipse(40, 76 + bob, 2, 1.5, kInk);  // the nostril
}

// ---- the shots ---------------------------------------------------------------------------

// bul1: an iron ball with a hot rim and a dusty streak behind it (it flies left).
void paint_ball_shot(Canvas& c, int f) {
  for (int i = 0; i < 3; ++i) {
    const double t = std::fmod(i / 3.0 + f / 12.0, 1.0);
    c.fill_circle(26 + t * 20, 16 + std::sin((i + f) * 1.7) * 3, 6 - t * 3,
                  alpha({200, 190, 180, 255}, 180 * (1 - t)));
  }
  foe::glow(c, 16, 16, 16, alpha({255, 140, 40, 255}, 200));
  Canvas p(c.w(), c.h());
  p.fill_circle(17, 16, 11.5, {70, 70, 95, 255});
  p.radial(13, 12, 9, {150, 150, 180, 255}, {70, 70, 95, 255});
  finish(c, p, 2);
  Canvas hot(c.w(), c.h());
  hot.radial(9, 16, 9, alpha({255, 200, 80, 255}, 230), alpha({255, 120, 40, 255}, 0));
  Canvas ball(c.w(), c.h());
  ball.fill_circle(17, 16, 11.5, kWhite);
  hot.clip_to(ball);
  c.draw(hot, 0, 0);
  c.fill_circle(13, 12, 2.5, alpha(kWhite, 220));
}

// bul2: a fireball with flames licking back to the right.
void paint_fireball(Canvas& c, int f) {
  const double ph = foe::phase(f, 4);
  Canvas fire(c.w(), c.h());
  for (int k = -1; k <= 1; ++k) {
    const double len = 30 + 6 * std::sin(ph + k * 2);
    fire.fill_polygon(
        {{20, 20 + k * 9 - 8}, {20 + len, 20 + k * 7 + std::sin(ph + k) * 3}, {20, 20 + k * 9 + 8}},
        {255, 120, 30, 255});
  }
  fire.fill_circle(20, 20, 14, {255, 140, 30, 255});
  fire.outline({170, 40, 20, 255}, 2);
  c.draw(fire, 0, 0);
  c.fill_polygon({{20, 12}, {44 + 3 * std::sin(ph), 20}, {20, 28}}, {255, 210, 60, 255});
  c.fill_circle(19, 20, 10, {255, 220, 80, 255});
  c.fill_circle(17, 19, 6, {255, 255, 210, 255});
}

// bul3: an ice star turning: six points, so an eighth of 60 degrees a frame loops.
void paint_ice_shot(Canvas& c, int f) {
  const double rot = f * 60.0 / 8;
  foe::glow(c, 24, 24, 23, alpha({150, 220, 255, 255}, 160));
  Canvas p(c.w(), c.h());
  p.star(24, 24, 19, 7, 6, rot - 90, {170, 230, 255, 255});
  p.star(24, 24, 11, 5, 6, rot - 60, {235, 250, 255, 255});
  p.outline({40, 90, 170, 255}, 2);
  c.draw(p, 0, 0);
  c.fill_circle(24, 24, 3.5, kWhite);
  sparkle(c, 17, 16, 5, 220);
}

// bul6: a wobbling glob of acid with bubbles.
void paint_acid_shot(Canvas& c, int f) {
  const double ph = foe::phase(f, 6);
  foe::glow(c, 22, 22, 21, alpha({170, 255, 60, 255}, 120));
  Canvas p(c.w(), c.h());
  p.fill_ellipse(22, 22, 13 + std::sin(ph) * 2, 12 - std::sin(ph) * 2, {140, 230, 40, 255});
  p.fill_circle(35 + std::cos(ph) * 1.5, 19, 5, {140, 230, 40, 255});  // a trailing blob
  p.fill_circle(42, 24 + std::sin(ph) * 2, 3, {140, 230, 40, 255});
  p.radial(18, 17, 9, {220, 255, 150, 255}, {140, 230, 40, 255});
  p.outline({40, 100, 20, 255}, 2);
  c.draw(p, 0, 0);
  c.fill_circle(24 + std::cos(ph) * 3, 26, 2.5, alpha({60, 140, 20, 255}, 200));
  c.fill_circle(16, 25 + std::sin(ph) * 2, 1.8, alpha({60, 140, 20, 255}, 200));
  c.fill_ellipse(17, 16, 4, 2.5, alpha(kWhite, 210));
}

// bul7: a pink plasma orb with a swirl that turns.
void paint_plasma_shot(Canvas& c, int f) {
  const double rot = f * 60.0;
  foe::glow(c, 24, 24, 23, alpha({255, 90, 220, 255}, 170));
  Canvas p(c.w(), c.h());
  p.fill_circle(24, 24, 12, {240, 70, 200, 255});
  p.radial(22, 21, 10, {255, 200, 250, 255}, {240, 70, 200, 255});
  p.outline({110, 20, 100, 255}, 2);
  c.draw(p, 0, 0);
  c.arc(24, 24, 16, 2.5, rot, rot + 110, alpha({255, 170, 240, 255}, 220));
  c.arc(24, 24, 16, 2.5, rot + 180, rot + 290, alpha({255, 170, 240, 255}, 220));
  c.fill_circle(21, 20, 3, alpha(kWhite, 230));
}

// bul8: the boss's orb: a dark spiked ball round a burning core. Eight spikes, so an
// eighth of 45 degrees a frame loops.
void paint_boss_shot(Canvas& c, int f) {
  const double rot = f * 45.0 / 8;
  const double pulse = 0.5 + 0.5 * std::sin(foe::phase(f, 8));
  foe::glow(c, 36, 36, 35, alpha({255, 60, 90, 255}, 120 + 60 * pulse));
  Canvas p(c.w(), c.h());
  p.star(36, 36, 27, 15, 8, rot, {110, 30, 90, 255});
  p.fill_circle(36, 36, 17, {150, 40, 110, 255});
  p.outline(kInk, 3);
  c.draw(p, 0, 0);
  c.fill_circle(36, 36, 10 + pulse * 2, {255, 120, 80, 255});
  c.fill_circle(36, 36, 6 + pulse * 2, {255, 240, 170, 255});
  c.fill_ellipse(28, 27, 5, 3, alpha(kWhite, 160));
}

// bul9: the lobbed bomb, drawn pointing right (it is turned along its flight): a shell with
// a red band and fins, a flame at its tail.
void paint_lob_shot(Canvas& c, int f) {
  const double flick = f % 2 ? 1 : 0;
  Canvas flame(c.w(), c.h());
  flame.fill_polygon({{16, 13}, {2 - flick * 3, 20}, {16, 27}}, {255, 150, 40, 255});
  flame.outline({170, 50, 20, 255}, 1);
  c.draw(flame, 0, 0);
  c.fill_polygon({{16, 16}, {7 - flick * 2, 20}, {16, 24}}, {255, 240, 150, 255});
  Canvas p(c.w(), c.h());
  p.fill_polygon({{14, 8}, {26, 14}, {26, 26}, {14, 32}}, {200, 50, 60, 255});  // the fins
  p.fill_round_rect(18, 11, 50, 29, 9, {70, 60, 90, 255});
  p.fill_circle(50, 20, 9, {70, 60, 90, 255});
  p.fill_rect(34, 11, 40, 29, {220, 60, 70, 255});
  p.gradient_v(20, 12, 56, 18, {160, 150, 190, 255}, {70, 60, 90, 255});
  finish(c, p, 2);
  c.fill_ellipse(44, 15, 6, 2, alpha(kWhite, 190));
}

// ---- the muzzle flashes ------------------------------------------------------------------
// Each has its origin at the muzzle and spreads to the left of it.

// vrag2b: a white-hot star and puffs of dust.
void paint_dust_flash(Canvas& c, int f, int frames) {
  const double t = static_cast<double>(f) / frames;  // never quite gone: the last frame still shows
  const double ox = 82, oy = 32;
  const double fade = 1 - smooth(span(t, 0.35, 1));
  Canvas dust(c.w(), c.h());
  for (int i = 0; i < 5; ++i) {
    const double a = (148 + i * 16) * kPi / 180;
    const double d = 10 + smooth(span(t, 0, 0.6)) * (28 + i * 5);
    const double r = 6 + t * 9 + (i % 2) * 2;
    dust.fill_circle(ox + std::cos(a) * d, oy - std::sin(a) * d * 0.8, r, {225, 215, 200, 255});
  }
  dust.shade(-1, -1, 0.3);
  dust.fade(0.9 * fade);
  dust.outline(alpha({120, 100, 90, 255}, 200 * fade), 2);
  c.draw(dust, 0, 0);
  if (t < 0.45) {
    const double s = 1 - t / 0.45;
    foe::glow(c, ox - 10, oy, 30 * s + 8, alpha({255, 220, 100, 255}, 240 * s));
    c.star(ox - 12, oy, 30 * s + 6, 9 * s + 3, 5, 180 + f * 17,
           alpha({255, 250, 200, 255}, 255 * s));
    c.fill_circle(ox - 8, oy, 7 * s + 2, alpha(kWhite, 255 * s));
  }
}

// vrag3b: a cone of flame from the dragon's mouth, widening to the left and breaking into
// smoke.
void paint_fire_breath(Canvas& c, int f, int frames) {
  const double t = static_cast<double>(f) / frames;  // never quite gone: the last frame still shows
  const double ox = 140, oy = 55;
  const double grow = smooth(span(t, 0, 0.45));
  const double fade = 1 - smooth(span(t, 0.55, 1));
  Canvas fire(c.w(), c.h());
  Canvas core(c.w(), c.h());
  for (int i = 0; i < 8; ++i) {
    const double d = 6 + grow * (8 + i * 12) + t * 14;
    const double y = oy + (i % 2 ? 1 : -1) * i * 2.2 - t * i * 1.4;
    const double r = 4 + (i * 3.2 + 4) * (0.3 + 0.7 * grow);
    fire.fill_circle(ox - d, y, r, kWhite);
    core.fill_circle(ox - d + 2, y + 1, r * 0.55, kWhite);
  }
  // Fire turns from yellow to red, then to smoke.
  const double burn = smooth(span(t, 0.15, 0.75));
  RGBA outer = mix({255, 150, 40, 255}, {200, 50, 30, 255}, burn);
  if (t > 0.6) outer = mix(outer, {110, 100, 110, 255}, span(t, 0.6, 1));
  const RGBA inner = mix({255, 250, 170, 255}, {255, 170, 60, 255}, burn);
  fire.tint(outer);
  core.tint(inner);
  core.clip_to(fire);
  fire.draw(core, 0, 0);
  fire.fade(fade);
  fire.outline(alpha({150, 30, 20, 255}, 220 * fade * (1 - span(t, 0.5, 0.8))), 2);
  c.draw(fire, 0, 0);
  if (t < 0.45) {
    const double s = 1 - t / 0.45;
    foe::glow(c, ox - 20, oy, 40 * s + 8, alpha({255, 255, 200, 255}, 220 * s));
  }
  // Sparks thrown ahead of the flame.
  for (int i = 0; i < 4; ++i) {
    const double d = 20 + t * (70 + i * 14);
    sparkle(c, ox - d, oy + (i - 1.5) * 12 * t, 4, static_cast<int>(230 * fade));
  }
}

// vrag4b: a gust of frost: swirling streaks and a spray of flakes.
void paint_frost_gust(Canvas& c, int f, int frames) {
  const double t = static_cast<double>(f) / frames;  // never quite gone: the last frame still shows
  const double ox = 130, oy = 55;
  const double fade = 1 - smooth(span(t, 0.45, 1));
  const double reach = 20 + smooth(span(t, 0, 0.5)) * 90;
  for (int i = 0; i < 3; ++i) {
    const double y = oy + (i - 1) * 16;
    c.arc(ox - reach * 0.5, y, reach * 0.5, 4 - i * 0.5, 180 + i * 25 + t * 40, 300 + i * 20,
          alpha({200, 240, 255, 255}, 230 * fade));
  }
  foe::glow(c, ox - 10, oy, 26 * fade + 4, alpha({220, 245, 255, 255}, 200 * fade));
  for (int i = 0; i < 6; ++i) {
    const double d = 10 + t * (60 + i * 9);
    const double a = (180 + (i - 2.5) * 12.0) * kPi / 180;
    sparkle(c, ox + std::cos(a) * d, oy - std::sin(a) * d, 5 + (i % 2) * 2,
            static_cast<int>(240 * fade));
  }
}

// ---- the explosion -----------------------------------------------------------------------

constexpr int kBoomFrames = 20;

// A fixed scatter in -1..1 for the k-th puff or spark, the same in every frame.
double scatter(int k) {
  const double v = std::sin(k * 12.9898 + 4.1414) * 43758.5453;
  return (v - std::floor(v)) * 2 - 1;
}

void paint_boom(Canvas& c, int f) {
  const double t = static_cast<double>(f) / kBoomFrames;  // the last frame still shows a wisp
  const double cx = 80, cy = 80;
  // The shock ring.
  if (t < 0.4) {
    const double s = t / 0.4;
    c.ring(cx, cy, 26 + s * 48, 8 * (1 - s) + 1, alpha(kWhite, 230 * (1 - s)));
  }
  // Sparks and bits flying out, slowing.
  if (t < 0.6) {
    const double s = t / 0.6, out = 1 - (1 - s) * (1 - s);
    for (int i = 0; i < 10; ++i) {
      const double a = (i * 36 + 18 * scatter(i)) * kPi / 180;
      const double r1 = 22 + out * (40 + 12 * scatter(i + 20)), r2 = r1 + 16 * (1 - s) + 3;
      const double ca = std::cos(a), sa = std::sin(a);
      if (i % 3 == 0) {  // a dark chunk
        c.fill_polygon(foe::turned({{cx + ca * r1 - 3, cy + sa * r1 - 3},
                                    {cx + ca * r1 + 3, cy + sa * r1 - 3},
                                    {cx + ca * r1 + 3, cy + sa * r1 + 3},
                                    {cx + ca * r1 - 3, cy + sa * r1 + 3}},
                                   cx + ca * r1, cy + sa * r1, f * 35.0 + i * 20),
                       alpha({70, 50, 60, 255}, 255 * (1 - s)));
      } else {
        c.line(cx + ca * r1, cy + sa * r1, cx + ca * r2, cy + sa * r2, 4 * (1 - s) + 1.5,
               alpha({255, 230, 120, 255}, 255 * (1 - s)));
      }
    }
  }
  // The fireball: uneven puffs that swell, redden, then drift apart and rise as smoke.
  const double grow = smooth(span(t, 0, 0.35));
  const double drift = smooth(span(t, 0.45, 1));
  const double rise = t * 12 + drift * 10;
  RGBA col = mix({255, 245, 150, 255}, {255, 150, 40, 255}, smooth(span(t, 0.05, 0.35)));
  col = mix(col, {215, 70, 40, 255}, smooth(span(t, 0.4, 0.6)));
  col = mix(col, {105, 95, 110, 255}, smooth(span(t, 0.55, 0.8)));
  const double fade = 1 - smooth(span(t, 0.7, 1));
  Canvas fire(c.w(), c.h());
  if (t < 0.55) {  // tongues of flame bursting out of the ball
    const double reach = (16 + 10 * grow) * (1 - span(t, 0.3, 0.55));
    const double base = 20 + grow * 22;
    Pts spikes;
    for (int i = 0; i < 24; ++i) {
      const double a = (i * 15 + 5 * scatter(i + 80)) * kPi / 180;
      const double r = i % 2 ? base : base + reach * (0.6 + 0.4 * scatter(i + 90));
      spikes.emplace_back(cx + std::cos(a) * r, cy + std::sin(a) * r - rise);
    }
    fire.fill_polygon(spikes, mix(col, {230, 60, 30, 255}, 0.5));
  }
  for (int i = 0; i < 9; ++i) {
    const double a = (i * 40 + 14 * scatter(i + 40)) * kPi / 180;
    const double d = 8 + grow * (20 + 10 * scatter(i + 50)) + drift * 18;
    const double r = (12 + grow * (10 + 5 * scatter(i + 60))) * (1 - 0.4 * drift);
    fire.fill_circle(cx + std::cos(a) * d, cy + std::sin(a) * d * 0.85 - rise, r, col);
  }
  fire.fill_circle(cx, cy - rise, (18 + grow * 14) * (1 - 0.5 * drift), col);
  if (t < 0.65) {
    const double hot = 1 - span(t, 0.2, 0.65);
    Canvas core(c.w(), c.h());
    core.radial(cx - 4, cy - 4 - rise, 14 + grow * 20, alpha({255, 255, 220, 255}, 255 * hot),
                alpha({255, 220, 100, 255}, 0));
    core.clip_to(fire);
    fire.draw(core, 0, 0);
  }
  fire.shade(-1, -1, 0.3);
  fire.fade(fade);
  fire.outline(alpha(kInk, 255 * fade * (1 - 0.6 * span(t, 0.5, 0.8))), t < 0.55 ? 3 : 2);
  c.draw(fire, 0, 0);
  // The first frames: a white-hot burst over everything.
  if (t < 0.2) {
    const double s = 1 - t / 0.2;
    c.star(cx, cy, 44 * s + 20, 14 * s + 8, 8, 22.5, alpha({255, 255, 230, 255}, 255 * s));
    c.fill_circle(cx, cy, 16 * s + 6, alpha(kWhite, 255 * s));
  }
}

// ---- sounds ------------------------------------------------------------------------------

rt::Samples small_bang() {  // bah1_so: a shot popped
  rt::Samples crack = synth::noise_burst(0.05, 0, 0.25);
  synth::highpass(crack, 2500);
  return synth::finish(synth::mix(
      {synth::Part{synth::noise_burst(0.22, 3000, 0.45)},
       synth::Part{synth::blip(420, 90, 0.12, synth::Wave::square, 0.25)}, synth::Part{crack}}));
}

rt::Samples bang() {  // bah2_so: an enemy bursts
  rt::Samples crackle = synth::noise_burst(0.18, 0, 0.2);
  synth::highpass(crackle, 3000);
  rt::Samples s = synth::mix({synth::Part{synth::noise_burst(0.6, 1100, 0.55)},
                              synth::Part{synth::blip(140, 38, 0.32, synth::Wave::triangle, 0.7)},
                              synth::Part{crackle, 0.03}});
  synth::fade_out(s, 0.15);
  synth::normalize(s, 0.9);
  return synth::finish(std::move(s));
}

rt::Samples dust_shot() {  // shot_dust_so: the copter's cannon
  rt::Samples crack = synth::noise_burst(0.03, 0, 0.35);
  synth::highpass(crack, 3000);
  return synth::finish(
      synth::mix({synth::Part{crack}, synth::Part{synth::noise_burst(0.25, 1800, 0.45), 0.005},
                  synth::Part{synth::blip(200, 55, 0.16, synth::Wave::triangle, 0.6)}}));
}

rt::Samples dragon_roar() {  // dragon_so: a growl and a whoosh of fire
  rt::Samples whoosh = synth::noise_burst(0.6, 2200, 0.5);
  rt::Samples s = synth::mix(
      {synth::Part{foe::growl(150, 85, 0.55, 0.45, {0.04, 0.15, 0.7, 0.2}, 22, 1.2, 900)},
       synth::Part{whoosh, 0.05}});
  synth::fade_out(s, 0.2);
  return synth::finish(std::move(s));
}

rt::Samples frost_blow() {  // frozen_so: an icy gust with a falling glitter
  rt::Samples gust = synth::noise_burst(0.5, 5000, 0.3);
  synth::highpass(gust, 1200);
  std::vector<synth::Part> parts{{gust}};
  synth::Tone shimmer;
  shimmer.wave = synth::Wave::sine;
  shimmer.freq_from = 2400;
  shimmer.freq_to = 1300;
  shimmer.seconds = 0.4;
  shimmer.volume = 0.22;
  shimmer.vibrato_hz = 18;
  shimmer.vibrato_semitones = 0.8;
  parts.push_back({synth::tone(shimmer), 0.03});
  const double tinks[] = {3520, 2960, 2637};
  for (int i = 0; i < 3; ++i)
    parts.push_back(
        {synth::blip(tinks[i], tinks[i], 0.05, synth::Wave::triangle, 0.2), 0.12 + i * 0.08});
  rt::Samples s = synth::mix(parts);
  synth::normalize(s, 0.65);
  return synth::finish(std::move(s));
}

rt::Samples acid_spit() {  // acide_so: a wet spit and a sizzle
  rt::Samples sizzle = synth::noise_burst(0.4, 0, 0.18);
  synth::highpass(sizzle, 3500);
  std::vector<synth::Part> parts{{synth::blip(520, 140, 0.09, synth::Wave::sine, 0.55)},
                                 {synth::noise_burst(0.06, 2500, 0.35)},
                                 {sizzle, 0.07}};
  const double bubbles[] = {640, 820, 560, 900};
  for (int i = 0; i < 4; ++i) {
    parts.push_back({synth::blip(bubbles[i], bubbles[i] * 1.6, 0.035, synth::Wave::sine, 0.22),
                     0.12 + i * 0.06});
  }
  return synth::finish(synth::mix(parts));
}

}  // namespace

void add_enemy_art(Book& b) {
  // The drifters.
  b.sprite(sprite_info("vrag1_s", 130, 110, 65, 55, 24, 18, 106, 94, kPufferFrames), paint_puffer);
  b.sprite(sprite_info("vrag5_s", 170, 120, 85, 60, 50, 24, 120, 96, kBatFrames), paint_bat);
  // The shooters: idle and firing.
  b.sprite(sprite_info("vrag2_s", 150, 150, 75, 75, 38, 24, 122, 132, kCopterFrames),
           [](Canvas& c, int f) { paint_copter(c, copter_idle(f)); });
  b.sprite(sprite_info("vrag2a_s", 150, 150, 75, 75, 38, 24, 122, 132, kCopterFireFrames),
           [](Canvas& c, int f) { paint_copter(c, copter_fire(f)); });
  b.sprite(sprite_info("vrag3_s", 200, 150, 100, 75, 24, 30, 176, 130, kDragonFrames),
           [](Canvas& c, int f) { paint_dragon(c, dragon_idle(f)); });
  b.sprite(sprite_info("vrag3a_s", 200, 150, 100, 75, 24, 30, 176, 130, kDragonFireFrames),
           [](Canvas& c, int f) { paint_dragon(c, dragon_fire(f)); });
  b.sprite(sprite_info("vrag4_s", 170, 140, 85, 70, 22, 22, 158, 124, kCloudFrames),
           [](Canvas& c, int f) { paint_cloud(c, cloud_idle(f)); });
  b.sprite(sprite_info("vrag4a_s", 170, 140, 85, 70, 22, 22, 158, 124, kCloudFireFrames),
           [](Canvas& c, int f) { paint_cloud(c, cloud_fire(f)); });
  b.sprite(sprite_info("vrag6_s", 170, 140, 85, 70, 22, 30, 158, 128, kToadFrames), paint_toad);

  // The shots. bul1, bul2 and bul7 fly left as drawn; bul9 is turned along its flight.
  b.sprite(sprite_info("bul1_s", 48, 32, 17, 16, 7, 6, 28, 26, 4), paint_ball_shot);
  b.sprite(sprite_info("bul2_s", 60, 40, 20, 20, 7, 7, 33, 33, 4), paint_fireball);
  b.sprite(sprite_info("bul3_s", 48, 48, 24, 24, 8, 8, 39, 39, 8), paint_ice_shot);
  b.sprite(sprite_info("bul6_s", 48, 44, 22, 22, 8, 9, 40, 35, 6), paint_acid_shot);
  b.sprite(sprite_info("bul7_s", 48, 48, 24, 24, 11, 11, 37, 37, 6), paint_plasma_shot);
  b.sprite(sprite_info("bul8_s", 72, 72, 36, 36, 14, 14, 57, 57, 8), paint_boss_shot);
  b.sprite(sprite_info("bul9_s", 64, 40, 34, 20, 14, 9, 58, 31, 4), paint_lob_shot);

  // The muzzle flashes, origin at the muzzle.
  b.sprite(sprite_info("vrag2b_s", 90, 64, 82, 32, 0, 0, 89, 63, 14),
           [](Canvas& c, int f) { paint_dust_flash(c, f, 14); });
  b.sprite(sprite_info("vrag3b_s", 150, 110, 140, 55, 0, 0, 149, 109, 14),
           [](Canvas& c, int f) { paint_fire_breath(c, f, 14); });
  b.sprite(sprite_info("vrag4b_s", 140, 110, 130, 55, 0, 0, 139, 109, 14),
           [](Canvas& c, int f) { paint_frost_gust(c, f, 14); });

  b.sprite(sprite_info("boom_s", 160, 160, 80, 80, 20, 20, 139, 139, kBoomFrames), paint_boom);

  const std::pair<const char*, SoundSynth> sounds[] = {
      {"bah1_so", small_bang},    {"bah2_so", bang},         {"shot_dust_so", dust_shot},
      {"dragon_so", dragon_roar}, {"frozen_so", frost_blow}, {"acide_so", acid_spit}};
  for (const auto& [name, make] : sounds) b.sound({name}, make);
}

}  // namespace art
