// The behaviours of the pickups and the active-bonus icons, with their collision rules.
#include <memory>

#include "core/bonus.h"
#include "core/game.h"
#include "core/objects.h"

namespace game {

void add_bonus_behaviours(Behaviours& b) {
  for (const char* k : {"bon1", "bon2", "bon3", "bon5", "bon6", "bon7", "bon9", "bon10", "bon11"}) {
    b[k].make = [] { return std::make_unique<Pickup>(); };
    b[k].collides = {obj::candy1};  // the path candy only, never the big candy
  }
  b["tolk"].make = [] { return std::make_unique<Tolk>(); };
  b["tolk"].collides = {obj::tolk};
}

}  // namespace game
