// Level 1 played to its end without a window: a pilot steers the hero along the candy path
// and its touches become an input script; zubbo-sim plays that script to the victory
// room, and a run without any touch ends in the defeat room.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/objects.h"
#include "core/play.h"
#include "levels/level.h"
#include "rt/headless.h"
#include "tests/game/core_fixture.h"

namespace {

namespace fs = std::filesystem;

// The candy path's height at distance d (the level's first and last heights outside it).
double path_y_at(const game::LevelObject& lev, double d) {
  const auto& xs = lev.path_x;
  const auto& ys = lev.path_y;
  if (xs.empty()) return 360;
  if (d <= xs.front()) return ys.front();
  for (std::size_t i = 1; i < xs.size(); ++i) {
    if (d <= xs[i]) return ys[i - 1] + (d - xs[i - 1]) * (ys[i] - ys[i - 1]) / (xs[i] - xs[i - 1]);
  }
  return ys.back();
}

// Flies level 1 the way a careful player would: the hero follows the candy path where it
// passes the hero (a candy laid at x 1400 reaches x 250 after 1150 distance units), a
// little ahead. Returns the touches as an input script.
std::string pilot_level1(long long limit) {
  core_test::Game g;
  rt::World& w = g.enter("level1");
  std::ostringstream script;
  script << "# level 1, flown along the candy path\n";
  bool held = false;
  while (w.room_name() == "level1" && w.frame() < limit) {
    const game::Hero* h = game::find_hero(w);
    const game::LevelObject* lev = game::find_level(w);
    bool hold = held;
    if (h && lev && h->die == 1) {
      const double target = path_y_at(*lev, lev->rast - (1400 - h->x) + 120);
      const double wanted = std::clamp((target - h->y) / 4, -15.0, 15.0);
      hold = h->sp > wanted;
    }
    rt::Input in = w.input();
    in.pressed = hold && !held;
    in.released = !hold && held;
    in.held = hold;
    if (hold != held) script << (w.frame() + 1) << (hold ? " press\n" : " release\n");
    held = hold;
    w.set_input(in);
    w.step_frame();
  }
  return script.str();
}

struct SimRun {
  int code = -1;
  std::vector<std::string> trace;
};

SimRun sim(const std::vector<std::string>& args, const fs::path& dir) {
  const fs::path out = dir / "trace.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(o, 1);
    std::vector<std::string> all{ZUBBO_SIM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : all) argv.push_back(s.data());
    argv.push_back(nullptr);
    ::execv(ZUBBO_SIM, argv.data());
    ::_exit(127);
  }
  SimRun r;
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(out);
  for (std::string l; std::getline(in, l);) r.trace.push_back(l);
  return r;
}

// The trace lines from the first "room" line after the level's own on, without the
// energy clock's saves.
std::vector<std::string> tail_from_result(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  for (const std::string& l : trace) {
    if (l.find(" ini main ") == std::string::npos && l.find(" room ") == std::string::npos) continue;
    if (l.find(" starttime ") != std::string::npos || l.find(" time ") != std::string::npos ||
        l.find(" energy ") != std::string::npos) {
      continue;
    }
    out.push_back(l);
  }
  return out;
}

std::string field(const std::string& line, int n) {
  std::istringstream in(line);
  std::string w;
  for (int i = 0; i <= n && (in >> w); ++i) {
  }
  return w;
}

class LevelOne : public testing::Test {
 protected:
  void SetUp() override { dir = core_test::fresh_dir(); }
  std::string dir;
};

TEST_F(LevelOne, FlownAlongTheCandyPathItIsWonAndSaved) {
  const std::string script = pilot_level1(4000);
  const fs::path input = fs::path(dir) / "win.txt";
  std::ofstream(input) << script;

  const SimRun r = sim({"--room", "level1", "--frames", "4000", "--trace", "--data-dir",
                        (fs::path(dir) / "data").string(), "--input", input.string()},
                       dir);
  ASSERT_EQ(r.code, 0);
  const std::vector<std::string> t = tail_from_result(r.trace);
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(field(t[0], 1), "room");
  EXPECT_EQ(field(t[0], 2), "level1");
  // Not one hit: the first life is the only one.
  for (const std::string& l : r.trace) EXPECT_EQ(l.find(" die_so"), std::string::npos) << l;
  // The hand-over: the candies, the next level, then the victory room, in one frame.
  EXPECT_EQ(field(t[1], 3), "candys");
  EXPECT_EQ(field(t[2], 3), "level");
  EXPECT_EQ(field(t[2], 4), "2");
  EXPECT_EQ(field(t[3], 2), "victory");
  EXPECT_EQ(field(t[1], 0), field(t[3], 0));
  EXPECT_GT(std::stod(field(t[1], 4)), 300) << "most of the path's candies were caught";

  // The big candy was caught 20 frames before the hand-over.
  long long big = -1;
  for (const std::string& l : r.trace) {
    if (l.find(" sound bigcandy_so") != std::string::npos) big = std::stoll(field(l, 0));
  }
  ASSERT_GT(big, 0);
  EXPECT_EQ(std::stoll(field(t[3], 0)), big + 20);

  const std::string save = core_test::read_file((fs::path(dir) / "data" / "info.ini").string());
  EXPECT_NE(save.find("level = 2"), std::string::npos) << save;
}

TEST_F(LevelOne, WithoutATouchTheHeroSinksIntoAWallAndTheLevelIsLost) {
  const SimRun r = sim({"--room", "level1", "--frames", "1500", "--trace", "--data-dir",
                        (fs::path(dir) / "data").string()},
                       dir);
  ASSERT_EQ(r.code, 0);
  const std::vector<std::string> t = tail_from_result(r.trace);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(field(t[1], 3), "candys");
  EXPECT_EQ(field(t[2], 2), "lose");
  EXPECT_EQ(field(t[1], 0), field(t[2], 0));

  // The wall's hit, the death in the next step, the defeat 90 frames later and the
  // hand-over in the 21st draw after it.
  long long hit = -1, death = -1;
  for (const std::string& l : r.trace) {
    if (hit < 0 && l.find(" sound udar_so") != std::string::npos) hit = std::stoll(field(l, 0));
    if (death < 0 && l.find(" sound die_so") != std::string::npos) death = std::stoll(field(l, 0));
  }
  ASSERT_GT(hit, 0);
  EXPECT_EQ(death, hit + 1);
  EXPECT_EQ(std::stoll(field(t[2], 0)), death + 90 + 20);
  const std::string save = core_test::read_file((fs::path(dir) / "data" / "info.ini").string());
  EXPECT_EQ(save.find("level"), std::string::npos) << save;
}

}  // namespace
