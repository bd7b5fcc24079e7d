// What the in-level kinds do while active-bonus icons exist: the super state's end under a
// slow-down or speed-up, the magnet pull, the frost overlay and the shield effect. The
// world here holds only the in-level kinds and a stand-in icon kind.
#include <gtest/gtest.h>

#include <memory>

#include "core/game.h"
#include "core/ghost.h"
#include "core/objects.h"
#include "core/play.h"
#include "rt/headless.h"
#include "rt/world.h"

namespace {

// Each test gets a fresh world with one room: the fixture makes a hero and a controller, the test
// adds icons by code and steps frames, then reads the fields or the last frame's drawing. In these
// tests the codes are 2 magnet, 3 shield, 4 frost, 6 slow-down, 7 speed-up.
class Icons : public testing::Test {
 protected:
  Icons() : hb(&assets) {
    game::g_ghost = true;  // no `general` here for the contact rules to use
    game::install_assets(assets);
    w = std::make_unique<rt::World>(assets, hb.services());
    game::Behaviours b;
    game::add_play_behaviours(b);
    // Kinds without a fixed number here count up from 200 in list order: bot1 200, die_ob 201,
    // hero_bul 202, plusing 203.
    int spare = 200;
    auto add = [&](const std::string& name, int number,
                   std::function<std::unique_ptr<rt::Instance>()> make) {
      rt::KindDef d;
      d.number = number;
      d.name = name;
      d.make = std::move(make);
      d.sprite = assets.sprite_id(name + "_s");
      // The group is what the constructor's first("heroes") looks up.
      if (name == "hero1") d.groups = {"heroes"};
      if (auto it = b.find(name); it != b.end()) d.collides = it->second.collides;
      w->add_kind(std::move(d));
    };
    for (const char* k : {"main", "hero1", "candy1", "bot1", "die_ob", "hero_bul", "plusing"}) {
      const int n = std::string(k) == "main" ? game::obj::main
                    : std::string(k) == "hero1" ? game::obj::hero1
                    : std::string(k) == "candy1" ? game::obj::candy1
                                                 : spare++;
      add(k, n, b.at(k).make);
    }
    add("tolk", game::obj::tolk, [] { return std::make_unique<game::TolkBase>(); });
    rt::RoomDef room;
    room.name = "level1";
    room.instances = {{"main", 0, 0}, {"hero1", 250, 360}};
    w->add_room(room);
    w->start(0);
    main = dynamic_cast<game::Main*>(w->first("main"));
    hero = dynamic_cast<game::Hero*>(w->first("heroes"));
    // The base speed of 20 is put in by hand, and the speeds and scroll distances expected below
    // are worked out from it.
    main->sp = 20;
    hero->levssp = hero->mainsp = 20;
  }

  // The flag is global and outlives the fixture, so it is put back for the tests that run after
  // this one in the same process.
  ~Icons() override { game::g_ghost = false; }

  game::TolkBase* icon(double bon) {
    auto* t = dynamic_cast<game::TolkBase*>(w->create("tolk", 74, 204));
    t->bon = bon;
    return t;
  }
  std::vector<rt::DrawCmd> drawn(const char* sprite) {
    std::vector<rt::DrawCmd> out;
    for (const auto& l : hb.renderer.last_frame()) {
      if (l.cmd.type == rt::CmdType::Sprite && l.cmd.sprite == assets.sprite_id(sprite)) {
        out.push_back(l.cmd);
      }
    }
    return out;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) w->step_frame();
  }

  // Order matters: hb takes the address of assets and w is built on both, so w must be destroyed
  // first and assets last.
  rt::AssetTable assets;
  rt::HeadlessBackend hb;
  std::unique_ptr<rt::World> w;
  game::Main* main = nullptr;
  game::Hero* hero = nullptr;
};

TEST_F(Icons, SuperStateEndsAtTheSlowOrFastSpeedWhileItsIconStillExists) {
  struct Case {
    double bon, end_sp;
  };
  // The cases share one world, so icons of the case before are destroyed first. The gauge drains 2
  // a step from 300: after 149 steps 2 is left and the state holds, and the 150th ends it. Code 0
  // makes no icon and must return to 20, not stay at the 30 of the case before.
  for (Case c : {Case{6, 10}, Case{7, 30}, Case{0, 20}}) {
    for (rt::Instance* t : w->all("tolk")) t->destroy();
    if (c.bon > 0) icon(c.bon);
    main->ult = 300;
    step(149);
    EXPECT_DOUBLE_EQ(main->stopult, 1);
    EXPECT_DOUBLE_EQ(main->sp, 35);
    step();
    EXPECT_DOUBLE_EQ(main->stopult, 0) << c.bon;
    EXPECT_DOUBLE_EQ(main->sp, c.end_sp) << c.bon;
  }
}

TEST_F(Icons, MagnetPullsACandyUnder300AndItFliesOnAfterwards) {
  icon(2);
  // The hero's box and a candy's box 299 and 300 pixels apart on the hero's row.
  const auto hb_box = hero->bbox();
  auto* near = w->create("candy1", 0, hero->y);
  const auto nb = near->bbox();
  // Adding near->x - nb.l turns a wanted left edge into an origin: if the box began 30 left of the
  // origin, 30 would be added. After the scroll of 20 the gap is exactly 299.
  near->x = hb_box.r + 299 + (near->x - nb.l) + 20;  // 20: this frame's scroll comes first
  auto* far = w->create("candy1", 0, hero->y + 0.0);
  far->x = hb_box.r + 300 + (far->x - far->bbox().l) + 20;
  step();
  EXPECT_DOUBLE_EQ(main->val2, 1);
  EXPECT_NEAR(near->speed(), 10, 1e-9);
  EXPECT_NEAR(far->speed(), 0, 1e-9);

  // The magnet ends: the candy keeps its last motion.
  for (rt::Instance* t : w->all("tolk")) t->destroy();
  // Read before the step, so that the comparison shows the step without an icon left the motion
  // alone.
  const double dir = near->direction();
  step();
  EXPECT_DOUBLE_EQ(main->val2, 0);
  EXPECT_NEAR(near->speed(), 10, 1e-9);
  EXPECT_NEAR(near->direction(), dir, 1e-9);
}

TEST_F(Icons, FrozenHeroMovesHalfAndDrawsTheFrostFadingIn) {
  icon(4);
  step();  // the step ends with moroz from the icon
  EXPECT_DOUBLE_EQ(hero->moroz, 1);
  auto frost = drawn("freeze_s");
  ASSERT_EQ(frost.size(), 1u);
  EXPECT_DOUBLE_EQ(frost[0].alpha, 0);
  EXPECT_EQ(drawn("hero1b_s").empty() ? drawn("hero1_s")[0].color : drawn("hero1b_s")[0].color,
            (rt::Color{190, 190, 255}));
  // The overlay gains 0.1 a step from the 0 of its first frame, so three more steps give 0.3.
  step(3);
  EXPECT_NEAR(drawn("freeze_s")[0].alpha, 0.3, 1e-9);
  EXPECT_GT(w->particle_count(hero->frost_sys), 0);
  hero->y = 300;
  hero->sp = 12;
  step();
  // A move of 7.5 is half of 15, not half of the 12 put in sp.
  EXPECT_DOUBLE_EQ(hero->y, 307.5);
}

TEST_F(Icons, ShieldEffectShowsAtFullOpacityWhileTheHeroBlinks) {
  icon(3);
  hero->mig = 1;
  // The effect is checked in the hidden frames too: the hero is out of sight in 4 of the 8, yet
  // the effect stays opaque.
  int hidden = 0;
  for (int i = 0; i < 8; ++i) {
    step();
    auto s = drawn("eff1_s");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_DOUBLE_EQ(s[0].alpha, 1);
    if (hero->vis == 0) ++hidden;
  }
  EXPECT_EQ(hidden, 4);
  // The icon is not destroyed here; clearing vis3 alone is enough to stop the effect's drawing.
  hero->vis3 = 0;
  step();
  EXPECT_TRUE(drawn("eff1_s").empty());
}

}  // namespace
