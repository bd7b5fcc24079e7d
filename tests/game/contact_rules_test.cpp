// The hero's contact rules, met through the runtime's collision pass: candies and the
// gauge, the big candy, hits and the hit immunity, the protections, the freeze and the
// poison, and the pickups.
#include <string>
#include <vector>

#include "contact_fixture.h"
#include "core/general.h"
#include "core/ghost.h"
#include "levels/level.h"

namespace {

using contact_test::Contact;
using Sounds = std::vector<std::string>;

game::Globals& gl() { return game::globals(); }

// ---- candies ----

TEST(CandyCatch, EachFactorWithAndWithoutDoubleAndTripleCandies) {
  struct Case {
    double koff1, koff2;  // the hero's flags when the candy is laid
    double later1, later2;  // ... and when it is caught
    const char* sprite;
    double value;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "candy1_s", 1}, {1, 0, 1, 0, "candy2_s", 2}, {0, 1, 0, 1, "candy3_s", 3},
      {1, 1, 1, 1, "candy4_s", 5},
      // The factor is the candy's own, from when it was laid.
      {0, 0, 1, 1, "candy1_s", 1}, {1, 1, 0, 0, "candy4_s", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    Contact t;
    t.g.general().candys = 0;
    gl().candys = 40;
    t.hero().koff1 = c.koff1;
    t.hero().koff2 = c.koff2;
    auto* candy = t.at_hero_as<game::Candy>("candy1");
    ASSERT_NE(candy, nullptr);
    EXPECT_EQ(candy->sprite, t.w().assets().sprite_id(c.sprite));
    t.hero().koff1 = c.later1;
    t.hero().koff2 = c.later2;
    t.hero().alarm[4] = t.hero().alarm[5] = -1;
    const int bursts = t.w().particle_count(t.g.general().Sname0);
    t.sounds();
    t.frame();

    EXPECT_EQ(t.count("candy1"), 0);
    EXPECT_EQ(t.w().particle_count(t.g.general().Sname0), bursts + 3);  // it burst
    EXPECT_DOUBLE_EQ(gl().candys, 40 + c.value);
    EXPECT_DOUBLE_EQ(t.main().collect, c.value);
    auto* plus = dynamic_cast<game::FloatText*>(t.w().first("plusing"));
    ASSERT_NE(plus, nullptr);
    EXPECT_DOUBLE_EQ(plus->x, 280);
    EXPECT_DOUBLE_EQ(plus->y, 100);
    EXPECT_DOUBLE_EQ(plus->monet, c.value);
    EXPECT_DOUBLE_EQ(t.main().ult, 1);  // a candy feeds the gauge by its `ult`, not its value
    EXPECT_DOUBLE_EQ(t.main().fasa, 1);
    EXPECT_DOUBLE_EQ(t.main().alarm[0], 1);
    EXPECT_EQ(t.sounds(), Sounds{"candy_so"});
    EXPECT_NEAR(t.pitch(t.hero().val1_so), 1 + 1.0 / 300, 1e-12);
    t.frame();  // the catch flag clears a frame later; the pulse has begun
    EXPECT_DOUBLE_EQ(t.main().fasa, 0);
  }
}

TEST(CandyCatch, TwoInOneFrameEachCountAndInTheSuperStateTheGaugeIsLeftAlone) {
  Contact t;
  gl().candys = 0;
  t.main().stopult = 1;
  t.main().ult = 120;
  t.hero().koff1 = t.hero().koff2 = 1;
  t.at_hero("candy1");
  t.at_hero("candy1");
  t.sounds();
  t.frame();
  EXPECT_DOUBLE_EQ(gl().candys, 10);
  EXPECT_DOUBLE_EQ(t.main().collect, 10);
  EXPECT_EQ(t.count("plusing"), 2);
  EXPECT_EQ(t.sounds(), (Sounds{"candy_so", "candy_so"}));
  // The super state drained 2 in the step; the catches added nothing.
  EXPECT_DOUBLE_EQ(t.main().ult, 118);
  EXPECT_DOUBLE_EQ(t.main().scale3, 1.5 - 0.1);  // set by the catch, then the first pulse draw
}

TEST(CandyCatch, TheCatchThatFillsTheGaugeStartsTheSuperStateInTheNextStep) {
  Contact t;
  t.main().ult = 299;
  t.at_hero("candy1");
  t.frame();
  EXPECT_DOUBLE_EQ(t.main().ult, 300);
  EXPECT_DOUBLE_EQ(t.main().stopult, 0);
  EXPECT_DOUBLE_EQ(t.pitch(t.hero().val1_so), 2);  // a full gauge: the catch sounds an octave up
  const std::vector<rt::Vertex> strip = t.main().gauge_strip();
  ASSERT_FALSE(strip.empty());
  const int path = t.main().ult_path;
  const int last = t.w().path_point_count(path) - 1;
  EXPECT_DOUBLE_EQ(strip[strip.size() - 2].x, t.w().path_point_x(path, last));  // the whole fan

  t.frame();
  EXPECT_DOUBLE_EQ(t.main().stopult, 1);
  EXPECT_DOUBLE_EQ(t.main().ult, 298);
  EXPECT_DOUBLE_EQ(t.main().sp, 35);
  ASSERT_NE(t.lev(), nullptr);
  EXPECT_DOUBLE_EQ(t.lev()->sp, 35);
}

// ---- the big candy ----

TEST(BigCandyCatch, FirstTouchWinsLaterTouchesDoNothing) {
  Contact t;
  gl().candys = 7;
  auto* big = t.at_hero_as<game::BigCandy>("candy0");
  ASSERT_NE(big, nullptr);
  t.sounds();
  t.frame();
  EXPECT_DOUBLE_EQ(t.main().vict, 1);
  EXPECT_DOUBLE_EQ(big->start, 1);
  EXPECT_EQ(t.sounds(), Sounds{"bigcandy_so"});
  EXPECT_DOUBLE_EQ(gl().candys, 7);  // no candies for it
  EXPECT_EQ(t.count("plusing"), 0);
  EXPECT_EQ(t.count("candy0"), 1);  // it stays

  t.frame();  // still touching: the burst turned it to 2, nothing else happens
  EXPECT_DOUBLE_EQ(big->start, 2);
  EXPECT_TRUE(t.sounds().empty());
}

// ---- hits ----

TEST(PlainHit, CostsALifeStartsTheShrinkAndTheImmunity) {
  struct Case {
    double lives, after;
  };
  for (Case c : {Case{3, 2}, Case{1, 0}}) {
    SCOPED_TRACE(c.lives);
    Contact t;
    gl().life = c.lives;
    t.at_hero("wall1");
    t.sounds();
    t.frame();
    EXPECT_DOUBLE_EQ(gl().life, c.after);
    EXPECT_DOUBLE_EQ(t.hero().mig, 1);
    EXPECT_DOUBLE_EQ(t.hero().alarm[1], 120);
    EXPECT_DOUBLE_EQ(t.main().lostlife, c.lives);
    EXPECT_DOUBLE_EQ(t.main().lost_xscale, 0.9);  // set to 1, then the first shrink draw
    EXPECT_DOUBLE_EQ(t.main().lost_yscale, 0.9);
    EXPECT_EQ(t.sounds(), Sounds{"udar_so"});
    EXPECT_EQ(t.count("wall1"), 1);  // the wall is not changed
    t.step();
    // The last life lost: the hero's next step starts the death.
    EXPECT_DOUBLE_EQ(t.hero().die, c.after > 0 ? 1 : 0);
  }
}

TEST(PlainHit, NoLivesLeftTakesNoneAndStartsNoShrink) {
  Contact t;
  gl().life = 0;
  t.hero().die = 0;  // as after a death, so the step leaves it alone
  t.at_hero("vrag1");
  t.frame();
  EXPECT_DOUBLE_EQ(gl().life, 0);
  EXPECT_DOUBLE_EQ(t.hero().mig, 1);
  EXPECT_DOUBLE_EQ(t.main().lostlife, 0);
  EXPECT_DOUBLE_EQ(t.main().lost_xscale, 0);
}

TEST(PlainHit, ImmunityHolds120FramesThenTheNextTouchHits) {
  Contact t;
  gl().life = 5;
  rt::Instance* wall = t.at_hero("wall1");
  auto keep = [&] {  // the wall stays on the hero
    wall->x = t.hero().x + t.main().sp;
    t.frame();
  };
  keep();
  ASSERT_DOUBLE_EQ(gl().life, 4);
  for (int i = 1; i < 120; ++i) keep();
  EXPECT_DOUBLE_EQ(gl().life, 4) << "still immune 119 frames after the hit";
  EXPECT_DOUBLE_EQ(t.hero().mig, 1);
  keep();  // alarm 1 ends the immunity before this frame's collisions
  EXPECT_DOUBLE_EQ(gl().life, 3);
}

TEST(PlainHit, ProtectionsByWhatIsTouched) {
  enum Guard { None, Immune, Shielded, Super };
  struct Case {
    const char* kind;
    Guard guard;
    bool hurts;
    Sounds sounds = {};  // besides the hit's: a shot at a shielded hero bursts first
  };
  const Case cases[] = {
      {"wall1", None, true},   {"wall1", Immune, false},  {"wall1", Shielded, true},
      {"wall1", Super, false}, {"wall4", None, true},     {"vrag1", None, true},
      {"vrag5", Immune, false}, {"vrag7", Shielded, false}, {"vrag7", None, true},
      {"bul1", None, true},    {"bul9", Immune, false},   {"bul7", Shielded, false, {"bah1_so"}},
      {"bul8", Super, false},  {"bul8", None, true},      {"bul2", None, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " guard " + std::to_string(c.guard));
    Contact t;
    gl().life = 3;
    if (c.guard == Immune) {
      t.hero().mig = 1;
      t.hero().alarm[1] = 50;
    }
    if (c.guard == Shielded) t.icon(3);
    if (c.guard == Super) {
      t.main().stopult = 1;
      t.main().ult = 200;
    }
    t.at_hero(c.kind);
    t.sounds();
    t.frame();
    EXPECT_DOUBLE_EQ(gl().life, c.hurts ? 2 : 3);
    EXPECT_EQ(t.sounds(), c.hurts ? Sounds{"udar_so"} : c.sounds);
  }
}

TEST(EnemyContact, InTheSuperStateTheEnemyGoesUpWithAnExplosionAndNoSound) {
  Contact t;
  gl().life = 2;
  t.main().stopult = 1;
  t.main().ult = 200;
  t.hero().mig = 1;  // immunity changes nothing here
  rt::Instance* e = t.at_hero("vrag3");
  // Where its step takes it: 0.1 up by the first step of its bob.
  const double ex = e->x, ey = e->y - 0.1;
  t.sounds();
  t.frame();
  EXPECT_EQ(t.count("vrag3"), 0);
  rt::Instance* boom = t.w().first("boom");
  ASSERT_NE(boom, nullptr);
  EXPECT_DOUBLE_EQ(boom->x, ex);
  EXPECT_DOUBLE_EQ(boom->y, ey);
  EXPECT_DOUBLE_EQ(boom->xscale, 1);
  EXPECT_DOUBLE_EQ(boom->yscale, 1);
  EXPECT_TRUE(t.sounds().empty());
  EXPECT_DOUBLE_EQ(gl().life, 2);
}

TEST(EnemyContact, ShieldedOutsideTheSuperStateTheEnemyStays) {
  Contact t;
  gl().life = 2;
  t.icon(3);
  t.at_hero("vrag2");
  t.frame();
  EXPECT_EQ(t.count("vrag2"), 1);
  EXPECT_EQ(t.count("boom"), 0);
  EXPECT_DOUBLE_EQ(gl().life, 2);
}

// ---- ailments ----

TEST(Freeze, OnceOverSeveralFramesAndNotAgainWhileFrozen) {
  Contact t;
  t.hero().fr = 0.6;
  t.at_hero("bul3");
  t.sounds();
  t.frame();
  EXPECT_DOUBLE_EQ(t.hero().moroz, 1);
  ASSERT_EQ(t.icons().size(), 1u);
  game::Tolk* icon = t.icons()[0];
  EXPECT_DOUBLE_EQ(icon->bon, 4);
  EXPECT_DOUBLE_EQ(icon->time, 200);
  EXPECT_DOUBLE_EQ(icon->maxtime, 200);
  EXPECT_DOUBLE_EQ(icon->scale, 2);
  EXPECT_DOUBLE_EQ(icon->x, 74);
  EXPECT_DOUBLE_EQ(icon->y, 204);
  for (int i = 0; i < 3; ++i) t.frame();  // the shot stays on the hero
  EXPECT_EQ(t.icons().size(), 1u);
  EXPECT_DOUBLE_EQ(t.hero().moroz, 1);
  EXPECT_EQ(t.sounds(), Sounds{"frozing_so"});
  EXPECT_EQ(t.count("bul3"), 1);  // the shot flies on
  EXPECT_LE(t.hero().fr, 0.4 + 1e-9);  // the overlay faded in anew from 0
  EXPECT_DOUBLE_EQ(gl().life, 1);  // a freeze costs no life
  EXPECT_DOUBLE_EQ(t.hero().mig, 0);

  t.at_hero("bul3");  // a second freeze shot during the freeze
  t.frame();
  EXPECT_EQ(t.icons().size(), 1u);
  EXPECT_TRUE(t.sounds().empty());
}

TEST(Poison, SetsTheFlagTheIconAndTheCureOnce) {
  Contact t;
  t.at_hero("bul6");
  t.sounds();
  t.frame();
  t.frame();
  EXPECT_DOUBLE_EQ(t.main().yad, 1);
  EXPECT_DOUBLE_EQ(t.main().alarm[2], 799);  // armed to 800, counted once since
  ASSERT_EQ(t.icons().size(), 1u);
  EXPECT_DOUBLE_EQ(t.icons()[0]->bon, 8);
  EXPECT_DOUBLE_EQ(t.icons()[0]->maxtime, 800);
  EXPECT_EQ(t.sounds(), Sounds{"yad_so"});
}

TEST(Ailments, RefusedWhenImmuneShieldedOrSuper) {
  for (const char* kind : {"bul3", "bul6"}) {
    for (int guard = 0; guard < 3; ++guard) {
      SCOPED_TRACE(std::string(kind) + " guard " + std::to_string(guard));
      Contact t;
      if (guard == 0) t.hero().mig = 1;
      if (guard == 1) t.icon(3);
      if (guard == 2) {
        t.main().stopult = 1;
        t.main().ult = 200;
      }
      const std::size_t before = t.icons().size();
      t.at_hero(kind);
      t.sounds();
      t.frame();
      EXPECT_DOUBLE_EQ(t.hero().moroz, 0);
      EXPECT_DOUBLE_EQ(t.main().yad, 0);
      EXPECT_EQ(t.icons().size(), before);
      // At a shielded hero the shot bursts before it can touch.
      EXPECT_EQ(t.sounds(), guard == 1 ? Sounds{"bah1_so"} : Sounds{});
      EXPECT_EQ(t.count(kind), guard == 1 ? 0 : 1);
    }
  }
}

// ---- pickups ----

TEST(ExtraLife, AddsALifeUpToFiveAndAlwaysSounds) {
  struct Case {
    double lives, after;
    bool pop;
  };
  for (Case c : {Case{2, 3, true}, Case{4, 5, true}, Case{5, 5, false}}) {
    SCOPED_TRACE(c.lives);
    Contact t;
    gl().life = c.lives;
    t.pickup("bon1", 2, 300);
    t.sounds();
    t.frame();
    EXPECT_EQ(t.count("bon1"), 0);
    EXPECT_DOUBLE_EQ(gl().life, c.after);
    EXPECT_TRUE(t.icons().empty());  // no icon for a life
    EXPECT_EQ(t.sounds(), Sounds{"bonus_so"});
    if (c.pop) {
      EXPECT_DOUBLE_EQ(t.main().pluslife, c.after);
      EXPECT_DOUBLE_EQ(t.main().scale2, 1.9);  // set to 2, then the first pop draw
    } else {
      EXPECT_DOUBLE_EQ(t.main().scale2, 1);
    }
  }
}

TEST(PickupWithIcon, EachStartsItsIconAndItsEffect) {
  struct Case {
    const char* kind;
    double code, time;
    int alarm;  // the hero's alarm it arms, -1 none
    double game::Hero::*flag;
  };
  const Case cases[] = {
      {"bon2", 2, 300, -1, nullptr},
      {"bon3", 3, 390, -1, nullptr},
      {"bon5", 5, 420, 1, &game::Hero::mig},
      {"bon9", 9, 500, 4, &game::Hero::koff1},
      {"bon10", 10, 500, 5, &game::Hero::koff2},
      {"bon11", 11, 100, 7, &game::Hero::gun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Contact t;
    t.pickup(c.kind, c.code, c.time);
    t.sounds();
    t.frame();
    EXPECT_EQ(t.count(c.kind), 0);
    ASSERT_EQ(t.icons().size(), 1u);
    const game::Tolk& i = *t.icons()[0];
    EXPECT_DOUBLE_EQ(i.bon, c.code);
    EXPECT_DOUBLE_EQ(i.time, c.time);
    EXPECT_DOUBLE_EQ(i.maxtime, c.time);
    EXPECT_DOUBLE_EQ(i.scale, 2);
    EXPECT_DOUBLE_EQ(i.x, 74);
    if (c.alarm >= 0) {
      EXPECT_DOUBLE_EQ(t.hero().alarm[static_cast<std::size_t>(c.alarm)], c.time);
    }
    if (c.flag) {
      EXPECT_DOUBLE_EQ(t.hero().*c.flag, 1);
    }
    EXPECT_EQ(t.sounds(), Sounds{"bonus_so"});
    EXPECT_DOUBLE_EQ(t.main().sp, 20);  // none of these touches the speeds
  }
}

TEST(PickupWithIcon, ARunningPowerUpRestartsItsIconInPlace) {
  Contact t;
  t.icon(2);
  game::Tolk* shield = t.icon(3, 400);
  shield->x = 154;
  shield->time = 60;
  shield->scale = 1;
  t.pickup("bon3", 3, 420);
  t.frame();
  ASSERT_EQ(t.icons().size(), 2u);
  EXPECT_EQ(t.icons()[1], shield);
  EXPECT_DOUBLE_EQ(shield->x, 154);
  EXPECT_DOUBLE_EQ(shield->time, 420);
  EXPECT_DOUBLE_EQ(shield->maxtime, 420);
  EXPECT_DOUBLE_EQ(shield->scale, 2);
}

TEST(PickupWithIcon, ImmunityDuringTheHitImmunityEndsWithThePickupsTime) {
  Contact t;
  t.hero().mig = 1;
  t.hero().alarm[1] = 100;
  t.pickup("bon5", 5, 330);
  t.frame();
  EXPECT_DOUBLE_EQ(t.hero().alarm[1], 330);
}

class SpeedPickup : public testing::Test {
 protected:
  double pitch() {
    auto p = t.g.hb().audio.pitch(t.g.general().music_playing);
    return p ? *p : -1;
  }
  Contact t;
};

TEST_F(SpeedPickup, SlowDownDuringSpeedUpGoesToBaseLessTenAndTakesTheSpeedUpsIcon) {
  ASSERT_NE(t.lev(), nullptr);
  t.pickup("bon7", 7, 300);
  t.frame();
  EXPECT_DOUBLE_EQ(t.main().sp, 30);
  EXPECT_DOUBLE_EQ(t.lev()->sp, 30);
  EXPECT_DOUBLE_EQ(pitch(), 1.5);
  for (int i = 0; i < 50; ++i) t.frame();
  t.pickup("bon6", 6, 300);
  t.frame();
  EXPECT_DOUBLE_EQ(t.main().sp, 10);  // the base less 10, not the speed-up less 10
  EXPECT_DOUBLE_EQ(t.lev()->sp, 10);
  EXPECT_DOUBLE_EQ(pitch(), 0.7);
  EXPECT_DOUBLE_EQ(t.hero().alarm[3], 300);
  ASSERT_EQ(t.icons().size(), 1u);
  EXPECT_DOUBLE_EQ(t.icons()[0]->bon, 6);
}

TEST_F(SpeedPickup, InTheSuperStateNoSpeedChangesButTheOtherIconGoesAndTheAlarmIsArmed) {
  t.icon(7);
  t.main().ult = 300;
  t.frame();  // the super state starts
  ASSERT_DOUBLE_EQ(t.main().sp, 35);
  t.pickup("bon6", 6, 300);
  t.frame();
  EXPECT_DOUBLE_EQ(t.main().sp, 35);
  EXPECT_DOUBLE_EQ(t.lev()->sp, 35);
  EXPECT_DOUBLE_EQ(pitch(), 2);
  EXPECT_DOUBLE_EQ(t.hero().alarm[3], 300);
  ASSERT_EQ(t.icons().size(), 1u);
  EXPECT_DOUBLE_EQ(t.icons()[0]->bon, 6);
}

TEST(Ghost, TheGhostMeetsNothing) {
  Contact t;
  gl().life = 2;
  game::g_ghost = true;
  t.at_hero("wall1");
  t.at_hero("candy1");
  t.frame();
  game::g_ghost = false;
  EXPECT_DOUBLE_EQ(gl().life, 2);
  EXPECT_EQ(t.count("candy1"), 1);
}

}  // namespace
