// The main road as a new player walks it, from the first room with scripted input:
// title, main menu, map, level 1, then won (victory, new card, map) or lost (defeat
// screen, map). The trace shows every room change and every save write.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/play.h"
#include "tests/game/screens_fixture.h"

namespace {

using screens_test::Screens;

// Room changes and save writes of the trace, without their frame numbers.
std::vector<std::string> road(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  for (const std::string& line : trace) {
    const std::string what = line.substr(line.find(' ') + 1);
    if (what.rfind("room ", 0) == 0) out.push_back(what);
    // The energy clock's writes come every 30 frames; they are not this road's.
    if (what.rfind("ini ", 0) == 0 && what.find(" starttime ") == std::string::npos &&
        what.find(" time ") == std::string::npos && what.find(" energy ") == std::string::npos) {
      out.push_back(what);
    }
  }
  return out;
}

TEST(MainRoad, FromTheTitleToLevelOneAndBackToTheMap) {
  Screens s;
  rt::World& w = s.launch();
  s.run_until_room("menu", 200);
  ASSERT_EQ(w.room_name(), "menu");
  s.run(21);  // the title lands and shows its play button
  s.tap(640, 550);
  ASSERT_EQ(w.room_name(), "menu2");
  s.run(5);
  s.tap(640, 262);  // map
  ASSERT_EQ(w.room_name(), "map");
  s.run(2);
  ASSERT_EQ(s.general().lev_cost, 1);
  s.press(1050, 607);  // play
  s.release(1050, 607);
  ASSERT_EQ(w.room_name(), "level1");
  EXPECT_EQ(s.general().energy, 19);
  s.run(30);

  // Level 1 won: the result hand-over as the level controller makes it at the end of its
  // zoom (the tier of level 2 is new, so the new card comes next).
  game::General& g = s.general();
  game::globals().candys = g.candys + 12;
  g.bonuses = 1;
  g.getbonus = 1;
  g.level = 2;
  g.candys = game::globals().candys;
  if (game::Main* m = game::find_main(w)) m->collect = 12;
  g.collect = 12;
  game::save_result(w, true);
  w.goto_room(w.room_id("victory"));
  s.run();
  ASSERT_EQ(w.room_name(), "victory");
  s.run(20);
  s.tap(640, 628);  // continue
  ASSERT_EQ(w.room_name(), "newcard");
  s.run(25);
  s.tap(640, 638);  // continue
  ASSERT_EQ(w.room_name(), "map");
  s.run(2);
  EXPECT_EQ(s.general().lev_cost, 1);  // level 2 is preselected: it costs 1
  EXPECT_EQ(s.first<game::Counting>("counting")->room_now, w.room_id("level2"));

  const std::vector<std::string> want = {
      "room logo",          "room menu",        "room menu2",   "room map",     "room level1",
      "ini main candys 12", "ini main level 2", "room victory", "room newcard", "room map"};
  EXPECT_EQ(road(s.trace), want);
  EXPECT_TRUE(screens_test::saved(s.save_text(), "level", "2"));

  // The whole trace, for a look.
  std::ofstream out(s.dir() + "/trace.txt");
  for (const std::string& line : s.trace) out << line << "\n";
}

// The other way back: level 1 lost for real (the Left Arrow debug key takes every life),
// the defeat screen, and its map button.
TEST(MainRoad, FromTheTitleToALostLevelOneAndBackToTheMap) {
  Screens s;
  rt::World& w = s.launch();
  s.run_until_room("menu", 200);
  ASSERT_EQ(w.room_name(), "menu");
  s.run(21);
  s.tap(640, 550);  // play
  ASSERT_EQ(w.room_name(), "menu2");
  s.run(5);
  s.tap(640, 262);  // map
  ASSERT_EQ(w.room_name(), "map");
  s.run(2);
  s.tap(1050, 607);  // play: level 1 is preselected
  ASSERT_EQ(w.room_name(), "level1");
  s.run(30);

  rt::Input in = w.input();
  in.key_pressed[static_cast<int>(rt::Key::Left)] = true;
  w.set_input(in);
  s.run();
  in.key_pressed[static_cast<int>(rt::Key::Left)] = false;
  w.set_input(in);
  s.run_until_room("lose", 400);
  ASSERT_EQ(w.room_name(), "lose");
  EXPECT_EQ(s.general().lev, w.room_id("level1"));  // the retry would go back there
  s.run(20);
  const rt::Instance* to_map = w.first("but3");
  ASSERT_NE(to_map, nullptr);
  s.tap(to_map->x, to_map->y);
  ASSERT_EQ(w.room_name(), "map");
  s.run(2);
  EXPECT_EQ(s.first<game::Counting>("counting")->room_now, w.room_id("level1"));

  // The defeat banks and writes the candy total only; the reached level stays unwritten.
  const std::string candys = "ini main candys " + rt::num_to_text(s.general().candys);
  const std::vector<std::string> want = {"room logo", "room menu",   "room menu2", "room map",
                                         "room level1", candys,      "room lose",  "room map"};
  EXPECT_EQ(road(s.trace), want);
  EXPECT_TRUE(screens_test::saved(s.save_text(), "candys", rt::num_to_text(s.general().candys)));
  EXPECT_FALSE(screens_test::saved(s.save_text(), "level", "2"));
}

}  // namespace
