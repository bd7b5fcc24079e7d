// The hero against a level's boss, as the whole-level tests play it: the hero flies through
// the course as a ghost; once the boss has come in it meets things again, shielded (the
// boss's shots burst short of it) with five lives; while the boss fights, the hero can keep
// level with it, its gun firing.
#pragma once
#include "core/bonus.h"
#include "core/enemies.h"
#include "core/ghost.h"
#include "core/globals.h"
#include "core/objects.h"
#include "core/play.h"
#include "rt/world.h"

namespace boss_fight {

struct Fight {
  game::Tolk* shield = nullptr;
  double lives = -1;
  bool fought = false, hit = false;

  // Once a frame, before the frame is stepped: answers the boss while it fights, else null.
  // With `gun` the hero fires at it.
  game::Boss* frame(rt::World& w, bool gun) {
    auto* boss = w.first_as<game::Boss>("bosses");
    if (boss && boss->step >= 2 && !shield) {
      game::g_ghost = false;
      game::globals().life = 5;
      shield = dynamic_cast<game::Tolk*>(w.create("tolk", 74, 204));
      shield->bon = game::bonus_code::shield;
      lives = boss->life;
    }
    if (shield) shield->time = shield->maxtime = 10000;
    if (!boss || boss->step != 3) return nullptr;
    fought = true;
    if (gun) {
      auto* hero = dynamic_cast<game::Hero*>(w.first("heroes"));
      hero->gun = 1;
      hero->y = boss->y - 22;  // its shots leave from its y + 22
      hero->sp = 0;
      hit = hit || boss->life < lives;
    }
    return boss;
  }
};

}  // namespace boss_fight
