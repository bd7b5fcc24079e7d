// A renderer that draws nothing and has no surfaces or images: the stand-in when no
// renderer is given, and a base for renderers that only look at the draw calls.
#pragma once
#include <string>

#include "rt/draw.h"

namespace rt {

class NullRenderer : public Renderer {
 public:
  void begin_room(const View&, Color) override {}
  void begin_gui(double, double) override {}
  void end_frame() override {}
  void draw(const DrawCmd&) override {}
  bool app_surface_enabled() const override { return false; }
  double app_surface_width() const override { return 0; }
  double app_surface_height() const override { return 0; }
  void resize_app_surface(double, double) override {}
  SurfaceId surface_create(double, double) override { return kNone; }
  bool surface_exists(SurfaceId) const override { return false; }
  void surface_free(SurfaceId) override {}
  void surface_set_target(SurfaceId) override {}
  void surface_reset_target() override {}
  void clear(Color, double) override {}
  void set_color_write(bool, bool, bool, bool) override {}
  void set_blend_enabled(bool) override {}
  SpriteId image_from_surface(SurfaceId, double, double, double, double) override { return kNone; }
  SpriteId image_from_file(const std::string&) override { return kNone; }
  bool image_exists(SpriteId) const override { return false; }
  void image_delete(SpriteId) override {}
  bool save_screenshot(const std::string&) override { return false; }
  bool save_sprite_frame(SpriteId, int, const std::string&) override { return false; }
};

}  // namespace rt
