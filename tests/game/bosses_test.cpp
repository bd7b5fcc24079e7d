// The five bosses: entering, settling, the patrol, the attack roll and both attacks at frame
// 13, counted and ignored hits, the blink, dying, the big candy, the debug key Shift, the
// attack overlay, and a boss level that loses its boss some other way.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/bonus.h"
#include "tests/game/foes_fixture.h"
#include "tests/game/pause_fixture.h"

namespace {

using foes_test::Foes;
using foes_test::Sounds;

struct Table {
  const char* name;
  double boss_sp, life;
  int period_max;  // alarm 4 re-arms with 50 ... this
  bool lob;
};
const Table kTable[] = {{"boss1", 3, 4, 100, false}, {"boss2", 4, 5, 100, false},
                        {"boss3", 5, 6, 100, true},  {"boss4", 5, 7, 100, true},
                        {"boss5", 6, 8, 80, true}};

// A world's look of a boss picture: `boss_s` of world 1, `boss3_s` or `boss3b_s` of world 3.
std::string look(const std::string& boss, const std::string& plain) {
  return boss == "boss1" ? plain : boss + plain.substr(4);
}
int sprite(Foes& t, const std::string& boss, const std::string& plain) {
  return t.w().assets().sprite_id(look(boss, plain));
}

game::Boss* make_boss(Foes& t, const std::string& kind) {
  return t.make<game::Boss>(kind, 1438, 334);
}

// A boss at the start of its fight, where a test can hold it: no attack roll pending.
game::Boss* fighting_boss(Foes& t, const std::string& kind = "boss1") {
  game::Boss* b = make_boss(t, kind);
  b->x = 1094;
  b->step = 3;
  b->alarm[4] = -1;
  return b;
}

bool caption_drawn(Foes& t) {
  for (const auto& c : t.drawn(rt::CmdType::Text)) {
    if (c.text == "boss") return true;
  }
  return false;
}

// ---- phases ----

TEST(BossPhases, EnterSettleFightAndRollForEachBoss) {
  for (const Table& k : kTable) {
    SCOPED_TRACE(k.name);
    Foes t;
    game::Boss* b = make_boss(t, k.name);
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->boss_sp, k.boss_sp);
    EXPECT_DOUBLE_EQ(b->life, k.life);
    EXPECT_DOUBLE_EQ(b->step, 1);
    EXPECT_DOUBLE_EQ(b->mig, 0);
    EXPECT_TRUE(b->move == 0 || b->move == 1);
    EXPECT_DOUBLE_EQ(b->anim_speed, 0.3);
    EXPECT_EQ(b->sprite, sprite(t, k.name, "boss_s")) << "its world's look";
    b->what = -1;  // no roll yet
    for (int f = 1; f <= 343; ++f) {
      t.tick();
      ASSERT_DOUBLE_EQ(b->x, 1438 - f);
      ASSERT_DOUBLE_EQ(b->step, 1);
    }
    EXPECT_FALSE(caption_drawn(t)) << "no caption while it enters";
    t.tick();  // its 344th step: x 1094, below 1095
    EXPECT_DOUBLE_EQ(b->x, 1094);
    EXPECT_DOUBLE_EQ(b->step, 2);
    EXPECT_TRUE(caption_drawn(t));
    t.tick(89);
    EXPECT_DOUBLE_EQ(b->step, 2);
    t.tick();  // 90 frames of settling
    EXPECT_DOUBLE_EQ(b->step, 3);
    // The first roll, 150 ... 170 frames after settling began.
    t.tick(59);
    EXPECT_DOUBLE_EQ(b->what, -1);
    t.tick(21);
    EXPECT_NE(b->what, -1);
    EXPECT_DOUBLE_EQ(b->x, 1094) << "it never moves sideways once it stopped";
  }
}

// The patrol turns after the test, so it overshoots 60 and 570 by up to its speed (and
// the bob) before it comes back.
TEST(BossPhases, ThePatrolTurnsPastItsBounds) {
  for (const Table& k : kTable) {
    SCOPED_TRACE(k.name);
    Foes t;
    game::Boss* b = fighting_boss(t, k.name);
    b->y = 300;
    b->move = 0;
    double lo = 1e9, hi = -1e9;
    for (int f = 0; f < 600; ++f) {
      const double y = b->y;
      t.tick();
      lo = std::min(lo, b->y);
      hi = std::max(hi, b->y);
      const double patrol = b->y - y - b->sp;  // what the patrol moved it
      ASSERT_NEAR(std::abs(patrol), k.boss_sp, 1e-9);
    }
    EXPECT_LT(lo, 60);
    EXPECT_GE(lo, 60 - k.boss_sp - 1 - 1e-9);
    EXPECT_GT(hi, 570);
    EXPECT_LE(hi, 570 + k.boss_sp + 1 + 1e-9);
  }
}

// ---- the attack roll ----

// Each roll draws 0 ... 10: 1 to 10 start the main attack, 0 the lob on the last three
// bosses and nothing on the first two; alarm 4 re-arms with 50 + random 0 ... 50 (30 on the
// last boss); outside the fight or while blinking it only re-arms.
TEST(BossAttack, TheRoll) {
  for (const Table& k : kTable) {
    SCOPED_TRACE(k.name);
    Foes t;
    game::Boss* b = fighting_boss(t, k.name);
    const int idle = sprite(t, k.name, "boss_s");
    const int attack = sprite(t, k.name, "bossb_s");
    const int lob = sprite(t, k.name, "bossc_s");
    ASSERT_NE(idle, rt::kNone);
    ASSERT_NE(attack, rt::kNone);
    ASSERT_NE(lob, rt::kNone);
    std::set<int> rolls;
    int lo = 1000, hi = 0;
    for (int i = 0; i < 400; ++i) {
      b->sprite = idle;
      b->anim_speed = 0.3;
      b->frame = 2;
      b->alarm[4] = 1;
      t.tick();
      const int roll = static_cast<int>(b->what);
      rolls.insert(roll);
      lo = std::min(lo, static_cast<int>(b->alarm[4]));
      hi = std::max(hi, static_cast<int>(b->alarm[4]));
      if (roll >= 1) {
        EXPECT_EQ(b->sprite, attack);
        EXPECT_DOUBLE_EQ(b->frame, 1);  // from 0, advanced once
        EXPECT_DOUBLE_EQ(b->anim_speed, 1);
      } else if (k.lob) {
        EXPECT_EQ(b->sprite, lob);
        EXPECT_DOUBLE_EQ(b->frame, 1);
      } else {
        EXPECT_EQ(b->sprite, idle);  // nothing in this period
        EXPECT_NEAR(b->frame, 2.3, 1e-9);
      }
    }
    EXPECT_EQ(rolls.size(), 11u);
    EXPECT_EQ(*rolls.begin(), 0);
    EXPECT_EQ(*rolls.rbegin(), 10);
    EXPECT_EQ(lo, 50);
    EXPECT_EQ(hi, k.period_max);
  }
  // Not fighting, or blinking: no roll.
  for (double step : {1.0, 2.0, 5.0}) {
    for (double mig : {0.0, 1.0}) {
      if (step == 3 && mig == 0) continue;
      Foes t;
      game::Boss* b = fighting_boss(t);
      b->step = step;
      b->mig = mig;
      b->what = -1;
      b->alarm[4] = 1;
      t.tick();
      EXPECT_DOUBLE_EQ(b->what, -1);
      EXPECT_GE(b->alarm[4], 50);
    }
  }
  Foes t;
  game::Boss* b = fighting_boss(t);
  b->mig = 1;
  b->what = -1;
  b->alarm[4] = 1;
  t.tick();
  EXPECT_DOUBLE_EQ(b->what, -1);
}

// At frame 13 of the main attack the boss makes the object of its roll at (x - 50, y + 89)
// with its overlay and `bossb1_so`; the lob attack throws `bul9` from (x - 123, y - 83).
TEST(BossAttack, WhatFrame13Makes) {
  struct Case {
    int roll;
    bool lob;
    const char* made;
  };
  const Case cases[] = {{1, false, "bul8"}, {5, false, "bul8"},  {6, false, "bon1"},
                        {7, false, "bon3"}, {8, false, "bon5"},  {9, false, "bon11"},
                        {10, false, "bon11"}, {0, true, "bul9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    Foes t;
    game::Boss* b = fighting_boss(t, "boss3");
    b->what = c.roll;
    // As the roll leaves it: frame 0 at speed 1, seen so by the next step.
    b->sprite = sprite(t, "boss3", c.lob ? "bossc_s" : "bossb_s");
    b->frame = 0;
    b->anim_speed = 1;
    ASSERT_GE(t.frames_of(look("boss3", c.lob ? "bossc_s" : "bossb_s")), 14);
    t.tick(13);
    EXPECT_EQ(t.w().count(c.made), 0);
    EXPECT_TRUE(t.sounds().empty());
    t.tick();
    const auto made = t.all(c.made);
    ASSERT_EQ(made.size(), 1u);
    const double dx = c.lob ? -123 : -50, dy = c.lob ? -83 : 89;
    EXPECT_DOUBLE_EQ(made[0]->xstart, b->x + dx);
    EXPECT_DOUBLE_EQ(made[0]->ystart, b->y + dy);
    EXPECT_EQ(t.sounds(), Sounds{c.lob ? "bossb2_so" : "bossb1_so"});
    auto* o = t.w().first_as<game::Overlay>("bossb");
    if (c.lob) {
      EXPECT_EQ(o, nullptr);
    } else {
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(static_cast<int>(o->who), b->id());
      EXPECT_DOUBLE_EQ(o->xstart, b->x - 50);
    }
    if (auto* p = dynamic_cast<game::Pickup*>(made[0])) {
      // A gun from a boss runs 100 frames whatever the upgrade; the others keep their time.
      if (std::string(c.made) == "bon11") {
        EXPECT_DOUBLE_EQ(p->time, 100);
      } else {
        EXPECT_GT(p->time, 100);
      }
    }
    t.tick(5);
    EXPECT_EQ(t.w().count(c.made), 1) << "made once only";
  }
}

// An attack overlay follows its boss and stays where it last was once the boss is gone.
TEST(BossAttack, TheOverlayOfAGoneBossStays) {
  Foes t;
  game::Boss* b = fighting_boss(t);
  auto* o = t.make<game::Overlay>("bossb", b->x - 50, b->y + 89);
  o->who = b->id();
  t.tick();
  EXPECT_DOUBLE_EQ(o->y, b->y + 89);
  const double ox = o->x, oy = o->y;
  b->destroy();
  const int loop = t.frames_of("bossflash_s");
  t.tick(loop - 2);
  ASSERT_EQ(t.w().count("bossb"), 1);
  EXPECT_DOUBLE_EQ(o->x, ox);
  EXPECT_DOUBLE_EQ(o->y, oy);
  t.tick();
  EXPECT_EQ(t.w().count("bossb"), 0);
}

// ---- hits ----

TEST(BossHits, OnlyAFightingBossThatDoesNotBlinkCounts) {
  struct Case {
    const char* what;
    double step, mig;
    bool counts;
  };
  const Case cases[] = {{"entering", 1, 0, false}, {"settling", 2, 0, false},
                        {"blinking", 3, 1, false}, {"dying", 5, 1, false},
                        {"dying, blink over", 5, 0, false}, {"fighting", 3, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Foes t;
    game::Boss* b = fighting_boss(t);
    b->step = c.step;
    b->mig = c.mig;
    if (c.step == 1) b->x = 1200;
    if (c.step == 5) b->alarm[5] = 500;
    b->alarm[3] = b->alarm[2] = b->alarm[6] = -1;
    const double life = b->life, shot_x = b->x;
    rt::Instance* shot = t.hero_shot(b->x, b->y);
    const int id = shot->id();
    t.tick();
    EXPECT_EQ(t.w().exists(id), !c.counts);
    EXPECT_DOUBLE_EQ(b->life, c.counts ? life - 1 : life);
    if (c.counts) {
      EXPECT_DOUBLE_EQ(b->mig, 1);
      EXPECT_DOUBLE_EQ(b->alarm[2], 150);
      rt::Instance* boom = t.w().first("boom");
      ASSERT_NE(boom, nullptr);
      EXPECT_DOUBLE_EQ(boom->xscale, 0.5);
      EXPECT_DOUBLE_EQ(boom->x, shot_x);  // at the shot
      EXPECT_EQ(t.sounds(), Sounds{"bah2_so"});
    } else {
      EXPECT_EQ(t.w().count("boom"), 0);
      EXPECT_TRUE(t.sounds().empty());
    }
  }
}

// Two hero's shots in one frame: the first counts and goes, the second flies on.
TEST(BossHits, TwoShotsInOneFrame) {
  Foes t;
  game::Boss* b = fighting_boss(t);
  const int first = t.hero_shot(b->x, b->y)->id();
  const int second = t.hero_shot(b->x, b->y + 20)->id();
  t.tick();
  EXPECT_FALSE(t.w().exists(first));
  EXPECT_TRUE(t.w().exists(second));
  EXPECT_DOUBLE_EQ(b->life, 3);
  EXPECT_EQ(t.w().count("boom"), 1);
}

// After a counted hit the boss blinks: hidden and shown in turns of 2 frames for 150 frames,
// then shown steadily; a gun from a boss (100 frames) scores at most one hit in that time.
TEST(BossHits, TheBlink) {
  Foes t;
  game::Boss* b = fighting_boss(t);
  t.hero_shot(b->x, b->y);
  t.tick();
  ASSERT_DOUBLE_EQ(b->mig, 1);
  int hidden = 0, shown = 0;
  for (int f = 1; f < 150; ++f) {
    t.tick();
    (b->visible ? shown : hidden) += 1;
  }
  EXPECT_GT(hidden, 60);
  EXPECT_GT(shown, 60);
  EXPECT_DOUBLE_EQ(b->mig, 1);
  t.tick();  // alarm 2: the blink ends, and the step shows it
  EXPECT_DOUBLE_EQ(b->mig, 0);
  EXPECT_TRUE(b->visible);
  t.tick(10);
  EXPECT_TRUE(b->visible);
}

// ---- dying ----

// The last life goes to a hit: dying starts in the next step. It sinks 1 pixel a frame,
// explodes every 20 frames at a random point within 90 pixels, blinks until the hit's
// blink ends one frame before the end, and 150 frames on bursts big and leaves the big
// candy where it is.
TEST(BossDying, FromTheLastHitToTheBigCandy) {
  Foes t;
  game::Boss* b = fighting_boss(t, "boss2");
  b->life = 1;
  t.hero_shot(b->x, b->y);
  t.tick();  // the hit, in the collision pass
  ASSERT_DOUBLE_EQ(b->life, 0);
  EXPECT_DOUBLE_EQ(b->step, 3);
  t.sounds();
  const double y0 = b->y;  // where dying begins
  t.tick();
  EXPECT_DOUBLE_EQ(b->step, 5);
  EXPECT_DOUBLE_EQ(b->mig, 1);
  std::set<int> booms;
  for (rt::Instance* i : t.all("boom")) booms.insert(i->id());  // the hit's
  const std::size_t before = booms.size();
  for (int f = 2; f <= 150; ++f) {
    const double y = b->y;
    t.tick();
    EXPECT_NEAR(b->y - y - b->sp, 1, 1e-9) << "sinks 1 a frame with the bob";
    for (rt::Instance* i : t.all("boom")) {
      if (booms.insert(i->id()).second) {
        EXPECT_DOUBLE_EQ(i->xscale, 1);
        EXPECT_LE(std::abs(i->x - b->x), 90 + 1e-9);
        EXPECT_LE(std::abs(i->y - b->y), 92);
      }
    }
    if (f == 150) {
      EXPECT_DOUBLE_EQ(b->mig, 0) << "the hit's blink is over";
      EXPECT_TRUE(b->visible) << "shown in its last frame";
    }
  }
  const std::size_t made = booms.size() - before;
  EXPECT_GE(made, 7u);  // every 20 frames
  EXPECT_LE(made, 8u);
  Sounds expected(made, "bah2_so");
  EXPECT_EQ(t.sounds(), expected);
  ASSERT_EQ(t.w().count("candy0"), 0);
  const double bx = b->x, by = b->y;
  t.tick();  // alarm 5, before the step
  EXPECT_EQ(t.w().count("boss2"), 0);
  EXPECT_EQ(t.w().count("bosses"), 0);
  auto* candy = t.w().first("candy0");
  ASSERT_NE(candy, nullptr);
  EXPECT_DOUBLE_EQ(candy->xstart, bx);
  EXPECT_DOUBLE_EQ(candy->ystart, by);
  // 150 pixels below where dying began, give or take the bob's drift.
  EXPECT_NEAR(candy->ystart - y0, 150, 25);
  bool big = false;
  for (rt::Instance* i : t.all("boom")) big = big || i->xscale == 2;
  EXPECT_TRUE(big);
  EXPECT_EQ(t.sounds(), Sounds{"bah3_so"});
}

// An attack already running when the boss starts dying still makes its object at frame 13.
TEST(BossDying, ARunningAttackStillMakesItsObject) {
  Foes t;
  game::Boss* b = fighting_boss(t, "boss4");
  b->what = 3;
  b->sprite = sprite(t, "boss4", "bossb_s");
  b->frame = 0;
  b->anim_speed = 1;
  t.tick(4);
  b->life = 0;
  t.tick();
  ASSERT_DOUBLE_EQ(b->step, 5);
  t.tick(9);
  EXPECT_EQ(t.w().count("bul8"), 1);
}

// ---- the debug key ----

// Shift sets the lives to 0. Entering or settling, nothing starts: the boss dies in its
// first fighting step, without a hit. Fighting, blinking or not, it dies in the same frame.
TEST(BossShift, InEachPhase) {
  struct Case {
    const char* what;
    double step, mig;
    int dies_after;  // frames after the key's frame until `step` is 5
  };
  const Case cases[] = {{"entering", 1, 0, -1}, {"settling", 2, 0, 40},
                        {"fighting", 3, 0, 0},  {"fighting, blinking", 3, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Foes t;
    game::Boss* b = make_boss(t, "boss1");
    if (c.step == 2) {
      b->x = 1094;
      b->step = 2;
      b->alarm[3] = 41;
    } else if (c.step == 3) {
      b->x = 1094;
      b->step = 3;
    }
    b->mig = c.mig;
    t.press(rt::Key::Shift);
    EXPECT_DOUBLE_EQ(b->life, 0);
    if (c.dies_after == 0) {
      EXPECT_DOUBLE_EQ(b->step, 5);
      continue;
    }
    EXPECT_DOUBLE_EQ(b->step, c.step) << "nothing starts";
    int frames = 0;
    while (b->step != 5 && frames < 1000) {
      ASSERT_NE(b->step, 4);
      t.tick();
      ++frames;
    }
    // An entering boss first settles, in 343 more steps, then fights 90 frames later.
    EXPECT_EQ(frames, c.dies_after > 0 ? c.dies_after : 343 + 90);
    EXPECT_DOUBLE_EQ(b->x, 1094);
  }
}

// ---- a boss level without its end ----

// A boss removed by anything but its own end leaves no big candy, and the level goes on:
// the display, the overlays and the runner take no harm, and the pause menu still leads to
// the map.
TEST(BossGone, TheLevelStaysSoundAndCanBeLeft) {
  pause_test::PausedLevel lv("level10");
  auto* b = dynamic_cast<game::Boss*>(lv.w().create("boss1", 1438, 334));
  ASSERT_NE(b, nullptr);
  b->x = 1094;
  b->step = 3;
  b->what = 2;
  b->sprite = lv.w().assets().sprite_id("bossb_s");
  b->frame = 0;
  b->anim_speed = 1;
  lv.step(14);  // its attack: a shot and the overlay
  ASSERT_EQ(lv.w().count("bossb"), 1);
  b->destroy();
  lv.step(200);
  EXPECT_EQ(lv.w().count("bosses"), 0);
  EXPECT_EQ(lv.w().count("candy0"), 0);
  EXPECT_EQ(lv.w().count("bossb"), 0);
  lv.pause();
  lv.step(3);
  lv.tap(pause_test::kMapX, pause_test::kMapY);
  EXPECT_EQ(lv.w().room_name(), "map");
}

}  // namespace
