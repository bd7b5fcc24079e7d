// Which background pictures the level rooms show and where: six layers per world, from the
// sky at the back (layer 0) to the ground strip in front (layer 5). Within its world each
// level has its own look: a time of day (the sky's colours and a tint over the layers in
// front of it, strongest far away), one of two sets of props on each of the two hill
// layers, and its own place along the repeating pictures to start from.
#include <string>

#include "levels/level.h"

namespace game {

namespace {

struct Look {
  const char* sky;  // after "bgN_0"
  rt::Color tint;   // over the far layers; the nearer ones take less of it
};

// Day, golden afternoon, sunset, dusk, dawn.
constexpr Look kDay{"", {255, 255, 255}}, kGolden{"_golden", {255, 236, 200}},
    kSunset{"_sunset", {255, 204, 182}}, kDusk{"_dusk", {176, 168, 226}},
    kDawn{"_dawn", {248, 222, 238}};

// The ten levels of a world, in order: no two in a row share their time of day.
constexpr Look kLooks[10] = {kDay, kGolden, kSunset, kDawn, kDay, kDusk, kGolden, kDawn, kSunset, kDusk};
constexpr int kHillProps[10] = {0, 1, 0, 1, 1, 0, 1, 0, 0, 1};  // layer 4; layer 3 the other

// How much of the tint each layer takes, the sky (its own colours) aside.
constexpr double kTintShare[6] = {0, 1, 0.9, 0.8, 0.6, 0.5};

rt::Color share(rt::Color c, double k) {
  auto towards = [k](std::uint8_t v) {
    return static_cast<std::uint8_t>(255 - (255 - v) * k + 0.5);
  };
  return {towards(c.r), towards(c.g), towards(c.b)};
}

}  // namespace

std::array<rt::BackgroundLayer, 6> level_backgrounds(const rt::AssetTable& assets, int level) {
  std::array<rt::BackgroundLayer, 6> layers{};
  const bool known = level >= 1 && level <= 50;
  const int world = known ? (level - 1) / 10 + 1 : 1;
  const int k = known ? (level - 1) % 10 : 0;
  const Look& look = kLooks[k];
  for (std::size_t i = 0; i < layers.size(); ++i) {
    std::string suffix = "_" + std::to_string(i);
    if (i == 0) suffix += look.sky;
    if (i == 3 && kHillProps[k] == 0) suffix += "b";
    if (i == 4 && kHillProps[k] == 1) suffix += "b";
    int id = assets.background_id("bg" + std::to_string(world) + suffix);
    // A world or a look without its own art falls back to the first world's day.
    if (id == rt::kNone) id = assets.background_id("bg1_" + std::to_string(i));
    rt::BackgroundLayer& l = layers[i];
    l.image = id;
    l.visible = id != rt::kNone;
    l.tile_h = true;
    l.tile_v = false;
    // The hills, the mountains and the clouds start from a place of the level's own.
    l.x = i >= 1 && i <= 4 ? -static_cast<double>((level * 337 + static_cast<int>(i) * 191) % 1280) : 0;
    // The clouds (layer 2) drift 30 pixels down and back from here.
    l.y = i == 2 ? -15 : 0;
    l.color = share(look.tint, kTintShare[i]);
  }
  return layers;
}

}  // namespace game
