// The desktop front end: a window with its renderer, audio, input and every service, and
// the loop that runs a world at a fixed 60 steps a second.
#pragma once
#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rt/ini_file.h"
#include "rt/sdl_audio.h"
#include "rt/sdl_renderer.h"
#include "rt/sdl_services.h"
#include "rt/world.h"

namespace rt {

// Mouse button 1, touch and the game's keys, gathered between steps.
class InputGatherer {
 public:
  // Window coordinates to the logical 1280 x 720 screen lying at `screen` (output pixels);
  // output_scale is output pixels per window coordinate.
  void set_mapping(SDL_FRect screen, double output_scale_x, double output_scale_y);
  void handle(const SDL_Event& e, int window_w, int window_h);
  // The input of the next step; presses and releases are handed out once.
  Input take();
  void release_keys();  // every key counts as up until pressed again

 private:
  void point(double wx, double wy);
  Input in_;
  bool held_[static_cast<int>(Key::Count)][2]{};  // both keys of a pair (Ctrl, Shift)
  long long finger_ = -1;
  SDL_FRect screen_{0, 0, 1280, 720};
  double osx_ = 1, osy_ = 1;
};

class SdlApp {
 public:
  static constexpr int kStepsPerSecond = 60;
  static constexpr int kMaxCatchUp = 4;

  struct Options {
    std::string data_dir;  // must exist
    std::string png_dir;   // PNGs that replace painted pictures; empty: none
    bool hidden = false;   // no window shown (tests)
  };
  // Opens the window and the audio device, paints and synthesises the table's assets.
  // Throws std::runtime_error when there is no window.
  SdlApp(const Options& opt, const AssetTable& assets);
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  Services services();
  // Where painted pictures are kept between launches.
  static std::string picture_folder(const std::string& data_dir);
  Settings settings;  // loaded from the data folder
  // How long each part of the start-up took, in milliseconds, in order.
  std::vector<std::pair<std::string, double>> startup_ms;

  // Runs the world until it or the player quits, or, with frames >= 0, for that many
  // steps. first_frame runs once, after the first frame is shown.
  void run(World& world, long long frames = -1, const std::function<void()>& first_frame = {});

  SDL_Window* window() const { return window_; }
  SdlRenderer& renderer() { return *renderer_; }
  AlAudio& audio() { return *audio_; }
  CurlHttp& http() { return *http_; }
  FileNotifications& notifications() { return *notifications_; }
  DesktopPlatform& platform() { return *platform_; }
  IniFile& ini() { return *ini_; }

 private:
  class Async;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<AlAudio> audio_;
  std::unique_ptr<CurlHttp> http_;
  LocalClock clock_;
  std::unique_ptr<FileNotifications> notifications_;
  std::unique_ptr<DesktopPlatform> platform_;
  std::unique_ptr<IniFile> ini_;
  std::unique_ptr<Async> async_;
  InputGatherer input_;
};

}  // namespace rt
