// What `general` asks of the phone at launch: the version check, the daily reminders,
// the analytics start; and its answers to the HTTP and notification events.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "core/general_internal.h"
#include "core/globals.h"

namespace game {

namespace {

constexpr std::string_view kDailyPrefix = "Daily_";

// The date-time a daily reminder's data names, if it names one.
std::optional<double> daily_date(const std::string& data) {
  const size_t at = data.find(kDailyPrefix);
  if (at == std::string::npos) return std::nullopt;
  std::string rest = data;
  rest.erase(at, kDailyPrefix.size());
  return rt::text_to_num(rest);
}

}  // namespace

std::string exact_number_text(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (res.ec != std::errc()) return rt::num_to_text(v);
  return std::string(buf, res.ptr);
}

// ---- version check ----

void send_version_request(General& g) {
  rt::World& w = g.world();
  g.get = w.http().get(w.settings.version_host + "/zubbo/version.php");
}

void version_answer(General& g, const rt::AsyncEvent& e) {
  if (e.id != g.get || e.status != 0) return;
  if (e.http_status != 0 && (e.http_status < 200 || e.http_status > 299)) return;
  const std::optional<double> answer = rt::text_to_num(e.result);
  if (!answer) return;  // not wholly a number: as good as no answer
  // Stored with two decimals, so compared with two decimals.
  const double r = std::round(*answer * 100) / 100;
  if (!std::isfinite(r) || !rt::gt(r, g.version)) return;
  rt::World& w = g.world();
  g.version = r;
  save_version(w);
  w.notifications().schedule(rt::date_inc_hour(w.clock().now(), 2), "New version!",
                             "New version of the Zubbo is available now.", "new_version");
}

// ---- notification answers ----

void notification_answer(General& g, const rt::AsyncEvent& e) {
  rt::World& w = g.world();
  if (e.status == 0) {
    w.platform().debug("error=" + e.error);
    return;
  }
  if (e.type == "register") {
    globals().reg_id = e.data;
    return;
  }
  // Only the new-version notice leads anywhere, and always to our own store link.
  if (e.type == "local" && e.data == "new_version") w.platform().open_url(w.settings.store_link);
}

// ---- analytics ----

void start_analytics(General& g) {
  rt::World& w = g.world();
  w.platform().analytics_start(w.settings.analytics_id, false);
  w.platform().analytics_screen("GameStart");
}

// ---- daily reminders ----

bool push_day_exists(rt::World& w, const std::string& date) {
  const std::optional<double> day = rt::text_to_num(date);
  if (!day) return false;
  for (const rt::ScheduledNotification& n : w.notifications().scheduled()) {
    const std::optional<double> d = daily_date(n.data);
    if (d && rt::date_same_day(*d, *day)) return true;
  }
  return false;
}

void push_day_destroy(rt::World& w, const std::string& date) {
  const std::optional<double> day = rt::text_to_num(date);
  if (!day) return;
  for (const rt::ScheduledNotification& n : w.notifications().scheduled()) {
    const std::optional<double> d = daily_date(n.data);
    if (d && rt::date_same_day(*d, *day)) w.notifications().cancel(n.id);
  }
}

void push_day_destroy_all(rt::World& w) {
  for (const rt::ScheduledNotification& n : w.notifications().scheduled()) {
    w.notifications().cancel(n.id);
  }
}

void schedule_reminders(General& g) {
  rt::World& w = g.world();
  if (w.platform().language() == "ru") {
    g.title = "Привет))";
    g.text = "Не забывай про Zubbo";
  } else {
    g.title = "Hi))";
    g.text = "Don't forget about Zubbo";
  }
  push_day_destroy_all(w);
  const rt::DateTime now = w.clock().now();
  // The exact text of tomorrow: two decimals would name the day after near midnight.
  const std::string tomorrow = datetime_text(rt::date_inc_day(now, 1));
  if (push_day_exists(w, tomorrow)) return;
  rt::DateTime when = rt::date_inc_day(rt::date_today_at(now, 20, 0, 0), 1);
  for (int i = 0; i < 5; ++i) {
    w.notifications().schedule(when, g.title, g.text,
                               std::string(kDailyPrefix) + rt::num_to_text(when));
    when = rt::date_inc_day(when, 1);
  }
}

}  // namespace game
