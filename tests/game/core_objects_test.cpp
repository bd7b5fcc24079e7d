// The object list: the numbers the level data and the contact rules rely on, the three
// families, the kind groups, and the menu bubbles of `general`.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/objects.h"
#include "core_fixture.h"

namespace {

using core_test::Game;

TEST(CoreObjects, FixedNumbers) {
  Game g;
  rt::World& w = g.launch();
  const std::pair<int, const char*> fixed[] = {
      {3, "hero_bul"}, {4, "candy1"},  {5, "candy0"},  {6, "wall1"},   {7, "wall2"},
      {8, "wall3"},    {9, "wall4"},   {14, "wall9"},  {15, "wall10"}, {16, "bon1"},
      {17, "bon2"},    {18, "bon3"},   {19, "bon5"},   {20, "bon6"},   {21, "bon7"},
      {22, "bon9"},    {23, "bon10"},  {24, "bon11"},  {25, "tolk"},   {90, "vrag1"},
      {91, "vrag2"},   {92, "vrag3"},  {93, "vrag4"},  {94, "vrag5"},  {95, "vrag6"},
      {96, "vrag7"},   {100, "bul3"},  {101, "bul6"},  {108, "buls"},
  };
  for (const auto& [number, name] : fixed) {
    ASSERT_NE(w.kind_def(number), nullptr) << number;
    EXPECT_EQ(w.kind_def(number)->name, name);
  }
  // The rest of the list lies where its order puts it.
  EXPECT_LT(w.kind_number("hero1"), 3);
  EXPECT_LT(w.kind_number("die_ob"), 3);
  for (const char* k : {"general", "main", "plusing", "minusing", "logo_ob", "lev000", "lev1",
                        "lev50", "boss1", "boss5"}) {
    EXPECT_GT(w.kind_number(k), 25) << k;
    EXPECT_LT(w.kind_number(k), 90) << k;
  }
  EXPECT_EQ(w.kind_number("bossb"), 97);
  EXPECT_EQ(w.kind_number("boom"), 109);
  for (const char* k : {"bot0", "bot1", "bot4", "bt_lev1", "up4", "winner_ob"}) {
    EXPECT_GE(w.kind_number(k), 110) << k;
  }
  EXPECT_NE(w.kind_number("minusing2"), rt::kNone);
}

// A rule keyed by 6, 90 or 108 meets every member; other numbers name one kind.
TEST(CoreObjects, FamiliesAndOneKindNumbers) {
  Game g;
  rt::World& w = g.launch();
  struct Case {
    const char* kind;
    int number;
    bool matches;
  };
  const Case cases[] = {
      {"wall1", 6, true},  {"wall4", 6, true},   {"wall10", 6, true}, {"vrag1", 90, true},
      {"vrag5", 90, true}, {"vrag7", 90, true},  {"bul1", 108, true}, {"bul2", 108, true},
      {"bul7", 108, true}, {"bul8", 108, true},  {"bul9", 108, true}, {"bul3", 108, false},
      {"bul6", 108, false}, {"candy0", 4, false}, {"candy1", 4, true}, {"bon2", 16, false},
      {"bon2", 17, true},  {"vrag2b", 90, false}, {"boss1", 90, false}, {"tolk", 25, true},
  };
  for (const Case& c : cases) {
    const rt::KindDef* def = w.kind_def(c.kind);
    ASSERT_NE(def, nullptr) << c.kind;
    const bool member = def->number == c.number ||
                        std::find(def->families.begin(), def->families.end(), c.number) !=
                            def->families.end();
    EXPECT_EQ(member, c.matches) << c.kind << " as " << c.number;
  }
}

// The object list and the registered behaviours must agree, or the game does not start: a
// behaviour nobody registered, a mistyped key, a name or a number given twice.
TEST(CoreObjects, KindFaultsNameEveryMismatch) {
  auto plain = [] { return std::make_unique<rt::Instance>(); };
  game::Behaviours b;
  b["walker"].make = plain;
  b["flyer"].make = plain;
  const std::vector<game::KindRow> good = {{1, "a", "walker"}, {2, "b", "walker"}, {3, "c", "flyer"},
                                           {4, "d", ""}};
  EXPECT_TRUE(game::kind_faults(good, b).empty());

  struct Case {
    const char* what;
    std::vector<game::KindRow> rows;
    std::vector<std::string> faults;
  };
  const std::vector<Case> cases = {
      {"a row names a behaviour nobody registered",
       {{1, "a", "walker"}, {2, "b", "flier"}, {3, "c", "flyer"}},
       {"kind \"b\" takes behaviour \"flier\", which no module registers"}},
      {"a registered behaviour no row takes",
       {{1, "a", "walker"}},
       {"behaviour \"flyer\" is registered but no kind takes it"}},
      {"a name twice",
       {{1, "a", "walker"}, {2, "a", "flyer"}},
       {"kind \"a\" is listed twice"}},
      {"a number twice",
       {{1, "a", "walker"}, {1, "b", "flyer"}},
       {"kind \"b\" takes number 1, which another kind has"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(game::kind_faults(c.rows, b), c.faults);
  }
  game::Behaviours empty_make = b;
  empty_make["walker"].make = nullptr;
  EXPECT_EQ(game::kind_faults(good, empty_make).size(), 2u);  // a and b
}

// The game's own list is sound, and every kind that behaves as another takes its key.
TEST(CoreObjects, KindRowsOfTheGame) {
  Game g;
  rt::World& w = g.launch();
  const std::vector<game::KindRow> rows = game::kind_rows();
  for (const game::KindRow& r : rows) {
    const rt::KindDef* def = w.kind_def(r.name);
    ASSERT_NE(def, nullptr) << r.name;
    EXPECT_EQ(def->number, r.number) << r.name;
  }
  auto behaviour = [&](const std::string& name) {
    for (const game::KindRow& r : rows) {
      if (r.name == name) return r.behaviour;
    }
    return std::string("?");
  };
  EXPECT_EQ(behaviour("wall3"), "wall1");
  EXPECT_EQ(behaviour("wall10"), "wall2");
  EXPECT_EQ(behaviour("minusing2"), "minusing");
  EXPECT_EQ(behaviour("bon2"), behaviour("bon1"));
  EXPECT_EQ(behaviour("buls"), "");
}

TEST(CoreObjects, KindGroups) {
  Game g;
  rt::World& w = g.launch();
  auto in_group = [&](const char* kind, const std::string& group) {
    const auto& gs = w.kind_def(kind)->groups;
    return std::find(gs.begin(), gs.end(), group) != gs.end();
  };
  EXPECT_TRUE(in_group("hero1", "heroes"));
  for (int n = 1; n <= 50; ++n) EXPECT_TRUE(in_group(("lev" + std::to_string(n)).c_str(), "levs"));
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(in_group(("boss" + std::to_string(n)).c_str(), "bosses"));
  for (const char* k : {"bot0", "bot2", "bot3", "bot4"}) {
    EXPECT_TRUE(in_group(k, "pauses")) << k;
    EXPECT_TRUE(in_group(k, "parent_dont_pause")) << k;
  }
  EXPECT_FALSE(in_group("bot1", "pauses"));
  EXPECT_FALSE(in_group("bot1", "parent_dont_pause"));
  EXPECT_TRUE(in_group("general", "parent_dont_pause"));
  EXPECT_TRUE(in_group("back_map", "dop_buts"));
  EXPECT_TRUE(in_group("play_map", "dop_buts"));
  EXPECT_FALSE(in_group("bt_lev1", "dop_buts"));
  EXPECT_FALSE(in_group("counting", "dop_buts"));
  // The stand-alone course is a level object too: the hero and the controller reach it.
  EXPECT_TRUE(in_group("lev000", "levs"));

  // `general` survives a pause: deactivating all but one and reactivating the group.
  rt::Instance* keeper = w.first("logo_ob");
  ASSERT_NE(keeper, nullptr);
  w.deactivate_all_except(keeper);
  EXPECT_FALSE(w.exists("general"));
  w.activate("parent_dont_pause");
  EXPECT_TRUE(w.exists("general"));
}

// Every 10 frames `general` sends one bubble up from the bottom edge, on the title, the
// main menu and the credits only.
TEST(CoreObjects, MenuBubbles) {
  struct Case {
    const char* room;
    int after_30;
  };
  const Case cases[] = {{"menu", 3}, {"menu2", 3}, {"credits", 3}, {"map", 0}, {"upgrade", 0}};
  for (const Case& c : cases) {
    Game g;
    rt::World& w = g.enter(c.room);
    const int sys = g.general().Sname;
    g.run(9);
    EXPECT_EQ(w.particle_count(sys), 0) << c.room;
    g.run(1);
    EXPECT_EQ(w.particle_count(sys), c.after_30 ? 1 : 0) << c.room;
    g.run(20);
    EXPECT_EQ(w.particle_count(sys), c.after_30) << c.room;
    EXPECT_EQ(w.part_system(sys)->depth, 5);
  }
}

}  // namespace
