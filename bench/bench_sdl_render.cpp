// The real renderer at 1280 x 720: one frame of a scrolling background, 200 sprites
// (turned, scaled, tinted, some additive), 500 particles of the built-in shapes, a few
// texts and an interface layer, then shown. Run under a display (Xvfb in CI):
//   SDL_VIDEODRIVER=x11 xvfb-run -a build/bench_sdl_render
// Instances draw by depth and a particle system's particles one after another, so the
// scene draws its sprites kind by kind and its particles system by system.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "rt/sdl_leaks.h"
#include "rt/sdl_renderer.h"

namespace {

rt::Image ball(int w, int h, rt::Color c) {
  rt::Image img{w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double d = std::hypot((x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5) * 2;
      std::uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = d < 1 ? 255 : 0;
    }
  }
  return img;
}

struct Scene {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  rt::AssetTable assets;
  std::unique_ptr<rt::SdlRenderer> r;

  bool open(std::string& why) {
    rt::keep_system_libraries_loaded();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      why = SDL_GetError();
      return false;
    }
    window = SDL_CreateWindow("bench", 0, 0, 1280, 720, 0);
    if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (window && !sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!sdl) {
      why = SDL_GetError();
      return false;
    }
    for (int i = 0; i < 4; ++i) assets.add_sprite(rt::SpriteInfo{"s" + std::to_string(i), 64, 64, 32, 32, 0, 0, 63, 63, 2});
    assets.add_background(rt::BackgroundInfo{"bg", 512, 720});
    assets.add_font(rt::FontInfo{"font0", 28, true});
    assets.paint_sprite = [](int s, int f) {
      return ball(64, 64, rt::Color{static_cast<std::uint8_t>(60 * s + 40), static_cast<std::uint8_t>(200 - 40 * f), 180});
    };
    assets.paint_background = [](int) { return ball(512, 720, rt::Color{90, 160, 255}); };
    r = std::make_unique<rt::SdlRenderer>(sdl);
    r->load_assets(assets, "");
    return true;
  }
  ~Scene() {
    r.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  void frame(long long n) {
    r->begin_room(rt::View{}, rt::Color{20, 30, 60});
    rt::DrawCmd bg;
    bg.type = rt::CmdType::Background;
    bg.sprite = 0;
    bg.x = -static_cast<double>(n % 512);
    r->draw(bg);
    rt::DrawCmd s;
    s.type = rt::CmdType::Sprite;
    // Instances draw by depth, so those of one kind mostly follow each other.
    for (int i = 0; i < 200; ++i) {
      s.sprite = i / 50;
      s.frame = static_cast<double>((i + n / 8) % 2);
      s.x = (i * 37 + n * 3) % 1280;
      s.y = (i * 53) % 720;
      s.xscale = s.yscale = 0.6 + (i % 5) * 0.2;
      s.angle = static_cast<double>((i * 11 + n * 2) % 360);
      s.color = rt::Color{255, static_cast<std::uint8_t>(155 + i % 100), 255};
      s.alpha = i % 7 ? 1 : 0.5;
      s.blend = i % 10 ? rt::Blend::Normal : rt::Blend::Additive;
      r->draw(s);
    }
    rt::DrawCmd p;
    p.type = rt::CmdType::Particle;
    const rt::Shape shapes[] = {rt::Shape::Star, rt::Shape::Spark, rt::Shape::Snow, rt::Shape::Pixel, rt::Shape::Sprite};
    // Five systems of 100 particles, one type each.
    for (int i = 0; i < 500; ++i) {
      p.shape = shapes[i / 100];
      p.sprite = p.shape == rt::Shape::Sprite ? 1 : rt::kNone;
      p.x = 640 + 500 * std::cos(i * 0.7 + n * 0.01);
      p.y = 360 + 300 * std::sin(i * 1.3 + n * 0.01);
      p.xscale = p.yscale = 0.2 + (i % 4) * 0.1;
      p.angle = i * 7.0;
      p.color = rt::Color{255, 240, static_cast<std::uint8_t>(i % 256)};
      p.alpha = 0.3 + (i % 7) * 0.1;
      p.blend = i % 2 ? rt::Blend::Additive : rt::Blend::Normal;
      r->draw(p);
    }
    rt::DrawCmd t;
    t.type = rt::CmdType::Text;
    t.font = 0;
    t.text = "candys " + std::to_string(n % 1000);
    t.x = 40;
    t.y = 20;
    r->draw(t);
    r->begin_gui(1280, 720);
    t.text = "20/20";
    t.x = 1240;
    t.halign = rt::HAlign::Right;
    r->draw(t);
    r->end_frame();
    r->present();
  }
};

// The whole frame, shown. CPU time is this thread's: the renderer, SDL and whatever the
// GL driver does on it (with a software driver such as llvmpipe, most of it).
void BM_Frame(benchmark::State& state) {
  Scene scene;
  std::string why;
  if (!scene.open(why)) {
    state.SkipWithError(("no window: " + why).c_str());
    return;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(scene.sdl, &info);
  state.SetLabel(info.name);
  long long n = 0;
  for (int i = 0; i < 30; ++i) scene.frame(n++);  // warm the text cache and the driver
  for (auto _ : state) scene.frame(n++);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
