/*
 * Holds one Globals, built on first use; a reset assigns the defaults in place, so references stay
 * valid.
 */
#include "core/globals.h"

namespace game {

Globals& globals() {
  static Globals g;
  return g;
}

void reset_globals() { globals() = Globals{}; }

}  // namespace game
