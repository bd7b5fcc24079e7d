// A whole headless frame of the runtime with many live instances that step, move and
// collide by bounding box, drawn through a renderer that only counts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "rt/null_renderer.h"
#include "rt/world.h"

namespace {

using namespace rt;

class CountingRenderer final : public NullRenderer {
 public:
  long long draws = 0;
  void draw(const DrawCmd&) override { ++draws; }
};

// Drifts through the room, wraps at its edges, counts the others it touches.
class Mover : public Instance {
 public:
  static inline double room_w = 1280, room_h = 720;
  long long hits = 0;
  void on_create() override { alarm[0] = 30; }
  void on_alarm(int) override {
    alarm[0] = 30;
    set_direction(direction() + 90);
  }
  void on_step() override {
    if (x < -32) x += room_w + 64;
    if (x > room_w + 32) x -= room_w + 64;
    if (y < -32) y += room_h + 64;
    if (y > room_h + 32) y -= room_h + 64;
  }
  void on_collision(int, Instance&) override { ++hits; }
};

struct Bench {
  AssetTable assets;
  CountingRenderer gfx;
  std::unique_ptr<World> world;

  explicit Bench(int count) {
    assets.add_sprite({"mover_s", 32, 32, 16, 16, 0, 0, 31, 31, 4});
    Services s;
    s.renderer = &gfx;
    world = std::make_unique<World>(assets, s);
    KindDef k;
    k.number = 4;
    k.name = "mover";
    k.sprite = 0;
    k.make = [] { return std::make_unique<Mover>(); };
    k.collides = {4};
    world->add_kind(k);
    // The same crowding at every count: the room grows with the number of instances.
    const double scale = std::sqrt(count / 200.0);
    Mover::room_w = 1280 * scale;
    Mover::room_h = 720 * scale;
    RoomDef r;
    r.name = "field";
    r.width = Mover::room_w;
    r.height = Mover::room_h;
    world->add_room(r);
    world->start(0);
    world->rng().reseed(12345);
    for (int i = 0; i < count; ++i) {
      Instance* m = world->create("mover", world->rng().random(Mover::room_w),
                                  world->rng().random(Mover::room_h));
      m->set_motion(world->rng().random(360), 1 + world->rng().random(3));
      m->anim_speed = 0.25;
    }
  }
};

void BM_Frame(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) b.world->step_frame();  // settle
  for (auto _ : state) b.world->step_frame();
  long long hits = 0;
  for (Instance* i : b.world->all("mover")) hits += static_cast<Mover*>(i)->hits;
  state.counters["hits/frame"] =
      static_cast<double>(hits) / static_cast<double>(state.iterations() + 10);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Frame)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same 2,000 crowded into one screen: every instance touches many others.
void BM_FrameCrowded(benchmark::State& state) {
  Bench b(200);
  for (int i = 200; i < state.range(0); ++i) {
    Instance* m = b.world->create("mover", b.world->rng().random(1280), b.world->rng().random(720));
    m->set_motion(b.world->rng().random(360), 2);
  }
  Mover::room_w = 1280;
  Mover::room_h = 720;
  for (auto _ : state) b.world->step_frame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameCrowded)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
