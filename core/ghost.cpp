#include "core/ghost.h"

namespace game {
bool g_ghost = false;
}  // namespace game
