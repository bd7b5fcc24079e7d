// The pause menu of a level: the label `bot0`, resume `bot2`, restart `bot3` and map
// `bot4`, and the resume sequence they end the pause with.
#include <algorithm>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/general.h"
#include "core/pause.h"
#include "core/play.h"
#include "levels/level.h"

namespace game {

// ---- the resume sequence ----

void pause_resume_sequence(rt::World& w) {
  auto* button = w.first_as<PauseButton>("bot1");
  if (button != nullptr) {
    const double speeds[6] = {button->sp0, button->sp1, button->sp2,
                              button->sp3, button->sp4, button->sp5};
    for (std::size_t i = 0; i < 6; ++i) w.backgrounds[i].hspeed = speeds[i];
  }
  // The control running this is one of them; it finishes the sequence all the same.
  w.with("pauses", [](rt::Instance& menu) { menu.destroy(); });
  if (button != nullptr) {
    game_resume(*button);
    button->vis = 1;
  }
  // As the level object, which game_resume has just made reachable again.
  w.with("levs", [&w](rt::Instance& inst) {
    const auto* lev = dynamic_cast<const LevelObject*>(&inst);
    if (lev == nullptr) return;
    w.backgrounds[2].vspeed = rt::eq(lev->dire, 2) ? -0.5 : 0.5;
  });
}

// ---- bot0 ----

void PauseLabel::on_create() {
  anim_speed = 0;
  frame = 0;
  alpha = 0;
  // Its veil lies over the pause picture and under the buttons and the cost text.
  depth = kPauseMenuDepth + 10;
}

void PauseLabel::on_step() {
  if (rt::lt(alpha, 1)) alpha = std::min(1.0, alpha + 0.05);
}

// ---- bot2, bot3, bot4 ----

void PauseMenuButton::on_create() {
  FadeButton::on_create();
  block = 0;
  depth = kPauseMenuDepth;
}

void PauseResume::act() {
  play_click(world());
  pause_resume_sequence(world());
}

void PauseMap::act() {
  rt::World& w = world();
  play_click(w);
  pause_resume_sequence(w);
  goto_room_named(w, "map");
}

void PauseRestart::on_create() {
  PauseMenuButton::on_create();
  cost = 1;
  size = 1;
}

void PauseRestart::act() {
  rt::World& w = world();
  General& g = general(w);
  if (!rt::ge(g.energy, cost)) return;
  play_click(w);
  g.energy -= cost;
  w.with("pauses", [](rt::Instance& menu) {
    if (auto* b = dynamic_cast<PauseMenuButton*>(&menu)) b->block = 1;
  });
  if (auto* f = dynamic_cast<FloatText*>(w.create("minusing2", 980, 130))) f->monet = cost;
  alarm[0] = 20;
}

void PauseRestart::on_alarm(int index) {
  if (index != 0) return;
  rt::World& w = world();
  pause_resume_sequence(w);
  w.restart_room();
}

void PauseRestart::on_draw() {
  rt::World& w = world();
  const double a = alpha;
  if (sprite != rt::kNone) w.draw_sprite_ext(sprite, frame, x, y, 1, 1, 0, rt::kWhite, a);
  w.draw_set_alpha(a);
  draw_energy_bar(w, general(w).energy, general(w).maxenergy);
  w.draw_set_font(w.assets().font_id("newsmall_f"));
  w.draw_set_halign(rt::HAlign::Center);
  draw_outlined_text(w, x + 45, y - 13, "-" + rt::num_to_text(cost), 2, size, size, a);
  w.draw_set_alpha(1);
}

// ---- registration ----

void add_pause_behaviours(Behaviours& b) {
  b["bot0"].make = [] { return std::make_unique<PauseLabel>(); };
  b["bot2"].make = [] { return std::make_unique<PauseResume>(); };
  b["bot3"].make = [] { return std::make_unique<PauseRestart>(); };
  b["bot4"].make = [] { return std::make_unique<PauseMap>(); };
}

}  // namespace game
