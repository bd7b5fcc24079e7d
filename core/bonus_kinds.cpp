// The behaviours of the pickups and the active-bonus icons, with their collision rules.
#include <memory>

#include "core/bonus.h"
#include "core/game.h"
#include "core/objects.h"

namespace game {

void add_bonus_behaviours(Behaviours& b) {
  // One behaviour for the nine pickup kinds: the kind's number picks its code and time.
  b["pickup"].make = [] { return std::make_unique<Pickup>(); };
  b["pickup"].collides = {obj::candy1};  // the path candy only, never the big candy
  b["tolk"].make = [] { return std::make_unique<Tolk>(); };
  b["tolk"].collides = {obj::tolk};
}

}  // namespace game
