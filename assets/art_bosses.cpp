// The art of the five bosses, their attack flash and their sounds. All five share one
// behaviour and three sprites, `boss_s` (idle), `bossb_s` (the main attack) and `bossc_s`
// (the lob); every world has its own look of the three, with the same size, origin, box
// and frame count, so the look never changes what a boss does. World one's are the plain
// names; world n's (2 to 5) put n after "boss": `boss2_s`, `boss2b_s`, `boss2c_s`.
//   world 1, the meadow       a queen hornet with a crown
//   world 2, the desert       a scorpion king on buzzing wings
//   world 3, the ice          a frost yeti riding a storm cloud
//   world 4, the night forest a pumpkin ghost
//   world 5, candy land       the cake tyrant
// Every picture is 320 x 320 with its origin at the centre and faces left. The main
// attack leaves the mouth at (110, 249) (50 left of the origin, 89 below) and the lob its
// launcher at (37, 77) (123 left, 83 above), both in frame 13 of their animation; the
// attack animations are 22 frames played at 1 frame a frame, the idle one 12 frames.
#include <cmath>
#include <string>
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

constexpr int kSize = 320;
constexpr double kMouthX = 110, kMouthY = 249;  // where the main attack leaves
constexpr double kPortX = 37, kPortY = 77;      // where the lob leaves
constexpr int kIdleFrames = 12;
constexpr int kAttackFrames = 22;
constexpr int kFireFrame = 13;

// What a frame shows, whatever the world.
struct Pose {
  double breath = 0;    // -1..1 the body swelling
  double flap = 0;      // -1..1 wings, cloak or limbs
  double mouth = 0;     // 0..1 the mouth opening
  double charge = 0;    // 0..1 a glow gathering in the mouth
  double blast = 0;     // 0..1 the flash of the main attack
  double raise = 0;     // 0..1 the launcher drawn back and glowing; 0 at the release
  double kick = 0;      // 0..1 the launcher's recoil after the release
  double flash = 0;     // 0..1 the flash at the launcher
  double fury = 0;      // 0..1 eyes narrowed and glowing
  double jolt = 0;      // pixels the body is thrown back
  bool thrown = false;  // the lob has just left
};

Pose idle_pose(int f) {
  Pose q;
  const double ph = foe::phase(f, kIdleFrames);
  q.breath = std::sin(ph);
  q.flap = std::sin(2 * ph);
  q.fury = 0.15;
  return q;
}

Pose attack_pose(int f) {
  Pose q = idle_pose(f % kIdleFrames);
  q.mouth = f <= kFireFrame ? smooth(span(f, 0, 11)) : 1 - smooth(span(f, 15, 21));
  q.charge = f <= kFireFrame ? smooth(span(f, 2, 12)) : 0;
  q.blast = f < kFireFrame ? 0 : 1 - span(f, kFireFrame, 18);
  q.fury = 0.3 + 0.7 * smooth(span(f, 0, 8)) - 0.6 * span(f, 16, 21);
  q.jolt = f < kFireFrame ? -3 * span(f, 6, 12) : 7 * (1 - smooth(span(f, kFireFrame, 20)));
  return q;
}

Pose lob_pose(int f) {
  Pose q = idle_pose(f % kIdleFrames);
  // Drawn back and charged, snapping forward to the launcher's place for the release at
  // frame 13, then thrown back by the recoil.
  q.raise = smooth(span(f, 0, 8)) * (1 - span(f, 9, 12));
  q.kick = f <= kFireFrame ? 0 : 1 - smooth(span(f, kFireFrame + 1, 20));
  q.flash = f < kFireFrame ? 0 : 1 - span(f, kFireFrame, 18);
  q.fury = 0.3 + 0.5 * smooth(span(f, 0, 8)) - 0.5 * span(f, 16, 21);
  q.mouth = 0.25 * q.raise;
  q.thrown = f >= kFireFrame && f < 20;
  return q;
}

// A menacing haze behind a boss.
void aura(Canvas& c, RGBA col, double breath) {
  foe::glow(c, 165, 165, 156 + breath * 4, alpha(col, 120));
}

// The main attack's glow in the mouth and its flash.
void mouth_glow(Canvas& c, const Pose& q, RGBA hot) {
  if (q.charge > 0) {
    foe::glow(c, kMouthX, kMouthY - 6, 14 + q.charge * 26, alpha(hot, 230 * q.charge));
    c.fill_circle(kMouthX, kMouthY - 6, 4 + q.charge * 7,
                  alpha({255, 250, 220, 255}, 255 * q.charge));
  }
  if (q.blast > 0) {
    foe::glow(c, kMouthX - 6, kMouthY, 50 * q.blast + 10, alpha(hot, 240 * q.blast));
    c.star(kMouthX - 6, kMouthY, 34 * q.blast + 8, 10 * q.blast + 3, 6, 15,
           alpha({255, 255, 230, 255}, 255 * q.blast));
  }
}

// The lob launcher's glow at the port.
void port_glow(Canvas& c, const Pose& q, RGBA hot) {
  const double g = std::max(q.raise, q.flash);
  if (g <= 0) return;
  foe::glow(c, kPortX, kPortY, 12 + g * 26, alpha(hot, 220 * g));
  if (q.flash > 0)
    c.star(kPortX, kPortY, 30 * q.flash + 6, 8 * q.flash + 2, 5, 0,
           alpha({255, 255, 220, 255}, 255 * q.flash));
}

// Both glows, over everything else of a boss.
void attack_glows(Canvas& c, const Pose& q, RGBA port, RGBA mouth) {
  port_glow(c, q, port);
  mouth_glow(c, q, mouth);
}

// Two angry eyes of a boss; `glow_col` lights the pupils as the fury grows.
void boss_eyes(Canvas& c, double x1, double y1, double r1, double x2, double y2, double r2,
               const Pose& q, RGBA white, RGBA iris) {
  for (int i = 0; i < 2; ++i) {
    foe::Eye e{i ? x2 : x1, i ? y2 : y1,          i ? r2 : r1,         (i ? r2 : r1) * 1.1, -0.5,
               0.15,        0.34 + q.fury * 0.22, (i ? r2 : r1) * 0.7, i ? -1 : 1};
    e.white = white;
    e.iris = iris;
    foe::paint_eye(c, e);
  }
}

// A round furry shape: a disc with a ring of tufts round its rim.
void furry(Canvas& p, double cx, double cy, double rx, double ry, double tuft, int tufts,
           RGBA col) {
  for (int i = 0; i < tufts; ++i) {
    const auto [fx, fy] = foe::on_ellipse(cx, cy, rx, ry, i * 360.0 / tufts);
    p.fill_circle(fx, fy, tuft, col);
  }
  p.fill_ellipse(cx, cy, rx, ry, col);
}

// A soft light over a shape: a radial glow from (lx, ly) kept inside `shape`.
void light_on(Canvas& p, const Canvas& shape, double lx, double ly, double r, RGBA col) {
  Canvas l(p.w(), p.h());
  l.radial(lx, ly, r, col, alpha(col, 0));
  l.clip_to(shape);
  p.draw(l, 0, 0);
}

// ---- world 1: the queen hornet -----------------------------------------------------------

void paint_hornet(Canvas& c, const Pose& q) {
  const double j = q.jolt, b = q.breath * 2;
  const RGBA gold{255, 200, 40, 255};
  const RGBA black{55, 35, 45, 255};
  aura(c, {255, 220, 80, 255}, q.breath);
  // Wings, behind: two pairs, beating.
  Canvas wings(c.w(), c.h());
  wings.fill_polygon(foe::ellipse_pts(230 + j, 70, 72, 28, -55 + q.flap * 14),
                     {225, 245, 255, 150});
  wings.fill_polygon(foe::ellipse_pts(268 + j, 104, 58, 22, -22 - q.flap * 10),
                     {225, 245, 255, 150});
  wings.outline(alpha(kInk, 220), 3);
  c.draw(wings, 0, 0);
  c.line(196 + j, 120, 262 + j, 16 - q.flap * 12, 2, alpha({140, 180, 210, 255}, 200));
  c.line(220 + j, 124, 312 + j, 88 + q.flap * 8, 2, alpha({140, 180, 210, 255}, 200));
  // Legs dangling under the thorax.
  Canvas legs(c.w(), c.h());
  for (int i = 0; i < 3; ++i) {
    const double lx = 150 + i * 26 + j, sw = q.flap * 4 * (i % 2 ? 1 : -1);
    legs.line(lx, 210, lx - 10 + sw, 246, 7, black);
    legs.line(lx - 10 + sw, 246, lx - 20 + sw, 262, 6, black);
  }
  finish(c, legs, 2);
  // The striped abdomen with its sting.
  Canvas abd(c.w(), c.h());
  abd.fill_polygon({{282 + j, 170 + b}, {318 + j, 212 + b}, {286 + j, 206 + b}}, black);
  abd.fill_ellipse(222 + j, 184 + b, 80, 64 + b, gold);
  Canvas stripes(c.w(), c.h());
  for (int i = 0; i < 3; ++i) {
    const double sx = 196 + i * 36 + j;
    stripes.fill_polygon({{sx, 110}, {sx + 18, 110}, {sx + 8, 260}, {sx - 10, 260}}, black);
  }
  Canvas abd_mask(c.w(), c.h());
  abd_mask.fill_ellipse(222 + j, 184 + b, 80, 64 + b, kWhite);
  stripes.clip_to(abd_mask);
  abd.draw(stripes, 0, 0);
  finish(c, abd);
  // The fuzzy thorax.
  Canvas thorax(c.w(), c.h());
  thorax.fill_circle(160 + j, 168, 48, {210, 120, 40, 255});
  thorax.radial(150 + j, 154, 40, {250, 170, 80, 255}, {210, 120, 40, 255});
  finish(c, thorax);
  // The head, with its mandibles opening at the mouth.
  const double open = 6 + q.mouth * 26;
  Canvas head(c.w(), c.h());
  const Pts mand{{kMouthX + 8, 222},
                 {kMouthX - 26, 228},
                 {kMouthX - 46, 248},
                 {kMouthX - 24, 244},
                 {kMouthX - 2, 246}};
  head.fill_polygon(foe::turned(mand, kMouthX + 6, 226, -open), {120, 50, 30, 255});
  const Pts mand2{{kMouthX + 18, 226},
                  {kMouthX + 30, 252},
                  {kMouthX + 20, 280},
                  {kMouthX + 10, 262},
                  {kMouthX + 2, 248}};
  head.fill_polygon(foe::turned(mand2, kMouthX + 16, 228, open * 0.5), {120, 50, 30, 255});
  head.fill_circle(114, 176, 64, gold);
  head.radial(96, 150, 54, {255, 240, 150, 255}, gold);
  finish(c, head);
  if (q.mouth > 0.05) {
    Canvas maw(c.w(), c.h());
    maw.fill_ellipse(kMouthX, kMouthY - 8, 14 + q.mouth * 10, 4 + q.mouth * 14, {90, 20, 30, 255});
    maw.outline(kInk, 2);
    c.draw(maw, 0, 0);
    for (int i = 0; i < 3; ++i) {
      const double mx = kMouthX - 10 + i * 8;
      c.fill_polygon({{mx, kMouthY - 12 - q.mouth * 12},
                      {mx + 3, kMouthY - 4 - q.mouth * 10},
                      {mx + 6, kMouthY - 12 - q.mouth * 12}},
                     {255, 245, 220, 255});
    }
  }
  // Big compound eyes.
  boss_eyes(c, 78, 168, 25, 136, 158, 22, q, {200, 30, 40, 255}, {40, 10, 20, 255});
  c.fill_ellipse(70, 158, 8, 5, alpha(kWhite, 170));
  // The crown, and the antennae that end at the launcher.
  Canvas crown(c.w(), c.h());
  crown.fill_polygon(
      {{84, 118}, {88, 84}, {104, 104}, {118, 76}, {132, 102}, {148, 84}, {150, 120}},
      {255, 215, 60, 255});
  crown.gradient_v(84, 76, 150, 120, {255, 250, 180, 255}, {230, 160, 30, 255});
  Canvas crown_mask(c.w(), c.h());
  crown_mask.fill_polygon(
      {{84, 118}, {88, 84}, {104, 104}, {118, 76}, {132, 102}, {148, 84}, {150, 120}}, kWhite);
  crown.clip_to(crown_mask);
  finish(c, crown);
  c.fill_circle(118, 106, 6, {230, 40, 80, 255});
  c.fill_circle(96, 110, 4, {80, 160, 255, 255});
  c.fill_circle(140, 108, 4, {80, 160, 255, 255});
  const double px = kPortX + q.raise * 8 + q.kick * 10, py = kPortY - q.raise * 12 + q.kick * 6;
  Canvas ant(c.w(), c.h());
  ant.line(88, 126, 64, 96, 6, black);
  ant.line(64, 96, px + 4, py + 4, 5, black);
  ant.line(104, 116, 96, 70, 5, black);
  ant.line(96, 70, 72, 44, 4, black);
  ant.fill_circle(px, py, 10, {255, 200, 40, 255});
  ant.fill_circle(72, 44, 7, {255, 200, 40, 255});
  finish(c, ant, 2);
  attack_glows(c, q, {255, 230, 80, 255}, {255, 190, 50, 255});
}

// ---- world 2: the scorpion king ----------------------------------------------------------

// A pincer at (ax, ay) whose two fingers open by `gape` degrees, pointing left.
void pincer(Canvas& c, double ax, double ay, double gape, RGBA shell, RGBA dark) {
  Canvas p(c.w(), c.h());
  p.fill_ellipse(ax + 16, ay, 26, 20, shell);
  const Pts upper{{ax + 6, ay - 16},
                  {ax - 20, ay - 24},
                  {ax - 44, ay - 14},
                  {ax - 30, ay - 8},
                  {ax - 8, ay - 2}};
  const Pts lower{{ax + 6, ay + 16},
                  {ax - 16, ay + 22},
                  {ax - 38, ay + 14},
                  {ax - 26, ay + 8},
                  {ax - 6, ay + 3}};
  p.fill_polygon(foe::turned(upper, ax + 6, ay - 4, gape), shell);
  p.fill_polygon(foe::turned(lower, ax + 6, ay + 4, -gape * 0.6), dark);
  light_on(p, p, ax + 4, ay - 12, 30, alpha({200, 180, 240, 255}, 200));
  finish(c, p);
}

void paint_scorpion(Canvas& c, const Pose& q) {
  const double j = q.jolt, b = q.breath * 2;
  // A dark emperor of the dunes, standing out against the warm sky.
  const RGBA shell{92, 66, 130, 255};
  const RGBA dark{48, 32, 78, 255};
  const RGBA light{170, 140, 220, 255};
  const RGBA gold{255, 205, 60, 255};
  aura(c, {255, 90, 40, 255}, q.breath);
  // Wings on the back, buzzing.
  Canvas wings(c.w(), c.h());
  wings.fill_polygon(foe::ellipse_pts(224 + j, 128, 60, 20, -50 + q.flap * 18),
                     {255, 240, 210, 150});
  wings.fill_polygon(foe::ellipse_pts(254 + j, 150, 50, 17, -20 - q.flap * 14),
                     {255, 240, 210, 150});
  wings.outline(alpha(kInk, 220), 2);
  c.draw(wings, 0, 0);
  // Legs.
  Canvas legs(c.w(), c.h());
  for (int i = 0; i < 4; ++i) {
    const double lx = 160 + i * 30 + j, sw = q.flap * 5 * (i % 2 ? 1 : -1);
    legs.line(lx, 236, lx + 8 + sw, 266, 9, dark);
    legs.line(lx + 8 + sw, 266, lx - 2 + sw, 292, 7, dark);
  }
  finish(c, legs, 2);
  // The body: a ridged carapace.
  Canvas body(c.w(), c.h());
  body.fill_ellipse(198 + j, 214 + b, 96, 50, shell);
  light_on(body, body, 176 + j, 192, 80, alpha(light, 230));
  for (int i = 0; i < 4; ++i) body.arc(150 + i * 34 + j, 214 + b, 46, 4, -62, 62, dark);
  finish(c, body);
  // The tail: segments from the back over the body, the last one a bulb with the sting
  // aimed at the launcher; drawn from the base, so each one lies over the one before.
  const double tx = q.raise * 10 + q.kick * 12, ty = -q.raise * 16 + q.kick * 8;
  const Pts spine{{256, 196}, {288, 158}, {296, 116}, {282, 76},
                  {250, 46},  {206, 30},  {160, 30},  {118, 40}};
  for (size_t i = 0; i < spine.size(); ++i) {
    const double t = static_cast<double>(i) / (spine.size() - 1);
    const double sx = spine[i].first + j * (1 - t) + tx * t,
                 sy = spine[i].second + b * (1 - t) + ty * t;
    const size_t k = std::min(i + 1, spine.size() - 1);
    const double deg =
        std::atan2(spine[k].second - spine[i].second, spine[k].first - spine[i].first) * 180 / kPi;
    Canvas seg(c.w(), c.h());
    seg.fill_polygon(foe::ellipse_pts(sx, sy, 26 - t * 8, 22 - t * 6, deg), shell);
    seg.fill_polygon(foe::ellipse_pts(sx, sy - 4, 14 - t * 4, 6, deg), light);
    finish(c, seg, 3, 0.3);
  }
  const double bx = 82 + tx, by = 54 + ty;
  Canvas bulb(c.w(), c.h());
  bulb.fill_circle(bx, by, 22, {120, 86, 160, 255});
  light_on(bulb, bulb, bx - 6, by - 8, 18, alpha(light, 230));
  bulb.fill_polygon({{bx - 12, by - 12},
                     {bx - 34, by + 4},
                     {kPortX + tx - 2, kPortY + ty + 2},
                     {bx - 14, by + 14}},
                    {230, 60, 50, 255});
  finish(c, bulb);
  c.fill_circle(kPortX + tx + 2, kPortY + ty + 6, 4, {150, 255, 60, 255});  // a drop of venom
  // The claws: one raised at the upper left, one under the mouth; both gape on attack.
  const double gape = 8 + q.mouth * 20;
  Canvas arms(c.w(), c.h());
  arms.line(128, 206, 84, 170, 20, shell);
  arms.line(120, 244, 92, 282, 20, shell);
  finish(c, arms);
  pincer(c, 58, 160 - q.raise * 4, gape, shell, dark);
  pincer(c, 70, 284, gape, shell, dark);
  // The head, armoured, with a golden crest and the mouth between the claws.
  Canvas head(c.w(), c.h());
  head.fill_ellipse(130, 220, 56, 42, shell);
  light_on(head, head, 112, 200, 40, alpha(light, 230));
  finish(c, head);
  Canvas crest(c.w(), c.h());
  crest.fill_polygon({{92, 190},
                      {104, 166},
                      {118, 182},
                      {132, 160},
                      {146, 180},
                      {160, 168},
                      {164, 192},
                      {128, 200}},
                     gold);
  light_on(crest, crest, 120, 168, 30, alpha({255, 250, 200, 255}, 220));
  finish(c, crest, 2);
  c.fill_circle(132, 184, 6, {60, 200, 220, 255});
  c.fill_ellipse(kMouthX, kMouthY - 12, 16 + q.mouth * 8, 5 + q.mouth * 12, {90, 20, 30, 255});
  for (int i = 0; i < 4; ++i) {
    const double mx = kMouthX - 13 + i * 8;
    c.fill_polygon(
        {{mx, kMouthY - 17}, {mx + 3, kMouthY - 8 + q.mouth * 2}, {mx + 6, kMouthY - 17}},
        {255, 240, 200, 255});
  }
  boss_eyes(c, 106, 214, 15, 144, 208, 14, q, {255, 230, 90, 255}, {120, 20, 20, 255});
  attack_glows(c, q, {180, 255, 80, 255}, {255, 150, 50, 255});
}

// ---- world 3: the frost yeti -------------------------------------------------------------

void paint_yeti(Canvas& c, const Pose& q) {
  const double j = q.jolt, b = q.breath * 3;
  const RGBA fur{236, 244, 255, 255};
  const RGBA fur_dark{160, 190, 230, 255};
  const RGBA skin{70, 110, 180, 255};
  const RGBA horn{160, 225, 250, 255};
  aura(c, {120, 200, 255, 255}, q.breath);
  // The storm cloud it rides, with a fork of lightning.
  Canvas cloud(c.w(), c.h());
  const double puffs[][3] = {{84, 276, 28},  {132, 284, 32}, {194, 284, 34},
                             {252, 276, 30}, {166, 264, 34}, {290, 262, 20}};
  for (const auto& p : puffs) cloud.fill_circle(p[0] + q.flap * 3, p[1], p[2], {96, 104, 136, 255});
  Canvas cloud_top(c.w(), c.h());
  cloud_top.gradient_v(0, 240, c.w(), 300, {150, 160, 190, 255}, alpha({96, 104, 136, 255}, 0));
  cloud_top.clip_to(cloud);
  cloud.draw(cloud_top, 0, 0);
  finish(c, cloud, 3, 0.3);
  const RGBA bolt = alpha({255, 250, 170, 255}, 170 + 80 * std::max(0.0, q.flap));
  c.fill_polygon(
      {{150, 300}, {162, 300}, {153, 308}, {161, 308}, {142, 318}, {146, 309}, {140, 309}}, bolt);
  // Ram horns curling out of the head, behind the body.
  Canvas horns(c.w(), c.h());
  horns.arc(112, 74, 28, 18, 140, 405, horn);
  horns.arc(96, 88, 10, 10, 200, 380, horn);
  horns.arc(236, 62, 28, 18, 135, 400, horn);
  horns.arc(252, 76, 10, 10, 160, 340, horn);
  Canvas rings(c.w(), c.h());
  for (int i = 0; i < 8; ++i) {
    const double a = (150 + i * 32) * kPi / 180, m = (180 - 150 - i * 32 + 180) * kPi / 180;
    rings.line(112 + std::cos(a) * 18, 74 + std::sin(a) * 18, 112 + std::cos(a) * 38,
               74 + std::sin(a) * 38, 2.5, {110, 180, 230, 255});
    rings.line(236 + std::cos(m) * 18, 62 + std::sin(m) * 18, 236 + std::cos(m) * 38,
               62 + std::sin(m) * 38, 2.5, {110, 180, 230, 255});
  }
  rings.clip_to(horns);
  horns.draw(rings, 0, 0);
  finish(c, horns);
  // The furry body with a great shaggy mane.
  Canvas body(c.w(), c.h());
  furry(body, 180 + j, 170 + b * 0.5, 104 + b, 96 + b, 18, 26, fur);
  Canvas shape(c.w(), c.h());
  furry(shape, 180 + j, 170 + b * 0.5, 104 + b, 96 + b, 18, 26, kWhite);
  Canvas under(c.w(), c.h());
  under.gradient_v(0, 170, c.w(), 280, alpha(fur_dark, 0), fur_dark);
  under.clip_to(shape);
  body.draw(under, 0, 0);
  // Shaggy strands.
  for (int i = 0; i < 12; ++i) {
    const double x = 150 + (i % 4) * 30 + (i / 4) * 12 + j, y = 112 + (i / 4) * 40 + (i % 2) * 8;
    body.line(x, y, x - 5, y + 16, 3, fur_dark);
    body.line(x + 8, y + 2, x + 4, y + 16, 3, fur_dark);
  }
  light_on(body, shape, 150 + j, 110, 90, alpha(kWhite, 200));
  finish(c, body, 3, 0.3);
  // The other arm, with claws, hanging at its side.
  Canvas arm2(c.w(), c.h());
  furry(arm2, 236 + j, 236, 26, 24, 8, 10, fur);
  arm2.fill_ellipse(226 + j, 258, 20, 12, skin);
  finish(c, arm2, 3, 0.3);
  for (int i = 0; i < 3; ++i)
    c.fill_polygon({{210 + j + i * 12, 262}, {214 + j + i * 12, 276}, {219 + j + i * 12, 262}},
                   {230, 245, 255, 255});
  // The raised arm, holding an ice boulder at the launcher; empty just after the throw.
  const double back = q.raise * 14;
  const double hx = kPortX + 20 + back, hy = kPortY + 22 - q.raise * 14 + q.kick * 14;
  Canvas arm(c.w(), c.h());
  arm.line(116, 156, 72 + back * 0.5, 150, 38, fur);
  arm.line(72 + back * 0.5, 150, hx, hy, 32, fur);
  for (int i = 0; i < 5; ++i) {
    const double t = i / 4.0;
    arm.fill_circle(72 + back * 0.5 + (hx - 72 - back * 0.5) * t - 14, 150 + (hy - 150) * t, 10,
                    fur);
  }
  arm.fill_ellipse(hx, hy, 18, 15, skin);
  finish(c, arm, 3, 0.3);
  if (!q.thrown) {
    const double bx = kPortX + back * 0.9, by = kPortY - q.raise * 14;
    Canvas rock(c.w(), c.h());
    Pts jag;
    for (int i = 0; i < 9; ++i) {
      const double r = i % 2 ? 15 : 21;
      jag.push_back(foe::on_ellipse(bx, by, r, r * 0.9, i * 40.0 + 10));
    }
    rock.fill_polygon(jag, {170, 225, 255, 255});
    light_on(rock, rock, bx - 6, by - 6, 16, alpha(kWhite, 230));
    finish(c, rock, 2);
  }
  // The face: dark blue skin, a heavy brow, glowing eyes and a maw with tusks.
  Canvas face(c.w(), c.h());
  face.fill_ellipse(122 + j * 0.5, 198, 60, 54, skin);
  light_on(face, face, 104, 176, 50, alpha({140, 180, 235, 255}, 220));
  finish(c, face, 3, 0.2);
  const double open = q.mouth;
  Canvas mouth(c.w(), c.h());
  mouth.fill_round_rect(kMouthX - 38, 222, kMouthX + 34, 234 + open * 28, 10 + open * 6,
                        {40, 20, 60, 255});
  if (open > 0.1)
    mouth.fill_ellipse(kMouthX, 238 + open * 14, 20, 6 + open * 4, {200, 80, 120, 255});
  mouth.outline(kInk, 3);
  c.draw(mouth, 0, 0);
  for (int i = 0; i < 6; ++i) {
    const double mx = kMouthX - 34 + i * 12;
    c.fill_polygon({{mx, 222}, {mx + 5, 233 + open * 5}, {mx + 10, 222}}, {220, 245, 255, 255});
  }
  // Tusks from the lower jaw.
  for (double tx : {kMouthX - 30.0, kMouthX + 26.0}) {
    Canvas tusk(c.w(), c.h());
    tusk.fill_polygon({{tx - 6, 236 + open * 28}, {tx, 210 + open * 22}, {tx + 6, 236 + open * 28}},
                      {245, 250, 255, 255});
    tusk.outline(kInk, 2);
    c.draw(tusk, 0, 0);
  }
  boss_eyes(c, 98, 186, 14, 144, 182, 13, q, {200, 250, 255, 255}, {0, 150, 230, 255});
  foe::glow(c, 98, 188, 12, alpha({120, 230, 255, 255}, 140 * q.fury));
  foe::glow(c, 144, 184, 12, alpha({120, 230, 255, 255}, 140 * q.fury));
  Canvas brow(c.w(), c.h());
  brow.fill_polygon({{72, 160},
                     {122, 170 + q.fury * 5},
                     {168, 156},
                     {170, 168},
                     {122, 182 + q.fury * 5},
                     {72, 172}},
                    fur_dark);
  finish(c, brow, 2, 0.3);
  // Frost swirling round it.
  for (int i = 0; i < 5; ++i) {
    const double t = std::fmod(i * 0.21 + (q.breath + 1) * 0.05, 1.0);
    sparkle(c, 30 + i * 62, 40 + std::fmod(i * 97.0, 200.0) - t * 20, 6,
            static_cast<int>(220 * std::sin(t * kPi + 0.3)));
  }
  attack_glows(c, q, {170, 230, 255, 255}, {120, 220, 255, 255});
}

// ---- world 4: the pumpkin ghost ----------------------------------------------------------

void paint_pumpkin(Canvas& c, const Pose& q) {
  const double j = q.jolt, b = q.breath * 2;
  const RGBA orange{250, 140, 30, 255};
  const RGBA rib{200, 90, 20, 255};
  const RGBA light{255, 236, 120, 255};
  aura(c, {150, 90, 255, 255}, q.breath);
  // The ghostly cloak, tattered, streaming back.
  Canvas cloak(c.w(), c.h());
  cloak.fill_polygon({{90, 190},
                      {240, 120},
                      {310 + j, 200},
                      {314 + j, 262 + q.flap * 6},
                      {278 + j, 246},
                      {262 + j, 300 + q.flap * 8},
                      {226 + j, 264},
                      {200 + j, 312 - q.flap * 6},
                      {170, 268},
                      {140, 306 + q.flap * 6},
                      {120, 262}},
                     {110, 80, 190, 210});
  cloak.outline(alpha(kInk, 230), 3);
  c.draw(cloak, 0, 0);
  // The pumpkin with its ribs.
  Canvas p(c.w(), c.h());
  p.fill_ellipse(166 + j, 164 + b * 0.5, 124 + b, 104 + b, orange);
  p.radial(130 + j, 120, 110, {255, 190, 80, 255}, orange);
  for (int i = -2; i <= 2; ++i) {
    if (i == 0) continue;
    p.arc(166 + j + i * 60, 164, 110, 4, i < 0 ? 120 : -60, i < 0 ? 240 : 60, alpha(rib, 200));
  }
  Canvas body_mask(c.w(), c.h());
  body_mask.fill_ellipse(166 + j, 164 + b * 0.5, 124 + b, 104 + b, kWhite);
  p.clip_to(body_mask);
  finish(c, p);
  // The stem: a crooked chimney leaning to the upper left, the launcher at its mouth.
  const double sx = kPortX + q.raise * 8 + q.kick * 10, sy = kPortY - q.raise * 10 + q.kick * 6;
  Canvas stem(c.w(), c.h());
  stem.line(120, 72, 78, 64 - q.raise * 4, 22, {110, 120, 50, 255});
  stem.line(78, 64 - q.raise * 4, sx + 6, sy, 20, {110, 120, 50, 255});
  stem.fill_circle(sx + 2, sy, 12, {130, 140, 60, 255});
  // A curl of vine and a leaf.
  stem.arc(150, 62, 16, 5, 180, 450, {90, 150, 60, 255});
  stem.fill_polygon(foe::ellipse_pts(186, 56, 22, 10, -20), {90, 170, 60, 255});
  finish(c, stem, 3);
  c.fill_circle(sx + 2, sy, 6, {40, 30, 30, 255});
  // The carved face, lit from inside.
  const double flicker = 0.85 + 0.15 * std::sin(q.flap * 3);
  const RGBA lit =
      alpha(mix(light, {255, 255, 235, 255}, std::max(q.charge, q.fury * 0.5)), 255 * flicker);
  // Ghostly hands reaching out from under it, clawed.
  for (int k = 0; k < 2; ++k) {
    const double hx = k ? 212 + j : 52, hy = k ? 284 : 262, reach = q.mouth * 10 * (k ? 0.5 : 1);
    Canvas hand(c.w(), c.h());
    hand.line(hx + 40, hy - 40, hx - reach * 0.5, hy, 22, {140, 110, 220, 220});
    hand.fill_ellipse(hx - reach, hy + 2, 18, 14, {150, 120, 230, 230});
    for (int i = 0; i < 4; ++i) {
      const double a = (150 + i * 22) * kPi / 180;
      hand.line(hx - reach, hy + 2, hx - reach + std::cos(a) * 28, hy + 2 + std::sin(a) * 26 + 8, 7,
                {150, 120, 230, 230});
    }
    hand.outline(alpha(kInk, 230), 3);
    c.draw(hand, 0, 0);
  }
  Canvas face(c.w(), c.h());
  const double slant = q.fury * 8;
  face.fill_polygon({{60, 120 + slant}, {112, 140}, {74, 164}}, lit);
  face.fill_polygon({{196, 118 + slant}, {142, 138}, {180, 164}}, lit);
  const double open = q.mouth * 34;
  Pts grin{{50, 196}};
  for (int i = 0; i <= 8; ++i)
    grin.emplace_back(58 + i * 19, 196 + (i % 2 ? 14 : 0) - (i == 4 ? 4 : 0));
  grin.emplace_back(214, 192);
  for (int i = 8; i >= 0; --i) {
    const double y = 232 + open + (i % 2 ? -10 : 0) + (i > 2 && i < 6 ? 8 : 0);
    grin.emplace_back(58 + i * 19, y);
  }
  face.fill_polygon(grin, lit);
  face.outline({120, 50, 20, 255}, 3);
  c.draw(face, 0, 0);
  c.fill_polygon({{74, 140}, {96, 146}, {80, 156}}, {255, 90, 30, 255});  // burning pupils
  c.fill_polygon({{180, 140}, {158, 146}, {174, 156}}, {255, 90, 30, 255});
  foe::glow(c, 130, 210, 80, alpha({255, 200, 80, 255}, 70));
  // Embers drifting round it.
  for (int i = 0; i < 4; ++i) {
    const double t = std::fmod(i * 0.27 + (q.flap + 1) * 0.1, 1.0);
    sparkle(c, 40 + i * 80, 300 - t * 60 - i * 30, 5, static_cast<int>(200 * std::sin(t * kPi)));
  }
  attack_glows(c, q, {255, 160, 40, 255}, {255, 200, 60, 255});
}

// ---- world 5: the cake tyrant ------------------------------------------------------------

void paint_cake(Canvas& c, const Pose& q) {
  const double j = q.jolt, b = q.breath * 2;
  const RGBA choc{115, 62, 45, 255};
  const RGBA pink{245, 130, 180, 255};
  const RGBA cream{255, 240, 245, 255};
  aura(c, {255, 60, 120, 255}, q.breath);
  // Chocolate bat wings at the back.
  Canvas wings(c.w(), c.h());
  for (int s = 0; s < 2; ++s) {
    const double wx = 236 + s * 30 + j, wy = 140 + s * 26, k = q.flap * 16 * (s ? -1 : 1);
    wings.fill_polygon({{wx - 30, wy + 10},
                        {wx + 20, wy - 110 - k},
                        {wx + 40, wy - 80 - k},
                        {wx + 50, wy - 50 - k * 0.6},
                        {wx + 70, wy - 40 - k * 0.5},
                        {wx + 64, wy - 6 - k * 0.3},
                        {wx + 80, wy + 10},
                        {wx + 40, wy + 20},
                        {wx + 40, wy + 46},
                        {wx - 10, wy + 36}},
                       s ? darker(choc, 0.25) : choc);
  }
  finish(c, wings);
  // Three tiers, chocolate, strawberry and chocolate, with icing dripping down.
  auto tier = [&](double x1, double y1, double x2, double y2, RGBA body, RGBA icing) {
    Canvas t(c.w(), c.h());
    t.fill_round_rect(x1 + j, y1, x2 + j, y2, 14, body);
    t.gradient_v(x1 + j, y1, x2 + j, y1 + (y2 - y1) * 0.4, lighter(body, 0.25), body);
    Canvas mask(c.w(), c.h());
    mask.fill_round_rect(x1 + j, y1, x2 + j, y2, 14, kWhite);
    Canvas drip(c.w(), c.h());
    drip.fill_rect(x1 + j, y1, x2 + j, y1 + 12, icing);
    for (double x = x1 + 16; x < x2 - 10; x += 26) {
      const double len = 10 + std::fmod(x * 7.3, 14.0);
      drip.fill_round_rect(x + j - 6, y1, x + j + 6, y1 + 12 + len, 6, icing);
    }
    drip.clip_to(mask);
    t.draw(drip, 0, 0);
    finish(c, t);
  };
  tier(30, 186 + b, 300, 300, choc, pink);
  tier(64, 120 + b * 0.6, 270, 196 + b, pink, cream);
  tier(104, 62 + b * 0.3, 236, 128 + b * 0.6, choc, cream);
  // Sprinkles.
  const RGBA sprinkle[] = {
      {255, 230, 60, 255}, {90, 200, 255, 255}, {120, 230, 120, 255}, {255, 255, 255, 255}};
  for (int i = 0; i < 16; ++i) {
    const double x = 80 + std::fmod(i * 67.0, 180.0), y = 136 + std::fmod(i * 23.0, 50.0) + b * 0.6;
    const double a = i * 40.0 * kPi / 180;
    c.line(x + j, y, x + j + std::cos(a) * 6, y + std::sin(a) * 6, 3, sprinkle[i % 4]);
  }
  // Candles, and the candy-cane cannon aimed to the upper left.
  for (int i = 0; i < 3; ++i) {
    const double x = 150 + i * 32 + j;
    Canvas candle(c.w(), c.h());
    candle.fill_round_rect(x - 6, 30 + b * 0.3, x + 6, 66 + b * 0.3, 3, i == 1 ? pink : cream);
    finish(c, candle, 2);
    const double fl = std::sin(q.flap * 2 + i) * 2;
    c.fill_ellipse(x + fl * 0.5, 22 + b * 0.3, 5, 9, {255, 190, 40, 255});
    c.fill_ellipse(x + fl * 0.5, 25 + b * 0.3, 2.5, 4.5, {255, 250, 200, 255});
  }
  const double cx = kPortX + q.raise * 10 + q.kick * 12, cy = kPortY - q.raise * 12 + q.kick * 8;
  Canvas cane(c.w(), c.h());
  cane.line(130, 108, cx + 8, cy + 2, 26, cream);
  Canvas stripes(c.w(), c.h());
  for (int i = 0; i < 6; ++i) {
    const double t = i / 6.0;
    const double x = 130 + (cx + 8 - 130) * t, y = 108 + (cy + 2 - 108) * t;
    stripes.line(x - 8, y - 12, x + 4, y + 12, 7, {230, 40, 60, 255});
  }
  stripes.clip_to(cane);
  cane.draw(stripes, 0, 0);
  cane.fill_circle(cx + 2, cy, 15, {230, 40, 60, 255});
  finish(c, cane);
  c.fill_circle(cx + 2, cy, 8, {60, 20, 30, 255});
  // The cherry on top.
  Canvas cherry(c.w(), c.h());
  cherry.line(216 + j, 48, 230 + j, 24, 4, {80, 140, 50, 255});
  cherry.fill_circle(212 + j, 54, 14, {220, 30, 50, 255});
  finish(c, cherry, 2);
  c.fill_circle(207 + j, 49, 4, alpha(kWhite, 210));
  // The face: red eyes on the strawberry tier, a toothy maw on the bottom one.
  boss_eyes(c, 114, 158, 20, 176, 154, 19, q, {255, 240, 200, 255}, {210, 20, 40, 255});
  foe::glow(c, 114, 160, 14, alpha({255, 40, 60, 255}, 120 + 100 * q.fury));
  foe::glow(c, 176, 156, 14, alpha({255, 40, 60, 255}, 120 + 100 * q.fury));
  Canvas brows(c.w(), c.h());
  brows.fill_polygon({{88, 126}, {140, 140 + q.fury * 4}, {138, 150 + q.fury * 4}, {86, 138}},
                     choc);
  brows.fill_polygon({{204, 122}, {152, 138 + q.fury * 4}, {154, 148 + q.fury * 4}, {206, 134}},
                     choc);
  finish(c, brows, 2);
  const double open = q.mouth * 30;
  Canvas mouth(c.w(), c.h());
  mouth.fill_polygon({{kMouthX - 56, 218},
                      {kMouthX + 54, 214},
                      {kMouthX + 40, 240 + open},
                      {kMouthX - 40, 244 + open}},
                     {70, 20, 30, 255});
  if (q.mouth > 0.1)
    mouth.fill_ellipse(kMouthX, 240 + open * 0.8, 26, 5 + open * 0.2, {230, 90, 130, 255});
  mouth.outline(kInk, 3);
  c.draw(mouth, 0, 0);
  for (int i = 0; i < 7; ++i) {
    const double mx = kMouthX - 52 + i * 15.5, top = 218 - i * 0.6;
    c.fill_polygon({{mx, top}, {mx + 7, top + 14}, {mx + 14, top}}, cream);
    c.fill_polygon({{mx + 6, 242 + open - i * 0.4},
                    {mx + 12, 230 + open - i * 0.4},
                    {mx + 18, 242 + open - i * 0.4}},
                   cream);
  }
  attack_glows(c, q, {255, 120, 160, 255}, {255, 90, 160, 255});
}

using BossPainter = void (*)(Canvas&, const Pose&);
const BossPainter kBosses[5] = {paint_hornet, paint_scorpion, paint_yeti, paint_pumpkin,
                                paint_cake};

// The flash of the main attack, following the boss's mouth: its origin is the mouth and
// it bursts to the left.
constexpr int kFlashFrames = 16;

void paint_attack_flash(Canvas& c, int f) {
  const double t = static_cast<double>(f) / kFlashFrames;
  const double cx = 170, cy = 90;  // the burst's centre, 40 left of the mouth
  const double fade = 1 - smooth(span(t, 0.3, 1));
  const double grow = smooth(span(t, 0, 0.5));
  c.ring(cx, cy, 20 + grow * 44, 10 * fade + 1, alpha({255, 140, 210, 255}, 230 * fade));
  foe::glow(c, cx, cy, 40 + grow * 40, alpha({255, 80, 160, 255}, 180 * fade));
  for (int i = 0; i < 8; ++i) {
    const double a = (135 + i * 13.0) * kPi / 180;
    const double r1 = 24 + grow * 56, r2 = r1 + 22 * fade + 6;
    c.line(cx + std::cos(a) * r1, cy - std::sin(a) * r1, cx + std::cos(a) * r2,
           cy - std::sin(a) * r2, 5 * fade + 1, alpha({255, 230, 150, 255}, 255 * fade));
  }
  if (t < 0.4) {
    const double s = 1 - t / 0.4;
    c.star(cx + 10, cy, 50 * s + 14, 14 * s + 5, 8, 0, alpha({255, 255, 240, 255}, 255 * s));
  }
}

// ---- the bosses' own lobs -------------------------------------------------------------
// The lob of bosses 3 to 5 in their world's look, with the geometry of `bul9_s` (64 x 40,
// origin (34, 20)), drawn pointing right: it is turned along its flight.

// World 3: a jagged boulder of ice shedding frost.
void paint_ice_lob(Canvas& c, int f) {
  for (int i = 0; i < 3; ++i) {
    const double t = std::fmod(i / 3.0 + f / 8.0, 1.0);
    sparkle(c, 18 - t * 16, 20 + (i - 1) * 7, 4, static_cast<int>(230 * (1 - t)));
  }
  Canvas p(c.w(), c.h());
  Pts jag;
  const double rs[] = {17, 15, 16.5, 13.5, 17.5, 15.5, 14, 16, 17, 14.5};
  for (int i = 0; i < 10; ++i)
    jag.push_back(foe::on_ellipse(38, 20, rs[i], rs[i] * 0.9, i * 36.0 + f * 9));
  p.fill_polygon(jag, {160, 220, 255, 255});
  light_on(p, p, 33, 14, 14, alpha(kWhite, 230));
  finish(c, p, 2);
}

// World 4: a little jack-o'-lantern trailing fire.
void paint_pumpkin_lob(Canvas& c, int f) {
  const double flick = f % 2 ? 3 : 0;
  Canvas fire(c.w(), c.h());
  fire.fill_polygon({{30, 8}, {2 - flick, 20}, {30, 32}}, {255, 140, 30, 255});
  fire.outline({170, 50, 20, 255}, 1);
  c.draw(fire, 0, 0);
  c.fill_polygon({{30, 13}, {12 - flick, 20}, {30, 27}}, {255, 230, 120, 255});
  Canvas p(c.w(), c.h());
  p.fill_ellipse(40, 21, 16, 14, {250, 140, 30, 255});
  p.line(46, 8, 50, 4, 4, {110, 120, 50, 255});
  light_on(p, p, 35, 15, 14, alpha({255, 200, 110, 255}, 220));
  finish(c, p, 2);
  c.fill_polygon({{34, 14}, {40, 17}, {35, 20}}, {255, 240, 120, 255});
  c.fill_polygon({{46, 14}, {40, 17}, {45, 20}}, {255, 240, 120, 255});
  c.fill_polygon({{32, 24}, {48, 24}, {44, 29}, {40, 26}, {36, 29}}, {255, 240, 120, 255});
}

// World 5: a cherry bomb with a sparkling stem for a fuse.
void paint_cherry_lob(Canvas& c, int f) {
  Canvas p(c.w(), c.h());
  p.line(36, 12, 14, 16, 4, {80, 140, 50, 255});
  p.fill_circle(40, 22, 14, {220, 30, 60, 255});
  light_on(p, p, 35, 16, 12, alpha({255, 140, 160, 255}, 230));
  finish(c, p, 2);
  c.fill_ellipse(36, 16, 4, 2.5, alpha(kWhite, 210));
  sparkle(c, 13, 16, 6 + (f % 2) * 2, 240);
  foe::glow(c, 13, 16, 8, alpha({255, 220, 100, 255}, 200));
}

// ---- sounds ------------------------------------------------------------------------------

rt::Samples big_bang() {  // bah3_so: the boss's last explosion
  rt::Samples rumble = synth::noise_burst(1.6, 600, 0.6);
  rt::Samples crackle = synth::noise_burst(0.5, 0, 0.15);
  synth::highpass(crackle, 2500);
  rt::Samples s = synth::mix(
      {synth::Part{rumble}, synth::Part{synth::blip(95, 28, 0.9, synth::Wave::sine, 0.8)},
       synth::Part{synth::noise_burst(0.7, 1500, 0.45), 0.18},
       synth::Part{synth::blip(120, 40, 0.5, synth::Wave::triangle, 0.5), 0.18},
       synth::Part{crackle, 0.05}});
  synth::echo(s, 0.22, 0.3, 2);
  synth::fade_out(s, 0.4);
  synth::normalize(s, 0.92);
  return synth::finish(std::move(s));
}

rt::Samples boss_blast() {  // bossb1_so: the main attack, a growl and a blast
  return synth::finish(
      synth::mix({synth::Part{foe::growl(120, 70, 0.45, 0.5, {0.01, 0.1, 0.7, 0.15}, 28, 1.5, 800)},
                  synth::Part{synth::noise_burst(0.35, 1600, 0.45)},
                  synth::Part{synth::blip(260, 110, 0.22, synth::Wave::square, 0.25)}}));
}

rt::Samples boss_lob() {  // bossb2_so: a mortar's thump and the whistle of the lob
  rt::Samples whistle = synth::blip(800, 1700, 0.4, synth::Wave::sine, 0.18);
  rt::Samples s =
      synth::mix({synth::Part{synth::blip(170, 45, 0.28, synth::Wave::sine, 0.85)},
                  synth::Part{synth::noise_burst(0.16, 900, 0.45)}, synth::Part{whistle, 0.06}});
  synth::normalize(s, 0.85);
  return synth::finish(std::move(s));
}

}  // namespace

void add_boss_art(Book& b) {
  for (int world = 1; world <= 5; ++world) {
    const std::string n = world == 1 ? "" : std::to_string(world);
    const BossPainter paint = kBosses[world - 1];
    auto sprite = [&](const std::string& name, int frames, Pose (*pose)(int)) {
      b.sprite(sprite_info(name, kSize, kSize, kSize / 2.0, kSize / 2.0, 44, 40, 296, 296, frames),
               [paint, pose](Canvas& c, int f) { paint(c, pose(f)); });
    };
    sprite("boss" + n + "_s", kIdleFrames, idle_pose);
    sprite("boss" + n + "b_s", kAttackFrames, attack_pose);
    sprite("boss" + n + "c_s", kAttackFrames, lob_pose);
  }
  // The lobs of bosses 3, 4 and 5.
  const std::pair<const char*, SpritePainter> lobs[] = {
      {"lob3_s", paint_ice_lob}, {"lob4_s", paint_pumpkin_lob}, {"lob5_s", paint_cherry_lob}};
  for (const auto& [name, paint] : lobs)
    b.sprite(sprite_info(name, 64, 40, 34, 20, 14, 9, 58, 31, 4), paint);
  // The attack flash of `bossb`; its own name would be the main attack's sprite.
  b.sprite(sprite_info("bossflash_s", 240, 180, 210, 90, 0, 0, 239, 179, kFlashFrames),
           paint_attack_flash);

  const std::pair<const char*, SoundSynth> sounds[] = {
      {"bah3_so", big_bang}, {"bossb1_so", boss_blast}, {"bossb2_so", boss_lob}};
  for (const auto& [name, make] : sounds) b.sound({name}, make);
}

}  // namespace art
