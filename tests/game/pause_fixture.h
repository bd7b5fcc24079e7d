// A level room on the headless backend with the pause button and the pause menu at hand:
// one-frame pointer helpers, the places of the controls, and a record of the level's state
// (every instance but `general`, the controller, the level object and the layers) that two
// runs can be compared by.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/pause.h"
#include "core/play.h"
#include "levels/level.h"
#include "tests/game/play_fixture.h"

namespace pause_test {

// Where the controls stand.
inline constexpr double kPauseX = 81, kPauseY = 77;
inline constexpr double kResumeX = 340, kResumeY = 400;
inline constexpr double kRestartX = 640, kRestartY = 600;
inline constexpr double kMapX = 940, kMapY = 400;
inline constexpr double kNowhereX = 640, kNowhereY = 40;  // over no control

// A helper instance: runs `released` in the release-anywhere events, after every
// release-over event of the frame (what a control did on its release is seen there before
// anything steps), and `drawn` in the room's drawing at its depth.
class Probe : public rt::Instance {
 public:
  std::function<void()> released, drawn;
  void on_global_release() override {
    if (released) released();
  }
  void on_draw() override {
    if (drawn) drawn();
  }
};

class PausedLevel : public play_test::Level {
 public:
  explicit PausedLevel(const std::string& room = "level1") : Level(room) {}

  // One frame in which button 1 goes down at (x, y) and stays held.
  void press_at(double x, double y) { input(x, y, true, false, true); }
  // One frame in which button 1 comes up at (x, y).
  void release_at(double x, double y) { input(x, y, false, true, false); }
  // A press and a release at (x, y) within one frame: the hero never sees the button held.
  void tap(double x, double y) { input(x, y, true, true, false); }

  void pause() { tap(kPauseX, kPauseY); }

  // A probe made now (so it takes part in the frame even while paused).
  Probe& probe(double depth = 0) {
    if (w().kind_def("pause_probe") == nullptr) {
      rt::KindDef def;
      def.name = "pause_probe";
      def.make = [] { return std::make_unique<Probe>(); };
      w().add_kind(std::move(def));
    }
    auto* p = dynamic_cast<Probe*>(w().create("pause_probe", -1000, -1000));
    p->depth = depth;
    return *p;
  }

  rt::HeadlessRenderer& gfx() { return g.hb().renderer; }
  game::PauseButton& button() { return *dynamic_cast<game::PauseButton*>(w().first("bot1")); }
  template <class T>
  T* menu(const std::string& kind) {
    return dynamic_cast<T*>(w().first(kind));
  }
  int plays(const std::string& sound) {
    int n = 0;
    for (const std::string& c : g.hb().audio.calls()) {
      if (c.rfind("play " + sound + " ", 0) == 0) ++n;
    }
    return n;
  }
  int clicks() { return plays("but1_so"); }

  // Kinds of the instances that take part in the frame, in creation order.
  std::vector<std::string> active_kinds() {
    std::vector<std::string> out;
    for (rt::Instance* i : w().all(rt::Sel("general"))) out.push_back(i->kind_name());
    for (const char* k : {"bot1", "bot0", "bot2", "bot3", "bot4", "minusing2", "main", "hero1", "levs"}) {
      for (rt::Instance* i : w().all(rt::Sel(k))) out.push_back(i->kind_name());
    }
    return out;
  }

 private:
  void input(double x, double y, bool pressed, bool released, bool held) {
    rt::Input in = w().input();
    in.pointer_x = x;
    in.pointer_y = y;
    in.pressed = pressed;
    in.released = released;
    in.held = held;
    w().set_input(in);
    step();
  }
};

// The state of one instance as a line: kind, position, frame, motion, opacity, alarms, and
// the fields of the controller and of the level object.
inline std::string instance_line(const rt::Instance& i) {
  std::ostringstream o;
  o.precision(17);
  o << i.kind_name() << " " << i.x << " " << i.y << " f=" << i.frame << " v=" << i.hspeed() << ","
    << i.vspeed() << " a=" << i.alpha << " al=";
  for (double a : i.alarm) o << a << ",";
  if (const auto* m = dynamic_cast<const game::Main*>(&i)) {
    o << " sp=" << m->sp << " vict=" << m->vict << " collect=" << m->collect << " ult=" << m->ult
      << " stopult=" << m->stopult << " yad=" << m->yad << " val2=" << m->val2 << " fasa=" << m->fasa
      << " xsc=" << m->xsc << " scale3=" << m->scale3;
  }
  if (const auto* l = dynamic_cast<const game::LevelObject*>(&i)) {
    o << " sp=" << l->sp << " rast=" << l->rast << " ddd=" << l->ddd << " ran=" << l->ran
      << " dire=" << l->dire << " start=" << l->start << " vsego=" << l->vsego << " pth1=" << l->pth1
      << " pth2=" << l->pth2 << " yy=" << l->yy << " ending=" << l->ending;
  }
  if (const auto* h = dynamic_cast<const game::Hero*>(&i)) {
    o << " sp=" << h->sp << " die=" << h->die << " dvig=" << h->dvig << " motor=" << h->motor
      << " motory=" << h->motory;
  }
  return o.str();
}

// The live instances of the level: every kind of the object list but `general` and the
// pause button, kind by kind, each in creation order.
inline std::vector<rt::Instance*> level_instances(rt::World& w) {
  std::vector<rt::Instance*> out;
  for (int n = 0; n < 200; ++n) {
    const rt::KindDef* def = w.kind_def(n);
    if (def == nullptr || def->name == "general" || def->name == "bot1") continue;
    for (rt::Instance* i : w.all(rt::Sel(def->name))) {
      if (i->kind() == n) out.push_back(i);  // a family's name names its members too
    }
  }
  return out;
}

// The state of the level as text: its instances and the six layers. Two runs that agree
// on it agree on the level.
inline std::string level_state(rt::World& w) {
  std::ostringstream o;
  o.precision(17);
  for (const rt::Instance* i : level_instances(w)) {
    o << instance_line(*i);
    // The particles of the systems it owns.
    if (const auto* h = dynamic_cast<const game::Hero*>(i)) {
      o << " particles=" << w.particle_count(h->exhaust_sys) << "," << w.particle_count(h->frost_sys);
    }
    if (const auto* m = dynamic_cast<const game::Main*>(i)) {
      o << " particles=" << w.particle_count(m->fog_sys) << "," << w.particle_count(m->line_sys);
    }
    o << "\n";
  }
  for (std::size_t k = 0; k < w.backgrounds.size(); ++k) {
    const rt::BackgroundLayer& b = w.backgrounds[k];
    o << "layer" << k << " " << b.x << " " << b.y << " " << b.hspeed << " " << b.vspeed << "\n";
  }
  return o.str();
}

}  // namespace pause_test
