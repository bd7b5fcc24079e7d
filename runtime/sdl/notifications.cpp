/*
 * Keeps the schedule of local notifications in memory and in a file, and reads the clock that
 * decides when they fall due. Scheduling and cancelling only change the list and mark it dirty;
 * the next poll, a flush or the destructor hands it to the file. The list stays sorted by due
 * time, and poll relies on that by taking entries from the front alone.
 */
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "rt/sdl_services.h"

namespace rt {
namespace {

constexpr const char* kScheduleFile = "notifications.ini";

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH entry would mean the current directory; it is skipped.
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
  // A DateTime counts in days, so the nanoseconds are divided down to a fraction of a day: half a
  // second adds 0.5 / 86400, about 0.0000058.
  return make_datetime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec) +
         static_cast<double>(ts.tv_nsec) / 1e9 / 86400.0;
}

FileNotifications::FileNotifications(std::string data_dir, const Clock& clock, Show show, TextSink debug)
    : dir_(std::move(data_dir)), clock_(clock), show_(std::move(show)), ini_(dir_) {
  if (debug) {
    ini_.set_debug(std::move(debug));
  } else {
    ini_.set_debug([](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
  }
  load();
}

FileNotifications::~FileNotifications() {
  if (dirty_) save();
}

std::string FileNotifications::file() const { return (std::filesystem::path(dir_) / kScheduleFile).string(); }

void FileNotifications::load() {
  ini_.open(kScheduleFile);
  schedule_ = read_schedule(*ini_.document());  // a damaged entry is dropped
  ini_.close();
}

bool FileNotifications::save() {
  // Cleared before the write, so a failed one is not repeated at every poll but waits for the next
  // change; saved_ keeps the failure for flush to report.
  dirty_ = false;
  ++writes_;
  ini_.open(kScheduleFile);
  ini_.replace_document(schedule_document(schedule_));
  saved_ = ini_.close();
  return saved_;
}

bool FileNotifications::flush() {
  if (dirty_) save();
  return ini_.flush() && saved_;
}

int FileNotifications::schedule(DateTime when, const std::string& title, const std::string& text,
                                const std::string& data) {
  ScheduledNotification n{take_notification_id(schedule_), when, title, text, data};
  // First to fire first; equal times keep the order of scheduling.
  auto& list = schedule_.list;
  // Finds the first entry strictly later: with 10, 20, 20 in the list, a new 15 goes before the
  // first 20 and a new 20 after the second.
  auto at = std::find_if(list.begin(), list.end(), [&](const ScheduledNotification& o) { return o.when > when; });
  list.insert(at, n);
  dirty_ = true;
  return n.id;
}

std::vector<ScheduledNotification> FileNotifications::scheduled() const { return schedule_.list; }

void FileNotifications::cancel(int id) {
  auto& list = schedule_.list;
  auto it = std::find_if(list.begin(), list.end(), [&](const ScheduledNotification& n) { return n.id == id; });
  // An unknown id leaves the schedule clean, so it causes no write.
  if (it == list.end()) return;
  list.erase(it);
  dirty_ = true;
}

std::vector<AsyncEvent> FileNotifications::poll() {
  ini_.pump();
  std::vector<AsyncEvent> out;
  auto& list = schedule_.list;
  const DateTime now = clock_.now();
  std::vector<ScheduledNotification> due;
  while (!list.empty() && list.front().when <= now) {
    due.push_back(std::move(list.front()));
    list.erase(list.begin());
    dirty_ = true;
  }
  // The due entries have left the list and the change is handed over before any show_ runs; show_
  // may therefore schedule or cancel without disturbing the loop below, which walks its own copy.
  if (dirty_) save();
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
    // The grandchild loses its parent at once and is reaped by the system, so the game waits only
    // for the short-lived middle child and collects no zombies.
    if (fork() == 0) {
      // The "--" ends the options, so a title starting with a dash is still read as text.
      const char* argv[] = {"notify-send", "--app-name=Zubbo", "--", title.c_str(), text.c_str(), nullptr};
      execvp(argv[0], const_cast<char* const*>(argv));
      // _exit skips the exit handlers and stream buffers copied from the game, which must not run
      // twice.
      _exit(127);
    }
    _exit(0);
  }
  int st = 0;
  waitpid(child, &st, 0);
  return true;
}

}  // namespace rt
