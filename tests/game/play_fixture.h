// A level room entered directly on the headless backend, with handles on the controller,
// the hero and the level object, and one-frame input helpers.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ghost.h"
#include "core/globals.h"
#include "core/play.h"
#include "levels/level.h"
#include "tests/game/core_fixture.h"

namespace play_test {

// The hero touches nothing unless a test asks for contact: the candies the runner lays
// would otherwise be caught and change the gauge, the candies and the result.
class Level {
 public:
  explicit Level(const std::string& room = "level1", bool contact = false) {
    game::g_ghost = !contact;
    g.enter(room);
  }
  ~Level() { game::g_ghost = false; }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  rt::World& w() { return g.world(); }
  game::Main& main() { return *dynamic_cast<game::Main*>(w().first("main")); }
  game::Hero& hero() { return *dynamic_cast<game::Hero*>(w().first("heroes")); }
  game::LevelObject* lev() { return dynamic_cast<game::LevelObject*>(w().first("levs")); }

  void step(int frames = 1) { g.run(frames); }

  // One frame with the key pressed in it.
  void press(rt::Key k) {
    rt::Input in = w().input();
    in.key_pressed[static_cast<int>(k)] = true;
    w().set_input(in);
    step();
  }
  void hold(bool held) {
    rt::Input in = w().input();
    in.held = held;
    w().set_input(in);
  }

  // Draw commands of the last frame, in the room layer, of a type.
  std::vector<rt::DrawCmd> drawn(rt::CmdType type) {
    std::vector<rt::DrawCmd> out;
    for (const auto& l : g.hb().renderer.last_frame()) {
      if (l.layer == rt::HeadlessRenderer::Layer::Room && l.cmd.type == type) out.push_back(l.cmd);
    }
    return out;
  }
  std::vector<rt::DrawCmd> drawn_sprite(const std::string& name) {
    std::vector<rt::DrawCmd> out;
    const int id = w().assets().sprite_id(name);
    for (const auto& c : drawn(rt::CmdType::Sprite)) {
      if (c.sprite == id) out.push_back(c);
    }
    return out;
  }

  core_test::Game g;
};

}  // namespace play_test
