// Whole levels run headless, as the simulator runs them: the renderer keeps only what the
// game observes and the hero is a ghost, so a level runs its course to the big candy.
//   BM_Level1Whole / BM_Level3Whole  one level from its first frame (CPU time per level)
//   BM_Campaign                      every level room that has a course, one after another
//   BM_Level1Frames                  steady frames of level 1 (the time per frame), with the
//                                    heap allocations a frame counted
//   BM_PlainLoop                     a plain loop doing the same work on the same numbers of
//                                    instances, particles and draw records: the yardstick
//                                    for the per-frame cost
// Run: build/bench_level (a Release build gives the figures worth quoting).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/ghost.h"
#include "levels/level.h"
#include "rt/headless.h"
#include "rt/world.h"

// Every heap allocation of the process is counted.
namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// GCC takes the replaced pair, inlined, for a mismatch of new and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

const std::string& data_dir() {
  static const std::string dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "zubbo_bench_level";
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

const rt::AssetTable& assets() {
  static const rt::AssetTable table = [] {
    rt::AssetTable a;
    game::install_assets(a);
    return a;
  }();
  return table;
}

// One run: a backend that keeps only what the game observes, a world, a level room.
struct Run {
  rt::AssetTable table = assets();
  rt::HeadlessBackend hb{&table, data_dir()};
  std::unique_ptr<rt::World> world;

  explicit Run(const std::string& room) {
    hb.renderer.set_keep(rt::HeadlessRenderer::Keep::Observable);
    hb.ini.set_background(true);  // saves go to the disk off the frame, as in the simulator
    world = std::make_unique<rt::World>(table, hb.services());
    world->data_dir = data_dir();
    hb.attach(*world);
    game::install(*world);
    game::g_ghost = true;
    world->start(world->room_id(room), game::make_general);
  }
  ~Run() {
    hb.set_trace({});
    world.reset();
    game::g_ghost = false;
  }
  // The whole course: frames until the level object makes its end object, and the 300
  // after it in which the end object crosses the screen (at most `limit` in all). Level 1
  // takes about 2,800.
  int course(int limit) {
    int n = 0, after = -1;
    while (n < limit && after != 0) {
      world->step_frame();
      ++n;
      if (after > 0) {
        --after;
      } else if (after < 0) {
        const game::LevelObject* lev = game::find_level(*world);
        if (!lev || lev->ending == 0) after = 300;
      }
    }
    return n;
  }
};

// One course timed, its setting up and taking down not; the frames it ran.
long long timed_course(benchmark::State& state, const std::string& room) {
  state.PauseTiming();
  auto run = std::make_unique<Run>(room);
  state.ResumeTiming();
  const long long frames = run->course(20000);
  state.PauseTiming();
  run.reset();
  state.ResumeTiming();
  return frames;
}

void run_level(benchmark::State& state, const std::string& room) {
  long long frames = 0;
  for (auto _ : state) frames += timed_course(state, room);
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["s/frame"] = benchmark::Counter(static_cast<double>(frames),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Level1Whole(benchmark::State& state) { run_level(state, "level1"); }
void BM_Level3Whole(benchmark::State& state) { run_level(state, "level3"); }
BENCHMARK(BM_Level1Whole)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Level3Whole)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Every level room that has a course, each from its start to its result.
void BM_Campaign(benchmark::State& state) {
  std::vector<std::string> rooms;
  for (int n = 1; n <= 50; ++n)
    if (game::level_record(n) != nullptr) rooms.push_back("level" + std::to_string(n));
  long long frames = 0;
  for (auto _ : state)
    for (const std::string& room : rooms) frames += timed_course(state, room);
  state.counters["levels"] = static_cast<double>(rooms.size());
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Campaign)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Frames of level 1 from frame 300 on, in batches of 2,000, with the heap allocations of
// each frame counted: a frame where nothing is made or removed should make none.
void BM_Level1Frames(benchmark::State& state) {
  long long frames = 0, allocating = 0, allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Run>("level1");
    for (int i = 0; i < 300; ++i) run->world->step_frame();
    state.ResumeTiming();
    for (int i = 0; i < 2000; ++i) {
      const long long before = g_allocations.load(std::memory_order_relaxed);
      run->world->step_frame();
      const long long made = g_allocations.load(std::memory_order_relaxed) - before;
      allocations += made;
      allocating += made > 0;
    }
    frames += 2000;
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  state.counters["s/frame"] = benchmark::Counter(static_cast<double>(frames),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["frames_allocating"] =
      static_cast<double>(allocating) / static_cast<double>(frames);
}
BENCHMARK(BM_Level1Frames)->Unit(benchmark::kMillisecond);

// The yardstick: what a frame of level 1 does, written as plain loops over plain arrays.
// Numbers as a level 1 frame has them on average: 25 instances with twelve alarms each
// that step, bob, move, are put in depth order and meet the hero's box; 85 particles that
// age, move and fade, 5 of them born a frame at Gaussian places; 143 draw records written
// into a reused log.
struct PlainFrame {
  struct Thing {
    double x, y, sp, bob, depth;
    double alarm[12];
    int frame;
  };
  struct Speck {
    double x, y, size, speed, dir, vx, vy;
    int age, life;
  };
  std::vector<Thing> things;
  std::vector<const Thing*> order;
  std::vector<Speck> specks;
  rt::Random rng;
  std::size_t next_speck = 0;
  std::vector<rt::DrawCmd> log;
  double hero_y = 360;
  long long hits = 0;

  PlainFrame() {
    for (int i = 0; i < 25; ++i) {
      Thing t{300.0 + i * 50, 200.0 + i * 10, 0, 0, static_cast<double>(i % 3 == 0 ? -10 : 0), {}, 0};
      for (double& a : t.alarm) a = -1;
      t.alarm[0] = 20;
      things.push_back(t);
    }
    for (int i = 0; i < 85; ++i) {
      const double dir = 170 + i % 20;
      specks.push_back({250, 360, 0.3, 20, dir, 20 * std::cos(dir * M_PI / 180),
                        -20 * std::sin(dir * M_PI / 180), i % 25, 25});
    }
    log.resize(143);
  }
  void step() {
    for (Thing& t : things) {
      for (double& a : t.alarm) {
        if (a > 0 && (a -= 1) <= 0) {
          a = 40;
          t.bob = -t.bob;
        }
      }
      t.sp += t.bob > 0 ? 0.1 : -0.1;
      t.x -= 20;
      t.y += t.sp;
      if (t.x < -500) t.x += 2000;
      ++t.frame;
      const bool meets = t.x < 300 && t.x + 64 > 200 && t.y < hero_y + 40 && t.y + 64 > hero_y - 40;
      hits += meets;
    }
    for (int k = 0; k < 5; ++k) {
      Speck& s = specks[next_speck++ % specks.size()];
      s.x = 250 + rng.gaussian() * 8;
      s.y = 330 + rng.gaussian() * 10;
      s.size = rng.random_range(0.3, 0.4);
      s.speed = rng.random_range(20, 22);
      s.dir = rng.random_range(170, 190);
      s.vx = s.speed * std::cos(s.dir * M_PI / 180);
      s.vy = -s.speed * std::sin(s.dir * M_PI / 180);
      s.age = 0;
    }
    for (Speck& s : specks) {
      if (++s.age > s.life) s.age = 0;
      s.size += 0.02;
      s.x += s.vx;
      s.y += s.vy;
    }
    order.clear();
    for (const Thing& t : things) order.push_back(&t);
    std::sort(order.begin(), order.end(), [](const Thing* a, const Thing* b) {
      return a->depth > b->depth || (a->depth == b->depth && a < b);
    });
    std::size_t n = 0;
    for (const Thing* tp : order) {
      const Thing& t = *tp;
      for (int k = 0; k < 2 && n < log.size(); ++k) {
        rt::DrawCmd& d = log[n++];
        d.type = rt::CmdType::Sprite;
        d.sprite = k;
        d.frame = t.frame;
        d.x = t.x;
        d.y = t.y;
        d.xscale = d.yscale = 0.7;
      }
    }
    for (const Speck& s : specks) {
      if (n >= log.size()) break;
      rt::DrawCmd& d = log[n++];
      d.type = rt::CmdType::Particle;
      d.x = s.x;
      d.y = s.y;
      d.xscale = d.yscale = s.size;
      d.angle = s.dir;
      d.alpha = 0.7 * (1 - static_cast<double>(s.age) / s.life);
    }
    while (n < log.size()) {
      rt::DrawCmd& d = log[n++];
      d.type = rt::CmdType::Text;
      d.x = 280;
      d.y = 60;
    }
  }
};

void BM_PlainLoop(benchmark::State& state) {
  PlainFrame f;
  for (auto _ : state) {
    f.step();
    benchmark::DoNotOptimize(f.log.data());
    benchmark::ClobberMemory();
  }
  state.counters["s/frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoop);

}  // namespace

BENCHMARK_MAIN();
