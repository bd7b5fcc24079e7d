// What the shop's purchases do in play: steps bought in the shop reach the lives at level
// start, the energy cap at the next launch and the times of the shield, immunity and gun.
#include <gtest/gtest.h>

#include <string>

#include "core/bonus.h"
#include "core/globals.h"
#include "core/play.h"
#include "screens/shop.h"
#include "tests/game/screens_fixture.h"

namespace {

using screens_test::Screens;

double row_y(int row) { return 183 + 115.0 * (row - 1); }

// Buys `times` steps of a row, one tap a frame.
void buy(Screens& s, int row, int times) {
  for (int i = 0; i < times; ++i) s.tap(950, row_y(row));
}

Screens& shop_with_candies(Screens& s, double candys) {
  s.enter("upgrade", [candys](game::General& g) { g.candys = candys; });
  s.run();
  return s;
}

void go_to_level(Screens& s, int n) {
  s.w().goto_room(s.w().room_id("level" + std::to_string(n)));
  s.run();
  ASSERT_EQ(s.w().room_name(), "level" + std::to_string(n));
}

TEST(ShopInPlay, LivesAtLevelStartAreOneAndTheStepsOfTheSecondRow) {
  for (int steps = 0; steps <= 4; ++steps) {
    Screens s;
    shop_with_candies(s, 34800);
    buy(s, 2, steps);
    ASSERT_EQ(s.general().upgr2, steps);
    go_to_level(s, 1);
    EXPECT_EQ(game::globals().life, 1 + steps) << steps << " steps";
  }
}

TEST(ShopInPlay, TheEnergyCapAtTheNextLaunchFollowsTheSavedFirstRow) {
  Screens s;
  shop_with_candies(s, 34800);
  buy(s, 1, 3);
  EXPECT_EQ(s.general().maxenergy, 26);
  EXPECT_EQ(s.general().energy, 26);
  // A new run on the same save file.
  s.enter("menu2");
  s.run();
  EXPECT_EQ(s.general().upgr1, 3);
  EXPECT_EQ(s.general().maxenergy, 26);
  EXPECT_EQ(s.general().energy, 26) << "the reserve is refilled to the cap";
}

TEST(ShopInPlay, ShieldImmunityAndGunLastLongerByThirtyFramesPerStep) {
  Screens s;
  shop_with_candies(s, 34800);
  buy(s, 3, 2);
  buy(s, 4, 1);
  buy(s, 5, 4);
  go_to_level(s, 1);
  // The pickups as the level's drop makes them.
  struct Case {
    const char* kind;
    double code, time;
  };
  for (const Case& c : {Case{"bon3", 3, 360}, Case{"bon5", 5, 330}, Case{"bon11", 11, 370}}) {
    auto* p = dynamic_cast<game::Pickup*>(s.w().create(c.kind, 1300, 100));
    ASSERT_NE(p, nullptr) << c.kind;
    EXPECT_EQ(p->bon, c.code) << c.kind;
    EXPECT_EQ(p->time, c.time) << c.kind;
    p->destroy();
  }
  // Taken by the hero, the shield's icon counts down from the bought time.
  auto* hero = dynamic_cast<game::Hero*>(s.w().first("heroes"));
  auto* m = dynamic_cast<game::Main*>(s.w().first("main"));
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(m, nullptr);
  s.w().create("bon3", hero->x + m->sp, hero->y);
  s.run();
  game::Tolk* icon = nullptr;
  for (rt::Instance* i : s.w().all("tolk"))
    if (auto* t = dynamic_cast<game::Tolk*>(i); t && t->bon == 3) icon = t;
  ASSERT_NE(icon, nullptr) << "the hero took the shield";
  EXPECT_EQ(icon->maxtime, 360);
}

}  // namespace
