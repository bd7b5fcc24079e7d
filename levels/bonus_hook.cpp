// The pickup drop the runner calls after each candy it lays. The pickups and their drop
// come with the pickup kinds; until then a drop does nothing.
#include "levels/level.h"

namespace game {

void bonus_scr(rt::World& /*w*/, LevelObject& /*lev*/) {}

}  // namespace game
