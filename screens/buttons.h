// The two button idioms every control of the screens is built on.
//
// A fade-in button reacts to the pointer events the runtime delivers over its picture
// (press on it, release over it, release anywhere, in that order within a frame) and fades
// in over its first 20 frames. A screen-space button polls button 1 in its step and tests
// the pointer against a fixed rectangle in screen coordinates, so it keeps its place on the
// screen while the map's view scrolls under it.
#pragma once
#include <string>

#include "rt/world.h"

namespace game {

// Plays the click of the screen controls, `but1_so`, once at priority 10.
void play_click(rt::World& w);
// Plays a sound by name once at priority 10 (nothing when the game has no such sound).
void play_sound(rt::World& w, const std::string& name);
// The room of a name, or nothing when there is none.
void goto_room_named(rt::World& w, const std::string& name);

// ---------------------------------------------------------------------------------------
// Fade-in button: frame 0 up, 1 pressed; alpha 0 at creation, 1 after 20 frames.

class FadeButton : public rt::Instance {
 public:
  enum class Rule {
    PressOnIt,   // acts only when the press began on it (the frame is still 1)
    AnyRelease,  // acts on every release over it, wherever the press began
  };
  explicit FadeButton(Rule rule) : rule_(rule) {}

  void on_create() override;
  void on_step() override;
  void on_press() override;
  void on_release() override;
  void on_global_release() override;

  Rule rule() const { return rule_; }

 protected:
  // What the button does when its rule lets a release through.
  virtual void act() = 0;
  // Further guards a control adds to its press and its release (locks).
  virtual bool takes_press() const { return true; }
  virtual bool takes_release() const { return true; }
  // The frames shown at rest and pressed (the music switch changes them).
  virtual double up_frame() const { return 0; }
  virtual double pressed_frame() const { return 1; }
  virtual void pressed() {}   // after the press showed the pressed frame
  virtual void released() {}  // after any release showed the up frame

 private:
  Rule rule_;
};

// ---------------------------------------------------------------------------------------
// Screen-space button: a fixed rectangle on the screen, the size of its picture, centred
// on (xx, yy).

class ScreenButton : public rt::Instance {
 public:
  double xx = 0, yy = 0;  // centre on the screen
  double ww = 0, hh = 0;  // size of its picture
  double x0 = 0, y0 = 0;  // the pointer on the screen this frame
  double select = 0;      // 1 while the pointer lies inside (edges included)

  void on_create() override;
  void on_step() override;

 protected:
  // The fixed centre; by default the button's own position at creation.
  virtual void centre() {
    xx = x;
    yy = y;
  }
  virtual void act() = 0;
  // The release of a press that began inside: the click and the action when the pointer
  // is still inside. The play button changes this order.
  virtual void on_released();
  virtual void on_pressed() {}
  // Draws the picture with its frame centred on (xx, yy) at the current layer.
  void draw_at_centre();
};

}  // namespace game
