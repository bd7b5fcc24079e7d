// The two button idioms: the fade-in button under its press-on-it and any-release rules,
// and the screen-space button with its fixed screen rectangle; the play button's click.
#include <gtest/gtest.h>

#include "screens/map_layout.h"
#include "tests/game/screens_fixture.h"

namespace {

using screens_test::Screens;
using Layer = rt::HeadlessRenderer::Layer;

constexpr double kMen1X = 640, kMen1Y = 262;  // the main menu's map button

TEST(FadeButton, PressOnItActsOnlyWhenThePressBeganOnIt) {
  Screens s;
  s.enter("menu2");
  s.run();
  auto* men1 = s.first<game::MenuButton>("men1");
  ASSERT_NE(men1, nullptr);

  // Pressed on it, slid off, released outside: back to frame 0, nothing else.
  s.press(kMen1X, kMen1Y);
  EXPECT_EQ(men1->frame, 1);
  s.drag(kMen1X, 40);
  s.release(kMen1X, 40);
  EXPECT_EQ(men1->frame, 0);
  EXPECT_EQ(s.w().room_name(), "menu2");

  // Pressed elsewhere, released over it: nothing.
  s.press(kMen1X, 40);
  s.drag(kMen1X, kMen1Y);
  s.release(kMen1X, kMen1Y);
  EXPECT_EQ(men1->frame, 0);
  EXPECT_EQ(s.w().room_name(), "menu2");
  EXPECT_EQ(s.clicks(), 0);

  // Pressed and released over it within one frame: it acts.
  s.tap(kMen1X, kMen1Y);
  EXPECT_EQ(s.clicks(), 1);
  EXPECT_EQ(s.w().room_name(), "map");
}

TEST(FadeButton, FadesInOverTwentyFramesAndTakesThePointerWhileTransparent) {
  {
    Screens s;
    s.enter("menu2");
    auto* men1 = s.first<game::MenuButton>("men1");
    EXPECT_EQ(men1->alpha, 0);
    s.run(19);
    EXPECT_LT(men1->alpha, 1);
    s.run();
    EXPECT_DOUBLE_EQ(men1->alpha, 1);
    s.run(5);
    EXPECT_DOUBLE_EQ(men1->alpha, 1);
  }
  {
    Screens s;
    s.enter("menu2");
    s.press(kMen1X, kMen1Y);  // frame 1: still fully transparent when the press arrives
    s.release(kMen1X, kMen1Y);
    EXPECT_EQ(s.clicks(), 1);
    EXPECT_EQ(s.w().room_name(), "map");
  }
}

TEST(FadeButton, AnyReleaseActsOnAReleaseOverItWhereverThePressBegan) {
  Screens s;
  s.enter("victory");
  s.run();
  s.press(100, 100);
  s.drag(640, 628);
  s.release(640, 628);
  EXPECT_EQ(s.w().room_name(), "map");
  EXPECT_EQ(s.clicks(), 1);
}

// The main menu's back button: centre (172, 607), its picture's size.
struct Edge {
  double x, y;
  bool inside;
};

TEST(ScreenButton, HitRectangleIncludesItsEdges) {
  rt::AssetTable assets;
  game::install_assets(assets);
  const rt::SpriteInfo& pic = assets.sprite(assets.sprite_id("but_menu2_s"));
  const double l = 172 - pic.width / 2.0, r = 172 + pic.width / 2.0;
  const double t = 607 - pic.height / 2.0, b = 607 + pic.height / 2.0;
  const Edge cases[] = {{l, t, true},          {r, b, true},          {l, 607, true},
                        {172, b, true},        {l - 0.5, 607, false}, {r + 0.5, 607, false},
                        {172, t - 0.5, false}, {172, b + 0.5, false}};
  for (const Edge& e : cases) {
    Screens s;
    s.enter("menu2");
    s.run();
    auto* back = s.first<game::BackButton>("but_menu2");
    s.press(e.x, e.y);
    EXPECT_EQ(back->select, e.inside ? 1 : 0) << e.x << "," << e.y;
    EXPECT_EQ(back->frame, e.inside ? 1 : 0) << e.x << "," << e.y;
    s.release(e.x, e.y);
    EXPECT_EQ(s.w().room_name(), e.inside ? "menu" : "menu2") << e.x << "," << e.y;
    EXPECT_EQ(s.clicks(), e.inside ? 1 : 0) << e.x << "," << e.y;
  }
}

TEST(ScreenButton, SlidingOutOrPressingOutsideDoesNothing) {
  Screens s;
  s.enter("menu2");
  s.run();
  auto* back = s.first<game::BackButton>("but_menu2");
  // Press inside, slide out, release outside.
  s.press(172, 607);
  EXPECT_EQ(back->frame, 1);
  s.drag(400, 607);
  EXPECT_EQ(back->frame, 1);
  s.release(400, 607);
  EXPECT_EQ(back->frame, 0);
  // Press outside, release inside.
  s.press(400, 607);
  s.drag(172, 607);
  s.release(172, 607);
  EXPECT_EQ(back->frame, 0);
  s.run(3);
  EXPECT_EQ(s.w().room_name(), "menu2");
  EXPECT_EQ(s.clicks(), 0);
}

TEST(PlayButton, ClicksOnEveryReleaseOfAPressInsideButStartsOnlyInsideAndShown) {
  Screens s;
  s.enter("map");
  s.run();
  auto* play = s.first<game::PlayMap>("play_map");
  ASSERT_TRUE(play->visible);
  const double energy = s.general().energy;

  // Pressed inside, released outside: the click and nothing else.
  s.press(1050, 607);
  EXPECT_EQ(play->frame, 1);
  EXPECT_DOUBLE_EQ(play->size, 0.9);
  s.drag(1050, 300);
  s.release(1050, 300);
  EXPECT_EQ(play->frame, 0);
  EXPECT_DOUBLE_EQ(play->size, 1);
  EXPECT_EQ(s.clicks(), 1);
  EXPECT_EQ(s.w().room_name(), "map");

  // Hidden: the click still sounds, nothing starts.
  s.w().with("bt_lev1", [](rt::Instance& i) { dynamic_cast<game::LevelButton&>(i).select = 0; });
  s.run();
  EXPECT_FALSE(play->visible);
  EXPECT_TRUE(s.drawn_sprite(Layer::Gui, "play_map_s").empty());
  s.tap(1050, 607);
  EXPECT_EQ(s.clicks(), 2);
  EXPECT_EQ(s.w().room_name(), "map");
  EXPECT_EQ(s.general().energy, energy);
}

TEST(ScreenButton, MapButtonsKeepTheirScreenPlaceWhileTheViewScrolls) {
  Screens s;
  s.enter("map", [](game::General& g) { g.level = 20; });  // the view centres on level 20
  s.run(2);
  const rt::View v = s.w().view;
  ASSERT_GT(v.x, 0);
  ASSERT_GT(v.y, 0);
  const auto back = s.drawn_sprite(Layer::Gui, "back_map_s");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].x, 172);
  EXPECT_EQ(back[0].y, 607);
  const auto play = s.drawn_sprite(Layer::Gui, "play_map_s");
  ASSERT_EQ(play.size(), 1u);
  EXPECT_EQ(play[0].x, 1050);
  EXPECT_EQ(play[0].y, 607);
  s.tap(172, 607);  // the screen point, whatever the view
  EXPECT_EQ(s.w().room_name(), "menu2");
  EXPECT_EQ(s.clicks(), 1);
}

}  // namespace
