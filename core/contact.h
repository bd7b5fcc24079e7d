// The hero's contact rules: what touching a candy, the big candy, a wall, a pickup, an
// enemy or an enemy shot does. One rule per object number, in the order of the hero's
// collision list.
#pragma once
#include "rt/world.h"

namespace game {

class Hero;

// The hero's contact event: `rule` is the index of the rule in the hero's collision list,
// `other` the instance touched. The rule is picked by the object number it names, so the
// list may be reordered freely.
void hero_contact(rt::World& w, Hero& h, int rule, rt::Instance& other);

}  // namespace game
