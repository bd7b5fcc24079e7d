// The art of the upgrade shop: the five row badges `up1_s` (energy, lives, shield,
// immunity, gun), the empty and the filled step `up2_s` / `up3_s`, the buy button `up4_s`,
// the back button `but_upgrade_s`, the shop's backdrop and the purchase chime `shop_so`.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "assets/art.h"
#include "assets/idioms.h"
#include "assets/synth.h"

namespace art {
namespace {

constexpr RGBA kWhite{255, 255, 255, 255};

using Pts = std::vector<std::pair<double, double>>;

RGBA with_alpha(RGBA c, int a) {
  // Clamping comes before the narrowing cast, so 300 becomes 255 instead of wrapping round to 44.
  c.a = static_cast<std::uint8_t>(std::clamp(a, 0, 255));
  return c;
}

// The cartoon finish of one part: light from the top left, then the dark rim.
void finish(Canvas& dst, Canvas& part, double x = 0, double y = 0) {
  // Works on the part in place, so it must be complete and is finished just once. The rim takes 3
  // pixels outside the shape, which therefore has to stay that far from the canvas edge.
  part.shade(-1, -1, 0.35);
  part.outline(kInk, 3);
  dst.draw(part, x, y);
}


// ---- row badges ----------------------------------------------------------------------------
// 100 x 100: a round plate in the row's colour with its sign on it.

void sign_bolt(Canvas& p) {
  p.fill_polygon({{56, 14}, {26, 54}, {46, 54}, {38, 88}, {76, 40}, {54, 40}, {66, 14}},
                 {255, 215, 30, 255});
}

void sign_heart(Canvas& p) {
  const RGBA red{235, 40, 70, 255};
  // The circles overlap in the middle, from x 46 to 54, and with the triangle they merge into one
  // red shape. The highlight fades to the same red, so its edge doesn't show.
  p.fill_circle(36, 40, 18, red);
  p.fill_circle(64, 40, 18, red);
  p.fill_polygon({{19, 48}, {81, 48}, {50, 84}}, red);
  p.radial(36, 36, 15, {255, 130, 150, 255}, red);
}

void sign_shield(Canvas& p) {
  const Pts shape{{20, 22}, {50, 14}, {80, 22}, {78, 54}, {50, 88}, {22, 54}};
  banded_shield(p, shape, 43, 0, 57, 100, 0, 40, 100, 52);
}

void sign_star(Canvas& p) {
  p.star(50, 53, 38, 16, 5, -90, {255, 200, 30, 255});
  p.star(50, 53, 21, 10, 5, -90, {255, 240, 140, 255});
}

void sign_gun(Canvas& p) {
  // The four pieces overlap and share one canvas, so the finish in paint_badge puts a single rim
  // round the whole sign and none between the pieces.
  p.fill_round_rect(14, 34, 74, 54, 8, {90, 90, 110, 255});     // the body
  p.fill_round_rect(68, 38, 88, 50, 4, {150, 150, 170, 255});   // the muzzle
  p.fill_polygon({{24, 50}, {42, 50}, {36, 80}, {18, 80}}, {200, 90, 40, 255});  // the grip
  p.fill_round_rect(26, 26, 54, 36, 4, {255, 190, 40, 255});    // the sight
}

void paint_badge(Canvas& c, int frame) {
  // Pairs a plate colour with the function that paints its sign; the position in the table below
  // is the frame number, so the order there decides which shop row gets which badge.
  struct Look {
    RGBA plate;
    void (*sign)(Canvas&);
  };
  const Look looks[] = {
      {{150, 90, 230, 255}, sign_bolt},   {{255, 150, 190, 255}, sign_heart},
      {{120, 210, 255, 255}, sign_shield}, {{255, 160, 70, 255}, sign_star},
      {{120, 215, 110, 255}, sign_gun},
  };
  // A frame outside 0 to 4 falls back to the nearest badge instead of reading past the table. A
  // new badge needs a new upper limit here and a higher frame count where up1_s is added.
  const Look& look = looks[std::clamp(frame, 0, 4)];
  Canvas plate(c.w(), c.h());
  plate.radial(44, 42, 46, lighter(look.plate, 0.35), look.plate);
  Canvas disc(c.w(), c.h());
  disc.fill_circle(50, 50, 44, kWhite);
  // The disc serves only as a stencil and its white never reaches the picture. The ring comes
  // afterwards and covers radii 38 to 42, inside the disc's 44.
  plate.clip_to(disc);
  plate.ring(50, 50, 40, 4, with_alpha(kWhite, 110));
  finish(c, plate);
  // The sign gets a canvas and a finish of its own after the plate is down, so it has its own rim
  // on top of the plate.
  Canvas sign(c.w(), c.h());
  look.sign(sign);
  finish(c, sign);
  c.fill_ellipse(32, 28, 7, 4, with_alpha(kWhite, 200));
}

// ---- steps ----------------------------------------------------------------------------------
// 120 x 84: an empty socket, and the candy bar that fills it.

void paint_slot(Canvas& c) {
  Canvas s(c.w(), c.h());
  s.fill_round_rect(6, 8, 114, 76, 18, {70, 30, 90, 170});
  Canvas inner(c.w(), c.h());
  inner.gradient_v(12, 14, 108, 70, {40, 14, 56, 200}, {100, 50, 120, 160});
  Canvas mask(c.w(), c.h());
  mask.fill_round_rect(12, 14, 108, 70, 13, kWhite);
  inner.clip_to(mask);
  s.draw(inner, 0, 0);
  // Two rims of 2 pixels each need 4, and the socket leaves 6 at the sides and 8 above and below.
  s.outline({{with_alpha(kWhite, 150), 2}, {with_alpha(kInk, 200), 2}});
  c.draw(s, 0, 0);
}

void paint_step(Canvas& c) {
  // Two pixels in on every side from the socket's inner field, which runs from 12, 14 to 108, 70.
  // Both pictures are 120 x 84, so the bar fits its socket when they are drawn at the same
  // position.
  const double x1 = 14, y1 = 16, x2 = 106, y2 = 68;
  Canvas bar(c.w(), c.h());
  bar.gradient_v(x1, y1, x2, y2, {255, 140, 190, 255}, {225, 40, 110, 255});
  Canvas stripes(c.w(), c.h());
  // The stripes move 52 to the right over the bar's height of 52, a slope of 45 degrees. Starting
  // at -40 puts the first one's top at x 12, so the bar's left end is covered too.
  for (double x = -40; x < 140; x += 26) {
    stripes.fill_polygon({{x, y2}, {x + 12, y2}, {x + 12 + 52, y1}, {x + 52, y1}}, {255, 245, 250, 235});
  }
  Canvas mask(c.w(), c.h());
  mask.fill_round_rect(x1, y1, x2, y2, 14, kWhite);
  bar.draw(stripes, 0, 0);
  // One clip after the stripes are drawn trims them and the gradient to the same rounded shape,
  // and it must come before the finish, whose rim follows that shape.
  bar.clip_to(mask);
  finish(c, bar);
  c.fill_round_rect(x1 + 10, y1 + 5, x2 - 10, y1 + 15, 5, with_alpha(kWhite, 120));
  sparkle(c, x1 + 12, y1 + 10, 7, 230);
}

// ---- buttons --------------------------------------------------------------------------------

// A glossy pill; frame 1 pressed: darker and pushed down, on no base.
struct Pill {
  double x1, y1, x2, y2;
};

// Returns the box of the pill as painted for this frame. The callers centre their signs on it and
// not on the canvas, so a sign stays with the pill in both frames. The sparkle is dimmer when the
// pill is down.
Pill paint_pill(Canvas& c, int frame, RGBA top, RGBA bottom) {
  const PillBox g = paint_glossy_pill(c, frame, top, bottom);
  const Pill p{g.x1, g.y1, g.x2, g.y2};
  sparkle(c, p.x1 + g.r * 0.6, p.y1 + (p.y2 - p.y1) * 0.3, 7, g.down ? 120 : 220);
  return p;
}

// The buy button: a green pill with a plus.
void paint_buy(Canvas& c, int frame) {
  const Pill p = paint_pill(c, frame, {130, 240, 110, 255}, {30, 170, 70, 255});
  const double cx = (p.x1 + p.x2) / 2, cy = (p.y1 + p.y2) / 2;
  // The plus has its own canvas so that the outline runs round it and not round the pill. Both
  // bars are in place before that, so no ink crosses the middle.
  Canvas plus(c.w(), c.h());
  plus.fill_round_rect(cx - 30, cy - 9, cx + 30, cy + 9, 6, kWhite);
  plus.fill_round_rect(cx - 9, cy - 30, cx + 9, cy + 30, 6, kWhite);
  plus.outline(kInk, 3);
  c.draw(plus, 0, 0);
}

// The back button: a violet pill with an arrow to the left.
void paint_back(Canvas& c, int frame) {
  const Pill p = paint_pill(c, frame, {210, 150, 255, 255}, {130, 60, 210, 255});
  // The arrow is scaled by the pill's height s: the head is 0.6 s tall, the shaft 0.24 s, and the
  // whole spans 0.7 s from tip to tail.
  const double cx = (p.x1 + p.x2) / 2, cy = (p.y1 + p.y2) / 2, s = p.y2 - p.y1;
  Canvas k(c.w(), c.h());
  k.fill_polygon({{cx - s * 0.36, cy}, {cx - s * 0.02, cy - s * 0.3}, {cx - s * 0.02, cy - s * 0.12},
                  {cx + s * 0.34, cy - s * 0.12}, {cx + s * 0.34, cy + s * 0.12}, {cx - s * 0.02, cy + s * 0.12},
                  {cx - s * 0.02, cy + s * 0.3}},
                 kWhite);
  k.outline(kInk, 3);
  c.draw(k, 0, 0);
}

// ---- backdrop -------------------------------------------------------------------------------

void awning(Canvas& c) {
  const double W = c.w();
  const double h = 24, drop = 12, w = 80;
  const RGBA red{240, 70, 110, 255}, cream{255, 245, 235, 255};
  Canvas a(c.w(), c.h());
  // Goes on until a stripe would start beyond the right edge, so a width that is no multiple of 80
  // is still covered. At 1280 that makes 16 stripes, red first. The ellipses hang 12 below the
  // cloth and give it a scalloped hem.
  for (int i = 0; i * w < W; ++i) {
    const RGBA col = i % 2 ? cream : red;
    a.fill_rect(i * w, 0, (i + 1) * w, h, col);
    a.fill_ellipse(i * w + w / 2, h, w / 2, drop, col);
  }
  a.shade(0, -1, 0.2);
  a.outline(kInk, 3);
  c.draw(a, 0, 0);
}

void shelf(Canvas& c, double y) {
  Canvas s(c.w(), c.h());
  // Each shelf reaches 52 above and below y. With the caller's spacing of 115 that leaves 11
  // pixels between two shelves before their rims.
  s.fill_round_rect(8, y - 52, 1046, y + 52, 26, {255, 250, 240, 90});
  s.fill_round_rect(14, y + 30, 1040, y + 48, 9, {150, 80, 170, 70});
  s.outline(with_alpha(kWhite, 140), 3);
  c.draw(s, 0, 0);
}

// The shop's sign: a paper bag of sweets between the candy total and the energy bar.
void shop_bag(Canvas& c, double cx, double cy) {
  Canvas bag(c.w(), c.h());
  bag.arc(cx, cy - 26, 18, 6, 180, 360, {200, 60, 120, 255});  // the handle
  bag.fill_polygon({{cx - 40, cy - 24}, {cx + 40, cy - 24}, {cx + 46, cy + 34}, {cx - 46, cy + 34}},
                   {255, 120, 170, 255});
  bag.fill_rect(cx - 40, cy - 24, cx + 40, cy - 14, {255, 200, 225, 255});  // the fold
  // The sweet on its front.
  bag.fill_polygon({{cx - 10, cy + 6}, {cx - 26, cy - 4}, {cx - 26, cy + 16}}, {255, 230, 120, 255});
  bag.fill_polygon({{cx + 10, cy + 6}, {cx + 26, cy - 4}, {cx + 26, cy + 16}}, {255, 230, 120, 255});
  // Drawn after the two wrapper ends: their tips are 10 from the middle and the circle's radius is
  // 13, so it hides them.
  bag.fill_circle(cx, cy + 6, 13, {255, 200, 40, 255});
  bag.ring(cx, cy + 6, 7, 3, {255, 250, 220, 255});
  finish(c, bag);
  c.fill_ellipse(cx - 26, cy - 6, 4, 9, with_alpha(kWhite, 150));
  sparkle(c, cx + 52, cy - 30, 9, 230);
  sparkle(c, cx - 56, cy + 22, 6, 200);
}

void paint_backdrop(Canvas& c) {
  const double W = c.w(), H = c.h();
  c.gradient_v(0, 0, W, H, {255, 170, 200, 255}, {255, 214, 150, 255});
  // Soft rays from behind the shop's counter.
  const double far = (W + H) * 1.2;
  for (int i = 0; i < 16; ++i) {
    const double a0 = (i * 22.5 - 5) * kPi / 180, a1 = (i * 22.5 + 5) * kPi / 180;
    c.fill_polygon({{W / 2, H * 0.45}, {W / 2 + std::cos(a0) * far, H * 0.45 + std::sin(a0) * far},
                    {W / 2 + std::cos(a1) * far, H * 0.45 + std::sin(a1) * far}},
                   {255, 255, 255, 24});
  }
  // Candy hills at the foot.
  const RGBA hills[3] = {{255, 190, 220, 255}, {200, 240, 180, 255}, {255, 225, 170, 255}};
  // Layers are painted back to front, each 36 lower and 70 further right than the last. One canvas
  // per layer makes its circles merge into a single outlined ridge.
  for (int layer = 0; layer < 3; ++layer) {
    Canvas h(c.w(), c.h());
    for (int k = 0; k < 8; ++k) {
      const double x = -60 + k * 200 + layer * 70;
      // The remainders vary height and radius without random numbers, so the picture comes out the
      // same each time. In the first layer the radii begin 150, 187, 154.
      h.fill_circle(x, H - 40 + layer * 36 + (k % 3) * 14, 150 + (k * 37 + layer * 23) % 70, hills[layer]);
    }
    h.shade(-0.4, -1, 0.15);
    h.outline(with_alpha(kInk, 90), 3);
    c.draw(h, 0, 0);
  }
  // A lollipop by the back button.
  Canvas pop(c.w(), c.h());
  pop.fill_round_rect(1228, 470, 1240, 574, 5, {255, 250, 240, 255});
  pop.fill_circle(1234, 450, 36, {120, 210, 255, 255});
  pop.arc(1234, 450, 22, 8, 0, 300, {255, 255, 255, 255});
  pop.shade(-1, -1, 0.3);
  pop.outline(kInk, 3);
  c.draw(pop, 0, 0);
  // Five shelves, centred at 183, 298, 413, 528 and 643. They come after the hills and so lie over
  // them, and the awning and the bag follow on top.
  for (int r = 1; r <= 5; ++r) shelf(c, 183 + 115 * (r - 1));
  awning(c);
  shop_bag(c, 600, 78);
  const double spots[][3] = {{470, 70, 10}, {560, 96, 7}, {700, 64, 12}, {790, 100, 6},
                             {1110, 190, 9}, {1180, 300, 12}, {1100, 400, 7}, {1210, 560, 8}};
  for (const auto& s : spots) sparkle(c, s[0], s[1], s[2], 210);
}

// ---- sound ----------------------------------------------------------------------------------

// The purchase: a coin drop and a bright two-note chime.
rt::Samples chime() {
  // The second value of an entry is its start in seconds; the noise has none and comes first. 3136
  // is an octave above 1568 and starts together with 2093 at 0.1, so the dry sound ends at 0.42
  // seconds.
  rt::Samples s = synth::mix({{synth::noise_burst(0.05, 6000, 0.25)},
                              {synth::blip(1568, 1568, 0.09, synth::Wave::square, 0.28), 0.02},
                              {synth::blip(2093, 2093, 0.32, synth::Wave::sine, 0.45), 0.1},
                              {synth::blip(3136, 3136, 0.22, synth::Wave::sine, 0.15), 0.1}});
  // The echo lengthens the sound, so the fade comes after it to close the new tail, and the level
  // is set last, when nothing more will change it.
  synth::echo(s, 0.09, 0.35, 2);
  synth::fade_out(s, 0.08);
  synth::normalize(s, 0.6);
  return synth::finish(std::move(s));
}

}  // namespace

void add_shop_art(Book& b) {
  b.sprite(centred("up1_s", 100, 100, 5, 4), paint_badge);
  b.sprite(centred("up2_s", 120, 84), [](Canvas& c, int) { paint_slot(c); });
  b.sprite(centred("up3_s", 120, 84), [](Canvas& c, int) { paint_step(c); });
  b.sprite(centred("up4_s", 150, 96, 2, 6), paint_buy);
  b.sprite(centred("but_upgrade_s", 180, 110, 2, 6), paint_back);
  // The size matters to the painter: the shelves, the bag, the lollipop and the sparkles sit at
  // fixed positions meant for 1280 x 720, while the sky, rays and awning adapt to the canvas.
  b.background({"upgrade_bg", 1280, 720}, paint_backdrop);
  b.sound({"shop_so", false}, chime);
}

}  // namespace art
