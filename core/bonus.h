// The pickups `bon1` ... `bon11` and the active-bonus icons `tolk`: the fields the hero's
// contact rules read and write. Their own behaviour (scrolling, the bob, the magnet pull,
// the burst, the countdown, the row and the blink) comes with the pickups themselves.
#pragma once
#include "core/play.h"

namespace game {

// A pickup: the bonus code it gives and for how many frames.
class Pickup : public Bobbing {
 public:
  double bon = 0;   // bonus code, 1 ... 11
  double time = 0;  // duration in frames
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
};

}  // namespace game
