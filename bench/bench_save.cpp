// What the save costs a frame of play: level 1 run headless from its first frame to the big
// candy (2800 frames, the hero a ghost), its data folder on the disk (the system's temporary
// folder; the report says whether that is ext4), every frame timed on its own. The energy
// clock saves every 30 frames. Reports the 99th percentile and the longest frame over all
// frames, the same over the frames that saved, and how many frames took longer than 2 ms.
// Argument 1 writes as the simulator and the windowed game do, on a thread of its own;
// 0 writes inside the frame, for comparison.
#include <benchmark/benchmark.h>
#include <sys/vfs.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/ghost.h"
#include "rt/headless.h"
#include "rt/world.h"

namespace {

constexpr long kExt4Magic = 0xEF53;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void BM_Level1FrameTimesWithSaves(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "zubbo_bench_save";
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct statfs sfs {};
  const bool ext4 = ::statfs(dir.c_str(), &sfs) == 0 && static_cast<long>(sfs.f_type) == kExt4Magic;
  rt::AssetTable assets;
  game::install_assets(assets);
  std::vector<double> all, saving;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(dir / "info.ini");
    auto hb = std::make_unique<rt::HeadlessBackend>(&assets, dir.string());
    hb->ini.set_background(state.range(0) == 1);
    bool saved = false;
    hb->ini.set_on_write([&saved](const std::string&, const std::string&, const std::string&) { saved = true; });
    auto world = std::make_unique<rt::World>(assets, hb->services());
    world->data_dir = dir.string();
    game::install(*world);
    game::g_ghost = true;
    world->start(world->room_id("level1"), game::make_general);
    state.ResumeTiming();
    for (int i = 0; i < 2800; ++i) {
      saved = false;
      const auto t0 = std::chrono::steady_clock::now();
      world->step_frame();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      all.push_back(ms);
      if (saved) saving.push_back(ms);
    }
    state.PauseTiming();
    world.reset();
    hb.reset();  // the last writes finish here, outside the frames
    game::g_ghost = false;
    state.ResumeTiming();
  }
  state.counters["ext4"] = ext4 ? 1 : 0;
  state.counters["p50_ms"] = percentile(all, 0.50);
  state.counters["p99_ms"] = percentile(all, 0.99);
  state.counters["max_ms"] = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
  state.counters["save_p50_ms"] = percentile(saving, 0.50);
  state.counters["save_p99_ms"] = percentile(saving, 0.99);
  state.counters["save_max_ms"] = saving.empty() ? 0 : *std::max_element(saving.begin(), saving.end());
  state.counters["over_2ms"] = static_cast<double>(std::count_if(all.begin(), all.end(), [](double ms) { return ms > 2; }));
  state.counters["saves"] = static_cast<double>(saving.size());
  fs::remove_all(dir);
}

BENCHMARK(BM_Level1FrameTimesWithSaves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
