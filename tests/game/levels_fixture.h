// A level room run headless with the hero as a ghost (no contact, so the speed holds at 20),
// recording what the level object creates, step by step.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/ghost.h"
#include "core_fixture.h"
#include "levels/level.h"

namespace levels_test {

// One creation, in the level object's step `step` (its first step is 1).
struct Made {
  long long step = 0;
  std::string kind;
  double x = 0, y = 0;
};

class LevelRun {
 public:
  explicit LevelRun(int level) : LevelRun("level" + std::to_string(level)) {}
  explicit LevelRun(const std::string& room) : game_(core_test::fresh_dir()) {
    game::g_ghost = true;
    game_.enter(room);
    start_frame_ = game_.world().frame();
    lev_ = game::find_level(game_.world());
  }
  ~LevelRun() { game::g_ghost = false; }
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;

  // Runs `n` steps of the level object, collecting the creations of candies, walls, the
  // end object and pickups.
  void run(long long n) {
    for (long long i = 0; i < n; ++i) {
      const std::size_t before = game_.trace.size();
      game_.world().step_frame();
      ++steps_;
      for (std::size_t t = before; t < game_.trace.size(); ++t) collect(game_.trace[t]);
    }
  }
  // Runs until the end object exists, plus `extra` steps; at most `limit` steps.
  void run_to_end(long long extra = 0, long long limit = 4000) {
    while (lev_->ending == 1 && steps_ < limit) run(1);
    run(extra);
  }

  long long steps() const { return steps_; }
  game::LevelObject& lev() { return *lev_; }
  rt::World& world() { return game_.world(); }
  core_test::Game& game() { return game_; }
  const std::vector<Made>& made() const { return made_; }
  std::vector<Made> made_of(const std::string& prefix) const {
    std::vector<Made> out;
    for (const Made& m : made_) {
      if (m.kind.rfind(prefix, 0) == 0) out.push_back(m);
    }
    return out;
  }

 private:
  void collect(const std::string& line) {
    std::istringstream in(line);
    long long frame = 0;
    std::string what, kind;
    Made m;
    if (!(in >> frame >> what) || what != "create") return;
    in >> m.kind >> m.x >> m.y;
    if (m.kind == "candy1" || m.kind == "candy0" || m.kind.rfind("wall", 0) == 0 ||
        m.kind.rfind("bon", 0) == 0 || m.kind.rfind("boss", 0) == 0 ||
        m.kind.rfind("vrag", 0) == 0) {
      m.step = steps_;
      made_.push_back(m);
    }
  }

  core_test::Game game_;
  long long start_frame_ = 0;
  long long steps_ = 0;
  game::LevelObject* lev_ = nullptr;
  std::vector<Made> made_;
};

}  // namespace levels_test
