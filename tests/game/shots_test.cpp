// The enemy shots, their bursts and bounds, the lob's aim, the overlays and the explosion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rt/num.h"
#include "tests/game/foes_fixture.h"

namespace {

using foes_test::Foes;
using foes_test::Sounds;

// Made as its maker makes it: the fan and the aimed shots take their motion at once.
rt::Instance* fire(Foes& t, const std::string& kind, double x, double y, double fan_dir = 180) {
  rt::Instance* s = t.make(kind, x, y);
  if (kind == "bul2") s->set_motion(fan_dir, 1.5 * t.main().sp);
  return s;
}

// The straight and wavy shots follow the speed of every frame; the fan, the lob and the
// aimed shots keep the speed they were made with, so a fan fired in a slow-down stays slow
// after it ends, and at speed 0 they fly on while the others stand.
TEST(ShotFlight, WhichShotsFollowTheSpeed) {
  struct Case {
    const char* kind;
    double made_at, then;
    double dx;  // per frame, after the change
  };
  const double fan = 1.5 * 20 * rt::dcos(160);
  const double lob = 1.5 * 20 * rt::dcos(130);
  const Case cases[] = {
      {"bul1", 20, 10, -15}, {"bul7", 20, 10, -15}, {"bul1", 20, 0, 0},   {"bul7", 20, 0, 0},
      {"bul2", 20, 30, fan}, {"bul2", 20, 0, fan},  {"bul9", 20, 0, lob}, {"bul9", 20, 30, lob},
      {"bul2", 10, 20, fan / 2},  // the slow fan stays slow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " made at " + std::to_string(c.made_at) + " then " +
                 std::to_string(c.then));
    Foes t;
    t.hero().x = -5000;  // out of the lob's way: it never aims here
    t.speed(c.made_at);
    rt::Instance* s = fire(t, c.kind, 1100, 300, 160);
    t.tick();
    t.speed(c.then);
    for (int i = 0; i < 5; ++i) {
      const double x = s->x;
      t.tick();
      EXPECT_NEAR(s->x - x, c.dx, 1e-9);
    }
  }
}

// At speed 0 the wavy shot stands but still zigzags: its vertical speed runs -2, then turns
// downward one frame after it was made, rests at +6, and each later 10-frame half moves it
// 30 pixels.
TEST(ShotFlight, TheWavyShotsZigzag) {
  Foes t;
  auto* s = t.make<game::Shooter>("vrag7", 1190, 300);
  t.tick();
  s->alarm[1] = 1;  // fires in the next frame's alarms
  t.speed(0);
  t.tick();
  auto* b = t.w().first_as<game::WavyShot>("bul7");
  ASSERT_NE(b, nullptr);
  const double x = b->x;
  std::vector<double> sp{b->sp};
  for (int i = 0; i < 21; ++i) {
    t.tick();
    sp.push_back(b->sp);
  }
  const std::vector<double> expected{-2, 0, 2, 4, 6, 6, 6, 6, 6, 6, 6, 4, 2, 0, -2, -4, -6, -6, -6, -6, -6, -4};
  EXPECT_EQ(sp, expected);
  EXPECT_DOUBLE_EQ(b->x, x);
  double half = 0;
  for (int i = 11; i <= 20; ++i) half += sp[static_cast<std::size_t>(i)];
  EXPECT_DOUBLE_EQ(half, -30);
}

// A fanned shot at 160 or 200 degrees leaves the screen at the top or the bottom and is
// removed only once it is left of x -500.
TEST(ShotFlight, AFanLeavesAtTheTopOrBottomAndGoesOnlyPastTheLeft) {
  for (double dir : {160.0, 200.0}) {
    SCOPED_TRACE(dir);
    Foes t;
    rt::Instance* s = fire(t, "bul2", 1109, 311, dir);
    const int id = s->id();
    int frames = 0;
    std::vector<double> xs, ys;  // where each step saw it
    while (t.w().exists(id) && frames < 200) {
      xs.push_back(s->x);
      ys.push_back(s->y);
      t.tick();
      ++frames;
    }
    ASSERT_GE(xs.size(), 2u);
    EXPECT_LT(xs.back(), -500) << "removed by the step that saw it past x -500";
    EXPECT_GE(xs[xs.size() - 2], -500 - 1e-9) << "and not before";
    EXPECT_GT(std::fabs(ys.back() - 360), 360) << "long off the screen by then";
  }
}

// ---- the lob ----

TEST(Lob, LeavesUpAndLeftAndFallsUntilItAims) {
  Foes t;
  auto* lob = t.make<game::Lob>("bul9", 971, 251);
  const int id = lob->id();
  EXPECT_DOUBLE_EQ(lob->angle, 130);
  EXPECT_NEAR(lob->hspeed(), -19.28, 0.01);
  EXPECT_NEAR(lob->vspeed(), -22.98, 0.01);
  int aimed_at = 0;
  double vx = 0, vy = 0;
  double prev_x = 0, prev_y = 0;  // where it stood in its previous step
  for (int f = 1; f <= 120; ++f) {
    const double hs = lob->hspeed(), vs = lob->vspeed();
    t.tick();
    if (!t.w().exists(id)) break;
    // Its step sees it where the frame's motion later moves it from.
    const double cx = lob->xprevious, cy = lob->yprevious;
    EXPECT_NEAR(lob->angle, rt::point_direction(0, 0, hs, vs), 1e-9) << "drawn along its flight";
    if (aimed_at == 0 && lob->stop == 1) {
      aimed_at = f;
      const double flight = rt::point_direction(prev_x, prev_y, cx, cy);
      const double to_hero = rt::point_direction(cx, cy, t.hero().x, t.hero().y);
      EXPECT_LT(std::fabs(rt::angle_difference(flight, to_hero)), 10);
      vx = lob->hspeed();
      vy = lob->vspeed();
      EXPECT_DOUBLE_EQ(vy, vs) << "no fall in the step that aims";
    } else if (aimed_at == 0) {
      EXPECT_NEAR(lob->vspeed(), vs + 2, 1e-9);  // falling
      EXPECT_NEAR(lob->hspeed(), hs, 1e-9);
    } else {
      EXPECT_DOUBLE_EQ(lob->hspeed(), vx);  // straight on, never testing again
      EXPECT_DOUBLE_EQ(lob->vspeed(), vy);
      EXPECT_DOUBLE_EQ(lob->stop, 1);
    }
    prev_x = cx;
    prev_y = cy;
  }
  EXPECT_GT(aimed_at, 1) << "it aims, and never in its first step";
}

// The aim test: the direction of its last move against the direction to the hero, within
// 10 degrees either way; never in its first step (no last move yet) and never once it has
// stood at x 0 or left of it.
TEST(Lob, WhenItTestsItsAim) {
  struct Case {
    const char* what;
    double x, y;        // where it is made
    double hero_x, hero_y;
    bool aims;
  };
  const Case cases[] = {
      // From (400, 400) the direction from (0, 0) points down and right, at the hero; a first
      // step that tested would aim.
      {"first step", 400, 400, 900, 900, false},
      // Left of x 0 from the start: its path crosses the hero, but it never tests.
      {"left of x 0", -10, 300, -60, 240, false},
      // A hero high above its arc: it never points there, and falls until it is gone.
      {"hero above the arc", 971, 251, 250, -3000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Foes t;
    t.hero().x = c.hero_x;
    auto* lob = t.make<game::Lob>("bul9", c.x, c.y);
    const int id = lob->id();
    double last_y = 0;
    for (int f = 0; f < 300 && t.w().exists(id); ++f) {
      t.hero().x = c.hero_x;
      t.hero().y = c.hero_y;
      t.hero().sp = 0;
      last_y = lob->y;
      t.w().step_frame();
      if (t.w().exists(id)) {
        EXPECT_DOUBLE_EQ(lob->stop, 0) << "frame " << f;
      }
    }
    if (std::string(c.what) == "hero above the arc") {
      EXPECT_FALSE(t.w().exists(id)) << "removed below x -500";
      EXPECT_GT(last_y, 2000) << "far below the screen";
    }
  }
}

// ---- bursts ----

// At a shielded hero a shot bursts in its first step within 110 pixels: half size with
// `bah1_so`, the lob full size with `bah2_so`.
TEST(ShotBursts, AtTheShield) {
  struct Case {
    const char* kind;
    double scale;
    const char* sound;
  };
  const Case cases[] = {{"bul1", 0.5, "bah1_so"}, {"bul2", 0.5, "bah1_so"}, {"bul3", 0.5, "bah1_so"},
                        {"bul6", 0.5, "bah1_so"}, {"bul7", 0.5, "bah1_so"}, {"bul8", 0.5, "bah1_so"},
                        {"bul9", 1, "bah2_so"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Foes t;
    t.icon(game::bonus_code::shield, 1000);
    rt::Instance* s = fire(t, c.kind, 700, t.hero().y);
    const int id = s->id();
    int frames = 0;
    while (t.w().exists(id) && frames < 40) {
      t.tick();
      ++frames;
    }
    ASSERT_FALSE(t.w().exists(id));
    EXPECT_LT(frames, 40);
    rt::Instance* boom = t.w().first("boom");
    ASSERT_NE(boom, nullptr);
    EXPECT_DOUBLE_EQ(boom->xscale, c.scale);
    EXPECT_DOUBLE_EQ(boom->yscale, c.scale);
    EXPECT_GT(boom->x, t.hero().x) << "before it reached the hero";
    EXPECT_EQ(t.sounds(), Sounds{c.sound});
  }
}

// `buls`' rule: the hero's shot brings down every member of the enemy-shot family with a
// half-size `boom` and `bah1_so`, the lob too; the freeze and poison shots fly on.
TEST(ShotBursts, TheHerosShotBringsDownTheFamily) {
  struct Case {
    const char* kind;
    bool down;
  };
  const Case cases[] = {{"bul1", true}, {"bul2", true}, {"bul7", true}, {"bul8", true},
                        {"bul9", true}, {"bul3", false}, {"bul6", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Foes t;
    t.speed(0);
    t.hero().x = -5000;  // far off: the aimed shots fly straight left, the lob never aims
    rt::Instance* s = fire(t, c.kind, 700, 300);
    s->set_motion(0, 0);  // hold it still for the meeting
    if (auto* l = dynamic_cast<game::Lob*>(s)) l->stop = 1;
    t.hero_shot(700, 300);
    t.tick();
    EXPECT_EQ(t.w().count(c.kind), c.down ? 0 : 1);
    EXPECT_EQ(t.w().count("hero_bul"), c.down ? 0 : 1);
    if (c.down) {
      rt::Instance* boom = t.w().first("boom");
      ASSERT_NE(boom, nullptr);
      EXPECT_DOUBLE_EQ(boom->xscale, 0.5);
      EXPECT_NEAR(boom->x, 700, 1e-9);
      EXPECT_NEAR(boom->y, 300, 2 + 1e-9);  // the wavy shot's first zigzag step: 2 px
      EXPECT_EQ(t.sounds(), Sounds{"bah1_so"});
    } else {
      EXPECT_EQ(t.w().count("boom"), 0);
    }
  }
}

// A shot that touches the hero hurts (or ails) it and flies on through.
TEST(ShotBursts, AShotFliesOnThroughTheHero) {
  for (const char* kind : {"bul1", "bul2", "bul3", "bul6", "bul7", "bul8", "bul9"}) {
    SCOPED_TRACE(kind);
    Foes t(/*contact=*/true);
    game::globals().life = 3;
    rt::Instance* s = t.at_hero(kind);
    if (std::string(kind) == "bul2" || std::string(kind) == "bul9") s->set_motion(180, 1);
    if (auto* l = dynamic_cast<game::Lob*>(s)) l->stop = 1;
    if (std::string(kind) == "bul3" || std::string(kind) == "bul6") s->set_motion(180, 1);
    t.tick();
    const bool ailment = std::string(kind) == "bul3" || std::string(kind) == "bul6";
    EXPECT_DOUBLE_EQ(game::globals().life, ailment ? 3 : 2);
    if (ailment) {
      EXPECT_TRUE(t.hero().moroz == 1 || t.main().yad == 1);
    }
    EXPECT_EQ(t.w().count(kind), 1);
    t.tick(3);
    EXPECT_EQ(t.w().count(kind), 1) << "still on its way";
    EXPECT_DOUBLE_EQ(game::globals().life, ailment ? 3 : 2) << "immune meanwhile";
  }
}

// ---- the aimed shots ----

TEST(AimedShots, TowardsTheHeroAtTheSpeedOfTheirMoment) {
  struct Case {
    const char* what;
    double hero_y;
    bool alive;
    double dir;  // expected
  };
  const double at_hero = rt::point_direction(1000, 300, 250, 500);
  const Case cases[] = {
      {"at the hero", 500, true, at_hero},
      {"level with it", 300, true, 180},
      {"a hero far below: 60 degrees at most", 5000, true, 240},
      {"a hero far above", -5000, true, 120},
      {"a dead hero", 500, false, 180},
  };
  for (const char* kind : {"bul3", "bul6", "bul8"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind) + ": " + c.what);
      Foes t;
      t.speed(10);
      t.hero().y = c.hero_y;
      t.hero().die = c.alive ? 1 : 0;
      rt::Instance* s = t.make(kind, 1000, 300);
      EXPECT_NEAR(s->direction(), c.dir, 1e-9);
      EXPECT_NEAR(s->speed(), 15, 1e-9);
      t.speed(30);  // kept: it does not follow
      t.tick();
      EXPECT_NEAR(s->speed(), 15, 1e-9);
    }
  }
  // Gone once it is left of x -500.
  Foes t;
  rt::Instance* s = t.make("bul8", 1000, 360);
  const int id = s->id();
  int frames = 0;
  while (t.w().exists(id) && frames < 200) {
    t.tick();
    ++frames;
  }
  EXPECT_FALSE(t.w().exists(id));
  // 30 px a frame: at x -500 exactly after 50 frames' motion, which is not past it; past it
  // after 51, seen so by the 52nd step.
  EXPECT_EQ(frames, 52);
}

// ---- overlays and the explosion ----

// A muzzle overlay follows its shooter at its offset, plays once and goes; if its shooter is
// brought down it stays where it last stood.
TEST(Overlays, FollowTheirShooterAndStayWhenItIsGone) {
  for (bool shooter_goes : {false, true}) {
    SCOPED_TRACE(shooter_goes ? "shooter brought down" : "shooter lives");
    Foes t;
    t.speed(0);
    auto* s = t.make<game::Shooter>("vrag3", 1190, 300);
    s->part = 2;
    t.tick();
    s->alarm[1] = 1;
    t.tick();
    auto* o = t.w().first_as<game::Overlay>("vrag3b");
    ASSERT_NE(o, nullptr);
    const int loop = t.frames_of("vrag3b_s");
    ASSERT_GE(loop, 3);
    EXPECT_DOUBLE_EQ(o->x, s->x - 71);
    EXPECT_DOUBLE_EQ(o->y, s->y + 11);
    if (shooter_goes) {
      t.hero_shot(s->x, s->y);
      t.tick();
      ASSERT_EQ(t.w().count("vrag3"), 0);
    } else {
      s->y += 50;  // as a dodge would
      t.tick();
      EXPECT_DOUBLE_EQ(o->y, s->y + 11);
    }
    const double ox = o->x, oy = o->y;
    t.tick(loop - 3);
    ASSERT_EQ(t.w().count("vrag3b"), 1);
    if (shooter_goes) {
      EXPECT_DOUBLE_EQ(o->x, ox);
      EXPECT_DOUBLE_EQ(o->y, oy);
    }
    t.tick();
    EXPECT_EQ(t.w().count("vrag3b"), 0) << "one loop of its animation";
  }
}

// An explosion lives one loop of its animation at any scale and is drawn at that scale.
TEST(Overlays, ABoomAtAnyScale) {
  for (double scale : {0.5, 1.0, 2.0}) {
    SCOPED_TRACE(scale);
    Foes t;
    game::burst(t.w(), 600, 300, scale, nullptr);
    const int loop = t.frames_of("boom_s");
    t.tick();
    const auto drawn = t.drawn_sprite("boom_s");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_DOUBLE_EQ(drawn[0].xscale, scale);
    EXPECT_DOUBLE_EQ(drawn[0].yscale, scale);
    t.tick(loop - 2);
    EXPECT_EQ(t.w().count("boom"), 1);
    t.tick();
    EXPECT_EQ(t.w().count("boom"), 0);
  }
}

}  // namespace
