// A small synthesiser for the game's sound effects and music. Everything works on
// rt::Samples (mono float, `rate` samples a second); results are ready to hand to the
// asset table. Typical effects take a line or two:
//
//   b.sound({"jump_so"}, [] { return synth::blip(300, 900, 0.15, synth::Wave::square); });
//   b.sound({"boom_so"}, [] { return synth::noise_burst(0.4, 1200); });
//   b.sound({"coin_so"}, [] {
//     return synth::concat({synth::blip(988, 988, 0.06), synth::blip(1319, 1319, 0.2)});
//   });
//   b.sound({"hit_so"}, [] {
//     return synth::mix({synth::blip(220, 80, 0.2, synth::Wave::triangle, 0.6),
//                        synth::noise_burst(0.12, 3000, 0.4)});
//   });
//
//   b.sound({"win_so"}, [] {  // a jingle: notes as text, played by a ready instrument
//     return synth::finish(synth::sequence(synth::notes("C5:.5 E5:.5 G5:.5 C6:1.5"), 150,
//                                          synth::lead()));
//   });
//
// For full control build a Tone. Frequencies sweep exponentially from `freq_from` to
// `freq_to` over the tone's length. Volumes are linear amplitudes; 0.5 is a good loudness
// for one effect, the music tracks peak at 0.7. Every function is deterministic (the noise
// generator is seeded) and may run on several threads at once; only one instrument made
// by remember() must not be shared between threads.
#pragma once
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "rt/assets.h"

namespace synth {

inline constexpr int kRate = 44100;  // the rate the game plays at

enum class Wave { sine, square, saw, triangle, noise };

// Attack, decay and release in seconds, sustain as a fraction of the peak. The release
// starts `release` seconds before the end of the tone, so the length stays as asked.
struct Envelope {
  double attack = 0.004, decay = 0.06, sustain = 0.7, release = 0.04;
};

struct Tone {
  Wave wave = Wave::square;
  double freq_from = 440, freq_to = 440;  // Hz, exponential sweep over the tone
  double seconds = 0.2;
  double volume = 0.5;
  Envelope env{};
  double duty = 0.5;            // square wave: fraction of the period that is high
  double vibrato_hz = 0;        // pitch wobble rate ...
  double vibrato_semitones = 0; // ... and depth
  double lowpass_hz = 0;        // one-pole low-pass cut-off, 0 = none
  int rate = kRate;
};

// One tone as described.
rt::Samples tone(const Tone& t);
// A swept tone with a short click-free envelope: the usual effect "blip".
rt::Samples blip(double freq_from, double freq_to, double seconds, Wave wave = Wave::square,
                 double volume = 0.5);
// Noise with a fast attack and an exponential decay, low-passed at `lowpass_hz` (0 = none).
rt::Samples noise_burst(double seconds, double lowpass_hz = 0, double volume = 0.5);
rt::Samples silence(double seconds, int rate = kRate);

// Sums the parts (each may start later by `at` seconds with `gain`); length is the
// longest part. All parts must share one rate (the first part's).
struct Part {
  Part(rt::Samples samples, double at_seconds = 0, double part_gain = 1)  // NOLINT
      : s(std::move(samples)), at(at_seconds), gain(part_gain) {}
  rt::Samples s;
  double at = 0;
  double gain = 1;
};
rt::Samples mix(std::initializer_list<Part> parts);
rt::Samples mix(const std::vector<Part>& parts);
// Adds src into dst starting at `at` seconds, growing dst when needed.
void add(rt::Samples& dst, const rt::Samples& src, double at = 0, double gain = 1);
// One after the other.
rt::Samples concat(std::initializer_list<rt::Samples> parts);

// In-place processing.
void gain(rt::Samples& s, double g);
void lowpass(rt::Samples& s, double cutoff_hz);   // one-pole
void highpass(rt::Samples& s, double cutoff_hz);  // one-pole
void fade_out(rt::Samples& s, double seconds);
void normalize(rt::Samples& s, double peak = 0.9);
// Adds a decaying echo: copies `delay` seconds later, each `feedback` times as loud.
void echo(rt::Samples& s, double delay, double feedback, int repeats = 3);
// Soft limiter keeping every sample inside [-1, 1].
void soft_clip(rt::Samples& s);
// Linear resampling to another rate (e.g. music made at 22050 played at 44100).
rt::Samples resample(const rt::Samples& s, int rate);

// Pitch: MIDI note number to Hz (69 = A4 = 440 Hz), and note names such as "C4", "F#3",
// "Bb5" to MIDI numbers (-1 when malformed).
double hz(double midi);
int midi(std::string_view name);

// A tiny sequencer. Notes are placed in beats; the instrument makes one note's samples
// for a frequency, a length in seconds and a velocity 0..1 (at the rate asked). Equal
// notes are made once and reused, so long tunes cost little.
struct Note {
  double beat = 0;    // start
  double beats = 1;   // length
  double pitch = 69;  // MIDI number; for drum instruments any number they understand
  double velocity = 1;
};
// Notes from text, one after another from `start_beat`: "E5:1 G5:.5 r:.5 C#6:2" is E5 for
// a beat, G5 for half a beat, half a beat of rest, then C#6 for two beats. A bare number
// as pitch ("36:1") is taken as a MIDI number, for drums. Malformed tokens are skipped.
std::vector<Note> notes(std::string_view text, double start_beat = 0, double velocity = 1);

using Instrument = std::function<rt::Samples(double freq_hz, double seconds, double velocity,
                                             int rate)>;
// Renders the notes at `bpm`. With loop_beats > 0 the result is exactly that long and the
// tails of notes ringing past the end wrap round to the start, for seamless looping.
rt::Samples sequence(const std::vector<Note>& notes, double bpm, const Instrument& instrument,
                     double loop_beats = 0, int rate = kRate);

// The same, added into `out` (at out.rate) with `gain`: many parts into one buffer.
void sequence_into(rt::Samples& out, const std::vector<Note>& notes, double bpm,
                   const Instrument& instrument, double loop_beats = 0, double gain = 1);

// An instrument that makes each distinct note once and hands out copies afterwards: for
// one voice used by several sequences (an echo, a doubled line).
Instrument remember(Instrument instrument);

// Ready-made instruments.
Instrument lead(Wave wave = Wave::square, double volume = 0.35);  // plucky melody voice
Instrument bass(double volume = 0.45);                             // round triangle+square bass
Instrument pad(double volume = 0.15);                              // soft detuned chord voice
// Drums by pitch: 36 kick, 38 snare, 42 closed hat, 46 open hat, 49 crash, 39 clap.
Instrument drums(double volume = 0.5);

// Samples at kRate from anything, clipped to [-1, 1]: the last step before the table.
rt::Samples finish(rt::Samples s);

}  // namespace synth
