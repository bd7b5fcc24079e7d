// The pieces of `general` that live in their own files, and the start-up scripts.
#pragma once
#include <string>

#include "core/general.h"

namespace game {

// Start-up: the drawing surface's size for a display, 16:9, at most 1280 x 720.
struct SurfaceSize {
  double w = 1280, h = 720;
};
SurfaceSize surface_size(double display_w, double display_h);
void room_script(rt::World& w);

// The fader of `logo`: clears a black cover, holds, darkens it again, then the next room.
class LogoOb : public rt::Instance {
 public:
  double set = 0;  // fade phase 0..4; the cover's opacity is the instance's `alpha`
  void on_create() override;
  void on_alarm(int index) override;
  void on_draw() override;
};

// Energy reserve and clock.
void energy_step(General& g);
void energy_alarm(General& g, int index);  // alarm 0: the clock's gate; alarm 1: its save
void draw_energy_and_candies(General& g);  // interface layer of `map` and `menu2`
// Turns whole multiples of `maxtime` in `time` into energy points, keeping the remainder.
void convert_time(General& g);

// Reminders, version check, notifications and analytics.
void send_version_request(General& g);
void version_answer(General& g, const rt::AsyncEvent& e);
void notification_answer(General& g, const rt::AsyncEvent& e);
void start_analytics(General& g);
void schedule_reminders(General& g);
// The reminder scripts; `date` is the text of a date-time's number.
bool push_day_exists(rt::World& w, const std::string& date);
void push_day_destroy(rt::World& w, const std::string& date);
void push_day_destroy_all(rt::World& w);

// A number as text that reads back exactly (date-times in the save file and the
// reminder scripts' argument), never with an exponent.
std::string exact_number_text(double v);
std::string datetime_text(rt::DateTime t);

}  // namespace game
