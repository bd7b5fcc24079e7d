// The level controller: the attempt's set-up, the ult gauge and its drawing, the super
// state, the poison fog and the debug keys.
#include <cmath>

#include "core/bonus.h"
#include "play_fixture.h"

namespace {

using play_test::Level;

TEST(MainCreation, LivesCandiesPauseButtonAndLevelObject) {
  struct Case {
    double upgr2, lives;
  };
  for (Case c : {Case{0, 1}, Case{4, 5}}) {
    core_test::Game g;
    g.save_file("[main]\ncandys=37\n[upgrade]\nupgr2=" + std::to_string(int(c.upgr2)) + "\n");
    g.enter("level1");
    rt::World& w = g.world();
    EXPECT_DOUBLE_EQ(game::globals().life, c.lives);
    EXPECT_DOUBLE_EQ(game::globals().maxlife, 5);
    EXPECT_DOUBLE_EQ(game::globals().candys, 37);
    rt::Instance* b = w.first("bot1");
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->x, 81);
    EXPECT_DOUBLE_EQ(b->y, 77);
    EXPECT_EQ(w.count("lev1"), 1);
    EXPECT_EQ(g.general().lev, w.room());
    auto* m = dynamic_cast<game::Main*>(w.first("main"));
    ASSERT_NE(m, nullptr);
    EXPECT_DOUBLE_EQ(m->sp, 20);
    EXPECT_DOUBLE_EQ(m->maxult, 300);
    EXPECT_DOUBLE_EQ(m->scale2, 1);
    EXPECT_DOUBLE_EQ(m->scale3, 1);
    EXPECT_GT(m->path_points, 2);
    EXPECT_GT(m->path_length, 0);
  }
}

TEST(MainCreation, BonusTierByLevel) {
  const std::pair<int, int> table[] = {{1, 0},  {2, 1},  {3, 1},  {4, 2},  {8, 2},  {9, 3},
                                       {15, 3}, {16, 4}, {18, 4}, {19, 5}, {24, 5}, {25, 6},
                                       {29, 6}, {30, 7}, {34, 7}, {35, 8}, {39, 8}, {40, 9},
                                       {50, 9}};
  for (auto [level, tier] : table) EXPECT_EQ(game::level_bonus_tier(level), tier) << level;
  Level l("level2");
  ASSERT_NE(l.lev(), nullptr);
  EXPECT_DOUBLE_EQ(l.lev()->bonuses, 1);
  EXPECT_EQ(game::level_number("level12"), 12);
  EXPECT_EQ(game::level_number("map"), 0);
}

TEST(MainAlarms, CatchFlagClearsAfterThreeFrames) {
  Level l;
  l.main().fasa = 1;
  l.step(2);
  EXPECT_DOUBLE_EQ(l.main().fasa, 1);
  l.step();
  EXPECT_DOUBLE_EQ(l.main().fasa, 0);
}

// ---- the super state ----

class SuperState : public testing::Test {
 protected:
  void SetUp() override { l.step(3); }
  double pitch() {
    auto p = l.g.hb().audio.pitch(l.g.general().music_playing);
    return p ? *p : -1;
  }
  Level l;
};

TEST_F(SuperState, StartsInTheStepAfterTheFillAndLasts150Steps) {
  game::Main& m = l.main();
  ASSERT_NE(l.g.general().music_playing, rt::kNoHandle);
  // The frame whose catch fills the gauge: the fill happens after the step.
  m.ult = 300;
  const long long fill = l.w().frame();
  l.step();
  EXPECT_EQ(l.w().frame(), fill + 1);
  EXPECT_DOUBLE_EQ(m.stopult, 1);
  EXPECT_DOUBLE_EQ(m.ult, 298);  // the first drain in the start step itself
  EXPECT_DOUBLE_EQ(m.sp, 35);
  EXPECT_DOUBLE_EQ(l.lev()->sp, 35);
  EXPECT_DOUBLE_EQ(pitch(), 2);
  EXPECT_EQ(l.drawn(rt::CmdType::Ring).size(), 1u);

  l.step(148);  // 149 steps of the super state
  EXPECT_DOUBLE_EQ(m.stopult, 1);
  EXPECT_DOUBLE_EQ(m.ult, 2);
  EXPECT_EQ(l.w().particle_count(m.line_sys) > 0, true);
  l.step();  // the 150th
  EXPECT_DOUBLE_EQ(m.stopult, 0);
  EXPECT_DOUBLE_EQ(m.ult, 0);
  EXPECT_DOUBLE_EQ(m.sp, 20);
  EXPECT_DOUBLE_EQ(l.lev()->sp, 20);
  EXPECT_DOUBLE_EQ(pitch(), 1);
}

TEST_F(SuperState, SpeedLinesOnePerStepFromTheRightEdge) {
  game::Main& m = l.main();
  m.ult = 300;
  l.step(40);  // shorter than the lines' life of 50 frames
  EXPECT_EQ(l.w().particle_count(m.line_sys), 40);
  const rt::ParticleSystem* sys = l.w().part_system(m.line_sys);
  ASSERT_NE(sys, nullptr);
  for (const rt::Particle& p : sys->particles) {
    EXPECT_DOUBLE_EQ(p.dir, 180);
    EXPECT_GE(p.speed, 20);
    EXPECT_LT(p.speed, 21);
  }
}

TEST_F(SuperState, AfterTheDeathTheEndStillSetsTheBaseSpeeds) {
  game::Main& m = l.main();
  m.ult = 300;
  l.step(99);
  l.press(rt::Key::Left);  // the 100th step of the super state
  EXPECT_DOUBLE_EQ(m.sp, 0);
  EXPECT_DOUBLE_EQ(m.stopult, 1);
  l.step(49);
  EXPECT_DOUBLE_EQ(m.stopult, 1);
  EXPECT_DOUBLE_EQ(m.sp, 0);
  l.step();  // the 150th, before the defeat's hand-over leaves the room
  EXPECT_DOUBLE_EQ(m.stopult, 0);
  EXPECT_DOUBLE_EQ(m.sp, 20);
  EXPECT_DOUBLE_EQ(l.lev()->sp, 20);
}

TEST_F(SuperState, GaugeOverTheTopIsClampedByTheDraw) {
  game::Main& m = l.main();
  m.ult = 301;  // two catches in the frame that filled it
  l.w().step_frame();
  // The step started the super state at 301 - 2; the draw clamps only above 300.
  EXPECT_DOUBLE_EQ(m.ult, 299);
  m.stopult = 0;
  m.ult = 305;
  m.sp = 20;
  // Drawn over the top, it is clamped before the next step can see it.
  m.on_draw();
  EXPECT_DOUBLE_EQ(m.ult, 300);
  m.ult = -4;
  m.on_draw();
  EXPECT_DOUBLE_EQ(m.ult, 0);
}

// ---- the gauge's drawing ----

TEST(MainGauge, StripFansFromTheHubAlongTheOutline) {
  Level l;
  game::Main& m = l.main();
  rt::World& w = l.w();
  const int path = m.ult_path;
  ASSERT_NE(path, rt::kNone);
  const int n = m.path_points;
  auto P = [&](int i) { return std::pair<double, double>{w.path_point_x(path, i), w.path_point_y(path, i)}; };
  double sum = 0;
  for (int i = 1; i < n; ++i) sum += rt::point_distance(P(i - 1).first, P(i - 1).second, P(i).first, P(i).second);
  EXPECT_NEAR(m.path_length, sum, 1e-9);  // the length is the sum of the straight segments

  auto check_hubs = [](const std::vector<rt::Vertex>& v) {
    ASSERT_EQ(v.size() % 2, 1u);
    for (size_t i = 0; i < v.size(); i += 2) {
      EXPECT_DOUBLE_EQ(v[i].x, 640);
      EXPECT_DOUBLE_EQ(v[i].y, 0);
    }
    for (const rt::Vertex& x : v) {
      EXPECT_EQ(x.color, (rt::Color{245, 206, 93}));
      EXPECT_DOUBLE_EQ(x.alpha, 1);
    }
  };

  // Full: every point, the last one last.
  m.ult = 300;
  auto full = m.gauge_strip();
  check_hubs(full);
  ASSERT_EQ(full.size(), static_cast<size_t>(2 * n + 1));
  EXPECT_DOUBLE_EQ(full[full.size() - 2].x, P(n - 1).first);

  // Empty: P0, then the sliver's end S(1) behind P1 on the second segment's line.
  m.ult = 0;
  auto empty = m.gauge_strip();
  check_hubs(empty);
  ASSERT_EQ(empty.size(), 5u);
  EXPECT_DOUBLE_EQ(empty[1].x, P(0).first);
  const double s1 = rt::point_distance(P(0).first, P(0).second, P(1).first, P(1).second);
  const double s12 = rt::point_distance(P(1).first, P(1).second, P(2).first, P(2).second);
  EXPECT_NEAR(empty[3].x, P(1).first - (P(2).first - P(1).first) / s12 * s1, 1e-9);
  EXPECT_NEAR(empty[3].y, P(1).second - (P(2).second - P(1).second) / s12 * s1, 1e-9);

  // Half: the end vertex lies on the outline at half its length.
  m.ult = 150;
  auto half = m.gauge_strip();
  check_hubs(half);
  const rt::Vertex e = half[half.size() - 2];
  double walked = 0;
  bool on_path = false;
  for (int i = 1; i < n && !on_path; ++i) {
    const double seg = rt::point_distance(P(i - 1).first, P(i - 1).second, P(i).first, P(i).second);
    const double a = rt::point_distance(P(i - 1).first, P(i - 1).second, e.x, e.y);
    const double b = rt::point_distance(e.x, e.y, P(i).first, P(i).second);
    if (std::abs(a + b - seg) < 1e-6) {
      EXPECT_NEAR(walked + a, m.path_length / 2, 1e-6);
      on_path = true;
    }
    walked += seg;
  }
  EXPECT_TRUE(on_path);

  // The draw: plate, fill, badge and rim, in that order.
  l.step();
  auto strips = l.drawn(rt::CmdType::Strip);
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(l.drawn_sprite("shk1_s").size(), 1u);
  EXPECT_EQ(l.drawn_sprite("shk4_s").size(), 1u);
  EXPECT_EQ(l.drawn_sprite("shk1_2_s").size(), 1u);
  EXPECT_DOUBLE_EQ(l.drawn_sprite("shk4_s")[0].y, -18);
}

// ---- the poison fog ----

TEST(MainFog, OneFogEveryFourFramesWhilePoisoned) {
  Level l;
  game::Main& m = l.main();
  // Alarm 1 fires at frame 2 and every 4 frames after: 2, 6, 10, ...
  m.yad = 1;
  std::vector<long long> births;
  int last = 0;
  for (int i = 0; i < 20; ++i) {
    l.step();
    const int n = l.w().particle_count(m.fog_sys);
    if (n > last) births.push_back(l.w().frame());
    EXPECT_LE(n - last, 1);
    last = n;
  }
  EXPECT_EQ(births, (std::vector<long long>{2, 6, 10, 14, 18}));
  for (const rt::Particle& p : l.w().part_system(m.fog_sys)->particles) {
    EXPECT_GE(p.x, 1000);
    EXPECT_LT(p.x, 1280);
    EXPECT_GE(p.y, 0);
    EXPECT_LT(p.y, 720);
  }
  // Alarm 2 ends the poison; the fog stops.
  m.alarm[2] = 1;
  l.step();
  EXPECT_DOUBLE_EQ(m.yad, 0);
  const int n = l.w().particle_count(m.fog_sys);
  l.step(8);
  EXPECT_EQ(l.w().particle_count(m.fog_sys), n);
}

// ---- debug keys ----

TEST(MainKeys, EnterGoesToTheNextRoomButNotFromTheLastLevel) {
  {
    Level l("level1");
    l.press(rt::Key::Enter);
    EXPECT_EQ(l.w().room_name(), "level2");
  }
  {
    Level l("level50");
    l.press(rt::Key::Enter);
    EXPECT_EQ(l.w().room_name(), "level50");
    l.step(3);
    EXPECT_EQ(l.w().room_name(), "level50");
  }
}

TEST(MainKeys, SpaceRestartsCtrlJumpsShiftWithoutBossAndOneShowsTheNumber) {
  Level l("level12");
  const int first = l.main().id();
  l.main().collect = 7;
  game::globals().candys = 99;

  l.press(rt::Key::Ctrl);
  ASSERT_NE(l.lev(), nullptr);
  // The runner may already have moved on by its speed in this frame's step.
  EXPECT_GE(l.lev()->rast, 50000);

  l.press(rt::Key::Shift);  // no boss: nothing happens
  EXPECT_EQ(l.w().count("bosses"), 0);

  l.press(rt::Key::One);
  ASSERT_FALSE(l.g.hb().platform.messages().empty());
  EXPECT_EQ(l.g.hb().platform.messages().back(), "12");

  l.press(rt::Key::Space);
  EXPECT_EQ(l.w().room_name(), "level12");
  EXPECT_NE(l.main().id(), first);
  EXPECT_DOUBLE_EQ(l.main().collect, 0);
  // The attempt's candies are dropped: the total starts again from general's.
  EXPECT_DOUBLE_EQ(game::globals().candys, l.g.general().candys);
}

TEST(MainKeys, ShiftEndsALiveBoss) {
  Level l("level1");
  auto* boss = l.w().create("boss1", 1438, 334);
  ASSERT_NE(boss, nullptr);
  auto* b = dynamic_cast<game::BossBase*>(boss);
  ASSERT_NE(b, nullptr);
  b->life = 10;
  l.press(rt::Key::Shift);
  EXPECT_DOUBLE_EQ(b->life, 0);
}

}  // namespace

// At its end the super state sets the speeds by the speed icon that still runs then: a
// slow-down icon gives base - 10 and pitch 0.7, a speed-up icon base + 10 and 1.5, none
// the base and 1.
TEST(SuperStateEnd, SetsTheSpeedsOfTheIconStillRunning) {
  struct Case {
    double code, speed, pitch;
  };
  for (Case c : {Case{6, 10, 0.7}, Case{7, 30, 1.5}, Case{0, 20, 1}}) {
    SCOPED_TRACE(c.code);
    Level k;
    k.step(3);
    if (c.code > 0) {
      auto* t = dynamic_cast<game::TolkBase*>(k.w().create("tolk", 74, 204));
      ASSERT_NE(t, nullptr);
      t->bon = c.code;
      auto* icon = dynamic_cast<game::Tolk*>(t);
      ASSERT_NE(icon, nullptr);
      icon->time = icon->maxtime = 1000;
    }
    k.main().ult = 300;
    k.step(150);
    EXPECT_DOUBLE_EQ(k.main().stopult, 0);
    EXPECT_DOUBLE_EQ(k.main().sp, c.speed);
    EXPECT_DOUBLE_EQ(k.lev()->sp, c.speed);
    auto p = k.g.hb().audio.pitch(k.g.general().music_playing);
    ASSERT_TRUE(p.has_value());
    EXPECT_DOUBLE_EQ(*p, c.pitch);
  }
}

// A restart keeps the play track and the pitch it had when the last attempt ended.
TEST_F(SuperState, ARestartKeepsThePitch) {
  l.main().ult = 300;
  l.step(10);
  ASSERT_DOUBLE_EQ(pitch(), 2);
  const rt::SoundHandle track = l.g.general().music_playing;
  l.press(rt::Key::Space);
  l.step(5);
  EXPECT_EQ(l.g.general().music_playing, track);
  EXPECT_DOUBLE_EQ(l.main().stopult, 0);
  EXPECT_DOUBLE_EQ(pitch(), 2);
}
