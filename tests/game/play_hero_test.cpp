// The hero: climbing and sinking, the jetpack bob, blinking, the gun and its shot, death
// and the fall that hands the defeat to the controller.
#include <cmath>
#include <map>
#include <set>

#include "core/ghost.h"
#include "core/objects.h"
#include "play_fixture.h"

namespace {

using play_test::Level;

struct MoveCase {
  const char* name;
  double y, sp;
  bool held;
  bool frozen;
  double want_y, want_dvig;
};

class HeroMove : public testing::TestWithParam<MoveCase> {};

TEST_P(HeroMove, OneStepInsideAndAtTheBand) {
  const MoveCase& c = GetParam();
  Level l;
  game::Hero& h = l.hero();
  h.y = c.y;
  h.sp = c.sp;
  h.moroz = c.frozen ? 1 : 0;
  l.hold(c.held);
  l.step();
  EXPECT_DOUBLE_EQ(h.y, c.want_y);
  EXPECT_DOUBLE_EQ(h.dvig, c.want_dvig);
}

INSTANTIATE_TEST_SUITE_P(
    Band, HeroMove,
    testing::Values(MoveCase{"climb_from_97", 97, -15, true, false, 82, 1},
                    MoveCase{"at_96_no_climb", 96, -15, true, false, 96, 0},
                    MoveCase{"sink_from_607", 607, 15, false, false, 622, 2},
                    MoveCase{"at_608_no_sink", 608, 15, false, false, 608, 0},
                    MoveCase{"frozen_climb_half", 300, -15, true, true, 292.5, 1},
                    MoveCase{"frozen_sink_from_607", 607, 15, false, true, 614.5, 2},
                    MoveCase{"from_rest_first_climb", 300, 0, true, false, 297, 1}),
    [](const testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

TEST(HeroControl, SpeedRampsByThreeAndReversalTakesTenFrames) {
  Level l;
  game::Hero& h = l.hero();
  h.y = 360;
  h.sp = 0;
  l.hold(true);
  std::vector<double> climb;
  for (int i = 0; i < 6; ++i) {
    l.step();
    climb.push_back(h.sp);
  }
  EXPECT_EQ(climb, (std::vector<double>{-3, -6, -9, -12, -15, -15}));
  EXPECT_DOUBLE_EQ(h.part, 10);

  // Releasing at full climb: -12, -9, -6, -3, 0 (no move), 3 ...; climbing four more frames.
  l.hold(false);
  std::vector<double> sp, dvig;
  for (int i = 0; i < 10; ++i) {
    l.step();
    sp.push_back(h.sp);
    dvig.push_back(h.dvig);
  }
  EXPECT_EQ(sp, (std::vector<double>{-12, -9, -6, -3, 0, 3, 6, 9, 12, 15}));
  EXPECT_EQ(dvig, (std::vector<double>{1, 1, 1, 1, 0, 2, 2, 2, 2, 2}));
  EXPECT_DOUBLE_EQ(h.part, 2);
}

TEST(HeroControl, JetpackBobRunsAnEightFrameCycle) {
  Level l;
  std::vector<double> seen;
  for (int i = 0; i < 9; ++i) {
    l.step();
    seen.push_back(l.hero().motory);
  }
  EXPECT_EQ(seen, (std::vector<double>{3, 6, 3, 0, -3, -6, -3, 0, 3}));
}

TEST(HeroControl, CapturesBothBaseSpeedsAtCreation) {
  Level l;
  EXPECT_DOUBLE_EQ(l.hero().levssp, 20);
  EXPECT_DOUBLE_EQ(l.hero().mainsp, 20);
  EXPECT_DOUBLE_EQ(l.hero().part, 5);  // before its first step
}

TEST(HeroDrawing, ImmuneHeroBlinksTwoOnTwoOff) {
  Level l;
  game::Hero& h = l.hero();
  l.step(2);  // alarm 0 runs at frames 2, 4, 6, ...
  h.mig = 1;
  std::vector<double> vis;
  for (int i = 0; i < 8; ++i) {
    l.step();
    vis.push_back(h.vis);
  }
  // Each firing of alarm 0 (every 2 frames) switches the opacity.
  EXPECT_EQ(vis, (std::vector<double>{1, 0, 0, 1, 1, 0, 0, 1}));
  h.mig = 0;
  l.step();
  EXPECT_DOUBLE_EQ(h.vis, 1);
}

TEST(HeroDrawing, BodyJetpackAndHelmet) {
  Level l;
  game::Hero& h = l.hero();
  h.y = 360;
  l.hold(true);
  l.step();
  // Rising outside the super state: the rising pose, the jetpack turned 20 degrees.
  ASSERT_EQ(l.drawn_sprite("hero1b_s").size(), 1u);
  auto pack = l.drawn_sprite("ran1_s");
  ASSERT_EQ(pack.size(), 1u);
  EXPECT_DOUBLE_EQ(pack[0].angle, 20);
  EXPECT_DOUBLE_EQ(pack[0].x, h.x - 25);
  EXPECT_DOUBLE_EQ(pack[0].y, h.y - 40 + h.motory);
  EXPECT_TRUE(l.drawn_sprite("shlem_s").empty());

  // In the super state the own sprite and the helmet, whatever the move.
  l.main().stopult = 1;
  l.main().ult = 200;
  l.step();
  EXPECT_TRUE(l.drawn_sprite("hero1b_s").empty());
  ASSERT_EQ(l.drawn_sprite("hero1_s").size(), 1u);
  ASSERT_EQ(l.drawn_sprite("shlem_s").size(), 1u);
  EXPECT_DOUBLE_EQ(l.drawn_sprite("shlem_s")[0].x, h.x + 30);
  EXPECT_DOUBLE_EQ(l.drawn_sprite("shlem_s")[0].y, h.y - 29);
  // Without a freeze icon there is no frost overlay.
  EXPECT_TRUE(l.drawn_sprite("freeze_s").empty());

  // With the gun the gun pose is drawn whatever the move.
  h.gun = 1;
  l.step();
  EXPECT_EQ(l.drawn_sprite("hero1c_s").size(), 1u);
}

TEST(HeroGun, ShotsComeOnAlarmSixOnlyWhileTheGunRuns) {
  Level l;
  game::Hero& h = l.hero();
  h.gun = 1;
  std::vector<long long> shots;
  int last_count = 0;
  for (int i = 0; i < 80; ++i) {
    l.step();
    const int n = l.w().count("hero_bul");
    if (n > last_count) shots.push_back(l.w().frame());
    last_count = n;
  }
  // Armed to 30 at creation, then 500 / 21 = 23.8 frames, counted as 24.
  ASSERT_GE(shots.size(), 3u);
  EXPECT_EQ(shots[0], 30);
  EXPECT_EQ(shots[1], 54);
  EXPECT_EQ(shots[2], 78);

  // Without the gun the alarm goes on but nothing is fired.
  h.gun = 0;
  const int before = l.w().count("hero_bul");
  l.step(30);
  EXPECT_LE(l.w().count("hero_bul"), before);
  EXPECT_GE(h.alarm[6], 0);
}

TEST(HeroGun, ShotFliesFifteenAFrameLeavesATrailAndGoesPast1400) {
  Level l;
  auto* shot = dynamic_cast<game::HeroBullet*>(l.w().create("hero_bul", 320, 382));
  ASSERT_NE(shot, nullptr);
  const int id = shot->id();
  const int sys = shot->trail.sys;
  l.step();
  EXPECT_DOUBLE_EQ(shot->x, 335);
  EXPECT_DOUBLE_EQ(shot->y, 382);
  EXPECT_EQ(l.w().particle_count(sys), 5);
  // 320 + 15 * 72 = 1400 is not past; the 73rd step removes it.
  l.step(71);
  EXPECT_TRUE(l.w().exists(id));
  l.step();
  EXPECT_FALSE(l.w().exists(id));
  // Its trail outlives it until the last particle has died.
  EXPECT_TRUE(l.w().part_system_exists(sys));
  l.step(20);
  EXPECT_FALSE(l.w().part_system_exists(sys));
}

TEST(HeroDeath, LeftArrowKillsInTheSameFrameAndTheDefeatComes90FramesLater) {
  Level l;
  l.step(5);
  game::Hero& h = l.hero();
  h.y = 300;
  h.sp = 12;  // sinks 15 in the death step, before the death
  const double hx = h.x, hy = 315;
  l.press(rt::Key::Left);
  const long long death = l.w().frame();
  EXPECT_DOUBLE_EQ(game::globals().life, 0);
  EXPECT_DOUBLE_EQ(h.die, 0);
  EXPECT_DOUBLE_EQ(h.y, 10000);
  EXPECT_DOUBLE_EQ(l.main().sp, 0);
  ASSERT_NE(l.lev(), nullptr);
  EXPECT_DOUBLE_EQ(l.lev()->sp, 0);
  EXPECT_EQ(l.g.general().lev, l.w().room());

  auto* fall = dynamic_cast<game::DieOb*>(l.w().first("die_ob"));
  ASSERT_NE(fall, nullptr);
  EXPECT_EQ(fall->sprite, h.sprite);
  // Created at the hero's place in the step, then moved by its motion in the same frame.
  EXPECT_NEAR(fall->x, hx + fall->hspeed(), 1e-9);
  EXPECT_NEAR(fall->y, hy + fall->vspeed(), 1e-9);

  l.step(89);
  EXPECT_DOUBLE_EQ(l.main().vict, 0);
  l.step();
  EXPECT_EQ(l.w().frame(), death + 90);
  EXPECT_DOUBLE_EQ(l.main().vict, 2);
  // Dead, the speeds stay 0 and the gun's alarm runs at 500 frames.
  EXPECT_DOUBLE_EQ(l.main().sp, 0);
}

TEST(HeroDeath, DiesOnceWhenLivesRunOutAndAlarmThreeNoLongerRestores) {
  Level l;
  game::globals().life = 0;
  l.step();
  game::Hero& h = l.hero();
  EXPECT_EQ(l.w().count("die_ob"), 1);
  l.step(3);
  EXPECT_EQ(l.w().count("die_ob"), 1);
  h.alarm[3] = 1;  // a speed-up running out after the death
  l.step();
  EXPECT_DOUBLE_EQ(l.main().sp, 0);
  EXPECT_DOUBLE_EQ(l.lev()->sp, 0);
}

TEST(HeroDeath, FallIsThrownUpAndOutThenFallsTurningBySide) {
  Level l;
  game::Hero& h = l.hero();
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    h.die = 1;
    game::globals().life = 0;
    const auto before = l.w().all("die_ob");
    l.step();
    const auto after = l.w().all("die_ob");
    ASSERT_EQ(after.size(), before.size() + 1);
    auto* d = dynamic_cast<game::DieOb*>(after.back());
    // Made in the hero's step, it has not stepped yet: its motion is the thrown one.
    const double vs = d->vspeed();
    const double hs = d->hspeed();
    const double dir = std::lround(rt::point_direction(0, 0, hs, vs));
    const double spd = std::hypot(hs, vs);
    ASSERT_GE(dir, 70);
    ASSERT_LE(dir, 110);
    ASSERT_GE(spd, 3 - 1e-9);
    ASSERT_LT(spd, 5);
    seen.insert(static_cast<int>(dir));
    EXPECT_DOUBLE_EQ(d->stor, dir < 90 ? 1 : 2) << dir;  // 90 exactly turns clockwise
    EXPECT_DOUBLE_EQ(d->angle, 0);
  }
  EXPECT_TRUE(seen.count(90));
  EXPECT_EQ(seen.size(), 41u);

  // Each step adds 1 downward and 15 degrees of turn.
  auto* d = dynamic_cast<game::DieOb*>(l.w().all("die_ob").back());
  const double vs0 = d->vspeed(), a0 = d->angle;
  l.step();
  EXPECT_NEAR(d->vspeed(), vs0 + 1, 1e-9);
  EXPECT_DOUBLE_EQ(std::abs(d->angle - a0), 15);
}

TEST(HeroGhost, TheKindStaysButTouchesNothing) {
  for (bool contact : {false, true}) {
    Level l("level1", contact);
    const rt::KindDef* def = l.w().kind_def("hero1");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->collides.size(), 16u);
    EXPECT_EQ(def->collides[0].number, game::obj::candy1);
    game::Hero& h = l.hero();
    const int candy = l.w().create("candy1", h.x + 20, h.y)->id();
    l.step();
    EXPECT_EQ(l.w().exists(candy), !contact) << contact;
  }
}

}  // namespace
