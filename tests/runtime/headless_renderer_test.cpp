// The headless renderer: its draw log and its software model of surfaces and images.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rt/headless.h"
#include "tests/common/draw_cmds.h"

namespace {

namespace fs = std::filesystem;
using Px = rt::HeadlessRenderer::Pixel;
using Layer = rt::HeadlessRenderer::Layer;

using test_draw::rect;

// Builds a command that paints a surface with its corner at (x, y). Fields not set here keep the
// defaults of DrawCmd. The id rt::kNone names the drawing surface, which is how the pause capture
// below copies it.
rt::DrawCmd surface_at(rt::SurfaceId s, double x, double y, double xs = 1, double ys = 1) {
  rt::DrawCmd d;
  d.type = rt::CmdType::Surface;
  d.surface = s;
  d.x = x;
  d.y = y;
  d.xscale = xs;
  d.yscale = ys;
  return d;
}

// (x1, y1) and (x2, y2) are opposite corners, not a corner and a size, so 0, 0, 1280, 720 covers
// the whole interface layer.
rt::DrawCmd stretched(rt::SpriteId s, double x1, double y1, double x2, double y2) {
  rt::DrawCmd d;
  d.type = rt::CmdType::SpriteStretch;
  d.sprite = s;
  d.x = x1;
  d.y = y1;
  d.x2 = x2;
  d.y2 = y2;
  return d;
}

// Each test gets its own fixture object, hence a new renderer with no log, surfaces or images left
// from another test, and its own temporary directory for the files it writes.
class RendererTest : public ::testing::Test {
 protected:
  // The one sprite is 10 x 4 with its origin at the centre (5, 2), so scaling or turning it
  // spreads the box evenly about the draw position.
  void SetUp() override {
    rt::SpriteInfo s;
    s.name = "box_s";
    s.width = 10;
    s.height = 4;
    s.xorig = 5;
    s.yorig = 2;
    box = assets.add_sprite(s);
    // mkdtemp replaces the six X's inside the buffer it is given, so the path must be a writable
    // string, and dir can take the final name only after the call has succeeded.
    std::string tmpl = (fs::temp_directory_path() / "zubbo-gfx-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  // One frame: the room (drawn by `room`) and the interface layer (drawn by `gui`).
  template <class Room, class Gui>
  void frame(rt::Color clear, Room&& room, Gui&& gui) {
    // The order is fixed: begin_room clears and opens the room layer, begin_gui switches later
    // draws to the interface layer, and end_frame closes the frame, after which its log is read
    // through last_frame() and its picture through kScreen.
    g.begin_room(rt::View{}, clear);
    room();
    g.begin_gui(1280, 720);
    gui();
    g.end_frame();
  }

  // Declared before the renderer, which is built with this table's address. Members are
  // initialised in order and destroyed in reverse, so the table exists for the renderer's whole
  // life.
  rt::AssetTable assets;
  rt::SpriteId box = rt::kNone;
  rt::HeadlessRenderer g{&assets};
  fs::path dir;
};

TEST_F(RendererTest, KeepsTheLogOfTheCurrentAndTheLastFrame) {
  frame(rt::kBlack, [&] { g.draw(rect(1, 2, 3, 4, rt::kWhite)); },
        [&] {
          rt::DrawCmd t;
          t.type = rt::CmdType::Text;
          t.text = "12";
          g.draw(t);
        });
  // end_frame has turned the current log into the last one. Entries stand in draw order, each with
  // the layer that was open when it was drawn, and the current log is empty again.
  ASSERT_EQ(g.last_frame().size(), 2u);
  EXPECT_EQ(g.last_frame()[0].cmd.type, rt::CmdType::Rect);
  EXPECT_EQ(g.last_frame()[0].layer, Layer::Room);
  EXPECT_EQ(g.last_frame()[0].cmd.x2, 3);
  EXPECT_EQ(g.last_frame()[1].layer, Layer::Gui);
  EXPECT_EQ(g.last_frame()[1].cmd.text, "12");
  EXPECT_TRUE(g.current_frame().empty());

  // A draw outside the draw phase (an input event) opens the next frame's log.
  const rt::SurfaceId s = g.surface_create(8, 8);
  // No begin_room has run since end_frame, so this draw gets the layer Outside and records the
  // surface as its target. The finished frame's log and the frame count must stay untouched.
  g.surface_set_target(s);
  g.draw(rect(0, 0, 8, 8, rt::kWhite));
  g.surface_reset_target();
  ASSERT_EQ(g.current_frame().size(), 1u);
  EXPECT_EQ(g.current_frame()[0].layer, Layer::Outside);
  EXPECT_EQ(g.current_frame()[0].target, s);
  EXPECT_EQ(g.last_frame().size(), 2u);
  EXPECT_EQ(g.frames_ended(), 1);
}

// The mask is closed for all four channels before the clear, so a clear that respected it would
// leave the surface unchanged.
TEST_F(RendererTest, ClearFillsEveryChannelOfTheTarget) {
  const rt::SurfaceId s = g.surface_create(4, 3);
  g.surface_set_target(s);
  g.set_color_write(false, false, false, false);  // clear is not masked
  g.clear(rt::Color{255, 0, 10}, 0.5);
  g.set_color_write(true, true, true, true);
  g.surface_reset_target();
  // An alpha of 0.5 is stored as 0.5 * 255 = 127.5, rounded up to 128.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(g.pixel(s, x, y), (Px{255, 0, 10, 128}));
  // Column 4 is the first past a width of 4. Reading there gives the zero pixel and not an error
  // or the nearest edge pixel.
  EXPECT_EQ(g.pixel(s, 4, 0), Px{});  // outside
}

TEST_F(RendererTest, RoomDrawsGoThroughTheViewOntoTheDrawingSurface) {
  g.resize_app_surface(640, 360);
  // Half red over opaque blue gives 127.5 in both channels, stored as 128. The alpha stays 255,
  // because a translucent draw over an opaque ground leaves it opaque.
  frame(rt::Color{0, 0, 255}, [&] { g.draw(rect(0, 0, 640, 360, rt::Color{255, 0, 0}, 0.5)); }, [] {});
  struct Case {
    int x, y;
    Px want;
  };
  // The default view shows 1280 x 720 room units on a surface of 640 x 360, a scale of one half.
  // The rectangle's 640 x 360 units therefore fill columns 0 to 319 and rows 0 to 179, and the
  // points test both sides of that corner.
  for (const Case& c : std::vector<Case>{{0, 0, {128, 0, 128, 255}},
                                         {319, 179, {128, 0, 128, 255}},
                                         {320, 179, {0, 0, 255, 255}},
                                         {319, 180, {0, 0, 255, 255}},
                                         {639, 359, {0, 0, 255, 255}}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(g.pixel(rt::kNone, c.x, c.y), c.want);
  }
  // The screen shows the drawing surface stretched to 1280 x 720.
  EXPECT_EQ(g.pixel(rt::HeadlessRenderer::kScreen, 639, 359), (Px{128, 0, 128, 255}));
  // Each surface pixel covers two screen pixels each way: screen column 639 reads surface column
  // 319, the last red one, and column 640 reads 320, the first blue one.
  EXPECT_EQ(g.pixel(rt::HeadlessRenderer::kScreen, 640, 359), (Px{0, 0, 255, 255}));
}

TEST_F(RendererTest, SpritesPaintTheirBoxAboutTheOrigin) {
  const rt::SurfaceId s = g.surface_create(40, 40);
  g.surface_set_target(s);
  // An opaque ground keeps the expected alpha at 255 everywhere and makes unpainted pixels black
  // instead of zero.
  g.clear(rt::kBlack, 1);
  rt::DrawCmd d;
  d.type = rt::CmdType::Sprite;
  d.sprite = box;
  d.x = 20;
  d.y = 20;
  d.xscale = 2;  // box 20 x 4 about the origin (5, 2) -> x 10..30, y 18..22
  d.color = rt::Color{0, 255, 0};
  g.draw(d);
  d.y = 30;
  d.xscale = 1;
  // A quarter turn swaps the sides: the width of 10 now runs 5 up and 5 down from y 30, and the
  // height of 4 runs 2 left and 2 right of x 20.
  d.angle = 90;  // turned upright: x 18..22, y 25..35
  d.color = rt::Color{255, 0, 0};
  g.draw(d);
  g.surface_reset_target();
  struct Case {
    int x, y;
    Px want;
  };
  const Px green{0, 255, 0, 255}, red{255, 0, 0, 255}, black{0, 0, 0, 255};
  // Boxes include their first edge and exclude their last: column 10 is green and 30 is not, row
  // 21 is green and 22 is not. The last point, row 24, lies in the gap between the green box and
  // the red one, which begins at row 25.
  for (const Case& c : std::vector<Case>{{10, 18, green}, {29, 21, green}, {9, 18, black}, {30, 21, black},
                                         {10, 17, black}, {10, 22, black}, {18, 25, red}, {21, 34, red},
                                         {22, 30, black}, {20, 35, black}, {20, 24, black}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(g.pixel(s, c.x, c.y), c.want);
  }
}

TEST_F(RendererTest, ColourWriteMaskWithBlendingOffKeepsTheAlpha) {
  const rt::SurfaceId src = g.surface_create(2, 2);
  g.surface_set_target(src);
  // The source is translucent, 0.25 * 255 = 63.75 stored as 64, so the three cases below give
  // different alphas or colours from the same draw.
  g.clear(rt::Color{10, 20, 30}, 0.25);
  g.surface_reset_target();

  struct Case {
    const char* name;
    bool mask_alpha, blend;
    Px want;
  };
  // With blending off the source colour replaces the target's unscaled, and the mask alone decides
  // whether alpha 64 is written or the 255 of the clear stays. With blending on the colour is
  // weighted by 64 / 255 over black: 10 becomes 2.5 and is stored as 3, 20 becomes 5, and 30
  // becomes 7.5 and is stored as 8.
  for (const Case& c : std::vector<Case>{
           {"rgb only, blending off", false, false, {10, 20, 30, 255}},
           {"all channels, blending off", true, false, {10, 20, 30, 64}},
           {"all channels, blending on", true, true, {3, 5, 8, 255}},
       }) {
    SCOPED_TRACE(c.name);
    const rt::SurfaceId dst = g.surface_create(2, 2);
    g.surface_set_target(dst);
    g.clear(rt::kBlack, 1);
    g.set_color_write(true, true, true, c.mask_alpha);
    g.set_blend_enabled(c.blend);
    g.draw(surface_at(src, 0, 0));
    // Mask and blending are states of the renderer that last until changed, not properties of one
    // draw, so they are put back before anything else is painted.
    g.set_color_write(true, true, true, true);
    g.set_blend_enabled(true);
    g.surface_reset_target();
    EXPECT_EQ(g.pixel(dst, 1, 1), c.want);
    g.surface_free(dst);
  }
}

TEST_F(RendererTest, ImageFromSurfaceCopiesThePixelsOfAFractionalSurface) {
  // The height follows from the 16:9 shape: 900 * 720 / 1280 = 506.25. The surface reports this
  // exact size, while its pixels need whole rows, so the count is rounded up to 507.
  g.resize_app_surface(900, 506.25);
  EXPECT_EQ(g.app_surface_width(), 900);
  EXPECT_EQ(g.app_surface_height(), 506.25);
  EXPECT_EQ(g.pixel_height(rt::kNone), 507);
  frame(rt::Color{1, 2, 3}, [&] { g.draw(rect(640, 0, 1280, 720, rt::Color{200, 100, 50})); }, [] {});
  const rt::SpriteId img = g.image_from_surface(rt::kNone, 0, 0, 900, 506.25);
  ASSERT_TRUE(g.image_exists(img));
  // Images made at run time must have ids of 100000 or more.
  EXPECT_GE(img, 100000);
  const rt::Image* p = g.image(img);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width, 900);
  EXPECT_EQ(p->height, 507);
  EXPECT_EQ(p->rgba[0], 1);
  // Pixels are stored row by row with four bytes each, so this is the red byte of column 899 in
  // row 100. Room x 640 falls on column 450, which puts that pixel inside the rectangle.
  EXPECT_EQ(p->rgba[(899 + 100 * 900) * 4], 200);
  g.image_delete(img);
  EXPECT_FALSE(g.image_exists(img));
  // No surface has this id, so the call reports failure with kNone instead of handing out an empty
  // image.
  EXPECT_EQ(g.image_from_surface(12345, 0, 0, 1, 1), rt::kNone);
}

// The pause picture through the drawing surface: an opaque copy of the last frame, which
// then covers the whole screen when drawn stretched.
TEST_F(RendererTest, PauseCaptureThroughTheDrawingSurface) {
  g.resize_app_surface(900, 506.25);
  frame(rt::Color{0, 0, 0},
        [&] {
          // Opaque green comes first so that the half red over it mixes to (128, 100, 0) on the
          // left, while the right half stays (0, 200, 0).
          g.draw(rect(0, 0, 1280, 720, rt::Color{0, 200, 0}));
          g.draw(rect(0, 0, 640, 720, rt::Color{255, 0, 0}, 0.5));  // translucent
        },
        [] {});
  // In the next frame's input phase.
  const double w = g.app_surface_width(), h = g.app_surface_height();
  const rt::SurfaceId tmp = g.surface_create(w, h);
  g.surface_set_target(tmp);
  // This clear supplies the alpha of the final picture. The copy below leaves alpha alone, so
  // without an opaque ground here the picture would come out see-through.
  g.clear(rt::kBlack, 1);
  // Writing colour only, with blending off, takes the colours exactly as they are. Blending would
  // weight them by the source's alpha, and writing all channels would copy that alpha too.
  g.set_color_write(true, true, true, false);
  g.set_blend_enabled(false);
  g.draw(surface_at(rt::kNone, 0, 0));
  g.set_color_write(true, true, true, true);
  g.set_blend_enabled(true);
  g.surface_reset_target();
  const rt::SpriteId pic = g.image_from_surface(tmp, 0, 0, w, h);
  // The image has its own pixels: it is read and drawn below after the surface it came from is
  // gone.
  g.surface_free(tmp);
  EXPECT_FALSE(g.surface_exists(tmp));
  const rt::Image* p = g.image(pic);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->width, 900);
  ASSERT_EQ(p->height, 507);
  // Starts at byte 3 and steps by 4, so it visits the alpha of each pixel. That includes row 506,
  // of which the height of 506.25 covers only a quarter.
  for (size_t k = 3; k < p->rgba.size(); k += 4) ASSERT_EQ(p->rgba[k], 255) << "pixel " << k / 4;
  // Columns 449 and 450 are the two sides of the colour seam, room x 640 scaled by 900 / 1280, and
  // 0 and 899 are the outer edges. A copy shifted by one column would differ at the seam.
  for (int x : {0, 449, 450, 899}) {
    const rt::HeadlessRenderer::Pixel a = g.pixel(rt::kNone, x, 200);
    EXPECT_EQ(p->rgba[(static_cast<size_t>(x) + 200 * 900) * 4], a.r);
    EXPECT_EQ(p->rgba[(static_cast<size_t>(x) + 200 * 900) * 4 + 1], a.g);
  }
  // Drawn stretched in the interface layer over a level that is no longer drawn.
  frame(rt::Color{9, 9, 9}, [] {}, [&] { g.draw(stretched(pic, 0, 0, 1280, 720)); });
  // The new frame is cleared to (9, 9, 9), so that colour would show through wherever the picture
  // failed to reach. The points are two opposite corners and both sides of the middle.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{1279, 719}, std::pair{639, 400}, std::pair{640, 0}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_EQ(g.pixel(rt::HeadlessRenderer::kScreen, x, y).a, 255);
    EXPECT_NE(g.pixel(rt::HeadlessRenderer::kScreen, x, y), (Px{9, 9, 9, 255}));
  }
  EXPECT_EQ(g.pixel(rt::HeadlessRenderer::kScreen, 0, 0), (Px{128, 100, 0, 255}));
  EXPECT_EQ(g.pixel(rt::HeadlessRenderer::kScreen, 1279, 0), (Px{0, 200, 0, 255}));
}

// The pause picture without the drawing surface: a screenshot to a file, loaded back.
TEST_F(RendererTest, PauseCaptureThroughAScreenshotFile) {
  // From here rt::kNone names no surface, so a copy like the one in the test above is not possible
  // and the picture has to come from the screen.
  g.set_app_surface_enabled(false);
  EXPECT_FALSE(g.surface_exists(rt::kNone));
  // The two draws show that a screenshot holds both layers: the room gives (128, 128, 40) from
  // half yellow over blue 80, and the interface gives the white square at the top right.
  frame(rt::Color{0, 0, 80}, [&] { g.draw(rect(0, 0, 100, 720, rt::Color{255, 255, 0}, 0.5)); },
        [&] { g.draw(rect(1200, 0, 1280, 80, rt::kWhite)); });
  const std::string file = (dir / "pauseBG.png").string();
  ASSERT_TRUE(g.save_screenshot(file));
  const rt::SpriteId pic = g.image_from_file(file);
  ASSERT_NE(pic, rt::kNone);
  const rt::Image* p = g.image(pic);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->width, 1280);
  ASSERT_EQ(p->height, 720);
  for (size_t k = 3; k < p->rgba.size(); k += 4) ASSERT_EQ(p->rgba[k], 255);
  // The file is 1280 wide, so a pixel starts at (y * 1280 + x) * 4. The casts come first so that
  // the sum is done in size_t.
  auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4;
    return Px{p->rgba[i], p->rgba[i + 1], p->rgba[i + 2], p->rgba[i + 3]};
  };
  EXPECT_EQ(at(0, 0), (Px{128, 128, 40, 255}));
  EXPECT_EQ(at(500, 500), (Px{0, 0, 80, 255}));
  EXPECT_EQ(at(1279, 0), (Px{255, 255, 255, 255}));
  // The next capture overwrites the file.
  frame(rt::kBlack, [] {}, [] {});
  ASSERT_TRUE(g.save_screenshot(file));
  const rt::SpriteId pic2 = g.image_from_file(file);
  ASSERT_NE(pic2, rt::kNone);
  // Loading the same path again gives a new id and the new content: red is now 0 where the first
  // picture had 128.
  EXPECT_NE(pic2, pic);
  EXPECT_EQ(g.image(pic2)->rgba[0], 0);
  // A screenshot that cannot be written fails.
  EXPECT_FALSE(g.save_screenshot((dir / "missing" / "pauseBG.png").string()));
}

// Frames come and go (their logs are reused) while a surface drawn once keeps its
// pixels, and the last shown screen stays as shown while the next frame is drawn.
TEST_F(RendererTest, PixelsOutliveTheFramesTheyWereDrawnIn) {
  const rt::SurfaceId kept = g.surface_create(4, 4);
  g.surface_set_target(kept);
  g.draw(rect(0, 0, 2, 4, rt::Color{10, 20, 30}));
  g.surface_reset_target();
  // The colour steps by 20 up to 11 * 20 = 220, which fits a byte, so each pass has its own colour
  // and pixels left from an earlier frame would be noticed.
  for (int i = 0; i < 12; ++i) {
    const auto c = static_cast<std::uint8_t>(i * 20);
    frame(rt::Color{c, 0, 0}, [&] { g.draw(rect(0, 0, 64, 64, rt::Color{0, c, 0})); },
          [&] { g.draw(rect(1270, 0, 1280, 10, rt::Color{0, 0, c})); });
    ASSERT_EQ(g.last_frame().size(), i == 0 ? 3u : 2u);  // the first with the surface's draw
    // The room's rectangle is second from the end whether the log has two entries or three, so
    // counting from the back works in the first pass too.
    EXPECT_EQ(g.last_frame()[g.last_frame().size() - 2].cmd.color.g, c);
    // Half a frame drawn: the screen still shows the last one.
    g.begin_room(rt::View{}, rt::kWhite);
    // This covers the whole room in white, yet the three points below must still show the finished
    // frame: the room's square, the interface's square and the clear colour between them.
    g.draw(rect(0, 0, 1280, 720, rt::kWhite));
    EXPECT_EQ(g.pixel(rt::HeadlessRenderer::kScreen, 10, 10), (Px{0, c, 0, 255}));
    EXPECT_EQ(g.pixel(rt::HeadlessRenderer::kScreen, 1275, 5), (Px{0, 0, c, 255}));
    EXPECT_EQ(g.pixel(rt::HeadlessRenderer::kScreen, 100, 100), (Px{c, 0, 0, 255}));
    // Closes the half-drawn frame so that the next pass starts with no frame open. Its white
    // screen is replaced by that pass's own frame before anything is read.
    g.begin_gui(1280, 720);
    g.end_frame();
  }
  EXPECT_EQ(g.pixel(kept, 1, 1), (Px{10, 20, 30, 255}));
  // The rectangle stopped at column 2 and the surface was never cleared, so column 3 still has the
  // zero pixel a new surface starts with.
  EXPECT_EQ(g.pixel(kept, 3, 1), Px{});
}

// Keeping only what the game can observe: no draw log and no pixels, but surfaces and
// images keep their ids and sizes, the call log and the frame count go on, and captures
// still succeed (black pictures of the right size).
TEST_F(RendererTest, ObservableKeepsIdsSizesAndCallsButNoDraws) {
  g.set_keep(rt::HeadlessRenderer::Keep::Observable);
  EXPECT_FALSE(g.wants_draws());
  frame(rt::Color{0, 0, 255}, [&] { g.draw(rect(0, 0, 64, 64, rt::kWhite)); },
        [&] { g.draw(rect(0, 0, 64, 64, rt::kWhite)); });
  EXPECT_TRUE(g.last_frame().empty());
  EXPECT_EQ(g.frames_ended(), 1);
  // Nothing was painted, so even the clear to blue leaves no trace and the screen reads as the
  // zero pixel.
  EXPECT_EQ(g.pixel(rt::HeadlessRenderer::kScreen, 10, 10), Px{});

  g.resize_app_surface(900, 506.25);
  EXPECT_EQ(g.app_surface_width(), 900);
  const rt::SurfaceId s = g.surface_create(900, 506.25);
  ASSERT_TRUE(g.surface_exists(s));
  EXPECT_EQ(g.pixel_height(s), 507);
  g.surface_set_target(s);
  g.clear(rt::kWhite, 1);
  g.draw(surface_at(rt::kNone, 0, 0));
  g.surface_reset_target();
  const rt::SpriteId pic = g.image_from_surface(s, 0, 0, 900, 506.25);
  ASSERT_NE(pic, rt::kNone);
  EXPECT_TRUE(g.image_exists(pic));
  EXPECT_EQ(g.image(pic)->width, 900);
  EXPECT_EQ(g.image(pic)->height, 507);
  EXPECT_EQ(g.image(pic)->rgba[0], 0);
  g.surface_free(s);
  EXPECT_FALSE(g.surface_exists(s));
  EXPECT_EQ(g.calls().front(), "resize_app_surface 900 506.25");
  // The seven are the resize, create, set target, clear, reset target, image and free. Draws and
  // queries add no line, and neither did the frame above, since the resize is the first entry.
  EXPECT_EQ(g.calls().size(), 7u);

  const std::string file = (dir / "shot.png").string();
  ASSERT_TRUE(g.save_screenshot(file));
  auto back = rt::read_png(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 1280);
  EXPECT_EQ(back->height, 720);
  EXPECT_EQ(back->rgba[0], 0);
  // The written picture is opaque black, unlike the zero pixel that reading the screen gives in
  // this mode.
  EXPECT_EQ(back->rgba[3], 255);

  // Back to keeping everything: painting starts again from black.
  g.set_keep(rt::HeadlessRenderer::Keep::Everything);
  // The app surface kept its size of 900 x 506.25 through the change of mode, and the draw is
  // placed by the view as before. Only this frame is in the log.
  frame(rt::Color{0, 0, 255}, [&] { g.draw(rect(0, 0, 900, 10, rt::kWhite)); }, [] {});
  EXPECT_EQ(g.last_frame().size(), 1u);
  EXPECT_EQ(g.pixel(rt::HeadlessRenderer::kScreen, 10, 5), (Px{255, 255, 255, 255}));
  EXPECT_EQ(g.pixel(rt::HeadlessRenderer::kScreen, 10, 700), (Px{0, 0, 255, 255}));
}

// All 5000 draws go to one target with nothing read until the end, so each of them has to be kept
// until then, however long the run.
TEST_F(RendererTest, ASurfaceDrawnIntoWithoutEndKeepsEveryDraw) {
  const rt::SurfaceId s = g.surface_create(5000, 1);
  g.surface_set_target(s);
  g.clear(rt::kBlack, 1);
  // Each rectangle is half a pixel wide but covers the pixel's centre at i + 0.5, so the whole
  // pixel takes its colour. Neighbours differ in i % 251, for example 78, 79 and 80 at 4094 to
  // 4096, so a lost or shifted draw shows.
  for (int i = 0; i < 5000; ++i)
    g.draw(rect(i + 0.25, 0, i + 0.75, 1, rt::Color{static_cast<std::uint8_t>(i % 251), 7, 9}));
  g.surface_reset_target();
  for (int i : {0, 4094, 4095, 4096, 4999}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g.pixel(s, i, 0), (Px{static_cast<std::uint8_t>(i % 251), 7, 9, 255}));
  }
}

TEST(PngStore, RoundTripsAndRejectsOtherFiles) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("zubbo-png-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  rt::Image img;
  // A row is 300 * 4 bytes plus a filter byte, so 70 rows make 84070 bytes, more than the 65535
  // that one stored deflate block can hold.
  img.width = 300;  // rows over several stored blocks
  img.height = 70;
  img.rgba.resize(300 * 70 * 4);
  // Multiplying by 7 runs through all byte values, and the alpha varies as well, so the comparison
  // also shows that translucent pixels come back unchanged.
  for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(rt::write_png((dir / "a.png").string(), img));
  auto back = rt::read_png((dir / "a.png").string());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 300);
  EXPECT_EQ(back->height, 70);
  EXPECT_EQ(back->rgba, img.rgba);

  std::ifstream f(dir / "a.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  struct Case {
    const char* name;
    std::string content;
  };
  std::string flipped = bytes;
  // One bit in the middle of the pixel data changes while the length and layout stay right, so
  // only the checksums can tell that the file is damaged.
  flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 1);
  for (const Case& c : std::vector<Case>{{"empty", ""},
                                         {"text", "hello"},
                                         {"cut off", bytes.substr(0, bytes.size() / 2)},
                                         {"changed byte", flipped}}) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary that closes at the end of this statement, so the content is in the
    // file before read_png opens it.
    std::ofstream(dir / "b.png", std::ios::binary | std::ios::trunc) << c.content;
    EXPECT_FALSE(rt::read_png((dir / "b.png").string()));
  }
  EXPECT_FALSE(rt::read_png((dir / "none.png").string()));
  // An image without pixels is refused when writing.
  EXPECT_FALSE(rt::write_png((dir / "c.png").string(), rt::Image{}));
  fs::remove_all(dir);
}

}  // namespace
