// The art of the screens: the title and its mascot, the menu buttons, the level map with
// its road and level buttons, the victory and defeat panels, the nine bonus cards, the
// winner screen, the share picture, the room backdrops and the screens' two jingles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "assets/art.h"
#include "assets/idioms.h"
#include "assets/synth.h"
#include "screens/map_layout.h"

namespace art {
namespace {

// Paints the screens' sprites and backdrops with code and makes two short sounds, then hands them
// to a Book by name in the registering function at the end. Most painters work in layers: a shape
// goes on a scratch Canvas, lights and patterns are clipped to it, then it is shaded, outlined and
// drawn onto the target. That order matters, because an outline follows whatever the canvas holds
// at that moment. Words are built from stroke glyphs, measured first and drawn second with the
// same advance rule. Scattered decoration comes from seeded dice, so a seed repeats its sequence.
constexpr RGBA kWhiteC{255, 255, 255, 255};

// Takes the colour by value, so the caller's copy keeps its alpha. The clamp comes before the cast
// because a bare cast to 8 bits would wrap: 300 would turn into 44 instead of 255.
RGBA with_alpha(RGBA c, int a) {
  c.a = static_cast<std::uint8_t>(std::clamp(a, 0, 255));
  return c;
}

// A small deterministic random source for scattered decoration.
struct Dice {
  // The whole state of the generator. It must not be zero, since shifts and xors of zero give zero
  // again and each draw would be the same.
  std::uint32_t s;
  // The multiplier spreads neighbouring seeds such as 7 and 8 far apart, and the 1 keeps seed 0
  // from giving a zero state.
  explicit Dice(std::uint32_t seed) : s(seed * 2654435761u + 1) {}
  double next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Keeps the low 24 bits and divides by 2 to the 24th, so the result runs from 0 up to but not
    // including 1.
    return (s & 0xFFFFFF) / static_cast<double>(0x1000000);
  }
  // Each call uses up one draw, so adding or removing a call in a painter moves everything that
  // painter scatters afterwards.
  double range(double a, double b) { return a + (b - a) * next(); }
};

// ---- Lettering ---------------------------------------------------------------------------
// Capitals as round-capped strokes in a box one unit high; `width` is the advance.

struct Glyph {
  // In units of the cap height and measured between stroke centre lines, so the stroke's thickness
  // is not in it; the code that sets words adds that.
  double width = 0.7;
  std::vector<Stroke> strokes;
};

// Knows the capitals except Q, plus '!', '-', ':' and the space. Any other character, such as a
// digit or a small letter, comes out as a blank half a unit wide, so check new labels against the
// cases here.
Glyph glyph(char ch) {
  switch (ch) {
    case 'A':
      return {0.8, {ln(0, 1, 0.4, 0), ln(0.4, 0, 0.8, 1), ln(0.16, 0.62, 0.64, 0.62)}};
    case 'B':
      return {0.7,
              {ln(0, 0, 0, 1), ln(0, 0, 0.42, 0), ac(0.42, 0.24, 0.24, -90, 90),
               ln(0.42, 0.48, 0, 0.48), ln(0, 0.48, 0.44, 0.48), ac(0.44, 0.74, 0.26, -90, 90),
               ln(0.44, 1, 0, 1)}};
    case 'C':
      // Angles are in degrees with 0 at the right, and they turn clockwise because y grows
      // downward. Running from 45 to 315 leaves the opening on the right, and the ends reach 0.5 +
      // 0.5 * cos 45 = 0.85, which is the width.
      return {0.85, {ac(0.5, 0.5, 0.5, 45, 315)}};
    case 'D':
      return {0.8,
              {ln(0, 0, 0, 1), ln(0, 0, 0.3, 0), ln(0, 1, 0.3, 1), ac(0.3, 0.5, 0.5, -90, 90)}};
    case 'E':
      return {0.62, {ln(0, 0, 0, 1), ln(0, 0, 0.62, 0), ln(0, 0.5, 0.52, 0.5), ln(0, 1, 0.62, 1)}};
    case 'F':
      return {0.6, {ln(0, 0, 0, 1), ln(0, 0, 0.6, 0), ln(0, 0.5, 0.5, 0.5)}};
    case 'G':
      return {0.95, {ac(0.5, 0.5, 0.5, 0, 315), ln(0.55, 0.5, 1, 0.5)}};
    case 'H':
      return {0.72, {ln(0, 0, 0, 1), ln(0.72, 0, 0.72, 1), ln(0, 0.5, 0.72, 0.5)}};
    case 'I':
      // A width of 0 is right for a single upright: the stroke's thickness, added when the word is
      // set, is all the room it needs.
      return {0.0, {ln(0, 0, 0, 1)}};
    case 'J':
      return {0.6, {ln(0.6, 0, 0.6, 0.7), ac(0.3, 0.7, 0.3, 0, 180)}};
    case 'K':
      return {0.7, {ln(0, 0, 0, 1), ln(0.7, 0, 0, 0.58), ln(0.26, 0.4, 0.7, 1)}};
    case 'L':
      return {0.58, {ln(0, 0, 0, 1), ln(0, 1, 0.58, 1)}};
    case 'M':
      return {
          0.95,
          {ln(0, 1, 0, 0), ln(0, 0, 0.475, 0.62), ln(0.475, 0.62, 0.95, 0), ln(0.95, 0, 0.95, 1)}};
    case 'N':
      return {0.75, {ln(0, 1, 0, 0), ln(0, 0, 0.75, 1), ln(0.75, 1, 0.75, 0)}};
    case 'O':
      return {0.8,
              {ac(0.4, 0.4, 0.4, 180, 360), ac(0.4, 0.6, 0.4, 0, 180), ln(0, 0.4, 0, 0.6),
               ln(0.8, 0.4, 0.8, 0.6)}};
    case 'P':
      return {0.68,
              {ln(0, 0, 0, 1), ln(0, 0, 0.42, 0), ac(0.42, 0.26, 0.26, -90, 90),
               ln(0.42, 0.52, 0, 0.52)}};
    case 'R':
      return {0.7,
              {ln(0, 0, 0, 1), ln(0, 0, 0.42, 0), ac(0.42, 0.26, 0.26, -90, 90),
               ln(0.42, 0.52, 0, 0.52), ln(0.36, 0.52, 0.7, 1)}};
    case 'S':
      return {0.56, {ac(0.28, 0.26, 0.26, 90, 335), ac(0.28, 0.74, 0.26, -90, 155)}};
    case 'T':
      return {0.7, {ln(0, 0, 0.7, 0), ln(0.35, 0, 0.35, 1)}};
    case 'U':
      return {0.78, {ln(0, 0, 0, 0.6), ac(0.39, 0.6, 0.39, 0, 180), ln(0.78, 0.6, 0.78, 0)}};
    case 'V':
      return {0.8, {ln(0, 0, 0.4, 1), ln(0.4, 1, 0.8, 0)}};
    case 'W':
      return {1.1,
              {ln(0, 0, 0.25, 1), ln(0.25, 1, 0.55, 0.35), ln(0.55, 0.35, 0.85, 1),
               ln(0.85, 1, 1.1, 0)}};
    case 'X':
      return {0.72, {ln(0, 0, 0.72, 1), ln(0.72, 0, 0, 1)}};
    case 'Y':
      return {0.74, {ln(0, 0, 0.37, 0.5), ln(0.74, 0, 0.37, 0.5), ln(0.37, 0.5, 0.37, 1)}};
    case 'Z':
      return {0.75, {ln(0, 0, 0.75, 0), ln(0.75, 0, 0, 1), ln(0, 1, 0.75, 1)}};
    case '!':
      // The second stroke is almost without length, so its round caps alone make the dot. The
      // colon's two dots work the same way.
      return {0.0, {ln(0, 0, 0, 0.62), ln(0, 0.97, 0, 0.98)}};
    case '-':
      return {0.45, {ln(0, 0.55, 0.45, 0.55)}};
    case ':':
      return {0.0, {ln(0, 0.35, 0, 0.36), ln(0, 0.95, 0, 0.96)}};
    case ' ':
      return {0.32, {}};
    default:
      return {0.5, {}};
  }
}

// The point (x, y) is the corner of the glyph's box on the stroke centre lines. Half the thickness
// falls outside it, which is why callers start thick / 2 further in.
void stroke_glyph(Canvas& c, const Glyph& g, double x, double y, double h, double thick, RGBA col) {
  paint_strokes(c, g.strokes, x, y, h, thick, col);
}

// Gives the width from the outer edge of the first stroke to that of the last, without rims. For
// PLAY at height 50, thickness 14 and gap 8 that is 2.8 * 50 + 4 * 14 + 3 * 8 = 220. Empty text
// gives 0.
double word_width(const std::string& text, double h, double thick, double gap) {
  double w = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph g = glyph(text[i]);
    // A space has no strokes, so no thickness is added for it.
    w += text[i] == ' ' ? g.width * h : g.width * h + thick;
    // No gap after the last letter; counting one would push centred words to the left.
    if (i + 1 < text.size()) w += gap;
  }
  return w;
}

struct Lettering {
  double height = 40;                      // cap height
  double thick = 12;                       // stroke width
  double gap = 8;                          // between letters
  RGBA body = kWhiteC;                     // fill
  RGBA light{255, 255, 255, 0};            // a lighter top (alpha 0: none)
  std::vector<std::pair<RGBA, int>> rims;  // empty: a dark rim 4 pixels wide
  double shadow = 0;                       // drop shadow distance
};

// The words centred on (cx, cy), in the game's bubble letters.
void letters(Canvas& dst, const std::string& text, double cx, double cy, const Lettering& L) {
  // The width is needed before anything is drawn, because it sets both the scratch canvas and the
  // centring.
  const double tw = word_width(text, L.height, L.thick, L.gap);
  std::vector<std::pair<RGBA, int>> rims = L.rims;
  if (rims.empty()) rims.emplace_back(kInk, 4);
  // The rims grow outside the letters, so the margin is 8 plus the sum of their widths: 12 for the
  // default single rim of 4.
  int pad = 8;
  for (const auto& r : rims) pad += r.second;
  // The shadow's distance is part of the size although the shadow is drawn straight onto dst. This
  // centres letters and shadow as a pair: with a shadow of 4 the letters move about 2 to the left
  // and the shadow falls about 2 to the right.
  const int w = static_cast<int>(tw + 2 * pad + L.shadow + 2);
  const int h = static_cast<int>(L.height + L.thick + 2 * pad + L.shadow + 2);
  Canvas c(w, h);
  double x = pad + L.thick / 2;
  const double y = pad + L.thick / 2;
  for (char ch : text) {
    const Glyph g = glyph(ch);
    stroke_glyph(c, g, x, y, L.height, L.thick, L.body);
    // Must stay the same advance as in word_width, or the letters no longer fit the canvas
    // measured for them. The gap added after the last letter does no harm, as x is not used again.
    x += (ch == ' ' ? g.width * L.height : g.width * L.height + L.thick) + L.gap;
  }
  if (L.light.a > 0) {
    Canvas top(w, h);
    // Fades from the light colour to the same colour at alpha 0, ending half way down the
    // capitals, so the lower half keeps the body colour.
    top.gradient_v(0, 0, w, y + L.height * 0.5, L.light, with_alpha(L.light, 0));
    // Without the clip the gradient would fill the box around the word. It is done before the
    // outline so that the light stays off the rims.
    top.clip_to(c);
    c.draw(top, 0, 0);
  }
  c.shade(-0.5, -1, 0.25);
  c.outline(rims);
  // Half of an odd width is not a whole pixel: a canvas 101 wide centred at 200 would start at
  // 149.5 and is moved to 150.
  const double ox = std::round(cx - w / 2.0), oy = std::round(cy - h / 2.0);
  if (L.shadow > 0) {
    // Copied after the outline, so the shadow has the shape of the letters with their rims, and
    // drawn before the letters so that it lies under them.
    Canvas s = c;
    s.tint({40, 10, 50, 110});
    dst.draw(s, ox + L.shadow, oy + L.shadow);
  }
  dst.draw(c, ox, oy);
}

// ---- Common pieces -----------------------------------------------------------------------


// Soft rays from a point over the whole canvas.
void rays(Canvas& c, double cx, double cy, int count, RGBA col, double rot = 0) {
  // Longer than the canvas diagonal, so the outer ends of the rays stay out of sight for a centre
  // on the canvas.
  const double far = (c.w() + c.h()) * 1.2;
  const double step = 360.0 / count;
  for (int i = 0; i < count; ++i) {
    const double a0 = (rot + i * step - step * 0.25) * kPi / 180;
    const double a1 = (rot + i * step + step * 0.25) * kPi / 180;
    c.fill_polygon({{cx, cy},
                    {cx + std::cos(a0) * far, cy + std::sin(a0) * far},
                    {cx + std::cos(a1) * far, cy + std::sin(a1) * far}},
                   col);
  }
}

// The point (cx, cy) is the middle of the cloud's flat base, not of its bulk; the puffs rise about
// 1.25 * s above it. The pieces share a scratch canvas so that the shading treats them as one
// body.
void cloud(Canvas& c, double cx, double cy, double s, RGBA col) {
  Canvas k(static_cast<int>(s * 3.2), static_cast<int>(s * 1.9));
  // The point (m, b) of the scratch canvas is the one that lands on (cx, cy), with a quarter of s
  // left free below the base.
  const double m = k.w() / 2.0, b = k.h() - s * 0.25;
  k.fill_circle(m - s * 0.7, b - s * 0.35, s * 0.45, col);
  k.fill_circle(m, b - s * 0.6, s * 0.65, col);
  k.fill_circle(m + s * 0.75, b - s * 0.4, s * 0.5, col);
  k.fill_round_rect(m - s * 1.2, b - s * 0.5, m + s * 1.25, b, s * 0.25, col);
  k.shade(-0.3, -1, 0.12);
  c.draw(k, std::round(cx - m), std::round(cy - b));
}

void confetti(Canvas& c, std::uint32_t seed, int count, int alpha) {
  const RGBA cols[] = {{255, 80, 140, 255},
                       {255, 210, 60, 255},
                       {90, 210, 255, 255},
                       {140, 230, 90, 255},
                       {200, 120, 255, 255}};
  Dice d(seed);
  for (int i = 0; i < count; ++i) {
    const double x = d.range(0, c.w()), y = d.range(0, c.h());
    // Half a turn is enough, since a strip looks the same when turned by 180 degrees.
    const double a = d.range(0, kPi);
    const double l = d.range(8, 16);
    // The colours go round in order instead of by chance, so they come out in nearly equal
    // numbers. The given alpha replaces the one in the table.
    const RGBA col = with_alpha(cols[i % 5], alpha);
    c.line(x - std::cos(a) * l / 2, y - std::sin(a) * l / 2, x + std::cos(a) * l / 2,
           y + std::sin(a) * l / 2, d.range(4, 7), col);
  }
}

// A glossy candy button: the pill, a glossy top, the label and an icon. Frame 1 is pressed:
// darker, nudged down, with a thinner gloss.
struct ButtonLook {
  // Most of the looks below are written as plain brace lists, so the order of these fields
  // matters: a field put in between would shift the values after it.
  RGBA top, bottom;
  std::string label;
  // The label's stroke thickness and letter gap are worked out from this height. It has no effect
  // when the label is empty.
  double text_h = 40;
  double text_dx = 0;  // where the label's centre stands from the middle
  std::function<void(Canvas&, double cx, double cy, double s)> icon;  // drawn on the pill
  // Offset of the icon's centre from the middle of the button; negative is to the left.
  double icon_dx = 0;
  double radius = -1;  // corners; -1: fully round ends
};

void paint_button(Canvas& c, int frame, const ButtonLook& b) {
  // The pill reports where it was really drawn for this frame. Label, icon and sparkle are placed
  // from that rectangle, so they move down together with a pressed button.
  const auto [x1, y1, x2, y2, r, down] = paint_glossy_pill(c, frame, b.top, b.bottom, b.radius);
  const double W = c.w();
  const double cy = (y1 + y2) / 2;
  // An empty function means no icon. The size passed on is the pill's height, which the icons use
  // as the unit for their proportions.
  if (b.icon) b.icon(c, W / 2 + b.icon_dx, cy, y2 - y1);
  if (!b.label.empty()) {
    Lettering L;
    L.height = b.text_h;
    // The strokes scale with the text, 8.4 for a height of 30, but do not go below 7; the floor
    // takes over for heights under 25.
    L.thick = std::max(7.0, b.text_h * 0.28);
    L.gap = b.text_h * 0.16;
    L.body = kWhiteC;
    L.rims = {{darker(b.bottom, 0.55), 4}};
    letters(c, b.label, W / 2 + b.text_dx, cy, L);
  }
  sparkle(c, x1 + r * 0.6, y1 + (y2 - y1) * 0.3, 7, down ? 120 : 220);
}

// Icons on the buttons.
void icon_triangle(Canvas& c, double cx, double cy, double s) {
  // The icon gets a canvas of its own so that the outline runs round the icon and not round the
  // pill already on c. The other icons do the same.
  Canvas k(c.w(), c.h());
  k.fill_polygon(
      {{cx - s * 0.18, cy - s * 0.26}, {cx + s * 0.24, cy}, {cx - s * 0.18, cy + s * 0.26}},
      kWhiteC);
  k.outline(kInk, 3);
  c.draw(k, 0, 0);
}

void icon_back(Canvas& c, double cx, double cy, double s) {
  Canvas k(c.w(), c.h());
  k.fill_polygon({{cx - s * 0.36, cy},
                  {cx - s * 0.02, cy - s * 0.3},
                  {cx - s * 0.02, cy - s * 0.12},
                  {cx + s * 0.34, cy - s * 0.12},
                  {cx + s * 0.34, cy + s * 0.12},
                  {cx - s * 0.02, cy + s * 0.12},
                  {cx - s * 0.02, cy + s * 0.3}},
                 kWhiteC);
  k.outline(kInk, 3);
  c.draw(k, 0, 0);
}

void icon_retry(Canvas& c, double cx, double cy, double s) {
  Canvas k(c.w(), c.h());
  const double r = s * 0.26;
  // Sweeps 260 degrees from the upper right clockwise to the left, leaving a gap of 100 degrees at
  // the upper left.
  k.arc(cx, cy, r, s * 0.11, -60, 200, kWhiteC);
  const double a = -60 * kPi / 180;
  // The arrowhead is hung on the start of the arc. For s = 100 the radius is 26, so this point
  // lies 13 right of the centre and about 22.5 above it.
  const double ex = cx + r * std::cos(a), ey = cy + r * std::sin(a);
  k.fill_polygon({{ex - s * 0.14, ey - s * 0.06},
                  {ex + s * 0.1, ey - s * 0.16},
                  {ex + s * 0.06, ey + s * 0.12}},
                 kWhiteC);
  k.outline(kInk, 3);
  c.draw(k, 0, 0);
}

// The outline's fractions refer to a box of 0.5 * s by 0.62 * s centred on (cx, cy). Unlike the
// white icons it brings its own yellow.
void icon_bolt(Canvas& c, double cx, double cy, double s) {
  Canvas k(c.w(), c.h());
  const double w = s * 0.5, h = s * 0.62, x = cx - w / 2, y = cy - h / 2;
  k.fill_polygon({{x + w * 0.62, y},
                  {x + w * 0.1, y + h * 0.56},
                  {x + w * 0.46, y + h * 0.56},
                  {x + w * 0.3, y + h},
                  {x + w * 0.9, y + h * 0.4},
                  {x + w * 0.55, y + h * 0.4},
                  {x + w * 0.78, y}},
                 {255, 214, 40, 255});
  k.outline(kInk, 3);
  c.draw(k, 0, 0);
}

void icon_share(Canvas& c, double cx, double cy, double s) {
  Canvas k(c.w(), c.h());
  const double r = s * 0.1;
  const double ax = cx + s * 0.2, ay = cy - s * 0.2, bx = cx - s * 0.2, by = cy, dx = cx + s * 0.2,
               dy = cy + s * 0.2;
  // Lines first, then the dots over their ends; a single outline at the end gives the joined shape
  // one rim without inner borders.
  k.line(ax, ay, bx, by, s * 0.07, kWhiteC);
  k.line(bx, by, dx, dy, s * 0.07, kWhiteC);
  for (auto [px, py] : {std::pair{ax, ay}, std::pair{bx, by}, std::pair{dx, dy}})
    k.fill_circle(px, py, r, kWhiteC);
  k.outline(kInk, 3);
  c.draw(k, 0, 0);
}

void icon_map(Canvas& c, double cx, double cy, double s) {
  Canvas k(c.w(), c.h());
  const double w = s * 0.6, h = s * 0.46, x = cx - w / 2, y = cy - h / 2;
  // The upper and lower edges step by a tenth of the height at each third, which looks like folded
  // paper. The two crease lines below run between these same corner points and have to move with
  // them.
  k.fill_polygon({{x, y + h * 0.1},
                  {x + w / 3, y},
                  {x + w * 2 / 3, y + h * 0.1},
                  {x + w, y},
                  {x + w, y + h * 0.9},
                  {x + w * 2 / 3, y + h},
                  {x + w / 3, y + h * 0.9},
                  {x, y + h}},
                 {250, 240, 210, 255});
  k.line(x + w / 3, y, x + w / 3, y + h * 0.9, 3, {200, 170, 120, 255});
  k.line(x + w * 2 / 3, y + h * 0.1, x + w * 2 / 3, y + h, 3, {200, 170, 120, 255});
  k.fill_circle(x + w * 0.78, y + h * 0.36, s * 0.06, {240, 60, 90, 255});
  k.outline(kInk, 3);
  c.draw(k, 0, 0);
}

// ---- Title --------------------------------------------------------------------------------

void paint_title(Canvas& c) {
  const double W = c.w();
  const std::string word = "ZUBBO";
  // One colour for each letter, read by the letter's index, so the word must not have more letters
  // than this table has entries.
  const RGBA bodies[] = {{255, 64, 96, 255},
                         {255, 150, 30, 255},
                         {255, 214, 40, 255},
                         {70, 205, 90, 255},
                         {60, 160, 255, 255}};
  const double h = 128, thick = 44, gap = 18;
  double total = 0;
  // The same sum as word_width, with the last gap taken off afterwards. For ZUBBO it is 3.73 * 128
  // + 5 * 44 + 4 * 18 = 769.44, so on the 860 wide sprite the first stroke's centre line starts at
  // 67.28.
  for (char ch : word) total += glyph(ch).width * h + thick + gap;
  total -= gap;
  Canvas words(c.w(), c.h());
  double x = (W - total) / 2 + thick / 2;
  for (size_t i = 0; i < word.size(); ++i) {
    const Glyph g = glyph(word[i]);
    // Letters in turn sit 8 pixels higher and 12 lower, which makes the word dance.
    const double bob = i % 2 ? 12 : -8;
    // A canvas for each letter keeps its stripes, shading and gloss inside that letter alone.
    Canvas letter(c.w(), c.h());
    stroke_glyph(letter, g, x, 40 + thick / 2 + bob, h, thick, bodies[i]);
    Canvas deco(c.w(), c.h());
    deco.gradient_v(0, 30, W, 40 + h * 0.6, {255, 255, 255, 170}, {255, 255, 255, 0});
    // The stripes lean right by 0.6 of the height, 192 pixels on a canvas 320 high. Starting 200
    // to the left makes them reach the upper left corner too.
    for (double sx = -200; sx < W + 200; sx += thick * 1.3)
      deco.line(sx, c.h(), sx + c.h() * 0.6, 0, thick * 0.33, {255, 255, 255, 70});
    deco.clip_to(letter);
    letter.draw(deco, 0, 0);
    letter.shade(-0.6, -1, 0.35);
    Canvas gloss(c.w(), c.h());
    // The same glyph in a thin stroke, moved up and left, gives a highlight that follows the
    // letter's form. The clip that follows keeps it from spilling over the edge.
    stroke_glyph(gloss, g, x - thick * 0.12, 40 + thick / 2 + bob - thick * 0.16, h, thick * 0.26,
                 {255, 255, 255, 150});
    gloss.clip_to(letter);
    letter.draw(gloss, 0, 0);
    words.draw(letter, 0, 0);
    x += g.width * h + thick + gap;
  }
  // The rims go on after all letters are joined, so they run round the word as a whole and no
  // letter's rim cuts across its neighbour. Together they need 6 + 7 + 4 = 17 pixels of free
  // border.
  words.outline({{kInk, 6}, {kWhiteC, 7}, {kInk, 4}});
  Canvas shadow = words;
  shadow.tint({90, 20, 80, 110});
  c.draw(shadow, 8, 10);
  c.draw(words, 0, 0);

  // The ribbon with the second name under the letters.
  const double rw = 380, rh = 62, ry = 40 + h + thick + 12;
  const double m = (W - rw) / 2;
  Canvas ribbon(c.w(), c.h());
  // The notched tails are drawn first and reach 8 pixels under the band, so shading and outline
  // see one connected ribbon.
  ribbon.fill_polygon({{m - 46, ry + 12},
                       {m + 8, ry + 12},
                       {m + 8, ry + rh + 8},
                       {m - 46, ry + rh + 8},
                       {m - 26, ry + rh / 2 + 10}},
                      {214, 40, 120, 255});
  ribbon.fill_polygon({{m + rw + 46, ry + 12},
                       {m + rw - 8, ry + 12},
                       {m + rw - 8, ry + rh + 8},
                       {m + rw + 46, ry + rh + 8},
                       {m + rw + 26, ry + rh / 2 + 10}},
                      {214, 40, 120, 255});
  ribbon.fill_round_rect(m, ry, m + rw, ry + rh, 14, {255, 84, 160, 255});
  ribbon.shade(-0.5, -1, 0.3);
  ribbon.outline(kInk, 4);
  c.draw(ribbon, 0, 0);
  Lettering L;
  L.height = 32;
  L.thick = 11;
  L.gap = 10;
  L.rims = {{{150, 20, 80, 255}, 3}};
  letters(c, "PIM PAM", W / 2, ry + rh / 2, L);
  sparkle(c, 70, 60, 22, 230);
  sparkle(c, W - 60, 200, 18, 230);
  sparkle(c, W - 170, 40, 12, 200);
}

// The mascot peeking in beside the title; frame 1 blinks.
void paint_mascot_full(Canvas& c, int frame) {
  const double m = c.w() / 2.0;
  Canvas body(c.w(), c.h());
  body.fill_circle(m - 62, m - 66, 24, {170, 90, 230, 255});  // ears
  body.fill_circle(m + 62, m - 66, 24, {170, 90, 230, 255});
  body.fill_circle(m, m + 4, 88, {190, 110, 245, 255});
  Canvas belly(c.w(), c.h());
  belly.radial(m - 20, m - 20, 110, {225, 170, 255, 255}, {150, 70, 215, 255});
  // Clipped to head and ears together, so the gradient colours both before the shading and the
  // outline.
  belly.clip_to(body);
  body.draw(belly, 0, 0);
  body.shade(-1, -1, 0.3);
  body.outline(kInk, 4);
  c.draw(body, 0, 0);
  c.fill_circle(m - 62, m - 66, 11, {255, 170, 210, 255});
  c.fill_circle(m + 62, m - 66, 11, {255, 170, 210, 255});
  // Eyes.
  for (int side = -1; side <= 1; side += 2) {
    const double ex = m + side * 34, ey = m - 10;
    if (frame == 0) {
      c.fill_ellipse(ex, ey, 22, 27, kWhiteC);
      c.ring(ex, ey, 22, 3.5, kInk);
      // Pupil and highlight are moved to the right in both eyes, not mirrored by side, so that the
      // two eyes look the same way.
      c.fill_circle(ex + 4, ey + 4, 12, {40, 20, 60, 255});
      c.fill_circle(ex + 8, ey - 2, 4.5, kWhiteC);
    } else {
      // The part from 20 to 160 degrees is the lower side of the circle, which reads as a shut
      // lid.
      c.arc(ex, ey - 2, 17, 6, 20, 160, kInk);
    }
  }
  c.fill_ellipse(m - 62, m + 26, 14, 8, {255, 130, 180, 160});
  c.fill_ellipse(m + 62, m + 26, 14, 8, {255, 130, 180, 160});
  // A wide grin with a tooth.
  Canvas mouth(c.w(), c.h());
  mouth.fill_polygon(
      {{m - 34, m + 30}, {m + 34, m + 30}, {m + 22, m + 52}, {m, m + 58}, {m - 22, m + 52}},
      {120, 20, 60, 255});
  mouth.fill_rect(m + 4, m + 30, m + 16, m + 40, kWhiteC);
  mouth.outline(kInk, 3);
  c.draw(mouth, 0, 0);
  c.fill_ellipse(m - 38, m - 58, 16, 9, {255, 255, 255, 150});
}

// The mascot is drawn at 230 x 230 and brought down to the sprite's size.
void paint_mascot(Canvas& c, int frame) {
  Canvas full(230, 230);
  paint_mascot_full(full, frame);
  // Taken from the width and used for both directions, so the sprite has to be square. At 170
  // pixels k is about 1.353: column 0 covers source column 0, while column 2 covers source columns
  // 2 and 3.
  const double k = 230.0 / c.w();
  for (int y = 0; y < c.h(); ++y) {
    for (int x = 0; x < c.w(); ++x) {
      // Box filter over the source pixels this one covers.
      float acc[4] = {0, 0, 0, 0};
      int n = 0;
      for (int sy = static_cast<int>(y * k); sy < static_cast<int>((y + 1) * k) && sy < 230; ++sy) {
        for (int sx = static_cast<int>(x * k); sx < static_cast<int>((x + 1) * k) && sx < 230;
             ++sx) {
          const auto p = full.at(sx, sy);
          for (int i = 0; i < 4; ++i) acc[i] += p[static_cast<size_t>(i)];
          ++n;
        }
      }
      // Skips pixels that cover no source pixel or only clear ones; both would lead to a division
      // by zero below.
      if (n == 0 || acc[3] <= 0) continue;
      const float a = acc[3] / static_cast<float>(n);
      const auto ch = [&](int i) {
        // The sums hold colour already multiplied by alpha, so dividing by the summed alpha gives
        // back the plain colour. One solid red pixel averaged with one clear pixel stays full red
        // with alpha 127, not dark red.
        return static_cast<std::uint8_t>(std::clamp(acc[i] / acc[3] * 255.0f, 0.0f, 255.0f));
      };
      c.blend_pixel(
          x, y,
          {ch(0), ch(1), ch(2), static_cast<std::uint8_t>(std::clamp(a * 255.0f, 0.0f, 255.0f))});
    }
  }
}

void paint_music(Canvas& c, int frame) {
  // The four frames are on, on pressed, off and off pressed: the first two count as on, and the
  // odd ones are pressed.
  const bool on = frame < 2, down = frame % 2 == 1;
  const double m = c.w() / 2.0, push = down ? 3 : 0;
  const RGBA a = on ? RGBA{120, 230, 110, 255} : RGBA{190, 190, 205, 255};
  const RGBA b = on ? RGBA{30, 160, 70, 255} : RGBA{110, 110, 135, 255};
  // The dark base shows only while the button is up. When pressed it is left out and the rest
  // moves down by 3, as if the button had sunk onto it.
  if (!down) c.fill_circle(m, m + 5, m - 8, darker(b, 0.45));
  Canvas k(c.w(), c.h());
  k.radial(m - 10, m - 14 + push, m, down ? darker(a, 0.1) : a, down ? darker(b, 0.1) : b);
  // The gradient is cut to this disc before the outline, so the rim follows the button and not the
  // gradient's own extent.
  Canvas disc(c.w(), c.h());
  disc.fill_circle(m, m + push, m - 8, kWhiteC);
  k.clip_to(disc);
  k.outline(kInk, 4);
  c.draw(k, 0, 0);
  Canvas note(c.w(), c.h());
  note.fill_ellipse(m - 14, m + 16 + push, 12, 9, kWhiteC);
  note.fill_ellipse(m + 16, m + 10 + push, 12, 9, kWhiteC);
  note.line(m - 4, m + 14 + push, m - 4, m - 22 + push, 6, kWhiteC);
  note.line(m + 26, m + 8 + push, m + 26, m - 28 + push, 6, kWhiteC);
  note.line(m - 4, m - 22 + push, m + 26, m - 28 + push, 9, kWhiteC);
  note.outline(kInk, 3);
  c.draw(note, 0, 0);
  if (!on) {
    Canvas slash(c.w(), c.h());
    slash.line(m - 30, m - 30 + push, m + 30, m + 30 + push, 9, {235, 50, 60, 255});
    slash.outline(kInk, 3);
    c.draw(slash, 0, 0);
  }
  c.fill_ellipse(m - 16, m - 26 + push, 14, 7, {255, 255, 255, 120});
}

// ---- Map ----------------------------------------------------------------------------------

const RGBA kWorld[5][2] = {{{255, 130, 180, 255}, {225, 50, 120, 255}},
                           {{130, 235, 110, 255}, {40, 160, 60, 255}},
                           {{120, 210, 255, 255}, {30, 120, 220, 255}},
                           {{255, 200, 90, 255}, {235, 120, 20, 255}},
                           {{210, 150, 255, 255}, {130, 60, 210, 255}}};

void paint_level_button(Canvas& c, int frame) {
  const double m = c.w() / 2.0;
  // Frames 0 to 4 are the worlds and 5 is the locked button. The table has no sixth row, so the
  // lookups below must stay behind this test.
  const bool locked = frame == 5;
  const RGBA a = locked ? RGBA{200, 200, 215, 255} : kWorld[frame][0];
  const RGBA b = locked ? RGBA{120, 120, 145, 255} : kWorld[frame][1];
  c.fill_circle(m, m + 5, m - 8, darker(b, 0.5));
  Canvas coin(c.w(), c.h());
  coin.fill_circle(m, m, m - 8, b);
  Canvas face(c.w(), c.h());
  face.radial(m - 14, m - 16, m * 1.1, lighter(a, 0.25), b);
  face.clip_to(coin);
  coin.draw(face, 0, 0);
  coin.ring(m, m, m - 20, 5, with_alpha(lighter(a, 0.5), 200));
  // Candy swirl dents round the rim.
  for (int i = 0; i < 12; ++i) {
    const double ang = i * 30 * kPi / 180;
    coin.fill_circle(m + std::cos(ang) * (m - 14), m + std::sin(ang) * (m - 14), 3.2,
                     with_alpha(kWhiteC, 150));
  }
  coin.outline(kInk, 4);
  c.draw(coin, 0, 0);
  c.fill_ellipse(m - 18, m - 28, 20, 10, {255, 255, 255, 140});
  if (locked) {
    // The padlock under the number.
    Canvas lock(c.w(), c.h());
    lock.arc(m, m + 31, 8, 5, 180, 360, {90, 90, 110, 255});
    lock.fill_round_rect(m - 12, m + 31, m + 12, m + 47, 4, {250, 200, 60, 255});
    lock.outline(kInk, 2);
    c.draw(lock, 0, 0);
    c.fill_circle(m, m + 38, 2.6, kInk);
  }
}

void paint_star(Canvas& c) {
  const double m = c.w() / 2.0;
  c.radial(m, m, m, {255, 250, 170, 200}, {255, 220, 80, 0});
  Canvas s(c.w(), c.h());
  s.star(m, m, m - 6, m * 0.52, 8, -90, {255, 215, 50, 255});
  // Eight points stand 45 degrees apart, so a turn from -90 to -67.5 puts the inner star's points
  // half way between the outer ones.
  s.star(m, m, m * 0.66, m * 0.38, 8, -67.5, {255, 240, 140, 255});
  s.shade(-1, -1, 0.25);
  s.outline(kInk, 3);
  c.draw(s, 0, 0);
}

// Pastel meadows, one for each world, under the road through its levels.
const RGBA kMeadow[5] = {{255, 208, 228, 255},
                         {196, 240, 172, 255},
                         {190, 230, 255, 255},
                         {255, 226, 172, 255},
                         {226, 208, 255, 255}};

// The world (0 to 4) whose levels the upper or the lower road passes at x.
int world_at(double x, bool lower) {
  namespace ml = game::map_layout;
  // Rounds to the nearest button column and clamps, so an x left of the first column or right of
  // the last still gives a valid one.
  const int k = std::clamp(static_cast<int>(std::lround((x - ml::kEdge) / ml::kColumn)), 0,
                           ml::kPerRoad - 1);
  // The upper road counts from left to right and the lower one from right to left. In the leftmost
  // column, k = 0, that means level 1 above and the last level below.
  const int level = lower ? ml::kLevels - k : k + 1;
  // Ten levels to a world: levels 1 to 10 give 0 and level 11 gives 1.
  return (level - 1) / 10;
}

// The road's centre line: in from the left edge, through every button in order (down the
// right edge between the two roads), and out at the left edge again; a smooth curve
// through those points, as a polyline.
std::vector<std::pair<double, double>> road_line() {
  namespace ml = game::map_layout;
  std::vector<std::pair<double, double>> key;
  // The extra points at x = -90 let the road run off the left edge instead of ending at a button.
  key.emplace_back(-90, ml::button(1).y);
  for (int lv = 1; lv <= ml::kLevels; ++lv) key.emplace_back(ml::button(lv).x, ml::button(lv).y);
  key.emplace_back(-90, ml::button(ml::kLevels).y);
  std::vector<std::pair<double, double>> out;
  for (size_t i = 0; i + 1 < key.size(); ++i) {
    // Each piece runs from p1 to p2, and the points on either side shape its bend. At the two ends
    // the missing neighbour is replaced by the end point itself.
    const auto p0 = key[i == 0 ? 0 : i - 1], p1 = key[i], p2 = key[i + 1];
    const auto p3 = key[std::min(key.size() - 1, i + 2)];
    // The long drop between the two roads gets 40 steps, so that it stays as smooth as the short
    // pieces with 12.
    const int steps = std::abs(p2.second - p1.second) > 200 ? 40 : 12;
    // Stops before t = 1, because that point is the start of the next piece; only the very last
    // point has to be added after the loops.
    for (int s = 0; s < steps; ++s) {
      const double t = static_cast<double>(s) / steps, t2 = t * t, t3 = t2 * t;
      // A Catmull-Rom spline. At t = 0 it gives b and at t = 1 it gives c2, so the road passes
      // exactly through the button centres. For the values 0, 0, 100, 100 the middle, t = 0.5, is
      // 50.
      auto cr = [&](double a, double b, double c2, double d) {
        return 0.5 * (2 * b + (c2 - a) * t + (2 * a - 5 * b + 4 * c2 - d) * t2 +
                      (3 * b - a - 3 * c2 + d) * t3);
      };
      out.emplace_back(cr(p0.first, p1.first, p2.first, p3.first),
                       cr(p0.second, p1.second, p2.second, p3.second));
    }
  }
  out.push_back(key.back());
  return out;
}

// Returns the shortest distance from the point to any segment. A line with fewer than two points
// leaves the huge starting value, which counts as far away.
double distance_to_line(const std::vector<std::pair<double, double>>& line, double x, double y) {
  double best = 1e18;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const auto [ax, ay] = line[i];
    const auto [bx, by] = line[i + 1];
    // A segment whose x range lies further off than the best distance so far cannot improve it.
    // This cheap test matters because the map asks for up to two distances for each of 1400 spots.
    if (std::min(ax, bx) - best > x || std::max(ax, bx) + best < x) continue;
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    // Places the nearest point along the segment, held between its ends. A segment of no length
    // uses its start, which avoids dividing by zero.
    const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(ax + dx * t - x, ay + dy * t - y));
  }
  return best;
}

// The land of one road from rolling hill tops along y down to `bottom`: one patch for each
// world the road passes, side by side, the later over the earlier with a wavy edge.
void meadow(Canvas& c, double y, double bottom, bool lower, std::uint32_t seed) {
  namespace ml = game::map_layout;
  Dice d(seed);
  for (int w = 0; w < 5; ++w) {
    // The patch spans the columns of the world's levels, half a column out on each side.
    double x1 = 1e9, x2 = -1e9;
    for (int lv = w * 10 + 1; lv <= w * 10 + 10; ++lv) {
      // Keeps the levels of the wanted road: numbers up to kPerRoad belong to the upper one, the
      // rest to the lower.
      if ((lv > ml::kPerRoad) != lower) continue;
      x1 = std::min(x1, ml::button(lv).x - ml::kColumn / 2);
      x2 = std::max(x2, ml::button(lv).x + ml::kColumn / 2);
    }
    if (x1 > x2) continue;
    // Patches that touch the side of the map are stretched 200 pixels beyond it, so that their
    // wavy edge and its outline do not show there.
    if (x1 < ml::kColumn) x1 = -200;
    if (x2 > c.w() - ml::kColumn) x2 = c.w() + 200;
    Canvas land(c.w(), c.h());
    // Circles of uneven size and spacing make the hill tops. They begin and end 120 outside the
    // patch, since the mask trims the sides afterwards.
    for (double x = x1 - 120; x < x2 + 120; x += d.range(150, 240)) {
      land.fill_circle(x, y + d.range(-25, 25), d.range(110, 170), kMeadow[w]);
    }
    land.fill_rect(x1 - 120, y, x2 + 120, bottom, kMeadow[w]);
    // Cut to the patch's columns with wavy sides.
    Canvas mask(c.w(), c.h());
    std::vector<std::pair<double, double>> edge;
    // Both patches at a border share its wave; each reaches a little under its neighbour.
    auto wave = [](double x, double yy) { return x + 16 * std::sin(yy / 45 + x / 100); };
    // Down the left side and back up the right to form one closed shape. It starts 220 above y
    // because a hill top can reach 25 + 170 = 195 above it and must not be cut flat.
    for (double yy = y - 220; yy <= bottom; yy += 10) edge.emplace_back(wave(x1, yy) - 3, yy);
    for (double yy = bottom; yy >= y - 220; yy -= 10) edge.emplace_back(wave(x2, yy) + 3, yy);
    mask.fill_polygon(edge, kWhiteC);
    land.clip_to(mask);
    // Shaded and outlined after the cut, so the border line follows the wavy sides as well as the
    // hills.
    land.shade(-0.2, -1, 0.12);
    land.outline(with_alpha(kInk, 70), 2);
    c.draw(land, 0, 0);
  }
}

// A lollipop tree or a gumdrop, on a small canvas placed at (x, y).
void sweet(Canvas& c, double x, double y, int kind, RGBA col) {
  Canvas t(80, 110);
  // The spot (x, y) falls 30 below `top`, at (40, 64) on the small canvas. That is the widest line
  // of the gumdrop and the middle of the lollipop's stick.
  const double m = 40, top = 34;
  if (kind == 0) {
    t.fill_ellipse(m, top + 30, 26, 22, col);
    t.fill_rect(m - 26, top + 30, m + 26, top + 42, col);
    t.fill_ellipse(m - 9, top + 20, 7, 4, {255, 255, 255, 150});
  } else {
    t.fill_round_rect(m - 4, top, m + 4, top + 60, 3, {250, 246, 236, 255});
    t.fill_circle(m, top, 26, col);
    t.arc(m, top, 14, 6, 0, 270, lighter(col, 0.6));
  }
  t.shade(-1, -1, 0.3);
  t.outline(kInk, 3);
  c.draw(t, std::round(x - m), std::round(y - top - 30));
}

// Candy land: meadows in world colours, the winding road through the level buttons,
// lollipop trees, and syrup pools where the sparkles rise.
void paint_map(Canvas& c) {
  namespace ml = game::map_layout;
  const double W = c.w(), H = c.h();
  c.gradient_v(0, 0, W, 320, {160, 222, 255, 255}, {215, 244, 255, 255});
  Dice d(99);
  for (int i = 0; i < 14; ++i) cloud(c, d.range(60, W - 60), d.range(50, 150), d.range(28, 44), {255, 255, 255, 235});
  // The upper road's land from the hill tops under the clouds, the lower road's from the
  // hills half way down; the lower land lies in front.
  meadow(c, 250, H, false, 7);
  meadow(c, 860, H, true, 8);

  // Each row is the middle x and y, then the half width and half height. The sweets below are kept
  // away from these same rows.
  const double pools[5][4] = {{820, 630, 300, 44},
                              {244, 332, 300, 44},
                              {1980, 316, 300, 44},
                              {1500, 980, 400, 44},
                              {2400, 620, 130, 44}};
  for (const auto& p : pools) {
    Canvas pool(c.w(), c.h());
    pool.fill_ellipse(p[0], p[1], p[2], p[3], {120, 200, 255, 255});
    pool.radial(p[0], p[1] - 8, p[2], {200, 245, 255, 255}, {90, 170, 240, 255});
    Canvas shape(c.w(), c.h());
    shape.fill_ellipse(p[0], p[1], p[2], p[3], kWhiteC);
    // The gradient spreads as a circle with the pool's half width, far taller than the pool, so it
    // is cut back to the ellipse before the rim is drawn.
    pool.clip_to(shape);
    pool.outline(RGBA{60, 110, 180, 255}, 3);
    c.draw(pool, 0, 0);
    c.fill_ellipse(p[0] - p[2] * 0.3, p[1] - p[3] * 0.35, p[2] * 0.25, p[3] * 0.18,
                   {255, 255, 255, 170});
  }

  // Sweets scattered where the road, the buttons and the pools are not, in rows from the
  // back to the front.
  const auto line = road_line();
  std::vector<std::pair<double, double>> spots;
  // Many more spots than can be used; the tests below drop those that are too close to something.
  for (int i = 0; i < 1400; ++i) spots.emplace_back(d.range(20, W - 20), d.range(230, H - 10));
  // Sorted from the back to the front, so that a nearer sweet is painted over the one behind it.
  std::sort(spots.begin(), spots.end(), [](auto a, auto b) { return a.second < b.second; });
  int n = 0;
  std::vector<std::pair<double, double>> placed;
  for (const auto& [x, y] : spots) {
    // Tested at the spot and again 40 above it, since a sweet stands up from its place and its top
    // could cover the road.
    bool clear = distance_to_line(line, x, y) > 100 && distance_to_line(line, x, y - 40) > 100;
    for (const auto& q : placed) clear = clear && std::hypot(q.first - x, q.second - y) > 120;
    for (const auto& p : pools) {
      // A box round the pool with more room below than above. A lollipop planted below reaches 56
      // upward, so at 110 under the centre its top is still 10 clear of the pool's edge at 44.
      clear = clear && !(std::fabs(x - p[0]) < p[2] + 40 && y > p[1] - 70 && y < p[1] + 110);
    }
    if (!clear) continue;
    // The same height as the lower meadow's hill line, so the sweet takes its world from the land
    // it stands on.
    const bool lower = y > 860;
    // Every third sweet is a gumdrop, the others lollipops. Adding n to the world moves the colour
    // on with each one, so they stand out from their meadow.
    sweet(c, x, y, n % 3 == 0 ? 0 : 1, kWorld[(world_at(x, lower) + n) % 5][0]);
    placed.emplace_back(x, y);
    ++n;
  }

  // The road: a cream ribbon with a dark rim and candy dots, under every button.
  for (const auto& [width, col] : {std::pair<double, RGBA>{74, {150, 90, 60, 255}},
                                   std::pair<double, RGBA>{60, {255, 246, 225, 255}}}) {
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      c.line(line[i].first, line[i].second, line[i + 1].first, line[i + 1].second, width, col);
    }
  }
  // Distance walked since the last dot. It carries over from one segment to the next, as many
  // segments are shorter than the spacing of 34.
  double run = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const auto [ax, ay] = line[i];
    const auto [bx, by] = line[i + 1];
    const double len = std::hypot(bx - ax, by - ay);
    for (double t = 0; t < len; t += 1) {
      run += 1;
      if (run < 34) continue;
      const double x = ax + (bx - ax) * t / len, y = ay + (by - ay) * t / len;
      bool near = false;
      for (int lv = 1; lv <= ml::kLevels && !near; ++lv) {
        near = std::hypot(ml::button(lv).x - x, ml::button(lv).y - y) < 70;
      }
      // Near a button the dot is put off and `run` is not reset, so the next dot appears as soon
      // as the road comes clear of the button.
      if (near) continue;
      c.fill_circle(x, y, 8.5, {255, 120, 170, 255});
      run = 0;
    }
  }

  // A flag planted behind the first button of each world, and a chequered one behind the
  // last button.
  auto flag = [&](double x, double y, RGBA col, bool chequered) {
    Canvas f(120, 150);
    f.line(20, 140, 20, 20, 6, {120, 80, 60, 255});
    f.fill_polygon({{20, 20}, {80, 38}, {20, 56}}, col);
    if (chequered) {
      for (int i = 0; i < 3; ++i) f.fill_rect(22 + 18 * i, 26 + (i % 2) * 12, 34 + 18 * i, 38 + (i % 2) * 12, kInk);
    }
    f.outline(kInk, 3);
    c.draw(f, std::round(x - 20), std::round(y - 140));
  };
  for (int world = 0; world < 5; ++world) {
    // The first levels of the worlds: 1, 11, 21, 31 and 41.
    const ml::Point p = ml::button(world * 10 + 1);
    flag(p.x - 40, p.y - 30, kWorld[world][1], false);
  }
  const ml::Point last = ml::button(ml::kLevels);
  flag(last.x + 40, last.y - 30, {255, 255, 255, 255}, true);
  for (int i = 0; i < 90; ++i) sparkle(c, d.range(0, W), d.range(0, H), d.range(5, 10), 160);
}

// ---- Result screens ------------------------------------------------------------------------

void paint_victory_backdrop(Canvas& c) {
  // The sunburst over the screen's area in the middle of the disc.
  const double W = c.w(), top = kIrisTop, bottom = kIrisTop + 720;
  const RGBA sky{255, 170, 70, 255}, ground{255, 90, 150, 255};
  // The plain areas overlap the gradient by one pixel at both joins, so that no gap can show
  // between them.
  c.fill_rect(0, 0, W, top + 1, sky);
  c.gradient_v(0, top, W, bottom, sky, ground);
  c.fill_rect(0, bottom - 1, W, W, ground);
  const double cx = W / 2, cy = top + 720 * 0.45;
  rays(c, cx, cy, 18, {255, 255, 200, 50}, 5);
  c.radial(cx, cy, 720 * 0.6, {255, 255, 230, 170}, {255, 255, 230, 0});
  confetti(c, 3, 220, 230);
  for (int i = 0; i < 14; ++i) {
    Dice d(static_cast<std::uint32_t>(40 + i));
    // Positions are drawn within a 1280 by 720 screen and then moved by the band's corner, which
    // keeps the sparkles where the screen will show them.
    sparkle(c, kIrisLeft + d.range(40, 1240), top + d.range(30, 690), d.range(8, 18), 220);
  }
  // Comes last so that it acts on the finished picture, confetti and sparkles included.
  iris_cut(c, {255, 246, 214, 255});
}

// The rim is a full rounded plate with the face laid 12 pixels inside it. The corner radius drops
// from 34 to 24 so that the border keeps a nearly even look round the corners.
void panel(Canvas& c, double x1, double y1, double x2, double y2, RGBA face, RGBA rim) {
  Canvas p(c.w(), c.h());
  p.fill_round_rect(x1, y1, x2, y2, 34, rim);
  p.fill_round_rect(x1 + 12, y1 + 12, x2 - 12, y2 - 12, 24, face);
  Canvas g(c.w(), c.h());
  g.gradient_v(x1, y1, x2, (y1 + y2) / 2, {255, 255, 255, 90}, {255, 255, 255, 0});
  g.clip_to(p);
  p.draw(g, 0, 0);
  p.shade(-0.4, -1, 0.2);
  p.outline(kInk, 4);
  c.draw(p, 0, 0);
}

// The victory plate, drawn centred on the display's place P: a strip at the top for the
// level's number, a dark field under the candy count (centred 3 left of P) and, at its right
// end, a socket for the candy icon (whose middle is 208 right of P and 10 above it).
constexpr int kStatW = 640, kStatH = 236;
void paint_stat_panel(Canvas& c) {
  // The place P in canvas terms. The sprite is registered with the same two constants, so offsets
  // from here match offsets from the display's place.
  const double px = kStatW / 2.0, py = kStatH / 2.0;
  panel(c, 6, 6, c.w() - 6, c.h() - 6, {120, 50, 140, 235}, {255, 120, 180, 255});
  Canvas field(c.w(), c.h());
  field.fill_round_rect(px - 180, py - 52, px + 190, py + 72, 30, {66, 22, 86, 230});
  Canvas lip(c.w(), c.h());
  lip.gradient_v(px - 180, py + 40, px + 190, py + 72, {255, 255, 255, 0}, {255, 255, 255, 60});
  lip.clip_to(field);
  field.draw(lip, 0, 0);
  field.outline(with_alpha(kInk, 200), 3);
  c.draw(field, 0, 0);
  Canvas socket(c.w(), c.h());
  socket.fill_circle(px + 208, py - 10, 60, {255, 214, 236, 255});
  socket.radial(px + 196, py - 26, 70, {255, 255, 255, 255}, {250, 170, 210, 255});
  Canvas round(c.w(), c.h());
  round.fill_circle(px + 208, py - 10, 60, kWhiteC);
  // The gradient reaches further than the socket, so it is trimmed to the disc before the outline.
  socket.clip_to(round);
  socket.outline(kInk, 4);
  c.draw(socket, 0, 0);
  for (int i = 0; i < 3; ++i) sparkle(c, 46 + i * 230.0, 28, 9, 200);
}

void ribbon_banner(Canvas& c, const std::string& text, RGBA body, RGBA tail, double ty,
                   double text_h) {
  // The band is 104 high, centred on ty, and the tails hang about 20 lower. The text is centred on
  // the band alone.
  const double W = c.w(), top = ty - 52, bottom = ty + 52;
  Canvas r(c.w(), c.h());
  r.fill_polygon({{6, top + 22},
                  {96, top + 22},
                  {96, bottom + 20},
                  {6, bottom + 20},
                  {40, (top + bottom) / 2 + 21}},
                 tail);
  r.fill_polygon({{W - 6, top + 22},
                  {W - 96, top + 22},
                  {W - 96, bottom + 20},
                  {W - 6, bottom + 20},
                  {W - 40, (top + bottom) / 2 + 21}},
                 tail);
  // Drawn over the tails, which run 26 pixels under each end.
  r.fill_round_rect(70, top, W - 70, bottom, 18, body);
  Canvas g(c.w(), c.h());
  g.gradient_v(70, top, W - 70, ty, {255, 255, 255, 110}, {255, 255, 255, 0});
  g.clip_to(r);
  r.draw(g, 0, 0);
  r.shade(-0.4, -1, 0.3);
  r.outline(kInk, 4);
  c.draw(r, 0, 0);
  Lettering L;
  L.height = text_h;
  // The strokes and gaps grow with the height. At 46, LEVEL COMPLETE is about 692 wide and the
  // band on the 860 pixel sprite is 720, so there is little room for longer or larger words.
  L.thick = text_h * 0.3;
  L.gap = text_h * 0.14;
  L.light = {255, 250, 200, 255};
  L.body = {255, 240, 110, 255};
  L.rims = {{kInk, 5}};
  L.shadow = 4;
  letters(c, text, W / 2, ty, L);
}

void paint_level_complete(Canvas& c) {
  ribbon_banner(c, "LEVEL COMPLETE", {255, 84, 160, 255}, {200, 40, 110, 255}, c.h() / 2.0, 46);
  sparkle(c, 120, 26, 16, 240);
  sparkle(c, c.w() - 120, 28, 14, 240);
}

// The defeat panel: a sad cloud on the left; on the right the game writes the level's
// number over the empty strip, and under it a word of comfort.
void paint_level_failed(Canvas& c) {
  // The plate begins at 60 so that the ribbon, centred at 64, lies across its upper edge.
  panel(c, 40, 60, c.w() - 40, c.h() - 6, {70, 60, 120, 235}, {140, 150, 200, 255});
  ribbon_banner(c, "LEVEL FAILED", {120, 130, 200, 255}, {80, 80, 150, 255}, 64, 46);
  const double cx = 240, cy = 205;
  cloud(c, cx, cy, 56, {235, 240, 255, 255});
  Canvas face(c.w(), c.h());
  face.fill_circle(cx - 18, cy - 36, 5, kInk);
  face.fill_circle(cx + 18, cy - 36, 5, kInk);
  // The upper part of a circle, from 200 to 340 degrees with y downward, so the mouth curves down
  // at its ends.
  face.arc(cx, cy - 10, 14, 4.5, 200, 340, kInk);
  c.draw(face, 0, 0);
  for (int i = 0; i < 5; ++i)
    c.line(cx - 62 + i * 30, cy + 18, cx - 71 + i * 30, cy + 46, 5, {120, 180, 255, 220});
  Canvas strip(c.w(), c.h());
  // The strip runs from 380 to 780, so its middle is at 580, where the words below are centred as
  // well.
  strip.fill_round_rect(380, 148, 780, 206, 26, {40, 32, 80, 200});
  c.draw(strip, 0, 0);
  Lettering L;
  L.height = 30;
  L.thick = 10;
  L.gap = 5;
  L.body = {255, 225, 120, 255};
  L.rims = {{kInk, 4}};
  letters(c, "TRY AGAIN!", 580, 246, L);
}

void paint_lose_bg(Canvas& c) {
  const double W = c.w(), H = c.h();
  c.gradient_v(0, 0, W, H, {40, 40, 90, 255}, {110, 70, 140, 255});
  Dice d(5);
  for (int i = 0; i < 70; ++i)
    c.fill_circle(d.range(0, W), d.range(0, H * 0.7), d.range(1, 2.6), {255, 255, 255, 180});
  for (int i = 0; i < 6; ++i)
    cloud(c, 120 + i * 220.0, H - 40 + (i % 2) * 20, 70, {90, 80, 150, 255});
  // The moon has a canvas of its own because the bite is cut out of it; done on c, the cut would
  // go through the sky. The bite sits up and to the left, leaving a crescent at the lower right.
  Canvas moon(c.w(), c.h());
  moon.fill_circle(1130, 250, 46, {250, 245, 210, 255});
  Canvas bite(c.w(), c.h());
  bite.fill_circle(1111, 239, 40, kWhiteC);
  moon.cut_out(bite);
  c.draw(moon, 0, 0);
}

// ---- Cards ------------------------------------------------------------------------------

// The pickup each tier adds, in the order the drop table unlocks them.
struct CardFace {
  // Set with the stroke glyphs, so a name may use only the characters they cover.
  const char* name;
  RGBA a, b;
};
// Indexed by tier - 1. The order has to match the cases that draw the icons, or a card would show
// one pickup and name another.
const CardFace kCards[9] = {{"EXTRA LIFE", {255, 120, 150, 255}, {220, 40, 80, 255}},
                            {"MAGNET", {255, 120, 120, 255}, {200, 40, 50, 255}},
                            {"SHIELD", {120, 210, 255, 255}, {30, 110, 210, 255}},
                            {"IMMUNITY", {255, 230, 120, 255}, {230, 160, 20, 255}},
                            {"SLOW DOWN", {160, 230, 255, 255}, {60, 140, 200, 255}},
                            {"DOUBLE", {200, 255, 150, 255}, {70, 180, 60, 255}},
                            {"SPEED UP", {255, 190, 110, 255}, {230, 100, 30, 255}},
                            {"GUN", {210, 200, 230, 255}, {110, 90, 160, 255}},
                            {"TRIPLE", {230, 160, 255, 255}, {140, 60, 210, 255}}};

void card_icon(Canvas& c, int tier, double cx, double cy) {
  Canvas k(c.w(), c.h());
  // Tier 9 has no case of its own and is drawn by the default branch.
  switch (tier) {
    case 1:  // a heart
      k.fill_circle(cx - 30, cy - 14, 34, {255, 70, 110, 255});
      k.fill_circle(cx + 30, cy - 14, 34, {255, 70, 110, 255});
      k.fill_polygon({{cx - 62, cy}, {cx + 62, cy}, {cx, cy + 62}}, {255, 70, 110, 255});
      break;
    case 2:  // a horseshoe magnet
      // The bend covers 29 to 59 from the centre, radius 44 with a stroke of 30, which is exactly
      // where the two straight legs stand.
      k.arc(cx, cy, 44, 30, 0, 180, {230, 50, 60, 255});
      k.fill_rect(cx - 59, cy - 44, cx - 29, cy, {230, 50, 60, 255});
      k.fill_rect(cx + 29, cy - 44, cx + 59, cy, {230, 50, 60, 255});
      k.fill_rect(cx - 59, cy - 64, cx - 29, cy - 44, {230, 230, 240, 255});
      k.fill_rect(cx + 29, cy - 64, cx + 59, cy - 44, {230, 230, 240, 255});
      break;
    case 3:  // a shield
      k.fill_polygon({{cx - 56, cy - 60},
                      {cx + 56, cy - 60},
                      {cx + 52, cy + 6},
                      {cx, cy + 66},
                      {cx - 52, cy + 6}},
                     {80, 170, 255, 255});
      // A darker right half over the full shield, giving it a ridge down the middle.
      k.fill_polygon({{cx, cy - 60}, {cx + 56, cy - 60}, {cx + 52, cy + 6}, {cx, cy + 66}},
                     {50, 130, 230, 255});
      break;
    case 4:  // a glowing star
      k.star(cx, cy, 66, 30, 5, -90, {255, 215, 40, 255});
      break;
    case 5:  // a snail shell spiral
      k.fill_circle(cx, cy, 56, {120, 200, 255, 255});
      k.arc(cx, cy, 36, 10, 0, 300, {40, 110, 190, 255});
      // Runs past 360 to 420, which is a sweep of 300 degrees through the right side.
      k.arc(cx + 6, cy, 18, 8, 120, 420, {40, 110, 190, 255});
      break;
    case 6:  // two candies
      k.fill_circle(cx - 26, cy, 34, {120, 220, 90, 255});
      k.fill_circle(cx + 26, cy, 34, {255, 110, 160, 255});
      break;
    case 7:  // a speed arrow
      k.fill_polygon({{cx - 60, cy - 30},
                      {cx + 6, cy - 30},
                      {cx + 6, cy - 58},
                      {cx + 64, cy},
                      {cx + 6, cy + 58},
                      {cx + 6, cy + 30},
                      {cx - 60, cy + 30}},
                     {255, 150, 40, 255});
      break;
    case 8:  // a blaster
      k.fill_round_rect(cx - 60, cy - 26, cx + 56, cy + 6, 10, {150, 140, 190, 255});
      k.fill_round_rect(cx - 46, cy - 4, cx - 12, cy + 56, 8, {110, 90, 160, 255});
      k.fill_circle(cx + 60, cy - 10, 10, {255, 220, 80, 255});
      break;
    default:  // three candies
      k.fill_circle(cx - 40, cy + 14, 28, {120, 220, 90, 255});
      k.fill_circle(cx + 40, cy + 14, 28, {80, 180, 255, 255});
      k.fill_circle(cx, cy - 26, 28, {255, 110, 160, 255});
      break;
  }
  k.shade(-1, -1, 0.35);
  k.outline(kInk, 4);
  c.draw(k, 0, 0);
  c.fill_ellipse(cx - 24, cy - 30, 18, 10, {255, 255, 255, 140});
}

// The tier must be from 1 to 9, since it picks the row of the table directly.
void paint_card(Canvas& c, int tier) {
  const CardFace& f = kCards[tier - 1];
  const double W = c.w(), H = c.h();
  Canvas card(c.w(), c.h());
  card.fill_round_rect(6, 6, W - 6, H - 6, 28, {255, 210, 70, 255});
  card.fill_round_rect(20, 20, W - 20, H - 20, 18, f.b);
  Canvas face(c.w(), c.h());
  face.radial(W / 2, H * 0.38, H * 0.62, lighter(f.a, 0.35), f.b);
  // The card's inner field as a mask, used for the gradient and again for the rays so that neither
  // runs over the gold frame.
  Canvas inner(c.w(), c.h());
  inner.fill_round_rect(20, 20, W - 20, H - 20, 18, kWhiteC);
  face.clip_to(inner);
  card.draw(face, 0, 0);
  Canvas r(c.w(), c.h());
  rays(r, W / 2, H * 0.4, 14, {255, 255, 255, 45});
  r.clip_to(inner);
  card.draw(r, 0, 0);
  card.shade(-0.4, -1, 0.25);
  card.outline(kInk, 4);
  c.draw(card, 0, 0);
  card_icon(c, tier, W / 2, H * 0.4);
  Lettering L;
  L.height = 26;
  L.thick = 9;
  L.gap = 5;
  L.rims = {{kInk, 4}};
  // Long names are set smaller so that they keep inside the card's frame.
  const double room = W - 70;
  const double wide = word_width(f.name, L.height, L.thick, L.gap);
  if (wide > room) {
    // Height, thickness and gap shrink by the same factor, so the width lands exactly on the room.
    // EXTRA LIFE measures about 273 where a 300 pixel card leaves 230, so k is about 0.84 and the
    // height falls from 26 to about 22.
    const double k = room / wide;
    L.height *= k;
    L.thick *= k;
    L.gap *= k;
  }
  letters(c, f.name, W / 2, H - 70, L);
  // The tier as a row of little stars along the top.
  for (int i = 0; i < tier; ++i) {
    // Centres the row for odd and even counts alike: tier 3 gives offsets of -26, 0 and 26, tier 2
    // gives -13 and 13.
    const double x = W / 2 + (i - (tier - 1) / 2.0) * 26;
    Canvas s(c.w(), c.h());
    s.star(x, 44, 11, 5, 5, -90, {255, 230, 80, 255});
    s.outline(kInk, 2);
    c.draw(s, 0, 0);
  }
}

void paint_newcard_bg(Canvas& c) {
  const double W = c.w(), H = c.h();
  c.gradient_v(0, 0, W, H, {110, 50, 170, 255}, {240, 90, 160, 255});
  rays(c, W / 2, 330, 20, {255, 255, 255, 28});
  c.radial(W / 2, 330, 320, {255, 240, 170, 150}, {255, 240, 170, 0});
  confetti(c, 11, 90, 200);
  Lettering L;
  L.height = 44;
  L.thick = 14;
  L.gap = 7;
  L.body = {255, 240, 110, 255};
  L.light = {255, 255, 230, 255};
  L.rims = {{kInk, 5}};
  L.shadow = 4;
  letters(c, "NEW CARD!", W / 2, 70, L);
}

// ---- Winner ---------------------------------------------------------------------------

void paint_winner(Canvas& c) {
  const double W = c.w();
  // A golden cup.
  Canvas cup(c.w(), c.h());
  const double cx = W / 2, top = 40;
  // The handles are half rings, the left one from 90 to 270 degrees and the right one its mirror
  // image. The bowl is painted after them and hides their inner ends.
  cup.arc(cx - 118, top + 90, 46, 22, 90, 270, {240, 170, 30, 255});
  cup.arc(cx + 118, top + 90, 46, 22, -90, 90, {240, 170, 30, 255});
  cup.fill_polygon({{cx - 120, top},
                    {cx + 120, top},
                    {cx + 100, top + 150},
                    {cx + 30, top + 210},
                    {cx - 30, top + 210},
                    {cx - 100, top + 150}},
                   {255, 200, 50, 255});
  // Stem and foot each start 5 pixels inside the part above, so the cup is one closed shape when
  // the outline is added.
  cup.fill_rect(cx - 22, top + 205, cx + 22, top + 260, {240, 170, 30, 255});
  cup.fill_round_rect(cx - 90, top + 255, cx + 90, top + 300, 10, {200, 120, 40, 255});
  Canvas shine(c.w(), c.h());
  shine.gradient_v(0, top, W, top + 210, {255, 250, 200, 200}, {255, 250, 200, 0});
  shine.clip_to(cup);
  cup.draw(shine, 0, 0);
  cup.shade(-1, -1, 0.35);
  cup.outline(kInk, 4);
  c.draw(cup, 0, 0);
  // Added after the cup's outline, so the star and the highlight stay soft marks on the gold
  // without a dark rim.
  c.star(cx, top + 92, 40, 18, 5, -90, {255, 250, 190, 255});
  c.fill_ellipse(cx - 60, top + 50, 16, 40, {255, 255, 255, 120});
  Lettering L;
  L.height = 70;
  L.thick = 22;
  L.gap = 12;
  L.body = {255, 90, 150, 255};
  L.light = {255, 220, 235, 255};
  L.rims = {{kInk, 6}, {kWhiteC, 6}, {kInk, 4}};
  L.shadow = 6;
  letters(c, "YOU WIN!", W / 2, c.h() - 100, L);
  sparkle(c, 80, 90, 24, 240);
  sparkle(c, W - 80, 70, 20, 240);
  sparkle(c, W - 150, 300, 14, 220);
}

void paint_winner_bg(Canvas& c) {
  const double W = c.w(), H = c.h();
  c.gradient_v(0, 0, W, H, {255, 220, 90, 255}, {255, 120, 60, 255});
  rays(c, W / 2, H / 2, 24, {255, 255, 255, 46}, 3);
  confetti(c, 21, 220, 240);
}

// ---- Menus --------------------------------------------------------------------------------

void candy_hills(Canvas& c, std::uint32_t seed) {
  const double W = c.w(), H = c.h();
  const RGBA hills[3] = {{255, 190, 220, 255}, {200, 240, 180, 255}, {255, 225, 170, 255}};
  for (int layer = 0; layer < 3; ++layer) {
    Canvas h(c.w(), c.h());
    Dice d(seed + static_cast<std::uint32_t>(layer));
    // Starts 100 to the left of the canvas and runs past the right side, so the row has no visible
    // end.
    for (double x = -100; x < W + 200; x += d.range(200, 320))
      h.fill_circle(x, H - 60 + layer * 40 + d.range(0, 40), d.range(150, 230), hills[layer]);
    h.shade(-0.4, -1, 0.15);
    h.outline(with_alpha(kInk, 90), 3);
    c.draw(h, 0, 0);
  }
}

// Sky, rays and hills follow the canvas size, but the clouds have fixed pixel places. The hills
// come after the clouds and the rays, so they lie in front.
void menu_backdrop(Canvas& c, RGBA top, RGBA bottom, std::uint32_t seed) {
  const double W = c.w(), H = c.h();
  c.gradient_v(0, 0, W, H, top, bottom);
  rays(c, W / 2, H * 0.4, 16, {255, 255, 255, 26}, 4);
  cloud(c, 180, 170, 60, {255, 255, 255, 230});
  cloud(c, 1060, 250, 74, {255, 255, 255, 220});
  cloud(c, 650, 90, 40, {255, 255, 255, 200});
  candy_hills(c, seed);
  Dice d(seed);
  for (int i = 0; i < 14; ++i)
    sparkle(c, d.range(30, W - 30), d.range(20, H * 0.6), d.range(6, 14), 200);
}

void paint_credits_bg(Canvas& c) {
  menu_backdrop(c, {120, 200, 255, 255}, {255, 180, 220, 255}, 31);
  panel(c, 340, 110, 940, 560, {120, 50, 140, 220}, {255, 150, 200, 255});
}

void paint_splash(Canvas& c) {
  menu_backdrop(c, {255, 150, 204, 255}, {255, 205, 120, 255}, 17);
  Lettering L;
  L.height = 110;
  L.thick = 36;
  L.gap = 16;
  L.body = {255, 90, 130, 255};
  L.light = {255, 220, 230, 255};
  L.rims = {{kInk, 6}, {kWhiteC, 6}, {kInk, 4}};
  L.shadow = 8;
  letters(c, "ZUBBO", c.w() / 2.0, 170, L);
  Lettering S;
  S.height = 40;
  S.thick = 13;
  S.gap = 10;
  S.body = kWhiteC;
  S.rims = {{{200, 40, 110, 255}, 5}};
  letters(c, "PIM PAM", c.w() / 2.0, 290, S);
  // Scattered last, so here the confetti falls over the lettering.
  confetti(c, 7, 60, 220);
}

// ---- Sounds -------------------------------------------------------------------------------

// A bright rising fanfare with a sparkle on top.
rt::Samples victory_jingle() {
  rt::Samples out;
  out.rate = synth::kRate;
  const std::vector<synth::Note> tune = synth::notes("C5:.5 E5:.5 G5:.5 C6:1 G5:.5 C6:2");
  synth::sequence_into(out, tune, 150, synth::lead(synth::Wave::square, 0.3));
  // The bass has the same total length as the tune, 1.5 + 1.5 + 2 = 5, and the same tempo, so both
  // end together. Change them as a pair.
  synth::sequence_into(out, synth::notes("C4:1.5 G4:1.5 C5:2"), 150, synth::bass(0.35));
  synth::add(out, synth::blip(2000, 3200, 0.25, synth::Wave::sine, 0.2), 1.6);
  synth::fade_out(out, 0.3);
  // Levelled after all voices are in and the end is faded, so the final peak is set for the sum
  // and not for one voice.
  synth::normalize(out, 0.75);
  return synth::finish(std::move(out));
}

// The title landing: a drop, a bounce and a chime.
rt::Samples title_landing() {
  // The later entries carry start times in seconds: the noise at 0.16 catches the end of the
  // falling tone, then two steady tones follow at 0.22 and 0.34.
  return synth::finish(synth::mix({{synth::blip(900, 200, 0.18, synth::Wave::triangle, 0.5)},
                                   {synth::noise_burst(0.12, 2500, 0.25), 0.16},
                                   {synth::blip(660, 660, 0.14, synth::Wave::square, 0.25), 0.22},
                                   {synth::blip(990, 990, 0.3, synth::Wave::sine, 0.3), 0.34}}));
}

}  // namespace

// Pairs each name and size with the code that paints it. The frame count given here must match the
// frames the painter tells apart: four for the music button, six for the level button, two for up
// and pressed.
void add_screen_art(Book& b) {
  b.font({"newwfont_f", 96, true, kRoundFace});

  // Title.
  b.sprite(centred("name1_s", 860, 320), [](Canvas& c, int) { paint_title(c); });
  b.sprite(centred("name2_s", 170, 170, 2), paint_mascot);
  b.sprite(centred("but1_s", 320, 140, 2, 6), [](Canvas& c, int f) {
    paint_button(c, f, {{130, 240, 110, 255}, {30, 170, 70, 255}, "PLAY", 56, 0, {}, 0});
  });
  b.sprite(centred("mus1_s", 110, 110, 4, 6), paint_music);

  // Main menu and credits.
  b.sprite(centred("men1_s", 440, 128, 2, 6), [](Canvas& c, int f) {
    // The label moves 32 right and the icon 130 left. PLAY is 220 wide here, so on the 440 pixel
    // button it starts at 142 and leaves the icon, centred at 90, its own space.
    paint_button(c, f,
                 {{130, 240, 110, 255}, {30, 170, 70, 255}, "PLAY", 50, 32, icon_triangle, -130});
  });
  b.sprite(centred("men2_s", 380, 106, 2, 6), [](Canvas& c, int f) {
    paint_button(c, f, {{255, 200, 90, 255}, {235, 120, 20, 255}, "SHOP", 40, 0, {}, 0});
  });
  b.sprite(centred("men3_s", 380, 106, 2, 6), [](Canvas& c, int f) {
    paint_button(c, f, {{255, 130, 140, 255}, {210, 40, 70, 255}, "EXIT", 40, 0, {}, 0});
  });
  b.sprite(centred("men4_s", 380, 106, 2, 6), [](Canvas& c, int f) {
    paint_button(c, f, {{120, 210, 255, 255}, {30, 120, 220, 255}, "CREDITS", 40, 0, {}, 0});
  });
  // One painter for three sprites. The label is empty, so its height of 0 is not used.
  const auto back = [](Canvas& c, int f) {
    paint_button(c, f, {{210, 150, 255, 255}, {130, 60, 210, 255}, "", 0, 0, icon_back, 0});
  };
  b.sprite(centred("but_menu2_s", 180, 110, 2, 6), back);
  b.sprite(centred("but_credits_s", 180, 110, 2, 6), back);
  b.sprite(centred("back_map_s", 180, 110, 2, 6), back);
  b.sprite(centred("share_s", 260, 100, 2, 6), [](Canvas& c, int f) {
    paint_button(c, f,
                 {{120, 210, 255, 255}, {30, 120, 220, 255}, "SHARE", 30, 28, icon_share, -84});
  });

  // Map.
  b.sprite(centred("bt_lev1_s", 120, 120, 6, 8), paint_level_button);
  b.sprite(centred("star_s", 200, 200), [](Canvas& c, int) { paint_star(c); });
  // The play button: the level's cost and a bolt are drawn over the light badge on its left.
  b.sprite(centred("play_map_s", 320, 130, 2, 6), [](Canvas& c, int f) {
    paint_button(c, f, {{130, 240, 110, 255}, {30, 170, 70, 255}, "PLAY", 36, 58, {}, 0});
    // Works out the pill's middle again, since the button painter does not return it: 63 on a
    // sprite 130 high, and 4 lower when pressed. It has to be kept in step with how the pill is
    // placed.
    const double cy = (6 + c.h() - 10) / 2.0 + (f ? 4 : 0);
    Canvas badge(c.w(), c.h());
    badge.fill_round_rect(26, cy - 30, 128, cy + 30, 30, {20, 110, 50, 200});
    c.draw(badge, 0, 0);
  });

  // Victory.
  b.sprite(centred("back1_s", kIrisSize, kIrisSize), [](Canvas& c, int) { paint_victory_backdrop(c); });
  b.sprite(centred("stat_s", kStatW, kStatH), [](Canvas& c, int) { paint_stat_panel(c); });
  b.sprite(centred("levcom_s", 860, 170), [](Canvas& c, int) { paint_level_complete(c); });
  const auto carry_on = [](Canvas& c, int f) {
    paint_button(c, f, {{130, 240, 110, 255}, {30, 170, 70, 255}, "CONTINUE", 36, 0, {}, 0});
  };
  b.sprite(centred("but2_s", 380, 120, 2, 6), carry_on);

  // Defeat.
  b.sprite(centred("levlos_s", 860, 300), [](Canvas& c, int) { paint_level_failed(c); });
  b.sprite(centred("but3_s", 250, 120, 2, 6), [](Canvas& c, int f) {
    // Fits the map icon's size to this smaller button without changing the icon itself.
    const auto small_map = [](Canvas& k, double cx, double cy, double s) {
      icon_map(k, cx, cy, s * 0.9);
    };
    paint_button(c, f,
                 {{120, 210, 255, 255}, {30, 120, 220, 255}, "MAP", 34, 36, small_map, -72});
  });
  // The retry: its arrow on the left; the cost text stands right of the middle, and a
  // bolt after it.
  b.sprite(centred("but4_s", 260, 120, 2, 6), [](Canvas& c, int f) {
    ButtonLook look{{255, 200, 90, 255}, {235, 120, 20, 255}, "", 0, 0, icon_retry, -62};
    paint_button(c, f, look);
    // The bolt is a second icon, which the look has no field for, so it is drawn on top afterwards
    // and follows the pressed frame through the added 4.
    icon_bolt(c, c.w() / 2.0 + 92, (6 + c.h() - 10) / 2.0 + (f ? 4 : 0), 80);
  });

  // New card.
  for (int tier = 1; tier <= 9; ++tier) {
    b.sprite(centred("card" + std::to_string(tier) + "_s", 300, 400),
             [tier](Canvas& c, int) { paint_card(c, tier); });
  }
  b.sprite(centred("getcard_s", 380, 120, 2, 6), carry_on);
  b.sprite(centred("but_winner_s", 380, 120, 2, 6), carry_on);

  // Winner and the share picture.
  b.sprite(centred("winner_ob_s", 760, 520), [](Canvas& c, int) { paint_winner(c); });
  b.sprite(centred("splash_s", 800, 450), [](Canvas& c, int) { paint_splash(c); });

  // Room backdrops.
  b.background({"menu_bg", 1280, 720}, [](Canvas& c) {
    menu_backdrop(c, {255, 150, 204, 255}, {255, 205, 120, 255}, 1);
  });
  b.background({"menu2_bg", 1280, 720}, [](Canvas& c) {
    menu_backdrop(c, {140, 200, 255, 255}, {255, 190, 150, 255}, 2);
  });
  b.background({"credits_bg", 1280, 720}, paint_credits_bg);
  // The size comes from the map's layout, the same source as the button places the road is built
  // from, so the picture and the buttons stay aligned.
  b.background({"map_bg", static_cast<int>(game::map_layout::kRoomW),
                static_cast<int>(game::map_layout::kRoomH)},
               paint_map);
  b.background({"lose_bg", 1280, 720}, paint_lose_bg);
  b.background({"newcard_bg", 1280, 720}, paint_newcard_bg);
  b.background({"winner_bg", 1280, 720}, paint_winner_bg);

  b.sound({"victory_so", false}, victory_jingle);
  b.sound({"menu_start_so", false}, title_landing);
}

}  // namespace art
