#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "rt/sdl_app.h"
#include "rt/sdl_leaks.h"

namespace rt {
namespace {

// The game's key of a key code and which of its pair it is.
bool key_of(SDL_Keycode k, Key& key, int& side) {
  side = 0;
  switch (k) {
    case SDLK_SPACE: key = Key::Space; return true;
    case SDLK_RETURN: key = Key::Enter; return true;
    case SDLK_KP_ENTER: key = Key::Enter; side = 1; return true;
    case SDLK_LCTRL: key = Key::Ctrl; return true;
    case SDLK_RCTRL: key = Key::Ctrl; side = 1; return true;
    case SDLK_LSHIFT: key = Key::Shift; return true;
    case SDLK_RSHIFT: key = Key::Shift; side = 1; return true;
    case SDLK_LEFT: key = Key::Left; return true;
    case SDLK_1: key = Key::One; return true;
    case SDLK_KP_1: key = Key::One; side = 1; return true;
    default: return false;
  }
}

// A render node of a graphics card (Linux).
bool graphics_card_found() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

}  // namespace

// ---- input ----

void InputGatherer::set_mapping(SDL_FRect screen, double output_scale_x, double output_scale_y) {
  screen_ = screen;
  osx_ = output_scale_x;
  osy_ = output_scale_y;
}

void InputGatherer::point(double wx, double wy) {
  if (screen_.w <= 0 || screen_.h <= 0) return;
  in_.pointer_x = (wx * osx_ - screen_.x) / screen_.w * 1280.0;
  in_.pointer_y = (wy * osy_ - screen_.y) / screen_.h * 720.0;
}

void InputGatherer::handle(const SDL_Event& e, int window_w, int window_h) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) point(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      point(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        in_.pressed = true;
        in_.held = true;
      } else {
        in_.released = true;
        in_.held = false;
      }
      break;
    case SDL_FINGERDOWN:
      if (finger_ != -1) break;  // the first finger is the pointer
      finger_ = e.tfinger.fingerId;
      point(e.tfinger.x * window_w, e.tfinger.y * window_h);
      in_.pressed = true;
      in_.held = true;
      break;
    case SDL_FINGERMOTION:
      if (e.tfinger.fingerId == finger_) point(e.tfinger.x * window_w, e.tfinger.y * window_h);
      break;
    case SDL_FINGERUP:
      if (e.tfinger.fingerId != finger_) break;
      finger_ = -1;
      point(e.tfinger.x * window_w, e.tfinger.y * window_h);
      in_.released = true;
      in_.held = false;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key k;
      int side;
      if (!key_of(e.key.keysym.sym, k, side)) break;
      int i = static_cast<int>(k);
      bool down = e.type == SDL_KEYDOWN;
      if (down && !e.key.repeat) in_.key_pressed[i] = true;
      held_[i][side] = down;
      in_.key_held[i] = held_[i][0] || held_[i][1];
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_keys();
      break;
    default:
      break;
  }
}

Input InputGatherer::take() {
  Input out = in_;
  in_.pressed = in_.released = false;
  std::fill(std::begin(in_.key_pressed), std::end(in_.key_pressed), false);
  return out;
}

void InputGatherer::release_keys() {
  for (auto& pair : held_) pair[0] = pair[1] = false;
  std::fill(std::begin(in_.key_held), std::end(in_.key_held), false);
}

// ---- async answers: HTTP first, then notifications ----

class SdlApp::Async final : public AsyncSource {
 public:
  Async(CurlHttp& http, FileNotifications& n) : http_(http), n_(n) {}
  std::vector<AsyncEvent> poll() override {
    std::vector<AsyncEvent> out = http_.poll();
    std::vector<AsyncEvent> more = n_.poll();
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return out;
  }

 private:
  CurlHttp& http_;
  FileNotifications& n_;
};

// ---- the app ----

std::string SdlApp::picture_folder(const std::string& data_dir) {
  if (data_dir.empty()) return {};
  return (std::filesystem::path(data_dir) / "pictures").string();
}

SdlApp::SdlApp(const Options& opt, const AssetTable& assets) {
  auto mark_from = std::chrono::steady_clock::now();
  auto mark = [&](const char* what) {
    auto now = std::chrono::steady_clock::now();
    startup_ms.emplace_back(what, std::chrono::duration<double, std::milli>(now - mark_from).count());
    mark_from = now;
  };
  keep_system_libraries_loaded();
  // Big blocks (a painter's canvas, a picture on its way to the screen) straight from the
  // system and back to it when freed, rather than kept in the heap after a world is
  // painted.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  // With no session bus, the desktop bus library that SDL uses tries to launch one and can
  // wait on it for ever; the game needs none, so then it is told there is none. (Before
  // any thread starts: the environment is not safe to change later.)
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (!run || !std::filesystem::exists(std::filesystem::path(run) / "bus", ec)) {
      setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    }
  }
  // Pictures and sounds are made while the window opens.
  auto paintings = SdlRenderer::start_painting(assets, picture_folder(opt.data_dir));
  auto synthesis = AlAudio::start_synthesis(assets);
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("no video: ") + SDL_GetError());
  }
  settings = load_settings(opt.data_dir, std::cerr);

  // A window of 1280 x 720, or smaller on a display that cannot hold it, kept 16:9.
  int w = 1280, h = 720;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    double s = std::min({1.0, usable.w * 0.95 / 1280.0, usable.h * 0.9 / 720.0});
    w = static_cast<int>(1280 * s);
    h = static_cast<int>(720 * s);
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | (opt.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  window_ = SDL_CreateWindow("Zubbo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) throw std::runtime_error(std::string("no window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(window_, 320, 180);
  // Without a graphics card the GL drivers draw on the processor, on many threads; SDL's
  // own software renderer draws the same picture for a small part of that. A renderer
  // named in SDL_RENDER_DRIVER is left to SDL.
  const bool software_first = !std::getenv("SDL_RENDER_DRIVER") && !graphics_card_found();
  std::vector<Uint32> tries = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC,
                               SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE,
                               SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE};
  if (software_first) {
    tries.insert(tries.begin(), SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    // The finished frame straight to the window too, not through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  for (Uint32 f : tries) {
    if ((sdl_ = SDL_CreateRenderer(window_, -1, f))) break;
  }
  if (!sdl_) throw std::runtime_error(std::string("no renderer: ") + SDL_GetError());
  mark("window");

  renderer_ = std::make_unique<SdlRenderer>(sdl_);
  renderer_->load_assets(assets, opt.png_dir, std::move(paintings));
  mark("pictures");
  audio_ = std::make_unique<AlAudio>();
  mark("audio device");
  audio_->load(assets, std::move(synthesis));
  mark("sounds");
  http_ = std::make_unique<CurlHttp>();
  platform_ = std::make_unique<DesktopPlatform>(opt.data_dir, settings, http_.get(), window_);
  platform_->on_modal_closed = [this] { input_.release_keys(); };
  notifications_ = std::make_unique<FileNotifications>(
      opt.data_dir, clock_,
      [this](const ScheduledNotification& n) {
        if (!FileNotifications::notify_desktop(n.title, n.text)) platform_->debug("notification: " + n.title + " - " + n.text);
      },
      [this](const std::string& t) { platform_->debug(t); });
  // No frame waits for the disk: both files are written on threads of their own.
  notifications_->set_background(true);
  ini_ = std::make_unique<IniFile>(opt.data_dir);
  ini_->set_debug([this](const std::string& t) { platform_->debug(t); });
  ini_->set_background(true);
  async_ = std::make_unique<Async>(*http_, *notifications_);
  mark("services");
}

SdlApp::~SdlApp() {
  // Services first (the last saves finish here); the renderer's textures before the SDL
  // renderer.
  async_.reset();
  ini_.reset();
  notifications_.reset();
  platform_.reset();
  http_.reset();
  audio_.reset();
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

Services SdlApp::services() {
  Services s;
  s.renderer = renderer_.get();
  s.audio = audio_.get();
  s.ini = ini_.get();
  s.clock = &clock_;
  s.notifications = notifications_.get();
  s.http = http_.get();
  s.platform = platform_.get();
  s.async = async_.get();
  return s;
}

void SdlApp::run(World& world, long long frames, const std::function<void()>& first_frame) {
  using clock = std::chrono::steady_clock;
  const auto step = std::chrono::nanoseconds(1'000'000'000LL / kStepsPerSecond);
  auto last = clock::now();
  auto owed = step;  // the first step runs at once
  long long done = 0;
  bool shown = false;
  while (frames < 0 || done < frames) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    input_.set_mapping(renderer_->screen_rect(), ww > 0 ? double(ow) / ww : 1, wh > 0 ? double(oh) / wh : 1);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) return;
      input_.handle(e, ww, wh);
    }
    auto now = clock::now();
    owed += now - last;
    last = now;
    int steps = 0;
    while (owed >= step && steps < kMaxCatchUp && (frames < 0 || done < frames)) {
      world.set_input(input_.take());
      world.step_frame();
      ini_->pump();
      owed -= step;
      ++steps;
      ++done;
      if (world.quit_requested() || platform_->quit_requested()) {
        renderer_->present();
        return;
      }
    }
    if (owed >= step) owed = std::chrono::nanoseconds(0);  // too far behind: let it go
    if (steps > 0) {
      renderer_->present();
      if (!shown) {
        shown = true;
        if (first_frame) first_frame();
      }
    } else {
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(step - owed).count();
      SDL_Delay(static_cast<Uint32>(std::max<long long>(wait, 1)));
    }
  }
}

}  // namespace rt
