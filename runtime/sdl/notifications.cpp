#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "rt/ini_file.h"
#include "rt/num.h"
#include "rt/sdl_services.h"

namespace rt {
namespace {

constexpr const char* kScheduleFile = "notifications.ini";

// A date-time as text that reads back to the same number.
std::string exact(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    std::string p = dir + "/" + program;
    if (access(p.c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

DateTime LocalClock::now() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return make_datetime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec) +
         static_cast<double>(ts.tv_nsec) / 1e9 / 86400.0;
}

FileNotifications::FileNotifications(std::string data_dir, const Clock& clock, Show show)
    : dir_(std::move(data_dir)), clock_(clock), show_(std::move(show)) {
  load();
}

std::string FileNotifications::file() const { return (std::filesystem::path(dir_) / kScheduleFile).string(); }

// The file: [schedule] count, next_id; then sections "0" ... "count-1" with id, when
// (exact), title, text and data, first to fire first.
void FileNotifications::load() {
  IniFile ini(dir_);
  ini.open(kScheduleFile);
  int count = static_cast<int>(ini.read_real("schedule", "count", 0));
  next_id_ = std::max(1, static_cast<int>(ini.read_real("schedule", "next_id", 1)));
  for (int i = 0; i < count; ++i) {
    std::string s = std::to_string(i);
    ScheduledNotification n;
    n.id = static_cast<int>(ini.read_real(s, "id", 0));
    std::string when = ini.read_string(s, "when", "");
    char* end = nullptr;
    n.when = std::strtod(when.c_str(), &end);
    if (n.id <= 0 || when.empty() || *end != '\0') continue;  // a damaged entry is dropped
    n.title = ini.read_string(s, "title", "");
    n.text = ini.read_string(s, "text", "");
    n.data = ini.read_string(s, "data", "");
    next_id_ = std::max(next_id_, n.id + 1);
    list_.push_back(std::move(n));
  }
  ini.close();
}

bool FileNotifications::save() const {
  IniFile ini(dir_);
  ini.open(kScheduleFile);
  ini.write_real("schedule", "count", static_cast<double>(list_.size()));
  ini.write_real("schedule", "next_id", next_id_);
  for (size_t i = 0; i < list_.size(); ++i) {
    const ScheduledNotification& n = list_[i];
    std::string s = std::to_string(i);
    ini.write_real(s, "id", n.id);
    ini.write_string(s, "when", exact(n.when));
    ini.write_string(s, "title", n.title);
    ini.write_string(s, "text", n.text);
    ini.write_string(s, "data", n.data);
  }
  bool ok = ini.close();
  if (!ok) std::fprintf(stderr, "zubbo: cannot write %s\n", file().c_str());
  return ok;
}

int FileNotifications::schedule(DateTime when, const std::string& title, const std::string& text,
                                const std::string& data) {
  ScheduledNotification n{next_id_++, when, title, text, data};
  // First to fire first; equal times keep the order of scheduling.
  auto at = std::find_if(list_.begin(), list_.end(), [&](const ScheduledNotification& o) { return o.when > when; });
  list_.insert(at, n);
  save();
  return n.id;
}

std::vector<ScheduledNotification> FileNotifications::scheduled() const { return list_; }

void FileNotifications::cancel(int id) {
  auto it = std::find_if(list_.begin(), list_.end(), [&](const ScheduledNotification& n) { return n.id == id; });
  if (it == list_.end()) return;
  list_.erase(it);
  save();
}

std::vector<AsyncEvent> FileNotifications::poll() {
  std::vector<AsyncEvent> out;
  if (list_.empty() || list_.front().when > clock_.now()) return out;
  DateTime now = clock_.now();
  std::vector<ScheduledNotification> due;
  while (!list_.empty() && list_.front().when <= now) {
    due.push_back(list_.front());
    list_.erase(list_.begin());
  }
  save();
  for (const ScheduledNotification& n : due) {
    if (show_) show_(n);
    AsyncEvent e;
    e.kind = AsyncEvent::Kind::Notification;
    e.id = n.id;
    e.status = 1;
    e.type = "local";
    e.data = n.data;
    out.push_back(std::move(e));
  }
  return out;
}

bool FileNotifications::notify_desktop(const std::string& title, const std::string& text) {
  static const bool available = on_path("notify-send");
  if (!available) return false;
  // Run detached: a child that starts the program and leaves at once, reaped here.
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (fork() == 0) {
      const char* argv[] = {"notify-send", "--app-name=Zubbo", "--", title.c_str(), text.c_str(), nullptr};
      execvp(argv[0], const_cast<char* const*>(argv));
      _exit(127);
    }
    _exit(0);
  }
  int st = 0;
  waitpid(child, &st, 0);
  return true;
}

}  // namespace rt
