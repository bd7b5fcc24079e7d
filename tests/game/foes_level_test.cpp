// Whole runs of hand-made courses through the level runner: every enemy kind in one course,
// with and without the shield and the gun, leaves nothing behind; a boss course is won by
// the hero's gun and by the debug key.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/bonus.h"
#include "core/enemies.h"
#include "core/ghost.h"
#include "core/objects.h"
#include "tests/game/boss_fight.h"
#include "tests/game/play_fixture.h"

namespace {

struct Row {
  double x, y;
  int number;
};

// Puts a course into the room's level object in place of its own: a flat candy path from
// x 1444 to `length`, the rows, and the end object.
void lay_course(game::LevelObject& lev, double length, const std::vector<Row>& rows,
                const std::string& end_kind, double end_x, double end_y) {
  lev.built = true;
  lev.bonuses = 0;  // no pickups: only the course's own rows come
  lev.xxx.clear();
  lev.yyy.clear();
  lev.nam.clear();
  for (const Row& r : rows) {
    lev.xxx.push_back(r.x);
    lev.yyy.push_back(r.y);
    lev.nam.push_back(r.number);
  }
  lev.counter = static_cast<double>(rows.size());
  lev.path_x = {1444, length};
  lev.path_y = {360, 360};
  lev.end_kind = end_kind;
  lev.end_x = end_x;
  lev.end_y = end_y;
}

// The kinds an enemy leaves flying or playing.
const char* const kFoeKinds[] = {"vrag1", "vrag2", "vrag3", "vrag4", "vrag5", "vrag6", "vrag7",
                                 "bul1",  "bul2",  "bul3",  "bul6",  "bul7",  "bul8",  "bul9",
                                 "vrag2b", "vrag3b", "vrag4b", "bossb", "boom"};

int foes(rt::World& w) {
  int n = 0;
  for (const char* k : kFoeKinds) n += w.count(k);
  return n;
}

// Every live instance but what the course and the hero make on their own account: the
// candies, which the course lays to its end, their floating texts and the hero's shots.
int live_but_candies(rt::World& w) {
  int n = 0;
  for (int number = 0; number < 200; ++number) {
    const rt::KindDef* def = w.kind_def(number);
    if (!def) continue;
    const std::string& k = def->name;
    if (k == "candy1" || k == "candy0" || k == "plusing" || k == "hero_bul") continue;
    n += w.count(k);
  }
  return n;
}

// Every enemy kind, several times, high and low, some due at the same distance.
std::vector<Row> every_enemy() {
  std::vector<Row> rows;
  double x = 2440;
  for (int round = 0; round < 3; ++round) {
    for (int n = game::obj::vrag1; n <= game::obj::vrag7; ++n) {
      rows.push_back({x, 120.0 + 70 * ((n + round) % 7), n});
      if (n % 2 == 0) rows.push_back({x, 600, n});
      x += 320;
    }
  }
  return rows;
}

// No enemy, shot, overlay or explosion outlives its bounds: after the whole course the
// count of live instances is what it was before the first enemy came.
TEST(FoesInACourse, NothingOutlivesItsBounds) {
  struct Case {
    const char* what;
    bool shield_and_gun;  // the hero meets them, shielded and firing
  };
  for (const Case& c : {Case{"flying through", false}, Case{"shield and gun", true}}) {
    SCOPED_TRACE(c.what);
    play_test::Level l("level7", /*contact=*/c.shield_and_gun);
    rt::World& w = l.w();
    lay_course(*l.lev(), 16000, every_enemy(), "candy0", 1600, 360);
    game::Tolk* shield = nullptr;
    if (c.shield_and_gun) {
      shield = dynamic_cast<game::Tolk*>(w.create("tolk", 74, 204));
      shield->bon = game::bonus_code::shield;
      l.hero().gun = 1;
    }
    int before = -1;
    int most = 0;
    std::map<std::string, int> seen;
    // The course runs until the runner makes its end object, long after the last row.
    for (int f = 0; f < 2000 && l.lev()->ending == 1; ++f) {
      if (shield) shield->time = shield->maxtime = 10000;
      l.hero().y = 200 + 200 * ((f / 90) % 3);  // up and down through the rows
      const int foes_before = foes(w);
      const int live = live_but_candies(w);
      l.step();
      if (before < 0 && foes_before == 0 && foes(w) > 0) before = live;
      most = std::max(most, foes(w));
      for (const char* k : kFoeKinds) seen[k] += w.count(k) > 0 ? 1 : 0;
    }
    ASSERT_EQ(l.lev()->ending, 0) << "the course ran to its end";
    ASSERT_GE(before, 0);
    EXPECT_GT(most, 10);
    for (const char* k : {"vrag1", "vrag5", "bul1", "bul2", "bul3", "bul6", "bul7", "vrag2b",
                          "vrag3b", "vrag4b"}) {
      EXPECT_GT(seen[k], 0) << k << " never appeared";
    }
    if (c.shield_and_gun) {
      EXPECT_GT(seen["boom"], 0);
    }
    EXPECT_EQ(foes(w), 0);
    EXPECT_EQ(live_but_candies(w), before);
  }
}

// Runs a boss level to its end: the hero flies through everything until its boss has
// settled, then meets things, shielded (the boss's shots burst short of it) with five lives.
// Either the debug key ends the fight, or the hero's gun does, the gunner keeping level
// with the boss. The big candy the boss leaves wins the level.
struct BossRun {
  bool fought = false, hit = false, won = false;
};
BossRun run_boss_level(play_test::Level& l, const std::string& room, bool shift) {
  rt::World& w = l.w();
  BossRun r;
  boss_fight::Fight fight;
  for (int f = 0; f < 8000 && w.room_name() == room; ++f) {
    if (fight.frame(w, !shift) && shift) {
      l.press(rt::Key::Shift);
      continue;
    }
    r.won = r.won || l.main().vict == 1;
    l.step();
  }
  r.fought = fight.fought;
  r.hit = fight.hit;
  return r;
}

// A boss course: the runner makes the boss at the end of the candy path; the hero's gun
// brings it down hit by hit, or the debug key ends it; the big candy it leaves wins.
TEST(FoesInACourse, ABossCourseWonByTheGunAndByShift) {
  for (bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "Shift" : "the gun");
    play_test::Level l("level10");
    lay_course(*l.lev(), 4000, {{2440, 300, game::obj::vrag1}, {3000, 400, game::obj::vrag2}},
               "boss1", 1438, 334);
    const BossRun r = run_boss_level(l, "level10", shift);
    EXPECT_TRUE(r.fought);
    EXPECT_EQ(r.hit, !shift);
    EXPECT_TRUE(r.won) << "the big candy was caught";
    EXPECT_EQ(l.w().room_name(), "victory");
  }
}

// ---- the levels that hold them (skipped while a level has no data) ----

// The first row of an object number in a level's spawn table, or -1.
int first_row(const game::LevelObject& lev, int number) {
  for (std::size_t k = 0; k < lev.nam.size(); ++k) {
    if (static_cast<int>(lev.nam[k]) == number) return static_cast<int>(k);
  }
  return -1;
}

// Runs until the first instance of `kind` exists; null when none came in `limit` frames.
rt::Instance* run_to_first(play_test::Level& l, const std::string& kind, int limit = 6000) {
  for (int f = 0; f < limit; ++f) {
    l.step();
    if (rt::Instance* i = l.w().first(kind)) return i;
  }
  return nullptr;
}

TEST(FoesInTheLevels, Level7sFirstDrifter) {
  if (!game::level_record(7)) GTEST_SKIP() << "level 7 has no data yet";
  play_test::Level l("level7");
  const int row = first_row(*l.lev(), game::obj::vrag1);
  ASSERT_GE(row, 0);
  rt::Instance* e = run_to_first(l, "vrag1");
  ASSERT_NE(e, nullptr);
  const auto k = static_cast<std::size_t>(row);
  // Where its row puts it: x 1400 less the counter's lead over the row's distance.
  EXPECT_DOUBLE_EQ(e->x, 1400 - (l.lev()->rast - l.lev()->xxx[k]));
  EXPECT_DOUBLE_EQ(e->y, l.lev()->yyy[k]);
  const int id = e->id();
  int steps = 0;
  while (l.w().exists(id) && steps < 200) {
    const double x = e->x;
    l.step();
    ++steps;
    if (l.w().exists(id)) {
      ASSERT_NEAR(e->x, x - 22, 1e-9) << "step " << steps;
    } else {
      EXPECT_LT(x - 22, -500) << "gone only below the course";
    }
  }
  EXPECT_FALSE(l.w().exists(id));
}

TEST(FoesInTheLevels, Level12sFirstShooter) {
  if (!game::level_record(12)) GTEST_SKIP() << "level 12 has no data yet";
  play_test::Level l("level12");
  auto* s = dynamic_cast<game::Shooter*>(run_to_first(l, "vrag2"));
  ASSERT_NE(s, nullptr);
  const int id = s->id();
  int hold = 0, fire = 0, turn = 0, gone = 0;
  const int shots_before = l.w().count("bul1");
  for (int f = 1; f <= 400 && !gone; ++f) {
    l.step();
    if (!l.w().exists(id)) {
      gone = f;
      break;
    }
    if (!hold && s->part == 2) {
      hold = f;
      EXPECT_DOUBLE_EQ(s->x, game::kHoldX);
    }
    if (hold && !fire && l.w().count("bul1") > shots_before) fire = f;
    if (!turn && s->part == 3) turn = f;
  }
  ASSERT_GT(hold, 0);
  EXPECT_LE(hold, 11);
  EXPECT_EQ(fire - hold, 48);
  EXPECT_EQ(turn - fire, 39);
  EXPECT_EQ(gone - turn, 110);  // gone in its 111th retreat step
}

// World four's first poison shooter (level 33) and first wavy shooter (level 37), in their
// own courses: each comes where its row puts it, holds at x 1180 and fires one shot of its
// kind; the poison shot flies left at the hero, the wavy one left while it swings up and
// down. The hero is a ghost, so the course runs on to them.
TEST(FoesInTheLevels, WorldFoursFirstPoisonAndWavyShooters) {
  struct Case {
    int level;
    const char* kind;
    int number;
    const char* shot;
  };
  const Case cases[] = {{33, "vrag6", game::obj::vrag6, "bul6"}, {37, "vrag7", game::obj::vrag7, "bul7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    if (!game::level_record(c.level)) {
      std::cout << "level " << c.level << " has no data yet\n";
      continue;
    }
    const bool ghost = game::g_ghost;
    game::g_ghost = true;
    play_test::Level l("level" + std::to_string(c.level));
    const int row = first_row(*l.lev(), c.number);
    ASSERT_GE(row, 0);
    auto* s = dynamic_cast<game::Shooter*>(run_to_first(l, c.kind));
    ASSERT_NE(s, nullptr);
    const auto k = static_cast<std::size_t>(row);
    EXPECT_DOUBLE_EQ(s->x, 1400 - (l.lev()->rast - l.lev()->xxx[k]));
    EXPECT_DOUBLE_EQ(s->y, l.lev()->yyy[k]);
    const int id = s->id();
    bool held = false;
    rt::Instance* shot = nullptr;
    for (int f = 0; f < 200 && !shot && l.w().exists(id); ++f) {
      l.step();
      held = held || (s->part == 2 && s->x == game::kHoldX);
      shot = l.w().first(c.shot);
    }
    EXPECT_TRUE(held);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(l.w().count(c.shot), 1);
    const int sid = shot->id();
    double x = shot->x, y = shot->y;
    bool rose = false, fell = false;
    for (int f = 0; f < 60; ++f) {
      l.step();
      if (!l.w().exists(sid)) break;
      EXPECT_LT(shot->x, x) << "frame " << f;
      rose = rose || shot->y < y;
      fell = fell || shot->y > y;
      x = shot->x;
      y = shot->y;
    }
    if (std::string(c.shot) == "bul7") {
      EXPECT_TRUE(rose && fell) << "the wavy shot swings both ways";
    }
    game::g_ghost = ghost;
  }
}

TEST(FoesInTheLevels, BossLevelsWonByShiftAndByTheGun) {
  for (int level : {10, 20, 40}) {
    for (bool shift : {true, false}) {
      SCOPED_TRACE("level " + std::to_string(level) + (shift ? " Shift" : " gun"));
      if (!game::level_record(level)) {
        std::cout << "level " << level << " has no data yet\n";
        continue;
      }
      const std::string room = "level" + std::to_string(level);
      play_test::Level l(room);
      const BossRun r = run_boss_level(l, room, shift);
      EXPECT_TRUE(r.fought);
      EXPECT_EQ(r.hit, !shift);
      EXPECT_TRUE(r.won);
      EXPECT_EQ(l.w().room_name(), "victory");
    }
  }
  if (!game::level_record(10) && !game::level_record(20) && !game::level_record(40)) {
    GTEST_SKIP() << "no boss level has data yet";
  }
}

}  // namespace
