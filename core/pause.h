// Pausing a level: the pause scripts that freeze every instance behind a still picture of
// the last frame and bring them back, and the pause menu that the pause button `bot1`
// opens: the label `bot0`, resume `bot2`, restart `bot3` (1 energy, 20 frames later) and
// map `bot4`.
#pragma once

#include "rt/world.h"
#include "screens/buttons.h"

namespace game {

// ---------------------------------------------------------------------------------------
// The pause scripts. They act on whole sets of instances and on the run-wide globals
// `paused`, `pause_BG` and `pause_physics`.

// The file the pause picture goes through when the runtime draws without its drawing
// surface; it lives in the game's data folder.
inline constexpr const char* kPauseFile = "pauseBG.png";

// Freezes the room as `self` (the pause button): captures the last frame into `pause_BG`,
// deactivates every instance but `self`, activates `parent_dont_pause` again and sets
// `paused`. Does nothing while a pause is in force.
void game_pause(rt::Instance& self);
// Ends the pause: deletes the picture, activates every instance and clears `paused`.
// Does nothing while no pause is in force.
void game_resume(rt::Instance& self);
// `paused`: 1 while a pause is in force, else 0.
double game_is_paused();

// ---------------------------------------------------------------------------------------
// The pause menu

// Every menu object lies in front of the pause picture that `bot1` draws at depth -9000;
// the floating cost text `minusing2` (depth -9100) lies in front of the menu.
inline constexpr double kPauseMenuDepth = -9050;

// `bot0`: the menu's label. It only fades in.
class PauseLabel : public rt::Instance {
 public:
  void on_create() override;
  void on_step() override;
};

// `bot2`, `bot3`, `bot4`: fade-in buttons that act only when the press began on them and
// only while their `block` is 0; they show the pressed frame whatever their `block`.
class PauseMenuButton : public FadeButton {
 public:
  PauseMenuButton() : FadeButton(Rule::PressOnIt) {}
  double block = 0;  // 1 once a restart has been paid
  void on_create() override;

 protected:
  bool takes_release() const override { return rt::eq(block, 0); }
};

// `bot2`: back to the level.
class PauseResume : public PauseMenuButton {
 protected:
  void act() override;
};

// `bot4`: back to the level map; the attempt's candies are not kept.
class PauseMap : public PauseMenuButton {
 protected:
  void act() override;
};

// `bot3`: restarts the level for `cost` energy, 20 frames after the paying release. It
// draws the energy bar and its cost text.
class PauseRestart : public PauseMenuButton {
 public:
  double cost = 1;
  double size = 1;  // scale of the cost text: 0.9 while pressed
  void on_create() override;
  void on_alarm(int index) override;
  void on_draw() override;

 protected:
  void act() override;
  void pressed() override { size = 0.9; }
  void released() override { size = 1; }
};

// Ends the pause from the menu: the six layer speeds back from `bot1`, the menu destroyed,
// `game_resume` as `bot1` and the pause button shown again, then layer 2's drift from the
// level object's `dire`.
void pause_resume_sequence(rt::World& w);

}  // namespace game
