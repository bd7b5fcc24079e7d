// The stand-alone course `lev000` in the room `demo`: its candies, its wall pairs, its
// speed and the controller it makes.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/play.h"
#include "levels/level.h"
#include "levels_fixture.h"

namespace {

using levels_test::LevelRun;
using levels_test::Made;

game::StandAlone& course(LevelRun& run) { return dynamic_cast<game::StandAlone&>(run.lev()); }

TEST(StandAlone, TheRoomMakesTheControllerFirstAndTheHeroTakesItsSpeed) {
  LevelRun run("demo");
  game::StandAlone& lev = course(run);
  rt::World& w = run.world();
  auto* m = w.first_as<game::Main>("main");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->sp, 25);
  EXPECT_EQ(lev.sp, 25);
  EXPECT_EQ(lev.rast, 1300);
  EXPECT_EQ(lev.alarm[0], 60);
  EXPECT_EQ(w.path_by_name("demo_path"), 0);  // path asset 0
  EXPECT_EQ(lev.path, 0);
  auto* hero = w.first_as<game::Hero>("hero1");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->levssp, 25);
  EXPECT_EQ(hero->mainsp, 25);
  const double want[6] = {-25, -12.5, -15, -12.5, -18.75, -25};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(w.backgrounds[i].hspeed, want[i]) << i;
}

TEST(StandAlone, FirstCandyInStep10ThenOneEvery8Steps200PixelsApart) {
  LevelRun run("demo");
  run.run(9);
  EXPECT_TRUE(run.made_of("candy1").empty());
  run.run(1);
  ASSERT_EQ(run.made_of("candy1").size(), 1u);
  run.run(90);
  const auto candies = run.made_of("candy1");
  ASSERT_EQ(candies.size(), 12u);
  rt::World& w = run.world();
  const int path = course(run).path;
  for (std::size_t k = 0; k < candies.size(); ++k) {
    EXPECT_EQ(candies[k].step, 10 + 8 * static_cast<long long>(k));
    EXPECT_EQ(candies[k].x, 1350);
    // On the path between the points around the mark 1550 + 200 k.
    const double mark = 1550 + 200.0 * static_cast<double>(k);
    int i = 0;
    while (w.path_point_x(path, i + 1) < mark) ++i;
    const double xa = w.path_point_x(path, i), xb = w.path_point_x(path, i + 1);
    const double ya = w.path_point_y(path, i), yb = w.path_point_y(path, i + 1);
    EXPECT_NEAR(candies[k].y, ya + (mark - xa) * (yb - ya) / (xb - xa), 0.006);  // traced with two decimals
  }
  // On the screen, neighbouring candies stand 200 pixels apart.
  std::vector<double> xs;
  for (rt::Instance* c : w.all("candy1")) xs.push_back(c->x);
  std::sort(xs.begin(), xs.end());
  ASSERT_GE(xs.size(), 4u);
  for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_DOUBLE_EQ(xs[i] - xs[i - 1], 200);
}

// A path that begins after the first two marks: those lay nothing and do not count towards
// the wall pair, which comes with the fourth candy laid.
TEST(StandAlone, WallPairWithEveryFourthCandyLaid) {
  LevelRun run("demo");
  game::StandAlone& lev = course(run);
  lev.path_x = {1800, 3000, 9000};
  lev.path_y = {300, 420, 420};
  run.run(200);
  const auto candies = run.made_of("candy1");
  ASSERT_GE(candies.size(), 8u);
  EXPECT_EQ(candies[0].step, 26);  // mark 1950, the third
  const auto walls = run.made_of("wall1");
  ASSERT_EQ(walls.size() % 2, 0u);
  ASSERT_GE(walls.size(), 4u);
  for (std::size_t p = 0; p < 2; ++p) {
    const Made& candy = candies[4 * p + 3];
    EXPECT_EQ(walls[2 * p].step, candy.step);
    EXPECT_EQ(walls[2 * p + 1].step, candy.step);
    EXPECT_EQ(walls[2 * p].y, candy.y - 312);
    EXPECT_EQ(walls[2 * p + 1].y, candy.y + 312);
    EXPECT_EQ(walls[2 * p].x, 1350);
  }
  // The upper wall hangs upside down.
  std::vector<double> scales;
  for (rt::Instance* i : run.world().all("wall1")) scales.push_back(i->yscale);
  EXPECT_EQ(std::count(scales.begin(), scales.end(), -1.0), static_cast<long>(scales.size() / 2));
}

TEST(StandAlone, ASpeedChangeMovesTheCounterButNotTheLayers) {
  LevelRun run("demo");
  game::StandAlone& lev = course(run);
  run.run(3);
  EXPECT_EQ(lev.rast, 1375);
  lev.sp = 40;  // as the super state would set it
  run.run(2);
  EXPECT_EQ(lev.rast, 1455);
  const double want[6] = {-25, -12.5, -15, -12.5, -18.75, -25};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(run.world().backgrounds[i].hspeed, want[i]) << i;
}

TEST(StandAlone, AfterItsPathTheCourseRunsEmpty) {
  LevelRun run("demo");
  game::StandAlone& lev = course(run);
  lev.path_x = {1400, 2500};
  lev.path_y = {360, 360};
  run.run(400);
  EXPECT_EQ(run.made_of("candy1").size(), 5u);  // marks 1550 ... 2350
  EXPECT_TRUE(run.made_of("candy0").empty());
  EXPECT_GT(lev.rast, 10000);
}

}  // namespace
