// The screens after a level: the victory display and its three ways on, the defeat
// screen's paid retry and map button, the new card, and the winner screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/play.h"
#include "tests/game/screens_fixture.h"

namespace {

using screens_test::Screens;
using Layer = rt::HeadlessRenderer::Layer;
using core_test::Written;

// Screen positions where the tests press and release. The defeat drawing test also measures the
// cost text from the retry pair, so a moved button changes what is expected there too: 800 + 45 =
// 845 across and 612 - 13 = 599 down.
constexpr double kContinueX = 640, kContinueY = 628;  // but2
constexpr double kRetryX = 800, kRetryY = 612;        // but4
constexpr double kMapX = 470, kMapY = 612;            // but3

// ---- victory ----

TEST(Victory, ShowsTheCandiesOfTheWonLevelFadingIn) {
  struct Case {
    double collect;
    const char* text;
  };
  // The zero case makes sure that a win with nothing collected still shows a "0" instead of an
  // empty text.
  for (const Case c : {Case{37, "37"}, Case{0, "0"}}) {
    Screens s;
    s.enter("victory", [c](game::General& g) { g.collect = c.collect; });
    auto* stat = s.first<game::Stat>("stat");
    // No frame has run yet, so the text and the victory sound must already come with the room's
    // entry.
    EXPECT_EQ(stat->text, c.text);
    EXPECT_EQ(s.plays("victory_so"), 1);
    s.run(10);
    // Ten frames at 0.05 each give 0.5. The tolerance is there because repeated adding of 0.05 is
    // not exact in binary.
    EXPECT_NEAR(stat->alpha, 0.5, 1e-9);
    // Four glow copies at a fifth of the alpha, then the count itself, all in the fill colour.
    std::vector<rt::DrawCmd> count;
    // Picking by text leaves out whatever else the room writes. The order of drawing is kept, so
    // indexes 0 to 3 are the glow and index 4 is the count on top.
    for (const rt::DrawCmd& t : s.drawn(Layer::Room, rt::CmdType::Text))
      if (t.text == c.text) count.push_back(t);
    ASSERT_EQ(count.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(count[static_cast<size_t>(i)].alpha, 0.1, 1e-9);
    EXPECT_NEAR(count[4].alpha, 0.5, 1e-9);
    EXPECT_EQ(count[4].x, stat->x - 3);
    EXPECT_EQ(count[4].y, stat->y - 25);
    for (const rt::DrawCmd& t : count) EXPECT_EQ(t.color, game::kFillColor);
    // The backdrop is opaque from the start.
    const auto back = s.drawn_sprite(Layer::Room, "back1_s");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].alpha, 1);
    s.run(10);
    EXPECT_DOUBLE_EQ(stat->alpha, 1);
  }
}

// One row of the continue table: the two flags before the tap, then the room reached, both flags
// afterwards and the number of click sounds.
struct Way {
  double win, getbonus;
  const char* room;
  double win_after, getbonus_after;
  int clicks;
};

TEST(Victory, ContinueLeadsToWinnerNewCardOrMap) {
  // The rows fix the order of the checks. A win of 2 is looked at before getbonus, so {2, 1}
  // reaches the winner screen and keeps its flag at 1; a win of 0 or 1 leaves the choice to
  // getbonus, which is cleared on the way to the new card.
  const Way cases[] = {
      {2, 0, "winner", 1, 0, 0},   // the first win of level 50: silently to the winner screen
      {2, 1, "winner", 1, 1, 0},   // ... leaving the new-card flag alone
      {0, 1, "newcard", 0, 0, 1},  // a new bonus tier
      {1, 1, "newcard", 1, 0, 1}, {0, 0, "map", 0, 0, 1}, {1, 0, "map", 1, 0, 1},
  };
  for (const Way& c : cases) {
    Screens s;
    s.enter("victory", [c](game::General& g) {
      g.win = c.win;
      g.getbonus = c.getbonus;
      // The new card room builds its sprite name from this number, so the rows that lead there
      // need a tier that has a card.
      g.bonuses = 3;
    });
    s.run();
    s.tap(kContinueX, kContinueY);
    SCOPED_TRACE(std::string(c.room) + " win " + rt::num_to_text(c.win));
    EXPECT_EQ(s.w().room_name(), c.room);
    EXPECT_EQ(s.general().win, c.win_after);
    EXPECT_EQ(s.general().getbonus, c.getbonus_after);
    EXPECT_EQ(s.clicks(), c.clicks);
  }
}

TEST(Victory, WinnerMarkTurnsToOneBeforeTheWinnerScreenWritesIt) {
  Screens s;
  s.enter("victory", [](game::General& g) { g.win = 2; });
  s.run();
  s.tap(kContinueX, kContinueY);
  ASSERT_EQ(s.w().room_name(), "winner");
  EXPECT_EQ(s.general().win, 1);
  // The match covers the value as well as the key, so a mark still written as 2 would leave this
  // count at 0.
  EXPECT_EQ(std::count(s.writes.begin(), s.writes.end(), Written{"main", "win", "1"}), 1);
}

// ---- defeat ----

TEST(Defeat, RetrySpendsOneEnergyAndStartsTheLostLevelTwentyFramesLater) {
  Screens s;
  // lev holds a room id, not a level number, so it has to be looked up in the world.
  s.enter("lose", [](game::General& g) { g.lev = g.world().room_id("level3"); });
  s.run(3);
  auto* retry = s.first<game::But4>("but4");
  double energy_after_release = -1;
  // Energy is sampled right after the release is handled, because the refill can restore the spent
  // unit soon afterwards: the next test finds 20 again.
  s.after_releases([&] { energy_after_release = s.general().energy; });
  ASSERT_EQ(s.general().energy, 20);
  s.tap(kRetryX, kRetryY);
  EXPECT_EQ(energy_after_release, 19);
  EXPECT_EQ(retry->block, 1);
  EXPECT_EQ(s.clicks(), 1);
  auto* cost = s.first<game::FloatText>("minusing");
  ASSERT_NE(cost, nullptr);
  EXPECT_EQ(cost->monet, 1);
  EXPECT_EQ(cost->text(), "-1");
  EXPECT_EQ(cost->xstart, 980);
  EXPECT_EQ(cost->ystart, 130);
  // Checked on both sides of the limit: 19 frames after the tap the defeat screen still stands,
  // and the 20th changes the room.
  s.run(19);
  EXPECT_EQ(s.w().room_name(), "lose");
  s.run();
  EXPECT_EQ(s.w().room_name(), "level3");
  EXPECT_EQ(s.clicks(), 1);
}

TEST(Defeat, AfterAPaidRetryBothButtonsAreDead) {
  Screens s;
  s.enter("lose", [](game::General& g) { g.lev = g.world().room_id("level2"); });
  s.run(3);
  s.tap(kRetryX, kRetryY);
  auto* retry = s.first<game::But4>("but4");
  auto* map = s.first<game::But3>("but3");
  // These presses fall inside the wait before the paid retry starts. A blocked button must not
  // even take its pressed look.
  s.press(kRetryX, kRetryY);
  EXPECT_EQ(retry->frame, 0);
  EXPECT_EQ(retry->size, 1);
  s.release(kRetryX, kRetryY);
  s.press(kMapX, kMapY);
  EXPECT_EQ(map->frame, 0);
  s.release(kMapX, kMapY);
  EXPECT_EQ(s.clicks(), 1);
  EXPECT_EQ(s.w().room_name(), "lose");
  EXPECT_EQ(s.general().energy, 20);  // refilled; no second retry was paid
  s.run(20);
  EXPECT_EQ(s.w().room_name(), "level2");
}

TEST(Defeat, RetryPressShowsItsPressedFrameAndScale) {
  Screens s;
  s.enter("lose");
  s.run();
  auto* retry = s.first<game::But4>("but4");
  s.press(kRetryX, kRetryY);
  EXPECT_EQ(retry->frame, 1);
  EXPECT_EQ(retry->size, 0.9);
  // Leaving the button before the release cancels the press: the look goes back to normal, and
  // block at 0 shows that no retry was started.
  s.drag(640, 100);
  s.release(640, 100);
  EXPECT_EQ(retry->frame, 0);
  EXPECT_EQ(retry->size, 1);
  EXPECT_EQ(retry->block, 0);
}

TEST(Defeat, RetryWithTooLittleEnergyIsRefusedSilently) {
  Screens s;
  s.enter("lose", [](game::General& g) {
    // The maximum is lowered too; otherwise the refill could lift the energy to the retry's cost
    // of 1 before the tap.
    g.maxenergy = 0;
    g.energy = 0;
    g.lev = g.world().room_id("level1");
  });
  s.run();
  s.tap(kRetryX, kRetryY);
  EXPECT_EQ(s.first<game::But4>("but4")->block, 0);
  EXPECT_EQ(s.clicks(), 0);
  EXPECT_EQ(s.first<game::FloatText>("minusing"), nullptr);
  // Longer than the 20 frame delay of a paid retry, so a wrongly started one would have left the
  // room by now.
  s.run(30);
  EXPECT_EQ(s.w().room_name(), "lose");
}

TEST(Defeat, MapButtonActsOnAnyReleaseOverIt) {
  Screens s;
  s.enter("lose");
  s.run();
  s.press(640, 100);
  s.drag(kMapX, kMapY);
  s.release(kMapX, kMapY);
  EXPECT_EQ(s.w().room_name(), "map");
  EXPECT_EQ(s.clicks(), 1);
}

TEST(Defeat, DrawsBannerEnergyBarCandiesAndCost) {
  Screens s;
  s.enter("lose", [](game::General& g) { g.candys = 1234; });
  s.run(4);
  const auto banner = s.drawn_sprite(Layer::Room, "levlos_s");
  ASSERT_EQ(banner.size(), 1u);
  EXPECT_EQ(banner[0].x, 640);
  // Four frames at 0.05 each.
  EXPECT_NEAR(banner[0].alpha, 0.2, 1e-9);  // fading in with the button
  EXPECT_EQ(s.drawn_sprite(Layer::Room, "scrr_s").size(), 1u);
  std::vector<rt::DrawCmd> total, cost;
  for (const rt::DrawCmd& t : s.drawn(Layer::Room, rt::CmdType::Text)) {
    if (t.text == "1234") total.push_back(t);
    if (t.text == "-1") cost.push_back(t);
  }
  // Four glow copies and the text itself, as in the victory count; index 4 is the one drawn last.
  ASSERT_EQ(total.size(), 5u);
  EXPECT_EQ(total[4].x, 190);
  EXPECT_EQ(total[4].y, 60);
  EXPECT_EQ(total[4].halign, rt::HAlign::Right);
  ASSERT_EQ(cost.size(), 5u);
  EXPECT_EQ(cost[4].x, kRetryX + 45);
  EXPECT_EQ(cost[4].y, kRetryY - 13);
}

// ---- new card ----

TEST(NewCard, GrowsForTwentyFramesThenBurstsOnce) {
  Screens s;
  s.enter("newcard", [](game::General& g) { g.bonuses = 3; });
  auto* card = s.first<game::Card>("card");
  EXPECT_EQ(card->text, "card3_s");
  EXPECT_EQ(card->sprite, s.w().assets().sprite_id("card3_s"));
  EXPECT_EQ(card->xscale, 0);
  // The scale grows from 0 by 0.05 a frame and is full after 20. Sname stays rt::kNone until the
  // following frame creates the particle system.
  s.run(20);
  EXPECT_NEAR(card->xscale, 1, 1e-9);
  EXPECT_EQ(card->Sname, rt::kNone);
  s.run();
  ASSERT_NE(card->Sname, rt::kNone);
  EXPECT_EQ(s.w().particle_count(card->Sname), 10);
  const int system = card->Sname;
  // The same system with still 10 particles shows that the burst is not repeated, and that its
  // particles outlive these 30 frames.
  s.run(30);
  EXPECT_EQ(card->Sname, system);
  EXPECT_EQ(s.w().particle_count(system), 10);
}

TEST(NewCard, EveryTierHasItsCard) {
  rt::AssetTable assets;
  game::install_assets(assets);
  for (int tier = 1; tier <= 9; ++tier)
    EXPECT_NE(assets.sprite_id("card" + std::to_string(tier) + "_s"), rt::kNone) << tier;
}

TEST(NewCard, HoldingKeyOneShowsTheCardsSpriteName) {
  Screens s;
  s.enter("newcard", [](game::General& g) { g.bonuses = 7; });
  s.run();
  s.hold_key(rt::Key::One, true);
  // One message for each frame the key is held gives 3; the two frames after letting go must add
  // none.
  s.run(3);
  s.hold_key(rt::Key::One, false);
  s.run(2);
  const auto& m = s.hb().platform.messages();
  EXPECT_EQ(std::count(m.begin(), m.end(), "card7_s"), 3);
}

TEST(NewCard, ContinueGoesToTheMap) {
  Screens s;
  s.enter("newcard", [](game::General& g) { g.bonuses = 1; });
  s.run();
  // The press lands away from the button on purpose: a release over it is enough.
  s.press(100, 100);
  s.release(640, 638);
  EXPECT_EQ(s.w().room_name(), "map");
  EXPECT_EQ(s.clicks(), 1);
}

// ---- winner ----

// The winner screen's way on goes to the map on any release over it, the first frame's
// included, and only after its room's entry has written the mark.
TEST(Winner, GoesOnToTheMapOnlyWithItsMarkSaved) {
  struct Case {
    const char* what;
    int wait;
    bool press_elsewhere;
  };
  for (const Case c : {Case{"tapped in the first frame", 0, false},
                       Case{"tapped once shown", 30, false},
                       Case{"pressed elsewhere, released over it", 30, true}}) {
    Screens s;
    s.enter("winner", [](game::General& g) { g.win = 1; });  // as the victory's continue left it
    // With a wait of 0 no frame runs here, so the tap meets the room in its first frame.
    s.run(c.wait);
    const rt::Instance* go = s.w().first("but_winner");
    ASSERT_NE(go, nullptr) << c.what;
    if (c.press_elsewhere) {
      s.press(100, 100);
      s.release(go->x, go->y);
    } else {
      s.tap(go->x, go->y);
    }
    EXPECT_EQ(s.w().room_name(), "map") << c.what;
    EXPECT_EQ(s.clicks(), 1) << c.what;
    EXPECT_TRUE(screens_test::saved(s.save_text(), "win", "1")) << c.what;
    // In the trace the mark's write comes before the room change.
    const auto at = [&](const std::string& tail) {
      for (size_t i = 0; i < s.trace.size(); ++i) {
        const std::string& l = s.trace[i];
        if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) return i;
      }
      return s.trace.size();
    };
    EXPECT_LT(at("ini main win 1"), at("room map")) << c.what;
    // Needed beside the order check: if the room change were absent, its index would be the
    // trace's size and the comparison above would pass on the mark alone.
    EXPECT_LT(at("room map"), s.trace.size()) << c.what;
  }
}

TEST(Winner, WritesTheWinnerMarkOnceAndStays) {
  Screens s;
  s.enter("winner");
  s.run(120);
  // The first count takes writes of the key with any value, the second only those with value 1.
  // Both being 1 means a single write with the right value over 120 frames.
  EXPECT_EQ(std::count_if(s.writes.begin(), s.writes.end(),
                          [](const Written& w) { return w.key == "win"; }),
            1);
  EXPECT_EQ(std::count(s.writes.begin(), s.writes.end(), Written{"main", "win", "1"}), 1);
  EXPECT_EQ(s.plays("victory_so"), 1);
  EXPECT_EQ(s.w().room_name(), "winner");
  EXPECT_TRUE(screens_test::saved(s.save_text(), "win", "1"));
}

}  // namespace
