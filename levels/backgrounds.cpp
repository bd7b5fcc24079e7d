// Which background pictures the level rooms show and where: six layers per world, from the
// sky at the back (layer 0) to the ground strip in front (layer 5).
#include <string>

#include "levels/level.h"

namespace game {

std::array<rt::BackgroundLayer, 6> level_backgrounds(const rt::AssetTable& assets, int level) {
  std::array<rt::BackgroundLayer, 6> layers{};
  const int world = level >= 1 && level <= 50 ? (level - 1) / 10 + 1 : 1;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const std::string suffix = "_" + std::to_string(i);
    int id = assets.background_id("bg" + std::to_string(world) + suffix);
    if (id == rt::kNone) id = assets.background_id("bg1" + suffix);  // a world without its own art
    rt::BackgroundLayer& l = layers[i];
    l.image = id;
    l.visible = id != rt::kNone;
    l.tile_h = true;
    l.tile_v = false;
    l.x = 0;
    // The clouds (layer 2) drift 30 pixels down and back from here.
    l.y = i == 2 ? -15 : 0;
  }
  return layers;
}

}  // namespace game
