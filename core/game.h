// The game as the runtime sees it: its assets, kinds and rooms.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/world.h"

namespace game {

// A behaviour: how to make an instance and its collision rules in order. Modules register
// behaviours under keys; the rows of the object list name the key each kind takes.
struct Behaviour {
  std::function<std::unique_ptr<rt::Instance>()> make;
  std::vector<rt::Sel> collides;
};
using Behaviours = std::map<std::string, Behaviour>;

// One kind of the object list: its number, its name, the key of the behaviour it takes
// (empty: a plain instance with no events), the families it belongs to besides its own
// number, and its kind groups.
struct KindRow {
  int number = rt::kNone;
  std::string name;
  std::string behaviour;
  std::vector<int> families = {};
  std::vector<std::string> groups = {};
};

// The whole object list, in order.
std::vector<KindRow> kind_rows();
// What is wrong between rows and registered behaviours: a row naming a behaviour nobody
// registered, a registered behaviour no row takes (a mistyped key), a name or a number
// given twice. Empty when all is well.
std::vector<std::string> kind_faults(const std::vector<KindRow>& rows, const Behaviours& b);

// Each module adds the behaviours of the kinds it builds.
void add_core_behaviours(Behaviours& b);    // general, logo_ob (core/)
void add_play_behaviours(Behaviours& b);    // main, hero1, candies, walls, texts (core/)
void add_level_behaviours(Behaviours& b);   // lev000, lev1 ... lev50 (levels/)
void add_screen_behaviours(Behaviours& b);  // the screens (screens/)
void add_pause_behaviours(Behaviours& b);   // the pause menu bot0, bot2, bot3, bot4 (core/)
void add_shop_behaviours(Behaviours& b);    // the upgrade shop upgrading, up4, but_upgrade (screens/)
void add_enemy_behaviours(Behaviours& b);   // vrag1 ... vrag7 and boom (core/enemies.cpp)
void add_shot_behaviours(Behaviours& b);    // the enemy shots and the overlays (core/shots.cpp)
void add_boss_behaviours(Behaviours& b);    // boss1 ... boss5 (core/bosses.cpp)

// Fills the asset table: every sprite, background, sound, font and path.
void install_assets(rt::AssetTable& assets);
// Registers every kind of the object list and every room in room order. A fault in the
// list (kind_faults, or a room placing a kind that does not exist) stops the game here:
// it throws std::logic_error naming every fault.
void install(rt::World& world);
// Makes `general` the way the first room does, for starting in another room directly.
void make_general(rt::World& world);

}  // namespace game
