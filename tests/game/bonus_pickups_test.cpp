// The pickups: what each kind gives, the scroll, the bob, the magnet, the candy it lands
// on, the burst at every removal and the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/bonus.h"
#include "core/general.h"
#include "tests/game/contact_fixture.h"
#include "tests/game/play_fixture.h"

namespace {

using play_test::Level;

game::Pickup* make(Level& l, const std::string& kind, double x, double y) {
  return dynamic_cast<game::Pickup*>(l.w().create(kind, x, y));
}

TEST(Pickup, EachKindGivesItsCodeAndDurationFromTheUpgrades) {
  struct Case {
    const char* kind;
    double upgr;  // upgr3, upgr4 and upgr5 all at this step
    double bon, time;
  };
  const Case cases[] = {
      {"bon1", 4, 2, 300},  {"bon2", 4, 2, 300},   {"bon3", 0, 3, 300},   {"bon3", 4, 3, 420},
      {"bon5", 0, 5, 300},  {"bon5", 4, 5, 420},   {"bon6", 4, 6, 300},   {"bon7", 4, 7, 300},
      {"bon9", 4, 9, 500},  {"bon10", 4, 10, 500}, {"bon11", 0, 11, 250}, {"bon11", 4, 11, 370},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " at step " + std::to_string(c.upgr));
    Level l;
    game::General& g = l.g.general();
    g.upgr3 = g.upgr4 = g.upgr5 = c.upgr;
    game::Pickup* p = make(l, c.kind, 800, 300);
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->bon, c.bon);
    EXPECT_DOUBLE_EQ(p->time, c.time);
    // Only the upgrade of its own kind counts.
    g.upgr3 = g.upgr4 = g.upgr5 = 0;
    EXPECT_DOUBLE_EQ(make(l, c.kind, 800, 300)->time,
                     std::string(c.kind) == "bon3" || std::string(c.kind) == "bon5" ? 300
                     : std::string(c.kind) == "bon11"                               ? 250
                                                                                    : c.time);
  }
}

TEST(Pickup, ScrollsAndBobsLikeACandyOnAFixedFrame) {
  Level l;
  game::Pickup* p = make(l, "bon9", 900, 300);
  auto* c = dynamic_cast<game::Candy*>(l.w().create("candy1", 900, 500));
  const double frame = p->frame;
  EXPECT_GE(frame, 0);
  EXPECT_LE(frame, 3);
  EXPECT_EQ(frame, std::floor(frame));
  for (int i = 1; i <= 45; ++i) {
    l.step();
    ASSERT_DOUBLE_EQ(p->x, 900 - 20.0 * i);
    ASSERT_NEAR(p->y - 300, c->y - 500, 1e-9) << "step " << i;
    ASSERT_EQ(p->frame, frame);
  }
}

// With the magnet on, a pickup 299 box pixels from the hero flies at it at 10 a frame; one
// at 300 stays on its course.
TEST(Pickup, MagnetPullsUnder300) {
  Level l;
  auto* magnet = dynamic_cast<game::Tolk*>(l.w().create("tolk", 74, 204));
  magnet->bon = 2;
  magnet->time = magnet->maxtime = 1000;
  const auto hb = l.hero().bbox();
  auto place = [&](double gap, double y) {
    game::Pickup* p = make(l, "bon3", 0, y);
    p->x = hb.r + gap + (p->x - p->bbox().l) + 20;  // 20: this frame's scroll comes first
    return p;
  };
  // Both rows lie within the hero's box height after the first step's bob.
  game::Pickup* near = place(299, l.hero().y - 10);
  game::Pickup* far = place(300, l.hero().y + 10);
  l.step();
  ASSERT_DOUBLE_EQ(l.main().val2, 1);
  EXPECT_NEAR(near->speed(), 10, 1e-9);
  EXPECT_NEAR(far->speed(), 0, 1e-9);
}

TEST(Pickup, TakesThePlaceOfEveryPathCandyItOverlapsNeverTheBigCandy) {
  Level l;
  game::General& g = l.g.general();
  rt::Instance* c1 = l.w().create("candy1", 900, 300);
  rt::Instance* c2 = l.w().create("candy1", 930, 320);
  rt::Instance* big = l.w().create("candy0", 900, 300);
  rt::Instance* apart = l.w().create("candy1", 900, 500);
  const int ids[] = {c1->id(), c2->id(), big->id(), apart->id()};
  make(l, "bon2", 900, 300);
  const int bursts = l.w().particle_count(g.Sname0);
  l.step();
  EXPECT_FALSE(l.w().exists(ids[0]));
  EXPECT_FALSE(l.w().exists(ids[1]));
  EXPECT_TRUE(l.w().exists(ids[2]));
  EXPECT_TRUE(l.w().exists(ids[3]));
  EXPECT_EQ(l.w().particle_count(g.Sname0), bursts) << "a candy a pickup takes does not burst";
  EXPECT_EQ(l.w().count("bon2"), 1);
}

// Whatever removes it, a pickup bursts 5 particles round itself, swept left by the speed.
TEST(Pickup, EveryRemovalBurstsFive) {
  for (const char* how : {"past -500", "taken", "removed"}) {
    SCOPED_TRACE(how);
    contact_test::Contact t;
    game::Pickup* p = nullptr;
    if (std::string(how) == "past -500") {
      p = dynamic_cast<game::Pickup*>(t.w().create("bon11", -485, 300));
    } else if (std::string(how) == "taken") {
      p = t.pickup("bon11", 11, 100);
    } else {
      p = dynamic_cast<game::Pickup*>(t.w().create("bon11", 700, 300));
    }
    ASSERT_NE(p, nullptr);
    const int sys = p->burst_sys, type = p->burst_type, id = p->id();
    t.main().sp = 30;
    if (std::string(how) == "removed") {
      p->destroy();
    } else {
      t.frame();
    }
    ASSERT_FALSE(t.w().exists(id));
    EXPECT_EQ(t.w().particle_count(sys), 5);
    const rt::ParticleType& pt = t.w().part_type(type);
    EXPECT_DOUBLE_EQ(pt.grav_amount, 3);
    EXPECT_DOUBLE_EQ(pt.grav_dir, 180);
    EXPECT_EQ(pt.sprite, t.w().assets().sprite_id("particle_s"));
    EXPECT_DOUBLE_EQ(pt.size_min, 0.3);
    EXPECT_EQ(pt.life_min, 60);
    EXPECT_EQ(pt.life_max, 60);
    // Nothing more comes: the system lives on only for its particles.
    t.frame();
    EXPECT_EQ(t.w().particle_count(sys), 5);
  }
}

TEST(Pickup, DrawsItsFrameThenTheBubbleAtFullSize) {
  Level l;
  game::Pickup* p = make(l, "bon7", 900, 300);
  l.step();
  const auto body = l.drawn_sprite("bon7_s");
  const auto bubble = l.drawn_sprite("booble_s");
  ASSERT_EQ(body.size(), 1u);
  ASSERT_FALSE(bubble.empty());
  EXPECT_EQ(body[0].frame, p->frame);
  EXPECT_DOUBLE_EQ(body[0].xscale, 1);
  EXPECT_DOUBLE_EQ(body[0].x, p->x);
  EXPECT_DOUBLE_EQ(body[0].y, p->y);
  bool over = false;
  for (const auto& b : bubble) over = over || (b.x == p->x && b.y == p->y && b.xscale == 1);
  EXPECT_TRUE(over);
}

}  // namespace
