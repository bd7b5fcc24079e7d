// A launched game on the headless backend, with its own data folder, for the tests of
// `general`, the start-up and the object list.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/general.h"
#include "core/general_internal.h"
#include "rt/headless.h"
#include "rt/world.h"

namespace core_test {

// The folders fresh_dir() made in this run. When every test has passed they are removed at
// the end; after a failure they stay, to be looked at.
class MadeFolders : public testing::Environment {
 public:
  static MadeFolders& get() {
    static MadeFolders* made = [] {
      auto* m = new MadeFolders;
      testing::AddGlobalTestEnvironment(m);  // the test framework owns it from here
      return m;
    }();
    return *made;
  }
  void add(const std::filesystem::path& p) { paths_.push_back(p); }
  void TearDown() override {
    if (!testing::UnitTest::GetInstance()->Passed()) return;
    std::error_code ec;
    for (const auto& p : paths_) std::filesystem::remove_all(p, ec);
  }

 private:
  std::vector<std::filesystem::path> paths_;
};

// A fresh, empty folder named after the running test and this process, so that test runs
// of several build folders at once never share one.
inline std::string fresh_dir() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("core_") + info->test_suite_name() + "_" + info->name() +
                     "_" + std::to_string(::getpid());
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  const std::filesystem::path p = std::filesystem::path(testing::TempDir()) / name;
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  MadeFolders::get().add(p);
  return p.string();
}

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

inline std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Written {
  std::string section, key, value;
  friend bool operator==(const Written&, const Written&) = default;
};

// Makes `world` the game's world on `hb`, saving into `dir`: its trace lines go to `trace`,
// and every value written to the save file goes to `writes` and into the trace.
inline void make_recording_world(std::unique_ptr<rt::World>& world, rt::AssetTable& assets,
                                 rt::HeadlessBackend& hb, const std::string& dir,
                                 std::vector<std::string>& trace, std::vector<Written>& writes) {
  world = std::make_unique<rt::World>(assets, hb.services());
  world->data_dir = dir;
  world->set_trace([&trace](const std::string& line) { trace.push_back(line); });
  hb.attach(*world);
  hb.ini.set_on_write([&world, &writes](const std::string& s, const std::string& k,
                                        const std::string& v) {
    writes.push_back({s, k, v});
    world->trace("ini " + s + " " + k + " " + v);
  });
  game::install(*world);
}

inline std::ostream& operator<<(std::ostream& o, const Written& w) {
  return o << w.section << "/" << w.key << "=" << w.value;
}

// The game on the headless backend. Nothing runs until launch() or enter().
class Game {
 public:
  explicit Game(std::string dir = fresh_dir()) : dir_(std::move(dir)) {
    game::install_assets(assets_);
    hb_ = std::make_unique<rt::HeadlessBackend>(&assets_, dir_);
    hb_->clock.set_step(0);  // the clock moves only when a test moves it
  }

  // Writes "info.ini" before the launch.
  void save_file(const std::string& text) { write_file(dir_ + "/info.ini", text); }
  std::string save_text() const { return read_file(dir_ + "/info.ini"); }
  bool has_save() const { return std::filesystem::exists(dir_ + "/info.ini"); }

  // Launches through the first room, as the game does.
  rt::World& launch() {
    make_world();
    world_->start(0);
    return *world_;
  }
  // Enters a room directly, with `general` made first.
  rt::World& enter(const std::string& room) {
    make_world();
    world_->start(world_->room_id(room), game::make_general);
    return *world_;
  }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) world_->step_frame();
  }
  // Runs until the world's frame counter reads `frame`.
  void run_to(long long frame) {
    while (world_->frame() < frame) world_->step_frame();
  }

  rt::World& world() { return *world_; }
  game::General& general() { return game::general(*world_); }
  rt::HeadlessBackend& hb() { return *hb_; }
  const std::string& dir() const { return dir_; }

  std::vector<Written> writes;  // every value written to the save file, in order
  std::vector<std::string> trace;

 private:
  void make_world() { make_recording_world(world_, assets_, *hb_, dir_, trace, writes); }

  std::string dir_;
  rt::AssetTable assets_;
  std::unique_ptr<rt::HeadlessBackend> hb_;
  std::unique_ptr<rt::World> world_;
};

}  // namespace core_test
