// The head-up display of a level: lives, candy count, boss lives and the result hand-over.
#pragma once
#include "rt/world.h"

namespace game {

class Main;

// Runs as the last step of the controller's draw, on the controller's fields.
void draw_lifes(rt::World& w, Main& m);

// Records the bonus tier of the level after the one just won (`jj` of the controller) in
// `general`, and raises its new-card flag when the tier changed. Called by the hand-over.
void get_card_scr(rt::World& w, Main& m);

// A band of width `wd` round the circle of radius `r` about (x, y), from the angle `a`
// to `a` + `sweep` in `b` + 2 steps, in the current colour and opacity.
void draw_lifebar(rt::World& w, double x, double y, double r, double b, double a, double sweep,
                  double wd);

}  // namespace game
