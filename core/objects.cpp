// The object list with its numbers, families and kind groups, and every room in order.
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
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

std::string numbered(const char* stem, int n) { return stem + std::to_string(n); }

// Which kinds a family holds, by the family's number.
const std::vector<int> kWall{obj::wall_family};
const std::vector<int> kEnemy{obj::enemy_family};
const std::vector<int> kEnemyShot{obj::enemy_shot_family};

// Which kinds persist, stay visible or draw at a fixed depth whatever their behaviour.
void special_defaults(rt::KindDef& def) {
  if (def.name == "general") {
    def.persistent = true;
    def.visible = true;
  }
  if (def.name == "logo_ob") def.depth = -10000;  // the cover lies over everything
}

void add_kinds(rt::World& world, const std::vector<KindRow>& rows, const Behaviours& behaviours) {
  const rt::AssetTable& assets = world.assets();
  for (const KindRow& row : rows) {
    rt::KindDef def;
    def.number = row.number;
    def.name = row.name;
    if (row.behaviour.empty()) {
      def.make = [] { return std::make_unique<rt::Instance>(); };
    } else {
      const Behaviour& b = behaviours.at(row.behaviour);
      def.make = b.make;
      def.collides = b.collides;
    }
    // A kind starts with the sprite of its own name when there is one.
    def.sprite = assets.sprite_id(row.name + "_s");
    def.families = row.families;
    def.groups = row.groups;
    special_defaults(def);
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
  // The stand-alone course, outside the campaign: its runner makes the controller first.
  rt::RoomDef demo;
  demo.name = "demo";
  demo.instances.push_back({"lev000", 0, 0});
  demo.instances.push_back({"hero1", kHeroX, kHeroY});
  world.add_room(std::move(demo));
}

}  // namespace

// The whole list in order. Numbers the level data and the contact rules use are fixed;
// the others follow the list's order around them. A row's behaviour is the key a module
// registers it under: the kind's own name, or the kind it behaves as.
std::vector<KindRow> kind_rows() {
  std::vector<KindRow> l = {
      {obj::hero1, "hero1", "hero1", {}, {"heroes"}},
      {obj::die_ob, "die_ob", "die_ob"},
      {obj::minusing2, "minusing2", "minusing"},
      {obj::hero_bul, "hero_bul", "hero_bul"},
      {obj::candy1, "candy1", "candy1"},
      {obj::candy0, "candy0", "candy0"},
  };
  // Even wall numbers are bottom walls and behave as wall1, odd ones as wall2.
  for (int i = 1; i <= 10; ++i) {
    l.push_back({obj::wall1 + i - 1, numbered("wall", i), i % 2 ? "wall1" : "wall2",
                 i == 1 ? std::vector<int>{} : kWall});
  }
  const char* pickups[] = {"bon1", "bon2", "bon3", "bon5", "bon6", "bon7", "bon9", "bon10", "bon11"};
  for (int i = 0; i < 9; ++i) l.push_back({obj::bon1 + i, pickups[i], "pickup"});
  const std::vector<KindRow> middle = {
      {obj::tolk, "tolk", "tolk"},
      {obj::general, "general", "general", {}, {"parent_dont_pause"}},
      {obj::main, "main", "main"},
      {obj::plusing, "plusing", "plusing"},
      {obj::minusing, "minusing", "minusing"},
      {obj::logo_ob, "logo_ob", "logo_ob"},
      {obj::lev000, "lev000", "lev000", {}, {"levs"}},
  };
  l.insert(l.end(), middle.begin(), middle.end());
  for (int i = 1; i <= 50; ++i) l.push_back({obj::lev(i), numbered("lev", i), numbered("lev", i), {}, {"levs"}});
  for (int i = 1; i <= 5; ++i) {
    l.push_back({obj::boss(i), numbered("boss", i), numbered("boss", i), {}, {"bosses"}});
  }
  for (int i = 1; i <= 7; ++i) {
    l.push_back({obj::vrag1 + i - 1, numbered("vrag", i), numbered("vrag", i),
                 i == 1 ? std::vector<int>{} : kEnemy});
  }
  // The freeze and poison shots are not members of the enemy-shot family: their own rules
  // are what they do.
  const std::vector<KindRow> shots = {
      {obj::bossb, "bossb", "bossb"},
      {obj::bul1, "bul1", "bul1", kEnemyShot},
      {obj::bul2, "bul2", "bul2", kEnemyShot},
      {obj::bul3, "bul3", "bul3"},
      {obj::bul6, "bul6", "bul6"},
      {obj::bul7, "bul7", "bul7", kEnemyShot},
      {obj::bul8, "bul8", "bul8", kEnemyShot},
      {obj::bul9, "bul9", "bul9", kEnemyShot},
      {obj::vrag2b, "vrag2b", "vrag2b"},
      {obj::vrag3b, "vrag3b", "vrag3b"},
      {obj::vrag4b, "vrag4b", "vrag4b"},
      // The family's number and name: no instances of its own; its rule for the hero's
      // shot is the members' (core/shots.cpp).
      {obj::buls, "buls", ""},
      {obj::boom, "boom", "boom"},
  };
  l.insert(l.end(), shots.begin(), shots.end());
  // The screens and the pause menu.
  int n = obj::first_screen_kind;
  auto screen = [&](const char* name, std::vector<std::string> groups = {}) {
    l.push_back({n++, name, name, {}, std::move(groups)});
  };
  for (const char* k : {"bot0"}) screen(k, {"pauses", "parent_dont_pause"});
  screen("bot1");
  for (const char* k : {"bot2", "bot3", "bot4"}) screen(k, {"pauses", "parent_dont_pause"});
  for (const char* k : {"but1", "mus1", "name1", "name2", "men1", "men2", "men3", "men4",
                        "but_menu2", "share", "credits_ob", "but_credits", "counting", "bt_lev1"}) {
    screen(k);
  }
  screen("back_map", {"dop_buts"});
  screen("play_map", {"dop_buts"});
  for (const char* k : {"stat", "but2", "but3", "but4", "card", "getcard", "winner_ob",
                        "upgrading", "up4", "but_upgrade", "but_winner"}) {
    screen(k);
  }
  return l;
}

std::vector<std::string> kind_faults(const std::vector<KindRow>& rows, const Behaviours& b) {
  std::vector<std::string> faults;
  std::set<std::string> names, taken;
  std::set<int> numbers;
  for (const KindRow& r : rows) {
    if (!names.insert(r.name).second) faults.push_back("kind \"" + r.name + "\" is listed twice");
    if (r.number != rt::kNone && !numbers.insert(r.number).second) {
      faults.push_back("kind \"" + r.name + "\" takes number " + std::to_string(r.number) +
                       ", which another kind has");
    }
    if (r.behaviour.empty()) continue;
    taken.insert(r.behaviour);
    auto it = b.find(r.behaviour);
    if (it == b.end() || !it->second.make) {
      faults.push_back("kind \"" + r.name + "\" takes behaviour \"" + r.behaviour +
                       "\", which no module registers");
    }
  }
  for (const auto& [key, behaviour] : b) {
    if (!taken.count(key)) faults.push_back("behaviour \"" + key + "\" is registered but no kind takes it");
  }
  return faults;
}

void install(rt::World& world) {
  reset_globals();
  Behaviours behaviours;
  add_core_behaviours(behaviours);
  add_play_behaviours(behaviours);
  add_level_behaviours(behaviours);
  add_screen_behaviours(behaviours);
  add_shop_behaviours(behaviours);
  add_pause_behaviours(behaviours);
  add_enemy_behaviours(behaviours);
  add_shot_behaviours(behaviours);
  add_boss_behaviours(behaviours);
  world.add_family(obj::wall_family, "wall1");
  world.add_family(obj::enemy_family, "vrag1");
  world.add_family(obj::enemy_shot_family, "buls");
  const std::vector<KindRow> rows = kind_rows();
  std::vector<std::string> faults = kind_faults(rows, behaviours);
  if (faults.empty()) {
    add_kinds(world, rows, behaviours);
    add_rooms(world);
    for (int r = 0; r < world.room_count(); ++r) {
      for (const rt::PlacedInstance& p : world.room_def(r).instances) {
        if (!world.kind_def(p.kind)) {
          faults.push_back("room \"" + world.room_def(r).name + "\" places \"" + p.kind +
                           "\", which is no kind");
        }
      }
    }
  }
  if (!faults.empty()) {
    std::string text = "the object list is broken:";
    for (const std::string& f : faults) text += "\n  " + f;
    throw std::logic_error(text);
  }
}

void make_general(rt::World& world) { world.create("general", 0, 0); }

}  // namespace game
