// The shared art: fonts, the start-up logo, the particle picture, the energy bar and the
// two music tracks with the button click.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/art.h"
#include "assets/idioms.h"
#include "assets/synth.h"

namespace art {
namespace {

// The cast keeps just the low eight bits, so the caller must pass an alpha from 0 to 255; 256
// would come out as 0. The colour is a copy, so the caller's own stays as it was.
RGBA with_alpha(RGBA c, int a) {
  c.a = static_cast<std::uint8_t>(a);
  return c;
}

// ---- Bubble letters ----------------------------------------------------------------------
// Letters as thick round-capped strokes in a box one unit high; `width` is the advance.

struct Glyph {
  // Measured in letter heights and without the stroke's thickness: 0.8 at a height of 170 is 136
  // pixels. An upright with no breadth of its own has width 0 and still takes up one thickness.
  double width = 0.8;
  std::vector<Stroke> strokes;
};

// Coordinates start at the top left with y growing downwards, so an arc from 0 to 180 degrees is a
// bottom half, as in the U. Only the capitals listed here have strokes. Any other character, a
// space or a small letter included, gives an empty glyph that still advances by 0.5.
Glyph glyph(char ch) {
  switch (ch) {
    case 'Z':
      return {0.8, {ln(0, 0, 0.8, 0), ln(0.8, 0, 0, 1), ln(0, 1, 0.8, 1)}};
    case 'U':
      return {0.8, {ln(0, 0, 0, 0.6), ac(0.4, 0.6, 0.4, 0, 180), ln(0.8, 0.6, 0.8, 0)}};
    case 'B':
      return {0.78,
              {ln(0, 0, 0, 1), ln(0, 0, 0.5, 0), ac(0.5, 0.24, 0.24, -90, 90), ln(0.5, 0.48, 0, 0.48),
               ln(0, 0.48, 0.52, 0.48), ac(0.52, 0.74, 0.26, -90, 90), ln(0.52, 1, 0, 1)}};
    case 'O':
      return {0.8,
              {ac(0.4, 0.4, 0.4, 180, 360), ac(0.4, 0.6, 0.4, 0, 180), ln(0, 0.4, 0, 0.6),
               ln(0.8, 0.4, 0.8, 0.6)}};
    case 'P':
      return {0.72,
              {ln(0, 0, 0, 1), ln(0, 0, 0.45, 0), ac(0.45, 0.27, 0.27, -90, 90),
               ln(0.45, 0.54, 0, 0.54)}};
    case 'I':
      return {0.0, {ln(0, 0, 0, 1)}};
    case 'M':
      return {0.95, {ln(0, 1, 0, 0), ln(0, 0, 0.475, 0.62), ln(0.475, 0.62, 0.95, 0), ln(0.95, 0, 0.95, 1)}};
    case 'A':
      return {0.9, {ln(0, 1, 0.45, 0), ln(0.45, 0, 0.9, 1), ln(0.2, 0.66, 0.7, 0.66)}};
    default:
      return {0.5, {}};
  }
}

void stroke_glyph(Canvas& c, const Glyph& g, double x, double y, double h, double thick,
                  RGBA col) {
  paint_strokes(c, g.strokes, x, y, h, thick, col);
}

// Sums the glyph widths, one stroke thickness per letter and a gap between neighbours but not
// after the last. "ZUBBO" at height 170, thickness 54 and gap 24 gives 3.96 * 170 + 5 * 54 + 4 *
// 24 = 1039.2. Empty text gives 0.
double text_width(const std::string& text, double h, double thick, double gap) {
  double w = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    w += glyph(text[i]).width * h + thick;
    if (i + 1 < text.size()) w += gap;
  }
  return w;
}

// A candy letter: body colour with a lighter top, diagonal stripes and a glossy tube.
void candy_letter(Canvas& dst, char ch, double x, double y, double h, double thick, RGBA body,
                  RGBA light) {
  const Glyph g = glyph(ch);
  const double pad = 4;
  // The box holds the strokes, half a thickness beyond them on either side and the padding. A Z at
  // height 170 and thickness 54 gets 136 + 54 + 8 = 198 pixels.
  const int w = static_cast<int>(g.width * h + thick + 2 * pad);
  const int hh = static_cast<int>(h + thick + 2 * pad);
  Canvas letter(w, hh);
  // Glyph coordinates run along the middle of the stroke, so the origin is moved in by half the
  // thickness; otherwise the round caps would be cut off at the canvas edge.
  const double ox = pad + thick / 2, oy = pad + thick / 2;
  stroke_glyph(letter, g, ox, oy, h, thick, body);

  Canvas deco(w, hh);
  deco.gradient_v(0, 0, w, oy + h * 0.55, with_alpha(light, 200), with_alpha(light, 0));
  // The stripes lean to the right on their way up, by 0.6 of the height, so they start well left
  // of the canvas to cover its top left corner too. At thickness 54 they are 18.9 wide and 70.2
  // apart.
  for (double sx = -hh; sx < w + hh; sx += thick * 1.3)
    deco.line(sx, hh, sx + hh * 0.6, 0, thick * 0.35, with_alpha(light, 90));
  // The gradient and stripes fill the whole box, so they must be trimmed to the letter before they
  // are drawn on it, or a coloured rectangle would show round it. Shading follows, so that it
  // covers the decoration as well.
  deco.clip_to(letter);
  letter.draw(deco, 0, 0);
  letter.shade(-0.6, -1, 0.35);

  // The gloss: the same strokes, thin, nudged towards the light.
  Canvas gloss(w, hh);
  // At thickness 54 the gloss is about 15 wide and sits 6.5 to the left and 8.6 up. It is added
  // after the shading, which therefore leaves it alone.
  stroke_glyph(gloss, g, ox - thick * 0.12, oy - thick * 0.16, h, thick * 0.28,
               {255, 255, 255, 150});
  gloss.clip_to(letter);
  letter.draw(gloss, 0, 0);
  // The caller's x and y name the glyph's origin on the stroke's middle line, not the corner of
  // the box, so the inner offset is taken off again. Rounding puts the letter on whole pixels.
  dst.draw(letter, std::round(x - ox), std::round(y - oy));
}

// ---- Small candies for the logo's backdrop ---------------------------------------------

void finish_part(Canvas& part, Canvas& dst, double x, double y, int rim) {
  // Changes the part itself, so a part is finished once, when all its shapes are in. The rim comes
  // after the shading and so keeps its flat ink colour; the part's canvas needs free space of at
  // least the rim's width round the shape.
  part.shade(-1, -1, 0.4);
  part.outline(kInk, rim);
  dst.draw(part, std::round(x), std::round(y));
}

void wrapped_candy(Canvas& dst, double cx, double cy, double r, double angle_deg, RGBA body,
                   RGBA stripe) {
  // The wrapper's farthest corners lie at (1.9r, 0.75r), about 2.04r from the middle. Half the
  // canvas is 2.3r, so they fit at any angle, with room for the rim at the radii used here.
  const int size = static_cast<int>(r * 4.6);
  Canvas c(size, size);
  const double m = size / 2.0;
  const double a = angle_deg * kPi / 180;
  const double ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
  // Turns the candy's own axes, u along the wrapper and v across it, into canvas pixels about the
  // middle m. With y downwards a positive angle turns the candy clockwise.
  auto at = [&](double u, double v) { return std::pair<double, double>{m + u * ux + v * vx, m + u * uy + v * vy}; };
  // One pass for each wrapper end, mirrored by the sign of side. The ends begin at 0.7r, inside
  // the ball, which is drawn later and hides the joint.
  for (int side = -1; side <= 1; side += 2) {
    c.fill_polygon({at(side * r * 0.7, 0), at(side * r * 1.9, -r * 0.75), at(side * r * 1.75, 0),
                    at(side * r * 1.9, r * 0.75)},
                   stripe);
  }
  const int bs = static_cast<int>(2 * r + 4);
  const double bm = bs / 2.0;
  Canvas ball(bs, bs);
  ball.fill_circle(bm, bm, r, body);
  Canvas stripes(bs, bs);
  // Seven slanted stripes 0.55r apart, in the same turned axes as the wrapper. The points come out
  // relative to the big canvas, so m is taken off and bm added to move them to the ball's smaller
  // one.
  for (int k = -3; k <= 3; ++k) {
    const auto p1 = at(k * r * 0.55 - r, -r * 1.2);
    const auto p2 = at(k * r * 0.55 + r, r * 1.2);
    stripes.line(p1.first - m + bm, p1.second - m + bm, p2.first - m + bm, p2.second - m + bm,
                 r * 0.22, stripe);
  }
  stripes.clip_to(ball);
  ball.draw(stripes, 0, 0);
  c.draw(ball, std::round(m - bm), std::round(m - bm));
  finish_part(c, dst, cx - m, cy - m, 3);
  // The highlight goes straight onto the destination after the finish, so it gets no rim. Its
  // offset ignores the candy's angle, which keeps the light at the top left however the candy is
  // turned.
  dst.fill_ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.28, r * 0.18, {255, 255, 255, 200});
}

void lollipop(Canvas& dst, double cx, double cy, double r, RGBA a, RGBA b) {
  const int w = static_cast<int>(r * 2 + 14), h = static_cast<int>(r * 4.2 + 14);
  Canvas c(w, h);
  // The disc's centre is 7 + r below the top edge, leaving 7 pixels above the disc for the rim.
  // The same value is taken off cy at the end, so the caller's point is the middle of the disc and
  // the stick hangs below it.
  const double m = w / 2.0, top = 7 + r;
  c.fill_round_rect(m - r * 0.12, top, m + r * 0.12, h - 7, r * 0.12, {250, 246, 236, 255});
  c.fill_circle(m, top, r, a);
  // A spiral of half circles round two alternating centres.
  const double step = r / 4.5;
  // Odd turns are upper halves round m, even ones lower halves round a centre one step to the
  // left. That makes the ends meet: the first runs from m - step to m + step, the second from
  // there to m - 3 * step, the third on to m + 3 * step.
  for (int i = 1; i <= 4; ++i) {
    const double cx2 = i % 2 ? m : m - step;
    c.arc(cx2, top, step * i, step * 0.85, i % 2 ? 180 : 0, i % 2 ? 360 : 180, b);
  }
  finish_part(c, dst, cx - m, cy - top, 3);
  dst.fill_ellipse(cx - r * 0.4, cy - r * 0.45, r * 0.25, r * 0.15, {255, 255, 255, 190});
}

void candy_star(Canvas& dst, double cx, double cy, double r, double rot) {
  // The 12 extra pixels leave 6 on each side of the star for its 3-pixel rim. Both stars get the
  // same rotation, so the pale inner one keeps its points in line with the outer one.
  const int size = static_cast<int>(r * 2 + 12);
  Canvas c(size, size);
  const double m = size / 2.0;
  c.star(m, m, r, r * 0.5, 5, rot, {255, 221, 51, 255});
  c.star(m, m, r * 0.55, r * 0.3, 5, rot, {255, 240, 140, 255});
  finish_part(c, dst, cx - m, cy - m, 3);
}


// ---- The pictures ------------------------------------------------------------------------

void paint_logo(Canvas& c) {
  const double W = c.w(), H = c.h();
  c.gradient_v(0, 0, W, H, {255, 150, 204, 255}, {255, 205, 120, 255});
  // Soft rays from behind the title.
  const double cx = W / 2, cy = H * 0.44;
  // Sixteen rays 22.5 degrees apart and 10 wide; the second covers 17.5 to 27.5 degrees. Their
  // length is the picture's full width, 1280, while the farthest corner is about 756 from the
  // centre, so their outer ends stay out of sight.
  for (int i = 0; i < 16; ++i) {
    const double a0 = (i * 22.5 - 5) * kPi / 180, a1 = (i * 22.5 + 5) * kPi / 180;
    c.fill_polygon({{cx, cy},
                    {cx + std::cos(a0) * W, cy + std::sin(a0) * W},
                    {cx + std::cos(a1) * W, cy + std::sin(a1) * W}},
                   {255, 255, 255, 38});
  }
  c.radial(cx, cy, H * 0.55, {255, 255, 255, 150}, {255, 255, 255, 0});

  // Candies round the edges.
  wrapped_candy(c, 150, 140, 46, -20, {255, 80, 110, 255}, {255, 235, 240, 255});
  wrapped_candy(c, 1120, 600, 52, 25, {80, 200, 255, 255}, {235, 250, 255, 255});
  wrapped_candy(c, 1150, 150, 36, 60, {140, 230, 80, 255}, {245, 255, 225, 255});
  wrapped_candy(c, 190, 610, 40, 10, {190, 110, 255, 255}, {245, 235, 255, 255});
  lollipop(c, 300, 560, 44, {255, 90, 160, 255}, {255, 240, 250, 255});
  lollipop(c, 830, 596, 38, {255, 170, 40, 255}, {255, 250, 225, 255});
  candy_star(c, 80, 380, 34, 12);
  candy_star(c, 1210, 390, 30, -8);
  candy_star(c, 470, 650, 24, 20);
  candy_star(c, 760, 90, 22, -15);
  const double spark[][3] = {{420, 110, 16}, {960, 660, 18}, {1040, 300, 12},
                             {240, 300, 12}, {660, 110, 10}, {980, 470, 10}};
  for (const auto& s : spark) sparkle(c, s[0], s[1], s[2], 230);

  // The title, each letter its own candy colour, bouncing a little.
  const std::string title = "ZUBBO";
  // Both colour tables are read with the letter's index, so each needs at least as many entries as
  // the title has letters. A longer title needs more colours here.
  const RGBA bodies[] = {{255, 64, 96, 255}, {255, 150, 30, 255}, {255, 214, 40, 255},
                         {70, 205, 90, 255}, {60, 160, 255, 255}};
  const RGBA lights[] = {{255, 200, 210, 255}, {255, 230, 170, 255}, {255, 250, 200, 255},
                         {210, 255, 200, 255}, {200, 235, 255, 255}};
  const double h = 170, thick = 54, gap = 24;
  const double tw = text_width(title, h, thick, gap);
  const int pw = static_cast<int>(tw + 60), ph = static_cast<int>(h + thick + 80);
  Canvas words(pw, ph);
  // Thirty pixels of margin, then half a stroke, because candy_letter takes the position of the
  // stroke's middle line. The width of 60 added to the text is this margin on both sides.
  double x = 30 + thick / 2;
  for (size_t i = 0; i < title.size(); ++i) {
    // Letters with an even index sit 6 higher and odd ones 14 lower. The canvas is 80 taller than
    // a letter, which takes up this swing and the rims.
    const double bob = (i % 2 ? 14 : -6);
    candy_letter(words, title[i], x, 36 + thick / 2 + bob, h, thick, bodies[i], lights[i]);
    // This advance must match text_width, which gave the canvas its width; if they differed, the
    // title would sit off centre or run out of its canvas.
    x += glyph(title[i]).width * h + thick + gap;
  }
  // The rims add 7 + 7 + 4 = 18 pixels, inside the 30-pixel margin. They are put round the
  // finished word at once, so neighbouring letters share them instead of one letter's rim covering
  // the next letter.
  words.outline({{kInk, 7}, {{255, 255, 255, 255}, 7}, {kInk, 4}});
  const double wx = std::round((W - pw) / 2), wy = std::round(cy - ph / 2.0 - 10);
  // The shadow is the word's silhouette, 8 to the right and 12 down, and has to be drawn before
  // the word to lie beneath it.
  c.draw_silhouette(words, static_cast<int>(wx) + 8, static_cast<int>(wy) + 12, {90, 20, 80, 110});
  c.draw(words, wx, wy);

  // The ribbon with the game's second name.
  const double rw = 430, rh = 74, ry = wy + ph - 4;
  Canvas ribbon(static_cast<int>(rw + 120), static_cast<int>(rh + 40));
  const double m = 60, top = 14;
  // The fifth point lies 20 pixels in from the outer edge and cuts the notch in the ribbon's tail.
  // The tails reach 10 pixels under the body, which is drawn over them afterwards.
  ribbon.fill_polygon({{m - 50, top + 14}, {m + 10, top + 14}, {m + 10, top + rh + 10}, {m - 50, top + rh + 10},
                       {m - 30, top + rh / 2 + 12}},
                      {214, 40, 120, 255});
  ribbon.fill_polygon({{m + rw + 50, top + 14}, {m + rw - 10, top + 14}, {m + rw - 10, top + rh + 10},
                       {m + rw + 50, top + rh + 10}, {m + rw + 30, top + rh / 2 + 12}},
                      {214, 40, 120, 255});
  ribbon.fill_round_rect(m, top, m + rw, top + rh, 16, {255, 84, 160, 255});
  ribbon.shade(-0.5, -1, 0.3);
  const std::string sub = "PIM PAM";
  const double sh = 40, st = 13, sg = 14;
  double sw = 0;
  // A space counts as a fixed 22 here and in the drawing loop below, bypassing glyph's default
  // width. The two loops must use the same advances for the text to stay centred.
  for (char ch : sub) sw += (ch == ' ' ? 22 : glyph(ch).width * sh + st + sg);
  // The sum includes a gap after the last letter, which is given back here, and half a stroke
  // leads to the first middle line. The sum is 353.6, so the text starts at 60 + 45.2 + 6.5 =
  // 111.7.
  double sx = m + (rw - sw + sg) / 2 + st / 2;
  for (char ch : sub) {
    if (ch == ' ') {
      sx += 22;
      continue;
    }
    stroke_glyph(ribbon, glyph(ch), sx, top + (rh - sh) / 2, sh, st, {255, 255, 255, 255});
    sx += glyph(ch).width * sh + st + sg;
  }
  ribbon.outline(kInk, 4);
  c.draw(ribbon, std::round((W - ribbon.w()) / 2.0), std::round(ry));
}

// The canvas must be square, since half its width serves as the centre both ways. At 64 pixels r
// is 30, and the ring of width 3 at r - 1.5 ends exactly at r. The middle is more transparent than
// the edge, so the background shows through like a bubble.
void paint_particle(Canvas& c) {
  const double m = c.w() / 2.0, r = m - 2;
  c.radial(m, m, r, {220, 245, 255, 40}, {190, 235, 255, 150});
  c.ring(m, m, r - 1.5, 3, {255, 255, 255, 210});
  c.arc(m, m, r * 0.72, r * 0.14, 195, 255, {255, 255, 255, 230});
  c.fill_circle(m - r * 0.38, m - r * 0.52, r * 0.09, {255, 255, 255, 240});
  c.arc(m, m, r * 0.75, r * 0.08, 20, 60, {255, 255, 255, 120});
}

void paint_bolt(Canvas& c) {
  const double w = c.w(), h = c.h();
  Canvas b(c.w(), c.h());
  const std::vector<std::pair<double, double>> bolt = {
      {w * 0.62, h * 0.06}, {w * 0.18, h * 0.56}, {w * 0.46, h * 0.56}, {w * 0.34, h * 0.94},
      {w * 0.84, h * 0.40}, {w * 0.55, h * 0.40}, {w * 0.74, h * 0.06}};
  b.fill_polygon(bolt, {255, 200, 30, 255});
  Canvas glow(c.w(), c.h());
  glow.gradient_v(0, 0, w, h * 0.5, {255, 250, 170, 255}, {255, 230, 80, 0});
  // The glow is painted as a full rectangle, so it is trimmed to the bolt first. It goes on before
  // the shading and the rim, which then cover it like the rest of the bolt.
  glow.clip_to(b);
  b.draw(glow, 0, 0);
  b.shade(-1, -1, 0.4);
  b.outline(kInk, 4);
  c.draw(b, 0, 0);
  c.line(w * 0.60, h * 0.14, w * 0.36, h * 0.44, 3.5, {255, 255, 255, 200});
}

// The energy bar's fill: 276 x 72, covered from the right by the game's dark rectangle.
void paint_bar_fill(Canvas& c) {
  const double w = c.w(), h = c.h();
  c.gradient_v(0, 0, w, h, {150, 255, 90, 255}, {30, 170, 60, 255});
  Canvas stripes(c.w(), c.h());
  // Starts one bar height to the left because the stripes lean right by 0.7 of the height;
  // starting at 0 would leave the top left corner bare.
  for (double x = -h; x < w + h; x += 28) stripes.line(x, h, x + h * 0.7, 0, 10, {255, 255, 255, 50});
  c.draw(stripes, 0, 0);
  c.gradient_v(0, h * 0.1, w, h * 0.42, {255, 255, 255, 120}, {255, 255, 255, 0});
}

// The bar's frame: a candy rim round the 276 x 72 opening, 300 x 96 in all.
void paint_bar_frame(Canvas& c) {
  const double w = c.w(), h = c.h();
  Canvas f(c.w(), c.h());
  f.fill_round_rect(3, 3, w - 3, h - 3, 30, {255, 96, 170, 255});
  Canvas opening(c.w(), c.h());
  opening.fill_round_rect(15, 15, w - 15, h - 15, 18, {0, 0, 0, 255});
  // The cut runs 15 pixels in from each edge, 270 x 66 in a 300 x 96 frame, so a 276 x 72 fill
  // centred beneath it reaches 3 pixels under the rim. Cutting before shading and outlining lets
  // both follow the inner edge too.
  f.cut_out(opening);
  f.shade(-0.4, -1, 0.45);
  f.outline(kInk, 3);
  c.draw(f, 0, 0);
  c.fill_round_rect(22, 6.5, w - 22, 11.5, 2.5, {255, 255, 255, 120});
}

// ---- Music -------------------------------------------------------------------------------

// Chord roots and triads bar by bar, as MIDI numbers.
struct Chord {
  int root;           // bass note
  int third, fifth;   // offsets
};

// Offsets are semitones above the root: 4 and 7 for a major triad, 3 and 7 for a minor one.
// mnr(45) stands for the notes 45, 48 and 52.
constexpr Chord maj(int r) { return {r, 4, 7}; }
constexpr Chord mnr(int r) { return {r, 3, 7}; }

rt::Samples up_to_full_rate(const rt::Samples& half, double seconds) {
  rt::Samples full = synth::resample(half, synth::kRate);
  // Rounding in the resampler could leave a few samples too many or too few. The length is set to
  // that of the loop exactly, cutting or padding with silence, so that the drums added later share
  // the same end point.
  full.data.resize(static_cast<size_t>(std::lround(seconds * synth::kRate)), 0.0f);
  return full;
}

// Cheerful menu tune in C major, 16 bars at 136 beats a minute.
rt::Samples menu_track() {
  // The melody and the chord table must both cover these 16 bars. Each melody entry is a pitch and
  // a length in beats, with r for a rest, and a bar adds up to 4: the first is 1 + .5 + .5 + 1 +
  // .5 + .5. The whole loop lasts 64 * 60 / 136, about 28.2 seconds.
  constexpr double bpm = 136, bars = 16, beats = bars * 4;
  const std::string melody =
      "E5:1 G5:.5 E5:.5 C5:1 D5:.5 E5:.5 | A4:1 C5:.5 E5:.5 A5:1.5 G5:.5 |"
      "F5:1 E5:.5 D5:.5 C5:1 A4:1 | B4:1 C5:.5 D5:.5 G4:2 |"
      "E5:1 G5:.5 E5:.5 C6:1 B5:.5 A5:.5 | A5:1 G5:.5 E5:.5 C5:1.5 E5:.5 |"
      "F5:1 A5:1 G5:1 B4:1 | C5:3 r:1 |"
      "A5:.5 A5:.5 G5:.5 F5:.5 A5:1 C6:1 | B5:.5 A5:.5 G5:.5 D5:.5 G5:2 |"
      "G5:.5 F5:.5 E5:.5 D5:.5 E5:1 B4:1 | C5:.5 D5:.5 E5:.5 G5:.5 A5:2 |"
      "F5:1 A5:.5 C6:.5 A5:1 F5:1 | G5:1 B5:.5 D6:.5 B5:1 G5:1 |"
      "E5:.5 G5:.5 C6:1 A5:.5 G5:.5 E5:1 | D5:1 F5:.5 E5:.5 D5:1 B4:1";
  // Two chords a bar where the tune turns.
  const std::vector<std::pair<Chord, Chord>> chords = {
      {maj(48), maj(48)}, {mnr(45), mnr(45)}, {maj(41), maj(41)}, {maj(43), maj(43)},
      {maj(48), maj(48)}, {mnr(45), mnr(45)}, {maj(41), maj(43)}, {maj(48), maj(48)},
      {maj(41), maj(41)}, {maj(43), maj(43)}, {mnr(40), mnr(40)}, {mnr(45), mnr(45)},
      {maj(41), maj(41)}, {maj(43), maj(43)}, {maj(48), mnr(45)}, {maj(43), maj(43)}};
  std::vector<synth::Note> bass, stabs, drums;
  for (int bar = 0; bar < static_cast<int>(bars); ++bar) {
    const double b0 = bar * 4.0;
    // Each bar is two halves of two beats with a chord of their own. In the seventh bar the first
    // half plays on root 41 and the second on 43.
    for (int half = 0; half < 2; ++half) {
      const Chord ch = half ? chords[static_cast<size_t>(bar)].second : chords[static_cast<size_t>(bar)].first;
      const double h0 = b0 + half * 2;
      // Bouncy bass: root twice, fifth, octave.
      bass.push_back({h0, 0.5, static_cast<double>(ch.root - 12), 1});
      bass.push_back({h0 + 0.5, 0.5, static_cast<double>(ch.root - 12), 0.7});
      bass.push_back({h0 + 1, 0.5, static_cast<double>(ch.root - 12 + ch.fifth), 0.85});
      bass.push_back({h0 + 1.5, 0.5, static_cast<double>(ch.root), 0.8});
      // Off-beat chord stabs.
      for (double off : {0.5, 1.5})
        for (int o : {0, ch.third, ch.fifth})
          stabs.push_back({h0 + off, 0.35, static_cast<double>(ch.root + 12 + o), 1});
    }
    for (int beat = 0; beat < 4; ++beat) {
      drums.push_back({b0 + beat, 0.25, beat % 2 ? 38.0 : 36.0, 1});
      drums.push_back({b0 + beat, 0.25, 42, beat % 2 ? 0.6 : 0.8});
      drums.push_back({b0 + beat + 0.5, 0.25, 42, 0.5});
    }
    // Bars count from 0, so these are the last bars of the two eight-bar halves; the accent on 49
    // below opens each half.
    if (bar == 7 || bar == 15) {  // a little fill before the turn
      drums.push_back({b0 + 3.5, 0.25, 38, 0.7});
      drums.push_back({b0 + 3.75, 0.25, 38, 0.85});
    }
    if (bar == 0 || bar == 8) drums.push_back({b0, 2, 49, 0.8});
  }
  // The tuned parts are made at half rate (they hold nothing above 10 kHz) and brought
  // up to the game's rate; the drums, which do, are made at the full rate.
  rt::Samples out;
  // The half rate is set on the empty buffer before any part goes in, because up_to_full_rate
  // later brings the whole buffer up at once.
  out.rate = synth::kRate / 2;
  const std::vector<synth::Note> tune = synth::notes(melody);
  const synth::Instrument voice = synth::remember(synth::lead(synth::Wave::square, 0.26));
  synth::sequence_into(out, tune, bpm, voice, beats);
  // A quiet echo of the tune a dotted eighth later, wrapped round the loop like the rest.
  std::vector<synth::Note> echo = tune;
  // Shifts a copy, so the tune itself keeps its timing for the triangle layer below. Three
  // quarters of a beat is about 0.33 seconds here. The last note starts at beat 63 and its echo at
  // 63.75, so the echo runs past beat 64 and needs the wrapping.
  for (synth::Note& n : echo) n.beat += 0.75;
  synth::sequence_into(out, echo, bpm, voice, beats, 0.25);
  synth::sequence_into(out, tune, bpm, synth::lead(synth::Wave::triangle, 0.12), beats, 0.6);
  synth::sequence_into(out, bass, bpm, synth::bass(0.42), beats);
  synth::sequence_into(out, stabs, bpm, synth::pad(0.07), beats);
  out = up_to_full_rate(out, beats * 60 / bpm);
  synth::sequence_into(out, drums, bpm, synth::drums(0.55), beats);
  // The level is set when the drums are in, so 0.7 applies to the whole mix and not just to the
  // tuned parts.
  synth::normalize(out, 0.7);
  return synth::finish(std::move(out));
}

// A soft square for quick arpeggios, its edges rounded off.
synth::Instrument soft_arp() {
  // The function returned captures nothing and takes the sample rate from its caller, so the same
  // instrument works in a half-rate buffer. Equal start and end frequencies keep the pitch steady.
  return [](double f, double seconds, double velocity, int rate) {
    synth::Tone t;
    t.wave = synth::Wave::square;
    t.duty = 0.3;
    t.freq_from = t.freq_to = f;
    t.seconds = seconds;
    t.volume = 0.07 * velocity;
    t.env = {0.003, 0.05, 0.4, 0.03};
    t.lowpass_hz = 3000;
    t.rate = rate;
    return synth::tone(t);
  };
}

// Driving play tune in A minor, 16 bars at 160 beats a minute.
rt::Samples play_track() {
  constexpr double bpm = 160, bars = 16, beats = bars * 4;
  const std::string melody =
      "E5:.5 E5:.5 A5:1 G5:.5 E5:.5 C5:1 | F5:.5 F5:.5 A5:1 G5:.5 F5:.5 E5:1 |"
      "E5:.5 E5:.5 G5:1 F5:.5 E5:.5 D5:.5 C5:.5 | D5:1 B4:.5 G4:.5 B4:1 D5:1 |"
      "E5:.5 E5:.5 A5:1 B5:.5 C6:.5 B5:.5 A5:.5 | A5:1 F5:.5 A5:.5 C6:1 A5:1 |"
      "B5:.5 A5:.5 G5:.5 F5:.5 G5:.5 B5:.5 D6:1 | B5:1 G#5:1 E5:1 r:1 |"
      "C6:.5 r:.5 C6:.5 A5:.5 F5:1 A5:1 | B5:.5 r:.5 B5:.5 G5:.5 D5:1 G5:1 |"
      "C6:.5 B5:.5 A5:.5 E5:.5 A5:.5 B5:.5 C6:.5 D6:.5 | E6:2 D6:.5 C6:.5 B5:.5 A5:.5 |"
      "A5:.5 C6:.5 F6:1 E6:.5 C6:.5 A5:1 | B5:.5 D6:.5 G6:1 F6:.5 D6:.5 B5:1 |"
      "G#5:.5 B5:.5 E6:1 D6:.5 B5:.5 G#5:1 | E5:.5 G#5:.5 B5:.5 D6:.5 E6:1 r:1";
  // One chord a bar, read by bar number, so the table must hold as many entries as there are bars.
  const Chord chords[16] = {mnr(45), maj(41), maj(48), maj(43), mnr(45), maj(41), maj(43), maj(40),
                            maj(41), maj(43), mnr(45), mnr(45), maj(41), maj(43), maj(40), maj(40)};
  std::vector<synth::Note> bass, arp, drums;
  for (int bar = 0; bar < static_cast<int>(bars); ++bar) {
    const double b0 = bar * 4.0;
    const Chord ch = chords[bar];
    // Pumping octave bass in eighths.
    for (int e = 0; e < 8; ++e)
      bass.push_back({b0 + e * 0.5, 0.5, static_cast<double>(ch.root - 12 + (e % 2 ? 12 : 0)),
                      e % 2 ? 0.75 : 1});
    // Sixteenth arpeggio up and down the chord.
    const int tones[4] = {0, ch.third, ch.fifth, 12};
    for (int s = 0; s < 16; ++s) {
      // Walks the four tones up and then down: k runs 0 1 2 3 3 2 1 0, twice a bar, repeating the
      // top and bottom notes at the turns. On the minor chord at 45 that is 57 60 64 69 69 64 60
      // 57.
      const int k = s % 8 < 4 ? s % 4 : 3 - s % 4;
      arp.push_back({b0 + s * 0.25, 0.25, static_cast<double>(ch.root + 12 + tones[k]),
                     s % 4 == 0 ? 1 : 0.7});
    }
    for (int beat = 0; beat < 4; ++beat) {
      drums.push_back({b0 + beat, 0.25, 36, 1});
      if (beat % 2) drums.push_back({b0 + beat, 0.25, 38, 1});
      drums.push_back({b0 + beat + 0.5, 0.25, 46, 0.55});
      drums.push_back({b0 + beat + 0.25, 0.25, 42, 0.35});
      drums.push_back({b0 + beat + 0.75, 0.25, 42, 0.35});
    }
    if (bar % 4 == 3) {
      // Four quick strokes fill the last beat of every fourth bar, growing louder: 0.5, 0.65, 0.8
      // and 0.95.
      for (double t : {3.0, 3.25, 3.5, 3.75}) drums.push_back({b0 + t, 0.25, 38, 0.5 + (t - 3) * 0.6});
    }
    if (bar % 8 == 0) drums.push_back({b0, 2, 49, 0.8});
  }
  // The tuned parts are made at half rate (they hold nothing above 10 kHz) and brought
  // up to the game's rate; the drums, which do, are made at the full rate.
  rt::Samples out;
  out.rate = synth::kRate / 2;
  const std::vector<synth::Note> tune = synth::notes(melody);
  synth::sequence_into(out, tune, bpm, synth::lead(synth::Wave::saw, 0.2), beats);
  synth::sequence_into(out, tune, bpm, synth::lead(synth::Wave::square, 0.12), beats, 0.8);
  synth::sequence_into(out, arp, bpm, soft_arp(), beats);
  synth::sequence_into(out, bass, bpm, synth::bass(0.4), beats);
  // Everything tuned has to be in the buffer by now, and the drums come after. The loop is 64 * 60
  // / 160 = 24 seconds long.
  out = up_to_full_rate(out, beats * 60 / bpm);
  synth::sequence_into(out, drums, bpm, synth::drums(0.6), beats);
  synth::normalize(out, 0.7);
  return synth::finish(std::move(out));
}

rt::Samples click() {
  // Two short sweeps laid over each other: a sine rising from 520 to 1350 over 0.06 seconds gives
  // the body, and a quieter, shorter triangle falling from 1800 to 1500 sharpens the start.
  return synth::mix({{synth::blip(520, 1350, 0.06, synth::Wave::sine, 0.55)},
                     {synth::blip(1800, 1500, 0.025, synth::Wave::triangle, 0.2)}});
}

}  // namespace

void add_shared_art(Book& b) {
  // font0: counts, level numbers, credits; font1: the "+1" under the count, small enough
  // that the texts of successive catches stay apart; newsmall_f: the energy bar's numbers
  // and the costs; ed_f: the energy bar's slash, as tall as the numbers beside it.
  b.font({"font0", 40, true, kRoundFace});
  b.font({"font1", 24, true, kRoundFace});
  b.font({"newsmall_f", 34, true, kRoundFace});
  b.font({"ed_f", 32, true, kRoundFace});

  // An entry gives the name, size, origin, the box as left, top, right and bottom with inclusive
  // edges, and the number of frames. With a single frame the painters have no use for the frame
  // number, so the lambdas drop it.
  b.sprite({"logo_s", 1280, 720, 0, 0, 0, 0, 1279, 719, 1}, [](Canvas& c, int) { paint_logo(c); });
  b.sprite({"particle_s", 64, 64, 32, 32, 0, 0, 63, 63, 1}, [](Canvas& c, int) { paint_particle(c); });
  b.sprite({"moln_s", 80, 96, 40, 48, 8, 4, 71, 91, 1}, [](Canvas& c, int) { paint_bolt(c); });
  // The fill and the frame below both have their origin in the middle, so drawn at one position
  // they line up, with the frame reaching 12 pixels beyond the fill on every side.
  b.sprite({"scrr0_s", 276, 72, 138, 36, 0, 0, 275, 71, 1}, [](Canvas& c, int) { paint_bar_fill(c); });
  b.sprite({"scrr_s", 300, 96, 150, 48, 0, 0, 299, 95, 1}, [](Canvas& c, int) { paint_bar_frame(c); });

  b.sound({"music1_so", true}, menu_track);
  b.sound({"music2_so", true}, play_track);
  b.sound({"but1_so", false}, click);
}

}  // namespace art
