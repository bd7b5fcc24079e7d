// The active-bonus icons, made by the hero taking pickups: the row and its slots, the
// countdown and the blink, the restart, the shrink, the shield's visibility and the
// speed-up's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/bonus.h"
#include "levels/level.h"
#include "tests/game/contact_fixture.h"

namespace {

using contact_test::Contact;

game::Tolk* icon_of(Contact& t, double code) {
  for (game::Tolk* i : t.icons()) {
    if (i->bon == code) return i;
  }
  return nullptr;
}

// Whether the icon of a code was drawn in the last frame, and how.
std::vector<rt::DrawCmd> drawn_icon(Contact& t, double code) {
  return t.drawn_sprite("bon" + rt::num_to_text(code) + "_s");
}

TEST(IconRow, TwoMadeInOneFrameTakeTheFirstTwoSlotsAndTheRowClosesUp) {
  Contact t;
  t.pickup("bon3", 3, 300);
  t.pickup("bon2", 2, 300);
  t.frame();
  ASSERT_EQ(t.icons().size(), 2u);
  std::vector<double> xs;
  for (game::Tolk* i : t.icons()) xs.push_back(i->x);
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<double>{74, 154}));
  for (game::Tolk* i : t.icons()) EXPECT_DOUBLE_EQ(i->y, 204);

  // A third one, later, takes the next free slot.
  t.frame();
  t.pickup("bon11", 11, 300);
  t.frame();
  game::Tolk* gun = icon_of(t, 11);
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->x, 234);

  // The one at the front ends; the others close up, one slot a step at most.
  game::Tolk* front = icon_of(t, 3)->x == 74 ? icon_of(t, 3) : icon_of(t, 2);
  game::Tolk* middle = front == icon_of(t, 3) ? icon_of(t, 2) : icon_of(t, 3);
  front->time = 1;
  double was_middle = middle->x, was_gun = gun->x;
  for (int k = 0; k < 3; ++k) {
    t.frame();
    EXPECT_TRUE(middle->x == was_middle || middle->x == was_middle - 80);
    EXPECT_TRUE(gun->x == was_gun || gun->x == was_gun - 80);
    was_middle = middle->x;
    was_gun = gun->x;
  }
  EXPECT_EQ(t.icons().size(), 2u);
  EXPECT_EQ(middle->x, 74);
  EXPECT_EQ(gun->x, 154);
}

// Started with T frames, an icon exists for T frames and goes in its T-th step; in its last
// third it is hidden and shown in turns of three frames.
TEST(IconCountdown, ExistsTFramesAndBlinksInItsLastThird) {
  Contact t;
  t.pickup("bon9", 9, 30);
  t.frame();  // made in this frame's collision pass
  game::Tolk* icon = icon_of(t, 9);
  ASSERT_NE(icon, nullptr);
  const int id = icon->id();
  std::string shown;
  for (int k = 1; k <= 30; ++k) {
    t.frame();
    if (!t.w().exists(id)) {
      shown += 'x';
      continue;
    }
    shown += drawn_icon(t, 9).empty() ? '-' : '#';
  }
  // Frames 1 ... 23 steady, hidden in 24 ... 26, shown 27 ... 29, gone in the 30th step.
  EXPECT_EQ(shown, std::string(23, '#') + "---" + "###" + "x");
}

TEST(IconCountdown, A300FrameIconStartsToBlinkBelow100) {
  Contact t;
  t.pickup("bon10", 10, 300);
  t.frame();
  game::Tolk* icon = icon_of(t, 10);
  ASSERT_NE(icon, nullptr);
  int first_hidden = -1;
  for (int k = 1; k <= 300 && first_hidden < 0; ++k) {
    t.frame();
    if (drawn_icon(t, 10).empty()) first_hidden = k;
  }
  // The first blink alarm that finds `time` below 100 comes in the 204th frame (97 left).
  EXPECT_EQ(first_hidden, 204);
  EXPECT_LT(icon->time, 100);
}

TEST(IconDrawing, ShrinksFrom2To1InTenStepsAtOpacity07) {
  Contact t;
  t.pickup("bon6", 6, 300);
  t.frame();
  game::Tolk* icon = icon_of(t, 6);
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(drawn_icon(t, 6).size(), 1u);
  EXPECT_DOUBLE_EQ(drawn_icon(t, 6)[0].xscale, 2);
  for (int k = 1; k <= 12; ++k) {
    t.frame();
    const auto d = drawn_icon(t, 6);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NEAR(d[0].xscale, std::max(1.0, 2 - 0.1 * k), 1e-9) << k;
    EXPECT_DOUBLE_EQ(d[0].alpha, 0.7);
    EXPECT_DOUBLE_EQ(d[0].frame, 0);
    EXPECT_DOUBLE_EQ(d[0].x, icon->x);
  }
  EXPECT_DOUBLE_EQ(icon->scale, 1);
}

// Taking the same power-up again in the blinking third: the same icon, at its place, full
// time, scale 2, steadily shown from the next step.
TEST(IconRestart, ARunningIconCountsItsFullTimeAgainInPlace) {
  Contact t;
  t.pickup("bon2", 2, 300);
  t.pickup("bon3", 3, 30);
  t.frame();
  game::Tolk* shield = icon_of(t, 3);
  ASSERT_NE(shield, nullptr);
  const int id = shield->id();
  const double x = shield->x;
  while (!drawn_icon(t, 3).empty()) t.frame();  // into the blink: hidden
  ASSERT_LT(shield->time, 10);
  EXPECT_DOUBLE_EQ(t.hero().vis3, 0) << "the shield effect blinks with its icon";

  t.pickup("bon3", 3, 30);
  t.frame();
  ASSERT_EQ(t.icons().size(), 2u) << "no second shield icon";
  EXPECT_EQ(icon_of(t, 3)->id(), id);
  EXPECT_DOUBLE_EQ(shield->time, 30);
  EXPECT_DOUBLE_EQ(shield->maxtime, 30);
  EXPECT_DOUBLE_EQ(shield->scale, 2);
  EXPECT_DOUBLE_EQ(shield->x, x);
  for (int k = 0; k < 6; ++k) {
    t.frame();
    EXPECT_FALSE(drawn_icon(t, 3).empty()) << k;
    EXPECT_DOUBLE_EQ(t.hero().vis3, 1);
  }
  EXPECT_DOUBLE_EQ(shield->x, x);
}

// A shield that ends while hidden leaves the effect visible for the next shield.
TEST(IconShield, EndingWhileHiddenLeavesTheEffectOn) {
  Contact t;
  t.pickup("bon3", 3, 25);
  t.frame();
  const int id = icon_of(t, 3)->id();
  // 25 frames: the blink alarms find `time` below 8.33 at steps 18, 21 and 24 (hidden,
  // shown, hidden), and it ends hidden in its 25th step.
  bool hidden_at_end = false;
  while (t.w().exists(id)) {
    hidden_at_end = t.hero().vis3 == 0;
    t.frame();
  }
  EXPECT_TRUE(hidden_at_end);
  EXPECT_DOUBLE_EQ(t.hero().vis3, 1);
}

// The speed-up's lines fly at the level speed of the moment its icon was made, one a step
// from x 1290 while the icon lasts; a restart keeps their speed.
TEST(IconSpeedLines, OneAStepAtTheSpeedBeforeTheSpeedUp) {
  Contact t;
  t.pickup("bon7", 7, 20);
  t.frame();
  game::Tolk* icon = icon_of(t, 7);
  ASSERT_NE(icon, nullptr);
  const game::LevelObject* lev = game::find_level(t.w());
  ASSERT_NE(lev, nullptr);
  EXPECT_DOUBLE_EQ(lev->sp, 30);
  EXPECT_DOUBLE_EQ(t.main().sp, 30);
  const rt::ParticleType& lines = t.w().part_type(icon->line_type);
  EXPECT_DOUBLE_EQ(lines.speed_min, 20);
  EXPECT_DOUBLE_EQ(lines.speed_max, 21);
  EXPECT_DOUBLE_EQ(lines.dir_min, 180);
  EXPECT_EQ(lines.blend, rt::Blend::Additive);
  const int sys = icon->line_sys;
  EXPECT_EQ(t.w().particle_count(sys), 0);
  for (int k = 1; k <= 5; ++k) {
    t.frame();
    EXPECT_EQ(t.w().particle_count(sys), k);
  }
  t.pickup("bon7", 7, 20);  // a restart
  t.frame();
  EXPECT_DOUBLE_EQ(t.w().part_type(icon->line_type).speed_min, 20);
  while (icon_of(t, 7)) t.frame();
  const int out = t.w().particle_count(sys);
  t.frame();
  EXPECT_EQ(t.w().particle_count(sys), out) << "no more lines once the icon is gone";

  // An icon of another code sends none.
  t.pickup("bon9", 9, 50);
  t.frame();
  game::Tolk* other = icon_of(t, 9);
  ASSERT_NE(other, nullptr);
  t.frame();
  EXPECT_EQ(t.w().particle_count(other->line_sys), 0);
}

}  // namespace
