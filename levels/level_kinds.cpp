// The fifty level objects `lev1` ... `lev50`, one kind per level, all on the one runner, and
// the stand-alone course `lev000`.
#include <memory>
#include <string>

#include "core/game.h"
#include "levels/level.h"

namespace game {

void add_level_behaviours(Behaviours& b) {
  b["lev000"].make = [] { return std::make_unique<StandAlone>(); };
  for (int n = 1; n <= 50; ++n) {
    b["lev" + std::to_string(n)].make = [n] { return std::make_unique<LevelObject>(n); };
  }
}

}  // namespace game
