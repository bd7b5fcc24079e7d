// The level runner on whole headless runs at the constant speed 20: when candies, rows and
// the end object come, where they stand, and the runner's edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <set>

#include "core/objects.h"
#include "levels/level.h"
#include "levels_fixture.h"

namespace {

using levels_test::LevelRun;
using levels_test::Made;

// The y of the candy path at a mark, by the bracket of the runner.
double path_y_at(const game::LevelRecord& r, double mark) {
  for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
    const auto& a = r.points[i];
    const auto& b = r.points[i + 1];
    if (a.x < mark && b.x > mark) return a.y + (mark - a.x) * (b.y - a.y) / (b.x - a.x);
  }
  return NAN;
}

std::string wall_kind(int number) { return "wall" + std::to_string(number - game::obj::wall1 + 1); }

struct Facts {
  int level;
  long long first_candy_step;
  double first_candy_y;
  long long first_row_step;
  double first_row_left;  // pixels left of x 1400
  int candies;
  long long end_after_last_candy;  // steps
};

class RunnerFacts : public testing::TestWithParam<Facts> {};

// One whole run per level, checked against the stated facts and against the record itself.
TEST_P(RunnerFacts, WholeLevelAtSpeed20) {
  const Facts f = GetParam();
  const game::LevelRecord* rec = game::level_record(f.level);
  if (!rec) GTEST_SKIP() << "level " << f.level << " has no data";
  LevelRun run(f.level);
  run.run_to_end(10);
  game::LevelObject& lev = run.lev();
  ASSERT_DOUBLE_EQ(lev.rast, 1300 + 20.0 * static_cast<double>(run.steps()));

  const auto candies = run.made_of("candy1");
  ASSERT_FALSE(candies.empty());
  EXPECT_EQ(static_cast<int>(candies.size()), f.candies);
  EXPECT_EQ(candies.front().step, f.first_candy_step);
  EXPECT_NEAR(candies.front().y, f.first_candy_y, 0.006);
  // The drop counts every candy; each pickup dropped starts the count again.
  if (run.made_of("bon").empty()) {
    EXPECT_EQ(lev.ddd, f.candies);
  }

  // Every candy at x 1400, in the step of its mark, at the path's height there; one mark
  // every five steps, the counter 10 past it.
  for (const Made& c : candies) {
    EXPECT_EQ(c.x, 1400);
    EXPECT_EQ((c.step - 8) % 5, 0) << "candy in step " << c.step;
    const double mark = 1300 + 20.0 * static_cast<double>(c.step) - 10;
    EXPECT_NEAR(c.y, path_y_at(*rec, mark), 0.006) << "mark " << mark;
  }

  // The end object: once, in the first step whose counter reaches the last point.
  const auto ends = run.made_of(rec->end_kind);
  ASSERT_EQ(ends.size(), 1u);
  const double last_x = rec->points.back().x;
  const long long end_step = static_cast<long long>(std::ceil((last_x - 1300) / 20));
  EXPECT_EQ(ends[0].step, end_step);
  EXPECT_EQ(ends[0].step - candies.back().step, f.end_after_last_candy);
  EXPECT_EQ(ends[0].x, rec->end_x);
  EXPECT_EQ(ends[0].y, rec->end_y);

  // Every row once, in table order, at the step of the first candy at or past its distance,
  // standing where its distance puts it.
  std::vector<Made> rows;
  for (const Made& m : run.made()) {
    if (m.kind != "candy1" && m.kind != rec->end_kind && m.kind.rfind("bon", 0) != 0) rows.push_back(m);
  }
  ASSERT_EQ(rows.size(), rec->rows.size());
  std::set<long long> candy_steps;
  for (const Made& c : candies) candy_steps.insert(c.step);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const game::LevelRow& r = rec->rows[k];
    const Made& m = rows[k];
    EXPECT_EQ(m.kind, wall_kind(rec->number_of(r))) << "row " << k;
    EXPECT_EQ(m.y, r.y) << "row " << k;
    const double rast = 1300 + 20.0 * static_cast<double>(m.step);
    EXPECT_EQ(m.x, 1400 - (rast - r.x)) << "row " << k;
    EXPECT_TRUE(candy_steps.count(m.step)) << "row " << k << " made without a candy";
    EXPECT_GE(rast, r.x);
    EXPECT_LT(rast - r.x, 100) << "row " << k << " was due at an earlier candy";
    EXPECT_LE(m.x, 1400);
    EXPECT_LT(m.step, ends[0].step);
  }
  const Made& first = rows.front();
  EXPECT_EQ(first.step, f.first_row_step);
  EXPECT_EQ(1400 - first.x, f.first_row_left);
  // The runner keeps going after the end object, laying nothing more.
  EXPECT_EQ(lev.ending, 0);
  EXPECT_EQ(lev.start, lev.counter);
}

INSTANTIATE_TEST_SUITE_P(Levels1To3, RunnerFacts,
                         testing::Values(Facts{1, 18, 640, 723, 22, 537, 1},
                                         Facts{2, 8, 391, 243, 58, 510, 4},
                                         Facts{3, 8, 356, 218, 56, 517, 1}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

// Rows named by the levels' design: their step and offset from x 1400.
struct RowCase {
  int level;
  double x, y;
  int number;
  double left;
  const char* what;
};

class RunnerRows : public testing::TestWithParam<RowCase> {};

TEST_P(RunnerRows, CreatedWhereTheirDistancePutsThem) {
  const RowCase c = GetParam();
  if (!game::level_record(c.level)) GTEST_SKIP() << "level " << c.level << " has no data";
  LevelRun run(c.level);
  const long long due = static_cast<long long>(std::ceil((c.x - 1300) / 20));
  run.run(due + 6);
  int found = 0;
  for (const Made& m : run.made()) {
    if (m.kind == wall_kind(c.number) && m.y == c.y && m.x == 1400 - c.left) ++found;
  }
  EXPECT_EQ(found, 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Levels1To3, RunnerRows,
    testing::Values(RowCase{1, 15738, 747, 6, 22, "level 1's first row"},
                    RowCase{2, 6102, 0, 7, 58, "level 2's first row"},
                    RowCase{3, 5604, 569, 6, 56, "level 3's first row"},
                    RowCase{2, 27827, 0, 7, 33, "equal-x pair, top"},
                    RowCase{2, 27827, 604, 6, 33, "equal-x pair, bottom"},
                    RowCase{2, 9480, 36, 7, 80, "two rows closer than a mark: first"},
                    RowCase{2, 9551, 747, 6, 9, "two rows closer than a mark: second"},
                    RowCase{2, 42262, 142, 7, 98, "due just past a mark: top"},
                    RowCase{2, 42262, 782, 6, 98, "due just past a mark: bottom"}));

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
  LevelRun run(21);
  game::LevelObject& lev = run.lev();
  EXPECT_FALSE(lev.built);
  EXPECT_EQ(lev.sp, 20);
  EXPECT_EQ(lev.var4, 91);  // the world's slots are set all the same
  EXPECT_EQ(lev.var5, rt::kNone);
  run.run(3000);
  EXPECT_TRUE(run.made().empty());
  EXPECT_EQ(lev.rast, 1300);
  const auto& debug = run.game().hb().platform.debug_lines();
  EXPECT_NE(std::find(debug.begin(), debug.end(), "level 21 is not built yet"), debug.end());
  bool shown = false;
  for (const auto& l : run.game().hb().renderer.last_frame()) {
    if (l.cmd.type == rt::CmdType::Text && l.cmd.text == "Level 21 is not built yet") {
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
