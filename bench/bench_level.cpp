// A whole level run headless: level 1 from its first frame to the big candy (2800 frames),
// the hero a ghost so that nothing stops the course. Reports simulated frames a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/ghost.h"
#include "levels/level.h"
#include "rt/headless.h"
#include "rt/world.h"

namespace {

void run_level(benchmark::State& state, const std::string& room, int frames) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / "zubbo_bench_level").string();
  std::filesystem::create_directories(dir);
  rt::AssetTable assets;
  game::install_assets(assets);
  long long total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rt::HeadlessBackend hb(&assets, dir);
    auto world = std::make_unique<rt::World>(assets, hb.services());
    world->data_dir = dir;
    hb.attach(*world);
    game::install(*world);
    game::g_ghost = true;
    world->start(world->room_id(room), game::make_general);
    state.ResumeTiming();
    for (int i = 0; i < frames; ++i) world->step_frame();
    total += frames;
    benchmark::DoNotOptimize(game::find_level(*world)->rast);
    state.PauseTiming();
    world.reset();
    game::g_ghost = false;
    state.ResumeTiming();
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

void BM_Level1Whole(benchmark::State& state) { run_level(state, "level1", 2800); }
void BM_Level3Whole(benchmark::State& state) { run_level(state, "level3", 2700); }

BENCHMARK(BM_Level1Whole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level3Whole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
