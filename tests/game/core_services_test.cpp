// What `general` does with the phone's services: the daily reminders, the version check,
// the notification answers and the analytics start.
#include <algorithm>

#include "core/globals.h"
#include "core_fixture.h"

namespace {

using core_test::Game;

// Checked against the request a launch sends and used as the key for queued answers, so it must
// equal the game's address character for character.
const std::string kVersionUrl = "https://zubbo.example.org/zubbo/version.php";

// Keeps the order of the backend's list, which the tests below rely on when they index a reminder
// by day. The entries are copies, so later cancelling does not change them.
std::vector<rt::ScheduledNotification> dailies(Game& g) {
  std::vector<rt::ScheduledNotification> out;
  for (const auto& n : g.hb().notifications.scheduled()) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (n.data.rfind("Daily_", 0) == 0) out.push_back(n);
  }
  return out;
}

// Five reminders at 20:00 on each of the next five days, whatever the hour of the launch.
TEST(CoreServices, RemindersAt20OnTheNextFiveDays) {
  struct Launch {
    int h, m, s;
  };
  // The hours sit on both sides of 20:00 and of midnight. Even a launch at 19:59:59 gets its first
  // reminder on the 27th, not one second later.
  const Launch launches[] = {{10, 0, 0},  {0, 0, 10},  {19, 59, 59}, {20, 0, 0},
                             {20, 30, 0}, {23, 30, 0}, {23, 59, 30}};
  for (const Launch& l : launches) {
    Game g;
    // Must come before the launch, which does the scheduling. February 2026 has 28 days, so the
    // third reminder falls on 1 March.
    g.hb().clock.set(rt::make_datetime(2026, 2, 26, l.h, l.m, l.s));  // the month turns too
    g.launch();
    const auto d = dailies(g);
    ASSERT_EQ(d.size(), 5u) << l.h << ":" << l.m;
    const rt::CivilTime days[] = {{2026, 2, 27, 20, 0, 0}, {2026, 2, 28, 20, 0, 0},
                                  {2026, 3, 1, 20, 0, 0},  {2026, 3, 2, 20, 0, 0},
                                  {2026, 3, 3, 20, 0, 0}};
    for (int i = 0; i < 5; ++i) {
      const rt::CivilTime c = rt::to_civil(d[static_cast<size_t>(i)].when);
      EXPECT_EQ(c.year, days[i].year);
      EXPECT_EQ(c.month, days[i].month) << l.h << ":" << l.m << " #" << i;
      EXPECT_EQ(c.day, days[i].day) << l.h << ":" << l.m << " #" << i;
      EXPECT_EQ(c.hour, 20);
      EXPECT_EQ(c.minute, 0);
      EXPECT_EQ(c.second, 0);
      const auto& n = d[static_cast<size_t>(i)];
      // The tag carries the reminder's own due time as text, which ties each entry to its day.
      EXPECT_EQ(n.data, "Daily_" + rt::num_to_text(n.when));
      EXPECT_EQ(n.title, "Hi))");
      EXPECT_EQ(n.text, "Don't forget about Zubbo");
    }
  }
}

TEST(CoreServices, RussianReminderText) {
  Game g;
  g.hb().platform.set_language("ru");
  g.launch();
  const auto d = dailies(g);
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0].title, "Привет))");
  EXPECT_EQ(d[0].text, "Не забывай про Zubbo");
}

// A launch cancels whatever earlier launches left, a pending new-version notice included.
TEST(CoreServices, TwoLaunchesLeaveFiveReminders) {
  Game g;
  g.launch();
  // Times count in days, so 0.1 is 2.4 hours: after the one-hour advance the notice is still
  // pending, and only a cancel can explain its absence.
  g.hb().notifications.schedule(g.hb().clock.now() + 0.1, "New version!", "x", "new_version");
  g.hb().clock.advance_seconds(3600);
  // The second launch replaces the world but keeps the same backend, so the first launch's
  // notifications are still there to be cancelled.
  g.launch();
  EXPECT_EQ(dailies(g).size(), 5u);
  EXPECT_EQ(g.hb().notifications.scheduled().size(), 5u);
}

TEST(CoreServices, ReminderScripts) {
  Game g;
  rt::World& w = g.launch();
  const rt::DateTime now = g.hb().clock.now();
  // Taken from the launch clock less 0.3 of a day (7 h 12 min), not from a reminder's own time, so
  // the lookup has to go by day.
  const std::string day2 = game::datetime_text(rt::date_inc_day(now, 2) - 0.3);
  EXPECT_TRUE(game::push_day_exists(w, day2));
  EXPECT_FALSE(game::push_day_exists(w, game::datetime_text(now)));  // never today
  EXPECT_FALSE(game::push_day_exists(w, "not a date"));
  g.hb().notifications.schedule(now + 1, "New version!", "x", "new_version");
  game::push_day_destroy(w, day2);
  EXPECT_EQ(dailies(g).size(), 4u);
  EXPECT_FALSE(game::push_day_exists(w, day2));
  EXPECT_EQ(g.hb().notifications.scheduled().size(), 5u);  // the notice is no daily one
  // Unlike the removal of one day, this also takes the new-version notice.
  game::push_day_destroy_all(w);
  EXPECT_TRUE(g.hb().notifications.scheduled().empty());
}

TEST(CoreServices, VersionRequestAndAnalyticsAtLaunch) {
  Game g;
  g.launch();
  const auto& reqs = g.hb().http.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].url, kVersionUrl);
  // The kept id is what later tells this request's answer from others.
  EXPECT_EQ(g.general().get, reqs[0].id);
  const auto& calls = g.hb().platform.calls();
  auto at = [&](const std::string& prefix) {
    return std::find_if(calls.begin(), calls.end(),
                        [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  };
  // Both must be found before the order is compared: a missing screen call would give end(), and
  // the comparison would still pass.
  ASSERT_NE(at("analytics start ZB-0000 0"), calls.end());
  ASSERT_NE(at("analytics screen GameStart"), calls.end());
  EXPECT_LT(at("analytics start"), at("analytics screen"));
}

// One answer to the version request and its expected effect. A null `saved` means that neither a
// save nor a notice may follow.
struct VersionCase {
  const char* name;
  std::string body;
  int status, http_status;
  bool own_id;
  double want_version;  // after the answer
  const char* saved;    // "version" written, or null
};

TEST(CoreServices, VersionAnswers) {
  // The answer counts to two decimals before it is compared with 100: 100.996 becomes 101 and is
  // news, 100.004 becomes 100 and is not. Text that is not wholly a finite number is ignored,
  // apart from blanks around it.
  const VersionCase cases[] = {
      {"same", "100", 0, 200, true, 100, nullptr},
      {"lower", "99", 0, 200, true, 100, nullptr},
      {"higher", "101", 0, 200, true, 101, "101"},
      {"blanks", "  102\n", 0, 200, true, 102, "102"},
      {"fraction", "101.5", 0, 200, true, 101.5, "101.50"},
      {"rounded", "101.004", 0, 200, true, 101, "101"},
      {"rounded up", "100.996", 0, 200, true, 101, "101"},
      {"too small to count", "100.004", 0, 200, true, 100, nullptr},
      {"other request", "150", 0, 200, false, 100, nullptr},
      {"failed", "150", -1, 0, true, 100, nullptr},
      {"not found", "150", 0, 404, true, 100, nullptr},
      {"a page", "<html>150</html>", 0, 200, true, 100, nullptr},
      {"trailing text", "150abc", 0, 200, true, 100, nullptr},
      {"empty", "", 0, 200, true, 100, nullptr},
      {"nan", "nan", 0, 200, true, 100, nullptr},
      {"infinite", "1e999", 0, 200, true, 100, nullptr},
  };
  for (const VersionCase& c : cases) {
    Game g;
    g.launch();
    const int id = g.general().get;
    rt::AsyncEvent e;
    e.kind = rt::AsyncEvent::Kind::Http;
    // Any id other than the kept one will do; a good body under it must still be ignored.
    e.id = c.own_id ? id : id + 7;
    e.status = c.status;
    e.http_status = c.http_status;
    e.result = c.body;
    // The event is only queued here; the next frame delivers it.
    g.hb().async.push(e);
    const rt::DateTime now = g.hb().clock.now();
    g.run(1);
    EXPECT_DOUBLE_EQ(g.general().version, c.want_version) << c.name;
    const auto& sched = g.hb().notifications.scheduled();
    const auto notice = std::find_if(sched.begin(), sched.end(), [](const auto& n) {
      return n.data == "new_version";
    });
    std::vector<std::string> versions;
    for (const auto& w : g.writes) {
      if (w.key == "version") versions.push_back(w.value);
    }
    if (c.saved == nullptr) {
      EXPECT_TRUE(versions.empty()) << c.name;
      EXPECT_EQ(notice, sched.end()) << c.name;
      continue;
    }
    // Comparing the whole list also proves that the version was written just once.
    EXPECT_EQ(versions, std::vector<std::string>{c.saved}) << c.name;
    ASSERT_NE(notice, sched.end()) << c.name;
    EXPECT_EQ(notice->title, "New version!");
    EXPECT_EQ(notice->text, "New version of the Zubbo is available now.");
    // The notice is due two hours after the answer; the tolerance, in days, is under a tenth of a
    // millisecond.
    EXPECT_NEAR(notice->when, rt::date_inc_hour(now, 2), 1e-9) << c.name;
  }
}

// A newer version is saved once and announced once over all launches.
TEST(CoreServices, NewVersionAnnouncedOnce) {
  // The shared folder carries the saved version from launch to launch, while each Game starts with
  // a new backend and no notifications.
  const std::string dir = core_test::fresh_dir();
  int notices = 0;
  for (int launch = 0; launch < 3; ++launch) {
    Game g(dir);
    // Queued before the launch, which sends the request. The third decimal does not fit the
    // two-decimal save, so an unrounded comparison could find the same answer newer each time.
    g.hb().http.queue_answer(kVersionUrl, {"101.005", 0, 200});
    g.launch();
    g.run(2);
    for (const auto& n : g.hb().notifications.scheduled()) notices += n.data == "new_version";
  }
  EXPECT_EQ(notices, 1);
}

TEST(CoreServices, NotificationAnswers) {
  Game g;
  g.launch();
  g.hb().notifications.fail("no permission");
  g.run(1);
  const auto& dbg = g.hb().platform.debug_lines();
  EXPECT_NE(std::find(dbg.begin(), dbg.end(), "error=no permission"), dbg.end());
  EXPECT_TRUE(g.hb().platform.urls().empty());

  g.hb().notifications.registered("reg-42");
  g.run(1);
  EXPECT_EQ(game::globals().reg_id, "reg-42");
  EXPECT_TRUE(g.hb().platform.urls().empty());

  // A daily reminder opened changes nothing.
  g.hb().notifications.fire(dailies(g)[0].id);
  g.run(1);
  EXPECT_TRUE(g.hb().platform.urls().empty());

  // The new-version notice opens the store link.
  const int id = g.hb().notifications.schedule(g.hb().clock.now(), "New version!", "x", "new_version");
  g.hb().notifications.fire(id);
  g.run(1);
  // The list of opened links is cumulative, so equality also shows that the earlier answers added
  // none.
  EXPECT_EQ(g.hb().platform.urls(), std::vector<std::string>{g.world().settings.store_link});

  // A registration that carries "new_version" as its id opens nothing.
  g.hb().notifications.registered("new_version");
  g.run(1);
  EXPECT_EQ(g.hb().platform.urls().size(), 1u);
}

}  // namespace
