// Path candies, the big candy and the walls.
#include <algorithm>
#include <cmath>
#include <map>

#include "core/bonus.h"
#include "play_fixture.h"

namespace {

using play_test::Level;

TEST(Candy, BobDriftsUpFirstThenSwingsInHalvesOfForty) {
  Level l;
  auto* c = dynamic_cast<game::Candy*>(l.w().create("candy1", 1400, 300));
  ASSERT_NE(c, nullptr);
  std::map<int, double> sp;
  for (int i = 1; i <= 61; ++i) {
    l.step();
    sp[i] = c->sp;
  }
  EXPECT_NEAR(sp[1], -0.1, 1e-9);
  EXPECT_NEAR(sp[10], -1, 1e-9);
  EXPECT_NEAR(sp[19], -1, 1e-9);  // never past 1 a frame
  EXPECT_NEAR(sp[20], -0.9, 1e-9);  // the turn after 20 frames
  EXPECT_NEAR(sp[39], 1, 1e-9);
  EXPECT_NEAR(sp[59], 1, 1e-9);
  EXPECT_NEAR(sp[60], 0.9, 1e-9);  // and again 40 frames later
}

TEST(Candy, ScrollsByMainSpeedDrawsSmallInItsBubble) {
  Level l;
  auto* c = dynamic_cast<game::Candy*>(l.w().create("candy1", 1400, 300));
  l.step();
  EXPECT_DOUBLE_EQ(c->x, 1380);
  EXPECT_DOUBLE_EQ(c->anim_speed, 0);
  EXPECT_GE(c->frame, 0);
  EXPECT_LE(c->frame, 3);
  auto body = l.drawn_sprite("candy1_s");
  auto bubble = l.drawn_sprite("booble_s");
  ASSERT_FALSE(body.empty());
  ASSERT_FALSE(bubble.empty());
  EXPECT_DOUBLE_EQ(body.back().xscale, 0.7);
  EXPECT_DOUBLE_EQ(bubble.back().yscale, 0.7);
  // The box stays that of the full sprite.
  const auto& info = l.w().assets().sprite(c->sprite);
  const auto box = c->bbox();
  EXPECT_NEAR(box.r - box.l, info.bbox_right - info.bbox_left + 1, 1.0);
}

// With the magnet on, a candy 299 box pixels from the hero is aimed at it at 10 a frame,
// one at 300 is not; once the magnet is gone the pulled candy flies on in its last
// direction at 10 a frame, plus the scroll.
TEST(Candy, MagnetPullsUnder300AndThePullOutlastsTheMagnet) {
  Level l;
  auto* magnet = dynamic_cast<game::Tolk*>(l.w().create("tolk", 74, 204));
  ASSERT_NE(magnet, nullptr);
  magnet->bon = 2;
  magnet->time = magnet->maxtime = 1000;
  const auto hb = l.hero().bbox();
  auto place = [&](double gap, double y) {
    auto* c = dynamic_cast<game::Candy*>(l.w().create("candy1", 0, y));
    c->x = hb.r + gap + (c->x - c->bbox().l) + 20;  // 20: this frame's scroll comes first
    return c;
  };
  game::Candy* near = place(299, l.hero().y - 10);
  game::Candy* far = place(300, l.hero().y + 10);
  l.step();
  ASSERT_DOUBLE_EQ(l.main().val2, 1);
  EXPECT_NEAR(near->speed(), 10, 1e-9);
  EXPECT_NEAR(far->speed(), 0, 1e-9);
  const double dir = near->direction();
  magnet->destroy();
  l.step();
  ASSERT_DOUBLE_EQ(l.main().val2, 0);
  EXPECT_NEAR(near->speed(), 10, 1e-9);
  EXPECT_NEAR(near->direction(), dir, 1e-9);
}

TEST(Candy, FactorComesFromTheHeroFlagsAtCreation) {
  struct Case {
    double koff1, koff2;
    const char* sprite;
    double factor;
  };
  for (Case k : {Case{0, 0, "candy1_s", 1}, Case{1, 0, "candy2_s", 2}, Case{0, 1, "candy3_s", 3},
                 Case{1, 1, "candy4_s", 5}}) {
    Level l;
    l.hero().koff1 = k.koff1;
    l.hero().koff2 = k.koff2;
    rt::Instance* c = l.w().create("candy1", 1400, 300);
    EXPECT_EQ(c->sprite, l.w().assets().sprite_id(k.sprite));
    EXPECT_DOUBLE_EQ(game::candy_factor(l.w(), c->sprite), k.factor);
    // A bonus that ends later does not change it.
    l.hero().koff1 = l.hero().koff2 = 0;
    l.step();
    EXPECT_EQ(c->sprite, l.w().assets().sprite_id(k.sprite));
  }
}

TEST(Candy, RemovalBurstsThreeParticlesUnlessAPickupTookIt) {
  Level l;
  game::General& g = l.g.general();
  ASSERT_NE(g.Sname0, rt::kNone);
  auto* c = dynamic_cast<game::Candy*>(l.w().create("candy1", -495, 300));
  const int id = c->id();
  const int before = l.w().particle_count(g.Sname0);
  l.step();  // -495 - 20 is left of -500: gone in this step
  EXPECT_FALSE(l.w().exists(id));
  EXPECT_EQ(l.w().particle_count(g.Sname0), before + 3);
  const rt::ParticleType& t = l.w().part_type(g.particle0);
  EXPECT_DOUBLE_EQ(t.grav_amount, 2);  // main's speed 20 / 10
  EXPECT_DOUBLE_EQ(t.grav_dir, 180);

  auto* quiet = dynamic_cast<game::Candy*>(l.w().create("candy1", 600, 300));
  const int n = l.w().particle_count(g.Sname0);
  quiet->die = 0;
  quiet->destroy();
  EXPECT_EQ(l.w().particle_count(g.Sname0), n);

  // Exactly -500 is not yet left of it.
  const int edge = l.w().create("candy1", -480, 300)->id();
  l.step();
  EXPECT_TRUE(l.w().exists(edge));
  l.step();
  EXPECT_FALSE(l.w().exists(edge));
}

// ---- the big candy ----

TEST(BigCandy, HomesAtTheLevelSpeedTiltsAndShrinksOnceCaught) {
  Level l;
  auto* b = dynamic_cast<game::BigCandy*>(l.w().create("candy0", 1600, 360));
  ASSERT_NE(b, nullptr);
  l.step();
  EXPECT_NEAR(b->speed(), 20, 1e-9);
  EXPECT_LT(b->x, 1600);
  EXPECT_DOUBLE_EQ(b->angle, 1);

  // The tilt swings between -16 and +16 degrees.
  double lo = 0, hi = 0;
  for (int i = 0; i < 80; ++i) {
    l.step();
    lo = std::min(lo, b->angle);
    hi = std::max(hi, b->angle);
  }
  EXPECT_DOUBLE_EQ(hi, 16);
  EXPECT_DOUBLE_EQ(lo, -16);
  EXPECT_GT(l.w().particle_count(b->spark_sys), 0);

  b->start = 1;
  l.step();
  EXPECT_DOUBLE_EQ(b->start, 2);
  EXPECT_EQ(l.w().particle_count(b->star_sys), 20);
  EXPECT_NEAR(b->koef, 0.95, 1e-9);  // the shrink begins in the burst's step
  l.step(19);
  EXPECT_DOUBLE_EQ(b->koef, 0);
  l.step(5);
  EXPECT_DOUBLE_EQ(b->koef, 0);
  EXPECT_EQ(l.w().particle_count(b->star_sys) <= 20, true);  // one burst only
  EXPECT_TRUE(l.w().exists(b->id()));
  auto drawn = l.drawn_sprite("candy0_s");
  ASSERT_FALSE(drawn.empty());
  EXPECT_DOUBLE_EQ(drawn.back().xscale, 0);
}

TEST(BigCandy, StandsStillOnceTheSpeedsAreZero) {
  Level l;
  auto* b = dynamic_cast<game::BigCandy*>(l.w().create("candy0", 1600, 360));
  l.press(rt::Key::Left);
  const double x = b->x;
  l.step(5);
  EXPECT_DOUBLE_EQ(b->x, x);
}

// ---- walls ----

TEST(Walls, ScrollAreMirroredWhenTopAndGoLeftOf500) {
  Level l;
  for (int i = 1; i <= 10; ++i) {
    const std::string kind = "wall" + std::to_string(i);
    rt::Instance* w = l.w().create(kind, -470, i % 2 ? 600 : 100);
    ASSERT_NE(w, nullptr) << kind;
    EXPECT_EQ(w->sprite, l.w().assets().sprite_id(kind + "_s"));
    EXPECT_DOUBLE_EQ(w->yscale, i % 2 ? 1 : -1) << kind;
    const int id = w->id();
    l.step();
    EXPECT_DOUBLE_EQ(w->x, -490);
    l.step();  // -510: gone in this step
    EXPECT_FALSE(l.w().exists(id)) << kind;
  }
}

TEST(Walls, TopWallBoxIsMirroredAboutTheOrigin) {
  Level l;
  rt::Instance* bottom = l.w().create("wall1", 600, 100);
  rt::Instance* top = l.w().create("wall2", 600, 100);
  const auto b = bottom->bbox();
  const auto t = top->bbox();
  EXPECT_NEAR(b.t - 100, 100 - t.b, 1.0);
  EXPECT_NEAR(b.b - 100, 100 - t.t, 1.0);
}

TEST(Walls, WallsAtLevelHeightsLeaveTheCandyPathClear) {
  // A bottom wall 273 below the path and a top wall 249 above it do not reach a candy on it.
  Level l;
  rt::Instance* bottom = l.w().create("wall1", 600, 533);
  rt::Instance* top = l.w().create("wall2", 600, 71);
  rt::Instance* above = l.w().create("candy1", 600, 533 - 273);
  rt::Instance* below = l.w().create("candy1", 600, 71 + 249);
  EXPECT_FALSE(rt::World::overlap(bottom->bbox(), above->bbox()));
  EXPECT_FALSE(rt::World::overlap(top->bbox(), below->bbox()));
}

}  // namespace
