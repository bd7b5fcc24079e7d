// The level runner's mechanics at the constant speed 20 and its edge cases. Each level's own
// facts (candies laid, first rows, end step) and a comparison of a whole headless run with
// its data are checked by tools/levelgen from the level's outline.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "core/objects.h"
#include "levels/level.h"
#include "levels_fixture.h"

namespace {

using levels_test::LevelRun;
using levels_test::Made;

TEST(Runner, RowsCloserThanAMarkAndEqualRowsComeInOneStepInTableOrder) {
  if (!game::level_record(2)) GTEST_SKIP();
  LevelRun run(2);
  run.run(1400);
  std::map<double, std::vector<Made>> by_x;
  for (const Made& m : run.made()) {
    if (m.kind.rfind("wall", 0) == 0) by_x[1300 + 20.0 * static_cast<double>(m.step) - 1400 + m.x].push_back(m);
  }
  auto step_of = [&](double x) { return by_x.at(x).front().step; };
  EXPECT_EQ(step_of(9480), step_of(9551));
  ASSERT_EQ(by_x.at(27827).size(), 2u);
  EXPECT_EQ(by_x.at(27827)[0].step, by_x.at(27827)[1].step);
  EXPECT_EQ(by_x.at(27827)[0].kind, "wall2");  // table order: the top wall first
  EXPECT_EQ(by_x.at(27827)[1].kind, "wall1");
}

TEST(Runner, FirstTwoMarksOfLevel1LayNothing) {
  LevelRun run(1);
  run.run(17);
  EXPECT_TRUE(run.made().empty());
  EXPECT_EQ(run.lev().vsego, 1650);  // marks 1450 and 1550 passed, empty
  EXPECT_EQ(run.lev().ddd, 0);
  run.run(1);
  ASSERT_EQ(run.made().size(), 1u);
  EXPECT_EQ(run.made()[0].kind, "candy1");
  EXPECT_EQ(run.made()[0].y, 640);
  EXPECT_EQ(run.lev().yy, 640);
  EXPECT_EQ(run.lev().pth1, 0);
  EXPECT_EQ(run.lev().pth2, 1);
}

TEST(Runner, CreationSetsTheRecordAndTheLayers) {
  LevelRun run(1);
  game::LevelObject& lev = run.lev();
  EXPECT_EQ(lev.sp, 20);
  EXPECT_EQ(lev.rast, 1300);
  EXPECT_EQ(lev.vsego, 0);
  EXPECT_EQ(lev.var1, 6);
  EXPECT_EQ(lev.var2, 7);
  EXPECT_EQ(lev.var3, rt::kNone);
  EXPECT_EQ(lev.counter, 41);
  EXPECT_EQ(run.world().path_point_count(lev.path), 108);
  EXPECT_EQ(run.world().path_point_x(lev.path, 0), 1622);
  EXPECT_EQ(lev.bonuses, 0);  // level 1's tier, from the controller
  EXPECT_EQ(lev.alarm[0], 60);
  const double want[6] = {-20, -10, -12, -10, -15, -20};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(run.world().backgrounds[static_cast<size_t>(i)].hspeed, want[i]);
  EXPECT_EQ(run.world().backgrounds[2].vspeed, 0.5);
}

TEST(Runner, LayersFollowTheSpeedAndLayer2DriftsBothWays) {
  LevelRun run(1);
  run.run(59);
  EXPECT_EQ(run.lev().dire, 1);
  run.run(1);  // alarm 0 after 60 frames
  EXPECT_EQ(run.lev().dire, 2);
  EXPECT_EQ(run.world().backgrounds[2].vspeed, -0.5);
  run.run(60);
  EXPECT_EQ(run.lev().dire, 1);
  EXPECT_EQ(run.world().backgrounds[2].vspeed, 0.5);
  run.lev().sp = 35;
  run.run(1);
  EXPECT_DOUBLE_EQ(run.world().backgrounds[2].hspeed, -21);
  EXPECT_DOUBLE_EQ(run.world().backgrounds[4].hspeed, -26.25);
}

TEST(Runner, SpeedZeroFreezesCounterMarksAndEnd) {
  LevelRun run(1);
  run.run(2690);  // a few steps before the end object
  const auto made = run.made().size();
  const double rast = run.lev().rast;
  run.lev().sp = 0;
  run.run(300);
  EXPECT_EQ(run.made().size(), made);
  EXPECT_EQ(run.lev().rast, rast);
  EXPECT_EQ(run.lev().ending, 1);
  for (const auto& layer : run.world().backgrounds) EXPECT_EQ(layer.hspeed, 0);
  EXPECT_NE(run.world().backgrounds[2].vspeed, 0);  // the drift goes on
}

TEST(Runner, DebugJumpCatchesUpOneMarkPerStep) {
  LevelRun run(1);
  run.run(30);
  const auto before = run.made_of("candy1").size();
  run.lev().rast = 50000;
  run.run(1);
  // One mark, one candy, and every row due up to 50020 at once, far to the left.
  EXPECT_EQ(run.made_of("candy1").size(), before + 1);
  const game::LevelRecord* rec = game::level_record(1);
  std::size_t due = 0;
  for (const auto& r : rec->rows) due += r.x <= 50020 ? 1u : 0u;
  EXPECT_EQ(run.made_of("wall").size(), due);
  EXPECT_EQ(run.made_of("wall").front().x, 1400 - (50020 - 15738));
  run.run(10);
  EXPECT_EQ(run.made_of("candy1").size(), before + 11);
  for (const Made& c : run.made_of("candy1")) EXPECT_EQ(c.x, 1400);
  // The end object only once the counter reaches the last point.
  EXPECT_TRUE(run.made_of("candy0").empty());
}

TEST(Runner, EndObjectOnceEvenWithoutACandyThatStep) {
  LevelRun run(1);
  run.run_to_end(0);
  const auto ends = run.made_of("candy0");
  ASSERT_EQ(ends.size(), 1u);
  for (const Made& c : run.made_of("candy1")) EXPECT_NE(c.step, ends[0].step);
  run.run(200);
  EXPECT_EQ(run.made_of("candy0").size(), 1u);
  EXPECT_EQ(run.made_of("candy1").back().step, ends[0].step - 1);
}

// A level whose data is not there yet: the room says so and idles.
TEST(Runner, LevelWithoutDataSaysSoAndIdles) {
  int n = 50;
  while (n > 0 && game::level_record(n)) --n;
  if (n == 0) GTEST_SKIP() << "every level has its data";
  const std::string num = std::to_string(n);
  LevelRun run(n);
  game::LevelObject& lev = run.lev();
  EXPECT_FALSE(lev.built);
  EXPECT_EQ(lev.sp, 20);
  EXPECT_NE(lev.var1, rt::kNone);  // the world's slots are set all the same
  run.run(3000);
  EXPECT_TRUE(run.made().empty());
  EXPECT_EQ(lev.rast, 1300);
  const auto& debug = run.game().hb().platform.debug_lines();
  EXPECT_NE(std::find(debug.begin(), debug.end(), "level " + num + " is not built yet"), debug.end());
  bool shown = false;
  for (const auto& l : run.game().hb().renderer.last_frame()) {
    if (l.cmd.type == rt::CmdType::Text && l.cmd.text == "Level " + num + " is not built yet") {
      shown = l.cmd.halign == rt::HAlign::Center;
    }
  }
  EXPECT_TRUE(shown);
}

TEST(Runner, EveryLevelKindIsALevelObject) {
  core_test::Game g;
  rt::World& w = g.enter("logo");
  for (int n = 1; n <= 50; ++n) {
    auto* inst = dynamic_cast<game::LevelObject*>(w.create("lev" + std::to_string(n), 0, 0));
    ASSERT_NE(inst, nullptr) << n;
    EXPECT_EQ(inst->level, n);
    EXPECT_EQ(inst->end_kind, n % 10 == 0 ? "boss" + std::to_string(n / 10) : "candy0");
    w.destroy(inst);
  }
}

}  // namespace
