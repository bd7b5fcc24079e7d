// The pickup drop: when it comes, which pickup each tier's weights choose, and whole runs
// of levels 1 to 3, in the game and in zubbo-sim.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/bonus.h"
#include "core/globals.h"
#include "levels/level.h"
#include "levels_fixture.h"
#include "tests/game/contact_fixture.h"

namespace {

using levels_test::LevelRun;
using levels_test::Made;

int pickups(rt::World& w) {
  int n = 0;
  for (const char* k : game::kDropKinds) n += w.count(k);
  return n;
}

// ---- the choice ----

// The outcomes of every drawn number 0 ... S, per tier, as counts out of S + 1.
TEST(DropChoice, OutcomesPerTier) {
  const std::array<double, 9> sila{10, 60, 50, 30, 20, 10, 40, 20, 10};
  struct Row {
    int tier;
    double sum;
    std::map<std::string, int> counts;
  };
  const Row rows[] = {
      {1, 10, {{"bon1", 11}}},
      {2, 70, {{"bon1", 11}, {"bon2", 60}}},
      {3, 120, {{"bon1", 11}, {"bon2", 60}, {"bon3", 50}}},
      {4, 150, {{"bon1", 11}, {"bon2", 60}, {"bon3", 50}, {"bon5", 30}}},
      {5, 170, {{"bon1", 11}, {"bon2", 60}, {"bon3", 50}, {"bon5", 30}, {"bon6", 20}}},
      {6, 180, {{"bon1", 11}, {"bon2", 60}, {"bon3", 50}, {"bon5", 30}, {"bon6", 20}, {"bon9", 10}}},
      {7, 220, {{"bon1", 11}, {"bon2", 60}, {"bon3", 50}, {"bon5", 30}, {"bon6", 20}, {"bon9", 10},
                {"bon7", 40}}},
      {8, 240, {{"bon1", 11}, {"bon2", 60}, {"bon3", 50}, {"bon5", 30}, {"bon6", 20}, {"bon9", 10},
                {"bon7", 40}, {"bon11", 20}}},
      {9, 250, {{"bon1", 11}, {"bon2", 60}, {"bon3", 50}, {"bon5", 30}, {"bon6", 20}, {"bon9", 10},
                {"bon7", 40}, {"bon11", 20}, {"bon10", 10}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tier);
    std::map<std::string, int> got;
    for (int n = 0; n <= static_cast<int>(r.sum); ++n) {
      const int slot = game::drop_slot(sila, r.tier, n);
      ASSERT_GE(slot, 1);
      ASSERT_LE(slot, r.tier);
      ++got[game::kDropKinds[static_cast<std::size_t>(slot - 1)]];
    }
    EXPECT_EQ(got, r.counts);
  }
}

TEST(DropChoice, ANumberEqualToARunningSumTakesTheEarlierSlot) {
  const std::array<double, 9> sila{10, 60, 50, 30, 20, 10, 40, 20, 10};
  EXPECT_EQ(game::drop_slot(sila, 2, 10), 1);
  EXPECT_EQ(game::drop_slot(sila, 2, 11), 2);
  EXPECT_EQ(game::drop_slot(sila, 9, 0), 1);
  EXPECT_EQ(game::drop_slot(sila, 9, 240), 8);
  EXPECT_EQ(game::drop_slot(sila, 9, 241), 9);
  EXPECT_EQ(game::drop_slot(sila, 9, 250), 9);
}

// ---- one call ----

class Drop : public testing::Test {
 protected:
  Drop() : run(2) {}
  LevelRun run;
  game::LevelObject& lev() { return run.lev(); }
  rt::World& w() { return run.world(); }
};

// With the drop due, the random part of the next gap is drawn first, then the number that
// picks the slot; the pickup stands on the candy of this mark.
TEST_F(Drop, EachTierDrawsItsGapThenItsSlot) {
  const double ranges[] = {60, 40, 30, 25, 25, 25, 25, 25, 25};
  for (int tier = 1; tier <= 9; ++tier) {
    SCOPED_TRACE(tier);
    EXPECT_EQ(game::drop_gap_range(tier), ranges[tier - 1]);
    for (int draw = 0; draw < 20; ++draw) {
      lev().bonuses = tier;
      lev().ran = draw % 7;
      lev().ddd = 20 + lev().ran;
      lev().yy = 100 + draw;
      rt::Random probe = w().rng();
      const double ran = static_cast<double>(probe.irandom(static_cast<long long>(ranges[tier - 1])));
      double sum = 0;
      for (int i = 0; i < tier; ++i) sum += lev().sila[static_cast<std::size_t>(i)];
      const double n = static_cast<double>(probe.irandom(static_cast<long long>(sum)));
      const std::string kind =
          game::kDropKinds[static_cast<std::size_t>(game::drop_slot(lev().sila, tier, n) - 1)];
      const int before = w().count(kind);

      game::bonus_scr(w(), lev());
      EXPECT_EQ(lev().ddd, 0);
      EXPECT_EQ(lev().ran, ran);
      ASSERT_EQ(w().count(kind), before + 1);
      const rt::Instance* made = w().all(kind).back();
      EXPECT_EQ(made->x, 1400);
      EXPECT_EQ(made->y, 100 + draw);
    }
  }
}

TEST_F(Drop, NothingUnlessTheCountIsExactlyDueOrOnTierZero) {
  struct Case {
    double tier, ddd;
  };
  for (Case c : {Case{1, 39}, Case{1, 41}, Case{9, 0}, Case{0, 40}}) {
    SCOPED_TRACE(c.tier);
    lev().bonuses = c.tier;
    lev().ran = 20;
    lev().ddd = c.ddd;
    const std::uint64_t next = rt::Random(w().rng()).next_u64();
    const int instances = pickups(w());
    game::bonus_scr(w(), lev());
    EXPECT_EQ(lev().ddd, c.ddd);
    EXPECT_EQ(lev().ran, 20);
    EXPECT_EQ(rt::Random(w().rng()).next_u64(), next) << "no number drawn";
    EXPECT_EQ(pickups(w()), instances);
  }
}

// ---- whole levels ----

struct LevelDrops {
  int level;
  double tier;
  long long first_drop_step;  // the 40th candy's step, or 0 for none
};

class WholeLevel : public testing::TestWithParam<LevelDrops> {};

// Every drop stands on the candy of its mark, which goes uncounted and unburst; the gaps
// are 20 to 80 candies on tier 1 and the first comes with the 40th candy.
TEST_P(WholeLevel, DropsOnlyWhatItsTierAllows) {
  const LevelDrops p = GetParam();
  LevelRun run(p.level);
  ASSERT_EQ(run.lev().bonuses, p.tier);
  run.run_to_end();
  std::vector<Made> candies, drops;
  for (const Made& m : run.made()) {
    if (m.kind == "candy1") candies.push_back(m);
    if (m.kind.rfind("bon", 0) == 0) drops.push_back(m);
  }
  if (p.first_drop_step == 0) {
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(run.lev().ddd, static_cast<double>(candies.size()));
    return;
  }
  ASSERT_FALSE(drops.empty());
  EXPECT_EQ(drops.front().step, p.first_drop_step);
  EXPECT_EQ(candies.at(39).step, p.first_drop_step);

  std::size_t c = 0;
  long long last = -1;  // index of the candy of the last drop
  for (const Made& d : drops) {
    EXPECT_EQ(d.kind, "bon1");
    while (c < candies.size() && candies[c].step < d.step) ++c;
    ASSERT_LT(c, candies.size());
    EXPECT_EQ(candies[c].step, d.step);
    EXPECT_EQ(d.x, candies[c].x);
    EXPECT_EQ(d.y, candies[c].y);
    const long long gap = static_cast<long long>(c) - last;
    if (last < 0) {
      EXPECT_EQ(gap, 40);
    } else {
      EXPECT_GE(gap, 20);
      EXPECT_LE(gap, 80);
    }
    last = static_cast<long long>(c);
  }
  EXPECT_EQ(run.lev().ddd, static_cast<double>(candies.size() - 1 - static_cast<std::size_t>(last)));

  // Each drop's candy went in the frame of the drop, without the candy burst.
  const std::vector<std::string>& trace = run.game().trace;
  int removed_at_drop = 0;
  for (const Made& d : drops) {
    std::ostringstream line;
    line << d.step << " destroy candy1 1400 ";
    for (const std::string& l : trace) {
      if (l.rfind(line.str(), 0) == 0) ++removed_at_drop;
    }
  }
  EXPECT_EQ(removed_at_drop, static_cast<int>(drops.size()));
}

INSTANTIATE_TEST_SUITE_P(Levels1To3, WholeLevel,
                         testing::Values(LevelDrops{1, 0, 0}, LevelDrops{2, 1, 203},
                                         LevelDrops{3, 1, 203}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

// In play, the hero flown onto level 2's first extra life gains a life and no icon.
TEST(DropInPlay, Level2TheHeroTakesTheFirstExtraLife) {
  contact_test::Contact t("level2");
  while (t.count("bon1") == 0 && t.w().frame() < 300) t.frame();
  ASSERT_EQ(t.w().frame(), 203);
  const int id = t.w().first("bon1")->id();
  const double lives = game::globals().life;
  double last_x = 0;
  while (t.w().exists(id) && t.w().frame() < 300) {
    last_x = t.w().by_id(id)->x;
    t.hero().y = t.w().by_id(id)->y;
    t.hero().sp = 0;
    t.step();
  }
  EXPECT_FALSE(t.w().exists(id));
  EXPECT_GT(last_x, 200) << "taken at the hero, not gone past the left edge";
  EXPECT_DOUBLE_EQ(game::globals().life, lives + 1);
  EXPECT_DOUBLE_EQ(t.main().pluslife, lives + 1);
  EXPECT_EQ(t.count("tolk"), 0);
}

// The simulator shows level 2's first extra life on the 40th candy, in the same frame.
TEST(DropInTheSimulator, Level2FirstExtraLife) {
  const std::filesystem::path dir = core_test::fresh_dir();
  const std::string cmd = std::string(ZUBBO_SIM) + " --room level2 --ghost --trace --frames 210 --data-dir " +
                          (dir / "data").string();
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<std::string> candies, pickups;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) {
    const std::string l(buf);
    const std::string candy = " create candy1 ";
    if (const auto at = l.find(candy); at != std::string::npos) candies.push_back(l.substr(at + candy.size()));
    if (l.find(" create bon") != std::string::npos) pickups.push_back(l);
  }
  ASSERT_EQ(::pclose(p), 0);
  ASSERT_GE(candies.size(), 40u);
  ASSERT_EQ(pickups.size(), 1u);
  EXPECT_EQ(pickups[0], "203 create bon1 " + candies[39]);
}

}  // namespace
