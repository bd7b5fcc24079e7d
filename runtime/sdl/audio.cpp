/*
 * Plays the game's sounds through OpenAL, on up to kSources sources that each belong to a voice
 * recording the handle, sound and priority it last started. start_synthesis sets sample making
 * going before an AlAudio need exist; load takes those jobs over, and play has buffer turn a
 * result into an OpenAL buffer when a sound is first wanted. With no device context_ stays unset,
 * and play still gives out handles but makes no sound.
 */
#include "rt/sdl_audio.h"


#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace rt {

namespace {

// The sound libraries write their own complaints to the standard error while they look
// for a device; the game says it in one line of its own instead.
class QuietStderr {
 public:
  // The flush comes first so that text already waiting still reaches the real standard error. The
  // descriptor belongs to the whole process, so keep the object's scope short.
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    // Flushed while still redirected, or the libraries' buffered text would appear after the
    // restore.
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

AlAudio::AlAudio() {
  ALCdevice* dev = nullptr;
  ALCcontext* ctx = nullptr;
  {
    // The block ends before the check below, so the one-line message is printed on the restored
    // standard error.
    const QuietStderr quiet;
    dev = alcOpenDevice(nullptr);
    ctx = dev ? alcCreateContext(dev, nullptr) : nullptr;
  }
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    std::fprintf(stderr, "zubbo: no audio device, the game runs silent\n");
    if (ctx) alcDestroyContext(ctx);
    if (dev) alcCloseDevice(dev);
    return;
  }
  device_ = dev;
  context_ = ctx;
  for (int i = 0; i < kSources; ++i) {
    ALuint s = 0;
    alGenSources(1, &s);
    // A device may grant fewer sources than asked for; the game then plays on those it got.
    if (alGetError() != AL_NO_ERROR) break;
    voices_.push_back(Voice{s});
  }
}

AlAudio::~AlAudio() {
  synth_.reset();
  if (!context_) return;
  for (Voice& v : voices_) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  // Buffers go after the sources, since OpenAL refuses to delete a buffer that a source still
  // uses.
  for (ALuint b : buffers_) {
    if (b) alDeleteBuffers(1, &b);
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// The jobs keep a reference to the asset table, so it must outlive them.
std::unique_ptr<AlAudio::Synthesis> AlAudio::start_synthesis(const AssetTable& assets) {
  std::vector<std::function<Samples()>> work;
  if (assets.synth_sound) {
    for (int i = 0; i < assets.sound_count(); ++i) work.emplace_back([&assets, i] { return assets.synth_sound(i); });
  }
  auto jobs = std::make_unique<Synthesis>(std::move(work));
  for (size_t i = jobs->size(); i-- > 0;) jobs->ask(i);  // all of them, the first started first
  return jobs;
}

// Each sound gets its buffer when first played, waiting for its synthesis if need be.
void AlAudio::load(const AssetTable& assets, std::unique_ptr<Synthesis> synthesis) {
  buffers_.assign(static_cast<size_t>(assets.sound_count()), 0);
  made_.assign(static_cast<size_t>(assets.sound_count()), false);
  if (!context_ || !assets.synth_sound) return;  // silent: nothing to make
  synth_ = synthesis ? std::move(synthesis) : start_synthesis(assets);
}

// Gives 0 when there is nothing to play. made_ is set before the result is taken, so a sound that
// came out empty or was refused by OpenAL is not tried again.
unsigned AlAudio::buffer(SoundId sound) {
  auto i = static_cast<size_t>(sound);
  if (made_[i] || !synth_) return buffers_[i];
  made_[i] = true;
  Samples s = synth_->take(i);
  if (s.data.empty() || s.rate <= 0) return 0;
  std::vector<ALshort> pcm(s.data.size());
  std::transform(s.data.begin(), s.data.end(), pcm.begin(), [](float f) {
    // Clamped first because 1.5 would overflow 16 bits: it becomes 32767, while 0.5 becomes 16384.
    return static_cast<ALshort>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
  });
  ALuint b = 0;
  alGenBuffers(1, &b);
  alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), s.rate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    return 0;
  }
  buffers_[i] = b;
  return b;
}

// A voice keeps its handle when its sound runs out by itself, so the source's state decides.
bool AlAudio::voice_playing(const Voice& v) const {
  if (v.handle == kNoHandle) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

SoundHandle AlAudio::play(SoundId sound, int priority, bool loop) {
  SoundHandle h = next_handle_++;
  if (!context_ || sound < 0 || sound >= static_cast<int>(buffers_.size())) return h;  // plays nothing
  ALuint buf = buffer(sound);
  if (!buf) return h;
  // A free source, else the one of lowest priority if it is not above this sound's.
  Voice* pick = nullptr;
  for (Voice& v : voices_) {
    if (!voice_playing(v)) {
      pick = &v;
      break;
    }
    // With voices playing at priorities 5, 2 and 3, a new sound of priority 3 takes the second;
    // with 5, 4 and 4 it is dropped.
    if (v.priority <= priority && (!pick || v.priority < pick->priority)) pick = &v;
  }
  if (!pick) return h;
  // OpenAL does not accept a new buffer on a source that is still playing.
  alSourceStop(pick->source);
  alSourcei(pick->source, AL_BUFFER, static_cast<ALint>(buf));
  alSourcei(pick->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  // Clears a pitch that set_pitch may have left on the source.
  alSourcef(pick->source, AL_PITCH, 1.0f);
  alSourcePlay(pick->source);
  pick->handle = h;
  pick->sound = sound;
  pick->priority = priority;
  return h;
}

void AlAudio::stop(SoundId sound) {
  for (Voice& v : voices_) {
    if (v.handle != kNoHandle && v.sound == sound) {
      alSourceStop(v.source);
      v.handle = kNoHandle;
    }
  }
}

bool AlAudio::is_playing(SoundId sound) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.sound == sound && voice_playing(v); });
}

void AlAudio::set_pitch(SoundHandle h, double pitch) {
  // Written as a negation so that NaN is turned away too.
  if (h == kNoHandle || !(pitch > 0)) return;
  for (Voice& v : voices_) {
    if (v.handle == h && voice_playing(v)) alSourcef(v.source, AL_PITCH, static_cast<float>(pitch));
  }
}

}  // namespace rt
