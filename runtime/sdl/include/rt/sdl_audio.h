// Audio over OpenAL: a pool of sources shared by priority. Without an audio device every
// call still answers (handles included) and nothing is heard.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "rt/assets.h"
#include "rt/background_jobs.h"
#include "rt/services.h"

namespace rt {

class AlAudio final : public Audio {
 public:
  static constexpr int kSources = 32;

  AlAudio();  // opens the default device; says once on stderr when there is none
  ~AlAudio() override;
  AlAudio(const AlAudio&) = delete;
  AlAudio& operator=(const AlAudio&) = delete;

  // Every sound of the table, being synthesised on a few threads; it needs no device.
  using Synthesis = detail::BackgroundJobs<Samples>;
  static std::unique_ptr<Synthesis> start_synthesis(const AssetTable& assets);
  // Takes the table's sounds (from `synthesis`, else synthesis starts here); the table
  // must outlive the audio.
  void load(const AssetTable& assets, std::unique_ptr<Synthesis> synthesis = nullptr);
  bool silent() const { return context_ == nullptr; }

  SoundHandle play(SoundId sound, int priority, bool loop) override;
  void stop(SoundId sound) override;
  bool is_playing(SoundId sound) const override;
  void set_pitch(SoundHandle h, double pitch) override;

 private:
  struct Voice {
    unsigned source = 0;
    SoundHandle handle = kNoHandle;
    SoundId sound = -1;
    int priority = 0;
  };
  bool voice_playing(const Voice& v) const;
  unsigned buffer(SoundId sound);  // made on first use
  std::unique_ptr<Synthesis> synth_;
  std::vector<bool> made_;

  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  std::vector<unsigned> buffers_;  // by sound id; 0 = none
  std::vector<Voice> voices_;
  SoundHandle next_handle_ = 1;
};

}  // namespace rt
