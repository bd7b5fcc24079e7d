/*
 * Builds sounds by arithmetic on float buffers. tone() is the core: it runs an oscillator, a
 * one-pole low-pass and an envelope sample by sample, and the ready-made instruments are closures
 * that fill in a Tone and call it. Text becomes notes through notes() and midi(), and
 * sequence_into() asks an instrument for each distinct note and sums the results into one buffer,
 * wrapping round when looping. Sums may pass 1 on the way, so finish() comes last to fix the rate
 * and limit the peaks. The only state that outlives a call is the cache inside an instrument made
 * by remember().
 */
#include "assets/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace synth {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// Seconds to a whole number of samples, rounded: 0.002 s at 44100 is 88.2, so 88. Negative lengths
// become 0, which lets callers use the result as a size.
int count_for(double seconds, int rate) {
  return std::max(0, static_cast<int>(std::lround(seconds * rate)));
}

// A small deterministic noise source (xorshift32), values in [-1, 1).
class Noise {
 public:
  // A zero state would stay zero through every shift and xor, so a zero seed is replaced by 1.
  explicit Noise(std::uint32_t seed = 0x9E3779B9u) : s_(seed ? seed : 1u) {}
  float next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(static_cast<double>(s_) / 2147483648.0 - 1.0);
  }

 private:
  std::uint32_t s_;
};

// Removes most of the aliasing of a hard edge of a naive square or saw wave.
double poly_blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// sin(2 pi phase) for phase in [0, 1), within about 0.001: a parabola with one correction.
inline double fast_sin(double phase) {
  const double x = phase < 0.5 ? phase * 4 - 1 : 3 - phase * 4;  // triangle -1..1
  const double t = x * 0.5 + 0.5;                                // 0..1 over a half period
  const double s = 4 * t * (1 - t);                              // parabola 0..1..0
  const double y = 0.225 * (s * s - s) + s;
  return phase < 0.5 ? y : -y;
}

// Envelope level at sample i of n.
struct EnvelopeShape {
  int attack, decay, release_start, n;
  double sustain, inv_attack, inv_decay, inv_release, from;
  // The release claims its samples first and the attack gets what is left, so a short tone still
  // fades out. The decay is not shortened; the release simply cuts into it.
  EnvelopeShape(const Envelope& e, int n_samples, int rate) : n(n_samples) {
    const int rel = std::min(n, count_for(e.release, rate));
    attack = std::min(n - rel, count_for(e.attack, rate));
    decay = count_for(e.decay, rate);
    release_start = n - rel;
    sustain = std::clamp(e.sustain, 0.0, 1.0);
    // A stage of no samples gets a zero factor instead of a division by zero.
    inv_attack = attack > 0 ? 1.0 / attack : 0;
    inv_decay = decay > 0 ? 1.0 / decay : 0;
    inv_release = rel > 0 ? 1.0 / rel : 0;
    // Must come last: before_release() reads the attack, decay and sustain fields set above.
    from = rel > 0 ? before_release(release_start) : 0;
  }
  double before_release(int i) const {
    // Counting from i + 1 makes the last attack sample exactly the peak, where the decay then
    // starts.
    if (i < attack) return (i + 1.0) * inv_attack;
    if (i - attack < decay) return 1 - (1 - sustain) * ((i - attack) * inv_decay);
    return sustain;
  }
  // With n = 100 and a release of 40 samples, sample 60 is held to 0.975 of `from` and sample 99
  // to about 0, so the tone ends without a step. Taking the smaller value lets a decay that is
  // still running go on falling below the release line.
  double at(int i) const {
    const double level = before_release(i);
    if (i < release_start) return level;
    // The release falls from wherever the level stood at its start.
    return std::min(level, from * (1 - (i - release_start + 1) * inv_release));
  }
};

}  // namespace

rt::Samples silence(double seconds, int rate) {
  rt::Samples s;
  s.rate = rate;
  s.data.assign(static_cast<size_t>(count_for(seconds, rate)), 0.0f);
  return s;
}

rt::Samples tone(const Tone& t) {
  rt::Samples out = silence(t.seconds, t.rate);
  const int n = static_cast<int>(out.data.size());
  if (n == 0) return out;
  const double rate = t.rate;
  // Both ends are held to at least 1 Hz so that their ratio stays finite and above zero. Spreading
  // it over n - 1 steps puts the last sample on f1.
  const double f0 = std::max(1.0, t.freq_from), f1 = std::max(1.0, t.freq_to);
  // Exponential sweep: the frequency is multiplied by the same factor every sample.
  const double step = std::pow(f1 / f0, 1.0 / std::max(1, n - 1));
  // Kept off 0 and 1 so that each period of a square has a high and a low part.
  const double duty = std::clamp(t.duty, 0.01, 0.99);
  EnvelopeShape env(t.env, n, t.rate);
  Noise noise;
  double freq = f0, phase = 0, held = 0, lp = 0;
  // Share of the gap to the input that the filter closes per sample: 1000 Hz at 44100 gives about
  // 0.13. A share of 1 passes the input through unchanged.
  const double lp_a = t.lowpass_hz > 0 ? 1 - std::exp(-kTwoPi * t.lowpass_hz / rate) : 1;
  const double vib_w = kTwoPi * t.vibrato_hz / rate;
  const bool vibrato = t.vibrato_semitones != 0 && t.vibrato_hz > 0;
  double wobble = 1;
  for (int i = 0; i < n; ++i) {
    // The sine and the power are costly, so the wobble is renewed every 16 samples, about 0.36 ms
    // at 44100. It scales a copy of the frequency, which keeps the vibrato from piling up in the
    // sweep.
    if (vibrato && i % 16 == 0) wobble = std::exp2(t.vibrato_semitones / 12 * std::sin(vib_w * i));
    const double f = freq * wobble;
    // At most half a cycle per sample, the highest pitch the rate can carry.
    const double dt = std::min(0.5, f / rate);
    double v = 0;
    switch (t.wave) {
      case Wave::sine:
        v = fast_sin(phase);
        break;
      case Wave::triangle:
        v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        break;
      case Wave::saw:
        // The saw drops from 1 to -1 at the wrap, a falling edge, so the correction is subtracted.
        v = 2 * phase - 1 - poly_blep(phase, dt);
        break;
      case Wave::square: {
        v = phase < duty ? 1 : -1;
        v += poly_blep(phase, dt);
        // Phase measured from the falling edge at `duty`, wrapped into 0..1 so that the same
        // correction fits there.
        double p2 = phase - duty;
        if (p2 < 0) p2 += 1;
        v -= poly_blep(p2, dt);
        break;
      }
      case Wave::noise:
        // Noise "pitch": a new random value every period of 'f' at twice the rate, so a
        // sweep down gives a falling rumble; at high frequencies it is plain white noise.
        if (phase + dt >= 1 || i == 0 || f * 2 >= rate) held = noise.next();
        v = held;
        break;
    }
    phase += dt;
    if (phase >= 1) phase -= std::floor(phase);
    freq *= step;
    // The filter runs before the envelope; the other way round its lag would smear the fade at the
    // end.
    lp += lp_a * (v - lp);
    out.data[static_cast<size_t>(i)] = static_cast<float>(lp * env.at(i) * t.volume);
  }
  return out;
}

rt::Samples blip(double freq_from, double freq_to, double seconds, Wave wave, double volume) {
  Tone t;
  t.wave = wave;
  t.freq_from = freq_from;
  t.freq_to = freq_to;
  t.seconds = seconds;
  t.volume = volume;
  // Decay and release shrink with the length: 0.15 s gives a decay of 0.075 and a release of 0.06,
  // while from 0.2 s on the release stays at 0.08.
  t.env = {0.003, seconds * 0.5, 0.5, std::min(0.08, seconds * 0.4)};
  return tone(t);
}

// Works at kRate with a fixed seed, so equal arguments give equal samples. The closing gain for a
// cut-off of 1200 Hz is sqrt(44100 / 4800), about 3; below roughly 689 Hz it stays at its cap of
// 4.
rt::Samples noise_burst(double seconds, double lowpass_hz, double volume) {
  rt::Samples out = silence(seconds, kRate);
  const int n = static_cast<int>(out.data.size());
  Noise noise(0x1234567u);
  const double a = lowpass_hz > 0 ? 1 - std::exp(-kTwoPi * lowpass_hz / kRate) : 1;
  // Decays to about -50 dB at the end; a 2 ms attack avoids a click.
  const double k = n > 0 ? std::log(0.003) / n : 0;
  const int attack = std::min(n, count_for(0.002, kRate));
  double lp = 0;
  for (int i = 0; i < n; ++i) {
    lp += a * (noise.next() - lp);
    double env = std::exp(k * i);
    if (i < attack) env *= (i + 1.0) / attack;
    out.data[static_cast<size_t>(i)] = static_cast<float>(lp * env * volume);
  }
  // A low-pass loses loudness; bring the burst back to about the asked volume.
  if (lowpass_hz > 0 && lowpass_hz < kRate / 4.0)
    gain(out, std::min(4.0, std::sqrt(kRate / (4.0 * lowpass_hz))));
  return out;
}

void add(rt::Samples& dst, const rt::Samples& src, double at, double g) {
  // An empty buffer takes on the rate of the first sound added. After that nothing is converted: a
  // source at another rate is summed sample for sample and changes pitch.
  if (dst.data.empty() && dst.rate != src.rate) dst.rate = src.rate;
  // A start before zero is moved to zero, not cut.
  const long start = std::max(0L, std::lround(at * dst.rate));
  const size_t need = static_cast<size_t>(start) + src.data.size();
  if (dst.data.size() < need) dst.data.resize(need, 0.0f);
  // Taken after the resize, which may move the buffer.
  float* d = dst.data.data() + start;
  const float gf = static_cast<float>(g);
  for (size_t i = 0; i < src.data.size(); ++i) d[i] += src.data[i] * gf;
}

rt::Samples mix(const std::vector<Part>& parts) {
  rt::Samples out;
  out.rate = parts.empty() ? kRate : parts.front().s.rate;
  for (const Part& p : parts) add(out, p.s, p.at, p.gain);
  return out;
}

// Passing a real vector selects the overload above; passing the list on would call this function
// again.
rt::Samples mix(std::initializer_list<Part> parts) { return mix(std::vector<Part>(parts)); }

// The rate is the first part's and the others are appended as they are, so all should share it.
rt::Samples concat(std::initializer_list<rt::Samples> parts) {
  rt::Samples out;
  out.rate = parts.size() ? parts.begin()->rate : kRate;
  for (const rt::Samples& p : parts) out.data.insert(out.data.end(), p.data.begin(), p.data.end());
  return out;
}

void gain(rt::Samples& s, double g) {
  const float gf = static_cast<float>(g);
  for (float& v : s.data) v *= gf;
}

void lowpass(rt::Samples& s, double cutoff_hz) {
  if (cutoff_hz <= 0) return;
  const double a = 1 - std::exp(-kTwoPi * cutoff_hz / s.rate);
  // The filter starts from silence, so a sound that begins at full level is eased in.
  double y = 0;
  for (float& v : s.data) {
    y += a * (v - y);
    v = static_cast<float>(y);
  }
}

void highpass(rt::Samples& s, double cutoff_hz) {
  if (cutoff_hz <= 0) return;
  const double a = 1 - std::exp(-kTwoPi * cutoff_hz / s.rate);
  double y = 0;
  for (float& v : s.data) {
    // y follows the slow part of the signal; taking it away leaves the fast part.
    y += a * (v - y);
    v = static_cast<float>(v - y);
  }
}

void fade_out(rt::Samples& s, double seconds) {
  const int n = static_cast<int>(s.data.size());
  // The fade never exceeds the sound. With m = 4 the factors are 0.75, 0.5, 0.25 and 0; with m = 0
  // the loop, and its division, is not reached.
  const int m = std::min(n, count_for(seconds, s.rate));
  for (int i = 0; i < m; ++i)
    s.data[static_cast<size_t>(n - m + i)] *= static_cast<float>(1.0 - (i + 1.0) / m);
}

void normalize(rt::Samples& s, double peak) {
  float m = 0;
  for (float v : s.data) m = std::max(m, std::fabs(v));
  // Pure silence has no peak to scale by and is left alone.
  if (m > 0) gain(s, peak / m);
}

void echo(rt::Samples& s, double delay, double feedback, int repeats) {
  const int d = count_for(delay, s.rate);
  if (d <= 0 || repeats <= 0) return;
  const size_t n = s.data.size();
  // Room for the repeats is added first because the loop runs to the new end. A delay of 0.25 s at
  // 44100 is 11025 samples, so three repeats add 33075; with feedback 0.5 they sound at 0.5, 0.25
  // and 0.125.
  s.data.resize(n + static_cast<size_t>(d) * static_cast<size_t>(repeats), 0.0f);
  // Running forwards feeds every copy back in, so one pass makes all the repeats, each
  // `feedback` times the one before; the buffer grows to hold `repeats` of them.
  const float fb = static_cast<float>(feedback);
  for (size_t i = static_cast<size_t>(d); i < s.data.size(); ++i)
    s.data[i] += s.data[i - static_cast<size_t>(d)] * fb;
}

void soft_clip(rt::Samples& s) {
  // Linear up to 0.8, then a smooth knee that never reaches 1.
  for (float& v : s.data) {
    const float a = std::fabs(v);
    if (a > 0.8f) {
      // How far the sample lies past the knee, in units of the 0.2 left: a level of 1 gives 1 and
      // comes out at about 0.95.
      const float over = (a - 0.8f) / 0.2f;
      const float shaped = 0.8f + 0.2f * std::tanh(over);
      v = v < 0 ? -shaped : shaped;
    }
    // NaN fails the comparison above, skips the knee and is silenced here. An infinite sample has
    // already been shaped to a finite one.
    if (!std::isfinite(v)) v = 0;
  }
}

rt::Samples resample(const rt::Samples& s, int rate) {
  if (s.rate == rate || s.data.empty() || rate <= 0) {
    rt::Samples copy = s;
    copy.rate = rate > 0 ? rate : s.rate;
    return copy;
  }
  rt::Samples out;
  out.rate = rate;
  const size_t n = static_cast<size_t>(
      std::llround(static_cast<double>(s.data.size()) * rate / s.rate));
  out.data.resize(n);
  // Source samples per output sample. From 22050 to 44100 it is 0.5, so output 3 reads position
  // 1.5, halfway between samples 1 and 2.
  const double step = static_cast<double>(s.rate) / rate;
  const size_t last = s.data.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    const double pos = i * step;
    // Both indices stop at the last sample, so positions past the end repeat it instead of reading
    // outside.
    const size_t j = std::min(last, static_cast<size_t>(pos));
    const size_t k = std::min(last, j + 1);
    const float f = static_cast<float>(pos - static_cast<double>(j));
    out.data[i] = s.data[j] + (s.data[k] - s.data[j]) * f;
  }
  return out;
}

// Twelve numbers double the frequency: 69 gives 440 and 81 gives 880.
double hz(double midi_note) { return 440.0 * std::exp2((midi_note - 69) / 12); }

int midi(std::string_view name) {
  if (name.empty()) return -1;
  // Semitones above C, since octave numbers change at C and not at A.
  static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  char letter = name[0];
  if (letter >= 'A' && letter <= 'G') letter = static_cast<char>(letter - 'A' + 'a');
  if (letter < 'a' || letter > 'g') return -1;
  int semis = kSteps[letter - 'a'];
  size_t i = 1;
  // Only the first letter names the note, so a later b is a flat: "bb3" is 11 - 1 + 48 = 58. Signs
  // may be repeated.
  while (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
    semis += name[i] == '#' ? 1 : -1;
    ++i;
  }
  if (i >= name.size()) return -1;
  bool neg = false;
  if (name[i] == '-') {
    neg = true;
    ++i;
  }
  if (i >= name.size()) return -1;
  int octave = 0;
  for (; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    octave = octave * 10 + (name[i] - '0');
    // Stops a long run of digits before the int can overflow.
    if (octave > 10) return -1;
  }
  if (neg) octave = -octave;
  // Octave -1 starts at 0, so "C4" is 5 * 12 + 0 = 60. "G9" is 127, the top; "G#9" is refused.
  const int m = (octave + 1) * 12 + semis;
  return m >= 0 && m <= 127 ? m : -1;
}

// Keeps a running beat that notes and rests move on. From beat 0, "E5:1 r:.5 G5:.5" puts pitch 76
// at 0 and 79 at 1.5. A skipped token does not move the beat, so whatever follows it comes
// earlier.
std::vector<Note> notes(std::string_view text, double start_beat, double velocity) {
  std::vector<Note> out;
  double beat = start_beat;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\t' ||
                               text[i] == '|'))
      ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\n' && text[j] != '\t' &&
           text[j] != '|')
      ++j;
    if (j == i) break;
    std::string_view tok = text.substr(i, j - i);
    i = j;
    const size_t colon = tok.find(':');
    if (colon == std::string_view::npos) continue;
    // strtod needs a terminated string, which a view into the text is not.
    const std::string len_text(tok.substr(colon + 1));
    char* end = nullptr;
    const double len = std::strtod(len_text.c_str(), &end);
    // The whole text must be a number; written as !(len > 0), the test also turns away NaN.
    if (end == len_text.c_str() || *end != '\0' || !(len > 0)) continue;
    const std::string_view p = tok.substr(0, colon);
    if (p == "r" || p == "R") {
      beat += len;
      continue;
    }
    double pitch = -1;
    // Numbers bypass midi(), so they may be fractional or above 127.
    if (!p.empty() && p[0] >= '0' && p[0] <= '9') {
      const std::string ptext(p);
      pitch = std::strtod(ptext.c_str(), &end);
      if (*end != '\0') pitch = -1;
    } else {
      pitch = midi(p);
    }
    if (pitch < 0) continue;
    out.push_back({beat, len, pitch, velocity});
    beat += len;
  }
  return out;
}

void sequence_into(rt::Samples& out, const std::vector<Note>& list, double bpm,
                   const Instrument& instrument, double loop_beats, double g) {
  if (bpm <= 0 || !instrument) return;
  const int rate = out.rate;
  const double spb = 60.0 / bpm;
  size_t loop_len = 0;
  if (loop_beats > 0) {
    // Rounded once for the whole loop: 8 beats at 120 bpm and 44100 are 176400 samples. A buffer
    // that is already longer keeps its length.
    loop_len = static_cast<size_t>(count_for(loop_beats * spb, rate));
    if (out.data.size() < loop_len) out.data.resize(loop_len, 0.0f);
    // A loop that rounds to no samples must stop here, because below a zero length means no
    // looping.
    if (loop_len == 0) return;
  }
  const float gf = static_cast<float>(g);
  // Equal notes sound equal: make each once.
  std::map<std::tuple<double, double, double>, rt::Samples> made;
  for (const Note& n : list) {
    // The start beat is left out of the key, so a note repeated later in the tune reuses the same
    // samples.
    const auto key = std::make_tuple(n.pitch, n.beats, n.velocity);
    auto it = made.find(key);
    if (it == made.end())
      it = made.emplace(key, instrument(hz(n.pitch), n.beats * spb, n.velocity, rate)).first;
    const rt::Samples& s = it->second;
    if (loop_len == 0) {
      add(out, s, n.beat * spb, g);
      continue;
    }
    // Wrap round the loop, tails included.
    size_t pos = static_cast<size_t>(std::max(0L, std::lround(n.beat * spb * rate))) % loop_len;
    size_t done = 0;
    while (done < s.data.size()) {
      // Copies up to the loop's end, then goes on from the start. In a loop of 1000 samples, a
      // note of 250 at 900 fills 900 to 999 and then 0 to 149; one longer than the loop goes round
      // again.
      const size_t run = std::min(s.data.size() - done, loop_len - pos);
      float* d = out.data.data() + pos;
      const float* src = s.data.data() + done;
      for (size_t i = 0; i < run; ++i) d[i] += src[i] * gf;
      done += run;
      pos = (pos + run) % loop_len;
    }
  }
}

rt::Samples sequence(const std::vector<Note>& list, double bpm, const Instrument& instrument,
                     double loop_beats, int rate) {
  rt::Samples out;
  out.rate = rate;
  sequence_into(out, list, bpm, instrument, loop_beats, 1);
  return out;
}

Instrument remember(Instrument instrument) {
  using Key = std::tuple<double, double, double, int>;
  // Held by a shared pointer, so copies of the returned instrument use one cache, which lives as
  // long as the last of them. Entries are never dropped.
  auto made = std::make_shared<std::map<Key, rt::Samples>>();
  return [instrument = std::move(instrument), made](double f, double seconds, double velocity,
                                                    int rate) {
    const Key key{f, seconds, velocity, rate};
    auto it = made->find(key);
    if (it == made->end()) it = made->emplace(key, instrument(f, seconds, velocity, rate)).first;
    return it->second;
  };
}

Instrument lead(Wave wave, double volume) {
  return [wave, volume](double f, double seconds, double velocity, int rate) {
    Tone t;
    t.wave = wave;
    t.freq_from = t.freq_to = f;
    t.duty = 0.25;
    t.seconds = seconds * 0.95 + 0.06;  // a short ring after the note
    t.volume = volume * velocity;
    t.env = {0.005, 0.12, 0.55, 0.06};
    // Short notes stay steady; the wobble is for those over 0.4 s.
    t.vibrato_hz = seconds > 0.4 ? 5.5 : 0;
    t.vibrato_semitones = 0.12;
    // The cut-off follows the note, 2640 Hz for A4, and stops rising at 9000 for notes from 1500
    // Hz up.
    t.lowpass_hz = std::min(9000.0, f * 6);
    t.rate = rate;
    return tone(t);
  };
}

Instrument bass(double volume) {
  return [volume](double f, double seconds, double velocity, int rate) {
    Tone t;
    t.wave = Wave::triangle;
    t.freq_from = t.freq_to = f;
    // The tenth left silent separates repeated notes.
    t.seconds = seconds * 0.9;
    t.volume = volume * velocity;
    t.env = {0.004, 0.08, 0.75, 0.03};
    t.rate = rate;
    rt::Samples s = tone(t);
    // Copied from t so that both layers share pitch, length and envelope and stay together when
    // summed.
    Tone edge = t;  // a little square for bite, rounded off
    edge.wave = Wave::square;
    edge.duty = 0.5;
    edge.volume = volume * velocity * 0.25;
    edge.lowpass_hz = f * 3;
    add(s, tone(edge));
    return s;
  };
}

Instrument pad(double volume) {
  return [volume](double f, double seconds, double velocity, int rate) {
    Tone t;
    t.wave = Wave::triangle;
    // The two layers sit 0.3 percent above and below the note. At 440 Hz they are 2.64 Hz apart,
    // and that slow beating gives the soft movement.
    t.freq_from = t.freq_to = f * 1.003;
    t.seconds = seconds;
    t.volume = volume * velocity;
    t.env = {0.02, 0.1, 0.7, std::min(0.1, seconds * 0.3)};
    t.rate = rate;
    rt::Samples s = tone(t);
    t.freq_from = t.freq_to = f * 0.997;
    t.wave = Wave::saw;
    t.volume *= 0.35;
    t.lowpass_hz = f * 2.5;
    add(s, tone(t));
    return s;
  };
}

Instrument drums(double volume) {
  return [volume](double f, double /*seconds*/, double velocity, int rate) {
    // The drum is chosen by pitch; turn the frequency back into the number.
    const int num = static_cast<int>(std::lround(69 + 12 * std::log2(f / 440.0)));
    const double v = volume * velocity;
    Tone t;
    t.rate = rate;
    rt::Samples s;
    s.rate = rate;
    switch (num) {
      case 36: {  // kick: a fast falling sine with a click
        t.wave = Wave::sine;
        t.freq_from = 160;
        t.freq_to = 42;
        t.seconds = 0.28;
        t.volume = v * 1.1;
        t.env = {0.001, 0.2, 0.2, 0.07};
        s = tone(t);
        Tone click = t;
        click.wave = Wave::noise;
        // With the pitch at the sample rate, tone() draws a new random value for every sample:
        // white noise.
        click.freq_from = click.freq_to = rate;
        click.seconds = 0.008;
        click.volume = v * 0.3;
        click.env = {0.0005, 0.004, 0.3, 0.003};
        add(s, tone(click));
        break;
      }
      case 38:    // snare: noise and a short body tone
      case 39: {  // clap: brighter, a little longer
        const bool clap = num == 39;
        t.wave = Wave::noise;
        t.freq_from = t.freq_to = rate;
        t.seconds = clap ? 0.2 : 0.17;
        t.volume = v * (clap ? 0.6 : 0.55);
        t.env = {0.001, 0.05, 0.25, 0.1};
        t.lowpass_hz = clap ? 7000 : 6000;
        s = tone(t);
        // Together with the low-pass inside tone() this leaves a band, about 500 to 6000 Hz for
        // the snare.
        highpass(s, clap ? 900 : 500);
        if (!clap) {
          Tone body;
          body.rate = rate;
          body.wave = Wave::triangle;
          body.freq_from = 220;
          body.freq_to = 160;
          body.seconds = 0.09;
          body.volume = v * 0.5;
          body.env = {0.001, 0.04, 0.3, 0.04};
          add(s, tone(body));
        }
        break;
      }
      case 42:    // closed hat
      case 46:    // open hat
      case 49: {  // crash
        t.wave = Wave::noise;
        t.freq_from = t.freq_to = rate;
        t.seconds = num == 42 ? 0.045 : num == 46 ? 0.22 : 1.2;
        t.volume = v * (num == 49 ? 0.35 : 0.3);
        // Needs t.seconds set first, as decay and release are shares of it: 0.0135 and 0.027 s for
        // the closed hat.
        t.env = {0.001, t.seconds * 0.3, 0.35, t.seconds * 0.6};
        s = tone(t);
        // Two one-pole filters in a row cut the lows more steeply than one.
        highpass(s, 6000);
        highpass(s, 4000);
        break;
      }
      default:  // a tom at the asked pitch
        t.wave = Wave::sine;
        // Slides down a fifth or so, from 1.5 times the pitch to the pitch itself.
        t.freq_from = f * 1.5;
        t.freq_to = f;
        t.seconds = 0.2;
        t.volume = v;
        t.env = {0.001, 0.1, 0.3, 0.08};
        s = tone(t);
        break;
    }
    return s;
  };
}

// Takes its own copy, so the caller's buffer is unchanged unless it was moved in.
rt::Samples finish(rt::Samples s) {
  if (s.rate != kRate) s = resample(s, kRate);
  soft_clip(s);
  return s;
}

}  // namespace synth
