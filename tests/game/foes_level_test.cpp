// Whole runs of hand-made courses through the level runner: every enemy kind in one course,
// with and without the shield and the gun, leaves nothing behind; a boss course is won by
// the hero's gun and by the debug key.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/bonus.h"
#include "core/enemies.h"
#include "core/ghost.h"
#include "core/objects.h"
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

// A boss course: the runner makes the boss at the end of the candy path; the hero's gun
// brings it down hit by hit, or the debug key ends it; the big candy it leaves wins.
TEST(FoesInACourse, ABossCourseWonByTheGunAndByShift) {
  for (bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "Shift" : "the gun");
    play_test::Level l("level10", /*contact=*/true);
    rt::World& w = l.w();
    lay_course(*l.lev(), 4000, {{2440, 300, game::obj::vrag1}, {3000, 400, game::obj::vrag2}},
               "boss1", 1438, 334);
    game::globals().life = 5;
    auto* shield = dynamic_cast<game::Tolk*>(w.create("tolk", 74, 204));
    shield->bon = game::bonus_code::shield;  // the boss's shots burst short of the hero
    bool fought = false, hits = false;
    int won_at = -1;
    for (int f = 0; f < 4000 && w.room_name() == "level10"; ++f) {
      shield->time = shield->maxtime = 10000;
      auto* boss = w.first_as<game::Boss>("bosses");
      if (boss && boss->step == 3) {
        fought = true;
        if (shift) {
          l.press(rt::Key::Shift);
          continue;
        }
        // The gunner keeps level with the boss; its shots leave from y + 22.
        l.hero().gun = 1;
        l.hero().y = boss->y - 22;
        l.hero().sp = 0;
        hits = hits || boss->life < 4;
      }
      if (won_at < 0 && l.main().vict == 1) won_at = f;
      l.step();
    }
    EXPECT_TRUE(fought);
    EXPECT_EQ(hits, !shift);
    EXPECT_GE(won_at, 0) << "the big candy was caught";
    EXPECT_EQ(w.room_name(), "victory");
  }
}

}  // namespace
