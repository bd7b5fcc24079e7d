// The object list with its numbers, families and kind groups, and every room in order.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/general_internal.h"
#include "core/globals.h"
#include "core/objects.h"
#include "screens/screen_rooms.h"
#include "screens/shop.h"

namespace game {

void add_core_behaviours(Behaviours& b) {
  b["general"].make = [] { return std::make_unique<General>(); };
  b["logo_ob"].make = [] { return std::make_unique<LogoOb>(); };
}

namespace {

struct Entry {
  int number;
  std::string name;
};

std::string numbered(const char* stem, int n) { return stem + std::to_string(n); }

// The whole list in order. Numbers the level data and the contact rules use are fixed;
// the others follow the list's order around them.
std::vector<Entry> object_list() {
  std::vector<Entry> l;
  l.push_back({obj::hero1, "hero1"});
  l.push_back({obj::die_ob, "die_ob"});
  l.push_back({obj::minusing2, "minusing2"});
  l.push_back({obj::hero_bul, "hero_bul"});
  l.push_back({obj::candy1, "candy1"});
  l.push_back({obj::candy0, "candy0"});
  for (int i = 1; i <= 10; ++i) l.push_back({obj::wall1 + i - 1, numbered("wall", i)});
  const char* pickups[] = {"bon1", "bon2", "bon3", "bon5", "bon6", "bon7", "bon9", "bon10", "bon11"};
  for (int i = 0; i < 9; ++i) l.push_back({obj::bon1 + i, pickups[i]});
  l.push_back({obj::tolk, "tolk"});
  l.push_back({obj::general, "general"});
  l.push_back({obj::main, "main"});
  l.push_back({obj::plusing, "plusing"});
  l.push_back({obj::minusing, "minusing"});
  l.push_back({obj::logo_ob, "logo_ob"});
  l.push_back({obj::lev000, "lev000"});
  for (int i = 1; i <= 50; ++i) l.push_back({obj::lev(i), numbered("lev", i)});
  for (int i = 1; i <= 5; ++i) l.push_back({obj::boss(i), numbered("boss", i)});
  for (int i = 1; i <= 7; ++i) l.push_back({obj::vrag1 + i - 1, numbered("vrag", i)});
  l.push_back({obj::bossb, "bossb"});
  l.push_back({obj::bul1, "bul1"});
  l.push_back({obj::bul2, "bul2"});
  l.push_back({obj::bul3, "bul3"});
  l.push_back({obj::bul6, "bul6"});
  l.push_back({obj::bul7, "bul7"});
  l.push_back({obj::bul8, "bul8"});
  l.push_back({obj::bul9, "bul9"});
  l.push_back({obj::vrag2b, "vrag2b"});
  l.push_back({obj::vrag3b, "vrag3b"});
  l.push_back({obj::vrag4b, "vrag4b"});
  l.push_back({obj::buls, "buls"});
  l.push_back({obj::boom, "boom"});
  // The screens and the pause menu.
  const char* screens[] = {
      "bot0",     "bot1",        "bot2",     "bot3",      "bot4",     "but1",    "mus1",
      "name1",    "name2",       "men1",     "men2",      "men3",     "men4",    "but_menu2",
      "share",    "credits_ob",  "but_credits", "counting", "bt_lev1", "back_map", "play_map",
      "stat",     "but2",        "but3",     "but4",      "card",     "getcard", "winner_ob",
      "upgrading", "up4",        "but_upgrade"};
  int n = obj::first_screen_kind;
  for (const char* s : screens) l.push_back({n++, s});
  return l;
}

const std::map<std::string, std::vector<std::string>>& kind_groups() {
  static const std::map<std::string, std::vector<std::string>> groups = [] {
    std::map<std::string, std::vector<std::string>> g;
    g["hero1"] = {"heroes"};
    for (int i = 1; i <= 50; ++i) g[numbered("lev", i)] = {"levs"};
    for (int i = 1; i <= 5; ++i) g[numbered("boss", i)] = {"bosses"};
    for (const char* k : {"bot0", "bot2", "bot3", "bot4"}) g[k] = {"pauses", "parent_dont_pause"};
    g["back_map"] = {"dop_buts"};
    g["play_map"] = {"dop_buts"};
    g["general"] = {"parent_dont_pause"};
    return g;
  }();
  return groups;
}

std::vector<int> families_of(int number) {
  if (number > obj::wall1 && number <= obj::wall10) return {obj::wall_family};
  if (number > obj::vrag1 && number <= obj::vrag7) return {obj::enemy_family};
  // The freeze and poison shots are not members: their own rules are what they do.
  if (number == obj::bul1 || number == obj::bul2 || number == obj::bul7 ||
      number == obj::bul8 || number == obj::bul9) {
    return {obj::enemy_shot_family};
  }
  return {};
}

// Which kinds a kind group or family holds, and which kinds persist.
void add_kinds(rt::World& world, const Behaviours& behaviours) {
  const rt::AssetTable& assets = world.assets();
  const auto& groups = kind_groups();
  for (const Entry& e : object_list()) {
    rt::KindDef def;
    def.number = e.number;
    def.name = e.name;
    auto it = behaviours.find(e.name);
    if (it != behaviours.end() && it->second.make) {
      def.make = it->second.make;
      def.collides = it->second.collides;
    } else {
      def.make = [] { return std::make_unique<rt::Instance>(); };
    }
    // A kind starts with the sprite of its own name when there is one.
    def.sprite = assets.sprite_id(e.name + "_s");
    def.families = families_of(e.number);
    if (auto g = groups.find(e.name); g != groups.end()) def.groups = g->second;
    if (e.name == "general") {
      def.persistent = true;
      def.visible = true;
    }
    if (e.name == "logo_ob") def.depth = -10000;  // the cover lies over everything
    world.add_kind(std::move(def));
  }
}

rt::RoomDef screen_room(const char* name) {
  rt::RoomDef r;
  r.name = name;
  return r;
}

void add_rooms(rt::World& world) {
  rt::RoomDef logo = screen_room("logo");
  logo.instances.push_back({"general", 0, 0});
  logo.instances.push_back({"logo_ob", 0, 0});
  logo.start_code = room_script;
  world.add_room(std::move(logo));
  for (const char* name :
       {"menu", "menu2", "map", "upgrade", "credits", "victory", "lose", "winner", "newcard"}) {
    rt::RoomDef r = screen_room(name);
    if (r.name == "upgrade") {
      fill_shop_room(r);
    } else {
      fill_screen_room(r);
    }
    world.add_room(std::move(r));
  }
  for (int n = 1; n <= 50; ++n) {
    rt::RoomDef r;
    r.name = numbered("level", n);
    r.instances.push_back({"main", kMainX, kMainY});
    r.instances.push_back({"hero1", kHeroX, kHeroY});
    world.add_room(std::move(r));
  }
}

}  // namespace

void install(rt::World& world) {
  reset_globals();
  Behaviours behaviours;
  add_core_behaviours(behaviours);
  add_play_behaviours(behaviours);
  add_level_behaviours(behaviours);
  add_screen_behaviours(behaviours);
  add_shop_behaviours(behaviours);
  add_pause_behaviours(behaviours);
  world.add_family(obj::wall_family, "wall1");
  world.add_family(obj::enemy_family, "vrag1");
  world.add_family(obj::enemy_shot_family, "buls");
  add_kinds(world, behaviours);
  add_rooms(world);
}

void make_general(rt::World& world) { world.create("general", 0, 0); }

}  // namespace game
