// The behaviours of the in-level kinds and the hero's contact rules in the order they run.
#include <memory>

#include "core/game.h"
#include "core/objects.h"
#include "core/play.h"

namespace game {

namespace {

constexpr double kPlusingDepth = -101;     // over the head-up display
constexpr double kMinusingDepth = -9100;   // in front of the pause picture

}  // namespace

void add_play_behaviours(Behaviours& b) {
  b["main"].make = [] { return std::make_unique<Main>(); };

  b["hero1"].make = [] { return std::make_unique<Hero>(); };
  b["hero1"].collides = {obj::candy1, obj::candy0, obj::wall_family, obj::bon1, obj::bon2,
                         obj::bon3,   obj::bon5,   obj::bon6,        obj::bon7, obj::bon9,
                         obj::bon10,  obj::bon11,  obj::enemy_family, obj::bul3, obj::bul6,
                         obj::enemy_shot_family};
  b["die_ob"].make = [] { return std::make_unique<DieOb>(); };
  b["hero_bul"].make = [] { return std::make_unique<HeroBullet>(); };

  b["candy1"].make = [] { return std::make_unique<Candy>(); };
  b["candy0"].make = [] { return std::make_unique<BigCandy>(); };
  // The other walls behave as these two: the bottom wall and the top wall.
  b["wall1"].make = [] { return std::make_unique<Wall>(false); };
  b["wall2"].make = [] { return std::make_unique<Wall>(true); };

  b["plusing"].make = [] { return std::make_unique<FloatText>("+", "font1", 1, kPlusingDepth); };
  b["minusing"].make = [] {
    return std::make_unique<FloatText>("-", "newsmall_f", 2, kMinusingDepth);
  };

  b["bot1"].make = [] { return std::make_unique<PauseButton>(); };

  void add_bonus_behaviours(Behaviours&);  // the pickups and the icons, core/bonus_kinds.cpp
  add_bonus_behaviours(b);
}

}  // namespace game
