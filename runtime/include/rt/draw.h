// What the runtime asks a renderer to draw. Every draw call of the game becomes one
// DrawCmd with the drawing state of the moment baked in; a backend either executes it
// (SDL) or records it and paints a small software model (headless).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

struct Color {
  std::uint8_t r = 255, g = 255, b = 255;
  friend bool operator==(const Color&, const Color&) = default;
};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlack{0, 0, 0};

enum class HAlign { Left, Center, Right };
enum class Blend { Normal, Additive };
enum class Shape { Sprite, Star, Spark, Snow, Pixel };

// Ids handed out by the runtime. Sprites from the asset list keep their asset number;
// images made at run time get numbers from 100000 on. -1 is "none".
using SpriteId = int;
using FontId = int;
using SurfaceId = int;  // -1 = the drawing surface (application surface)
using BackgroundId = int;
inline constexpr int kNone = -1;

struct Vertex {
  double x = 0, y = 0;
  Color color;
  double alpha = 1;
};

enum class CmdType {
  Sprite,         // sprite, frame, x, y, xscale, yscale, angle, color, alpha, blend
  SpriteStretch,  // sprite, frame stretched over x,y..x2,y2
  Rect,           // filled rectangle x,y..x2,y2 in color/alpha
  Text,           // text at x,y (top), font, halign, color, alpha, xscale/yscale
  Strip,          // triangle strip, per-vertex colour
  Particle,       // shape or sprite at x,y with size (xscale/yscale), angle, color, alpha, blend
  Ring,           // expanding ring at x,y, radius in xscale, color, alpha
  Background,     // background image tiled, offset x,y, layer index in frame
  Surface,        // surface `surface` drawn at x,y (xscale/yscale), color, alpha
};

struct DrawCmd {
  CmdType type = CmdType::Sprite;
  int sprite = kNone;      // sprite or background id
  int surface = kNone;     // for Surface
  double frame = 0;
  double x = 0, y = 0, x2 = 0, y2 = 0;
  double xscale = 1, yscale = 1, angle = 0;
  Color color = kWhite;
  double alpha = 1;
  Blend blend = Blend::Normal;
  Shape shape = Shape::Sprite;
  FontId font = kNone;
  HAlign halign = HAlign::Left;
  std::string text;
  std::vector<Vertex> verts;
  bool tiled_h = true, tiled_v = false;  // Background
};

// The view of a room: the part of the room shown on the 1280 x 720 screen.
struct View {
  double x = 0, y = 0, w = 1280, h = 720;
};

// A renderer. The runtime calls begin_room, then draw() for the room in room
// coordinates, begin_gui, draw() for the interface layer in its logical 1280 x 720,
// and end_frame. Surface operations may come at any time (also outside the draw phase,
// e.g. from an input event); they act on what has been drawn so far.
class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual void begin_room(const View& view, Color clear) = 0;
  virtual void begin_gui(double w, double h) = 0;
  virtual void end_frame() = 0;
  virtual void draw(const DrawCmd& cmd) = 0;
  // False when draw() would throw every command away: the world then does not build them.
  virtual bool wants_draws() const { return true; }

  // The drawing surface: the off-screen image rooms are drawn into.
  virtual bool app_surface_enabled() const = 0;
  virtual double app_surface_width() const = 0;
  virtual double app_surface_height() const = 0;
  virtual void resize_app_surface(double w, double h) = 0;  // unrounded sizes allowed

  // Temporary surfaces.
  virtual SurfaceId surface_create(double w, double h) = 0;
  virtual bool surface_exists(SurfaceId s) const = 0;
  virtual void surface_free(SurfaceId s) = 0;
  virtual void surface_set_target(SurfaceId s) = 0;  // draws go into s until reset
  virtual void surface_reset_target() = 0;
  virtual void clear(Color c, double alpha) = 0;  // clears the current target
  virtual void set_color_write(bool r, bool g, bool b, bool a) = 0;
  virtual void set_blend_enabled(bool on) = 0;

  // Images made at run time.
  virtual SpriteId image_from_surface(SurfaceId s, double x, double y, double w, double h) = 0;
  virtual SpriteId image_from_file(const std::string& path) = 0;  // kNone on failure
  virtual bool image_exists(SpriteId id) const = 0;
  virtual void image_delete(SpriteId id) = 0;
  // The last shown frame to a PNG file; false on failure.
  virtual bool save_screenshot(const std::string& path) = 0;
  virtual bool save_sprite_frame(SpriteId id, int frame, const std::string& path) = 0;
};

}  // namespace rt
