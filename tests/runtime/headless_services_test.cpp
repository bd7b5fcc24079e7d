// The headless services: audio handles and pitch, notifications, HTTP answers, the
// platform's records, the clock, and the trace they give through a world.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "rt/headless.h"
#include "rt/world.h"

namespace {

// The fixture has one short sound and one music track, and gathers each line the audio service
// reports so that tests can compare exact wording and order.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flag in SoundInfo marks music. It decides the wording of the trace: false gives "sound
    // beep_so", true gives "music music2_so start".
    beep = assets.add_sound(rt::SoundInfo{"beep_so", false});
    track = assets.add_sound(rt::SoundInfo{"music2_so", true});
    audio.set_trace([this](const std::string& s) { trace.push_back(s); });
  }
  rt::AssetTable assets;
  rt::SoundId beep = 0, track = 0;
  rt::HeadlessAudio audio{&assets};
  std::vector<std::string> trace;
};

TEST_F(AudioTest, HandlesAreUniqueAndNeverNone) {
  std::set<rt::SoundHandle> seen;
  for (int i = 0; i < 50; ++i) {
    // Odd passes play the short sound once and even ones loop the track, so both kinds draw from
    // the same supply of handles.
    const rt::SoundHandle h = audio.play(i % 2 ? beep : track, 10, i % 2 == 0);
    EXPECT_NE(h, rt::kNoHandle);
    EXPECT_NE(h, 0);  // "none" in the game's own fields is 0 as well
    EXPECT_TRUE(seen.insert(h).second) << h;
    // Ends a frame now and then, so uniqueness is tested across frames and not just within one.
    if (i % 7 == 0) audio.end_frame();
  }
}

TEST_F(AudioTest, LoopsPlayUntilStoppedAndOneShotsRunOut) {
  const rt::SoundHandle m = audio.play(track, 10, true);
  const rt::SoundHandle b = audio.play(beep, 10, false);
  // is_playing asks about a sound by its asset id, handle_playing about one particular play of it.
  EXPECT_TRUE(audio.is_playing(track));
  EXPECT_TRUE(audio.is_playing(beep));
  // One frame short of the limit the sound must still be playing. The end_frame after the check is
  // the one that finishes it, while the loop is not affected by the count.
  for (int i = 0; i < rt::HeadlessAudio::kOneShotFrames - 1; ++i) audio.end_frame();
  EXPECT_TRUE(audio.handle_playing(b));
  audio.end_frame();
  EXPECT_FALSE(audio.is_playing(beep));
  EXPECT_TRUE(audio.is_playing(track));
  audio.stop(track);
  EXPECT_FALSE(audio.is_playing(track));
  EXPECT_FALSE(audio.handle_playing(m));
  audio.stop(track);  // stopping what is not playing changes nothing and says nothing
  // The short sound ran out by itself and has no stop line, and the second stop of the track adds
  // none either.
  EXPECT_EQ(trace, (std::vector<std::string>{"music music2_so start", "sound beep_so", "music music2_so stop"}));
}

TEST_F(AudioTest, PitchActsOnlyOnAPlayingHandle) {
  const rt::SoundHandle m = audio.play(track, 10, true);
  audio.set_pitch(m, 2);
  EXPECT_EQ(audio.pitch(m), 2);
  struct Case {
    const char* name;
    rt::SoundHandle h;
  };
  audio.stop(track);
  // Three kinds of dead handle: the reserved none, one whose sound was stopped, and a number that
  // no play returned. In each case set_pitch must do nothing and report nothing.
  for (const Case& c : std::vector<Case>{{"none", rt::kNoHandle}, {"stopped", m}, {"never handed out", 777}}) {
    SCOPED_TRACE(c.name);
    trace.clear();
    audio.set_pitch(c.h, 0.7);
    EXPECT_TRUE(trace.empty());
  }
  EXPECT_EQ(audio.pitch(m), 2);  // the stopped track keeps the pitch it had
  // A new play of the track is a new handle at pitch 1.
  const rt::SoundHandle m2 = audio.play(track, 10, true);
  EXPECT_NE(m2, m);
  EXPECT_EQ(audio.pitch(m2), 1);
  trace.clear();
  audio.set_pitch(m2, 1.5);
  // The trace writes the pitch with two decimals, and names the sound instead of the handle.
  EXPECT_EQ(trace, (std::vector<std::string>{"pitch music2_so 1.50"}));
}

TEST(Notifications, CancelDuringTheWalkAndFireAnswers) {
  rt::HeadlessAsync async;
  rt::HeadlessNotifications n(async);
  std::vector<std::string> trace;
  n.set_trace([&](const std::string& s) { trace.push_back(s); });
  const rt::DateTime day = rt::make_datetime(2026, 3, 2, 20, 0, 0);
  std::vector<int> ids;
  // A DateTime counts days, so adding i moves the time by i whole days: Daily_0 is due on 2 March
  // at 20:00 and Daily_3 on 5 March.
  for (int i = 0; i < 4; ++i) ids.push_back(n.schedule(day + i, "Hi))", "text", "Daily_" + std::to_string(i)));
  // Half a day is twelve hours, so 20:00 becomes 08:00 on the next day, as the trace line shows.
  const int notice = n.schedule(day + 0.5, "New version!", "x", "new_version");
  EXPECT_EQ(trace.front(), "notify 2026-03-02T20:00:00 Daily_0");
  EXPECT_EQ(trace.back(), "notify 2026-03-03T08:00:00 new_version");

  // Walk first to last, cancelling every other one while walking.
  std::vector<std::string> walked;
  bool odd = false;
  // The walk must meet all five entries although three are cancelled on the way, so cancelling may
  // not disturb the list being walked.
  for (const rt::ScheduledNotification& s : n.scheduled()) {
    walked.push_back(s.data);
    // The flag flips before it is tested, so the first, third and fifth are cancelled: Daily_0,
    // Daily_2 and new_version.
    if ((odd = !odd)) n.cancel(s.id);
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"Daily_0", "Daily_1", "Daily_2", "Daily_3", "new_version"}));
  std::vector<std::string> left;
  for (const auto& s : n.scheduled()) left.push_back(s.data);
  EXPECT_EQ(left, (std::vector<std::string>{"Daily_1", "Daily_3"}));
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "cancel new_version"), 1);
  n.cancel(ids[0]);  // already gone: nothing
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "cancel Daily_0"), 1);

  // A cancelled notification cannot fire, and the attempt queues no event: only the three calls
  // after it appear in the poll.
  EXPECT_FALSE(n.fire(notice));
  ASSERT_TRUE(n.fire(ids[1]));
  n.fail("no permission");
  n.registered("reg-7");
  const std::vector<rt::AsyncEvent> got = async.poll();
  // Events come out in the order they were caused: the fired notification with status 1, the
  // failure with status 0 and its error text, then the registration.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, rt::AsyncEvent::Kind::Notification);
  EXPECT_EQ(got[0].id, ids[1]);
  EXPECT_EQ(got[0].status, 1);
  EXPECT_EQ(got[0].type, "local");
  EXPECT_EQ(got[0].data, "Daily_1");
  EXPECT_EQ(got[1].status, 0);
  EXPECT_EQ(got[1].error, "no permission");
  EXPECT_EQ(got[2].type, "register");
  EXPECT_EQ(got[2].data, "reg-7");
  // Firing used up Daily_1, which leaves Daily_3. The failure and the registration touch no
  // schedule.
  EXPECT_EQ(n.scheduled().size(), 1u);
  // The first poll took everything, so each event is delivered once.
  EXPECT_TRUE(async.poll().empty());
}

TEST(Http, AnswersQueuedByUrlOrGivenById) {
  rt::HeadlessAsync async;
  rt::HeadlessHttp http(async);
  // The fields are the result text, the status and the HTTP status. Two answers for one address
  // wait in line, and each request for it takes the next.
  http.queue_answer("https://v/version.php", {"101", 0, 200});
  http.queue_answer("https://v/version.php", {"", -1, 0});
  const int a = http.get("https://v/version.php");
  const int b = http.get("https://v/version.php");
  const int c = http.get("https://v/version.php");  // nothing queued for this one
  const int d = http.get("https://other/");
  EXPECT_EQ(std::set<int>({a, b, c, d}).size(), 4u);
  std::vector<rt::AsyncEvent> got = async.poll();
  // Only a and b found an answer waiting. Requests c and d stay open and produce no event until
  // they are answered by id.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].id, a);
  EXPECT_EQ(got[0].status, 0);
  EXPECT_EQ(got[0].result, "101");
  EXPECT_EQ(got[1].id, b);
  EXPECT_EQ(got[1].status, -1);
  EXPECT_TRUE(http.answer(d, {"hello", 0, 404}));
  // No request has this id, so the answer is turned down and the following poll holds just the one
  // for d.
  EXPECT_FALSE(http.answer(999, {"x", 0, 200}));
  got = async.poll();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, d);
  EXPECT_EQ(got[0].http_status, 404);
  // Requests are listed in the order they were made, so index 2 is c, still open after everything
  // else.
  EXPECT_FALSE(http.requests()[2].answered);
}

TEST(Platform, RecordsCallsAndHoldsOneMessageBox) {
  rt::HeadlessPlatform p;
  std::vector<std::string> trace;
  p.set_trace([&](const std::string& s) { trace.push_back(s); });
  p.set_display(900, 1600);
  p.set_language("ru");
  EXPECT_EQ(p.display_width(), 900);
  EXPECT_EQ(p.display_height(), 1600);
  EXPECT_EQ(p.language(), "ru");
  p.analytics_start("ZB-0000", false);
  p.analytics_screen("GameStart");
  p.analytics_event("Menu", "Music");
  p.message("one");
  p.message("two");  // a box is open: dropped
  // Ending the frame closes the box, which is why "three" is accepted where "two" was dropped.
  p.end_frame();
  p.message("three");
  p.open_url("https://store");
  p.share("zb_splash.jpg", "https://store", "Zubbo: Pim Pam", 0, 0, 343, 40);
  p.debug("error=x");
  p.set_double_click_emulation(false);
  p.quit();
  // Sharing, debug text and quitting are left out of the trace. They are found in calls(),
  // debug_lines() and quit_requested() instead. The false given to analytics_start is written as
  // 0.
  EXPECT_EQ(trace, (std::vector<std::string>{"analytics start ZB-0000 0", "analytics screen GameStart",
                                             "analytics event Menu Music", "message one", "message three",
                                             "url https://store"}));
  EXPECT_EQ(p.messages(), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(p.debug_lines(), (std::vector<std::string>{"error=x"}));
  EXPECT_TRUE(p.quit_requested());
  EXPECT_FALSE(p.double_click_emulation());
  EXPECT_NE(std::find(p.calls().begin(), p.calls().end(),
                      "share zb_splash.jpg https://store Zubbo: Pim Pam 0 0 343 40"),
            p.calls().end());
}

// A kind that uses the services from its events, in a world on the backend.
struct Caller : rt::Instance {
  // Uses the services as soon as the instance is made, so these lines carry frame 0. Sound 0 is
  // the first one added to the table.
  void on_create() override {
    world().audio().play(0, 10, false);
    world().ini().open("info.ini");
    world().ini().write_real("main", "level", 2);
    world().ini().close();
  }
  void on_step() override {
    // Asks in one frame only, so exactly one answer is expected. It arrives later through
    // on_async, where its text is stored.
    if (world().frame() == 2) world().http().get("https://h/zubbo/version.php");
  }
  void on_async(const rt::AsyncEvent& e) override { got.push_back(e.result); }
  std::vector<std::string> got;
};

TEST(Backend, TracesThroughTheWorldAndTicksTheClockEachFrame) {
  const std::string dir = testing::TempDir();
  rt::AssetTable assets;
  assets.add_sound(rt::SoundInfo{"but1_so", false});
  rt::HeadlessBackend hb(&assets, dir);
  // Queued before the world runs, so the request made in frame 2 finds its answer waiting.
  hb.http.queue_answer("https://h/zubbo/version.php", {"100", 0, 200});
  rt::World world(assets, hb.services());
  world.data_dir = dir;
  std::vector<std::string> trace;
  world.set_trace([&](const std::string& s) { trace.push_back(s); });
  // Joins the services to the world's trace: their lines arrive there with the frame number in
  // front, as in "2 http ...".
  hb.attach(world);
  rt::KindDef k;
  k.number = 0;
  k.name = "caller";
  k.make = [] { return std::make_unique<Caller>(); };
  world.add_kind(k);
  rt::RoomDef r;
  r.name = "only";
  r.instances.push_back({"caller", 0, 0});
  world.add_room(r);
  const rt::DateTime t0 = hb.clock.now();
  EXPECT_EQ(t0, rt::headless_start_time());
  world.start(0);
  for (int i = 0; i < 60; ++i) world.step_frame();
  // Sixty frames make one second, so each step moves the clock by a sixtieth. The tolerance allows
  // for the rounding of sixty small additions to a large day number.
  EXPECT_NEAR(rt::date_second_span(t0, hb.clock.now()), 1.0, 1e-6);
  auto has = [&](const std::string& line) { return std::find(trace.begin(), trace.end(), line) != trace.end(); };
  EXPECT_TRUE(has("0 sound but1_so"));
  EXPECT_TRUE(has("0 ini main level 2"));
  EXPECT_TRUE(has("2 http https://h/zubbo/version.php"));
  auto* c = static_cast<Caller*>(world.first("caller"));
  ASSERT_NE(c, nullptr);
  // The whole list is compared, so an answer delivered twice would fail as well as one that never
  // came.
  EXPECT_EQ(c->got, (std::vector<std::string>{"100"}));
  // With a step of zero a frame still runs but the time stands still.
  hb.clock.set_step(0);  // a fixed clock
  const rt::DateTime t1 = hb.clock.now();
  world.step_frame();
  EXPECT_EQ(hb.clock.now(), t1);
}

}  // namespace

namespace {

TEST(InputScript, HoldsThePressAndSpendsTheEdges) {
  rt::InputScript s;
  std::string error;
  // Each line is a frame number, an action and its arguments, and # starts a comment. Frames 5, 7
  // and 9 have two lines each, to test several actions in one frame.
  ASSERT_TRUE(s.parse("# climb\n0 pointer 100 200\n2 press\n4 key 1\n5 release\n5 press\n7 release\n"
                      "7 pointer 1 2\n9 press\n9 release\n",
                      &error))
      << error;
  struct Want {
    long long frame;
    bool held, pressed, released, key1;
    double px;
  };
  // The position and the held state last until changed, while edges and keys belong to one frame.
  // In frame 5 release and press both show as edges and the later press leaves it held. In frame 9
  // the order is reversed, so both edges show but nothing is held.
  for (const Want& w : std::vector<Want>{{1, false, false, false, false, 100},
                                         {2, true, true, false, false, 100},
                                         {3, true, false, false, false, 100},
                                         {4, true, false, false, true, 100},
                                         {5, true, true, true, false, 100},
                                         {6, true, false, false, false, 100},
                                         {7, false, false, true, false, 1},
                                         {9, false, true, true, false, 1},
                                         {10, false, false, false, false, 1}}) {
    SCOPED_TRACE(w.frame);
    const rt::Input in = s.input_for(w.frame);
    EXPECT_EQ(in.held, w.held);
    EXPECT_EQ(in.pressed, w.pressed);
    EXPECT_EQ(in.released, w.released);
    EXPECT_EQ(in.key_pressed[static_cast<int>(rt::Key::One)], w.key1);
    // A key line counts as both pressed and held, for its own frame only.
    EXPECT_EQ(in.key_held[static_cast<int>(rt::Key::One)], w.key1);
    EXPECT_EQ(in.pointer_x, w.px);
  }
  // Skipping frames keeps what lasts and drops the edges.
  ASSERT_TRUE(s.parse("3 press\n4 pointer 5 6\n", &error));
  // A second parse replaces the old script and its state. Asking for frame 8 at once passes over
  // frames 3 and 4: the press still holds and the pointer has moved, but the pressed edge is gone.
  const rt::Input in = s.input_for(8);
  EXPECT_TRUE(in.held);
  EXPECT_FALSE(in.pressed);
  EXPECT_EQ(in.pointer_y, 6);
  EXPECT_FALSE(s.parse("3 press\n\n4 hop\n", &error));
  EXPECT_EQ(error.rfind("3: ", 0), 0u) << error;
}

}  // namespace
