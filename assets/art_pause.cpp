// The art of the pause menu: the "PAUSE" banner `bot0_s` and the three candy buttons,
// resume `bot2_s`, restart `bot3_s` (its cost text is drawn by the game beside the arrow,
// a bolt after it) and map `bot4_s`. Each button has two frames: up and pressed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "assets/art.h"
#include "assets/idioms.h"

namespace art {
namespace {

constexpr RGBA kWhiteC{255, 255, 255, 255};

// ---- letters: the few capitals the menu spells, as round-capped strokes one unit high ----

struct Glyph {
  double width = 0.7;
  std::vector<Stroke> strokes;
};

Glyph glyph(char ch) {
  switch (ch) {
    case 'A': return {0.8, {ln(0, 1, 0.4, 0), ln(0.4, 0, 0.8, 1), ln(0.16, 0.62, 0.64, 0.62)}};
    case 'E': return {0.62, {ln(0, 0, 0, 1), ln(0, 0, 0.62, 0), ln(0, 0.5, 0.52, 0.5), ln(0, 1, 0.62, 1)}};
    case 'M':
      return {0.95, {ln(0, 1, 0, 0), ln(0, 0, 0.475, 0.62), ln(0.475, 0.62, 0.95, 0), ln(0.95, 0, 0.95, 1)}};
    case 'P':
      return {0.68, {ln(0, 0, 0, 1), ln(0, 0, 0.42, 0), ac(0.42, 0.26, 0.26, -90, 90), ln(0.42, 0.52, 0, 0.52)}};
    case 'S': return {0.72, {ac(0.36, 0.26, 0.26, 90, 335), ac(0.36, 0.74, 0.26, -90, 155)}};
    case 'U': return {0.78, {ln(0, 0, 0, 0.6), ac(0.39, 0.6, 0.39, 0, 180), ln(0.78, 0.6, 0.78, 0)}};
    default: return {0.32, {}};
  }
}

// The word centred on (cx, cy): strokes of `thick` pixels, a dark rim, a drop shadow.
void word(Canvas& dst, const std::string& text, double cx, double cy, double h, double thick,
          RGBA body, RGBA rim, double shadow) {
  const double gap = h * 0.16;
  double tw = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    tw += glyph(text[i]).width * h + thick + (i + 1 < text.size() ? gap : 0);
  }
  const int pad = 16;
  const int w = static_cast<int>(tw + 2 * pad + shadow + 2);
  const int ht = static_cast<int>(h + thick + 2 * pad + shadow + 2);
  Canvas c(w, ht);
  double x = pad + thick / 2;
  const double y = pad + thick / 2;
  for (char ch : text) {
    const Glyph g = glyph(ch);
    for (const Stroke& s : g.strokes) {
      if (s.is_arc)
        c.arc(x + s.x1 * h, y + s.y1 * h, s.x2 * h, thick, s.from, s.to, body);
      else
        c.line(x + s.x1 * h, y + s.y1 * h, x + s.x2 * h, y + s.y2 * h, thick, body);
    }
    x += g.width * h + thick + gap;
  }
  c.shade(-0.5, -1, 0.25);
  c.outline({{rim, 5}});
  const double ox = std::round(cx - w / 2.0), oy = std::round(cy - ht / 2.0);
  if (shadow > 0) {
    Canvas s = c;
    s.tint({40, 10, 50, 110});
    dst.draw(s, ox + shadow, oy + shadow);
  }
  dst.draw(c, ox, oy);
}


// ---- the label: a veil over the frozen level, a tray for the energy bar, the banner ----

constexpr int kScreenW = 1280, kScreenH = 720;
constexpr double kLabelX = 640, kLabelY = 200;  // where the game places the label
constexpr int kBannerW = 620, kBannerH = 200;

void paint_banner(Canvas& c);

// The whole screen: the frozen level recedes behind a plum veil, darker towards the edges;
// a candy tray hangs from the top right corner, under the energy bar the restart button
// draws there, and hides the lives of the level behind it; the "PAUSE" banner lies over
// the middle of the veil.
void paint_label(Canvas& c) {
  const double W = c.w(), H = c.h();
  c.fill_rect(0, 0, W, H, {34, 14, 56, 165});
  c.radial(W / 2, H * 0.55, W * 0.75, {34, 14, 56, 0}, {24, 8, 40, 100});
  Canvas tray(c.w(), c.h());
  const double x1 = 796, y2 = 134;
  tray.fill_round_rect(x1, -60, W + 60, y2, 46, {150, 80, 190, 255});
  Canvas shine(c.w(), c.h());
  shine.gradient_v(x1, 0, W, y2, {196, 130, 235, 255}, {112, 50, 160, 255});
  shine.clip_to(tray);
  tray.draw(shine, 0, 0);
  tray.outline(kInk, 5);
  c.draw(tray, 0, 0);
  sparkle(c, x1 + 28, y2 - 24, 8, 200);
  Canvas banner(kBannerW, kBannerH);
  paint_banner(banner);
  c.draw(banner, kLabelX - kBannerW / 2.0, kLabelY - kBannerH / 2.0);
}

// ---- the banner ----

void paint_banner(Canvas& c) {
  const double W = c.w(), H = c.h();
  // Ribbon tails behind the panel.
  Canvas tails(c.w(), c.h());
  const RGBA tail{200, 60, 140, 255};
  tails.fill_polygon({{10, 60}, {90, 60}, {90, H - 30}, {10, H - 30}, {40, (H + 30) / 2}}, tail);
  tails.fill_polygon({{W - 10, 60}, {W - 90, 60}, {W - 90, H - 30}, {W - 10, H - 30}, {W - 40, (H + 30) / 2}},
                     tail);
  tails.shade(-1, -1, 0.3);
  tails.outline(kInk, 4);
  c.draw(tails, 0, 0);
  // The panel: a pink candy bar with a glossy top.
  Canvas panel(c.w(), c.h());
  const double x1 = 60, y1 = 22, x2 = W - 60, y2 = H - 40;
  panel.fill_round_rect(x1, y1, x2, y2, 36, {255, 110, 180, 255});
  Canvas grad(c.w(), c.h());
  grad.gradient_v(x1, y1, x2, y2, {255, 160, 210, 255}, {235, 70, 150, 255});
  grad.clip_to(panel);
  panel.draw(grad, 0, 0);
  Canvas gloss(c.w(), c.h());
  gloss.fill_round_rect(x1 + 24, y1 + 8, x2 - 24, y1 + (y2 - y1) * 0.4, 20, {255, 255, 255, 90});
  panel.draw(gloss, 0, 0);
  panel.outline(kInk, 5);
  c.draw(panel, 0, 0);
  word(c, "PAUSE", W / 2, (y1 + y2) / 2, 62, 18, {255, 246, 120, 255}, kInk, 4);
  sparkle(c, x1 + 40, y1 + 30, 12, 230);
  sparkle(c, x2 - 46, y2 - 26, 9, 200);
}

// ---- the buttons ----

using Icon = std::function<void(Canvas&, double cx, double cy, double s)>;

struct Look {
  RGBA top, bottom;
  Icon icon;
  double icon_dx = 0;  // where the icon stands from the middle
  std::string label;
  double label_dx = 0;
};

// A glossy pill; frame 1 is pressed: darker, nudged down, with a thinner gloss.
void paint_button(Canvas& c, int frame, const Look& b) {
  const auto [x1, y1, x2, y2, r, down] = paint_glossy_pill(c, frame, b.top, b.bottom);
  const double W = c.w();
  const double cy = (y1 + y2) / 2;
  if (b.icon) b.icon(c, W / 2 + b.icon_dx, cy, y2 - y1);
  if (!b.label.empty()) word(c, b.label, W / 2 + b.label_dx, cy, 36, 10, kWhiteC, darker(b.bottom, 0.55), 0);
  sparkle(c, x1 + r * 0.6, y1 + (y2 - y1) * 0.3, 7, down ? 120 : 220);
}

void finish_icon(Canvas& c, Canvas& k) {
  k.outline(kInk, 3);
  c.draw(k, 0, 0);
}

void icon_play(Canvas& c, double cx, double cy, double s) {
  Canvas k(c.w(), c.h());
  k.fill_polygon({{cx - s * 0.22, cy - s * 0.32}, {cx + s * 0.3, cy}, {cx - s * 0.22, cy + s * 0.32}}, kWhiteC);
  finish_icon(c, k);
}

void icon_retry(Canvas& c, double cx, double cy, double s) {
  Canvas k(c.w(), c.h());
  const double r = s * 0.26;
  k.arc(cx, cy, r, s * 0.11, -60, 200, kWhiteC);
  const double a = -60 * kPi / 180;
  const double ex = cx + r * std::cos(a), ey = cy + r * std::sin(a);
  k.fill_polygon({{ex - s * 0.14, ey - s * 0.06}, {ex + s * 0.1, ey - s * 0.16}, {ex + s * 0.06, ey + s * 0.12}},
                 kWhiteC);
  finish_icon(c, k);
}

void icon_bolt(Canvas& c, double cx, double cy, double s) {
  Canvas k(c.w(), c.h());
  const double w = s * 0.5, h = s * 0.62, x = cx - w / 2, y = cy - h / 2;
  k.fill_polygon({{x + w * 0.62, y}, {x + w * 0.1, y + h * 0.56}, {x + w * 0.46, y + h * 0.56},
                  {x + w * 0.3, y + h}, {x + w * 0.9, y + h * 0.4}, {x + w * 0.55, y + h * 0.4},
                  {x + w * 0.78, y}},
                 {255, 214, 40, 255});
  finish_icon(c, k);
}

void icon_map(Canvas& c, double cx, double cy, double s) {
  Canvas k(c.w(), c.h());
  const double w = s * 0.6, h = s * 0.46, x = cx - w / 2, y = cy - h / 2;
  k.fill_polygon({{x, y + h * 0.1}, {x + w / 3, y}, {x + w * 2 / 3, y + h * 0.1}, {x + w, y},
                  {x + w, y + h * 0.9}, {x + w * 2 / 3, y + h}, {x + w / 3, y + h * 0.9}, {x, y + h}},
                 {250, 240, 210, 255});
  k.line(x + w / 3, y, x + w / 3, y + h * 0.9, 3, {200, 170, 120, 255});
  k.line(x + w * 2 / 3, y + h * 0.1, x + w * 2 / 3, y + h, 3, {200, 170, 120, 255});
  k.fill_circle(x + w * 0.78, y + h * 0.36, s * 0.06, {240, 60, 90, 255});
  finish_icon(c, k);
}

}  // namespace

void add_pause_art(Book& b) {
  // The label covers the screen from where the game places it.
  rt::SpriteInfo label = centred("bot0_s", kScreenW, kScreenH);
  label.xorig = kLabelX;
  label.yorig = kLabelY;
  b.sprite(label, [](Canvas& c, int) { paint_label(c); });
  b.sprite(centred("bot2_s", 260, 120, 2, 6), [](Canvas& c, int f) {
    paint_button(c, f, {{130, 240, 110, 255}, {30, 170, 70, 255}, icon_play, 0, "", 0});
  });
  // The restart: its arrow on the left; the cost text "-1" stands right of the middle
  // (drawn by the button), and a bolt after it.
  b.sprite(centred("bot3_s", 260, 120, 2, 6), [](Canvas& c, int f) {
    paint_button(c, f, {{255, 200, 90, 255}, {235, 120, 20, 255}, icon_retry, -62, "", 0});
    icon_bolt(c, c.w() / 2.0 + 92, (6 + c.h() - 10) / 2.0 + (f ? 4 : 0), 80);
  });
  b.sprite(centred("bot4_s", 260, 120, 2, 6), [](Canvas& c, int f) {
    paint_button(c, f, {{120, 210, 255, 255}, {30, 120, 220, 255}, icon_map, -70, "MAP", 30});
  });
}

}  // namespace art
