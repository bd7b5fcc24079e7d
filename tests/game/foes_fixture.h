// A level room for the enemies, their shots, overlays, explosions and the bosses: the
// course's own runner stopped (no candies, rows or end object of its own), the hero held
// at (250, 360), and helpers to make foes, step frames and read what they left behind.
// By default the hero meets nothing (a ghost), so that speed stays what a test sets.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/enemies.h"
#include "core/ghost.h"
#include "core/objects.h"
#include "tests/game/contact_fixture.h"

namespace foes_test {

using Sounds = std::vector<std::string>;

class Foes : public contact_test::Contact {
 public:
  explicit Foes(bool contact = false, const std::string& room = "level1") : Contact(room) {
    game::g_ghost = !contact;
    lev()->built = false;  // the runner idles: only what a test makes is there
    sounds();
  }

  template <class T = rt::Instance>
  T* make(const std::string& kind, double x, double y) {
    return dynamic_cast<T*>(w().create(kind, x, y));
  }

  // Sets the object speed (and the level's), as the pickups and the hero's death do.
  void speed(double s) {
    main().sp = s;
    lev()->sp = s;
  }

  // One frame with the hero kept where it is.
  void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) frame();
  }

  // A hero's shot at (x, y) that stays there for the next collision pass (it moves 15 px
  // right in its step).
  rt::Instance* hero_shot(double x, double y) { return w().create("hero_bul", x - 15, y); }

  const rt::SpriteInfo& sprite_info(const std::string& name) {
    return w().assets().sprite(w().assets().sprite_id(name));
  }
  int frames_of(const std::string& sprite) { return sprite_info(sprite).frames; }

  std::vector<rt::Instance*> all(const std::string& kind) { return w().all(kind); }
};

}  // namespace foes_test
