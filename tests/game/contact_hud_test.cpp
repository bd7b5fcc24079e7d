// The head-up display and the level result hand-over: lives, the shrink and the pop, the
// candy count and its icon, the boss's lives, the result zoom, and what the hand-over writes
// to `general` and the save file, in which draw.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "contact_fixture.h"
#include "core/general.h"
#include "core/hud.h"
#include "core/objects.h"

namespace {

using contact_test::Contact;
using core_test::Written;

game::Globals& gl() { return game::globals(); }

// Matches the whole string and keeps draw order. The callers rely on that order: a caption is
// drawn five times, the outline copies first and the fill last, so index 4 is the fill.
std::vector<rt::DrawCmd> texts(Contact& t, const std::string& text) {
  std::vector<rt::DrawCmd> out;
  for (const rt::DrawCmd& c : t.drawn(rt::CmdType::Text)) {
    if (c.text == text) out.push_back(c);
  }
  return out;
}

// Position of a draw command in the last frame's log, -1 when absent.
int draw_index(Contact& t, int sprite) {
  const auto& log = t.g.hb().renderer.last_frame();
  for (std::size_t i = 0; i < log.size(); ++i) {
    // The first match wins, so for a sprite drawn several times this is the position of its
    // earliest copy.
    if (log[i].cmd.type == rt::CmdType::Sprite && log[i].cmd.sprite == sprite) return static_cast<int>(i);
  }
  return -1;
}

// ---- lives ----

TEST(HudLives, OneIconALifeFromTheRight) {
  // With 0 lives the icon list must be empty and the position loop below doesn't run.
  for (int lives : {0, 1, 5}) {
    SCOPED_TRACE(lives);
    Contact t;
    gl().life = lives;
    t.frame();
    const auto icons = t.drawn_sprite("life1_s");
    ASSERT_EQ(icons.size(), static_cast<std::size_t>(lives));
    for (int i = 0; i < lives; ++i) {
      // Five lives stand at x 1180, 1100, 1020, 940 and 860, so losing one never moves the others.
      EXPECT_DOUBLE_EQ(icons[static_cast<std::size_t>(i)].x, 1180 - 80 * i);
      EXPECT_DOUBLE_EQ(icons[static_cast<std::size_t>(i)].y, 80);
      EXPECT_DOUBLE_EQ(icons[static_cast<std::size_t>(i)].frame, 0);
    }
  }
}

TEST(HudLives, ALostLifeShrinksAtItsPlaceInTenDraws) {
  Contact t;
  gl().life = 3;
  // The wall is met in the first frame of the loop, and that same frame already draws the first
  // shrink step.
  t.at_hero("wall1");
  for (int draw = 1; draw <= 11; ++draw) {
    SCOPED_TRACE(draw);
    t.frame();
    const auto icons = t.drawn_sprite("life1_s");
    if (draw <= 10) {
      ASSERT_EQ(icons.size(), 3u);  // two lives left, and the lost one
      // The third life's own place: 1180 - 80 * 2.
      EXPECT_DOUBLE_EQ(icons[2].x, 1020);
      // Draw 1 is at 0.9 and draw 10 at 0. That last one is invisible but still in the log, so the
      // count falls to two only at draw 11.
      EXPECT_NEAR(icons[2].xscale, 1 - 0.1 * draw, 1e-9);
      EXPECT_NEAR(icons[2].yscale, 1 - 0.1 * draw, 1e-9);
      EXPECT_DOUBLE_EQ(icons[2].alpha, 1);
    } else {
      EXPECT_EQ(icons.size(), 2u);
    }
  }
}

TEST(HudLives, AGainedLifePopsOverItsCopyInTenDraws) {
  Contact t;
  gl().life = 3;
  // Code 2 gives a life: the count goes from 3 to 4 in the first frame of the loop.
  t.pickup("bon1", 2, 300);
  for (int draw = 1; draw <= 11; ++draw) {
    SCOPED_TRACE(draw);
    t.frame();
    const auto icons = t.drawn_sprite("life1_s");
    if (draw <= 10) {
      ASSERT_EQ(icons.size(), 5u);  // four lives and the pop over the fourth
      EXPECT_DOUBLE_EQ(icons[4].x, 940);
      EXPECT_DOUBLE_EQ(icons[3].x, 940);
      // The pop starts at 1.9 and reaches 1.0 in draw 10, the size of the copy beneath it, so
      // dropping it in draw 11 shows no jump.
      EXPECT_NEAR(icons[4].xscale, 2 - 0.1 * draw, 1e-9);
    } else {
      EXPECT_EQ(icons.size(), 4u);
    }
  }
}

// ---- the candy count ----

TEST(HudCandies, TheIconStandsRightOfTheCountByItsDigits) {
  struct Case {
    double candys;
    const char* text;
    double icon_x;
  };
  // The icon's x is 420 plus 10 for each digit: one digit gives 430, two give 440, five give 470.
  for (Case c : {Case{0, "0", 430}, Case{7, "7", 430}, Case{99, "99", 440}, Case{12345, "12345", 470}}) {
    SCOPED_TRACE(c.text);
    Contact t;
    gl().candys = c.candys;
    t.frame();
    const auto icon = t.drawn_sprite("score1_s");
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_DOUBLE_EQ(icon[0].x, c.icon_x);
    EXPECT_DOUBLE_EQ(icon[0].y, 80);
    EXPECT_DOUBLE_EQ(icon[0].xscale, 1);

    const auto copies = texts(t, c.text);
    ASSERT_EQ(copies.size(), 5u);
    // Four outline copies, 3 pixels left, right, above and below of (280, 60), then the fill in
    // the middle. The fill must come last or the outline would cover it.
    const double at[5][2] = {{283, 60}, {277, 60}, {280, 63}, {280, 57}, {280, 60}};
    for (int i = 0; i < 5; ++i) {
      const rt::DrawCmd& d = copies[static_cast<std::size_t>(i)];
      EXPECT_DOUBLE_EQ(d.x, at[i][0]);
      EXPECT_DOUBLE_EQ(d.y, at[i][1]);
      EXPECT_EQ(d.font, t.w().assets().font_id("font0"));
      EXPECT_EQ(d.halign, rt::HAlign::Center);
      EXPECT_EQ(d.color, i < 4 ? game::kOutlineColor : game::kFillColor);
    }
    EXPECT_DOUBLE_EQ(copies[4].alpha, 1);
  }
}

TEST(HudCandies, EachCatchPulsesTheIconForFiveDraws) {
  Contact t;
  t.at_hero("candy1");
  // The catch and the first enlarged draw share a frame. The icon loses 0.1 a draw, is back to 1.0
  // in the fifth, and the sixth value shows that it stays there.
  const double expected[] = {1.4, 1.3, 1.2, 1.1, 1.0, 1.0};
  for (double s : expected) {
    t.frame();
    const auto icon = t.drawn_sprite("score1_s");
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_NEAR(icon[0].xscale, s, 1e-9);
    EXPECT_NEAR(icon[0].yscale, s, 1e-9);
  }
}

// ---- the result ----

std::vector<Written> result_writes(const std::vector<Written>& all) {
  std::vector<Written> out;
  for (const Written& w : all) {
    // `win` and `collect` pass the filter although no expected list holds them: a hand-over that
    // wrote either to the file would fail the comparison.
    if (w.key == "candys" || w.key == "level" || w.key == "win" || w.key == "collect") out.push_back(w);
  }
  return out;
}

TEST(HandOver, VictoryHandsOverInThe21stDrawAfterTheCatchNotThe20th) {
  Contact t;
  gl().candys = 12;
  t.at_hero("candy0");
  t.frame();  // the catch, and the first draw of the zoom
  const long long caught = t.w().frame();
  ASSERT_DOUBLE_EQ(t.main().vict, 1);
  const int back = t.w().assets().sprite_id("back1_s");
  // Each pass checks the draw already made and then steps, so pass 1 looks at the catch's own
  // frame and the step of pass 20 makes the 21st draw.
  for (int draw = 1; draw <= 20; ++draw) {
    SCOPED_TRACE(draw);
    const auto b = t.drawn_sprite("back1_s");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NEAR(b[0].xscale, 0.05 * draw, 1e-9);
    // Alpha rises twice as fast as the scale: it is full at draw 10, when the picture is at half
    // size, and is capped from there on.
    EXPECT_NEAR(b[0].alpha, std::min(1.0, 0.1 * draw), 1e-9);
    EXPECT_DOUBLE_EQ(b[0].x, 640);
    EXPECT_DOUBLE_EQ(b[0].y, 360);
    EXPECT_EQ(t.w().room_name(), "level1");
    EXPECT_TRUE(result_writes(t.g.writes).empty());
    t.frame();
  }
  // The 21st draw, 20 frames after the catch: drawn at 1.05, then the hand-over.
  EXPECT_EQ(t.w().frame(), caught + 20);
  // The room has already changed, but the last frame's log still holds what the level drew before
  // it handed over.
  EXPECT_NEAR(t.drawn_sprite("back1_s").at(0).xscale, 1.05, 1e-9);
  EXPECT_GE(draw_index(t, back), 0);
  EXPECT_EQ(t.w().room_name(), "victory");
  EXPECT_EQ(result_writes(t.g.writes), (std::vector<Written>{{"main", "candys", "12"}, {"main", "level", "2"}}));
  // Trace lines begin with their frame number, so this prefix ties both writes and the room change
  // to the same frame.
  const std::string f = std::to_string(caught + 20) + " ";
  const auto& tr = t.g.trace;
  auto at = [&](const std::string& line) {
    for (std::size_t i = 0; i < tr.size(); ++i) {
      if (tr[i] == line) return static_cast<int>(i);
    }
    return -1;
  };
  EXPECT_LT(at(f + "ini main candys 12"), at(f + "ini main level 2"));
  EXPECT_LT(at(f + "ini main level 2"), at(f + "room victory"));
  // Needed because `at` gives -1 for a missing line, which would pass the first comparison above.
  // With this one found, the chain proves that the other two exist as well.
  EXPECT_GE(at(f + "ini main candys 12"), 0);
}

TEST(HandOver, WonLevelsAgainstTheFurthestLevelAndTheWinnerMark) {
  struct Case {
    int won;
    double level, win, bonuses;  // before
    double level_after, win_after, bonuses_after, getbonus;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 2, 0, 1, 1},    // the furthest level: the next one and its tier
      {8, 8, 0, 0, 9, 0, 3, 1},
      {2, 2, 0, 1, 3, 0, 1, 0},    // the tier of level 3 was already known: no new card
      {3, 5, 0, 0, 5, 0, 0, 0},    // below the furthest: neither the level nor the tier
      {40, 40, 0, 0, 41, 0, 0, 0}, // level 41 has no tier of its own
      {50, 50, 0, 0, 50, 2, 0, 0}, // the first win of the last level
      {50, 50, 1, 0, 50, 1, 0, 0}, // a later one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("won level " + std::to_string(c.won) + ", furthest " + std::to_string(int(c.level)));
    // The room decides which level counts as won; `general.level` holds only the furthest one
    // reached, and the two differ in the case of level 3 against 5.
    Contact t("level" + std::to_string(c.won));
    game::General& g = t.g.general();
    g.level = c.level;
    g.win = c.win;
    g.bonuses = c.bonuses;
    g.getbonus = 0;
    g.collect = 3;
    gl().candys = 250;
    t.main().collect = 17;
    // Set by hand between frames, so the zoom's first draw is in the next step: 20 steps make 20
    // draws, and the single step after them hands over.
    t.main().vict = 1;
    t.step(20);
    ASSERT_EQ(t.w().room_name(), "level" + std::to_string(c.won));
    t.step();
    EXPECT_EQ(t.w().room_name(), "victory");
    EXPECT_DOUBLE_EQ(g.level, c.level_after);
    EXPECT_DOUBLE_EQ(g.win, c.win_after);
    EXPECT_DOUBLE_EQ(g.bonuses, c.bonuses_after);
    EXPECT_DOUBLE_EQ(g.getbonus, c.getbonus);
    EXPECT_DOUBLE_EQ(g.candys, 250);
    EXPECT_DOUBLE_EQ(g.collect, 17);
    // The level is written even when it did not rise, as 5 is after winning level 3. The new `win`
    // and `collect` values are checked in memory only.
    EXPECT_EQ(result_writes(t.g.writes),
              (std::vector<Written>{{"main", "candys", "250"},
                                    {"main", "level", rt::num_to_text(c.level_after)}}));
    const std::string save = t.g.save_text();
    EXPECT_NE(save.find("level = " + rt::num_to_text(c.level_after)), std::string::npos) << save;
    EXPECT_NE(save.find("candys = 250"), std::string::npos) << save;
  }
}

TEST(HandOver, DefeatSavesTheCandiesOnly) {
  Contact t("level4");
  game::General& g = t.g.general();
  g.level = 4;
  g.collect = 9;
  g.bonuses = 2;
  gl().candys = 61;
  t.main().collect = 30;
  t.main().vict = 2;
  t.step(20);
  EXPECT_EQ(t.w().room_name(), "level4");
  // The defeat picture grows like the victory one: 20 draws of 0.05 bring it to full size, one
  // draw before the room changes.
  EXPECT_NEAR(t.drawn_sprite("back2_s").at(0).xscale, 1.0, 1e-9);
  t.step();
  EXPECT_EQ(t.w().room_name(), "lose");
  EXPECT_EQ(result_writes(t.g.writes), (std::vector<Written>{{"main", "candys", "61"}}));
  EXPECT_DOUBLE_EQ(g.candys, 61);
  EXPECT_DOUBLE_EQ(g.level, 4);
  // The level counted 30, but a defeat leaves the stored 9, where a win replaces it.
  EXPECT_DOUBLE_EQ(g.collect, 9);
  EXPECT_DOUBLE_EQ(g.bonuses, 2);
  EXPECT_DOUBLE_EQ(g.getbonus, 0);
}

TEST(HandOver, ADeathAfterTheCatchDoesNotChangeTheResult) {
  Contact t;
  t.at_hero("candy0");
  t.frame();
  ASSERT_DOUBLE_EQ(t.main().vict, 1);
  t.press(rt::Key::Left);  // the last life goes
  EXPECT_DOUBLE_EQ(t.hero().die, 0);
  // The catch's frame, the key's frame and these 19 make the 21 draws, so the lost life neither
  // delays nor restarts the zoom.
  t.step(19);
  EXPECT_EQ(t.w().room_name(), "victory");
}

TEST(HandOver, WithoutAHandOverTheCandiesOfTheAttemptAreDropped) {
  Contact t;
  t.g.general().candys = 5;
  gl().candys = 5;  // as the controller copied it
  t.at_hero("candy1");
  t.frame();
  // The attempt counts on its own copy, which a hand-over would carry to `general`; the restart
  // below skips that, so `general` keeps 5.
  ASSERT_DOUBLE_EQ(gl().candys, 6);
  t.press(rt::Key::Space);  // a restart
  EXPECT_DOUBLE_EQ(t.g.general().candys, 5);
  EXPECT_TRUE(result_writes(t.g.writes).empty());
}

// ---- the boss ----

TEST(HudBoss, CaptionAndPipsFromTheEndOfTheEntry) {
  struct Case {
    double step, life;
    bool caption;
  };
  // Step 1 is the entry, where nothing is drawn. The last case has no lives left: the caption
  // stays, with no pips under it.
  for (Case c : {Case{1, 3, false}, Case{2, 3, true}, Case{4, 7, true}, Case{5, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.step) + " " + std::to_string(c.life));
    Contact t("level10");
    auto* boss = dynamic_cast<game::BossBase*>(t.w().create("boss1", 1438, 334));
    ASSERT_NE(boss, nullptr);
    boss->step = c.step;
    boss->life = c.life;
    t.main().vict = 2;  // a defeat zooms under the boss display
    t.frame();
    const auto caption = texts(t, "boss");
    const auto pips = t.drawn_sprite("bosslife_s");
    if (!c.caption) {
      EXPECT_TRUE(caption.empty());
      EXPECT_TRUE(pips.empty());
      continue;
    }
    ASSERT_EQ(caption.size(), 5u);
    const double at[5][2] = {{622, 560}, {618, 560}, {620, 562}, {620, 558}, {620, 560}};
    for (int i = 0; i < 5; ++i) {
      EXPECT_DOUBLE_EQ(caption[static_cast<std::size_t>(i)].x, at[i][0]);
      EXPECT_DOUBLE_EQ(caption[static_cast<std::size_t>(i)].y, at[i][1]);
    }
    const double w = t.w().assets().sprite(t.w().assets().sprite_id("bosslife_s")).width;
    // Pips are spaced by their width plus a gap of a sixth of it.
    const double s = w + w / 6;
    ASSERT_EQ(pips.size(), static_cast<std::size_t>(c.life));
    for (std::size_t i = 0; i < pips.size(); ++i) {
      // The row shifts left by half a step for each life: with 3 lives the pips are at 660 - 1.5
      // s, 660 - 0.5 s and 660 + 0.5 s.
      EXPECT_NEAR(pips[i].x, 660 + static_cast<double>(i) * s - c.life * s / 2, 1e-9);
      EXPECT_DOUBLE_EQ(pips[i].y, 670);
    }
    const int back = draw_index(t, t.w().assets().sprite_id("back2_s"));
    ASSERT_GE(back, 0);
    // With no lives there is no pip to compare, and its index of -1 would fail the test.
    if (!pips.empty()) {
      EXPECT_LT(back, draw_index(t, t.w().assets().sprite_id("bosslife_s")));
    }
  }
}

// ---- the ring segment ----

TEST(LifeBar, ABandRoundTheCircleInBPlusTwoSteps) {
  Contact t;
  t.w().draw_set_color({10, 20, 30});
  t.w().draw_set_alpha(0.5);
  // Centre (100, 200), radius 50 and a band 20 wide, so the inner edge is at 40 and the outer at
  // 60. The 2 gives four steps between 0 and 90 degrees.
  game::draw_lifebar(t.w(), 100, 200, 50, 2, 0, 90, 20);
  t.w().draw_set_alpha(1);
  // Drawn outside a step, so the command is in the frame still being collected, not in the last
  // finished one.
  const auto& log = t.g.hb().renderer.current_frame();
  ASSERT_FALSE(log.empty());
  const rt::DrawCmd& strip = log.back().cmd;
  ASSERT_EQ(strip.type, rt::CmdType::Strip);
  // Inner at 0; four steps of 22.5 degrees, outer then inner; outer and inner at 90.
  ASSERT_EQ(strip.verts.size(), 11u);
  auto near = [](const rt::Vertex& v, double x, double y) {
    EXPECT_NEAR(v.x, x, 1e-9);
    EXPECT_NEAR(v.y, y, 1e-9);
  };
  near(strip.verts[0], 140, 200);
  near(strip.verts[1], 160, 200);
  // Pi / 8 is one step of 22.5 degrees. The sine is subtracted because y grows downwards on the
  // screen while the angle turns upwards.
  near(strip.verts[2], 100 + 40 * std::cos(std::numbers::pi / 8), 200 - 40 * std::sin(std::numbers::pi / 8));
  near(strip.verts[9], 100, 140);  // outer at 90 degrees: up on the screen
  near(strip.verts[10], 100, 160);
  EXPECT_EQ(strip.verts[0].color, (rt::Color{10, 20, 30}));
  // The strip keeps the alpha that was set when it was drawn; setting it back to 1 afterwards does
  // not reach it.
  EXPECT_DOUBLE_EQ(strip.verts[0].alpha, 0.5);
}

}  // namespace
