// The game as the runtime sees it: its assets, kinds and rooms.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/world.h"

namespace game {

// The behaviour of one kind: how to make an instance and its collision rules in order.
// Kinds of the object list without an entry here get a plain instance with no events.
struct Behaviour {
  std::function<std::unique_ptr<rt::Instance>()> make;
  std::vector<rt::Sel> collides;
};
using Behaviours = std::map<std::string, Behaviour>;

// Each module adds the behaviours of the kinds it builds.
void add_core_behaviours(Behaviours& b);    // general, logo_ob (core/)
void add_play_behaviours(Behaviours& b);    // main, hero1, candies, walls, texts (core/)
void add_level_behaviours(Behaviours& b);   // lev000, lev1 ... lev50 (levels/)
void add_screen_behaviours(Behaviours& b);  // the screens (screens/)
void add_pause_behaviours(Behaviours& b);   // the pause menu bot0, bot2, bot3, bot4 (core/)
void add_shop_behaviours(Behaviours& b);    // the upgrade shop upgrading, up4, but_upgrade (screens/)

// Fills the asset table: every sprite, background, sound, font and path.
void install_assets(rt::AssetTable& assets);
// Registers every kind of the object list and every room in room order.
void install(rt::World& world);
// Makes `general` the way the first room does, for starting in another room directly.
void make_general(rt::World& world);

}  // namespace game
