// What the screen rooms hold: their placed instances in creation order, size, view and
// background layers.
#pragma once
#include "rt/world.h"

namespace game {

// Fills the room of one of the names menu, menu2, credits, map, victory, lose, newcard
// and winner; any other room is left as it is.
void fill_screen_room(rt::RoomDef& room);

}  // namespace game
