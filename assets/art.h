// The art book: every asset is registered here with the code that paints or synthesises
// it at load. Each module of the game adds its own assets through one function.
//
// How to paint: make shapes on a Canvas (coordinates in pixels, y down, pixel (x, y)
// covers x..x+1, y..y+1; every edge is anti-aliased). The cartoon look of the game is
//   1. the body on a canvas of its own: bright fills, gradient_v / radial for volume;
//   2. shade(-1, -1, 0.35): light from the top left, a soft rim of light and shadow;
//   3. outline({40, 20, 40, 255}, 3): a dark rim round every opaque shape;
//   4. highlights on top (small white ellipses at alpha 150..220), then draw() the part
//      onto the sprite's canvas.
// Shadows: draw_silhouette(); holes: cut_out(); stripes or gloss inside a shape: paint
// them on a canvas of their own, clip_to() the shape, then draw(). Several rims in one go:
// outline({{ink, 6}, {white, 5}}). Only the painted part of a canvas costs time, so big
// canvases with small drawings are cheap. Painters run once per frame image at load and
// may run on several threads at once: keep them free of shared state.
// Sounds come from assets/synth.h. Numbers of sprites, backgrounds, sounds, fonts and
// paths are the order of adding; add_all() calls the modules in a fixed order, so a name
// keeps its number from run to run.
#pragma once
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "rt/assets.h"

namespace art {

namespace detail {
// Memory for canvases, left as it comes: a canvas clears only what it paints. Big blocks
// are kept for the next canvas when one is freed (fresh pages are slow to touch); safe
// from several threads.
void* canvas_alloc(std::size_t bytes);
void canvas_free(void* p, std::size_t bytes);

template <class T>
struct CanvasAllocator {
  using value_type = T;
  CanvasAllocator() = default;
  template <class U>
  CanvasAllocator(const CanvasAllocator<U>&) {}  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t n) { return static_cast<T*>(canvas_alloc(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { canvas_free(p, n * sizeof(T)); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;  // left unset: nothing outside the painted box is read
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  friend bool operator==(const CanvasAllocator&, const CanvasAllocator&) { return true; }
};
}  // namespace detail

struct RGBA {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// A picture to paint on, with anti-aliased shapes. Coordinates are pixels, y down. Kept
// as premultiplied floats; image() gives the RGBA8 pixels (straight alpha).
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
  // A stroke along a circle from deg_from to deg_to (0 = right, 90 = down), round caps.
  void arc(double cx, double cy, double r, double thickness, double deg_from, double deg_to,
           RGBA c);
  // Vertical gradient inside a rectangle, and a radial one inside a circle.
  void gradient_v(double x1, double y1, double x2, double y2, RGBA top, RGBA bottom);
  void radial(double cx, double cy, double r, RGBA inner, RGBA outer);
  // A dark rim around every opaque shape, `thickness` pixels wide.
  void outline(RGBA c, int thickness);
  // Several rims at once, from the shape outwards, with one distance field for all:
  // {{ink, 7}, {white, 7}, {ink, 4}} gives a sticker edge.
  void outline(const std::vector<std::pair<RGBA, int>>& rims);
  // Brightens pixels towards the light (dx, dy) and darkens away from it, by alpha mask.
  void shade(double light_dx, double light_dy, double amount);
  void draw(const Canvas& src, double x, double y);  // composite src over this
  // src's shape in one colour (its opacity times c's) over this: drop shadows.
  void draw_silhouette(const Canvas& src, int x, int y, RGBA c);
  rt::Image image() const;
  // Premultiplied r, g, b, a in 0..1 at a pixel; transparent outside the canvas.
  std::array<float, 4> at(int x, int y) const;
  // Multiplies every pixel's opacity by `alpha` (0..1).
  void fade(double alpha);
  // Keeps this canvas only where `mask`, placed at (x, y), is opaque (multiplies by its
  // alpha): stripes and gloss inside a shape.
  void clip_to(const Canvas& mask, int x = 0, int y = 0);
  // Erases this canvas where `mask`, placed at (x, y), is opaque: holes.
  void cut_out(const Canvas& mask, int x = 0, int y = 0);
  // Every pixel takes colour c, its opacity multiplied by c's: shadows and silhouettes.
  void tint(RGBA c);

 private:
  // Paints colour(x, y) into the box by the coverage of a signed distance (pixels,
  // negative inside) evaluated at pixel centres.
  template <class Dist, class Colour>
  void fill_sdf(double x1, double y1, double x2, double y2, Dist dist, Colour colour);

  // Grows the box of painted pixels by x0..x1, y0..y1 (x1, y1 excluded).
  void touch(int x0, int y0, int x1, int y1);

  int w_, h_;
  std::vector<float, detail::CanvasAllocator<float>> px_;  // premultiplied RGBA floats
  // The painted box (x1, y1 excluded): every pixel outside it counts as transparent and
  // its memory is not read; the work of most operations stays inside it.
  int bx0_ = 0, by0_ = 0, bx1_ = 0, by1_ = 0;
};

// The lettering face of every text the game writes at run time: round and heavy, like the
// painted titles.
inline constexpr const char* kRoundFace = "/usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf";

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
  // Points the table's paint_sprite, paint_background and synth_sound at the painters
  // kept here; they stay valid after the book is gone.
  void install();

 private:
  // The painters by number, shared with the table's functions.
  struct Makers {
    struct Sized {
      int width = 1, height = 1;
    };
    std::vector<SpritePainter> sprites;
    std::vector<Sized> sprite_sizes;
    std::vector<BackgroundPainter> backgrounds;
    std::vector<Sized> background_sizes;
    std::vector<SoundSynth> sounds;
  };

  rt::AssetTable& table_;
  std::shared_ptr<Makers> makers_ = std::make_shared<Makers>();
};

// The modules' assets.
void add_shared_art(Book& b);   // logo, shared idioms, music (assets/)
void add_core_art(Book& b);     // general, start-up (core's art)
void add_play_art(Book& b);     // in-level kinds
void add_contact_art(Book& b);  // head-up display, result backdrops, contact sounds
void add_bonus_art(Book& b);    // pickups and active-bonus icons
void add_course_paths(Book& b); // the stand-alone course's path `demo_path` (path asset 0)
void add_level_art(Book& b);    // backgrounds of the worlds
void add_screen_art(Book& b);   // screens
void add_pause_art(Book& b);    // the pause menu
void add_shop_art(Book& b);     // the upgrade shop
void add_enemy_art(Book& b);    // enemies, their shots, muzzle flashes and the explosion
void add_boss_art(Book& b);     // the bosses of the five worlds and their attack flash

// Registers everything and installs the painters into the table.
void add_all(rt::AssetTable& table);

// A hash of the art book's sources: changes whenever a painter does.
const char* painter_version();

}  // namespace art
