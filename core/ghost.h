// The simulator's ghost switch: while on, the hero takes part in no collision.
#pragma once

namespace game {
extern bool g_ghost;
}  // namespace game
