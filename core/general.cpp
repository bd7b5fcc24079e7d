// `general`: create event, room-start music, menu bubbles, Space key, and the save file.
#include "core/general.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/general_internal.h"
#include "core/globals.h"
#include "core/particles_fx.h"

namespace game {

namespace {

// A read value that is not a finite number takes the key's default (IniStore does that
// for text that does not read as a number); these hold the rest to what the game can use.
double whole_at_least(double v, double lo) { return std::max(lo, std::floor(v)); }
// The lower limit is applied first and the upper one last: held(73, 1, 50) gives 50 and held(-2,
// 0, 4) gives 0. It needs lo <= hi, otherwise hi wins for every input.
double held(double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); }

// Rooms that get the menu track in on_room_start. Any name not listed here gets the play track, so
// a new menu screen has to be added.
bool is_menu_room(const std::string& room) {
  return room == "logo" || room == "menu" || room == "menu2" || room == "map" ||
         room == "upgrade" || room == "credits";
}

// Narrower than is_menu_room: logo, map and upgrade share the menu music but show no bubbles.
bool has_bubbles(const std::string& room) {
  return room == "menu" || room == "menu2" || room == "credits";
}

}  // namespace

namespace {
const rt::Named kGeneral("general");
}  // namespace

General* find_general(rt::World& w) { return w.first_as<General>(kGeneral); }

General& general(rt::World& w) {
  General* g = find_general(w);
  if (g == nullptr) std::abort();  // every room relies on it
  return *g;
}

// ---- create event ----

void General::on_create() {
  rt::World& w = world();
  persistent = true;

  // 1. The version request.
  send_version_request(*this);
  // 2.
  music_playing = rt::kNoHandle;

  // 3. The save file, section "main".
  rt::IniStore& ini = w.ini();
  // The file stays open through step 8, because the upgrade steps and the energy are read from it
  // too.
  ini.open(kSaveFile);
  // The fraction goes first, then the limit applies: 12.7 loads as 12 and -3 as 0.
  candys = whole_at_least(ini.read_real("main", "candys", 0), 0);
  level = held(std::floor(ini.read_real("main", "level", 1)), 1, 50);
  // Not held to a range: on_room_start starts music only for 1, so every other value means
  // silence.
  music = ini.read_real("main", "music", 1);
  // Held before rounding, so a stored 2 loads as 1 and 0.4 as 0. The memory-only value 2 can
  // therefore never come back from the file.
  win = std::round(held(ini.read_real("main", "win", 0), 0, 1));
  version = ini.read_real("main", "version", 100);
  lev_cost = 2;
  maxtime = 300;
  // A negative remainder starts again from 0. There is no upper limit here, since convert_time can
  // turn any number of whole maxtime spans into points.
  time = std::max(0.0, ini.read_real("main", "time", 0));
  // Keeps the clock shut: energy_step leaves `time` and `starttime` alone until alarm 0 sets this
  // to 1.
  cantime = 0;
  // Without a stored moment the clock starts from now, so a first run has no elapsed time to
  // account for.
  starttime = ini.read_real("main", "starttime", w.clock().now());

  // 4.
  alarm[2] = 10;
  // Alarm 0 must fire before alarm 1, which gets 90 below. A save that came first would write a
  // new "starttime" to the file while the span since the old one was still unaccounted for.
  alarm[0] = 30;

  // 5.
  bonuses = 0;
  getbonus = 0;
  lev = 0;
  collect = 0;
  compl_ = 0;
  block = 0;

  // 6.
  w.set_gui_size(1280, 720);
  w.platform().set_double_click_emulation(false);

  // 7.
  start_analytics(*this);

  // 8. Section "upgrade", then the energy against its cap.
  double* rows[] = {&upgr1, &upgr2, &upgr3, &upgr4, &upgr5};
  // The array index counts from 0 and the keys from 1, so i = 0 reads "upgr1". Steps end up whole
  // and within 0..4: a stored 9 counts as 4.
  for (int i = 0; i < 5; ++i) {
    *rows[i] = held(std::floor(ini.read_real("upgrade", "upgr" + std::to_string(i + 1), 0)), 0, 4);
  }
  // Has to follow the loop, which loads upgr1, and come before the cap on energy. With upgr1 = 3
  // the cap is 26, and a stored energy of 40 is cut to 26.
  maxenergy = 20 + 2 * upgr1;
  energy = whole_at_least(ini.read_real("main", "energy", 10), 0);
  if (rt::gt(energy, maxenergy)) energy = maxenergy;

  // 9.
  ini.close();

  // 10.
  alarm[1] = 90;

  // 11. Menu bubbles.
  const rt::SpriteId particle = w.assets().sprite_id("particle_s");
  // Made once for the whole run; alarm 2 uses the same three handles for each bubble it emits.
  Sname = w.part_system_create(nullptr, 5);
  particle1 = w.part_type_create();
  {
    rt::ParticleType& t = w.part_type(particle1);
    use_sprite_or_pixel(t, particle);
    set_rising_bubbles(t, 260, 280);
  }
  emitter1 = w.part_emitter_create(Sname);

  // 12. Candy burst.
  Sname0 = w.part_system_create(nullptr, 0);
  particle0 = w.part_type_create();
  {
    rt::ParticleType& t = w.part_type(particle0);
    use_sprite_or_pixel(t, particle);
    set_fading_burst(t);
  }
  emitter0 = w.part_emitter_create(Sname0);

  // 13.
  schedule_reminders(*this);
}

// ---- alarms ----

void General::on_alarm(int index) {
  // Each case sets its own alarm again to keep it repeating; energy_alarm does so for 0 and 1,
  // with 30 each.
  switch (index) {
    case 0:
    case 1:
      energy_alarm(*this, index);
      break;
    case 2: {
      // Set again before the room is checked, so the alarm keeps running in rooms without bubbles
      // and they return with the next menu room.
      alarm[2] = 10;
      rt::World& w = world();
      if (has_bubbles(w.room_name())) {
        // Top and bottom are both 720, which flattens the region to a line along the lower edge of
        // the 1280 x 720 interface. The bubbles rise from there, one per alarm.
        w.part_emitter_region(Sname, emitter1, 0, 1280, 720, 720, rt::RegionShape::Ellipse,
                              rt::Distribution::Even);
        w.part_emitter_burst(Sname, emitter1, particle1, 1);
      }
      break;
    }
    default:
      break;
  }
}

void General::on_step() { energy_step(*this); }

void General::on_async(const rt::AsyncEvent& e) {
  // Everything that is not an HTTP answer goes to the notification code, so a further event kind
  // would need its own branch here.
  if (e.kind == rt::AsyncEvent::Kind::Http) {
    version_answer(*this, e);
  } else {
    notification_answer(*this, e);
  }
}

void General::on_draw_gui() { draw_energy_and_candies(*this); }

// ---- room start: the music of the room ----

void General::on_room_start() {
  // This skips the stops below as well, so a track that is already playing is not silenced here
  // when music is off.
  if (rt::ne(music, 1)) return;
  rt::World& w = world();
  const rt::SoundId menu_track = w.assets().sound_id("music1_so");
  const rt::SoundId play_track = w.assets().sound_id("music2_so");
  rt::Audio& audio = w.audio();
  // The is_playing checks let a track run on between rooms of the same group. Without them each
  // room change would start another copy over the first.
  if (is_menu_room(w.room_name())) {
    if (play_track != rt::kNone && audio.is_playing(play_track)) audio.stop(play_track);
    if (menu_track != rt::kNone && !audio.is_playing(menu_track)) audio.play(menu_track, 10, true);
  } else {
    if (menu_track != rt::kNone && audio.is_playing(menu_track)) audio.stop(menu_track);
    if (play_track != rt::kNone && !audio.is_playing(play_track)) {
      // Only the play track's handle is kept, because the hero sets the pitch through it. If the
      // track is already playing, the handle from its start stays in place.
      music_playing = audio.play(play_track, 10, true);
    }
  }
}

// ---- Space: an empty message box, in every room ----

void General::on_key_press(rt::Key key) {
  if (key == rt::Key::Space) world().platform().message("");
}

// ---- drawing idioms ----

void draw_outlined_text(rt::World& w, double x, double y, const std::string& text, double outline,
                        double xscale, double yscale, double alpha) {
  // An explicit 0 counts as given and draws fully transparent text; only a negative value falls
  // back to the current opacity.
  const double a = alpha >= 0 ? alpha : w.draw_get_alpha();
  const double dx[4] = {outline, -outline, 0, 0};
  const double dy[4] = {0, 0, outline, -outline};
  // The outline copies must come before the fill, which then covers their middle. With outline 3
  // and x = 280 the side copies sit at 283 and 277.
  for (int i = 0; i < 4; ++i) {
    w.draw_text_ext(x + dx[i], y + dy[i], text, xscale, yscale, kOutlineColor, a);
  }
  w.draw_text_ext(x, y, text, xscale, yscale, kFillColor, a);
}

void draw_energy_bar(rt::World& w, double energy, double maxenergy) {
  const rt::AssetTable& as = w.assets();
  const double a = w.draw_get_alpha();
  auto sprite = [&](const char* name, double x, double y) {
    const rt::SpriteId s = as.sprite_id(name);
    // A sprite missing from the asset table is left out and the rest of the bar is still drawn.
    if (s != rt::kNone) w.draw_sprite_ext(s, 0, x, y, 1, 1, 0, rt::kWhite, a);
  };
  sprite("moln_s", 1190, 75);
  sprite("scrr0_s", 980, 70);
  // A cap of 0 or less counts as a full bar, which avoids the division by zero.
  const double share = maxenergy > 0 ? energy / maxenergy : 1;
  const rt::Color old = w.draw_get_color();
  w.draw_set_color(kBarEmptyColor);
  // Covers the spent part from the right. At 10 of 20 points the cover starts at 842 + 138 = 980;
  // at a full reserve it starts at 1118 and has no width.
  w.draw_rectangle(842 + 276 * share, 34, 1118, 106);
  // The draw colour is shared by everything drawn through this world, so the caller's colour is
  // put back.
  w.draw_set_color(old);
  sprite("scrr_s", 980, 70);

  // The slash sits in the gap the two blanks leave between the numbers: outline copies of
  // the slash, then of the numbers, then the slash's fill, then the numbers' fill.
  const std::string numbers = rt::num_to_text(energy) + "  " + rt::num_to_text(maxenergy);
  const rt::FontId slash_font = as.font_id("ed_f");
  const rt::FontId number_font = as.font_id("newsmall_f");
  const double dx[4] = {2, -2, 0, 0};
  const double dy[4] = {0, 0, 2, -2};
  w.draw_set_halign(rt::HAlign::Center);
  w.draw_set_font(slash_font);
  for (int i = 0; i < 4; ++i) w.draw_text_ext(976 + dx[i], 55 + dy[i], "/", 1, 1, kOutlineColor, a);
  w.draw_set_font(number_font);
  for (int i = 0; i < 4; ++i) {
    w.draw_text_ext(980 + dx[i], 55 + dy[i], numbers, 1, 1, kOutlineColor, a);
  }
  w.draw_set_font(slash_font);
  w.draw_text_ext(976, 55, "/", 1, 1, kFillColor, a);
  w.draw_set_font(number_font);
  w.draw_text_ext(980, 55, numbers, 1, 1, kFillColor, a);
}

// ---- the save file ----

namespace {

bool finish(rt::World& w) {
  // The store reports a failed write to the debug output itself and keeps the old file.
  return w.ini().close();
}

}  // namespace

std::string datetime_text(rt::DateTime t) { return exact_number_text(t); }

bool save_energy_clock(rt::World& w) {
  const General& g = general(w);
  rt::IniStore& ini = w.ini();
  ini.open(kSaveFile);
  // Goes through datetime_text, which keeps the number exact, instead of write_real. on_create
  // still reads it back as a number.
  ini.write_string("main", "starttime", datetime_text(w.clock().now()));
  ini.write_real("main", "time", g.time);
  ini.write_real("main", "energy", g.energy);
  return finish(w);
}

bool save_version(rt::World& w) {
  const General& g = general(w);
  rt::IniStore& ini = w.ini();
  ini.open(kSaveFile);
  ini.write_real("main", "version", g.version);
  return finish(w);
}

bool save_result(rt::World& w, bool won) {
  const General& g = general(w);
  rt::IniStore& ini = w.ini();
  ini.open(kSaveFile);
  ini.write_real("main", "candys", g.candys);
  // Candies are saved after a loss too, while the stored level stays as it was.
  if (won) ini.write_real("main", "level", g.level);
  return finish(w);
}

bool save_music(rt::World& w) {
  const General& g = general(w);
  rt::IniStore& ini = w.ini();
  ini.open(kSaveFile);
  ini.write_real("main", "music", g.music);
  return finish(w);
}

// Reads nothing from `general`, so unlike the other writers it does not abort without one. It
// writes 1 even while the field in memory holds 2.
bool save_win(rt::World& w) {
  rt::IniStore& ini = w.ini();
  ini.open(kSaveFile);
  ini.write_string("main", "win", "1");
  return finish(w);
}

bool save_upgrade(rt::World& w, int row) {
  const General& g = general(w);
  const double steps[] = {g.upgr1, g.upgr2, g.upgr3, g.upgr4, g.upgr5};
  // Checked before the file is opened and before the array is indexed. Row 3 takes steps[2] and
  // key "upgr3"; a row outside 1..5 returns false, just like a failed write.
  if (row < 1 || row > 5) return false;
  rt::IniStore& ini = w.ini();
  ini.open(kSaveFile);
  ini.write_real("upgrade", "upgr" + std::to_string(row), steps[row - 1]);
  // The bought step and the remaining candies go out in one open and close, so a failed write
  // keeps both old values together.
  ini.write_real("main", "candys", g.candys);
  return finish(w);
}

}  // namespace game
