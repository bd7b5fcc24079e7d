// The real renderer: every drawing command on an SDL_Renderer. Rooms are drawn into the
// drawing-surface texture, which is stretched over the letterboxed 1280 x 720 screen of the
// window; the interface layer is drawn over it at its logical size.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "rt/assets.h"
#include "rt/background_jobs.h"
#include "rt/draw.h"

namespace rt {

class SdlRenderer final : public Renderer {
 public:
  // The window's renderer must support render targets. Nothing is owned but the textures.
  explicit SdlRenderer(SDL_Renderer* sdl);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // The table's pictures, to be painted on a few threads: every sprite frame from the
  // start, a background only once one of its world is wanted. A picture kept in
  // `cache_dir` (when not empty) by an earlier launch is read instead of painted; a
  // painted one is kept there. It needs no window, so it can start before the window is
  // made.
  using Paintings = detail::BackgroundJobs<Image>;
  static std::unique_ptr<Paintings> start_painting(const AssetTable& assets,
                                                   const std::string& cache_dir = "");
  // Takes the table's pictures (from `paintings`, else painting starts here); each is
  // uploaded as a texture when first drawn or once painted, and its pixels then leave
  // memory. A PNG named after a sprite or background in png_dir (when not empty) replaces
  // the painted one. Opens the fonts. The table must outlive the renderer.
  void load_assets(const AssetTable& assets, const std::string& png_dir,
                   std::unique_ptr<Paintings> paintings = nullptr);
  // How many pictures have been uploaded, and how many backgrounds of them.
  int pictures_uploaded() const;
  int backgrounds_uploaded() const;

  // Shows what end_frame finished.
  void present();
  // Where the 1280 x 720 screen lies in the window's output, in output pixels.
  SDL_FRect screen_rect() const;

  // ---- Renderer ----
  void begin_room(const View& view, Color clear) override;
  void begin_gui(double w, double h) override;
  void end_frame() override;
  void draw(const DrawCmd& cmd) override;

  bool app_surface_enabled() const override { return true; }
  double app_surface_width() const override { return app_w_; }
  double app_surface_height() const override { return app_h_; }
  void resize_app_surface(double w, double h) override;

  SurfaceId surface_create(double w, double h) override;
  bool surface_exists(SurfaceId s) const override;
  void surface_free(SurfaceId s) override;
  void surface_set_target(SurfaceId s) override;
  void surface_reset_target() override;
  void clear(Color c, double alpha) override;
  void set_color_write(bool r, bool g, bool b, bool a) override;
  void set_blend_enabled(bool on) override;

  SpriteId image_from_surface(SurfaceId s, double x, double y, double w, double h) override;
  SpriteId image_from_file(const std::string& path) override;
  bool image_exists(SpriteId id) const override;
  void image_delete(SpriteId id) override;
  bool save_screenshot(const std::string& path) override;
  bool save_sprite_frame(SpriteId id, int frame, const std::string& path) override;

  // RGBA8 pixels of a surface (kNone: the drawing surface), for tests and captures.
  Image read_surface(SurfaceId s);
  std::size_t text_cache_size() const { return text_cache_.size(); }

 private:
  struct Tex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;               // drawn size
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // the part of the texture it shows
    bool owner = true;              // frames of one sprite share its texture
    bool opaque = false;            // every pixel fully opaque
  };
  struct Picture {  // a sprite, a run-time image or a background: its frames
    std::vector<Tex> frames;
    double xorig = 0, yorig = 0;
    bool loaded = true;   // false: an asset not uploaded yet
    int first_job = 0;    // its first painting job
  };
  struct Target {  // a render target and how coordinates map onto it
    SDL_Texture* tex = nullptr;  // null: the window
    double ox = 0, oy = 0, sx = 1, sy = 1;  // pixel = o + s * (coordinate - origin)
    double x0 = 0, y0 = 0;                  // origin in drawing coordinates
  };
  struct TextEntry {
    Tex tex;
    long long last_used = 0;
  };

  const Picture* picture(int id);     // uploads an asset's picture on first use
  const Picture* background(int id);
  SDL_Surface* override_png(const std::string& name) const;
  void upload_sprite(int i);
  void upload_background(int i);
  void upload_painted(double budget_ms);  // uploads pictures already painted, for a while
  void ask_world_of(int background);     // paints the backgrounds of its world
  void apply_target(const Target& t);
  void draw_texture(const Tex& t, double x, double y, double xorig, double yorig, double xs,
                    double ys, double angle, Color c, double alpha, Blend blend);
  void draw_text(const DrawCmd& cmd);
  void draw_strip(const DrawCmd& cmd);
  void draw_background(const DrawCmd& cmd);
  SDL_BlendMode blend_mode(Blend b) const;
  const Tex* text_texture(FontId font, const std::string& line);
  Tex make_texture(const Image& img);
  Tex make_target(double w, double h);
  Image read_texture(SDL_Texture* tex, int x, int y, int w, int h);
  void compose_screen();  // the drawing surface stretched over the window's screen area
  void flush();           // sends the pictures queued since the last flush
  void make_shapes();

  SDL_Renderer* sdl_;
  const AssetTable* assets_ = nullptr;
  std::vector<Picture> sprites_, backgrounds_;
  std::string png_dir_;
  std::unique_ptr<Paintings> loader_;
  bool all_uploaded_ = false;
  std::unordered_map<int, Picture> images_;  // run-time images, ids from 100000
  int next_image_ = 100000;
  std::array<Tex, 5> shapes_{};  // by Shape: Sprite (unused), Star, Spark, Snow, Pixel
  Tex ring_;
  std::vector<TTF_Font*> fonts_;
  std::unordered_map<std::string, TextEntry> text_cache_;

  Tex app_;
  double app_w_ = 1280, app_h_ = 720;
  std::unordered_map<int, Tex> surfaces_;
  int next_surface_ = 1;

  Target base_;                  // the room's or the interface layer's target
  std::vector<Target> targets_;  // surfaces set as target, innermost last
  View view_;
  bool in_gui_ = false;
  bool blend_on_ = true;
  std::array<bool, 4> write_{true, true, true, true};
  SDL_BlendMode rgb_only_blend_, rgb_only_copy_;
  bool custom_blend_ = false;

  // Pictures drawn one after another from one texture in one blend mode go out as one
  // geometry call.
  struct Batch {
    SDL_Texture* tex = nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
  } batch_;

  std::vector<DrawCmd> gui_cmds_, last_gui_cmds_;  // the interface layer, kept for captures
  double gui_w_ = 1280, gui_h_ = 720, last_gui_w_ = 1280, last_gui_h_ = 720;
  long long frame_ = 0;
};

}  // namespace rt
