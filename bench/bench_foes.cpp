// A busy frame headless: 40 enemies and 150 enemy shots with their trails alive at once in
// a level room, the hero a ghost. Between frames (outside the timing) the crowd is topped
// up to its size where shots and drifters have left the course; each timed iteration is
// one whole frame of the world.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/enemies.h"
#include "core/game.h"
#include "core/ghost.h"
#include "levels/level.h"
#include "rt/headless.h"
#include "rt/world.h"

namespace {

constexpr int kEnemies = 40, kShots = 150;

const char* const kEnemyKinds[] = {"vrag1", "vrag2", "vrag3", "vrag4", "vrag5", "vrag6", "vrag7"};
const char* const kShotKinds[] = {"bul1", "bul2", "bul3", "bul6", "bul7", "bul8", "bul9"};

int count_of(rt::World& w, const char* const* kinds, int n) {
  int c = 0;
  for (int i = 0; i < n; ++i) c += w.count(kinds[i]);
  return c;
}

// Enemies spread over the right of the screen (shooters made left of their hold jump to it
// and stay there); shots spread over the whole width.
void top_up(rt::World& w, long long& made) {
  while (count_of(w, kEnemyKinds, 7) < kEnemies) {
    const long long k = made++;
    w.create(kEnemyKinds[k % 7], 700 + static_cast<double>(k * 37 % 600),
             80 + static_cast<double>(k * 53 % 560));
  }
  while (count_of(w, kShotKinds, 7) < kShots) {
    const long long k = made++;
    rt::Instance* s = w.create(kShotKinds[k % 7], static_cast<double>(k * 71 % 1300),
                               60 + static_cast<double>(k * 29 % 600));
    if (s && s->kind_name() == "bul2") s->set_motion(160 + static_cast<double>(k % 3) * 20, 30);
  }
}

void BM_BusyFrame(benchmark::State& state) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / "zubbo_bench_foes").string();
  std::filesystem::create_directories(dir);
  rt::AssetTable assets;
  game::install_assets(assets);
  rt::HeadlessBackend hb(&assets, dir);
  hb.renderer.set_keep(rt::HeadlessRenderer::Keep::Observable);  // as the simulator runs
  auto world = std::make_unique<rt::World>(assets, hb.services());
  world->data_dir = dir;
  hb.attach(*world);
  game::install(*world);
  game::g_ghost = true;
  world->start(world->room_id("level1"), game::make_general);
  game::find_level(*world)->built = false;  // only the crowd: no candies or walls
  long long made = 0;
  top_up(*world, made);
  for (int i = 0; i < 30; ++i) {  // the trails fill up
    world->step_frame();
    top_up(*world, made);
  }
  for (auto _ : state) {
    world->step_frame();
    state.PauseTiming();
    top_up(*world, made);
    state.ResumeTiming();
  }
  state.counters["enemies"] = count_of(*world, kEnemyKinds, 7);
  state.counters["shots"] = count_of(*world, kShotKinds, 7);
  world.reset();
  game::g_ghost = false;
}

BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
