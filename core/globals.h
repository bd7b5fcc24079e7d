// The run-wide globals. Reset by game::install.
#pragma once
#include <string>

namespace game {

struct Globals {
  double life = 0;           // lives in a level
  double maxlife = 0;        // cap of lives in a level (5, set by the level controller)
  double candys = 0;         // the candy total while a level runs
  double paused = 0;         // 1 while a level is paused
  double pause_BG = -1;      // the captured pause picture, -1 for none
  double pause_physics = 0;  // whether a pause also pauses physics (never set)
  std::string reg_id;        // registration id of a notification registration answer
};

Globals& globals();
void reset_globals();

}  // namespace game
