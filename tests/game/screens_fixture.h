// The screens on the headless backend: a game with its own data folder, the screen rooms
// filled, one-frame pointer helpers and views of what was drawn and heard.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/general.h"
#include "rt/headless.h"
#include "rt/world.h"
#include "screens/screen_rooms.h"
#include "screens/screens.h"
#include "tests/game/core_fixture.h"

namespace screens_test {

// Runs a callback in the release-anywhere events, after every release-over event of the
// frame: what a control did on its release is seen there before anything steps.
class Probe : public rt::Instance {
 public:
  std::function<void()> fn;
  void on_global_release() override {
    if (fn) fn();
  }
};

// Whether the save file's text holds `key` with `value` (blanks around "=" allowed).
inline bool saved(const std::string& text, const std::string& key, const std::string& value) {
  std::string line;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      std::string k, v;
      const size_t eq = line.find('=');
      auto trim = [](std::string t) {
        while (!t.empty() && (t.back() == ' ' || t.back() == '\r')) t.pop_back();
        while (!t.empty() && t.front() == ' ') t.erase(t.begin());
        return t;
      };
      if (eq != std::string::npos && trim(line.substr(0, eq)) == key &&
          trim(line.substr(eq + 1)) == value)
        return true;
      line.clear();
    } else {
      line += text[i];
    }
  }
  return false;
}

class Screens {
 public:
  Screens() : dir_(core_test::fresh_dir()) {
    game::install_assets(assets_);
    hb_ = std::make_unique<rt::HeadlessBackend>(&assets_, dir_);
    hb_->clock.set_step(0);
  }

  void save_file(const std::string& text) { core_test::write_file(dir_ + "/info.ini", text); }
  std::string save_text() const { return core_test::read_file(dir_ + "/info.ini"); }

  // Launches through the first room, as the game does.
  rt::World& launch() {
    make_world();
    world_->start(0);
    return *world_;
  }
  // Enters a room directly, with `general` made first; `prepare` runs on `general` before
  // the room's own instances are made.
  rt::World& enter(const std::string& room,
                   const std::function<void(game::General&)>& prepare = {}) {
    make_world();
    world_->start(world_->room_id(room), [prepare](rt::World& w) {
      game::make_general(w);
      if (prepare) prepare(game::general(w));
    });
    return *world_;
  }

  // ---- frames and input ----
  void run(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->step_frame();
  }
  void run_until_room(const std::string& name, int limit) {
    for (int i = 0; i < limit && world_->room_name() != name; ++i) world_->step_frame();
  }
  // Moves the pointer (screen coordinates) for the next frames.
  void point(double x, double y) {
    rt::Input in = world_->input();
    in.pointer_x = x;
    in.pointer_y = y;
    world_->set_input(in);
  }
  // One frame in which button 1 goes down at (x, y) and stays held.
  void press(double x, double y) {
    rt::Input in = world_->input();
    in.pointer_x = x;
    in.pointer_y = y;
    in.pressed = true;
    in.held = true;
    world_->set_input(in);
    run();
  }
  // One frame with the pointer at (x, y), button 1 held.
  void drag(double x, double y) {
    point(x, y);
    run();
  }
  // One frame in which button 1 comes up at (x, y).
  void release(double x, double y) {
    rt::Input in = world_->input();
    in.pointer_x = x;
    in.pointer_y = y;
    in.released = true;
    in.held = false;
    world_->set_input(in);
    run();
  }
  // A press and a release at (x, y) within one frame.
  void tap(double x, double y) {
    rt::Input in = world_->input();
    in.pointer_x = x;
    in.pointer_y = y;
    in.pressed = in.released = true;
    in.held = false;
    world_->set_input(in);
    run();
  }
  void hold_key(rt::Key k, bool on) {
    rt::Input in = world_->input();
    in.key_held[static_cast<int>(k)] = on;
    world_->set_input(in);
  }

  // Calls fn in every later release of this room, once the releases over controls are done.
  void after_releases(std::function<void()> fn) {
    if (auto* p = dynamic_cast<Probe*>(world_->create("screens_probe", -1000, -1000)))
      p->fn = std::move(fn);
  }

  // ---- looking ----
  rt::World& w() { return *world_; }
  game::General& general() { return game::general(*world_); }
  rt::HeadlessBackend& hb() { return *hb_; }
  const std::string& dir() const { return dir_; }
  template <class T>
  T* first(const std::string& kind) {
    return dynamic_cast<T*>(world_->first(kind));
  }
  // How often a sound was started so far.
  int plays(const std::string& sound) const {
    const std::string head = "play " + sound + " ";
    return static_cast<int>(
        std::count_if(hb_->audio.calls().begin(), hb_->audio.calls().end(),
                      [&](const std::string& c) { return c.rfind(head, 0) == 0; }));
  }
  int clicks() const { return plays("but1_so"); }
  bool has_call(const std::vector<std::string>& calls, const std::string& what) const {
    return std::find(calls.begin(), calls.end(), what) != calls.end();
  }
  // Interface-layer or room-layer draw commands of the last frame.
  std::vector<rt::DrawCmd> drawn(rt::HeadlessRenderer::Layer layer, rt::CmdType type) const {
    std::vector<rt::DrawCmd> out;
    for (const auto& l : hb_->renderer.last_frame())
      if (l.layer == layer && l.cmd.type == type) out.push_back(l.cmd);
    return out;
  }
  std::vector<rt::DrawCmd> drawn_sprite(rt::HeadlessRenderer::Layer layer,
                                        const std::string& name) const {
    std::vector<rt::DrawCmd> out;
    const int id = assets_.sprite_id(name);
    for (const auto& c : drawn(layer, rt::CmdType::Sprite))
      if (c.sprite == id) out.push_back(c);
    return out;
  }
  std::vector<std::string> texts(rt::HeadlessRenderer::Layer layer) const {
    std::vector<std::string> out;
    for (const auto& c : drawn(layer, rt::CmdType::Text)) out.push_back(c.text);
    return out;
  }

  std::vector<core_test::Written> writes;  // every value written to the save file, in order
  std::vector<std::string> trace;

 private:
  void make_world() {
    core_test::make_recording_world(world_, assets_, *hb_, dir_, trace, writes);
    rt::KindDef probe;
    probe.name = "screens_probe";
    probe.make = [] { return std::make_unique<Probe>(); };
    world_->add_kind(std::move(probe));
    // The screen rooms, unless the room registration has filled them already.
    for (int id = 0; id < world_->room_count(); ++id) {
      auto& room = const_cast<rt::RoomDef&>(world_->room_def(id));
      if (room.instances.empty()) game::fill_screen_room(room);
    }
  }

  std::string dir_;
  rt::AssetTable assets_;
  std::unique_ptr<rt::HeadlessBackend> hb_;
  std::unique_ptr<rt::World> world_;
};

}  // namespace screens_test
