// The headless services besides drawing and the save file.
#include <algorithm>

#include "rt/headless.h"
#include "rt/num.h"
#include "rt/world.h"

namespace rt {

// ---- audio ----------------------------------------------------------------------------

std::string HeadlessAudio::sound_name(SoundId sound) const {
  // Ids outside the table are written as a number, such as #12, so the records stay readable
  // without assets.
  if (assets_ && sound >= 0 && sound < assets_->sound_count()) return assets_->sound(sound).name;
  return "#" + std::to_string(sound);
}

SoundHandle HeadlessAudio::play(SoundId sound, int priority, bool loop) {
  const SoundHandle h = next_++;
  // One-shots get a countdown in frames. The 0 for loops is not a limit, since end_frame does not
  // count looping voices down.
  voices_[h] = Voice{sound, loop, true, loop ? 0 : kOneShotFrames, 1};
  const std::string name = sound_name(sound);
  calls_.push_back("play " + name + " " + std::to_string(priority) + (loop ? " loop" : " once") +
                   " -> " + std::to_string(h));
  if (trace_) trace_(loop ? "music " + name + " start" : "sound " + name);
  return h;
}

void HeadlessAudio::stop(SoundId sound) {
  const std::string name = sound_name(sound);
  calls_.push_back("stop " + name);
  // However many looping voices stop, the trace gets one music line. Stopping one-shots alone
  // leaves just the entry in calls_.
  bool looping = false;
  for (auto& [h, v] : voices_) {
    if (v.sound != sound || !v.playing) continue;
    looping = looping || v.loop;
    // The voice is marked, not erased; end_frame removes stopped one-shots later.
    v.playing = false;
  }
  if (looping && trace_) trace_("music " + name + " stop");
}

bool HeadlessAudio::is_playing(SoundId sound) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const auto& kv) { return kv.second.sound == sound && kv.second.playing; });
}

void HeadlessAudio::set_pitch(SoundHandle h, double pitch) {
  auto it = voices_.find(h);
  // A handle that is unknown or has stopped changes nothing, but the attempt is still recorded.
  if (h == kNoHandle || it == voices_.end() || !it->second.playing) {
    calls_.push_back("pitch " + std::to_string(h) + " " + num_to_text(pitch) + " ignored");
    return;
  }
  it->second.pitch = pitch;
  calls_.push_back("pitch " + std::to_string(h) + " " + num_to_text(pitch));
  if (trace_) trace_("pitch " + sound_name(it->second.sound) + " " + num_to_text(pitch));
}

void HeadlessAudio::end_frame() {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    // The countdown is lowered before the test: a voice with 2 frames left goes to 1 at the first
    // end_frame and stops at the second. The order of the conditions keeps loops from being
    // counted.
    if (v.playing && !v.loop && --v.frames_left <= 0) v.playing = false;
    // Stopped voices are kept only as long as they may be asked about: forever for music,
    // which is rare; one-shots are forgotten once they end.
    if (!v.playing && !v.loop) {
      // erase returns the next voice, so this branch must not advance the iterator as well.
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

bool HeadlessAudio::handle_playing(SoundHandle h) const {
  auto it = voices_.find(h);
  return it != voices_.end() && it->second.playing;
}

std::optional<double> HeadlessAudio::pitch(SoundHandle h) const {
  auto it = voices_.find(h);
  // A stopped music voice still reports its pitch, while a one-shot that end_frame has erased
  // gives nothing.
  if (it == voices_.end()) return std::nullopt;
  return it->second.pitch;
}

// ---- clock ----------------------------------------------------------------------------

DateTime headless_start_time() { return make_datetime(2026, 1, 1, 10, 0, 0); }

// The clock starts from a constant, not from the machine's time.
HeadlessClock::HeadlessClock() : base_(headless_start_time()) {}

// ---- async ----------------------------------------------------------------------------

std::vector<AsyncEvent> HeadlessAsync::poll() {
  // Events are moved out, and the emptied queue is cleared after that, so an event is handed over
  // once.
  std::vector<AsyncEvent> out(std::make_move_iterator(queue_.begin()),
                              std::make_move_iterator(queue_.end()));
  queue_.clear();
  return out;
}

// ---- notifications --------------------------------------------------------------------

int HeadlessNotifications::schedule(DateTime when, const std::string& title,
                                    const std::string& text, const std::string& data) {
  const int id = next_++;
  list_.push_back(ScheduledNotification{id, when, title, text, data});
  calls_.push_back("schedule " + std::to_string(id) + " " + datetime_iso(when) + " " + data);
  if (trace_) trace_("notify " + datetime_iso(when) + " " + data);
  return id;
}

void HeadlessNotifications::cancel(int id) {
  auto it = std::find_if(list_.begin(), list_.end(), [&](const auto& n) { return n.id == id; });
  if (it == list_.end()) {
    calls_.push_back("cancel " + std::to_string(id) + " unknown");
    return;
  }
  // Copied before the erase, which destroys the entry that holds the string; both records below
  // need it.
  const std::string data = it->data;
  list_.erase(it);
  calls_.push_back("cancel " + std::to_string(id) + " " + data);
  if (trace_) trace_("cancel " + data);
}

// Plays the arrival of a scheduled notification: the entry leaves the list and an event waits in
// the async queue until poll() takes it. A second fire or a cancel for the same id finds nothing.
bool HeadlessNotifications::fire(int id) {
  auto it = std::find_if(list_.begin(), list_.end(), [&](const auto& n) { return n.id == id; });
  if (it == list_.end()) return false;
  AsyncEvent e;
  e.kind = AsyncEvent::Kind::Notification;
  e.id = id;
  e.status = 1;
  e.type = "local";
  e.data = it->data;
  list_.erase(it);
  calls_.push_back("fire " + std::to_string(id) + " " + e.data);
  async_.push(std::move(e));
  return true;
}

void HeadlessNotifications::fail(const std::string& error) {
  AsyncEvent e;
  e.kind = AsyncEvent::Kind::Notification;
  // Status 0 marks the failure; fire and registered send 1.
  e.status = 0;
  e.error = error;
  calls_.push_back("fail " + error);
  async_.push(std::move(e));
}

void HeadlessNotifications::registered(const std::string& reg_id) {
  AsyncEvent e;
  e.kind = AsyncEvent::Kind::Notification;
  e.status = 1;
  e.type = "register";
  e.data = reg_id;
  calls_.push_back("register " + reg_id);
  async_.push(std::move(e));
}

// ---- http -----------------------------------------------------------------------------

int HeadlessHttp::get(const std::string& url) {
  const int id = next_++;
  // The request must be listed before the lookup below, because answer() finds it by id in
  // requests_.
  requests_.push_back(Request{id, url, false});
  if (trace_) trace_("http " + url);
  // Answers prepared for a URL are used in the order they were queued, one for each get. Without
  // one, the request stays open until answer() is called with its id.
  auto it = by_url_.find(url);
  if (it != by_url_.end() && !it->second.empty()) {
    Answer a = std::move(it->second.front());
    it->second.pop_front();
    answer(id, std::move(a));
  }
  return id;
}

// Serves later gets. Requests that were already made are not answered by this.
void HeadlessHttp::queue_answer(const std::string& url, Answer a) { by_url_[url].push_back(std::move(a)); }

bool HeadlessHttp::answer(int id, Answer a) {
  auto it = std::find_if(requests_.begin(), requests_.end(), [&](const auto& r) { return r.id == id; });
  if (it == requests_.end()) return false;
  // The request stays in the list, marked as answered; the reply itself goes through the async
  // queue.
  it->answered = true;
  AsyncEvent e;
  e.kind = AsyncEvent::Kind::Http;
  e.id = id;
  e.status = a.status;
  e.http_status = a.http_status;
  e.result = std::move(a.body);
  async_.push(std::move(e));
  return true;
}

// ---- platform -------------------------------------------------------------------------

void HeadlessPlatform::emit(const std::string& line) {
  // Keeps the record and the trace in step. Methods that push to calls_ directly, such as share
  // and quit, do not appear in the trace.
  calls_.push_back(line);
  if (trace_) trace_(line);
}

void HeadlessPlatform::open_url(const std::string& url) {
  urls_.push_back(url);
  emit("url " + url);
}

void HeadlessPlatform::share(const std::string& image_file, const std::string& url,
                             const std::string& text, double x1, double y1, double x2, double y2) {
  calls_.push_back("share " + image_file + " " + url + " " + text + " " + num_to_text(x1) + " " +
                   num_to_text(y1) + " " + num_to_text(x2) + " " + num_to_text(y2));
}

void HeadlessPlatform::analytics_start(const std::string& tracking_id, bool dry_run) {
  emit("analytics start " + tracking_id + " " + (dry_run ? "1" : "0"));
}

void HeadlessPlatform::analytics_screen(const std::string& name) { emit("analytics screen " + name); }

void HeadlessPlatform::analytics_event(const std::string& category, const std::string& action) {
  emit("analytics event " + category + " " + action);
}

void HeadlessPlatform::message(const std::string& text) {
  // One message can be open at a time. A second is recorded as dropped and does not reach
  // messages_ or the trace.
  if (message_open_) {
    calls_.push_back("message dropped " + text);
    return;
  }
  message_open_ = true;
  messages_.push_back(text);
  emit("message " + text);
}

void HeadlessPlatform::debug(const std::string& text) {
  debug_.push_back(text);
  calls_.push_back("debug " + text);
  if (echo_) echo_(text);
}

void HeadlessPlatform::quit() {
  // Sets a flag and returns; nothing is shut down here.
  quit_ = true;
  calls_.push_back("quit");
}

void HeadlessPlatform::set_double_click_emulation(bool on) {
  double_click_ = on;
  calls_.push_back(std::string("double_click ") + (on ? "1" : "0"));
}

// ---- the bundle -----------------------------------------------------------------------

HeadlessBackend::HeadlessBackend(const AssetTable* assets, std::string data_dir)
    : renderer(assets), audio(assets), ini(std::move(data_dir)), notifications(async), http(async) {
  // The renderer's end_frame drives the other services: clock, audio and platform advance first,
  // then ini gets its turn. The callbacks hold this, so the bundle must stay at one address.
  renderer.set_on_end_frame([this] {
    clock.end_frame();
    audio.end_frame();
    platform.end_frame();
    ini.pump();
  });
  ini.set_debug([this](const std::string& text) { platform.debug(text); });
}

HeadlessBackend::~HeadlessBackend() {
  // The last writes finish while the platform that hears of them is still there.
  ini.flush();
  // Unhooks the callback before the members are destroyed, so ini can no longer call into
  // platform.
  ini.set_debug({});
}

Services HeadlessBackend::services() {
  // The pointers are borrowed from this bundle and must not be used after it is gone.
  Services s;
  s.renderer = &renderer;
  s.audio = &audio;
  s.ini = &ini;
  s.clock = &clock;
  s.notifications = &notifications;
  s.http = &http;
  s.platform = &platform;
  s.async = &async;
  return s;
}

void HeadlessBackend::set_trace(TraceFn fn) {
  audio.set_trace(fn);
  notifications.set_trace(fn);
  http.set_trace(fn);
  platform.set_trace(fn);
  // Wrapping an empty fn would give ini a callback that looks set but has nothing to call, so the
  // hook is cleared instead.
  if (fn) {
    ini.set_on_write([fn](const std::string& section, const std::string& key, const std::string& value) {
      fn("ini " + section + " " + key + " " + value);
    });
  } else {
    ini.set_on_write({});
  }
}

void HeadlessBackend::attach(World& world) {
  // The trace function holds a reference to the world. Replace or clear it with set_trace before
  // the world is destroyed if the services go on being used.
  set_trace([&world](const std::string& line) { world.trace(line); });
}

}  // namespace rt
