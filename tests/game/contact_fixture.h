// A level room for the hero's contact rules and the head-up display: the hero held in
// place, things put where the hero meets them in the next frame, and, for kinds the game
// does not make with their fields (pickups and icons on an older tree), plain stand-ins
// with those fields, so that the rules are met through the collision pass. Kinds without a
// picture get the candy's for a collision box.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/bonus.h"
#include "core/enemies.h"
#include "core/globals.h"
#include "core/play.h"
#include "tests/game/play_fixture.h"

namespace contact_test {

// Makes `name` give instances of T, unless the game already makes one for it.
template <class T>
void stand_in(rt::World& w, const std::string& name) {
  const rt::KindDef* def = w.kind_def(name);
  ASSERT_NE(def, nullptr) << name;
  if (def->make && dynamic_cast<T*>(def->make().get())) return;
  rt::KindDef d = *def;
  d.make = [] { return std::make_unique<T>(); };
  w.add_kind(std::move(d));
}

class Contact : public play_test::Level {
 public:
  explicit Contact(const std::string& room = "level1") : Level(room, /*contact=*/true) {
    rt::World& world = w();
    for (const char* k : {"bon1", "bon2", "bon3", "bon5", "bon6", "bon7", "bon9", "bon10", "bon11"})
      stand_in<game::Pickup>(world, k);
    stand_in<game::Tolk>(world, "tolk");
    still();
  }

  // The hero stays at (250, 360) with no vertical speed: it moves 3 pixels in its next step.
  void still() {
    hero().y = 360;
    hero().sp = 0;
  }

  // An instance of `kind` that stands at the hero's x in the next frame's collision pass:
  // it is made ahead by what its step moves it left. A shooter is put in its hold, where it
  // stays (left of its hold it would jump there). Kinds without a picture of their own get
  // the candy's, for a collision box.
  rt::Instance* at_hero(const std::string& kind) {
    rt::Instance* i = w().create(kind, hero().x, hero().y);
    if (!i->has_box()) i->sprite = w().assets().sprite_id("candy1_s");
    if (auto* s = dynamic_cast<game::Shooter*>(i)) {
      s->part = 2;
    } else {
      i->x += lead(kind) * main().sp;
    }
    return i;
  }
  template <class T>
  T* at_hero_as(const std::string& kind) {
    return dynamic_cast<T*>(at_hero(kind));
  }

  // An active-bonus icon of a code, as the rules leave one.
  game::Tolk* icon(double code, double time = 300) {
    auto* t = dynamic_cast<game::Tolk*>(w().create("tolk", 74, 204));
    t->bon = code;
    t->time = t->maxtime = time;
    return t;
  }
  std::vector<game::Tolk*> icons() {
    std::vector<game::Tolk*> out;
    for (rt::Instance* i : w().all("tolk")) out.push_back(dynamic_cast<game::Tolk*>(i));
    return out;
  }
  // A pickup with its code and time, touching the hero in the next frame.
  game::Pickup* pickup(const std::string& kind, double code, double time) {
    auto* p = at_hero_as<game::Pickup>(kind);
    p->bon = code;
    p->time = time;
    return p;
  }

  // One frame with the hero held still; the runner's candies are kept away.
  void frame() {
    still();
    step();
  }

  // The sounds played once, by name, since the last call.
  std::vector<std::string> sounds() {
    std::vector<std::string> out;
    const auto& calls = g.hb().audio.calls();
    for (std::size_t i = seen_; i < calls.size(); ++i) {
      const std::string& c = calls[i];
      if (c.rfind("play ", 0) != 0 || c.find(" once") == std::string::npos) continue;
      out.push_back(c.substr(5, c.find(' ', 5) - 5));
    }
    seen_ = calls.size();
    return out;
  }
  // The pitch of the handle a sound got when it was last played.
  double pitch(rt::SoundHandle h) {
    auto p = g.hb().audio.pitch(h);
    return p ? *p : -1;
  }

  int count(const std::string& kind) { return w().count(kind); }

 private:
  // How far a kind's step moves it left, in units of `sp`.
  static double lead(const std::string& kind) {
    if (kind == "candy1" || kind.rfind("wall", 0) == 0 || kind.rfind("bon", 0) == 0) return 1;
    if (kind == "vrag5") return 1.05;
    if (kind == "vrag1") return 1.1;
    if (kind == "bul1" || kind == "bul7") return 1.5;
    return 0;
  }
  std::size_t seen_ = 0;
};

}  // namespace contact_test
