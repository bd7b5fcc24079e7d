// The headless backend: every service of the runtime, deterministic, with no window.
// Each service records its calls and lets a test set what the outside world answers:
// the clock, the display and the language, HTTP and notification answers, the data
// folder, whether the drawing surface is available. The random seed is the world's own
// (World::rng().reseed).
//
// Time: the clock starts at headless_start_time() and advances by its per-frame step (1/60 s
// unless set otherwise, 0 keeps it fixed) at every end of frame of the renderer. One-shot
// sounds play for HeadlessAudio::kOneShotFrames frames, looping ones until stopped; a
// message box closes at the end of the frame it was opened in.
//
// Trace: with a trace sink set (HeadlessBackend::attach(world) sends it through
// World::trace, which adds the frame number), the services emit one line per traced call:
//   ini SECTION KEY VALUE · sound NAME · music NAME start|stop · pitch NAME P · http URL ·
//   notify WHEN DATA · cancel DATA · analytics start ID DRYRUN · analytics screen NAME ·
//   analytics event CATEGORY ACTION · message TEXT · url TEXT
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rt/assets.h"
#include "rt/datetime.h"
#include "rt/draw.h"
#include "rt/ini_file.h"
#include "rt/services.h"

namespace rt {

class World;

using TraceFn = std::function<void(const std::string&)>;

// ---------------------------------------------------------------------------------------
// Image files. Headless screenshots are real PNG files (8-bit RGBA, stored without
// compression); read_png reads back exactly that kind of file and nothing else.
bool write_png(const std::string& path, const Image& img);
std::optional<Image> read_png(const std::string& path);

// ---------------------------------------------------------------------------------------
// The renderer: a draw-command log of the current and the last frame, and a small software
// model of the drawing surface, the temporary surfaces, the screen and run-time images.
//
// The model paints filled rectangles, sprites (their transformed box, in the blend colour
// and alpha; run-time images with their own pixels, nearest sample), stretched sprites and
// surfaces; a pixel is painted when its centre lies inside the shape. Text, strips,
// particles, rings and background layers are logged only. Colour-write mask and blending
// off apply as on a graphics card; clear() fills every channel. Pixels are worked out only
// when something needs them (a copy, a screenshot, a test asking), so a long run costs
// little more than its log. The log keeps its memory from frame to frame: a steady run
// allocates nothing for it.
//
// Where draws go: between begin_room and begin_gui into the drawing surface (room
// coordinates mapped through the view onto its size), or straight onto the 1280 x 720
// screen when the drawing surface is off; at begin_gui the drawing surface is stretched
// onto the screen and interface draws follow in the interface's logical size. A target set
// with surface_set_target takes draws in its own pixel coordinates, in any phase.
//
// Keep::Observable keeps only what the game itself can see: surfaces and images with their
// ids and sizes, the call log, the frame count. Draws are dropped (no log, no pixels), so
// every pixel reads as transparent black, a picture taken from a surface is transparent
// black of the right size and a screenshot is an opaque black screen. Runs that look at
// neither pixels nor the draw log use it; it costs next to nothing.
class HeadlessRenderer final : public Renderer {
 public:
  enum class Layer { Room, Gui, Outside };
  enum class Keep { Everything, Observable };
  struct Logged {
    DrawCmd cmd;
    Layer layer = Layer::Room;
    SurfaceId target = kNone;  // kNone: the drawing surface or the screen
  };
  struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
  };
  static constexpr int kScreenW = 1280, kScreenH = 720;
  static constexpr SurfaceId kScreen = -2;  // for pixel queries: the last shown screen

  explicit HeadlessRenderer(const AssetTable* assets = nullptr);
  ~HeadlessRenderer() override;

  // ---- injection ----
  void set_app_surface_enabled(bool on) { app_enabled_ = on; }
  // Run at every end_frame (the backend ticks its clock and audio here).
  void set_on_end_frame(std::function<void()> fn) { on_end_frame_ = std::move(fn); }
  // Everything by default. Switching to Everything later starts from black surfaces.
  void set_keep(Keep k) { keep_ = k; }
  Keep keep() const { return keep_; }

  // ---- what was drawn ----
  std::span<const Logged> current_frame() const;
  std::span<const Logged> last_frame() const;
  // Every non-draw call as text ("resize_app_surface 900 506.25", "clear -1 0 0 0 1", ...).
  const std::vector<std::string>& calls() const { return calls_; }
  void clear_calls() { calls_.clear(); }
  long long frames_ended() const { return frames_; }
  View last_view() const { return view_; }
  SurfaceId target() const { return target_; }

  // ---- the model ----
  // A pixel of a surface (kNone = the drawing surface, kScreen = the last shown screen);
  // transparent black outside it or for a surface that does not exist.
  Pixel pixel(SurfaceId s, int x, int y) const;
  // Pixel size of a surface's buffer (fractional sizes rounded up); 0 x 0 when none.
  int pixel_width(SurfaceId s) const;
  int pixel_height(SurfaceId s) const;
  // A run-time image, or null.
  const Image* image(SpriteId id) const;
  int image_count() const { return static_cast<int>(images_.size()); }
  int surface_count() const { return static_cast<int>(surfaces_.size()); }

  // ---- Renderer ----
  void begin_room(const View& view, Color clear) override;
  void begin_gui(double w, double h) override;
  void end_frame() override;
  void draw(const DrawCmd& cmd) override;
  bool wants_draws() const override { return keep_ == Keep::Everything; }

  bool app_surface_enabled() const override { return app_enabled_; }
  double app_surface_width() const override;
  double app_surface_height() const override;
  void resize_app_surface(double w, double h) override;

  SurfaceId surface_create(double w, double h) override;
  bool surface_exists(SurfaceId s) const override;
  void surface_free(SurfaceId s) override;
  void surface_set_target(SurfaceId s) override;
  void surface_reset_target() override;
  void clear(Color c, double alpha) override;
  void set_color_write(bool r, bool g, bool b, bool a) override;
  void set_blend_enabled(bool on) override;

  SpriteId image_from_surface(SurfaceId s, double x, double y, double w, double h) override;
  SpriteId image_from_file(const std::string& path) override;
  bool image_exists(SpriteId id) const override;
  void image_delete(SpriteId id) override;
  bool save_screenshot(const std::string& path) override;
  bool save_sprite_frame(SpriteId id, int frame, const std::string& path) override;

  struct Content;   // the pixels of a surface as a list of paint operations
  struct FrameLog;  // the draws of one frame
  struct PaintOp;   // one fill or draw of a surface

 private:
  struct Surf;
  Surf* surf(SurfaceId s);
  const Surf* surf(SurfaceId s) const;
  const Content* content_of(SurfaceId s) const;
  // A content of the given size with no paint operations, reused when one is free.
  std::shared_ptr<Content> blank(double w, double h);
  void push(Surf& dst, PaintOp&& op);
  void fill(Surf& dst, std::array<std::uint8_t, 4> px);
  std::shared_ptr<FrameLog> free_log();
  void finish_screen();
  void call(std::string text);

  const AssetTable* assets_;
  Keep keep_ = Keep::Everything;
  bool app_enabled_ = true;
  std::function<void()> on_end_frame_;
  std::shared_ptr<FrameLog> current_, last_;
  std::vector<std::shared_ptr<FrameLog>> logs_;       // every log, reused once unreferenced
  std::vector<std::shared_ptr<Content>> contents_;    // contents kept for reuse
  std::shared_ptr<const DrawCmd> screen_copy_;        // the drawing surface onto the screen
  std::vector<std::string> calls_;
  long long frames_ = 0;
  Layer layer_ = Layer::Outside;
  View view_;
  double gui_w_ = kScreenW, gui_h_ = kScreenH;
  bool composited_ = false;
  std::unique_ptr<Surf> app_, screen_;
  std::shared_ptr<const Content> shown_;  // the screen as last shown
  std::map<SurfaceId, std::unique_ptr<Surf>> surfaces_;
  SurfaceId next_surface_ = 1;
  SurfaceId target_ = kNone;
  std::map<SpriteId, std::shared_ptr<const Image>> images_;
  SpriteId next_image_ = 100000;
  bool mask_[4] = {true, true, true, true};
  bool blend_ = true;
};

// ---------------------------------------------------------------------------------------
class HeadlessAudio final : public Audio {
 public:
  static constexpr int kOneShotFrames = 30;
  explicit HeadlessAudio(const AssetTable* assets = nullptr) : assets_(assets) {}
  void set_trace(TraceFn fn) { trace_ = std::move(fn); }

  SoundHandle play(SoundId sound, int priority, bool loop) override;
  void stop(SoundId sound) override;
  bool is_playing(SoundId sound) const override;
  void set_pitch(SoundHandle h, double pitch) override;

  // One frame has ended: one-shot sounds age and finish.
  void end_frame();
  bool handle_playing(SoundHandle h) const;
  // Pitch of a handle (1 until set); nullopt for a handle never handed out.
  std::optional<double> pitch(SoundHandle h) const;
  // "play NAME PRIORITY once|loop -> H", "stop NAME", "pitch H P", "pitch H P ignored".
  const std::vector<std::string>& calls() const { return calls_; }
  void clear_calls() { calls_.clear(); }
  std::string sound_name(SoundId sound) const;

 private:
  struct Voice {
    SoundId sound = kNone;
    bool loop = false;
    bool playing = true;
    int frames_left = 0;
    double pitch = 1;
  };
  const AssetTable* assets_;
  TraceFn trace_;
  std::map<SoundHandle, Voice> voices_;
  SoundHandle next_ = 1;
  std::vector<std::string> calls_;
};

// ---------------------------------------------------------------------------------------
class HeadlessClock final : public Clock {
 public:
  HeadlessClock();
  DateTime now() const override { return base_ + elapsed_ / 86400.0; }
  void set(DateTime t) {
    base_ = t;
    elapsed_ = 0;
  }
  void advance_seconds(double s) { elapsed_ += s; }
  // Seconds added at every end of frame: 1/60 by default, 0 for a fixed clock.
  void set_step(double seconds) { step_ = seconds; }
  double step() const { return step_; }
  void end_frame() { advance_seconds(step_); }

 private:
  // Seconds are summed apart from the date so that small steps add up without drift.
  DateTime base_;
  double elapsed_ = 0;
  double step_ = 1.0 / 60.0;
};

// 2026-01-01 10:00:00.
DateTime headless_start_time();

// ---------------------------------------------------------------------------------------
class HeadlessAsync final : public AsyncSource {
 public:
  std::vector<AsyncEvent> poll() override;
  void push(AsyncEvent e) { queue_.push_back(std::move(e)); }
  std::size_t pending() const { return queue_.size(); }

 private:
  std::deque<AsyncEvent> queue_;
};

// ---------------------------------------------------------------------------------------
// Scheduled notifications are kept in memory for the life of the backend (so two worlds
// made one after the other on one backend see them as two launches would).
class HeadlessNotifications final : public Notifications {
 public:
  explicit HeadlessNotifications(HeadlessAsync& async) : async_(async) {}
  void set_trace(TraceFn fn) { trace_ = std::move(fn); }

  int schedule(DateTime when, const std::string& title, const std::string& text,
               const std::string& data) override;
  std::vector<ScheduledNotification> scheduled() const override { return list_; }
  void cancel(int id) override;

  // Answers the outside world gives, delivered at the world's next async phase.
  // The notification fires (or is opened): it leaves the schedule and its answer is queued
  // with status 1, type "local" and its data. False when no such notification is scheduled.
  bool fire(int id);
  void fail(const std::string& error);          // status 0 with the error text
  void registered(const std::string& reg_id);   // status 1, type "register", data = reg_id
  // "schedule ID WHEN DATA", "cancel ID DATA", "cancel ID unknown".
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  HeadlessAsync& async_;
  TraceFn trace_;
  std::vector<ScheduledNotification> list_;
  int next_ = 1;
  std::vector<std::string> calls_;
};

// ---------------------------------------------------------------------------------------
class HeadlessHttp final : public Http {
 public:
  struct Answer {
    std::string body;
    int status = 0;         // 0 complete, < 0 failure
    int http_status = 200;
  };
  explicit HeadlessHttp(HeadlessAsync& async) : async_(async) {}
  void set_trace(TraceFn fn) { trace_ = std::move(fn); }

  int get(const std::string& url) override;

  // An answer for the next request of this URL (several queue up in order); it is
  // delivered at the world's next async phase after the request. Requests with nothing
  // queued get no answer until answer() is called.
  void queue_answer(const std::string& url, Answer a);
  // Answers a request now (delivered at the next async phase). False for an unknown id.
  bool answer(int id, Answer a);
  struct Request {
    int id = 0;
    std::string url;
    bool answered = false;
  };
  const std::vector<Request>& requests() const { return requests_; }

 private:
  HeadlessAsync& async_;
  TraceFn trace_;
  std::map<std::string, std::deque<Answer>> by_url_;
  std::vector<Request> requests_;
  int next_ = 1;
};

// ---------------------------------------------------------------------------------------
class HeadlessPlatform final : public Platform {
 public:
  void set_trace(TraceFn fn) { trace_ = std::move(fn); }
  void set_display(double w, double h) { display_w_ = w; display_h_ = h; }
  void set_language(std::string code) { language_ = std::move(code); }
  // Debug output is recorded; with an echo sink it also goes there (the simulator: stderr).
  void set_debug_echo(std::function<void(const std::string&)> fn) { echo_ = std::move(fn); }

  void open_url(const std::string& url) override;
  void share(const std::string& image_file, const std::string& url, const std::string& text,
             double x1, double y1, double x2, double y2) override;
  void analytics_start(const std::string& tracking_id, bool dry_run) override;
  void analytics_screen(const std::string& name) override;
  void analytics_event(const std::string& category, const std::string& action) override;
  // At most one box at a time: a box asked for while one is open is dropped (recorded as
  // "message dropped TEXT"). The box closes at the end of its frame.
  void message(const std::string& text) override;
  void debug(const std::string& text) override;
  double display_width() const override { return display_w_; }
  double display_height() const override { return display_h_; }
  std::string language() const override { return language_; }
  void quit() override;
  void set_double_click_emulation(bool on) override;

  void end_frame() { message_open_ = false; }
  bool message_open() const { return message_open_; }
  bool quit_requested() const { return quit_; }
  bool double_click_emulation() const { return double_click_; }
  const std::vector<std::string>& debug_lines() const { return debug_; }
  const std::vector<std::string>& urls() const { return urls_; }
  const std::vector<std::string>& messages() const { return messages_; }
  // Every call as text: "url U", "share FILE URL TEXT X1 Y1 X2 Y2", "analytics ...",
  // "message T", "message dropped T", "debug T", "quit", "double_click 0|1".
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  void emit(const std::string& line);
  TraceFn trace_;
  std::function<void(const std::string&)> echo_;
  double display_w_ = 1280, display_h_ = 720;
  std::string language_ = "en";
  bool message_open_ = false;
  bool quit_ = false;
  bool double_click_ = true;
  std::vector<std::string> debug_, urls_, messages_, calls_;
};

// ---------------------------------------------------------------------------------------
// An input script, as zubbo-sim reads it: lines "FRAME press", "FRAME release",
// "FRAME pointer X Y" and "FRAME key NAME" (space, enter, ctrl, shift, left, 1); blank
// lines and lines starting with # are skipped. A press holds mouse button 1 from its frame
// until a release; a key is pressed and held in its frame only; the pointer stays where it
// was last put (640, 360 at first). Frame 0, the room start, has no input phase and takes
// only "pointer".
class InputScript {
 public:
  // False on the first malformed line, with `error` = "LINE: what is wrong: \"the line\"".
  bool parse(const std::string& text, std::string* error);
  // The input of frame f; ask for the frames in rising order (1, 2, 3, ...).
  Input input_for(long long frame);
  bool empty() const { return events_.empty(); }

 private:
  struct Event {
    enum class Kind { Press, Release, Pointer, Key } kind = Kind::Press;
    double x = 0, y = 0;
    Key key = Key::Space;
  };
  std::map<long long, std::vector<Event>> events_;
  Input state_;
  long long applied_to_ = -1;
};

// ---------------------------------------------------------------------------------------
// All services in one bundle. The data folder is where the save file lives (the world's
// data_dir should name the same folder).
class HeadlessBackend {
 public:
  explicit HeadlessBackend(const AssetTable* assets = nullptr, std::string data_dir = ".");
  ~HeadlessBackend();
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  Services services();
  // Sends every traced call through world.trace (which adds the frame number). The link
  // holds the world by reference: attach the next world, or set_trace({}), once it is gone.
  void attach(World& world);
  void set_trace(TraceFn fn);
  void set_data_dir(const std::string& dir) { ini.set_data_dir(dir); }

  HeadlessRenderer renderer;
  HeadlessAudio audio;
  IniFile ini;
  HeadlessClock clock;
  HeadlessAsync async;
  HeadlessNotifications notifications;
  HeadlessHttp http;
  HeadlessPlatform platform;
};

}  // namespace rt
