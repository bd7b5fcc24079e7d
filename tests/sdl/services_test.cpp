// The desktop services that need no window: the notification schedule, the settings file,
// the save file's atomic write under a real kill, the language code.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "rt/datetime.h"
#include "rt/ini_file.h"
#include "rt/sdl_services.h"

namespace {

namespace fs = std::filesystem;

// Time stands still until a test assigns t. A notifier built earlier has to see the new value, so
// it must read the time through this object instead of keeping a copy from its construction.
class FixedClock final : public rt::Clock {
 public:
  rt::DateTime now() const override { return t; }
  rt::DateTime t = rt::make_datetime(2026, 3, 1, 10, 0, 0);
};

// A new folder for each object, removed with its contents when the object goes. Declare it before
// the notifiers that write there: locals are destroyed in reverse order, so the folder outlives
// them.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X in place, so it needs a writable buffer. It returns a pointer
    // into tmpl, and path_ copies the text before tmpl is gone.
    std::string tmpl = (fs::temp_directory_path() / "zubbo_sdl_XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }
  void write(const std::string& name, const std::string& text) const {
    // The stream is a temporary: it closes at the end of the statement, so the whole text is in
    // the file before a test opens it.
    std::ofstream(fs::path(path_) / name) << text;
  }

 private:
  std::string path_;
};

// ---- notifications ----

TEST(FileNotifications, ScheduleSurvivesARestartAndCanBeCancelledThere) {
  TempDir dir;
  FixedClock clock;
  // A third has no finite decimal or binary form. If the file kept too few digits, the date read
  // back would differ and the exact comparison below would fail.
  const rt::DateTime first = rt::date_today_at(clock.t, 20, 0, 0) + 1.0 / 3;  // not a round number
  std::vector<int> ids;
  {
    // Neither poll nor flush is called in this block, so the entries must have reached the file by
    // the time the destructor has run.
    rt::FileNotifications n(dir.path(), clock);
    // The latest of the three goes in first. The next launch must list it last, which shows that
    // the order comes from the dates and not from the calls or the ids.
    ids.push_back(n.schedule(first + 2, "Hi))", "Don't forget about Zubbo", "Daily_b"));
    ids.push_back(n.schedule(first, "Привет))", "Не забывай про Zubbo", "Daily_a"));
    ids.push_back(n.schedule(first + 1, "New version!", "New version of the Zubbo is available now.", "new_version"));
  }
  {
    rt::FileNotifications n(dir.path(), clock);  // the next launch
    auto list = n.scheduled();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].data, "Daily_a");  // first to fire first
    EXPECT_EQ(list[0].title, "Привет))");
    EXPECT_EQ(list[0].text, "Не забывай про Zubbo");
    EXPECT_EQ(list[0].when, first);  // exactly
    EXPECT_EQ(list[1].data, "new_version");
    EXPECT_EQ(list[2].data, "Daily_b");
    EXPECT_EQ(list[2].id, ids[0]);
    // Cancelling during a walk of the list, as the reminder scripts do.
    for (const auto& s : n.scheduled()) {
      // rfind with position 0 can match only at the start, so this is a prefix test: Daily_a and
      // Daily_b go, new_version stays.
      if (s.data.rfind("Daily_", 0) == 0) n.cancel(s.id);
    }
    // Two of the three old ids have just been freed, so handing out the lowest free id would fail
    // here.
    int fresh = n.schedule(first + 5, "t", "x", "d");
    for (int id : ids) EXPECT_NE(fresh, id);  // ids are not reused across launches
  }
  rt::FileNotifications n(dir.path(), clock);
  auto list = n.scheduled();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].data, "new_version");
  EXPECT_EQ(list[1].data, "d");
}

TEST(FileNotifications, DueOnesAreAnsweredOnceAndLeaveTheSchedule) {
  TempDir dir;
  FixedClock clock;
  std::vector<std::string> shown;
  rt::FileNotifications n(dir.path(), clock, [&](const rt::ScheduledNotification& s) { shown.push_back(s.title); });
  int soon = n.schedule(clock.t + 1.0 / 24, "New version!", "text", "new_version");
  n.schedule(clock.t + 1, "Hi))", "text", "Daily_x");
  EXPECT_TRUE(n.poll().empty());
  // The clock passes the entry at 1/24 and stays short of the one at 1, so exactly one is due.
  clock.t += 2.0 / 24;
  auto due = n.poll();
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].kind, rt::AsyncEvent::Kind::Notification);
  EXPECT_EQ(due[0].id, soon);
  EXPECT_EQ(due[0].status, 1);
  EXPECT_EQ(due[0].type, "local");
  EXPECT_EQ(due[0].data, "new_version");
  EXPECT_EQ(shown, std::vector<std::string>{"New version!"});
  EXPECT_TRUE(n.poll().empty());
  // n is still alive and was never flushed, so poll itself must have written the removal to the
  // file.
  rt::FileNotifications again(dir.path(), clock);
  ASSERT_EQ(again.scheduled().size(), 1u);
  EXPECT_EQ(again.scheduled()[0].data, "Daily_x");
}

TEST(FileNotifications, DamagedScheduleFileGivesWhatItCanRead) {
  TempDir dir;
  FixedClock clock;
  // count promises three entries and two are there. The second has a word for its date and is
  // dropped alone. next_id is still honoured: the new entry gets 9, not 5, the number after the
  // highest id read.
  dir.write("notifications.ini",
            "[schedule]\ncount=3\nnext_id=9\n[0]\nid=4\nwhen=46000.5\ndata=a\n[1]\nid=5\nwhen=soon\ndata=b\n");
  rt::FileNotifications n(dir.path(), clock);
  auto list = n.scheduled();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, 4);
  EXPECT_EQ(list[0].data, "a");
  EXPECT_EQ(n.schedule(clock.t + 1, "t", "x", "d"), 9);
}

// Every number of the file is checked: ids stay in range (and never overflow), dates are
// dates, and "count" is no promise: a huge one costs nothing.
TEST(FileNotifications, NumbersOfTheFileAreCheckedAndBounded) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> kept;  // data of the entries read, in order
  };
  // A valid date line shared by the cases about ids and counts, so that a dropped entry can be
  // blamed only on the number under test.
  const std::string ok = "when=46000.5\n";
  // Of the six ids in the range case only 7 is kept: 2147483647 and 1e10 are too high, -3 and 0
  // too low, 2.5 is not whole. 2147483646 is still accepted. Where an id comes twice, the first
  // entry wins.
  const std::vector<Case> cases = {
      {"next_id at the top", "[schedule]\nnext_id=2147483647\n[0]\nid=3\n" + ok + "data=a\n", {"a"}},
      {"an id at the top", "[schedule]\nnext_id=5\n[0]\nid=2147483646\n" + ok + "data=a\n", {"a"}},
      {"ids out of range",
       "[0]\nid=2147483647\n" + ok + "data=a\n[1]\nid=1e10\n" + ok + "data=b\n[2]\nid=-3\n" + ok +
           "data=c\n[3]\nid=0\n" + ok + "data=d\n[4]\nid=2.5\n" + ok + "data=e\n[5]\nid=7\n" + ok + "data=f\n",
       {"f"}},
      {"a huge count", "[schedule]\ncount=2147483647\nnext_id=1e10\n[0]\nid=1\n" + ok + "data=a\n", {"a"}},
      {"no dates",
       "[0]\nid=1\nwhen=inf\ndata=a\n[1]\nid=2\nwhen=1e400\ndata=b\n[2]\nid=3\nwhen=-5\ndata=c\n"
       "[3]\nid=4\nwhen=nan\ndata=d\n[4]\nid=5\nwhen=\ndata=e\n[5]\nid=6\nwhen=46000.5x\ndata=f\n",
       {}},
      {"one id twice", "[0]\nid=4\n" + ok + "data=a\n[1]\nid=4\n" + ok + "data=b\n", {"a"}},
      {"out of order", "[0]\nid=1\nwhen=46002\ndata=late\n[1]\nid=2\nwhen=46001\ndata=early\n", {"early", "late"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    FixedClock clock;
    dir.write("notifications.ini", c.file);
    std::vector<std::string> debug;
    rt::FileNotifications n(dir.path(), clock, {}, [&](const std::string& t) { debug.push_back(t); });
    std::vector<std::string> kept;
    std::set<int> ids;
    for (const auto& s : n.scheduled()) {
      kept.push_back(s.data);
      ids.insert(s.id);
    }
    EXPECT_EQ(kept, c.kept);
    // Fresh ids keep clear of the ones in use and of the top of the range, also when
    // they have run out.
    for (int i = 0; i < 3; ++i) {
      // With 2147483646 already taken or next_id at the top, counting upwards has no room left, so
      // schedule must come back to free lower ids.
      const int id = n.schedule(clock.t + 1 + i, "t", "x", "new");
      EXPECT_GE(id, 1);
      EXPECT_LE(id, rt::kMaxNotificationId);
      std::set<int> now;
      for (const auto& s : n.scheduled()) now.insert(s.id);
      // A set drops duplicates, so the sizes agree only if no two entries share an id.
      EXPECT_EQ(now.size(), n.scheduled().size());
    }
    EXPECT_TRUE(n.flush());
    rt::FileNotifications again(dir.path(), clock);
    // The three fresh entries join what was kept: 1 + 3 = 4 for the ids out of range, 0 + 3 = 3
    // for the bad dates.
    EXPECT_EQ(again.scheduled().size(), c.kept.size() + 3);
    // Unusable entries are dropped without a message.
    EXPECT_TRUE(debug.empty());
  }
}

// Start-up cancels every scheduled notification and schedules five: with thousands in the
// file that is one pass and one write, not a rewrite of the file for each cancel.
TEST(FileNotifications, CancellingThousandsWritesTheFileOnce) {
  TempDir dir;
  FixedClock clock;
  std::string file = "[schedule]\ncount=5000\nnext_id=5001\n";
  for (int i = 0; i < 5000; ++i) {
    file += "[" + std::to_string(i) + "]\nid=" + std::to_string(i + 1) + "\nwhen=" + std::to_string(46100 + i) +
            "\ntitle=Hi))\ntext=Don't forget\ndata=Daily_" + std::to_string(46100 + i) + "\n";
  }
  dir.write("notifications.ini", file);
  rt::FileNotifications n(dir.path(), clock);
  ASSERT_EQ(n.scheduled().size(), 5000u);
  for (const auto& s : n.scheduled()) n.cancel(s.id);
  for (int d = 1; d <= 5; ++d) n.schedule(clock.t + d, "Hi))", "Don't forget", "Daily_" + std::to_string(d));
  // 5000 cancels and five schedules have changed only memory so far. The first poll writes them
  // all at once, and the second finds nothing changed and does not write.
  EXPECT_EQ(n.writes(), 0);
  EXPECT_TRUE(n.poll().empty());
  EXPECT_EQ(n.writes(), 1);
  EXPECT_TRUE(n.poll().empty());
  EXPECT_EQ(n.writes(), 1);
  EXPECT_TRUE(n.flush());
  rt::FileNotifications again(dir.path(), clock);
  EXPECT_EQ(again.scheduled().size(), 5u);
}

// A schedule or settings file that is a folder or a FIFO: one line naming it, the
// defaults, no hang, and the file kept as it is.
TEST(DataFiles, ScheduleOrSettingsThatCannotBeReadGiveTheDefaults) {
  ::alarm(20);  // a read that blocks would hang here: end the test run instead
  // kind is a std::string so that the comparison below is of text, not of pointers.
  for (const std::string kind : {"folder", "fifo"}) {
    SCOPED_TRACE(kind);
    TempDir dir;
    FixedClock clock;
    for (const char* name : {"notifications.ini", "settings.ini"}) {
      const fs::path p = fs::path(dir.path()) / name;
      if (kind == "fifo") {
        ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
      } else {
        fs::create_directory(p);
      }
    }
    std::vector<std::string> debug;
    {
      rt::FileNotifications n(dir.path(), clock, {}, [&](const std::string& t) { debug.push_back(t); });
      EXPECT_TRUE(n.scheduled().empty());
      n.schedule(clock.t + 1, "t", "x", "d");
      n.poll();
      // The new entry has nowhere to be saved, and flush must report that.
      EXPECT_FALSE(n.flush());
    }
    // Checked after the block, so the destructor is covered too: loading, poll, flush and
    // destruction together may give one line.
    ASSERT_EQ(debug.size(), 1u);
    EXPECT_NE(debug[0].find("notifications.ini"), std::string::npos) << debug[0];
    std::ostringstream err;
    const rt::Settings s = rt::load_settings(dir.path(), err);
    EXPECT_EQ(s.version_host, rt::Settings{}.version_host);
    const std::string said = err.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("settings.ini"), std::string::npos) << said;
    // A rename onto a FIFO would succeed and leave a regular file in its place, so this also
    // catches a save that replaced it.
    for (const char* name : {"notifications.ini", "settings.ini"})
      EXPECT_FALSE(fs::is_regular_file(fs::path(dir.path()) / name)) << name;
  }
  ::alarm(0);
}

// ---- settings ----

TEST(Settings, FileGivesValuesAndEveryProblemOneLine) {
  const rt::Settings def;
  struct Case {
    const char* what;
    const char* file;  // null: no file
    std::string version_host, store_link, analytics_id, collector;
    int lines;
  };
  // A missing key takes its default silently, but a missing file or section costs one line. A
  // plain http address also costs one line and falls back alone: ZB-8 beside it is still taken.
  const Case cases[] = {
      {"no file", nullptr, def.version_host, def.store_link, def.analytics_id, "", 1},
      {"no section", "version_host=https://a.example\n", def.version_host, def.store_link, def.analytics_id, "", 1},
      {"all keys",
       "[settings]\nversion_host=https://v.example\nstore_link=https://s.example/zubbo\nanalytics_id=ZB-42\n"
       "analytics_collector=https://c.example/collect\n",
       "https://v.example", "https://s.example/zubbo", "ZB-42", "https://c.example/collect", 0},
      {"some keys", "[settings]\nanalytics_id=ZB-7\n", def.version_host, def.store_link, "ZB-7", "", 0},
      {"plain http host", "[settings]\nversion_host=http://v.example\nanalytics_id=ZB-8\n", def.version_host,
       def.store_link, "ZB-8", "", 1},
      {"plain http collector", "[settings]\nanalytics_collector=http://c.example\n", def.version_host, def.store_link,
       def.analytics_id, "", 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.file) dir.write("settings.ini", c.file);
    std::ostringstream err;
    rt::Settings s = rt::load_settings(dir.path(), err);
    EXPECT_EQ(s.version_host, c.version_host) << c.what;
    EXPECT_EQ(s.store_link, c.store_link) << c.what;
    EXPECT_EQ(s.analytics_id, c.analytics_id) << c.what;
    EXPECT_EQ(s.analytics_collector, c.collector) << c.what;
    std::string text = err.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines) << c.what << ": " << text;
    // Can fail only in the case without a file, where loading must not create one.
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "settings.ini") && !c.file) << "defaults are written nowhere";
  }
}

// ---- the save file under a kill ----

TEST(IniFileKill, KillBetweenTemporaryFileAndRenameKeepsTheOldFile) {
  TempDir dir;
  {
    rt::IniFile ini(dir.path());
    ini.open("info.ini");
    ini.write_real("main", "candys", 120);
    ini.write_real("main", "level", 7);
    ASSERT_TRUE(ini.close());
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rt::IniFile ini(dir.path());
    // The hook must be set before close, which does the writing. SIGKILL cannot be caught and runs
    // no destructors, so nothing can finish or tidy up the save afterwards.
    ini.set_before_rename([] {
      kill(getpid(), SIGKILL);
      return true;
    });
    ini.open("info.ini");
    ini.write_real("main", "candys", 999);
    ini.close();
    // Were the hook not called, _exit would keep the child from running the rest of the tests, and
    // the parent would see a normal exit and fail.
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  rt::IniFile ini(dir.path());
  ini.open("info.ini");
  // 120 means the old file is whole. 999 would mean the new one got through, and -1 that the key
  // was lost.
  EXPECT_EQ(ini.read_real("main", "candys", -1), 120);
  EXPECT_EQ(ini.read_real("main", "level", -1), 7);
  ini.close();
}

// ---- analytics without a collector ----

TEST(DesktopPlatform, AnalyticsWithoutACollectorGoToTheLog) {
  TempDir dir;
  rt::DesktopPlatform platform(dir.path(), rt::Settings{}, nullptr, nullptr);
  platform.analytics_start("ZB-0000", false);
  platform.analytics_screen("GameStart");
  platform.analytics_event("Menu", "Music");
  // platform is still alive, so each line must reach the file as it is logged, not at shutdown.
  std::ifstream log(fs::path(dir.path()) / "analytics.log");
  std::vector<std::string> tails;
  for (std::string line; std::getline(log, line);) tails.push_back(line.substr(line.find(' ') + 1));  // after the time
  EXPECT_EQ(tails, (std::vector<std::string>{"ZB-0000 start", "ZB-0000 screenview cd=GameStart",
                                             "ZB-0000 event ec=Menu ea=Music"}));
}

// ---- language ----

TEST(DesktopPlatform, LanguageCodeOfALocale) {
  // The code is the part before the underscore or hyphen, in lower case. C, POSIX and an empty
  // locale name no language and give en, also with an encoding after C.
  const std::pair<const char*, const char*> cases[] = {
      {"ru_RU.UTF-8", "ru"}, {"ru", "ru"}, {"en-GB", "en"}, {"DE_de", "de"}, {"C", "en"},
      {"POSIX", "en"},       {"", "en"},   {"C.UTF-8", "en"},
  };
  for (auto [locale, code] : cases) EXPECT_EQ(rt::DesktopPlatform::language_of(locale), code) << locale;
}

}  // namespace
