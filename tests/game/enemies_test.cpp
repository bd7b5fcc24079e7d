// The seven enemies: the shooters' approach, hold, fire and retreat frame by frame, the
// drifters' flight and zigzag, firing per kind, the shield's explosions and dodges, and the
// hero's shot bringing each of them down.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/game/foes_fixture.h"

namespace {

using foes_test::Foes;
using foes_test::Sounds;

// ---- the shooters' timeline ----

// Frame by frame from a shooter's creation: the step in which it holds at x 1180, the frame
// its shot appears, the frame it turns, and the frame it is gone (0: never, within the run).
TEST(ShooterTimeline, HoldFireTurnAndGoBySpeed) {
  struct Case {
    const char* what;
    double speed, start_x;
    int hold, fire, turn, gone;
    int run;
  };
  const Case cases[] = {
      // 22 px a step: below 1180 in step 11; fires 1000/21 = 47.6 -> 48 frames later;
      // turns 800/21 = 38.1 -> 39 after; back at exactly 1400 after 110 steps of 2 px,
      // which is not past it: gone in the 111th.
      {"level speed", 20, 1400, 11, 59, 98, 208, 260},
      // Made behind the counter, left of the hold: it jumps there in its first step.
      {"left of the hold", 20, 600, 1, 49, 88, 198, 260},
      // Speed 0: the timers run 1000 and 800 frames, and the retreat stands still.
      {"speed 0", 0, 1000, 1, 1001, 1801, 0, 1900},
      // Its first move takes it below x -500: removed at once, never firing.
      {"below the course", 20, -490, 0, 0, 0, 1, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Foes t;
    t.speed(c.speed);
    auto* s = t.make<game::Shooter>("vrag2", c.start_x, 300);
    ASSERT_NE(s, nullptr);
    const int id = s->id();
    int hold = 0, fire = 0, turn = 0, gone = 0;
    for (int f = 1; f <= c.run && !gone; ++f) {
      t.tick();
      if (!t.w().exists(id)) {
        gone = f;
        break;
      }
      if (!hold && s->part == 2) {
        hold = f;
        EXPECT_DOUBLE_EQ(s->x, game::kHoldX);
      }
      if (!fire && t.w().count("bul1") > 0) fire = f;
      if (!turn && s->part == 3) {
        turn = f;
        EXPECT_DOUBLE_EQ(s->xscale, -1);  // mirrored while it retreats
      }
    }
    EXPECT_EQ(hold, c.hold);
    EXPECT_EQ(fire, c.fire);
    EXPECT_EQ(turn, c.turn);
    EXPECT_EQ(gone, c.gone);
    if (c.speed == 0 && !gone) {
      EXPECT_DOUBLE_EQ(s->x, game::kHoldX);
    }
  }
}

// The timers keep the speed they were set with; the approach and the retreat follow the
// speed of each frame.
TEST(ShooterTimeline, TimersKeepTheSpeedOfTheirMoment) {
  Foes t;
  auto* s = t.make<game::Shooter>("vrag2", 1190, 300);
  t.tick();  // holds at speed 20: fires 48 frames on
  ASSERT_DOUBLE_EQ(s->part, 2);
  t.speed(10);
  t.tick(47);
  EXPECT_EQ(t.w().count("bul1"), 0);
  t.tick();
  EXPECT_EQ(t.w().count("bul1"), 1);
  t.speed(30);  // set at 10: 800/11 = 72.7 -> 73 frames
  t.tick(72);
  EXPECT_DOUBLE_EQ(s->part, 2);
  t.tick();
  EXPECT_DOUBLE_EQ(s->part, 3);
  const double x = s->x;
  t.tick();
  EXPECT_DOUBLE_EQ(s->x, x + 3);  // speed 30 / 10
}

// ---- firing, per kind ----

TEST(ShooterFiring, EachKindsShotsOverlaySpriteAndSound) {
  struct Case {
    const char* kind;
    const char* shot;
    int shots;
    double mx, my;
    const char* overlay;  // none for vrag6
    const char* firing;   // none: the sprite stays and restarts at frame 0
    const char* idle;
    const char* sound;
  };
  const Case cases[] = {
      {"vrag2", "bul1", 1, -17, 48, "vrag2b", "vrag2a_s", "vrag2_s", "shot_dust_so"},
      {"vrag3", "bul2", 3, -71, 11, "vrag3b", "vrag3a_s", "vrag3_s", "dragon_so"},
      {"vrag4", "bul3", 1, -48, 35, "vrag4b", "vrag4a_s", "vrag4_s", "frozen_so"},
      {"vrag6", "bul6", 1, -61, 27, nullptr, nullptr, nullptr, "acide_so"},
      {"vrag7", "bul7", 1, -17, 48, "vrag2b", "vrag2a_s", "vrag2_s", "shot_dust_so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Foes t;
    auto* s = t.make<game::Shooter>(c.kind, 1190, 300);
    t.tick();  // holds: fires 48 frames on
    ASSERT_DOUBLE_EQ(s->part, 2);
    const rt::SpriteId own = s->sprite;
    s->frame = 2.5;
    t.tick(47);
    EXPECT_EQ(t.w().count(c.shot), 0);
    const double sx = s->x;
    t.tick();
    // The shots and the overlay were made before the bob moved it in that frame's step.
    const double sy = s->y - s->sp;
    const auto shots = t.all(c.shot);
    ASSERT_EQ(static_cast<int>(shots.size()), c.shots);
    if (c.shots == 3) {
      const double dirs[] = {180, 160, 200};
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(shots[i]->direction(), dirs[i], 1e-9);
        EXPECT_NEAR(shots[i]->speed(), 30, 1e-9);
        // Made at the muzzle; the frame's motion has moved it once since.
        EXPECT_NEAR(shots[i]->xprevious, sx + c.mx, 1e-9);
        EXPECT_NEAR(shots[i]->yprevious, sy + c.my, 1e-9);
      }
    } else if (std::string(c.shot) == "bul1") {
      EXPECT_NEAR(shots[0]->x, sx + c.mx - 30, 1e-9);  // it stepped once, 30 px left
      EXPECT_NEAR(shots[0]->y, sy + c.my, 1e-9);
    } else if (std::string(c.shot) == "bul7") {
      EXPECT_NEAR(shots[0]->x, sx + c.mx - 30, 1e-9);
      EXPECT_NEAR(shots[0]->y, sy + c.my - 2, 1e-9);  // its zigzag's first step
    } else {
      EXPECT_NEAR(shots[0]->xprevious, sx + c.mx, 1e-9);
      EXPECT_NEAR(shots[0]->yprevious, sy + c.my, 1e-9);
    }
    if (c.overlay) {
      auto* o = t.w().first_as<game::Overlay>(c.overlay);
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(static_cast<int>(o->who), s->id());
      EXPECT_EQ(t.w().count("vrag2b") + t.w().count("vrag3b") + t.w().count("vrag4b"), 1);
    } else {
      EXPECT_EQ(t.w().count("vrag2b") + t.w().count("vrag3b") + t.w().count("vrag4b"), 0);
    }
    EXPECT_EQ(t.sounds(), Sounds{c.sound});
    // The firing picture from frame 0 (advanced once since), or its own restarted.
    EXPECT_EQ(s->sprite, c.firing ? t.w().assets().sprite_id(c.firing) : own);
    EXPECT_DOUBLE_EQ(s->frame, 1);
    EXPECT_NEAR(s->alarm[2], 800.0 / 21, 1e-9);
    if (c.firing) {
      const int loop = t.frames_of(c.firing);
      t.tick(loop - 2);
      EXPECT_EQ(s->sprite, t.w().assets().sprite_id(c.firing)) << "plays its whole loop";
      t.tick();
      EXPECT_EQ(s->sprite, t.w().assets().sprite_id(c.idle)) << "then idles";
    }
  }
}

// A shooter made with another picture takes its idle one at the end of its first loop.
TEST(ShooterFiring, AShooterWithAnotherPictureTakesItsIdleOne) {
  Foes t;
  auto* s = t.make<game::Shooter>("vrag7", 1300, 300);
  const int idle = t.w().assets().sprite_id("vrag2_s");
  if (s->sprite == idle) {
    // No look of its own: it starts with the idle picture and keeps it.
    t.tick(3);
    EXPECT_EQ(s->sprite, idle);
    return;
  }
  const int own = t.frames_of(t.w().assets().sprite(s->sprite).name);
  t.tick(own - 1);
  EXPECT_NE(s->sprite, idle);
  t.tick();
  EXPECT_EQ(s->sprite, idle);
}

// ---- the drifters ----

TEST(Drifters, FlyLeftBySpeedAndGoBelowTheCourse) {
  struct Case {
    const char* kind;
    double speed;
    double per_step;
    int gone;  // the step it is removed in, 0: not within 200
  };
  const Case cases[] = {
      {"vrag1", 20, 22, 87},  // 1400 - 22 k < -500 from k = 87
      {"vrag5", 20, 21, 91},  // 1400 - 21 k < -500 from k = 91
      {"vrag1", 10, 11, 173},
      {"vrag1", 0, 0, 0},
      {"vrag5", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.speed));
    Foes t;
    t.speed(c.speed);
    rt::Instance* e = t.make(c.kind, 1400, 360);
    const int id = e->id();
    int gone = 0;
    for (int k = 1; k <= 200; ++k) {
      const double x = e->x;
      t.tick();
      if (!t.w().exists(id)) {
        gone = k;
        break;
      }
      EXPECT_NEAR(e->x, x - c.per_step, 1e-9);
      if (std::string(c.kind) == "vrag1") {
        EXPECT_DOUBLE_EQ(e->y, 360);  // keeps its row
      }
    }
    EXPECT_EQ(gone, c.gone);
  }
}

// `vrag5` rises for its first 20 frames, then each 30-frame half of its zigzag moves it 105
// pixels; at speed 0 it still zigzags.
TEST(Drifters, TheZigzagOfVrag5) {
  for (double speed : {20.0, 0.0}) {
    SCOPED_TRACE(speed);
    Foes t;
    t.speed(speed);
    auto* e = t.make<game::Drifter>("vrag5", 3500, 400);  // far enough right to live 109 steps
    struct Mark {
      int step;
      double dy;
    };
    // Up 1, 2, 3, 4, 5 and then 5 a step (85 in 19 steps); turning, 10 steps, and 20 at 5.
    const Mark marks[] = {{1, -1}, {5, -15}, {19, -85}, {20, -89}, {49, 20}, {79, -85}, {109, 20}};
    int step = 0;
    for (const Mark& m : marks) {
      t.tick(m.step - step);
      step = m.step;
      EXPECT_NEAR(e->y, 400 + m.dy, 1e-9) << "step " << m.step;
    }
    EXPECT_GE(e->sp, -5);
    EXPECT_LE(e->sp, 5);
  }
}

// ---- the shield ----

// A drifter explodes in the first step in which its box comes within 110 pixels of the
// shielded hero's; one already that near when the shield is taken goes in its next step.
TEST(ShieldReaction, DriftersExplodeWithin110) {
  for (const char* kind : {"vrag1", "vrag5"}) {
    SCOPED_TRACE(kind);
    Foes t;
    t.icon(game::bonus_code::shield, 1000);
    rt::Instance* e = t.make(kind, 1000, t.hero().y);
    const int id = e->id();
    int steps = 0;
    double last_gap = 0;
    while (t.w().exists(id) && steps < 100) {
      last_gap = t.w().box_distance(*e, "heroes");
      t.tick();
      ++steps;
    }
    ASSERT_FALSE(t.w().exists(id));
    EXPECT_GE(last_gap, 110 - 1e-9) << "it went in the step that brought it within reach";
    rt::Instance* boom = t.w().first("boom");
    ASSERT_NE(boom, nullptr);
    EXPECT_DOUBLE_EQ(boom->xscale, 1);
    EXPECT_GT(boom->x, t.hero().x);  // it never reached the hero
    EXPECT_EQ(t.sounds(), Sounds{"bah2_so"});
  }
  // Already near: no shield, nothing; the shield taken: gone in the next step.
  Foes t;
  t.speed(0);
  rt::Instance* e = t.make("vrag1", t.hero().x + 150, t.hero().y);
  t.tick(2);
  ASSERT_LT(t.w().box_distance(*e, "heroes"), 110);
  ASSERT_TRUE(t.w().exists(e->id()));
  t.icon(game::bonus_code::shield, 1000);
  t.tick();
  EXPECT_EQ(t.w().count("vrag1"), 0);
  EXPECT_EQ(t.w().count("boom"), 1);
}

// A shooter within 220 pixels of the shielded hero moves 20 pixels a frame away from it,
// up when level with it, without bound; outside that reach, or without the shield, not.
TEST(ShieldReaction, ShootersDodgeWithin220) {
  struct Case {
    const char* what;
    double dy;      // its y against the hero's
    bool shield;
    double gap_x;   // from the hero's x
    double moves;   // y change per frame besides the bob
  };
  const Case cases[] = {
      {"below the hero", 40, true, 200, 20},
      {"above the hero", -40, true, 200, -20},
      {"level with the hero", 0, true, 200, -20},
      {"out of reach", 0, true, 600, 0},
      {"no shield", 0, false, 200, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Foes t;
    t.speed(0);
    if (c.shield) t.icon(game::bonus_code::shield, 5000);
    // The hero sinks 3 px in its own step, which comes before the shooter's.
    const double hero_y = t.hero().y + 3;
    auto* s = t.make<game::Shooter>("vrag2", t.hero().x + c.gap_x, hero_y + c.dy);
    s->part = 2;  // holding where it is
    const double y0 = s->y;
    t.tick();
    EXPECT_NEAR(s->y, y0 + c.moves - 0.1, 1e-9);  // and the bob's first 0.1 up
    if (c.moves != 0) {
      // It keeps going for as long as it stays within reach: off the screen and on.
      for (int i = 0; i < 60 && t.w().box_distance(*s, "heroes") < 220; ++i) t.tick();
      EXPECT_GE(t.w().box_distance(*s, "heroes"), 220);
      EXPECT_TRUE(t.w().exists(s->id()));
    }
  }
  // With the hero following it just below, it climbs off the screen and on: only the x
  // bounds remove a shooter.
  Foes t;
  t.speed(0);
  t.icon(game::bonus_code::shield, 5000);
  auto* s = t.make<game::Shooter>("vrag2", t.hero().x + 100, 200);
  s->part = 2;
  for (int i = 0; i < 40; ++i) {
    t.hero().y = s->y + 10;
    t.hero().sp = 0;
    t.w().step_frame();
  }
  EXPECT_LT(s->y, -500);
  EXPECT_TRUE(t.w().exists(s->id()));
}

// ---- the hero's shot ----

TEST(HeroShot, BringsDownEveryEnemyInAnyPhase) {
  struct Case {
    const char* kind;
    double part;  // shooters: the phase it is in
  };
  const Case cases[] = {{"vrag1", 0}, {"vrag5", 0}, {"vrag2", 1}, {"vrag3", 2},
                        {"vrag4", 3}, {"vrag6", 2}, {"vrag7", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Foes t;
    t.speed(0);
    rt::Instance* e = t.make(c.kind, 800, 300);
    if (auto* s = dynamic_cast<game::Shooter*>(e)) s->part = c.part;
    t.tick();  // settles where its step puts it
    const double ex = e->x, ey = e->y;
    t.hero_shot(ex, ey);
    t.tick();
    EXPECT_EQ(t.w().count(c.kind), 0);
    EXPECT_EQ(t.w().count("hero_bul"), 0);
    rt::Instance* boom = t.w().first("boom");
    ASSERT_NE(boom, nullptr);
    // Where it stood when hit: its bob or zigzag moves it a little in that frame's step.
    EXPECT_NEAR(boom->x, ex, 1e-9);
    EXPECT_NEAR(boom->y, ey, 2);
    EXPECT_DOUBLE_EQ(boom->xscale, 1);
    EXPECT_EQ(t.sounds(), Sounds{"bah2_so"});
  }
}

// A shooter removed before its alarm 1 never fires.
TEST(HeroShot, AShooterBroughtDownBeforeFiringNeverFires) {
  Foes t;
  auto* s = t.make<game::Shooter>("vrag2", 1190, 300);
  t.tick();
  ASSERT_DOUBLE_EQ(s->part, 2);
  t.hero_shot(s->x, s->y);
  t.tick(60);
  EXPECT_EQ(t.w().count("vrag2"), 0);
  EXPECT_EQ(t.w().count("bul1"), 0);
  EXPECT_EQ(t.w().count("vrag2b"), 0);
}

}  // namespace
