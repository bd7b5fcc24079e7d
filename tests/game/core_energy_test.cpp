// The energy reserve: the clock, the refill, and the bar with the candy count.
#include <cmath>

#include "core_fixture.h"

namespace {

using core_test::Game;
constexpr double kSecond = 1.0 / 86400;

struct TimeCase {
  double time, energy_before;
  double want_time, want_gain;
};

// Whole points come out of `time` and the rest stays, however large `time` is.
TEST(CoreEnergy, TimeTurnsIntoWholePoints) {
  const TimeCase cases[] = {
      {0, 5, 0, 0},
      {299.5, 5, 299.5, 0},
      {300, 5, 0, 1},
      {300 - 1e-12, 5, 0, 1},  // within rounding of a whole point
      {1000, 5, 100, 3},
      {900, 5, 0, 3},
      {1e20, 5, std::fmod(1e20, 300), std::round((1e20 - std::fmod(1e20, 300)) / 300)},
  };
  for (const TimeCase& c : cases) {
    Game g;
    g.launch();
    game::General& gen = g.general();
    gen.time = c.time;
    gen.energy = c.energy_before;
    game::convert_time(gen);
    EXPECT_NEAR(gen.time, c.want_time, 1e-6) << c.time;
    EXPECT_GE(gen.time, 0) << c.time;
    EXPECT_LT(gen.time, 300) << c.time;
    EXPECT_DOUBLE_EQ(gen.energy - c.energy_before, c.want_gain) << c.time;
  }
}

// A huge stored `time` neither hangs the clock nor leaves the reserve above its cap.
TEST(CoreEnergy, HugeStoredTimeIsHarmless) {
  Game g;
  g.save_file("[main]\ntime=100000000000000000000\nenergy=3\n");
  g.launch();
  g.general().starttime -= 10 * kSecond;
  g.run(31);  // alarm 0 opens the clock in frame 30
  EXPECT_EQ(g.general().cantime, 1);
  EXPECT_EQ(g.general().energy, 20);
  EXPECT_LT(g.general().time, 300);
}

class EnergyClock : public ::testing::Test {
 protected:
  void SetUp() override {
    g.launch();
    g.run(30);
    ASSERT_EQ(g.general().cantime, 1);
  }
  // One step of `general` with the reserve and the clock as given.
  void step(double energy, double seconds_since_start) {
    game::General& gen = g.general();
    gen.energy = energy;
    gen.starttime = g.hb().clock.now() - seconds_since_start * kSecond;
    game::energy_step(gen);
  }
  Game g;
};

TEST_F(EnergyClock, SecondsCountOnlyWhileBelowTheCap) {
  game::General& gen = g.general();
  gen.time = 10;
  step(18, 100);
  EXPECT_NEAR(gen.time, 110, 1e-3);
  EXPECT_EQ(gen.starttime, g.hb().clock.now());
  EXPECT_EQ(gen.energy, 20);  // the refill

  step(20, 100);  // full: the seconds are dropped, the start moves on
  EXPECT_NEAR(gen.time, 110, 1e-3);
  EXPECT_EQ(gen.starttime, g.hb().clock.now());
}

TEST_F(EnergyClock, AClockSetBackCountsAsElapsed) {
  game::General& gen = g.general();
  gen.time = 0;
  step(19, -50);
  EXPECT_NEAR(gen.time, 50, 1e-3);
}

TEST_F(EnergyClock, LessThanASecondChangesNothing) {
  game::General& gen = g.general();
  gen.time = 7;
  step(19, 0.5);
  const rt::DateTime start = g.hb().clock.now() - 0.5 * kSecond;
  EXPECT_EQ(gen.time, 7);
  EXPECT_NEAR(gen.starttime, start, 1e-12);
}

TEST_F(EnergyClock, PointsBeyondTheCapAreCutBack) {
  game::General& gen = g.general();
  gen.time = 299;
  step(19, 3000);  // 3299 s: 10 points, 299 s left, no cap while converting
  EXPECT_NEAR(gen.time, 299, 1e-3);
  EXPECT_EQ(gen.energy, 29);
  game::energy_step(gen);  // the next step lowers it to the cap first
  EXPECT_EQ(gen.energy, 20);
}

TEST(CoreEnergy, ClockWaitsForAlarm0) {
  Game g;
  g.launch();
  g.general().starttime -= 1000 * kSecond;
  g.general().time = 5;
  g.run(29);
  EXPECT_EQ(g.general().cantime, 0);
  EXPECT_EQ(g.general().time, 5);
  g.run(1);
  EXPECT_EQ(g.general().cantime, 1);
}

// What `general` draws in the interface layer of a room.
std::vector<rt::DrawCmd> gui_draws(Game& g) {
  std::vector<rt::DrawCmd> out;
  for (const auto& l : g.hb().renderer.last_frame()) {
    if (l.layer == rt::HeadlessRenderer::Layer::Gui) out.push_back(l.cmd);
  }
  return out;
}

TEST(CoreEnergy, BarAndCandyCountOnTheMap) {
  Game g;
  g.save_file("[main]\ncandys=12345\n");
  g.enter("map");
  g.run(1);
  game::General& gen = g.general();
  gen.energy = 18;  // as a spend leaves it until the next step: draw one frame by hand
  rt::World& w = g.world();
  g.hb().renderer.begin_room(w.view, rt::kBlack);
  g.hb().renderer.begin_gui(1280, 720);
  gen.on_draw_gui();
  g.hb().renderer.end_frame();
  const auto cmds = gui_draws(g);
  const rt::AssetTable& as = w.assets();

  std::vector<rt::DrawCmd> sprites, texts;
  const rt::DrawCmd* rect = nullptr;
  for (const auto& c : cmds) {
    if (c.type == rt::CmdType::Sprite) sprites.push_back(c);
    if (c.type == rt::CmdType::Text) texts.push_back(c);
    if (c.type == rt::CmdType::Rect) rect = &c;
  }
  ASSERT_EQ(sprites.size(), 4u);
  EXPECT_EQ(sprites[0].sprite, as.sprite_id("moln_s"));
  EXPECT_EQ(sprites[0].x, 1190);
  EXPECT_EQ(sprites[0].y, 75);
  EXPECT_EQ(sprites[1].sprite, as.sprite_id("scrr0_s"));
  EXPECT_EQ(sprites[2].sprite, as.sprite_id("scrr_s"));
  EXPECT_EQ(sprites[3].sprite, as.sprite_id("score1_s"));
  EXPECT_EQ(sprites[3].x, 420 + 10 * 5);  // five digits
  EXPECT_EQ(sprites[3].y, 70);
  ASSERT_NE(rect, nullptr);
  EXPECT_DOUBLE_EQ(rect->x, 842 + 276 * 18.0 / 20.0);
  EXPECT_EQ(rect->y, 34);
  EXPECT_EQ(rect->x2, 1118);
  EXPECT_EQ(rect->y2, 106);
  EXPECT_EQ(rect->color, game::kBarEmptyColor);

  // Outline copies of the slash, of the numbers, then the two fills; then the count.
  ASSERT_EQ(texts.size(), 15u);
  const double ox[4] = {2, -2, 0, 0}, oy[4] = {0, 0, 2, -2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(texts[i].text, "/");
    EXPECT_EQ(texts[i].x, 976 + ox[i]);
    EXPECT_EQ(texts[i].y, 55 + oy[i]);
    EXPECT_EQ(texts[i].color, game::kOutlineColor);
    EXPECT_EQ(texts[i].font, as.font_id("ed_f"));
    EXPECT_EQ(texts[4 + i].text, "18  20");
    EXPECT_EQ(texts[4 + i].x, 980 + ox[i]);
    EXPECT_EQ(texts[4 + i].font, as.font_id("newsmall_f"));
  }
  EXPECT_EQ(texts[8].text, "/");
  EXPECT_EQ(texts[8].color, game::kFillColor);
  EXPECT_EQ(texts[9].text, "18  20");
  EXPECT_EQ(texts[9].color, game::kFillColor);
  for (int i = 10; i < 15; ++i) {
    EXPECT_EQ(texts[i].text, "12345");
    EXPECT_EQ(texts[i].font, as.font_id("font0"));
    EXPECT_EQ(texts[i].halign, rt::HAlign::Center);
  }
  EXPECT_EQ(texts[10].x, 283);
  EXPECT_EQ(texts[13].y, 47);
  EXPECT_EQ(texts[14].x, 280);
  EXPECT_EQ(texts[14].y, 50);
}

TEST(CoreEnergy, CandyCountSitsFurtherLeftOnTheMainMenuAndNowhereElse) {
  struct Case {
    const char* room;
    bool drawn;
    double text_x, icon_x;
  };
  const Case cases[] = {{"menu2", true, 220, 360 + 30}, {"map", true, 280, 420 + 30},
                        {"menu", false, 0, 0},          {"upgrade", false, 0, 0},
                        {"credits", false, 0, 0}};
  for (const Case& c : cases) {
    Game g;
    g.save_file("[main]\ncandys=345\n");
    g.enter(c.room);
    g.run(2);
    const auto cmds = gui_draws(g);
    const rt::SpriteId icon = g.world().assets().sprite_id("score1_s");
    const rt::DrawCmd* icon_cmd = nullptr;
    const rt::DrawCmd* fill = nullptr;
    for (const auto& cmd : cmds) {
      if (cmd.type == rt::CmdType::Sprite && cmd.sprite == icon) icon_cmd = &cmd;
      if (cmd.type == rt::CmdType::Text && cmd.text == "345" && cmd.color == game::kFillColor)
        fill = &cmd;
    }
    if (!c.drawn) {
      EXPECT_EQ(icon_cmd, nullptr) << c.room;
      EXPECT_EQ(fill, nullptr) << c.room;
      continue;
    }
    ASSERT_NE(icon_cmd, nullptr) << c.room;
    ASSERT_NE(fill, nullptr) << c.room;
    EXPECT_EQ(icon_cmd->x, c.icon_x) << c.room;
    EXPECT_EQ(fill->x, c.text_x) << c.room;
  }
}

}  // namespace
