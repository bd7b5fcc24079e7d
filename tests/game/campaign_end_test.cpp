// The campaign's end, played through: level 50 from its room with its own data, its boss
// shot down by the hero's gun and the big candy caught. The first win marks the winner
// without raising the reached level and leads from the victory screen to the winner
// screen, which saves the mark. (A later win's way to the map, and the hand-over's table,
// are the result screens' and the head-up display's own tests.)
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "core/ghost.h"
#include "levels/level.h"
#include "tests/game/boss_fight.h"
#include "tests/game/screens_fixture.h"

namespace {

using screens_test::Screens;

struct Played {
  long long boss_frame = -1;  // the world's frame in which the boss was made
  int runner_made_after = 0;  // candies, walls and enemies made after it
  bool hit = false;
};

// Plays level 50 until its room ends, the boss brought down by the hero's gun.
Played play_level50(Screens& s) {
  rt::World& w = s.w();
  Played p;
  boss_fight::Fight fight;
  game::g_ghost = true;
  for (int frame = 0; frame < 9000 && w.room_name() == "level50"; ++frame) {
    if (p.boss_frame < 0 && w.first("bosses")) p.boss_frame = w.frame();
    fight.frame(w, true);
    s.run();
  }
  game::g_ghost = false;
  p.hit = fight.hit;
  for (const std::string& line : s.trace) {
    std::istringstream in(line);
    long long at = 0;
    std::string what, kind;
    if (!(in >> at >> what >> kind) || what != "create" || at <= p.boss_frame) continue;
    if (kind == "candy1" || kind.rfind("wall", 0) == 0 || kind.rfind("vrag", 0) == 0) ++p.runner_made_after;
  }
  return p;
}

TEST(CampaignEnd, TheFirstWinOfLevel50LeadsToTheWinnerScreen) {
  if (!game::level_record(50)) GTEST_SKIP() << "level 50 has no data yet";
  Screens s;
  s.enter("level50", [](game::General& g) { g.level = 50; });
  s.run();
  rt::Input in = s.w().input();
  in.key_pressed[static_cast<int>(rt::Key::Enter)] = true;  // the last level has no next room
  s.w().set_input(in);
  s.run();
  in.key_pressed[static_cast<int>(rt::Key::Enter)] = false;
  s.w().set_input(in);
  ASSERT_EQ(s.w().room_name(), "level50");

  const Played f = play_level50(s);
  EXPECT_EQ(f.boss_frame, 1224) << "boss5 comes in the level object's step 1224";
  EXPECT_NE(std::find(s.trace.begin(), s.trace.end(), "1224 create boss5 1438 334"), s.trace.end());
  EXPECT_TRUE(f.hit) << "the gun brought the boss down";
  EXPECT_EQ(f.runner_made_after, 0) << "the runner makes nothing after the boss";
  ASSERT_EQ(s.w().room_name(), "victory");
  game::General& g = s.general();
  EXPECT_EQ(g.win, 2);
  EXPECT_EQ(g.level, 50);
  EXPECT_EQ(g.getbonus, 0);
  EXPECT_EQ(g.bonuses, 0);
  EXPECT_TRUE(screens_test::saved(s.save_text(), "level", "50"));
  EXPECT_FALSE(screens_test::saved(s.save_text(), "win", "1"));

  s.run(20);
  const int clicks = s.clicks();
  s.tap(640, 628);  // continue
  ASSERT_EQ(s.w().room_name(), "winner");
  EXPECT_EQ(s.clicks(), clicks) << "silently";
  EXPECT_EQ(g.win, 1);
  s.run();
  EXPECT_TRUE(screens_test::saved(s.save_text(), "win", "1"));
  EXPECT_TRUE(screens_test::saved(s.save_text(), "level", "50"));
}

}  // namespace
