// Cost of painting and synthesising the assets at load.
#include <benchmark/benchmark.h>

#include "assets/art.h"
#include "assets/synth.h"

namespace {

// Times turning asset definitions into pixels and sound, singly and as whole sets, plus single
// drawing operations on a bare canvas. The asset benchmarks share one table, filled on the first
// call and kept for the rest of the process; each fetches it before its loop, so filling it is
// never timed. The named ones also look up their id beforehand and repeat only the paint or synth
// call.
const rt::AssetTable& table() {
  static const rt::AssetTable t = [] {
    rt::AssetTable a;
    art::add_all(a);
    return a;
  }();
  return t;
}

void BM_PaintSprite(benchmark::State& state, const char* name) {
  const rt::AssetTable& t = table();
  const int id = t.sprite_id(name);
  if (id < 0) {
    state.SkipWithError("no such sprite");
    return;
  }
  // Only frame 0 is painted, so a sprite with more frames costs more at load than this figure
  // shows.
  for (auto _ : state) benchmark::DoNotOptimize(t.paint_sprite(id, 0));
}
BENCHMARK_CAPTURE(BM_PaintSprite, logo, "logo_s")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintSprite, particle, "particle_s")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintSprite, bar_frame, "scrr_s")->Unit(benchmark::kMillisecond);

// Every sprite frame and background of the whole book, as the front end does at load.
void BM_PaintAll(benchmark::State& state) {
  const rt::AssetTable& t = table();
  for (auto _ : state) {
    // A sprite with 3 frames adds three paint calls, so the time is for the whole set, not per
    // asset.
    for (int i = 0; i < t.sprite_count(); ++i)
      for (int f = 0; f < t.sprite(i).frames; ++f) benchmark::DoNotOptimize(t.paint_sprite(i, f));
    for (int i = 0; i < t.background_count(); ++i)
      benchmark::DoNotOptimize(t.paint_background(i));
  }
}
BENCHMARK(BM_PaintAll)->Unit(benchmark::kMillisecond);

void BM_SynthSound(benchmark::State& state, const char* name) {
  const rt::AssetTable& t = table();
  const int id = t.sound_id(name);
  if (id < 0) {
    state.SkipWithError("no such sound");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(t.synth_sound(id));
}
BENCHMARK_CAPTURE(BM_SynthSound, music1, "music1_so")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthSound, music2, "music2_so")->Unit(benchmark::kMillisecond);

void BM_SynthAll(benchmark::State& state) {
  const rt::AssetTable& t = table();
  for (auto _ : state)
    for (int i = 0; i < t.sound_count(); ++i) benchmark::DoNotOptimize(t.synth_sound(i));
}
BENCHMARK(BM_SynthAll)->Unit(benchmark::kMillisecond);

// The painter's primitives on a 256 x 256 canvas.
void BM_Primitive(benchmark::State& state, int which) {
  for (auto _ : state) {
    // Made afresh inside the timing, so each figure includes the canvas itself and no pass draws
    // over an earlier one.
    art::Canvas c(256, 256);
    switch (which) {
      case 0: c.fill_circle(128, 128, 100, {255, 0, 0, 255}); break;
      case 1: c.gradient_v(0, 0, 256, 256, {255, 0, 0, 255}, {0, 0, 255, 255}); break;
      // The circle gives the outline something to follow; compare with case 0 to separate the
      // outline's share.
      case 2: c.fill_circle(128, 128, 100, {255, 0, 0, 255}); c.outline({0, 0, 0, 255}, 4); break;
      case 3: c.fill_circle(128, 128, 100, {255, 0, 0, 255}); c.shade(-1, -1, 0.4); break;
      case 4: c.star(128, 128, 120, 50, 5, 0, {255, 255, 0, 255}); break;
      default: break;
    }
    // Reading one pixel gives the drawing a used result.
    benchmark::DoNotOptimize(c.at(128, 128));
  }
}
BENCHMARK_CAPTURE(BM_Primitive, circle, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Primitive, gradient, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Primitive, circle_outline, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Primitive, circle_shade, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Primitive, star, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
