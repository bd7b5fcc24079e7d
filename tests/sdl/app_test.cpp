// The front end as a whole: a small world of its own kinds run in a hidden window, and the
// mapping of pointer, touch and keys onto the logical screen.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "rt/sdl_app.h"
#include "rt/world.h"

namespace {

namespace fs = std::filesystem;

// ---- a test world: a scrolling sky, spinning balls, sparkles, a ring, a gauge, text ----

rt::Image paint(int w, int h, const std::function<rt::Color(double, double, double&)>& f) {
  // Four bytes per pixel, rows from the top. The cast to size_t comes first so that the product is
  // not worked out in int.
  rt::Image img{w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // A painter that leaves its alpha argument alone gets an opaque pixel, as the bar and the
      // sky do.
      double a = 1;
      // The painter sees pixel centres as fractions of the size: in a 64 wide picture u runs from
      // 0.5 / 64 to 63.5 / 64, never exactly 0 or 1.
      rt::Color c = f((x + 0.5) / w, (y + 0.5) / h, a);
      std::uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
    }
  }
  return img;
}

// The order of the add calls fixes the numbers used everywhere below: sprite 0 is the ball and 1
// the bar, while the sky, the font and the beep are each number 0 of their own kind. The painters
// choose by these numbers, so a new sprite goes at the end or the numbers change with it.
void fill_test_assets(rt::AssetTable& a) {
  a.add_sprite(rt::SpriteInfo{"ball_s", 64, 64, 32, 32, 0, 0, 63, 63, 2});
  a.add_sprite(rt::SpriteInfo{"bar_s", 120, 24, 0, 12, 0, 0, 119, 23, 1});
  a.add_background(rt::BackgroundInfo{"sky_b", 256, 720});
  a.add_font(rt::FontInfo{"font0", 36, true});
  a.add_sound(rt::SoundInfo{"beep_so", false});
  a.paint_sprite = [](int sprite, int frame) {
    if (sprite == 0) {
      return paint(64, 64, [frame](double u, double v, double& alpha) {
        double d = std::hypot(u - 0.5, v - 0.5) * 2;
        // d is 0 at the centre and 1 at the rim. Alpha stays 1 until the last 1/32 of the radius,
        // one pixel of the ball's 32, and drops to 0 there, which smooths the edge; the corners,
        // where d is above 1, clamp to 0.
        alpha = std::clamp((1 - d) * 32, 0.0, 1.0);
        // The highlight sits up and left of the centre. Light is full within 0.125 of it and falls
        // to the floor of 0.2 at a distance of 0.625. It never exceeds 1, so the scaled channels
        // below still fit a byte.
        double light = std::clamp(1.2 - std::hypot(u - 0.35, v - 0.35) * 1.6, 0.2, 1.0);
        rt::Color base = frame == 0 ? rt::Color{255, 120, 60} : rt::Color{80, 200, 255};
        return rt::Color{static_cast<std::uint8_t>(base.r * light), static_cast<std::uint8_t>(base.g * light),
                         static_cast<std::uint8_t>(base.b * light)};
      });
    }
    return paint(120, 24, [](double u, double, double&) {
      return rt::Color{static_cast<std::uint8_t>(80 + 175 * u), 230, 90};
    });
  };
  a.paint_background = [](int) {
    return paint(256, 720, [](double u, double v, double&) {
      // One whole sine period across the width, so the left and right edges meet without a step
      // when the sky repeats. The hill line moves between 0.70 and 0.80 of the height.
      double hill = 0.75 + 0.05 * std::sin(u * 2 * M_PI);
      if (v > hill) return rt::Color{60, 140, 70};
      return rt::Color{static_cast<std::uint8_t>(90 + 100 * v), static_cast<std::uint8_t>(150 + 80 * v), 255};
    });
  };
  a.synth_sound = [](int) {
    rt::Samples s;
    // A tenth of a second at 44100 samples a second. 880 Hz makes exactly 88 periods in it, so the
    // end runs into the start without a click when the sound loops.
    for (int i = 0; i < 4410; ++i) s.data.push_back(static_cast<float>(0.3 * std::sin(i * 2 * M_PI * 880 / 44100.0)));
    return s;
  };
}

class Spinner : public rt::Instance {
  void on_create() override {
    sprite = 0;
    // Keeps the ball on one frame; the movement to be seen comes from the angle and the motion.
    anim_speed = 0;
    set_motion(world().rng().random(360), 3);
  }
  void on_step() override {
    angle += 4;
    // The ball has its origin in the middle and a radius of 32, so it turns back when its rim
    // reaches the edge of the 1280 x 720 room. Only the speed across that edge changes sign.
    if (x < 32 || x > 1248) set_hspeed(-hspeed());
    if (y < 32 || y > 688) set_vspeed(-vspeed());
  }
};

class Sparkler : public rt::Instance {
  // Both ids are -1 until on_create has made the system and the type; on_step relies on that
  // having run first.
  int sys_ = -1, type_ = -1;
  void on_create() override {
    sys_ = world().part_system_create(this, -10);
    type_ = world().part_type_create();
    rt::ParticleType& t = world().part_type(type_);
    t.shape = rt::Shape::Star;
    t.size_min = 0.3;
    t.size_max = 0.7;
    t.color_points = 2;
    t.c1 = rt::Color{255, 255, 120};
    t.c2 = rt::Color{255, 80, 200};
    // Two alpha points, from 1 to 0: a sparkle fades out over its life while its colour goes from
    // c1 to c2.
    t.alpha_points = 2;
    t.a1 = 1;
    t.a2 = 0;
    t.speed_min = 2;
    t.speed_max = 5;
    t.dir_min = 0;
    t.dir_max = 360;
    t.orient_incr = 5;
    t.blend = rt::Blend::Additive;
    t.life_min = 30;
    t.life_max = 50;
  }
  void on_step() override {
    world().part_particles_create(sys_, 640, 360, type_, 4);
    // The ring comes back every 30 frames, so a run of 90 frames shows it more than once.
    if (world().frame() % 30 == 0) world().effect_ring(640, 360, 1, rt::Color{255, 255, 255});
  }
  void on_draw() override {
    world().draw_set_alpha(0.6);
    world().draw_set_color(rt::Color{20, 20, 60});
    world().draw_rectangle(440, 560, 840, 700);
    // The alpha is a setting that outlasts the call it was made for; without this line the 0.6
    // would carry over to later drawing.
    world().draw_set_alpha(1);
    // Frame 0 of the bar, turned 15 degrees about the middle of its left edge. Its 120 pixels
    // reach from (460, 600) to about (576, 569), inside the panel drawn above.
    world().draw_sprite_ext(1, 0, 460, 600, 1, 1, 15, rt::kWhite, 1);
  }
  void on_draw_gui() override {
    world().draw_set_font(0);
    world().draw_set_halign(rt::HAlign::Center);
    world().draw_text_ext(640, 40, "Zubbo: Pim Pam", 1, 1, rt::Color{255, 254, 101}, 1);
    // The corners alternate between top and bottom, left pair first, so that the strip's two
    // triangles fill the rectangle. Red on the left pair and yellow on the right gives the blend
    // between them.
    world().draw_strip({{40, 680, rt::Color{255, 0, 0}, 1}, {40, 700, rt::Color{255, 0, 0}, 1},
                        {400, 680, rt::Color{255, 255, 0}, 1}, {400, 700, rt::Color{255, 255, 0}, 1}});
  }
};

// Registers the two kinds, then the room that places them by name, so the names in the instance
// list must match those of the kinds. The room is the first one added, which is why the test
// starts room 0.
void install_test_world(rt::World& w) {
  rt::KindDef spinner;
  spinner.number = 0;
  spinner.name = "spinner";
  spinner.make = [] { return std::make_unique<Spinner>(); };
  spinner.sprite = 0;
  w.add_kind(spinner);
  rt::KindDef sparkler;
  sparkler.number = 1;
  sparkler.name = "sparkler";
  sparkler.make = [] { return std::make_unique<Sparkler>(); };
  w.add_kind(sparkler);
  rt::RoomDef room;
  room.name = "test";
  room.clear = rt::Color{30, 30, 50};
  // Twelve balls from x = 100 to x = 1090, their heights cycling through 200, 320 and 440, so all
  // start inside the bounds that Spinner turns back at.
  for (int i = 0; i < 12; ++i) room.instances.push_back({"spinner", 100.0 + i * 90, 200.0 + (i % 3) * 120});
  // The position is of no account: Sparkler draws and emits at fixed coordinates.
  room.instances.push_back({"sparkler", 0, 0});
  rt::BackgroundLayer sky;
  sky.image = 0;
  sky.visible = true;
  // Over 90 frames this is 360 pixels, more than the 256 of the picture's width, so the scroll
  // passes a whole picture.
  sky.hspeed = -4;
  room.backgrounds[0] = sky;
  // Runs when the room starts. The test reads the height of 480 back from the app's renderer,
  // which shows that the room's code reached it through the world.
  room.start_code = [](rt::World& world) { world.gfx().resize_app_surface(853.33, 480); };
  w.add_room(room);
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "zubbo_app_XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, so it needs a writable string, and it
    // returns that same buffer; path_ takes a copy before tmpl goes away.
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(SdlApp, RunsAWorldInAWindowAndCapturesItsLastFrame) {
  // Declared first and so destroyed last: the folder is removed only after the world and the app
  // that were given its path are gone.
  TempDir dir;
  rt::AssetTable assets;
  fill_test_assets(assets);
  // The world below is built on this app's services, so the app has to be declared before it and
  // outlive it.
  rt::SdlApp app(rt::SdlApp::Options{dir.path(), "", true}, assets);
  rt::World world(assets, app.services());
  install_test_world(world);
  world.data_dir = dir.path();
  world.start(0);
  int shown = 0;
  app.run(world, 90, [&] { ++shown; });
  EXPECT_EQ(world.frame(), 90);
  // The callback belongs to the run, not to the frame: 90 frames call it once.
  EXPECT_EQ(shown, 1);
  EXPECT_DOUBLE_EQ(app.renderer().app_surface_height(), 480);

  std::string shot = (fs::path(dir.path()) / "shot.png").string();
  ASSERT_TRUE(app.renderer().save_screenshot(shot));
  // With the variable set, the picture is also copied to that path, over an older one, and
  // survives the temporary folder.
  if (const char* keep = std::getenv("ZUBBO_KEEP_SHOT")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
  SDL_Surface* s = IMG_Load(shot.c_str());
  ASSERT_NE(s, nullptr);
  // Whatever format the PNG was loaded in, the pixels are now four bytes in the order R, G, B, A,
  // as the sampling below assumes.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  ASSERT_EQ(rgba->w, 1280);
  ASSERT_EQ(rgba->h, 720);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < rgba->h; y += 7) {
    for (int x = 0; x < rgba->w; x += 7) {
      std::uint32_t px;
      // Rows are stepped by pitch, which may be wider than w * 4, and memcpy reads the four bytes
      // without any demand on alignment.
      std::memcpy(&px, static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4, 4);
      colours.insert(px);
    }
  }
  SDL_FreeSurface(rgba);
  // About 18800 points are sampled. An empty frame or one with flat shapes only stays under the
  // limit; the shaded sky and balls go well over it.
  EXPECT_GT(colours.size(), 50u);
}

TEST(SdlApp, SoundsGetHandlesWithOrWithoutADevice) {
  TempDir dir;
  rt::AssetTable assets;
  fill_test_assets(assets);
  rt::SdlApp app(rt::SdlApp::Options{dir.path(), "", true}, assets);
  rt::Audio& audio = app.audio();
  // The same sound twice, once and looping: a handle stands for one playing, not for the sound.
  rt::SoundHandle a = audio.play(0, 5, false), b = audio.play(0, 1, true);
  EXPECT_NE(a, rt::kNoHandle);
  EXPECT_NE(b, rt::kNoHandle);
  EXPECT_NE(a, b);
  // Without an audio device nothing can be playing, but the handles above must be given out all
  // the same.
  if (!app.audio().silent()) {
    EXPECT_TRUE(audio.is_playing(0));
  }
  audio.set_pitch(b, 1.5);
  audio.set_pitch(rt::kNoHandle, 2);  // nothing happens
  // Takes the number of the sound, not a handle, so it ends both playings, the looping one too.
  audio.stop(0);
  EXPECT_FALSE(audio.is_playing(0));
  audio.set_pitch(b, 0.7);  // a stopped handle: nothing happens
}

// ---- input mapping ----

SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, so the position has to go into the member that belongs to the event
  // type.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat;
  return e;
}

TEST(InputGatherer, PointerAndTouchMapOntoTheLetterboxedScreen) {
  rt::InputGatherer in;
  // A 1920 x 1200 window: the screen is 1920 x 1080, 60 pixels down.
  in.set_mapping(SDL_FRect{0, 60, 1920, 1080}, 1, 1);
  // x is 960 / 1920 of 1280, that is 640; y is (600 - 60) / 1080 of 720, that is 360.
  in.handle(mouse(SDL_MOUSEBUTTONDOWN, 960, 600), 1920, 1200);
  rt::Input a = in.take();
  EXPECT_DOUBLE_EQ(a.pointer_x, 640);
  EXPECT_DOUBLE_EQ(a.pointer_y, 360);
  EXPECT_TRUE(a.pressed && a.held && !a.released);
  rt::Input b = in.take();  // a press is handed out once; held stays
  EXPECT_TRUE(!b.pressed && b.held);
  // (0, 60) is the top left corner of the picture, just below the black bar, so it must become (0,
  // 0).
  in.handle(mouse(SDL_MOUSEMOTION, 0, 60), 1920, 1200);
  in.handle(mouse(SDL_MOUSEBUTTONUP, 0, 60), 1920, 1200);
  rt::Input c = in.take();
  EXPECT_DOUBLE_EQ(c.pointer_x, 0);
  EXPECT_DOUBLE_EQ(c.pointer_y, 0);
  EXPECT_TRUE(c.released && !c.held);

  // Touch: the first finger is the pointer, in window fractions.
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 7;
  f.tfinger.x = 0.75f;
  f.tfinger.y = 0.5f;
  in.handle(f, 1920, 1200);
  SDL_Event g = f;
  g.tfinger.fingerId = 8;  // a second finger is ignored
  g.tfinger.x = 0.1f;
  in.handle(g, 1920, 1200);
  rt::Input d = in.take();
  // 0.75 of 1920 is 1440, which maps to 960; half of 1200 is 600, less the bar 540, which maps to
  // 360. Had the second finger counted, x would be 128.
  EXPECT_DOUBLE_EQ(d.pointer_x, 960);
  EXPECT_DOUBLE_EQ(d.pointer_y, 360);
  EXPECT_TRUE(d.pressed && d.held);
  f.type = SDL_FINGERUP;
  in.handle(f, 1920, 1200);
  EXPECT_TRUE(in.take().released);
}

TEST(InputGatherer, KeysPressOncePerStrokeAndPairsHoldTogether) {
  rt::InputGatherer in;
  const int ctrl = static_cast<int>(rt::Key::Ctrl), one = static_cast<int>(rt::Key::One);
  // The window size is 0 x 0 because keys, unlike the pointer, have no position to map.
  in.handle(key(SDL_KEYDOWN, SDLK_LCTRL), 0, 0);
  in.handle(key(SDL_KEYDOWN, SDLK_RCTRL), 0, 0);
  in.handle(key(SDL_KEYDOWN, SDLK_1), 0, 0);
  rt::Input a = in.take();
  EXPECT_TRUE(a.key_pressed[ctrl] && a.key_held[ctrl] && a.key_pressed[one] && a.key_held[one]);
  in.handle(key(SDL_KEYDOWN, SDLK_1, true), 0, 0);  // auto-repeat
  in.handle(key(SDL_KEYUP, SDLK_LCTRL), 0, 0);
  rt::Input b = in.take();
  EXPECT_FALSE(b.key_pressed[one]);
  EXPECT_TRUE(b.key_held[one]);
  EXPECT_TRUE(b.key_held[ctrl]);  // the right one is still down
  // Lets go of all keys at once, though no key-up event came for the right Ctrl or for 1.
  in.release_keys();
  rt::Input c = in.take();
  EXPECT_FALSE(c.key_held[ctrl] || c.key_held[one]);
  in.handle(key(SDL_KEYDOWN, SDLK_a), 0, 0);  // not a game key
  rt::Input d = in.take();
  for (bool p : d.key_pressed) EXPECT_FALSE(p);
}

}  // namespace
