// The pickups `bon1` ... `bon11` and the active-bonus icons `tolk`: the fields the hero's
// contact rules read and write, and their own behaviour (scrolling, the bob, the magnet
// pull, the burst, the countdown, the row and the blink), with the pieces of the pickup drop.
#pragma once
#include <array>

#include "core/play.h"

namespace game {

// A pickup: the bonus code it gives and for how many frames. One class for the nine kinds;
// the kind's number picks its code and duration at creation.
class Pickup : public Bobbing {
 public:
  double bon = 0;   // bonus code, 1 ... 11
  double time = 0;  // duration in frames

  // The burst at every removal.
  int burst_sys = rt::kNone, burst_type = rt::kNone, burst_emitter = rt::kNone;

  void on_create() override;
  void on_destroy() override;
  void on_alarm(int index) override;
  void on_step() override;
  void on_collision(int rule, rt::Instance& other) override;
  void on_draw() override;
};

// An active-bonus icon (`bon` comes from TolkBase). The hero's rules set `bon`, `time`,
// `maxtime` and `scale` in the same event that makes or restarts it.
class Tolk : public TolkBase {
 public:
  double time = 0;     // frames left
  double maxtime = 0;  // frames it was started with
  double scale = 2;    // drawing scale: 2 when made or restarted, shrinking to 1
  double can = 1;      // 1 in the frame of its creation
  bool shown = true;   // the blink

  // The speed lines of the speed-up.
  int line_sys = rt::kNone, line_type = rt::kNone, line_emitter = rt::kNone;

  void on_create() override;
  void on_destroy() override;
  void on_alarm(int index) override;
  void on_step() override;
  void on_collision(int rule, rt::Instance& other) override;
  void on_draw() override;
};

// Where the row of icons starts and how far apart they stand.
inline constexpr double kIconRowX = 74, kIconRowY = 204, kIconSlot = 80;

// ---- the pickup drop ----

// The pickup kinds of the drop's nine slots, slot 1 first.
inline constexpr std::array<const char*, 9> kDropKinds{"bon1", "bon2", "bon3",  "bon5", "bon6",
                                                       "bon9", "bon7", "bon11", "bon10"};

// The upper end of the random part of the gap to the next drop, by tier (1 ... 9).
double drop_gap_range(int tier);
// The slot (1 ... tier) a drawn number n (0 ... the sum of the tier's weights) chooses:
// the first of slots 1 ... tier - 1 whose running sum of weights reaches n, else the last.
int drop_slot(const std::array<double, 9>& sila, int tier, double n);

}  // namespace game
