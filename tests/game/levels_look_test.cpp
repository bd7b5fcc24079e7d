// The look of the level rooms: six painted layers for every level, and no two levels in a
// row of one world alike.
#include <gtest/gtest.h>

#include <string>

#include "core/game.h"
#include "levels/level.h"

namespace {

bool same(const rt::BackgroundLayer& a, const rt::BackgroundLayer& b) {
  return a.image == b.image && a.x == b.x && a.y == b.y && a.color == b.color;
}

TEST(LevelLook, EveryLevelHasSixPaintedLayers) {
  rt::AssetTable assets;
  game::install_assets(assets);
  for (int level = 1; level <= 50; ++level) {
    const auto layers = game::level_backgrounds(assets, level);
    const std::string world = "bg" + std::to_string((level - 1) / 10 + 1) + "_";
    for (std::size_t i = 0; i < layers.size(); ++i) {
      ASSERT_NE(layers[i].image, rt::kNone) << level << " " << i;
      EXPECT_TRUE(layers[i].visible) << level << " " << i;
      // Each world's own pictures, not a stand-in.
      EXPECT_EQ(assets.background(layers[i].image).name.rfind(world + std::to_string(i), 0), 0u)
          << level << " " << i;
    }
    EXPECT_EQ(layers[2].y, -15) << level;  // the clouds' drift is about this
  }
}

TEST(LevelLook, NeighboursInAWorldLookDifferent) {
  rt::AssetTable assets;
  game::install_assets(assets);
  for (int level = 1; level < 50; ++level) {
    if (level % 10 == 0) continue;  // the next world has its own pictures
    const auto a = game::level_backgrounds(assets, level);
    const auto b = game::level_backgrounds(assets, level + 1);
    int differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differ += same(a[i], b[i]) ? 0 : 1;
    EXPECT_GE(differ, 4) << level << " and " << level + 1;
    EXPECT_NE(a[0].image, b[0].image) << level << ": another time of day";
  }
}

}  // namespace
