// The run-wide state object `general`: progress, settings, the save file, the energy
// reserve and clock, music per room, the menu bubbles, the candy burst and the phone
// services started at launch. One instance lives from the first room to the end of the run.
#pragma once
#include <string>

#include "rt/world.h"

namespace game {

class General : public rt::Instance {
 public:
  // ---- saved progress and settings (main / upgrade sections of "info.ini") ----
  double candys = 0;     // candy total, whole, never negative
  double level = 1;      // reached level 1..50
  double music = 1;      // 1 on, 2 off
  double win = 0;        // 0 not yet, 2 just won level 50 (memory only), 1 winner screen seen
  double version = 100;  // highest version number announced so far
  double upgr1 = 0, upgr2 = 0, upgr3 = 0, upgr4 = 0, upgr5 = 0;  // steps bought, 0..4

  // ---- energy reserve and clock ----
  double energy = 10;     // points available, whole
  double maxenergy = 20;  // 20 + 2 * upgr1
  double time = 0;        // seconds accrued towards the next point
  double maxtime = 300;   // seconds per point
  rt::DateTime starttime = 0;  // moment up to which real time has been accounted
  double cantime = 0;     // 1 once alarm 0 has fired: the clock runs

  // ---- run state, not saved ----
  double lev_cost = 2;    // energy cost of the level selected on the map (1, 2 or 3)
  double bonuses = 0;     // bonus tier of the level after the furthest won level
  double getbonus = 0;    // 1 when the last win changed `bonuses`
  int lev = 0;            // room of the level to retry
  double collect = 0;     // candies of the last won level
  double compl_ = 0;      // `compl` (a reserved word in C++); stays 0
  double block = 0;       // stays 0; map, main menu and credits controls act only at 0
  rt::SoundHandle music_playing = rt::kNoHandle;  // the play track as last started

  // ---- services ----
  int get = rt::kNone;    // request id of the version request
  std::string title, text;  // daily reminder, by device language

  // ---- particle handles ----
  int Sname = rt::kNone, particle1 = rt::kNone, emitter1 = rt::kNone;    // menu bubbles
  int Sname0 = rt::kNone, particle0 = rt::kNone, emitter0 = rt::kNone;  // candy burst

  void on_create() override;
  void on_alarm(int index) override;
  void on_step() override;
  void on_async(const rt::AsyncEvent& e) override;
  void on_room_start() override;
  void on_draw() override {}
  void on_draw_gui() override;
  void on_key_press(rt::Key key) override;
};

// The live `general`. Every room after the first relies on it; calling this without one
// is a programming error and aborts.
General& general(rt::World& w);
// The live `general`, or null (tests and rooms entered directly before make_general).
General* find_general(rt::World& w);

// ---- drawing idioms ----

inline constexpr rt::Color kOutlineColor{191, 104, 40};
inline constexpr rt::Color kFillColor{255, 254, 101};
inline constexpr rt::Color kBarEmptyColor{36, 43, 53};

// Outlined text: four copies in the outline colour moved by `outline` pixels right, left,
// down and up, then the text at its place in the fill colour. Uses the world's current
// font and alignment, and its current opacity unless `alpha` is given (>= 0).
void draw_outlined_text(rt::World& w, double x, double y, const std::string& text,
                        double outline, double xscale = 1, double yscale = 1,
                        double alpha = -1);

// The energy bar at the top right of the screen: icon `moln_s` at (1190, 75), bar
// `scrr0_s` at (980, 70), the empty part covered from (842 + 276 * energy / maxenergy, 34)
// to (1118, 106), frame `scrr_s` at (980, 70), then "/" in `ed_f` centred at (976, 55) and
// "energy  maxenergy" in `newsmall_f` centred at (980, 55) as outlined text, outline 2.
// Everything at the world's current opacity; afterwards the font is `newsmall_f` and the
// alignment centred.
void draw_energy_bar(rt::World& w, double energy, double maxenergy);

// ---- the save file "info.ini" ----
// Every writer opens the file, writes its keys in this order and closes it; each returns
// false when the file could not be written (the old file stays, the debug output says so).
// Values come from `general`'s fields at the moment of the call.
bool save_energy_clock(rt::World& w);      // "starttime" (now), "time", "energy"
bool save_version(rt::World& w);           // "version"
bool save_result(rt::World& w, bool won);  // won: "candys", "level"; lost: "candys"
bool save_music(rt::World& w);             // "music"
bool save_win(rt::World& w);               // "win" = "1"
bool save_upgrade(rt::World& w, int row);  // "upgr<row>" (1..5) in "upgrade", then "candys"

// The file name and the date-time text form used for "starttime".
inline constexpr const char* kSaveFile = "info.ini";

}  // namespace game
