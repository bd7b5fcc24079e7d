// The real renderer, drawing into the drawing surface of a hidden window and read back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "rt/sdl_leaks.h"
#include "rt/sdl_renderer.h"
#include "tests/common/draw_cmds.h"
#include "tests/common/sdl_window.h"

namespace {

namespace fs = std::filesystem;
using rt::Color;
using rt::DrawCmd;
using test_draw::rect;

// The tests draw a few plain shapes through the renderer, read a surface back as an image and
// compare single pixels as Px values. The usual course is begin_room, draw, read_surface,
// end_frame; the interface layer, where there is one, starts with begin_gui after the room. Sample
// points lie several pixels away from the edges of shapes, so that rounding at an edge cannot
// decide a test.
struct Px {
  int r, g, b, a;
  friend bool operator==(const Px&, const Px&) = default;
};

// The point is not checked against the size, so callers stay inside the picture.
Px at(const rt::Image& img, int x, int y) {
  const auto* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// One sprite: 40 x 10 red bar with its origin at the middle of its left edge.
rt::Image solid(int w, int h, Color c) {
  rt::Image img{w, h, {}};
  for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, 255});
  return img;
}

// Gives every test a fresh renderer on the hidden window, with one sprite of two frames, red and
// blue, and one font.
class RendererTest : public test_sdl::HiddenWindowTest {
 protected:
  void SetUp() override {
    HiddenWindowTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function; without this check the
    // renderer would be built on a window that is not there.
    if (HasFatalFailure()) return;
    rt::SpriteInfo bar{"bar_s", 40, 10, 0, 5, 0, 0, 39, 9, 2};
    assets_.add_sprite(bar);
    assets_.add_font(rt::FontInfo{"font0", 24, true});
    // The colour tells the frame, so one pixel is enough to know which of the two was drawn.
    assets_.paint_sprite = [](int, int frame) { return solid(40, 10, frame == 0 ? Color{255, 0, 0} : Color{0, 0, 255}); };
    r_ = std::make_unique<rt::SdlRenderer>(sdl_);
    r_->load_assets(assets_, "");
  }
  void TearDown() override {
    // The renderer goes before the window and the SDL renderer it was built on.
    r_.reset();
    HiddenWindowTest::TearDown();
  }
  DrawCmd sprite(double x, double y, double xs, double angle, double frame = 0) {
    DrawCmd c;
    c.type = rt::CmdType::Sprite;
    c.sprite = 0;
    c.frame = frame;
    c.x = x;
    c.y = y;
    c.xscale = xs;
    c.angle = angle;
    return c;
  }

  rt::AssetTable assets_;
  std::unique_ptr<rt::SdlRenderer> r_;
};

TEST_F(RendererTest, RoomDrawsThroughTheViewIntoTheDrawingSurface) {
  // A view that starts at (100, 50): room point (300, 250) lands on surface pixel (200, 200).
  r_->begin_room(rt::View{100, 50, 1280, 720}, Color{0, 0, 80});
  // Less the view's corner, the square covers (200, 200) to (240, 240): (220, 220) is inside and
  // (190, 220) to the left of it.
  r_->draw(rect(300, 250, 340, 290, Color{0, 255, 0}));
  rt::Image img = r_->read_surface(rt::kNone);
  r_->begin_gui(1280, 720);
  r_->end_frame();
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);
  EXPECT_EQ(at(img, 220, 220), (Px{0, 255, 0, 255}));
  EXPECT_EQ(at(img, 190, 220), (Px{0, 0, 80, 255}));
  EXPECT_EQ(at(img, 5, 5), (Px{0, 0, 80, 255}));
}

TEST_F(RendererTest, SpriteAnglesTurnCounterclockwiseAndNegativeScalesMirror) {
  struct Case {
    const char* what;
    double xscale, angle, frame;
    int inside_x, inside_y, outside_x, outside_y;
    Px colour;
  };
  // The bar starts at its origin (400, 300) and points right at angle 0.
  const Case cases[] = {
      {"plain", 1, 0, 0, 430, 300, 370, 300, {255, 0, 0, 255}},
      {"turned 90 points up", 1, 90, 0, 400, 270, 400, 330, {255, 0, 0, 255}},
      {"mirrored points left", -1, 0, 0, 370, 300, 430, 300, {255, 0, 0, 255}},
      {"frame 1, whole part of 1.7", 1, 0, 1.7, 430, 300, 370, 300, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    r_->begin_room(rt::View{}, Color{0, 0, 0});
    r_->draw(sprite(400, 300, c.xscale, c.angle, c.frame));
    rt::Image img = r_->read_surface(rt::kNone);
    r_->end_frame();
    EXPECT_EQ(at(img, c.inside_x, c.inside_y), c.colour) << c.what;
    // The point opposite the bar, as far from the origin, must stay black; a wrong sign of angle
    // or scale would put the bar there.
    EXPECT_EQ(at(img, c.outside_x, c.outside_y), (Px{0, 0, 0, 255})) << c.what;
  }
}

TEST_F(RendererTest, FractionalSurfaceSizeIsReportedAsGivenAndFilledWhole) {
  r_->resize_app_surface(900, 506.25);
  EXPECT_DOUBLE_EQ(r_->app_surface_width(), 900);
  EXPECT_DOUBLE_EQ(r_->app_surface_height(), 506.25);
  r_->begin_room(rt::View{}, Color{10, 20, 30});
  // The right half of the 1280 wide view becomes x 450 to 900 on the surface.
  r_->draw(rect(640, 0, 1280, 720, Color{255, 255, 255}));
  rt::Image img = r_->read_surface(rt::kNone);
  r_->end_frame();
  ASSERT_EQ(img.width, 900);
  // 506.25 needs 507 rows of pixels, though the reported height keeps its fraction. The samples at
  // rows 500 and 505 show that the drawing reaches down to the end.
  ASSERT_EQ(img.height, 507);
  EXPECT_EQ(at(img, 10, 500), (Px{10, 20, 30, 255}));
  EXPECT_EQ(at(img, 890, 505), (Px{255, 255, 255, 255}));
}

// The pause copy: the drawing surface copied with blending off and alpha not written onto
// a surface cleared to opaque black keeps its colours exactly and stays opaque, even where
// the drawing surface itself is translucent.
TEST_F(RendererTest, PauseCopyKeepsColoursAndOpaqueAlpha) {
  r_->begin_room(rt::View{}, Color{0, 0, 0});
  // Half of (200, 100, 50) over black gives the (100, 50, 25) expected of the copy.
  r_->draw(rect(0, 0, 640, 720, Color{200, 100, 50}, 0.5));
  r_->begin_gui(1280, 720);
  r_->end_frame();
  // As a target, kNone means the drawing surface itself.
  r_->surface_set_target(rt::kNone);
  r_->draw(rect(1000, 0, 1280, 720, Color{0, 0, 0}, 1));
  r_->surface_reset_target();
  // The right part: (0, 255, 0) at alpha 64, drawn without blending.
  r_->surface_set_target(rt::kNone);
  // Without blending the colour and its alpha replace what was there: 0.25 of 255 is 63.75, stored
  // as 64.
  r_->set_blend_enabled(false);
  r_->draw(rect(1100, 0, 1280, 720, Color{0, 255, 0}, 0.25));
  r_->set_blend_enabled(true);
  r_->surface_reset_target();
  rt::Image room = r_->read_surface(rt::kNone);
  // Makes sure the surface really is translucent here; otherwise the copy below would prove
  // nothing.
  ASSERT_EQ(at(room, 1200, 300), (Px{0, 255, 0, 64}));

  int s = r_->surface_create(1280, 720);
  ASSERT_TRUE(r_->surface_exists(s));
  r_->surface_set_target(s);
  r_->clear(Color{0, 0, 0}, 1);
  // The clear before this set alpha to 1, and with alpha writes off the copy cannot change it. The
  // clear has to come first, while alpha can still be written.
  r_->set_color_write(true, true, true, false);
  // With blending on, the green at alpha 64 would be mixed with the black and come out at about a
  // quarter of its strength.
  r_->set_blend_enabled(false);
  DrawCmd copy;
  copy.type = rt::CmdType::Surface;
  copy.surface = rt::kNone;
  r_->draw(copy);
  // Both settings outlast the draw, so they are put back for whatever is drawn next.
  r_->set_color_write(true, true, true, true);
  r_->set_blend_enabled(true);
  r_->surface_reset_target();
  rt::Image copied = r_->read_surface(s);
  int pic = r_->image_from_surface(s, 0, 0, 1280, 720);
  // The picture made from the surface must live on after the surface is freed, which is checked
  // two lines below.
  r_->surface_free(s);
  EXPECT_FALSE(r_->surface_exists(s));
  ASSERT_TRUE(r_->image_exists(pic));
  EXPECT_EQ(at(copied, 300, 300), (Px{100, 50, 25, 255}));  // half of (200, 100, 50) over black
  EXPECT_EQ(at(copied, 1200, 300), (Px{0, 255, 0, 255}));
  EXPECT_EQ(at(copied, 1050, 300), (Px{0, 0, 0, 255}));
  r_->image_delete(pic);
  EXPECT_FALSE(r_->image_exists(pic));
}

TEST_F(RendererTest, TextIsDrawnAndItsTextureReused) {
  DrawCmd t;
  t.type = rt::CmdType::Text;
  t.font = 0;
  // The # breaks the line, so this is two lines of text and two cached textures.
  t.text = "Zubbo#2";
  t.x = 640;
  t.y = 100;
  t.halign = rt::HAlign::Center;
  t.color = Color{255, 255, 0};
  for (int frame = 0; frame < 3; ++frame) {
    r_->begin_room(rt::View{}, Color{0, 0, 0});
    r_->draw(t);
    r_->end_frame();
  }
  // Three frames of the same text leave two entries, not six.
  EXPECT_EQ(r_->text_cache_size(), 2u);  // "Zubbo" and "2", once each
  rt::Image img = r_->read_surface(rt::kNone);
  int lit_left = 0, lit_right = 0, lit_below = 0;
  for (int y = 100; y < 200; ++y) {
    for (int x = 500; x < 780; ++x) {
      // Background red is 0 and the text's is 255, so red alone finds lit pixels. Those from y =
      // 128 down belong to the second line; the ones above are split at x = 640.
      if (at(img, x, y).r > 128) (y >= 128 ? lit_below : x < 640 ? lit_left : lit_right)++;
    }
  }
  EXPECT_GT(lit_left, 20);  // centred on x 640
  EXPECT_GT(lit_right, 20);
  EXPECT_GT(lit_below, 5);  // the second line
}

TEST_F(RendererTest, StripHasPerVertexColour) {
  DrawCmd s;
  s.type = rt::CmdType::Strip;
  s.verts = {{100, 100, Color{255, 0, 0}, 1}, {100, 200, Color{255, 0, 0}, 1},
             {300, 100, Color{0, 0, 255}, 1}, {300, 200, Color{0, 0, 255}, 1}};
  r_->begin_room(rt::View{}, Color{0, 0, 0});
  r_->draw(s);
  rt::Image img = r_->read_surface(rt::kNone);
  r_->end_frame();
  // Five pixels in from each end of a 200 pixel blend, one part in 40: red is still about 249 on
  // the left and blue as much on the right.
  Px left = at(img, 105, 150), right = at(img, 295, 150);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 50);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 50);
  EXPECT_EQ(at(img, 350, 150), (Px{0, 0, 0, 255}));
}

TEST_F(RendererTest, PngBesideTheGameReplacesAPaintedSpriteFrameByFrame) {
  // Two frames side by side, drawn at the listed 40 x 10 whatever the file's resolution.
  fs::path dir = fs::temp_directory_path() / "zubbo_png_override";
  fs::create_directories(dir);
  // Two frames of 80 x 20, twice the listed size each way.
  rt::Image png{160, 20, {}};
  for (int y = 0; y < 20; ++y) {
    // Green and yellow, neither of which the fixture's painter makes, so a match can only come
    // from the file.
    for (int x = 0; x < 160; ++x) png.rgba.insert(png.rgba.end(), {static_cast<std::uint8_t>(x < 80 ? 0 : 255), 255, 0, 255});
  }
  // The surface borrows png's pixels and does not copy them, so png must stay alive and unchanged
  // until it is freed.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(png.rgba.data(), 160, 20, 32, 160 * 4, SDL_PIXELFORMAT_RGBA32);
  // The file is found by the sprite's name, bar_s.
  ASSERT_EQ(IMG_SavePNG(s, (dir / "bar_s.png").c_str()), 0);
  SDL_FreeSurface(s);
  // The fixture's renderer loaded its assets without a folder, so the override needs a renderer of
  // its own.
  rt::SdlRenderer r(sdl_);
  r.load_assets(assets_, dir.string());
  for (int frame : {0, 1}) {
    r.begin_room(rt::View{}, Color{0, 0, 0});
    r.draw(sprite(400, 300, 1, 0, frame));
    rt::Image img = r.read_surface(rt::kNone);
    r.end_frame();
    EXPECT_EQ(at(img, 420, 300), (Px{frame == 0 ? 0 : 255, 255, 0, 255})) << frame;
    // From the origin at 400 the bar ends at 440; at the file's own 80 pixels it would cover this
    // point.
    EXPECT_EQ(at(img, 445, 300), (Px{0, 0, 0, 255})) << "drawn 40 wide";
  }
  fs::remove_all(dir);
}

TEST_F(RendererTest, ScreenIsLetterboxedInAWindowOfAnotherShape) {
  SDL_SetWindowSize(window_, 1000, 1000);
  // Lets SDL take in the resize before the size is read back.
  SDL_PumpEvents();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  if (w != 1000 || h != 1000) GTEST_SKIP() << "the window manager kept the size " << w << " x " << h;
  SDL_FRect r = r_->screen_rect();
  EXPECT_FLOAT_EQ(r.x, 0);
  EXPECT_FLOAT_EQ(r.w, 1000);
  // At 16:9 a width of 1000 gives a height of 562.5, and half of the remaining 437.5 is the bar of
  // 218.75 above.
  EXPECT_FLOAT_EQ(r.h, 562.5f);
  EXPECT_FLOAT_EQ(r.y, 218.75f);
}

TEST_F(RendererTest, ScreenshotHoldsTheRoomAndTheInterfaceLayer) {
  // The room is drawn at 853.33 x 480, yet the screenshot must come out at 1280 x 720: it holds
  // the composed screen, not the drawing surface.
  r_->resize_app_surface(853.33, 480);
  r_->begin_room(rt::View{}, Color{0, 0, 200});
  r_->begin_gui(1280, 720);
  r_->draw(rect(0, 0, 100, 100, Color{255, 255, 255}));
  r_->end_frame();
  r_->present();
  std::string file = (std::filesystem::temp_directory_path() / "zubbo_renderer_shot.png").string();
  ASSERT_TRUE(r_->save_screenshot(file));
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  rt::Image img{rgba->w, rgba->h, {}};
  const auto* px = static_cast<const std::uint8_t*>(rgba->pixels);
  // Copied row by row, since pitch may include padding that Image does not have.
  for (int y = 0; y < rgba->h; ++y) img.rgba.insert(img.rgba.end(), px + y * rgba->pitch, px + y * rgba->pitch + rgba->w * 4);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
  std::filesystem::remove(file);
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);
  EXPECT_EQ(at(img, 50, 50), (Px{255, 255, 255, 255}));
  // Outside the interface square the room's colour must show through the layer on top.
  EXPECT_EQ(at(img, 640, 360), (Px{0, 0, 200, 255}));
}

}  // namespace
