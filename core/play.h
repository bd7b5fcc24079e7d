// The in-level kinds: the controller `main`, the hero `hero1` with its fall `die_ob` and
// its shot `hero_bul`, the path candy `candy1`, the big candy `candy0`, the walls
// `wall1` ... `wall10`, the floating texts `plusing`, `minusing`, `minusing2` and the
// pause button `bot1`.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "rt/world.h"

namespace game {

// ---------------------------------------------------------------------------------------
// Shared pieces

// The grey particle trail of a shot (the hero's shot and the enemy shots): one system at
// depth 3 owned by the shot, one particle type, one emitter.
struct ShotTrail {
  int sys = rt::kNone, type = rt::kNone, emitter = rt::kNone;
  // Makes the system, type and emitter for `owner` (call from its creation event).
  void make(rt::World& w, const rt::Instance& owner);
  // Sets the region round (x, y) and bursts 5 particles (call at the end of each step).
  void burst(rt::World& w, double x, double y);
};

// The idle up-and-down drift of candies, pickups, shooters and bosses: `set` is the phase
// (1 rising, 2 sinking), `sp` the vertical drift in pixels a frame, -1 ... 1.
// A kind that bobs calls bob_start() at its creation, bob_alarm() when its alarm 0 fires
// and bob_step() in its step.
class Bobbing : public rt::Instance {
 public:
  double set = 1;
  double sp = 0;
  rt::SpriteId bubble = rt::kNone;  // the bubble drawn round it, looked up at creation

 protected:
  void bob_start();  // set 1, sp 0, alarm 0 = 20
  void bob_alarm();  // alarm 0 = 40, phase switches
  void bob_step();   // sp towards -1 / +1 by 0.1, then y += sp
};

// What the controller needs of a boss: its phase `step` and its lives `life`. The boss
// kinds derive from it; they bob.
class BossBase : public Bobbing {
 public:
  double step = 0;
  double life = 0;
};

// What the in-level kinds need of an active-bonus icon `tolk`: its bonus code. The icon
// kind derives from it.
class TolkBase : public rt::Instance {
 public:
  double bon = 0;
};

// Whether an active-bonus icon of the bonus code exists.
bool bon_scr(rt::World& w, double code);

// Plays a sound by name once at priority 10; no handle when the game has no such sound.
rt::SoundHandle play_sound(rt::World& w, const char* name);

// ---------------------------------------------------------------------------------------
// `main`, the level controller

class Main : public rt::Instance {
 public:
  double sp = 0;        // object scroll speed, written by the level object's creation
  double vict = 0;      // 0 playing, 1 victory, 2 defeat
  double collect = 0;   // candies gained in this attempt
  double ult = 0;       // the ult gauge, 0 ... maxult
  double maxult = 300;
  double stopult = 0;   // 1 while the super state runs
  double yad = 0;       // 1 while the hero is poisoned
  double val2 = 0;      // magnet flag
  double fasa = 0;      // catch flag
  double xsc = 0, ysc = 0, alp = 0;  // result backdrop zoom
  // The lost-life shrink. Its scale is the display's `xscale` / `yscale`, kept apart from
  // the instance's own drawing scale of the same names.
  double lostlife = 0, lost_xscale = 0, lost_yscale = 0;
  double pluslife = 0;  // slot of a gained life
  double scale2 = 1;    // gained-life pop
  double scale3 = 1;    // candy-icon pulse
  double jj = 0;        // level number, set at a victory

  // The gauge outline: the path asset `ult_path`, its point count and length.
  int ult_path = rt::kNone;
  int path_points = 0;
  double path_length = 0;

  // Poison fog and the super state's speed lines.
  int fog_sys = rt::kNone, fog_type = rt::kNone, fog_emitter = rt::kNone;
  int line_sys = rt::kNone, line_type = rt::kNone, line_emitter = rt::kNone;

  // What the gauge and the head-up display draw with, looked up at creation.
  struct Ids {
    rt::SpriteId gauge_back = rt::kNone, gauge_rim = rt::kNone, gauge_front = rt::kNone;
    rt::SpriteId life = rt::kNone, score = rt::kNone;
    rt::FontId font = rt::kNone;
  } ids;

  void on_create() override;
  void on_alarm(int index) override;
  void on_step() override;
  void on_draw() override;
  void on_key_press(rt::Key key) override;

  // The gauge fill: the triangle-strip vertices for the current `ult` (after the clamp).
  std::vector<rt::Vertex> gauge_strip() const;
};

// The bonus tier a level gives its pickup drop (levels 1 ... 50).
int level_bonus_tier(int level);
// The level number of a level room ("12" for `level12`), 0 for other rooms.
int level_number(const std::string& room_name);

// The live controller, or null.
Main* find_main(rt::World& w);

// ---------------------------------------------------------------------------------------
// `hero1`, the player's character

class Hero : public rt::Instance {
 public:
  double sp = 0;       // vertical speed, -15 ... 15 in steps of 3; negative climbs
  double medl = 1;     // 2 while frozen
  double dvig = 1;     // last move: 0 none, 1 rising, 2 sinking
  double mig = 0;      // immune (blinking)
  double vis = 1;      // drawing opacity, 1 or 0
  double vis3 = 1;     // whether the shield effect is drawn
  double moroz = 0;    // frozen
  double fr = 0;       // frost overlay opacity
  double die = 1;      // 1 alive, 0 dead
  double koff1 = 0, koff2 = 0;  // double / triple candies
  double gun = 0;      // the gun runs
  double levssp = 0;   // base level speed, captured at creation
  double mainsp = 0;   // base object speed, captured at creation
  double part = 5;     // exhaust particles per frame
  double motor = 1, motory = 0;  // jetpack bob
  rt::SoundHandle val1_so = rt::kNoHandle;  // last candy sound

  int exhaust_sys = rt::kNone, exhaust_type = rt::kNone, exhaust_emitter = rt::kNone;
  int frost_sys = rt::kNone, frost_type = rt::kNone, frost_emitter = rt::kNone;

  // Its looks, looked up at creation.
  struct Ids {
    rt::SpriteId rising = rt::kNone, gun = rt::kNone, motor = rt::kNone, helmet = rt::kNone;
    rt::SpriteId frost = rt::kNone, shield = rt::kNone;
  } ids;

  void on_create() override;
  void on_alarm(int index) override;
  void on_step() override;
  void on_draw() override;
  void on_key_press(rt::Key key) override;
  void on_collision(int rule, rt::Instance& other) override;

 private:
  void start_death();
};

// The falling copy of the dead hero.
class DieOb : public rt::Instance {
 public:
  double stor = 0;  // 1 turns anticlockwise, 2 clockwise
  void on_step() override;
  void on_draw() override;
};

// `hero_bul`, the hero's shot.
class HeroBullet : public rt::Instance {
 public:
  ShotTrail trail;
  void on_create() override;
  void on_step() override;
};

// The live hero, or null.
Hero* find_hero(rt::World& w);

// ---------------------------------------------------------------------------------------
// Candies and walls

// `candy1`, the path candy.
class Candy : public Bobbing {
 public:
  double monet = 1;  // base value
  double ult = 1;    // what a catch adds to the gauge
  double die = 1;    // 1: bursts when removed
  void on_create() override;
  void on_destroy() override;
  void on_alarm(int index) override;
  void on_step() override;
  void on_draw() override;
};

// The candy factor of a path candy's sprite: 1, 2, 3 or 5 (1 for any other sprite).
double candy_factor(rt::World& w, rt::SpriteId sprite);

// `candy0`, the big candy.
class BigCandy : public Bobbing {
 public:
  double start = 0;  // 0 free, 1 caught, 2 shrinking
  double koef = 1;   // drawing factor
  double val1 = 1;   // tilt direction
  int spark_sys = rt::kNone, spark_type = rt::kNone, spark_emitter = rt::kNone;
  int star_sys = rt::kNone, star_type = rt::kNone, star_emitter = rt::kNone;
  void on_create() override;
  void on_alarm(int index) override;
  void on_step() override;
  void on_draw() override;
};

// `wall1` ... `wall10`. The top kinds (wall2, wall4, ... wall10: the odd object numbers)
// are mirrored top to bottom.
class Wall : public rt::Instance {
 public:
  explicit Wall(bool top) : top(top) {}
  bool top;
  void on_create() override;
  void on_step() override;
};

// ---------------------------------------------------------------------------------------
// Floating texts: `plusing` ("+", font1, outline 1), `minusing` and `minusing2`
// ("-", newsmall_f, outline 2). The opacity is the instance's own `alpha`.

class FloatText : public rt::Instance {
 public:
  FloatText(std::string sign, std::string font, double outline, double draw_depth)
      : sign(std::move(sign)), font(std::move(font)), outline(outline),
        draw_depth(draw_depth) {}
  double monet = 0;
  std::string sign;
  std::string font;
  double outline;
  double draw_depth;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  std::string text() const;  // sign and amount
};

// ---------------------------------------------------------------------------------------
// `bot1`, the pause button of a level

class PauseButton : public rt::Instance {
 public:
  double sp0 = 0, sp1 = 0, sp2 = 0, sp3 = 0, sp4 = 0, sp5 = 0;  // stored layer speeds
  double vis = 1;
  void on_create() override;
  void on_draw_gui_begin() override;
  void on_draw() override;
  void on_press() override;
  void on_release() override;
  void on_global_release() override;
};

}  // namespace game
