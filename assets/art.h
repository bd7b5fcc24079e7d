// The art book: every asset is registered here with the code that paints or synthesises
// it at load. Each module of the game adds its own assets through one function.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "rt/assets.h"

namespace art {

struct RGBA {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// An RGBA8 picture to paint on, with anti-aliased shapes. Coordinates are pixels, y down.
class Canvas {
 public:
  Canvas(int w, int h);
  int w() const { return w_; }
  int h() const { return h_; }
  void clear(RGBA c = {0, 0, 0, 0});
  void blend_pixel(int x, int y, RGBA c, double coverage = 1.0);  // "over" blending
  void fill_rect(double x1, double y1, double x2, double y2, RGBA c);
  void fill_round_rect(double x1, double y1, double x2, double y2, double radius, RGBA c);
  void fill_circle(double cx, double cy, double r, RGBA c);
  void fill_ellipse(double cx, double cy, double rx, double ry, RGBA c);
  void ring(double cx, double cy, double r, double thickness, RGBA c);
  void fill_polygon(const std::vector<std::pair<double, double>>& pts, RGBA c);
  void line(double x1, double y1, double x2, double y2, double thickness, RGBA c);
  void star(double cx, double cy, double r_outer, double r_inner, int points, double rot_deg,
            RGBA c);
  // Vertical gradient inside a rectangle, and a radial one inside a circle.
  void gradient_v(double x1, double y1, double x2, double y2, RGBA top, RGBA bottom);
  void radial(double cx, double cy, double r, RGBA inner, RGBA outer);
  // A dark rim around every opaque shape, `thickness` pixels wide.
  void outline(RGBA c, int thickness);
  // Brightens pixels towards the light (dx, dy) and darkens away from it, by alpha mask.
  void shade(double light_dx, double light_dy, double amount);
  void draw(const Canvas& src, double x, double y);  // composite src over this
  rt::Image image() const;

 private:
  int w_, h_;
  std::vector<float> px_;  // premultiplied RGBA floats
};

using SpritePainter = std::function<void(Canvas& c, int frame)>;
using BackgroundPainter = std::function<void(Canvas& c)>;
using SoundSynth = std::function<rt::Samples()>;

class Book {
 public:
  explicit Book(rt::AssetTable& table) : table_(table) {}
  int sprite(rt::SpriteInfo info, SpritePainter paint);
  int background(rt::BackgroundInfo info, BackgroundPainter paint);
  int sound(rt::SoundInfo info, SoundSynth synth);
  int font(rt::FontInfo info);
  int path(rt::PathInfo info);
  rt::AssetTable& table() { return table_; }

 private:
  rt::AssetTable& table_;
};

// The modules' assets.
void add_shared_art(Book& b);   // logo, shared idioms, music (assets/)
void add_core_art(Book& b);     // general, start-up (core's art)
void add_play_art(Book& b);     // in-level kinds
void add_level_art(Book& b);    // backgrounds of the worlds
void add_screen_art(Book& b);   // screens

// Registers everything and installs the painters into the table.
void add_all(rt::AssetTable& table);

}  // namespace art
