// The behaviours of the screen kinds. None of them has a collision rule.
#include <memory>
#include <string>

#include "core/game.h"
#include "screens/screens.h"

namespace game {

void add_screen_behaviours(Behaviours& b) {
  b["name1"].make = [] { return std::make_unique<Name1>(); };
  b["name2"].make = [] { return std::make_unique<Name2>(); };
  b["but1"].make = [] { return std::make_unique<But1>(); };
  b["mus1"].make = [] { return std::make_unique<Mus1>(); };

  b["men1"].make = [] { return std::make_unique<MenuButton>("map"); };
  b["men2"].make = [] { return std::make_unique<MenuButton>("upgrade"); };
  b["men3"].make = [] { return std::make_unique<MenuButton>(""); };  // quits
  b["men4"].make = [] { return std::make_unique<MenuButton>("credits"); };
  b["but_menu2"].make = [] { return std::make_unique<BackButton>("menu"); };
  b["share"].make = [] { return std::make_unique<Share>(); };
  b["credits_ob"].make = [] { return std::make_unique<CreditsOb>(); };
  b["but_credits"].make = [] { return std::make_unique<BackButton>("menu2"); };

  b["counting"].make = [] { return std::make_unique<Counting>(); };
  b["bt_lev1"].make = [] { return std::make_unique<LevelButton>(); };
  b["back_map"].make = [] { return std::make_unique<BackMap>(); };
  b["play_map"].make = [] { return std::make_unique<PlayMap>(); };

  b["stat"].make = [] { return std::make_unique<Stat>(); };
  b["but2"].make = [] { return std::make_unique<But2>(); };
  b["but3"].make = [] { return std::make_unique<But3>(); };
  b["but4"].make = [] { return std::make_unique<But4>(); };
  b["card"].make = [] { return std::make_unique<Card>(); };
  b["getcard"].make = [] { return std::make_unique<ToMap>(); };
  b["winner_ob"].make = [] { return std::make_unique<WinnerOb>(); };
  // The winner screen's way on, placed after `winner_ob`, whose creation has written the
  // winner mark: any release over it comes later.
  b["but_winner"].make = [] { return std::make_unique<ToMap>(); };
}

}  // namespace game
