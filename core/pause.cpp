// The pause scripts: `game_pause`, `game_resume` and `game_is_paused`.
#include "core/pause.h"

#include <string>

#include "core/globals.h"

namespace game {

namespace {

// The drawing surface copied into an opaque picture: a temporary surface cleared to
// opaque black takes the frame's red, green and blue with blending off and its alpha
// left alone, so the picture is opaque even where the frame was drawn translucent.
rt::SpriteId capture_surface(rt::Renderer& gfx) {
  const double w = gfx.app_surface_width(), h = gfx.app_surface_height();
  const rt::SurfaceId tmp = gfx.surface_create(w, h);
  if (tmp == rt::kNone || !gfx.surface_exists(tmp)) return rt::kNone;
  gfx.surface_set_target(tmp);
  gfx.clear(rt::kBlack, 1);
  gfx.set_color_write(true, true, true, false);
  gfx.set_blend_enabled(false);
  rt::DrawCmd copy;
  copy.type = rt::CmdType::Surface;
  copy.surface = rt::kNone;  // the drawing surface
  copy.x = 0;
  copy.y = 0;
  copy.color = rt::kWhite;
  copy.alpha = 1;
  gfx.draw(copy);
  gfx.set_color_write(true, true, true, true);
  gfx.set_blend_enabled(true);
  gfx.surface_reset_target();
  const rt::SpriteId pic = gfx.image_from_surface(tmp, 0, 0, w, h);
  gfx.surface_free(tmp);
  return pic;
}

// Without a drawing surface: a screenshot to the data folder, loaded back. The file stays
// and the next pause on this path overwrites it.
rt::SpriteId capture_screenshot(rt::World& w) {
  const std::string path = w.path_in_data(kPauseFile);
  if (!w.gfx().save_screenshot(path)) return rt::kNone;
  return w.gfx().image_from_file(path);
}

}  // namespace

void game_pause(rt::Instance& self) {
  Globals& g = globals();
  if (rt::ne(g.paused, 0)) return;
  rt::World& w = self.world();
  rt::Renderer& gfx = w.gfx();
  const rt::SpriteId pic = gfx.app_surface_enabled() ? capture_surface(gfx) : capture_screenshot(w);
  // A capture that failed leaves no picture; the pause goes ahead all the same.
  g.pause_BG = pic != rt::kNone ? static_cast<double>(pic) : -1;
  w.deactivate_all_except(&self);
  // `pause_physics` would suspend a physics simulation here; the game runs none.
  w.activate("parent_dont_pause");
  g.paused = 1;
}

void game_resume(rt::Instance& self) {
  Globals& g = globals();
  if (rt::eq(g.paused, 0)) return;
  rt::World& w = self.world();
  if (g.pause_BG >= 0) {
    const auto pic = static_cast<rt::SpriteId>(g.pause_BG);
    if (w.gfx().image_exists(pic)) w.gfx().image_delete(pic);
  }
  g.pause_BG = -1;
  w.activate_all();
  // `pause_physics` would resume the physics simulation here; the game runs none.
  g.paused = 0;
}

double game_is_paused() { return globals().paused; }

}  // namespace game
