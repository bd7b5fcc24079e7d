#include "core/game.h"

namespace game {
void add_screen_behaviours(Behaviours& /*b*/) {}
}  // namespace game
