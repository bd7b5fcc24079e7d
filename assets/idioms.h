// Painting idioms the art modules share: the game's ink, colour mixing, the centred
// sprite box and the strokes the bubble letters are made of.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "assets/art.h"

namespace art {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr RGBA kInk{58, 18, 66, 255};  // the dark rim of the game's art

// a towards b by t (0..1), each channel rounded.
RGBA mix(RGBA a, RGBA b, double t);
RGBA darker(RGBA c, double k);
RGBA lighter(RGBA c, double k);

// A sprite of w x h with its origin at (xo, yo) and its box from (l, t) to (r, b).
rt::SpriteInfo sprite_info(const std::string& name, int w, int h, double xo, double yo, double l,
                           double t, double r, double b, int frames = 1);
// A sprite of w x h with its origin in the middle and its box `inset` pixels in.
rt::SpriteInfo centred(const std::string& name, int w, int h, int frames = 1, double inset = 0);

// A four-pointed white glint; alpha is held to 0..255.
void sparkle(Canvas& c, double cx, double cy, double r, int alpha);

// Where a glossy pill stands on its canvas, and whether it is the pressed frame.
struct PillBox {
  double x1, y1, x2, y2, r;
  bool down;
};

// The glossy pill of the game's buttons, filling the canvas but for its margins: a dark
// base under it, a top-to-bottom gradient, a gloss and the ink rim. An odd frame is the
// pressed one: darker, nudged down, with a thinner gloss. `radius` < 0: fully round ends.
PillBox paint_glossy_pill(Canvas& c, int frame, RGBA top, RGBA bottom, double radius = -1);

// The result backdrops are discs a little wider than the screen's diagonal: at full size
// one covers the 1280 x 720 screen, and while it grows it reads as a round window opening.
// The screen's area lies in the middle of the picture, from (kIrisLeft, kIrisTop).
inline constexpr int kIrisSize = 1504;
inline constexpr double kIrisLeft = (kIrisSize - 1280) / 2.0, kIrisTop = (kIrisSize - 720) / 2.0;
// Keeps only the disc of a kIrisSize square canvas and lays a rim in `rim` round its edge,
// outside the screen's corners.
void iris_cut(Canvas& c, RGBA rim);

// Fills the shield outline `shape` blue on `p` and lays a pale cross over it, cut to the
// outline: the vertical bar (vx1, vy1)-(vx2, vy2), the horizontal one (hx1, hy1)-(hx2, hy2).
void banded_shield(Canvas& p, const std::vector<std::pair<double, double>>& shape, double vx1,
                   double vy1, double vx2, double vy2, double hx1, double hy1, double hx2,
                   double hy2);

// One round-capped stroke of a letter in a box one unit high.
struct Stroke {
  bool is_arc = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line ends, or arc centre (x1, y1), radius x2
  double from = 0, to = 0;                // arc degrees, 0 right, 90 down
};

Stroke ln(double x1, double y1, double x2, double y2);
Stroke ac(double cx, double cy, double r, double from, double to);

// Paints the strokes of a letter h pixels high with its top-left at (x, y).
void paint_strokes(Canvas& c, const std::vector<Stroke>& strokes, double x, double y, double h,
                   double thick, RGBA col);

}  // namespace art
