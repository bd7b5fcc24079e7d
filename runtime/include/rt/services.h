// The services the game uses besides drawing, each behind a small interface. A headless
// backend implements them deterministically and records every call; the real backend
// uses the desktop's facilities.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rt/datetime.h"
#include "rt/draw.h"

namespace rt {

using SoundId = int;
using SoundHandle = long long;  // kNoHandle = none; never aliases a real handle
inline constexpr SoundHandle kNoHandle = -1;

class Audio {
 public:
  virtual ~Audio() = default;
  virtual SoundHandle play(SoundId sound, int priority, bool loop) = 0;
  virtual void stop(SoundId sound) = 0;  // every playing instance of the asset
  virtual bool is_playing(SoundId sound) const = 0;
  // Pitch of a playing handle; nothing happens for kNoHandle or a stopped handle.
  virtual void set_pitch(SoundHandle h, double pitch) = 0;
};

// Ini storage: open a file, read and write by section and key, close. The file is read
// once and kept in memory; at close the whole file is handed on to be written atomically
// (temporary file, flush, sync, rename, sync of the folder). A failed write leaves the old
// file; close() returns false when it knows the file was not written.
class IniStore {
 public:
  virtual ~IniStore() = default;
  virtual void open(const std::string& filename) = 0;  // relative to the data folder
  virtual std::string read_string(const std::string& section, const std::string& key,
                                  const std::string& def) = 0;
  // A stored text that is not a number gives def (NaN/inf too).
  virtual double read_real(const std::string& section, const std::string& key, double def) = 0;
  virtual void write_string(const std::string& section, const std::string& key,
                            const std::string& value) = 0;
  // Written as num_to_text(value).
  virtual void write_real(const std::string& section, const std::string& key, double value) = 0;
  virtual bool close() = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;  // local wall-clock time
};

struct ScheduledNotification {
  int id = 0;
  DateTime when = 0;
  std::string title, text, data;
};

class Notifications {
 public:
  virtual ~Notifications() = default;
  virtual int schedule(DateTime when, const std::string& title, const std::string& text,
                       const std::string& data) = 0;
  // The scheduled ones, first to last.
  virtual std::vector<ScheduledNotification> scheduled() const = 0;
  virtual void cancel(int id) = 0;
};

class Http {
 public:
  virtual ~Http() = default;
  virtual int get(const std::string& url) = 0;  // request id, answer comes later
};

// An answer of an asynchronous service, delivered as an event on the instances that
// listen (the game's `general`).
struct AsyncEvent {
  enum class Kind { Http, Notification } kind = Kind::Http;
  int id = 0;              // HTTP request id, or notification id
  int status = 0;          // HTTP: 0 complete, <0 failure; notification: 0 failure
  int http_status = 0;     // HTTP status code when known
  std::string result;      // HTTP body
  std::string type;        // notification: "register", "local", ...
  std::string data;        // notification data
  std::string error;       // notification error text (status 0)
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual void open_url(const std::string& url) = 0;
  virtual void share(const std::string& image_file, const std::string& url,
                     const std::string& text, double x1, double y1, double x2, double y2) = 0;
  virtual void analytics_start(const std::string& tracking_id, bool dry_run) = 0;
  virtual void analytics_screen(const std::string& name) = 0;
  virtual void analytics_event(const std::string& category, const std::string& action) = 0;
  virtual void message(const std::string& text) = 0;  // at most one box open at a time
  virtual void debug(const std::string& text) = 0;
  virtual double display_width() const = 0;
  virtual double display_height() const = 0;
  virtual std::string language() const = 0;  // "ru", "en", ...
  virtual void quit() = 0;
  virtual void set_double_click_emulation(bool on) = 0;
};

// Async answers waiting for delivery; a backend fills it, the world drains it each frame.
class AsyncSource {
 public:
  virtual ~AsyncSource() = default;
  virtual std::vector<AsyncEvent> poll() = 0;
};

enum class Key { Space, Enter, Ctrl, Shift, Left, One, Count };
const char* key_name(Key k);
std::optional<Key> key_from_name(const std::string& name);

// Input of one frame, in logical screen coordinates (1280 x 720).
struct Input {
  double pointer_x = 640, pointer_y = 360;
  bool held = false, pressed = false, released = false;
  bool key_pressed[static_cast<int>(Key::Count)]{};
  bool key_held[static_cast<int>(Key::Count)]{};
};

// Settings the game reads (hosts, links, identifiers).
struct Settings {
  std::string version_host = "https://zubbo.example.org";
  std::string store_link = "https://zubbo.example.org/store";
  std::string analytics_id = "ZB-0000";
  std::string analytics_collector;  // empty: analytics go to a log file
};

// Every service the world uses. Non-owning; a backend owns them.
struct Services {
  Renderer* renderer = nullptr;  // see draw.h
  Audio* audio = nullptr;
  IniStore* ini = nullptr;
  Clock* clock = nullptr;
  Notifications* notifications = nullptr;
  Http* http = nullptr;
  Platform* platform = nullptr;
  AsyncSource* async = nullptr;
};

}  // namespace rt
