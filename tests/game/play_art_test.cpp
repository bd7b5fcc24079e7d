// The in-level art paints at its registered sizes, the sounds are made, and the gauge's
// outline lies under the plate round the hub.
#include <gtest/gtest.h>

#include <string>

#include "core/game.h"
#include "rt/assets.h"

namespace {

// The mean colour of a picture's opaque pixels in rows y0 ... y1 - 1, how many there are
// and the share of them that glow orange.
struct Mean {
  double r = 0, g = 0, b = 0, n = 0, glow = 0;
};
Mean mean_opaque(const rt::Image& im, int y0, int y1) {
  Mean m;
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < im.width; ++x) {
      const std::size_t p = (static_cast<std::size_t>(y) * static_cast<std::size_t>(im.width) +
                             static_cast<std::size_t>(x)) * 4;
      if (im.rgba[p + 3] < 250) continue;
      m.r += im.rgba[p];
      m.g += im.rgba[p + 1];
      m.b += im.rgba[p + 2];
      m.glow += im.rgba[p] > 200 && im.rgba[p + 2] < 120 ? 1 : 0;
      ++m.n;
    }
  }
  if (m.n > 0) {
    m.r /= m.n;
    m.g /= m.n;
    m.b /= m.n;
    m.glow /= m.n;
  }
  return m;
}

// A world's bottom wall, painted, after checking that its top wall is the same picture (the
// instance mirrors it).
rt::Image wall_pair(const std::string& bottom, const std::string& top) {
  rt::AssetTable t;
  game::install_assets(t);
  const rt::Image b = t.paint_sprite(t.sprite_id(bottom), 0);
  EXPECT_EQ(b.rgba, t.paint_sprite(t.sprite_id(top), 0).rgba) << bottom << " and " << top;
  return b;
}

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
  const rt::Image bottom = wall_pair("wall3_s", "wall4_s");
  const Mean m = mean_opaque(bottom, 0, bottom.height);
  ASSERT_GT(m.n, 100 * 400);  // a solid pillar, not a sketch
  EXPECT_GT(m.r, m.b + 60) << "mean rgb " << m.r << " " << m.g << " " << m.b;
  EXPECT_GT(m.r, m.g);
}

// World four is a night forest: its walls are old trunks of dull bark, not glowing rock,
// under a cushion of green moss, and its top wall is the bottom one's picture.
TEST(PlayArt, WorldFourWallsAreMossyTrunksAndAlike) {
  const rt::Image bottom = wall_pair("wall7_s", "wall8_s");
  const Mean bark = mean_opaque(bottom, 80, 440);
  ASSERT_GT(bark.n, 0);
  EXPECT_LT(bark.glow, 0.01) << "glowing seams in the bark";
  const std::string rgb =
      std::to_string(bark.r) + " " + std::to_string(bark.g) + " " + std::to_string(bark.b);
  EXPECT_LT((bark.r + bark.g + bark.b) / 3, 130) << "mean rgb " << rgb;
  EXPECT_LT(bark.r - bark.b, 70) << "mean rgb " << rgb;
  const Mean cap = mean_opaque(bottom, 26, 34);
  EXPECT_GT(cap.g, cap.r + 30) << "the cap's mean rgb " << cap.r << " " << cap.g << " " << cap.b;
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
