// The energy reserve: the clock that turns real time into points, the refill, the save
// every 30 frames, and the energy bar with the candy count on the map and the main menu.
#include <cmath>
#include <string>

#include "core/general_internal.h"

namespace game {

void convert_time(General& g) {
  if (!(g.maxtime > 0) || !rt::ge(g.time, g.maxtime)) return;
  // Taking maxtime off one at a time would never end for a huge `time`; whole points
  // at once give the same result for every value the loop could finish.
  double rest = std::fmod(g.time, g.maxtime);
  double points = std::round((g.time - rest) / g.maxtime);
  if (rt::ge(rest, g.maxtime)) {  // within rounding of a whole point
    rest -= g.maxtime;
    points += 1;
  }
  if (rest < 0) rest = 0;
  g.energy += points;
  g.time = rest;
}

void energy_step(General& g) {
  rt::World& w = g.world();
  if (rt::gt(g.energy, g.maxenergy)) g.energy = g.maxenergy;
  if (rt::eq(g.cantime, 1)) {
    const rt::DateTime now = w.clock().now();
    const double seconds = rt::date_second_span(g.starttime, now);
    if (rt::ge(seconds, 1)) {
      if (rt::lt(g.energy, g.maxenergy)) g.time += seconds;
      convert_time(g);
      g.starttime = now;
    }
  }
  if (rt::lt(g.energy, g.maxenergy)) g.energy = g.maxenergy;
}

void energy_alarm(General& g, int index) {
  if (index == 0) {
    g.alarm[0] = 30;
    g.cantime = 1;
  } else if (index == 1) {
    g.alarm[1] = 30;
    save_energy_clock(g.world());
  }
}

void draw_energy_and_candies(General& g) {
  rt::World& w = g.world();
  const std::string& room = w.room_name();
  if (room != "map" && room != "menu2") return;
  draw_energy_bar(w, g.energy, g.maxenergy);

  const double shift = room == "menu2" ? -60 : 0;
  const std::string count = rt::num_to_text(g.candys);
  const rt::SpriteId icon = w.assets().sprite_id("score1_s");
  if (icon != rt::kNone) {
    w.draw_sprite_ext(icon, 0, 420 + shift + 10 * static_cast<double>(count.size()), 70, 1, 1, 0,
                      rt::kWhite, 1);
  }
  w.draw_set_font(w.assets().font_id("font0"));
  w.draw_set_halign(rt::HAlign::Center);
  draw_outlined_text(w, 280 + shift, 50, count, 3);
}

}  // namespace game
