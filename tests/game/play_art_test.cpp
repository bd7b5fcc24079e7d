// The in-level art paints at its registered sizes, the sounds are made, and the gauge's
// outline lies under the plate round the hub.
#include <gtest/gtest.h>

#include <string>

#include "core/game.h"
#include "rt/assets.h"

namespace {

TEST(PlayArt, EverySpriteFramePaintsSomethingAtItsSize) {
  rt::AssetTable t;
  game::install_assets(t);
  std::vector<std::string> names = {"hero1_s", "hero1b_s", "hero1c_s", "ran1_s",   "shlem_s",
                                    "freeze_s", "eff1_s",  "hero_bul_s", "trail_s", "candy1_s",
                                    "candy2_s", "candy3_s", "candy4_s", "candy0_s", "booble_s",
                                    "fog_s",    "shk1_s",  "shk4_s",   "shk1_2_s", "bot1_s"};
  for (int i = 1; i <= 10; ++i) names.push_back("wall" + std::to_string(i) + "_s");
  for (const std::string& n : names) {
    const int id = t.sprite_id(n);
    ASSERT_GE(id, 0) << n;
    const rt::SpriteInfo& s = t.sprite(id);
    for (int f = 0; f < s.frames; ++f) {
      const rt::Image img = t.paint_sprite(id, f);
      ASSERT_EQ(img.width, s.width) << n;
      ASSERT_EQ(img.height, s.height) << n;
      bool any = false;
      for (size_t p = 3; p < img.rgba.size() && !any; p += 4) any = img.rgba[p] > 0;
      EXPECT_TRUE(any) << n << " frame " << f;
    }
  }
  for (const char* c : {"candy1_s", "candy2_s", "candy3_s", "candy4_s", "candy0_s"}) {
    EXPECT_EQ(t.sprite(t.sprite_id(c)).frames, 4) << c;
  }
  for (const char* snd : {"die_so", "hero_shot_so"}) {
    const int id = t.sound_id(snd);
    ASSERT_GE(id, 0) << snd;
    EXPECT_FALSE(t.synth_sound(id).data.empty()) << snd;
  }
}

// The level data's clearances and the contact rules are laid out for these walls: a new
// picture must keep every wall's size, origin and box.
TEST(PlayArt, WallsKeepTheirSizeOriginAndBox) {
  rt::AssetTable t;
  game::install_assets(t);
  for (int i = 1; i <= 10; ++i) {
    const std::string n = "wall" + std::to_string(i) + "_s";
    const int id = t.sprite_id(n);
    ASSERT_GE(id, 0) << n;
    const rt::SpriteInfo& s = t.sprite(id);
    EXPECT_EQ(s.width, 140) << n;
    EXPECT_EQ(s.height, 460) << n;
    EXPECT_EQ(s.frames, 1) << n;
    EXPECT_DOUBLE_EQ(s.xorig, 70) << n;
    EXPECT_DOUBLE_EQ(s.yorig, 150) << n;
    EXPECT_DOUBLE_EQ(s.bbox_left, 16) << n;
    EXPECT_DOUBLE_EQ(s.bbox_top, 4) << n;
    EXPECT_DOUBLE_EQ(s.bbox_right, 123) << n;
    EXPECT_DOUBLE_EQ(s.bbox_bottom, 459) << n;
  }
}

// World two is a sunset desert: its walls are warm sandstone, not cold ice, and its top
// wall is the bottom one's picture (the instance mirrors it).
TEST(PlayArt, WorldTwoWallsAreWarmStoneAndAlike) {
  rt::AssetTable t;
  game::install_assets(t);
  const rt::Image bottom = t.paint_sprite(t.sprite_id("wall3_s"), 0);
  const rt::Image top = t.paint_sprite(t.sprite_id("wall4_s"), 0);
  EXPECT_EQ(bottom.rgba, top.rgba);
  double r = 0, g = 0, b = 0, n = 0;
  for (size_t p = 0; p + 3 < bottom.rgba.size(); p += 4) {
    if (bottom.rgba[p + 3] < 250) continue;
    r += bottom.rgba[p];
    g += bottom.rgba[p + 1];
    b += bottom.rgba[p + 2];
    ++n;
  }
  ASSERT_GT(n, 100 * 400);  // a solid pillar, not a sketch
  EXPECT_GT(r / n, b / n + 60) << "mean rgb " << r / n << " " << g / n << " " << b / n;
  EXPECT_GT(r / n, g / n);
}

// World four is a night forest: its walls are old trunks of dull bark, not glowing rock,
// under a cushion of green moss, and its top wall is the bottom one's picture.
TEST(PlayArt, WorldFourWallsAreMossyTrunksAndAlike) {
  rt::AssetTable t;
  game::install_assets(t);
  const rt::Image bottom = t.paint_sprite(t.sprite_id("wall7_s"), 0);
  const rt::Image top = t.paint_sprite(t.sprite_id("wall8_s"), 0);
  EXPECT_EQ(bottom.rgba, top.rgba);
  // Mean colour of the opaque pixels of rows y0 ... y1, and how many glow orange.
  auto rows = [&](int y0, int y1, double* r, double* g, double* b, double* glow) {
    double n = 0;
    *r = *g = *b = *glow = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < bottom.width; ++x) {
        const std::size_t p = (static_cast<std::size_t>(y) * bottom.width + x) * 4;
        if (bottom.rgba[p + 3] < 250) continue;
        *r += bottom.rgba[p];
        *g += bottom.rgba[p + 1];
        *b += bottom.rgba[p + 2];
        *glow += bottom.rgba[p] > 200 && bottom.rgba[p + 2] < 120 ? 1 : 0;
        ++n;
      }
    }
    ASSERT_GT(n, 0);
    *r /= n;
    *g /= n;
    *b /= n;
    *glow /= n;
  };
  double r, g, b, glow;
  rows(80, 440, &r, &g, &b, &glow);
  EXPECT_LT(glow, 0.01) << "glowing seams in the bark";
  EXPECT_LT((r + g + b) / 3, 130) << "mean rgb " << r << " " << g << " " << b;
  EXPECT_LT(r - b, 70) << "mean rgb " << r << " " << g << " " << b;
  rows(26, 34, &r, &g, &b, &glow);
  EXPECT_GT(g, r + 30) << "the cap's mean rgb " << r << " " << g << " " << b;
}

TEST(PlayArt, GaugeOutlineRunsUnderThePlateAroundTheHub) {
  rt::AssetTable t;
  game::install_assets(t);
  const int id = t.path_id("ult_path");
  ASSERT_GE(id, 0);
  const rt::PathInfo& p = t.path(id);
  ASSERT_GE(p.points.size(), 3u);
  const rt::SpriteInfo& plate = t.sprite(t.sprite_id("shk1_s"));
  const double left = 640 - plate.xorig, top = -20 - plate.yorig;
  for (const rt::PathPoint& q : p.points) {
    EXPECT_GE(q.x, left);
    EXPECT_LE(q.x, left + plate.width);
    EXPECT_GE(q.y, 0);
    EXPECT_LE(q.y, top + plate.height);
  }
  EXPECT_LT(p.points.front().x, 640);  // the fill runs from left to right round (640, 0)
  EXPECT_GT(p.points.back().x, 640);
}

}  // namespace
