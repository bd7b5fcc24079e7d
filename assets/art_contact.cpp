// The art of the head-up display and the defeat backdrop, and the sounds of the hero's
// contact rules: catches, the big candy, hits, pickups, the freeze and the poison.
#include <cmath>
#include <utility>
#include <vector>

#include "assets/art.h"
#include "assets/idioms.h"
#include "assets/synth.h"

namespace art {
namespace {

bool missing(Book& b, const char* name) { return b.table().sprite_id(name) < 0; }
bool missing_sound(Book& b, const char* name) { return b.table().sound_id(name) < 0; }

void finish_part(Canvas& dst, Canvas& part, int rim = 3) {
  part.shade(-1, -1, 0.35);
  part.outline(kInk, rim);
  dst.draw(part, 0, 0);
}

// A heart: two circles and a point, in a box of side `s` from (x, y).
void heart(Canvas& c, double x, double y, double s, RGBA col) {
  const double r = s * 0.27;
  c.fill_circle(x + s * 0.3, y + s * 0.33, r, col);
  c.fill_circle(x + s * 0.7, y + s * 0.33, r, col);
  c.fill_polygon({{x + s * 0.06, y + s * 0.42}, {x + s * 0.94, y + s * 0.42}, {x + s * 0.5, y + s * 0.92}},
                 col);
}

void paint_life(Canvas& c) {
  // 64 x 64: a red heart with a gloss.
  Canvas p(c.w(), c.h());
  heart(p, 6, 6, 52, {235, 40, 70, 255});
  Canvas light(c.w(), c.h());
  heart(light, 12, 10, 36, {255, 110, 130, 255});
  p.draw(light, 0, 0);
  finish_part(c, p);
  c.fill_ellipse(22, 20, 6, 4, {255, 255, 255, 210});
  c.fill_circle(31, 17, 2, {255, 255, 255, 180});
}

void paint_boss_pip(Canvas& c) {
  // 28 x 28: a small red gem.
  Canvas p(c.w(), c.h());
  p.fill_polygon({{14, 2}, {26, 14}, {14, 26}, {2, 14}}, {220, 30, 40, 255});
  p.fill_polygon({{14, 7}, {21, 14}, {14, 21}, {7, 14}}, {255, 90, 90, 255});
  finish_part(c, p, 2);
  c.fill_ellipse(11, 10, 3, 2, {255, 255, 255, 200});
}

// The defeat backdrop fills the screen at scale 1.
void paint_defeat_back(Canvas& c) {
  // Night blue with a dim centre and falling streaks, over the screen's area in the middle
  // of the disc.
  const double W = c.w(), cx = W / 2, cy = W / 2;
  c.fill_rect(0, 0, W, W, {24, 24, 52, 255});
  c.radial(cx, cy, 680, {86, 92, 150, 255}, {24, 24, 52, 255});
  for (int i = 0; i < 56; ++i) {
    const double x = std::fmod(i * 197.0, W);
    const double y = std::fmod(i * 131.0, W);
    c.line(x, y, x - 18, y + 60, 3, {170, 180, 230, 90});
  }
  c.radial(cx, cy, 300, {140, 150, 210, 120}, {110, 120, 190, 0});
  // A broken heart in the middle, faint.
  const double ox = kIrisLeft, oy = kIrisTop;
  Canvas h(c.w(), c.h());
  heart(h, ox + 540, oy + 250, 200, {120, 60, 110, 255});
  Canvas crack(c.w(), c.h());
  crack.line(ox + 640, oy + 300, ox + 615, oy + 360, 14, {255, 255, 255, 255});
  crack.line(ox + 615, oy + 360, ox + 665, oy + 410, 14, {255, 255, 255, 255});
  crack.line(ox + 665, oy + 410, ox + 640, oy + 440, 14, {255, 255, 255, 255});
  h.cut_out(crack);
  h.fade(0.55);
  c.draw(h, 0, 0);
  iris_cut(c, {150, 140, 215, 255});
}

// ---- sounds ----

rt::Samples candy_sound() {
  return synth::finish(synth::mix({synth::Part{synth::blip(1046, 1568, 0.09, synth::Wave::sine, 0.5)},
                                   synth::Part{synth::blip(2093, 2637, 0.06, synth::Wave::triangle, 0.2),
                                               0.02}}));
}

rt::Samples big_candy_sound() {
  const double notes[] = {72, 76, 79, 84, 88};
  std::vector<synth::Part> parts;
  for (int i = 0; i < 5; ++i) {
    const double f = synth::hz(notes[i]);
    parts.push_back({synth::blip(f, f, i == 4 ? 0.5 : 0.12, synth::Wave::square, 0.32), i * 0.08});
  }
  parts.push_back({synth::blip(2800, 4200, 0.5, synth::Wave::sine, 0.12), 0.32});
  rt::Samples s = synth::mix(parts);
  synth::echo(s, 0.12, 0.3, 2);
  return synth::finish(std::move(s));
}

rt::Samples hit_sound() {
  return synth::finish(synth::mix({synth::Part{synth::blip(240, 60, 0.22, synth::Wave::triangle, 0.7)},
                                   synth::Part{synth::noise_burst(0.14, 2500, 0.45)}}));
}

rt::Samples bonus_sound() {
  return synth::finish(synth::mix({synth::Part{synth::blip(660, 1320, 0.1, synth::Wave::square, 0.3)},
                                   synth::Part{synth::blip(990, 1980, 0.16, synth::Wave::square, 0.3), 0.08},
                                   synth::Part{synth::blip(1320, 2640, 0.2, synth::Wave::sine, 0.25), 0.16}}));
}

rt::Samples freeze_sound() {
  rt::Samples sparkle = synth::noise_burst(0.5, 0, 0.25);
  synth::highpass(sparkle, 4000);
  std::vector<synth::Part> parts{{sparkle}};
  const double chirps[] = {2637, 3136, 3520, 4186};
  for (int i = 0; i < 4; ++i) {
    parts.push_back({synth::blip(chirps[i], chirps[i] * 1.05, 0.08, synth::Wave::sine, 0.25), i * 0.07});
  }
  return synth::finish(synth::mix(parts));
}

rt::Samples poison_sound() {
  synth::Tone t;
  t.wave = synth::Wave::saw;
  t.freq_from = 420;
  t.freq_to = 140;
  t.seconds = 0.45;
  t.volume = 0.45;
  t.vibrato_hz = 14;
  t.vibrato_semitones = 1.5;
  t.lowpass_hz = 1400;
  return synth::finish(synth::mix({synth::Part{synth::tone(t)},
                                   synth::Part{synth::blip(300, 520, 0.06, synth::Wave::sine, 0.3), 0.1},
                                   synth::Part{synth::blip(260, 460, 0.06, synth::Wave::sine, 0.3), 0.25}}));
}

}  // namespace

void add_contact_art(Book& b) {
  if (missing(b, "life1_s")) b.sprite(centred("life1_s", 64, 64), [](Canvas& c, int) { paint_life(c); });
  if (missing(b, "bosslife_s")) {
    b.sprite(centred("bosslife_s", 28, 28), [](Canvas& c, int) { paint_boss_pip(c); });
  }
  // The victory backdrop `back1_s` is the victory room's own, painted with the screens.
  if (missing(b, "back2_s")) {
    b.sprite(centred("back2_s", kIrisSize, kIrisSize), [](Canvas& c, int) { paint_defeat_back(c); });
  }

  const std::pair<const char*, SoundSynth> sounds[] = {
      {"candy_so", candy_sound},   {"bigcandy_so", big_candy_sound}, {"udar_so", hit_sound},
      {"bonus_so", bonus_sound},   {"frozing_so", freeze_sound},     {"yad_so", poison_sound}};
  for (const auto& [name, make] : sounds) {
    if (missing_sound(b, name)) b.sound({name}, make);
  }
}

}  // namespace art
