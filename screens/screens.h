// The kinds of the screen rooms: the title `menu`, the main menu `menu2`, the credits, the
// level map, the victory, defeat, new-card and winner screens.
#pragma once
#include <string>

#include "screens/buttons.h"

namespace game {

// ---------------------------------------------------------------------------------------
// Title `menu`

// The title picture: falls into place, then makes the play button, the second picture and
// the music switch.
class Name1 : public rt::Instance {
 public:
  double step = 1;  // 1 falling, 2 landed, 3 done
  void on_create() override;
  void on_step() override;
};

// The second title picture: glides to its place beside the title, then blinks.
class Name2 : public rt::Instance {
 public:
  double step = 1;        // 1 gliding, 2 arrived
  double xx = 0, yy = 0;  // its target
  void on_create() override;
  void on_step() override;
  void on_alarm(int index) override;
};

// The title's play button: to the main menu.
class But1 : public FadeButton {
 public:
  But1() : FadeButton(Rule::PressOnIt) {}

 protected:
  void act() override;
};

// The music switch: frames 0 / 1 while on, 2 / 3 while off.
class Mus1 : public FadeButton {
 public:
  Mus1() : FadeButton(Rule::AnyRelease) {}

 protected:
  void act() override;
  double up_frame() const override;
  double pressed_frame() const override;
};

// ---------------------------------------------------------------------------------------
// Main menu `menu2`

// `men1` to the map, `men2` to the shop, `men3` quits, `men4` to the credits.
class MenuButton : public FadeButton {
 public:
  explicit MenuButton(std::string target)
      : FadeButton(Rule::PressOnIt), target(std::move(target)) {}
  std::string target;  // a room name, or "" to quit

 protected:
  void act() override;
};

// The back buttons of the main menu (to `menu`) and the credits (to `menu2`).
class BackButton : public ScreenButton {
 public:
  explicit BackButton(std::string target) : target(std::move(target)) {}
  std::string target;

 protected:
  void centre() override {
    xx = 172;
    yy = 607;
  }
  void act() override;
};

// The share button: the splash picture, the store link and the title text to the share sheet.
class Share : public FadeButton {
 public:
  Share() : FadeButton(Rule::PressOnIt) {}
  double width = 0, height = 0;

 protected:
  void act() override;
};

// The credit text.
class CreditsOb : public rt::Instance {
 public:
  std::string text;
  void on_create() override;
  void on_draw() override;
};

// ---------------------------------------------------------------------------------------
// Level map `map`

// The map controller: numbers the level buttons, drag-scrolls the view, sparkles.
class Counting : public rt::Instance {
 public:
  double set = 1;    // the next level number to hand out
  int room_now = 0;  // room of the selected level
  double rast = 0;   // drag distance as of the last frame button 1 was held
  double x0 = 0, y0 = 0;
  double viev_x0 = 0, viev_y0 = 0;
  int Sname = rt::kNone, particle1 = rt::kNone, emitter1 = rt::kNone;

  void on_create() override;
  void on_alarm(int index) override;
  void on_step() override;
  void on_draw() override {}
};

// One of the fifty level buttons.
class LevelButton : public rt::Instance {
 public:
  double level = 0;
  double ready = 0;
  double cost = 1;
  double select = 0;
  double size = 1;
  double angle_star = 0;  // the star's rotation (`angle`; the instance's own angle stays 0)

  void on_create() override;
  void on_alarm(int index) override;
  void on_step() override;
  void on_press() override;
  void on_release() override;
  void on_global_release() override;
  void on_draw() override;

  bool locked() const { return rt::eq(frame, 5); }
};

// The map's back button, drawn in the interface layer.
class BackMap : public ScreenButton {
 protected:
  void centre() override {
    xx = 172;
    yy = 607;
  }
  void act() override;

 public:
  void on_draw() override {}
  void on_draw_gui() override { draw_at_centre(); }
};

// The map's play button: spends the selected level's cost and starts it.
class PlayMap : public ScreenButton {
 public:
  double size = 1;
  void on_create() override;
  void on_step() override;
  void on_draw() override {}
  void on_draw_gui() override;

 protected:
  void centre() override {
    xx = 1050;
    yy = 607;
  }
  void act() override;
  void on_pressed() override { size = 0.9; }
  void on_released() override;
};

// Energy cost of a level on the map: 1 below 20, 2 for 20 to 39, 3 from 40.
int level_cost(int level);
// Picture frame of a reached level: its ten-level band, 0 to 4.
int level_band(int level);

// ---------------------------------------------------------------------------------------
// Result, new-card and winner screens

// The victory display: the candies of the won level.
class Stat : public rt::Instance {
 public:
  std::string text;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
};

// Continue on `victory`: to `winner`, `newcard` or `map`.
class But2 : public FadeButton {
 public:
  But2() : FadeButton(Rule::AnyRelease) {}
  void on_create() override;

 protected:
  void act() override;
};

// The retry button of `lose`; it also draws the defeat display.
class But4 : public FadeButton {
 public:
  But4() : FadeButton(Rule::AnyRelease) {}
  double cost = 1;
  double size = 1;
  double block = 0;
  void on_create() override;
  void on_alarm(int index) override;
  void on_draw() override;

 protected:
  void act() override;
  bool takes_press() const override { return rt::eq(block, 0); }
  bool takes_release() const override { return rt::eq(block, 0); }
  void pressed() override { size = 0.9; }
  void released() override { size = 1; }
};

// The map button of `lose`, locked while a retry is under way.
class But3 : public FadeButton {
 public:
  But3() : FadeButton(Rule::AnyRelease) {}
  void on_create() override;

 protected:
  void act() override;
  bool takes_press() const override { return !retry_paid(); }
  bool takes_release() const override { return !retry_paid(); }

 private:
  bool retry_paid() const;
};

// The new card: grows, then bursts into stars once.
class Card : public rt::Instance {
 public:
  std::string text;  // the card's sprite name
  double set = 1;
  int Sname = rt::kNone, particle1 = rt::kNone, emitter1 = rt::kNone;
  void on_create() override;
  void on_step() override;
  void on_key_held(rt::Key key) override;
};

// Continue to the map: `getcard` on `newcard`, and the winner screen's way on.
class ToMap : public FadeButton {
 public:
  ToMap() : FadeButton(Rule::AnyRelease) {}
  void on_create() override;

 protected:
  void act() override;
};

// The winner screen: writes the winner mark and plays the victory sound.
class WinnerOb : public rt::Instance {
 public:
  void on_create() override;
};

}  // namespace game
