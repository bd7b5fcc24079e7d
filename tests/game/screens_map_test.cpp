// The level map: numbering and preselection, costs and frames, the drag scroll and its
// clamp, taps on level buttons, and the play button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "screens/map_layout.h"
#include "tests/game/screens_fixture.h"

namespace {

using screens_test::Screens;
using Layer = rt::HeadlessRenderer::Layer;
namespace ml = game::map_layout;

class Map {
 public:
  explicit Map(double reached = 1) {
    s.enter("map", [reached](game::General& g) { g.level = reached; });
    s.run();
  }
  game::LevelButton* button(int level) {
    for (rt::Instance* i : s.w().all("bt_lev1")) {
      auto* b = dynamic_cast<game::LevelButton*>(i);
      if (b != nullptr && b->level == level) return b;
    }
    return nullptr;
  }
  std::vector<int> selected() {
    std::vector<int> out;
    for (rt::Instance* i : s.w().all("bt_lev1")) {
      auto* b = dynamic_cast<game::LevelButton*>(i);
      if (b->select == 1) out.push_back(static_cast<int>(b->level));
    }
    return out;
  }
  game::Counting& counting() { return *s.first<game::Counting>("counting"); }
  // The screen position of a level's button under the current view.
  std::pair<double, double> on_screen(int level) {
    const ml::Point p = ml::button(level);
    return {p.x - s.w().view.x, p.y - s.w().view.y};
  }
  Screens s;
};

TEST(LevelMap, FirstLaunchSelectsLevelOneAndLocksTheRest) {
  Screens s;
  s.enter("map");
  // Before the first frame nothing is numbered.
  for (rt::Instance* i : s.w().all("bt_lev1"))
    EXPECT_EQ(dynamic_cast<game::LevelButton*>(i)->ready, 0);
  s.run();
  int numbered = 0;
  for (rt::Instance* i : s.w().all("bt_lev1")) {
    auto* b = dynamic_cast<game::LevelButton*>(i);
    ++numbered;
    EXPECT_EQ(b->level, numbered);  // creation order gives the numbers
    EXPECT_EQ(b->frame, numbered == 1 ? 0 : 5) << numbered;
    EXPECT_EQ(b->select, numbered == 1 ? 1 : 0) << numbered;
  }
  EXPECT_EQ(numbered, 50);
  EXPECT_EQ(s.general().lev_cost, 1);
  EXPECT_EQ(s.first<game::Counting>("counting")->room_now, s.w().room_id("level1"));
  // Centred on level 1 as far as the room's edges allow: against the left edge.
  const ml::Point p = ml::button(1);
  EXPECT_EQ(s.w().view.x, 0);
  EXPECT_EQ(s.w().view.y, std::clamp(p.y - 360, 0.0, ml::kRoomH - 720));
  EXPECT_TRUE(s.first<game::PlayMap>("play_map")->visible);
  const auto texts = s.texts(Layer::Gui);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "-1"), texts.end());
}

TEST(LevelMap, EverythingReachedSelectsLevelFifty) {
  Map m(50);
  EXPECT_EQ(m.selected(), std::vector<int>{50});
  for (int level = 1; level <= 50; ++level) EXPECT_NE(m.button(level)->frame, 5) << level;
  EXPECT_EQ(m.s.general().lev_cost, 3);
  const ml::Point p = ml::button(50);
  EXPECT_EQ(m.s.w().view.x, std::clamp(p.x - 640, 0.0, ml::kRoomW - 1280));
  EXPECT_EQ(m.s.w().view.y, std::clamp(p.y - 360, 0.0, ml::kRoomH - 720));
  const auto texts = m.s.texts(Layer::Gui);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "-3"), texts.end());
}

TEST(LevelMap, CostBandIsNotFrameBand) {
  Map m(50);
  const std::map<int, std::pair<int, int>> cases = {
      // level: cost, frame
      {1, {1, 0}},  {10, {1, 0}}, {11, {1, 1}}, {19, {1, 1}}, {20, {2, 1}},
      {21, {2, 2}}, {39, {2, 3}}, {40, {3, 3}}, {41, {3, 4}}, {50, {3, 4}}};
  for (const auto& [level, want] : cases) {
    EXPECT_EQ(m.button(level)->cost, want.first) << level;
    EXPECT_EQ(m.button(level)->frame, want.second) << level;
  }
}

TEST(LevelMap, ViewIsCentredOnTheReachedLevelWithinTheRoom) {
  Map m(40);
  const ml::Point p = ml::button(40);
  EXPECT_EQ(m.s.w().view.x, p.x - 640);
  EXPECT_EQ(m.s.w().view.y, p.y - 360);
  // The clamp holds every frame, dragged or not.
  m.s.w().view.x = -100;
  m.s.w().view.y = 5000;
  m.s.run();
  EXPECT_EQ(m.s.w().view.x, 0);
  EXPECT_EQ(m.s.w().view.y, ml::kRoomH - 720);
}

TEST(LevelMap, DragFollowsTheFingerFromAnywhere) {
  Map m(20);
  const rt::View v0 = m.s.w().view;
  m.s.press(1000, 200);  // an empty spot
  m.s.drag(900, 150);
  EXPECT_EQ(m.s.w().view.x, v0.x + 100);
  EXPECT_EQ(m.s.w().view.y, v0.y + 50);
  m.s.drag(1000, 200);
  EXPECT_EQ(m.s.w().view.x, v0.x);
  m.s.release(1000, 200);
  m.s.run(2);
  EXPECT_EQ(m.s.w().view.x, v0.x);  // it stays where it was left
}

// With level 50 reached, level 47 lies on the screen, away from the back and play buttons.
struct Drag {
  const char* what;
  double dx;
  bool come_back;
  bool taps;
};

TEST(LevelMap, ADragOfThirtyPixelsIsNoTap) {
  const Drag cases[] = {{"still", 0, false, true},
                        {"29 pixels", 29, false, true},
                        {"30 pixels", 30, false, false},
                        {"far, then back to the press point", 200, true, true}};
  for (const Drag& d : cases) {
    Map m(50);
    const auto [x, y] = m.on_screen(47);
    m.s.press(x, y);
    if (d.dx > 0) m.s.drag(x + d.dx, y);
    if (d.come_back) m.s.drag(x, y);
    const auto [rx, ry] = m.on_screen(47);  // the map may have scrolled under the finger
    const double px = d.come_back ? x : x + d.dx;
    EXPECT_LT(std::abs(px - rx), 50) << d.what;  // still over the button
    m.s.release(px, ry);
    EXPECT_EQ(m.selected(), std::vector<int>{d.taps ? 47 : 50}) << d.what;
    EXPECT_EQ(m.s.clicks(), d.taps ? 1 : 0) << d.what;
    if (d.taps) {
      EXPECT_EQ(m.counting().room_now, m.s.w().room_id("level47")) << d.what;
    }
  }
}

TEST(LevelMap, TapMovesTheSelectionAndATapOnTheSelectedOneClicksAgain) {
  Map m(30);
  auto [x, y] = m.on_screen(29);
  m.s.tap(x, y);
  EXPECT_EQ(m.selected(), std::vector<int>{29});
  EXPECT_EQ(m.s.general().lev_cost, 2);
  EXPECT_EQ(m.counting().room_now, m.s.w().room_id("level29"));
  m.s.tap(x, y);
  EXPECT_EQ(m.selected(), std::vector<int>{29});
  EXPECT_EQ(m.s.clicks(), 2);
  // The pressed scale is the button's drawing scale and lasts only while pressed.
  m.s.press(x, y);
  EXPECT_EQ(m.button(29)->size, 0.9);
  EXPECT_EQ(m.button(29)->xscale, 0.9);
  m.s.release(x, y);
  EXPECT_EQ(m.button(29)->size, 1);
}

TEST(LevelMap, PressOnOneReleaseOverAnotherSelectsNeither) {
  Map m(50);
  const auto [x1, y1] = m.on_screen(47);
  const auto [x2, y2] = m.on_screen(46);
  m.s.press(x1, y1);
  m.s.drag(x2, y2);
  const auto [rx, ry] = m.on_screen(46);
  m.s.release(rx, ry);
  EXPECT_EQ(m.selected(), std::vector<int>{50});
  EXPECT_EQ(m.s.clicks(), 0);
}

TEST(LevelMap, LockedLevelIgnoresTaps) {
  Map m(1);
  const auto [x, y] = m.on_screen(2);
  m.s.press(x, y);
  EXPECT_EQ(m.button(2)->size, 1);  // no pressed scale on a locked button
  m.s.release(x, y);
  EXPECT_EQ(m.selected(), std::vector<int>{1});
  EXPECT_EQ(m.s.general().lev_cost, 1);
  EXPECT_EQ(m.s.clicks(), 0);
}

// Scrolls the view so that a level's button lies at (x, y) on the screen.
void scroll_to(Map& m, int level, double x, double y) {
  const ml::Point p = ml::button(level);
  m.s.w().view.x = p.x - x;
  m.s.w().view.y = p.y - y;
  m.s.run();  // the clamp keeps it inside the room
  ASSERT_EQ(m.on_screen(level), std::make_pair(x, y));
}

TEST(LevelMap, LevelUnderTheBackButtonCannotBeSelectedThere) {
  Map m(50);
  const auto [x47, y47] = m.on_screen(47);
  m.s.tap(x47, y47);
  // No opening view puts a button under the back button; a drag can.
  scroll_to(m, 44, 172, 607);
  std::vector<int> seen;
  m.s.after_releases([&] { seen = m.selected(); });
  // The back button's `select` is the one its last step left: the pointer lay inside it
  // from the press on.
  m.s.press(172, 607);
  m.s.release(172, 607);
  EXPECT_EQ(seen, std::vector<int>{47});
  EXPECT_EQ(m.s.clicks(), 2);  // the tap on 47 and the back button's own click
  EXPECT_EQ(m.s.w().room_name(), "menu2");
}

TEST(LevelMap, PlaySpendsTheCostAndStartsTheSelectedLevel) {
  Map m(1);
  EXPECT_EQ(m.s.general().energy, 20);  // the refill keeps the reserve full
  m.s.tap(1050, 607);
  EXPECT_EQ(m.s.general().energy, 19);
  EXPECT_EQ(m.s.clicks(), 1);
  EXPECT_EQ(m.s.w().room_name(), "level1");
  EXPECT_EQ(m.s.general().lev_cost, 1);
}

// Before the end of its first step no level is selected: the play button is hidden from
// its creation, so a tap in the room's first frame starts nothing and spends nothing (its
// click sounds, as a hidden play button's does). The same tap a frame later plays level 1.
TEST(LevelMap, PlayIsHiddenUntilTheEndOfItsFirstStep) {
  Screens s;
  s.enter("map");
  const auto* play = s.first<game::PlayMap>("play_map");
  EXPECT_FALSE(play->visible);
  s.tap(1050, 607);
  EXPECT_TRUE(play->visible);
  EXPECT_EQ(s.general().energy, 20);
  s.run();
  EXPECT_EQ(s.w().room_name(), "map");
  s.tap(1050, 607);
  EXPECT_EQ(s.clicks(), 2);
  EXPECT_EQ(s.general().energy, 19);
  s.run();
  EXPECT_EQ(s.w().room_name(), "level1");
}

TEST(LevelMap, PlayWithTooLittleEnergyOnlyClicks) {
  Screens s;
  s.enter("map", [](game::General& g) {
    g.level = 45;
    g.maxenergy = 2;
    g.energy = 2;
  });
  s.run();
  ASSERT_EQ(s.general().lev_cost, 3);
  // Scrolled so that level 43 lies under the play button: pressed and released in two
  // frames, the release finds the play button's rectangle taken and leaves the level alone.
  const ml::Point p = ml::button(43);
  s.w().view.x = p.x - 1050;
  s.w().view.y = p.y - 607;
  s.run();
  ASSERT_EQ(p.x - s.w().view.x, 1050);
  s.press(1050, 607);
  s.release(1050, 607);
  EXPECT_EQ(s.clicks(), 1);
  EXPECT_EQ(s.general().energy, 2);
  EXPECT_EQ(s.general().lev_cost, 3);
  s.run();
  EXPECT_EQ(s.w().room_name(), "map");
}

TEST(LevelMap, ButtonsDrawStarNumberAndPressedScale) {
  Map m(3);
  m.s.run();
  const auto stars = m.s.drawn_sprite(Layer::Room, "star_s");
  ASSERT_EQ(stars.size(), 1u);
  const ml::Point p = ml::button(3);
  EXPECT_EQ(stars[0].x, p.x);
  EXPECT_EQ(stars[0].angle, 6);  // +3 a frame, two frames
  int numbers = 0;
  for (const rt::DrawCmd& t : m.s.drawn(Layer::Room, rt::CmdType::Text)) {
    if (t.text == "3" && t.color == game::kFillColor) {
      EXPECT_EQ(t.x, p.x);
      EXPECT_EQ(t.y, p.y - 20);
      ++numbers;
    }
  }
  EXPECT_EQ(numbers, 1);
}

// ---- the layout over the opening views ----

struct Box {
  double x1, y1, x2, y2;
  std::string what;
};

// Whether a circle and a box overlap.
bool touches(double cx, double cy, double r, const Box& b) {
  const double dx = std::max({b.x1 - cx, 0.0, cx - b.x2});
  const double dy = std::max({b.y1 - cy, 0.0, cy - b.y2});
  return dx * dx + dy * dy < r * r;
}

// The boxes of everything the interface layer drew in the last frame: the energy bar, the
// candy count and its icon, the back and play buttons and the play button's cost. A text is
// taken as wide as its characters at two thirds of its font's size each, as high as the
// size, and its outline around it.
std::vector<Box> fixed_boxes(Screens& s) {
  std::vector<Box> out;
  const rt::AssetTable& as = s.w().assets();
  for (const rt::DrawCmd& c : s.drawn(Layer::Gui, rt::CmdType::Sprite)) {
    const rt::SpriteInfo& i = as.sprite(c.sprite);
    const double x1 = c.x - i.xorig * c.xscale, y1 = c.y - i.yorig * c.yscale;
    out.push_back({x1, y1, x1 + i.width * c.xscale, y1 + i.height * c.yscale, i.name});
  }
  for (const rt::DrawCmd& c : s.drawn(Layer::Gui, rt::CmdType::Text)) {
    const double size = as.font(c.font).size * c.yscale;
    const double w = static_cast<double>(c.text.size()) * size * 2 / 3;
    const double x1 = c.halign == rt::HAlign::Left     ? c.x
                      : c.halign == rt::HAlign::Center ? c.x - w / 2
                                                       : c.x - w;
    out.push_back({x1 - 3, c.y - 3, x1 + w + 3, c.y + size + 3, "text " + c.text});
  }
  return out;
}

// Every button on the screen, with the view as it stands: no interface drawing covers it
// or the star of the selected one, and none is cut by the screen's edge.
void expect_clear_view(Screens& s, const std::string& view) {
  const rt::AssetTable& as = s.w().assets();
  const rt::SpriteInfo& coin = as.sprite(as.sprite_id("bt_lev1_s"));
  // The coin fills its box; its rim lies 4 pixels round it.
  const double r = (coin.bbox_right - coin.bbox_left + 1) / 2 + 4;
  const rt::SpriteInfo& star_pic = as.sprite(as.sprite_id("star_s"));
  const double star = star_pic.width / 2.0 - 3;  // the points and their rim
  const std::vector<Box> fixed = fixed_boxes(s);
  ASSERT_GE(fixed.size(), 6u) << view;
  for (rt::Instance* i : s.w().all("bt_lev1")) {
    const auto* b = dynamic_cast<const game::LevelButton*>(i);
    const double x = b->x - s.w().view.x, y = b->y - s.w().view.y;
    const bool shown = x + r > 0 && x - r < 1280 && y + r > 0 && y - r < 720;
    const bool whole = x - r >= 0 && x + r <= 1280 && y - r >= 0 && y + r <= 720;
    EXPECT_TRUE(!shown || whole) << view << ": level " << b->level << " cut at " << x << ", " << y;
    for (const Box& f : fixed) {
      EXPECT_FALSE(touches(x, y, r, f)) << view << ": level " << b->level << " under " << f.what;
      if (b->select == 1) {
        EXPECT_FALSE(touches(x, y, star, f)) << view << ": the star of " << b->level << " under " << f.what;
      }
    }
  }
}

TEST(LevelMapLayout, NoControlCoversAButtonInAnyOpeningView) {
  for (int reached = 1; reached <= 50; ++reached) {
    Map m(reached);
    m.s.general().candys = 123456;  // the widest count the map shows
    m.s.run();
    expect_clear_view(m.s, "opening view of level " + std::to_string(reached));
  }
}

TEST(LevelMapLayout, NoControlCoversAButtonAtTheEndsOfTheScroll) {
  for (const auto& [vx, vy] : {std::pair{0.0, 0.0}, {1e6, 0.0}, {0.0, 1e6}, {1e6, 1e6}}) {
    Map m(50);
    m.s.general().candys = 123456;
    m.s.w().view.x = vx;
    m.s.w().view.y = vy;
    m.s.run();  // the clamp brings the view back to the room's corner
    ASSERT_EQ(m.s.w().view.x, vx > 0 ? ml::kRoomW - 1280 : 0);
    ASSERT_EQ(m.s.w().view.y, vy > 0 ? ml::kRoomH - 720 : 0);
    expect_clear_view(m.s, "corner " + std::to_string(m.s.w().view.x) + ", " +
                               std::to_string(m.s.w().view.y));
  }
}

}  // namespace
