// The desktop's services: HTTP over libcurl, local notifications kept in a file, the wall
// clock, the platform calls and the settings file.
#pragma once
#include <SDL.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "rt/ini_file.h"
#include "rt/schedule_file.h"
#include "rt/services.h"
#include "rt/settings_file.h"

namespace rt {

// HTTP GET on libcurl's multi interface. Nothing runs between polls: each poll moves every
// transfer on and hands back the answers that finished.
class CurlHttp final : public Http {
 public:
  explicit CurlHttp(long connect_timeout_ms = 5000, long total_timeout_ms = 15000);
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  int get(const std::string& url) override;
  // A request whose answer nobody reads (analytics).
  void send(const std::string& url);
  std::vector<AsyncEvent> poll();
  int pending() const;

 private:
  struct Transfer;
  int start(const std::string& url, bool answer);
  void* multi_;  // CURLM
  std::vector<std::unique_ptr<Transfer>> transfers_;
  long connect_ms_, total_ms_;
  int next_id_ = 1;
};

// The wall clock in local time.
class LocalClock final : public Clock {
 public:
  DateTime now() const override;
};

// Local notifications, their schedule kept in "notifications.ini" in the data folder so
// that it outlives the game. A notification that falls due while the game runs is shown
// through notify-send where there is one (else the debug output) and answered as a
// "local" event with its data. Changes reach the file once a frame (at poll) and at the
// end, however many there were: cancelling a hundred notifications writes the file once.
class FileNotifications final : public Notifications {
 public:
  using Show = std::function<void(const ScheduledNotification&)>;
  using TextSink = std::function<void(const std::string&)>;
  // `debug` hears what could not be read or written (default: standard error).
  FileNotifications(std::string data_dir, const Clock& clock, Show show = {}, TextSink debug = {});
  ~FileNotifications() override;
  FileNotifications(const FileNotifications&) = delete;
  FileNotifications& operator=(const FileNotifications&) = delete;

  int schedule(DateTime when, const std::string& title, const std::string& text,
               const std::string& data) override;
  std::vector<ScheduledNotification> scheduled() const override;
  void cancel(int id) override;
  std::vector<AsyncEvent> poll();  // the ones due now, taken off the schedule

  // The file is written on a thread of its own.
  void set_background(bool on) { ini_.set_background(on); }
  // Writes what changed and waits for it; true when it was written.
  bool flush();
  std::string file() const;
  long long writes() const { return writes_; }  // times the file was handed to the writer
  // Runs notify-send with title and text when it is on the PATH; false otherwise.
  static bool notify_desktop(const std::string& title, const std::string& text);

 private:
  void load();
  bool save();
  std::string dir_;
  const Clock& clock_;
  Show show_;
  IniFile ini_;
  Schedule schedule_;
  bool dirty_ = false;
  bool saved_ = true;  // the last write was handed over (or done) without a failure
  long long writes_ = 0;
};

// The platform calls on the desktop.
class DesktopPlatform final : public Platform {
 public:
  DesktopPlatform(std::string data_dir, const Settings& settings, CurlHttp* http, SDL_Window* window);

  void open_url(const std::string& url) override;
  void share(const std::string& image_file, const std::string& url, const std::string& text,
             double x1, double y1, double x2, double y2) override;
  void analytics_start(const std::string& tracking_id, bool dry_run) override;
  void analytics_screen(const std::string& name) override;
  void analytics_event(const std::string& category, const std::string& action) override;
  void message(const std::string& text) override;
  void debug(const std::string& text) override;
  double display_width() const override;
  double display_height() const override;
  std::string language() const override;
  void quit() override { quit_ = true; }
  void set_double_click_emulation(bool) override {}

  bool quit_requested() const { return quit_; }
  // Runs after a message box closes (the window lost the keys' releases meanwhile).
  std::function<void()> on_modal_closed;
  // The language code of a locale name such as "ru_RU.UTF-8"; "en" when there is none.
  static std::string language_of(const std::string& locale);

 private:
  void analytics(const std::string& what, const std::vector<std::pair<std::string, std::string>>& params);
  std::string dir_;
  std::string collector_;
  CurlHttp* http_;
  SDL_Window* window_;
  std::string tracking_id_;
  bool started_ = false, dry_run_ = false;
  bool box_open_ = false;
  bool quit_ = false;
};

}  // namespace rt
