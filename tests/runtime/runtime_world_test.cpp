// The frame loop: order of events, creation and removal, rooms, collisions, queries,
// groups and families, deactivation, input, animation, motion and the draw order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/null_renderer.h"
#include "rt/world.h"

namespace {

using namespace rt;

// Runs a World frame by frame with scripted instances and checks what comes out. The fixture
// registers kinds whose instances are Probes, and each Probe forwards its events to callbacks that
// the test supplies. A test usually adds kinds and rooms, starts the world, creates instances,
// then steps frames. Evidence is collected in three places: `log`, written by the callbacks,
// `trace`, written by the world, and the recording renderer's commands. Many checks compare whole
// lists, so both the order and the absence of extra events matter.
class Probe;

// The events of one test kind, each optional.
struct Hooks {
  // An unset entry is an empty std::function. Calling one throws, so Probe tests each entry before
  // forwarding.
  std::function<void(Probe&)> create, destroy, step, draw, gui_begin, gui, press, release,
      global_press, global_release, animation_end, room_start;
  std::function<void(Probe&, int)> alarm;
  // The int is the position of the matching rule in the kind's `collides` list, counted from 0,
  // not the number of the kind that was hit.
  std::function<void(Probe&, int, Instance&)> collision;
  std::function<void(Probe&, Key)> key_press, key_held;
  std::function<void(Probe&, const AsyncEvent&)> async;
};

// Holds a pointer to its kind's Hooks instead of a copy, so a callback assigned or replaced after
// the instance was made takes effect at its next event.
class Probe : public Instance {
 public:
  explicit Probe(const Hooks* h) : h_(h) {}
  // Starts at zero for each instance, which lets callbacks count with += without a create event.
  double v[4]{};  // free fields for the tests
  void on_create() override { if (h_->create) h_->create(*this); }
  void on_destroy() override { if (h_->destroy) h_->destroy(*this); }
  void on_step() override { if (h_->step) h_->step(*this); }
  void on_alarm(int i) override { if (h_->alarm) h_->alarm(*this, i); }
  // A draw callback replaces the default drawing altogether. A kind without one still sends its
  // sprite to the renderer, which the draw order test relies on for its plain instance.
  void on_draw() override {
    if (h_->draw) h_->draw(*this);
    else draw_self();
  }
  void on_draw_gui_begin() override { if (h_->gui_begin) h_->gui_begin(*this); }
  void on_draw_gui() override { if (h_->gui) h_->gui(*this); }
  void on_collision(int r, Instance& o) override { if (h_->collision) h_->collision(*this, r, o); }
  void on_press() override { if (h_->press) h_->press(*this); }
  void on_release() override { if (h_->release) h_->release(*this); }
  void on_global_press() override { if (h_->global_press) h_->global_press(*this); }
  void on_global_release() override { if (h_->global_release) h_->global_release(*this); }
  void on_key_press(Key k) override { if (h_->key_press) h_->key_press(*this, k); }
  void on_key_held(Key k) override { if (h_->key_held) h_->key_held(*this, k); }
  void on_animation_end() override { if (h_->animation_end) h_->animation_end(*this); }
  void on_room_start() override { if (h_->room_start) h_->room_start(*this); }
  void on_async(const AsyncEvent& e) override { if (h_->async) h_->async(*this, e); }

 private:
  // Not owned. The Hooks must stay at the same address for as long as events can reach this
  // instance.
  const Hooks* h_;
};

// Records what it is asked to draw, one short line per call.
class RecordingRenderer : public NullRenderer {
 public:
  // Short tags for comparing call order at a glance. `cmds` keeps the full commands for tests that
  // check individual fields.
  std::vector<std::string> log;
  std::vector<DrawCmd> cmds;
  // Lets a test turn drawing off in the middle of a run. It is what wants_draws() reports to the
  // world.
  bool wanted = true;
  bool wants_draws() const override { return wanted; }
  // Only the view's x and the colour's red go into the line, so "room 0 0" means an unscrolled
  // view and a red component of 0.
  void begin_room(const View& v, Color c) override {
    log.push_back("room " + num_to_text(v.x) + " " + num_to_text(c.r));
  }
  void begin_gui(double w, double h) override { log.push_back("gui " + num_to_text(w) + " " + num_to_text(h)); }
  void end_frame() override { log.push_back("end"); }
  // Text, particles, rings and backgrounds get their own tag; other types, such as sprites and
  // rectangles, become "cmd". For a background the logged number is the layer's index: layer 4
  // showing image 0 is logged as "bg 4".
  void draw(const DrawCmd& c) override {
    cmds.push_back(c);
    if (c.type == CmdType::Text) log.push_back("text " + c.text);
    else if (c.type == CmdType::Particle) log.push_back("particle");
    else if (c.type == CmdType::Ring) log.push_back("ring");
    else if (c.type == CmdType::Background) log.push_back("bg " + num_to_text(c.frame));
    else log.push_back("cmd");
  }
};

class QueueAsync : public AsyncSource {
 public:
  std::vector<AsyncEvent> pending;
  // Hands over the queued events and leaves the queue empty in one step, so an event pushed once
  // is delivered in one poll and not again in the next frame.
  std::vector<AsyncEvent> poll() override { return std::exchange(pending, {}); }
};

class WorldTest : public ::testing::Test {
 protected:
  AssetTable assets;
  RecordingRenderer gfx;
  QueueAsync async;
  // Declared after the assets, renderer and async source, so it is destroyed before them and they
  // outlive it.
  std::unique_ptr<World> world;
  // A std::map keeps its elements in place when others are added. kind() gives out references and
  // raw pointers into it, so a container that moves its elements would leave earlier Probes
  // pointing at freed memory.
  std::map<std::string, Hooks> hooks;
  std::vector<std::string> trace, log;
  SpriteId box = kNone;    // 32 x 32, origin at the top left, 4 frames
  SpriteId small = kNone;  // 10 x 10, origin in the middle, 1 frame

  void SetUp() override {
    // The order of these two calls matters: some tests use the plain numbers 0 for the box and 1
    // for the small sprite. The bounds are inclusive, so 0 to 31 gives a box 32 wide: at x 100 it
    // spans 100 to 132.
    box = assets.add_sprite({"box_s", 32, 32, 0, 0, 0, 0, 31, 31, 4});
    // With bounds 0 to 9 and the origin at 5, the collision box runs from -5 to 5 about the
    // instance's position.
    small = assets.add_sprite({"small_s", 10, 10, 5, 5, 0, 0, 9, 9, 1});
    Services s;
    s.renderer = &gfx;
    s.async = &async;
    world = std::make_unique<World>(assets, s);
    // Each trace line starts with the frame number, as in "110 room menu", so tests can check when
    // a room change, creation or removal happened and not just that it did.
    world->set_trace([this](const std::string& line) { trace.push_back(line); });
  }

  // Adds a kind; `tweak` fills the rest of its definition.
  Hooks& kind(const std::string& name, int number, const std::function<void(KindDef&)>& tweak = {}) {
    // Creates the entry on first use and finds the same one later, so `hooks["child"]` in a test
    // reaches the same callbacks as the reference returned here.
    Hooks* h = &hooks[name];
    KindDef d;
    d.number = number;
    d.name = name;
    d.sprite = box;
    // Captures the pointer by value. The local variable is gone by the time the world makes an
    // instance, but the map entry it points at is not.
    d.make = [h] { return std::make_unique<Probe>(h); };
    // Runs after the defaults are filled in, so it can override any of them, for example setting
    // the sprite to kNone for a kind without a box.
    if (tweak) tweak(d);
    world->add_kind(std::move(d));
    return *h;
  }

  // Rooms are numbered in the order they are added, starting at 0. That number is what start() and
  // goto_room() take.
  void room(const std::string& name, std::vector<PlacedInstance> placed = {},
            std::function<void(World&)> start_code = {}) {
    RoomDef r;
    r.name = name;
    r.instances = std::move(placed);
    r.start_code = std::move(start_code);
    world->add_room(std::move(r));
  }

  // A world with one empty room, started.
  void start_empty() {
    room("r");
    world->start(0);
  }

  // The cast is valid only for kinds registered through kind(), whose factory makes Probes. For an
  // unknown name create() returns null, and the cast keeps it null.
  Probe* make(const std::string& k, double x = 0, double y = 0) {
    return static_cast<Probe*>(world->create(k, x, y));
  }

  // The world stands at frame 0 after start, so the first step is frame 1 and run(n) from a fresh
  // start ends in frame n.
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world->step_frame();
  }

  std::string F() const { return std::to_string(world->frame()); }
};

// ---------------------------------------------------------------------------------------
// Alarms

TEST_F(WorldTest, AlarmFiresAfterItsCountRoundedUp) {
  struct Case { double set; double fires; };
  // Fractions round up, so 2.5 fires in frame 3, but with a tolerance for rounding noise. 0.1 * 3
  // * 10 comes out a hair above 3 in doubles and must still fire in frame 3, while 3.0000001 is a
  // real excess and waits for frame 4.
  const Case cases[] = {{1, 1}, {2, 2}, {10, 10}, {2.5, 3}, {0.3, 1}, {3.0000001, 4}, {0.1 * 3 * 10, 3}};
  auto& h = kind("a", 1);
  h.alarm = [&](Probe& p, int) {
    // Stores the last firing frame, and the next line counts the firings. Together they catch an
    // alarm that fires at the right time and then fires again.
    p.v[0] = static_cast<double>(world->frame());
    p.v[1] += 1;
  };
  start_empty();
  std::vector<Probe*> probes;
  for (const Case& c : cases) {
    probes.push_back(make("a"));
    // Set at frame 0, before any step, so the count and the firing frame are the same number.
    probes.back()->alarm[3] = c.set;
  }
  // Goes past the longest count, 10, so that a second firing would have room to show up.
  run(12);
  for (std::size_t i = 0; i < probes.size(); ++i) {
    EXPECT_EQ(probes[i]->v[0], cases[i].fires) << cases[i].set;
    EXPECT_EQ(probes[i]->v[1], 1) << cases[i].set;
  }
}

TEST_F(WorldTest, AlarmsReArmedInTheirOwnEvent) {
  // Alarm 2 every 10 frames from 10; alarm 0 every 30 from 30; alarm 1 armed by alarm 0's
  // third firing (frame 90), then every 30.
  std::map<int, std::vector<long long>> fired;
  kind("g", 1).create = [](Probe& p) {
    p.alarm[2] = 10;
    p.alarm[0] = 30;
  };
  hooks["g"].alarm = [&](Probe& p, int i) {
    fired[i].push_back(world->frame());
    // Re-arming with 10 in frame 10 gives 20, not 19: the frame in which an alarm is set does not
    // count towards it.
    if (i == 2) p.alarm[2] = 10;
    if (i == 0) {
      p.alarm[0] = 30;
      // Armed in frame 60, on alarm 0's second firing, so alarm 1 first goes off in frame 90.
      // Alarm 1 comes later in the index order than alarm 0, yet its new count is not shortened by
      // frame 60 itself.
      if (world->frame() == 60) p.alarm[1] = 30;
    }
    if (i == 1) p.alarm[1] = 30;
  };
  room("r", {{"g", 0, 0}});
  world->start(0);
  run(150);
  EXPECT_EQ(fired[2], (std::vector<long long>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150}));
  EXPECT_EQ(fired[0], (std::vector<long long>{30, 60, 90, 120, 150}));
  EXPECT_EQ(fired[1], (std::vector<long long>{90, 120, 150}));
}

TEST_F(WorldTest, AlarmsOfOneInstanceRunInAscendingIndexBeforeTheStep) {
  auto& h = kind("a", 1);
  h.create = [](Probe& p) {
    p.alarm[5] = 3;
    p.alarm[1] = 3;
    p.alarm[0] = 2;
  };
  h.alarm = [&](Probe& p, int i) {
    log.push_back(F() + " alarm " + std::to_string(i));
    // In frame 3 both alarms are due. Alarm 1 runs first and writes 4 into alarm 5, which still
    // runs in frame 3 and then again in 3 + 4 = 7. So what is due is settled before the first
    // handler runs, and a handler's write only sets the next firing.
    if (i == 1) p.alarm[5] = 4;  // a later alarm that went off this frame still runs
  };
  // Limited to the two frames in which alarms go off, to show that the step follows them without
  // filling the log with the other frames.
  h.step = [&](Probe&) { if (world->frame() >= 2 && world->frame() <= 3) log.push_back(F() + " step"); };
  start_empty();
  make("a");
  run(8);
  EXPECT_EQ(log, (std::vector<std::string>{"2 alarm 0", "2 step", "3 alarm 1", "3 alarm 5", "3 step", "7 alarm 5"}));
}

TEST_F(WorldTest, AlarmAtZeroOrOffNeverFires) {
  int fired = 0;
  kind("a", 1).alarm = [&](Probe&, int) { ++fired; };
  start_empty();
  Probe* p = make("a");
  // Zero means off, not due now: neither this alarm nor the one at -1 may fire in any of the five
  // frames.
  p->alarm[0] = 0;
  p->alarm[1] = -1;
  run(5);
  EXPECT_EQ(fired, 0);
}

// The start room's fader: alarms of 10, 70 and 10 frames and fades of ten 0.1 steps.
TEST_F(WorldTest, LogoFaderPhasesAndRoomChange) {
  std::vector<std::pair<long long, int>> phases;
  auto& h = kind("logo_ob", 30);
  h.create = [](Probe& p) {
    p.v[0] = 0;  // set
    p.v[1] = 1;  // alpha
    p.alarm[1] = 10;
  };
  // Records each change of phase together with its frame, so the test checks the timing of the
  // whole sequence and not only its end.
  auto phase = [&](Probe& p, int s) {
    p.v[0] = s;
    phases.emplace_back(world->frame(), s);
  };
  // Alarms start the two fades and the room change. The draw event below ends each fade and arms
  // the next alarm, so the sequence passes back and forth between the two handlers.
  h.alarm = [&](Probe& p, int i) {
    if (i == 1) phase(p, 1);
    if (i == 0) phase(p, 3);
    if (i == 2) world->goto_next_room();
  };
  h.draw = [&](Probe& p) {
    if (p.v[0] == 1) {
      // Ten subtractions of 0.1 from 1 leave about 1.4e-16, not zero, so a plain comparison with 0
      // would take an eleventh step. The alarm starts the fade in frame 10 and the same frame's
      // draw takes the first step, so the steps fall in frames 10 to 19 and phase 2 must begin in
      // frame 20.
      if (gt(p.v[1], 0)) p.v[1] -= 0.1;
      else { phase(p, 2); p.alarm[0] = 70; }
    }
    if (p.v[0] == 3) {
      if (lt(p.v[1], 1)) p.v[1] += 0.1;
      else { phase(p, 4); p.alarm[2] = 10; }
    }
    // The drawing state outlives the event and the frame, so the alpha is put back to 1 after the
    // rectangle; otherwise later drawing would inherit the fade.
    world->draw_set_alpha(p.v[1]);
    world->draw_rectangle(0, 0, 1280, 720);
    world->draw_set_alpha(1);
  };
  room("logo", {{"logo_ob", 0, 0}});
  room("menu");
  world->start(0);
  run(120);
  // Phase 2 is entered while drawing frame 20, after that frame's alarms, so its alarm of 70 goes
  // off in 90. The fade back takes frames 90 to 99, and the last alarm of 10, set in frame 100,
  // changes the room in 110.
  EXPECT_EQ(phases, (std::vector<std::pair<long long, int>>{{10, 1}, {20, 2}, {90, 3}, {100, 4}}));
  EXPECT_EQ(trace, (std::vector<std::string>{"0 room logo", "0 create logo_ob 0 0", "110 room menu"}));
}

TEST_F(WorldTest, OneFrameRunsItsPhasesInOrder) {
  auto& h = kind("all", 2, [](KindDef& d) { d.collides = {3}; });
  h.alarm = [&](Probe&, int) { log.push_back("alarm"); };
  h.async = [&](Probe&, const AsyncEvent&) { log.push_back("async"); };
  h.key_press = [&](Probe&, Key) { log.push_back("key"); };
  h.press = [&](Probe&) { log.push_back("press"); };
  h.release = [&](Probe&) { log.push_back("release"); };
  h.step = [&](Probe& p) { log.push_back("step x" + num_to_text(p.x)); };
  h.animation_end = [&](Probe& p) { log.push_back("animation end frame " + num_to_text(p.frame)); };
  h.collision = [&](Probe& p, int, Instance&) { log.push_back("collision x" + num_to_text(p.x)); };
  h.draw = [&](Probe&) { log.push_back("draw"); };
  h.gui_begin = [&](Probe&) { log.push_back("gui begin"); };
  h.gui = [&](Probe&) { log.push_back("gui"); };
  kind("other", 3);
  start_empty();
  Probe* p = make("all", 0, 0);
  p->alarm[0] = 1;
  // At the default speed of one image per frame, the advance after the step wraps from 3 to 0,
  // which is why the animation end event already sees frame 0.
  p->frame = 3;  // the last of four
  // The move comes between the step and the collision pass: the step logs x 0 and the collision
  // logs x 10.
  p->set_hspeed(10);
  // Its box, 20 to 52, overlaps the mover's 0 to 32 before the move and 10 to 42 after it. The hit
  // itself therefore does not depend on the move, and only the logged x shows when the pass ran.
  make("other", 20, 0);
  async.pending.push_back(AsyncEvent{});
  Input in;
  // The point (5, 5) lies inside the 32 x 32 box at the origin, so the press and release hit this
  // instance.
  in.pointer_x = in.pointer_y = 5;
  in.pressed = in.released = true;
  in.key_pressed[static_cast<int>(Key::Enter)] = true;
  world->set_input(in);
  run(1);
  EXPECT_EQ(log, (std::vector<std::string>{"alarm", "async", "key", "press", "release", "step x0",
                                           "animation end frame 0", "collision x10", "draw",
                                           "gui begin", "gui"}));
  // The renderer's own calls bracket the frame: the room is opened before the first draw command
  // and the frame is closed after the last one.
  EXPECT_EQ(gfx.log.front(), "room 0 0");
  EXPECT_EQ(gfx.log.back(), "end");
}

// ---------------------------------------------------------------------------------------
// Creation, removal, snapshots

TEST_F(WorldTest, CreationRunsTheCreateEventAtOnceAndTheCreatorOverrides) {
  kind("child", 2).create = [&](Probe& p) {
    p.v[0] = 5;
    log.push_back("create " + num_to_text(p.x));
  };
  start_empty();
  // The create event runs inside this call, with the position already set, as the logged "create
  // 7" shows. Anything written after the call therefore replaces what the event chose.
  Probe* c = make("child", 7, 8);
  log.push_back("after");
  c->v[0] = 9;
  EXPECT_EQ(log, (std::vector<std::string>{"create 7", "after"}));
  EXPECT_EQ(c->v[0], 9);
  EXPECT_EQ(c->xstart, 7);
  EXPECT_EQ(c->ystart, 8);
  EXPECT_EQ(c->sprite, box);
  // An unknown name or number yields null instead of an instance, so callers can test the result.
  EXPECT_EQ(world->create("nosuch", 0, 0), nullptr);
  EXPECT_EQ(world->create(999, 0, 0), nullptr);
  EXPECT_EQ(world->create(2, 1, 1)->kind_name(), "child");
}

TEST_F(WorldTest, NestedCreationRunsInFullFirst) {
  kind("inner", 3).create = [&](Probe&) { log.push_back("inner"); };
  kind("outer", 2).create = [&](Probe& p) {
    log.push_back("outer begin");
    // The inner create event runs to its end before this call returns, so the outer event can rely
    // on a fully initialised instance.
    p.world().create("inner", 0, 0);
    log.push_back("outer end");
  };
  start_empty();
  make("outer");
  EXPECT_EQ(log, (std::vector<std::string>{"outer begin", "inner", "outer end"}));
}

TEST_F(WorldTest, MadeInAnAlarmStepsThatFrameMadeInAStepNext) {
  kind("child", 3).step = [&](Probe& p) { log.push_back(F() + " step " + num_to_text(p.v[0])); };
  hooks["child"].draw = [&](Probe& p) { log.push_back(F() + " draw " + num_to_text(p.v[0])); };
  auto& maker = kind("maker", 2, [](KindDef& d) { d.visible = false; });
  maker.create = [](Probe& p) { p.alarm[0] = 1; };
  // An alarm comes before the step phase, so this child steps, and is drawn, in frame 1.
  maker.alarm = [&](Probe&, int) { make("child")->v[0] = 1; };
  maker.step = [&](Probe&) {
    // Made while the step phase is already under way, so this child is left out of it. It is still
    // drawn in frame 1 and takes its first step in frame 2.
    if (world->frame() == 1) make("child")->v[0] = 2;
  };
  start_empty();
  make("maker");
  run(2);
  EXPECT_EQ(log, (std::vector<std::string>{"1 step 1", "1 draw 1", "1 draw 2", "2 step 1", "2 step 2",
                                           "2 draw 1", "2 draw 2"}));
}

TEST_F(WorldTest, MadeInAStepMovesInItsFirstFrame) {
  // Motion is applied after the step phase and covers instances made during it: created at 100
  // with speed 5, the shot is at 105 by the end of the same frame.
  kind("shot", 3).create = [](Probe& p) { p.set_hspeed(5); };
  kind("gun", 2).step = [&](Probe&) {
    if (world->frame() == 1) make("shot", 100, 0);
  };
  start_empty();
  make("gun");
  run(1);
  EXPECT_EQ(world->first("shot")->x, 105);
}

TEST_F(WorldTest, RemovalIsImmediateAndPointersStayValidToTheFrameEnd) {
  // Captured by reference, because the victim is made only after the killer. That order also lets
  // the killer step first, so "victim step" must be missing from the log.
  Probe* victim = nullptr;
  kind("victim", 3).destroy = [&](Probe&) { log.push_back("destroy event"); };
  hooks["victim"].step = [&](Probe&) { log.push_back("victim step"); };
  kind("killer", 2).step = [&](Probe&) {
    if (world->frame() != 1) return;
    world->destroy(victim);
    world->destroy(victim);  // a second destroy does nothing
    // These three lines check that name lookup, the instance's own flag and the id lookup all see
    // the removal at once, while reading through `victim` still works in this frame.
    log.push_back(world->exists("victim") ? "still there" : "gone");
    log.push_back(victim->is_removed() ? "removed" : "live");
    log.push_back(world->by_id(victim->id()) == nullptr ? "no id" : "id");
  };
  start_empty();
  make("killer");
  victim = make("victim", 3, 4);
  // Saved before the frame runs, since the pointer must not be read once the frame in which the
  // instance was removed is over.
  const int id = victim->id();
  run(1);
  EXPECT_EQ(log, (std::vector<std::string>{"destroy event", "gone", "removed", "no id"}));
  EXPECT_EQ(world->by_id(id), nullptr);
  EXPECT_EQ(trace.back(), "1 destroy victim 3 4");
}

TEST_F(WorldTest, SelfRemovalLetsTheHandlerFinish) {
  kind("self", 2).step = [&](Probe& p) {
    p.destroy();
    p.v[0] = 1;  // the handler goes on after its own removal
    log.push_back(p.is_removed() ? "removed" : "live");
    // The instance is already out of the count while its own handler is still running, and the
    // draw phase of the same frame skips it.
    log.push_back(std::to_string(world->count("self")));
  };
  hooks["self"].draw = [&](Probe&) { log.push_back("drawn"); };
  start_empty();
  make("self");
  run(1);
  EXPECT_EQ(log, (std::vector<std::string>{"removed", "0"}));
}

TEST_F(WorldTest, RemoveSkipsTheDestroyEventButIsTraced) {
  int destroyed = 0;
  kind("a", 2).destroy = [&](Probe&) { ++destroyed; };
  start_empty();
  Probe* a = make("a", 1, 2);
  Probe* b = make("a", 3, 4);
  // remove() takes the instance away silently while destroy() on the next line runs its event, so
  // the counter ends at 1. The trace writes "destroy" for both, so it does not tell the two apart.
  world->remove(a);
  world->destroy(b);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"0 room r", "0 create a 1 2", "0 create a 3 4",
                                             "0 destroy a 1 2", "0 destroy a 3 4"}));
}

TEST_F(WorldTest, DestroyInsideTheDestroyEventDoesNotRecurse) {
  int destroyed = 0;
  kind("a", 2).destroy = [&](Probe& p) {
    ++destroyed;
    // Without a guard in place before the event runs, this call would start the event again
    // without end. The nested request does nothing, and the count stays at 1.
    p.destroy();
  };
  start_empty();
  make("a")->destroy();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(world->count("a"), 0);
}

// ---------------------------------------------------------------------------------------
// Rooms

TEST_F(WorldTest, RoomEntryOrder) {
  auto& keep = kind("keeper", 1, [](KindDef& d) { d.persistent = true; });
  keep.room_start = [&](Probe&) { log.push_back(F() + " keeper room start"); };
  keep.destroy = [&](Probe&) { log.push_back("keeper destroy"); };
  auto& first = kind("first", 2);
  first.create = [&](Probe&) {
    // Placed instances are created one at a time in list order, so the first one's create event
    // finds no "second" yet. Code that needs its neighbours belongs in the start code or the room
    // start event, which come after the whole list.
    log.push_back("first create, seconds: " + std::to_string(world->count("second")));
  };
  first.room_start = [&](Probe&) { log.push_back(F() + " first room start"); };
  first.destroy = [&](Probe&) { log.push_back("first destroy"); };
  kind("second", 3).create = [&](Probe&) { log.push_back("second create"); };
  room("a", {{"first", 1, 1}, {"second", 2, 2}}, [&](World&) { log.push_back("start code a"); });
  room("b", {{"second", 5, 5}}, [&](World&) { log.push_back("start code b"); });
  // The callback passed to start() runs after the room is entered but before its placed instances
  // are made. The trace therefore shows the keeper's creation ahead of "first", and the keeper
  // also gets its room start event first.
  world->start(0, [&](World& w) { w.create("keeper", 0, 0); });
  EXPECT_EQ(log, (std::vector<std::string>{"first create, seconds: 0", "second create", "start code a",
                                           "0 keeper room start", "0 first room start"}));
  EXPECT_EQ(world->frame(), 0);
  log.clear();
  // Only records the request. The room number stays 0 until the next frame has been stepped.
  world->goto_room(1);
  EXPECT_EQ(world->room(), 0);  // not yet
  run(1);
  EXPECT_EQ(world->room(), 1);
  EXPECT_EQ(world->room_name(), "b");
  // Old instances leave without destroy events; the persistent one stays.
  EXPECT_EQ(log, (std::vector<std::string>{"second create", "start code b", "1 keeper room start"}));
  EXPECT_EQ(world->count("first"), 0);
  EXPECT_EQ(world->count("second"), 1);
  EXPECT_EQ(world->count("keeper"), 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"0 room a", "0 create keeper 0 0", "0 create first 1 1",
                                             "0 create second 2 2", "1 room b", "1 create second 5 5"}));
}

TEST_F(WorldTest, RoomChangeIsDeferredEvenFromADraw) {
  kind("a", 2).draw = [&](Probe&) {
    if (world->frame() == 1) {
      // The request is made in the middle of drawing frame 1. The interface events of that frame
      // still run in room "a", and the switch follows within the same step, so its trace line
      // carries frame 1.
      world->goto_room(1);
      log.push_back("asked in " + world->room_name());
    }
  };
  hooks["a"].gui = [&](Probe&) {
    if (world->frame() == 1) log.push_back("gui in " + world->room_name());
  };
  room("a", {{"a", 0, 0}});
  room("b");
  world->start(0);
  run(1);
  EXPECT_EQ(log, (std::vector<std::string>{"asked in a", "gui in a"}));
  EXPECT_EQ(world->room_name(), "b");
  EXPECT_EQ(trace.back(), "1 room b");
}

TEST_F(WorldTest, RoomOrderAndLookups) {
  room("a");
  room("b");
  room("c");
  // Starts in the second room, which is why the trace opens with "b" and the first move to the
  // next room leads to "c".
  world->start(1);
  EXPECT_EQ(world->room_id("c"), 2);
  EXPECT_EQ(world->room_id("zz"), kNone);
  EXPECT_EQ(world->room_next(1), 2);
  EXPECT_EQ(world->room_next(2), kNone);
  world->goto_next_room();
  run(1);
  EXPECT_EQ(world->room(), 2);
  world->goto_next_room();  // none after the last: stays
  run(1);
  EXPECT_EQ(world->room(), 2);
  world->restart_room();
  run(1);
  // Nothing is traced for frame 2, where no next room existed. Restarting in frame 3 enters "c"
  // again as a normal room change with a line of its own.
  EXPECT_EQ(trace, (std::vector<std::string>{"0 room b", "1 room c", "3 room c"}));
  world->goto_room(99);  // no such room: ignored
  run(1);
  EXPECT_EQ(world->room(), 2);
}

TEST_F(WorldTest, RoomEntrySetsViewAndLayers) {
  RoomDef r;
  r.name = "big";
  // The room's view and layers are copied into the world on entry, where the checks below read
  // them.
  r.view = View{100, 0, 1280, 720};
  r.backgrounds[2].visible = true;
  r.backgrounds[2].image = 0;
  r.backgrounds[2].hspeed = -2;
  r.backgrounds[2].vspeed = 0.5;
  world->add_room(r);
  world->start(0);
  EXPECT_EQ(world->view.x, 100);
  run(2);
  // Layers scroll by their speed once per frame: two frames at -2 and 0.5 give x -4 and y 1.
  EXPECT_EQ(world->backgrounds[2].x, -4);
  EXPECT_EQ(world->backgrounds[2].y, 1);
}

// ---------------------------------------------------------------------------------------
// Collisions, families and groups

TEST_F(WorldTest, RulesByNumberFamilyNameAndGroup) {
  // 6 names a family of walls; 16 and 17 are pickups where 17 behaves as 16 without
  // belonging to it; "heroes" is a group.
  kind("wall1", 6);
  kind("wall2", 7, [](KindDef& d) { d.families = {6}; });
  kind("bon1", 16);
  kind("bon2", 17);
  kind("buls", 108);
  kind("bul7", 102, [](KindDef& d) { d.families = {108}; });
  kind("hero1", 0, [](KindDef& d) { d.groups = {"heroes"}; });
  // Gives the number 90 a name although no kind has that number, so rules can use either the
  // number or the name. 108, by contrast, is both a registered kind and the family that "bul7"
  // belongs to.
  world->add_family(90, "vrags");
  kind("vrag2", 91, [](KindDef& d) { d.families = {90}; });
  // `hits` lists the kinds in creation order, which is the order in which a rule is expected to
  // meet them.
  struct Case { Sel rule; std::vector<std::string> hits; };
  const std::vector<Case> cases = {
      {6, {"wall1", "wall2"}},
      {7, {"wall2"}},
      {"wall1", {"wall1", "wall2"}},  // a kind's name stands for its number
      {16, {"bon1"}},
      {17, {"bon2"}},
      {108, {"bul7"}},
      {90, {"vrag2"}},
      {"vrags", {"vrag2"}},
      {"heroes", {"hero1"}},
      {"nobody", {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // One kind per rule, so each rule is tested alone and its hits can be told apart by index in
    // the shared log.
    auto& h = kind("probe" + std::to_string(i), 200 + static_cast<int>(i),
                   [&](KindDef& d) { d.collides = {cases[i].rule}; });
    // `i` is captured by value because the events run long after this loop has ended.
    h.collision = [&, i](Probe&, int, Instance& o) { log.push_back(std::to_string(i) + " " + o.kind_name()); };
  }
  start_empty();
  // These all share one spot that overlaps the probes at (10, 10), so only the rules decide who is
  // hit.
  for (const char* k : {"wall1", "wall2", "bon1", "bon2", "bul7", "hero1", "vrag2"}) make(k, 0, 0);
  for (std::size_t i = 0; i < cases.size(); ++i) make("probe" + std::to_string(i), 10, 10);
  run(1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::vector<std::string> got;
    for (const std::string& l : log)
      if (l.rfind(std::to_string(i) + " ", 0) == 0) got.push_back(l.substr(l.find(' ') + 1));
    EXPECT_EQ(got, cases[i].hits) << "case " << i;
  }
  EXPECT_TRUE(world->matches(*world->first("wall2"), 6));
  EXPECT_FALSE(world->matches(*world->first("bon2"), 16));
  // Counting by number includes family members: "wall1" has the number 6 and "wall2" belongs to
  // it.
  EXPECT_EQ(world->count(6), 2);
  EXPECT_EQ(world->count(90), 1);
  // True through "bul7" alone, since no "buls" instance was made.
  EXPECT_TRUE(world->exists(108));
  EXPECT_EQ(world->count("heroes"), 1);
}

TEST_F(WorldTest, CollisionOncePerPairAndRuleWhileOverlapping) {
  kind("wall", 6);
  // The same wall kind is named twice, once by number and once by name. Both rules must report it,
  // so a wall is handled once per rule and not once per frame.
  kind("hero", 1, [](KindDef& d) { d.collides = {6, "wall"}; }).collision =
      [&](Probe&, int rule, Instance& o) { log.push_back(F() + " rule " + std::to_string(rule) + " " + num_to_text(o.x)); };
  start_empty();
  Probe* hero = make("hero", 0, 0);
  make("wall", 20, 0);
  make("wall", 40, 0);  // not touching (hero box is 0..32)
  make("wall", -31, 0);
  run(1);
  // The rules are the outer order: rule 0 meets its walls in creation order, then rule 1 does the
  // same. The wall at -31 counts because its box ends at 1, one unit inside the hero's.
  EXPECT_EQ(log, (std::vector<std::string>{"1 rule 0 20", "1 rule 0 -31", "1 rule 1 20", "1 rule 1 -31"}));
  log.clear();
  hero->x = 1000;
  run(1);
  EXPECT_TRUE(log.empty());
}

TEST_F(WorldTest, EdgeToEdgeBoxesDoNotOverlap) {
  kind("wall", 6);
  kind("hero", 1, [](KindDef& d) { d.collides = {6}; }).collision = [&](Probe&, int, Instance&) { log.push_back("hit"); };
  start_empty();
  make("hero", 0, 0);
  // The hero's box ends at 32 and this one starts there. A shared edge has no area and must not
  // count as a hit.
  make("wall", 32, 0);
  run(1);
  EXPECT_TRUE(log.empty());
}

TEST_F(WorldTest, ThePassSkipsRemovedAndMovedAwayAndInstancesWithoutBoxes) {
  kind("target", 5);
  // Without a sprite or mask there is no box, so this instance cannot be hit even though "second"
  // has a rule for it and stands on the same spot.
  kind("ghost", 7, [](KindDef& d) { d.sprite = kNone; });
  auto& remover = kind("remover", 1, [](KindDef& d) { d.collides = {5}; });
  remover.collision = [&](Probe&, int, Instance& o) {
    log.push_back("remover " + num_to_text(o.x));
    // The remover deals with both targets before "second" gets its turn: one is gone and the other
    // is at 1010. Overlaps must therefore be tested against the current state, not a list gathered
    // at the start of the pass.
    if (o.x == 0) o.destroy();
    else o.x += 1000;  // moved away before the next rule sees it
  };
  kind("second", 2, [](KindDef& d) { d.collides = {5, 7}; }).collision =
      [&](Probe&, int, Instance& o) { log.push_back("second " + o.kind_name()); };
  start_empty();
  make("remover", 0, 0);
  make("target", 0, 0);
  make("target", 10, 0);
  make("ghost", 0, 0);
  make("second", 0, 0);
  run(1);
  EXPECT_EQ(log, (std::vector<std::string>{"remover 0", "remover 10"}));
}

TEST_F(WorldTest, AnInstanceMovedByARuleIsMetWhereItNowIs) {
  kind("ball", 5);
  kind("pusher", 1, [](KindDef& d) { d.collides = {5}; }).collision = [&](Probe&, int, Instance& o) {
    log.push_back("pushed");
    o.x = 1000;
  };
  kind("catcher", 2, [](KindDef& d) { d.collides = {5}; }).collision =
      [&](Probe& p, int, Instance& o) { log.push_back("caught at " + num_to_text(o.x) + " by " + num_to_text(p.x)); };
  start_empty();
  // Other balls far below, so the two places lie in different cells of the pass's grid.
  for (int i = 0; i < 40; ++i) make("ball", i * 30, 400);
  make("pusher", 0, 0);
  make("ball", 10, 0);
  make("catcher", 0, 0);     // where the ball was: no longer met
  // The pushed ball's box is 1000 to 1032 and this catcher's is 1010 to 1042, so they meet only if
  // the pass looks the ball up where it now is.
  make("catcher", 1010, 0);  // where it went
  run(1);
  EXPECT_EQ(log, (std::vector<std::string>{"pushed", "caught at 1000 by 1010"}));
}

TEST_F(WorldTest, DeactivatedInstancesTakeNoPartInThePass) {
  kind("target", 5);
  kind("hero", 1, [](KindDef& d) { d.collides = {5}; }).collision = [&](Probe&, int, Instance&) { log.push_back("hit"); };
  start_empty();
  Probe* hero = make("hero");
  make("target");
  world->deactivate_all_except(hero);
  run(1);
  EXPECT_TRUE(log.empty());
  world->activate_all();
  run(1);
  EXPECT_EQ(log.size(), 1u);
}

// Two pickups taken in one frame each make an icon at the first slot; the icons made
// during the pass meet each other in it and step out of the way by 80 at a time.
TEST_F(WorldTest, InstancesMadeInThePassMeetOthersInIt) {
  // 25 is also this kind's own number, so icons collide with each other.
  auto& icon = kind("tolk", 25, [](KindDef& d) {
    d.sprite = 1;  // 10 x 10 about the middle
    d.collides = {25};
  });
  icon.create = [](Probe& p) { p.v[0] = 1; };  // `can`
  icon.collision = [&](Probe& p, int, Instance&) {
    // Only icons made in this frame may move. The flag is set in create and cleared in the icon's
    // step, so from the next frame on an icon keeps its slot.
    if (p.v[0] != 1) return;
    while (world->place_meeting(p, p.x, p.y, 25)) p.x += 80;
  };
  icon.step = [](Probe& p) { p.v[0] = 0; };
  kind("pickup", 17);
  kind("hero", 0, [](KindDef& d) { d.collides = {17}; }).collision = [&](Probe&, int, Instance& o) {
    o.destroy();
    make("tolk", 74, 204);
  };
  start_empty();
  make("hero", 500, 500);
  make("pickup", 510, 500);
  make("pickup", 520, 500);
  run(1);
  std::vector<double> xs;
  for (Instance* i : world->all("tolk")) xs.push_back(i->x);
  // Sorted because the test cares which slots are taken, not which icon took which.
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<double>{74, 154}));
  // A third one later takes the next free slot.
  make("pickup", 505, 500);
  run(1);
  xs.clear();
  for (Instance* i : world->all("tolk")) xs.push_back(i->x);
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<double>{74, 154, 234}));
}

TEST_F(WorldTest, ManyInstancesCollideAsTheyWouldOneByOne) {
  // Enough instances to spread over many grid cells; every overlapping pair is reported
  // exactly once for each side.
  kind("dot", 4, [](KindDef& d) { d.collides = {4}; });
  std::map<std::pair<int, int>, int> seen;
  // Keyed by the instance handling the event and then the other one, so each overlapping pair
  // should appear twice, once from each side.
  hooks["dot"].collision = [&](Probe& p, int, Instance& o) { ++seen[{p.id(), o.id()}]; };
  start_empty();
  std::vector<Probe*> dots;
  // A fixed scatter that gives the same layout in each run; for example i = 30 lands at (110,
  // 190). The dots never move, so their boxes after the frame are the ones the pass saw.
  for (int i = 0; i < 300; ++i) dots.push_back(make("dot", (i * 37) % 1000, (i * 53) % 700));
  run(1);
  int expected = 0;
  for (Probe* a : dots)
    for (Probe* b : dots)
      if (a != b && World::overlap(a->bbox(), b->bbox())) {
        ++expected;
        // Reading a missing pair through operator[] adds it with a count of 0. This check then
        // fails for it, and the total below is not changed.
        EXPECT_EQ((seen[{a->id(), b->id()}]), 1);
      }
  EXPECT_GT(expected, 0);
  int total = 0;
  for (auto& [k, n] : seen) total += n;
  // Catches the opposite mistake: a reported pair that does not overlap would raise the total
  // above the expected number.
  EXPECT_EQ(total, expected);
}

TEST_F(WorldTest, GroupsAndFamiliesSeeOnlyLiveMembers) {
  kind("boss1", 60, [](KindDef& d) { d.groups = {"bosses"}; });
  kind("pauser", 1);
  start_empty();
  // Writing through a group with no live member does nothing.
  int calls = 0;
  // Visiting a name without live members is a normal case and simply makes no calls, so callers
  // need no check beforehand.
  world->with("bosses", [&](Instance&) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(world->exists("bosses"));
  EXPECT_EQ(world->first("bosses"), nullptr);
  Probe* boss = make("boss1");
  Probe* pauser = make("pauser");
  world->with("bosses", [](Instance& i) { static_cast<Probe&>(i).v[0] = 7; });
  EXPECT_EQ(boss->v[0], 7);
  // The boss still exists but is no longer live. Lookups by group, kind or id through exists()
  // treat it as absent, and only by_id() still returns it.
  world->deactivate_all_except(pauser);
  EXPECT_FALSE(world->exists("bosses"));
  EXPECT_FALSE(world->exists(boss->id()));
  EXPECT_EQ(world->count("boss1"), 0);
  EXPECT_TRUE(world->all("bosses").empty());
  world->with("bosses", [&](Instance&) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(world->by_id(boss->id()), boss);  // still there, only not live
  // Activation has to search the deactivated members as well, since the group has no live ones at
  // this point.
  world->activate("bosses");
  EXPECT_TRUE(world->exists("bosses"));
}

// A name made once finds what a name given as text finds, in any world, while instances
// come, go, change activation and rooms change.
TEST_F(WorldTest, NamedFindsTheFirstLiveMemberAsInstancesComeAndGo) {
  // Static, so the same objects serve more than one world. Whatever is remembered when a name is
  // resolved must not carry over from one world to another.
  static const Named kBosses("bosses"), kPauser("pauser"), kNobody("nobody");
  kind("boss1", 60, [](KindDef& d) { d.groups = {"bosses"}; });
  kind("pauser", 1);
  room("r");
  room("s");
  world->start(0);
  // Compares lookup through a Named with lookup by plain text after each round of changes, so a
  // remembered result that went stale would show as a difference.
  auto same = [&] {
    EXPECT_EQ(world->first(kBosses), world->first("bosses"));
    EXPECT_EQ(world->first(kPauser), world->first("pauser"));
    EXPECT_EQ(world->exists(kBosses), world->exists("bosses"));
  };
  EXPECT_EQ(world->first(kBosses), nullptr);
  EXPECT_EQ(world->first(kNobody), nullptr);
  Probe* a = make("boss1");
  Probe* pauser = make("pauser");
  EXPECT_EQ(world->first(kBosses), a);
  Probe* b = make("boss1");
  b->v[0] = 2;
  EXPECT_EQ(world->first(kBosses), a);
  // The first live member is `a`, whose value is 0, so the predicate has to be asked about later
  // members too.
  EXPECT_EQ(world->find(kBosses, [](const Instance& i) { return static_cast<const Probe&>(i).v[0] == 2; }), b);
  same();
  a->destroy();
  // The former first member has just gone, and the lookup must move on to the next one instead of
  // returning the removed instance.
  EXPECT_EQ(world->first(kBosses), b);
  world->deactivate_all_except(pauser);
  EXPECT_EQ(world->first(kBosses), nullptr);
  EXPECT_EQ(world->first(kPauser), pauser);
  same();
  world->activate("bosses");
  EXPECT_EQ(world->first(kBosses), b);
  world->goto_room(1);
  run(1);
  // Neither kind is persistent, so the room change has emptied both. A result remembered from the
  // first room would point at an instance that has left.
  EXPECT_EQ(world->first(kBosses), nullptr);
  Probe* c = make("boss1");
  EXPECT_EQ(world->first_as<Probe>(kBosses), c);
  same();

  // Another world resolves the same names for itself.
  AssetTable other_assets;
  // Starts without the "bosses" group, and its "pauser" is registered separately, so the shared
  // names must be resolved again here.
  World other(other_assets, Services{});
  KindDef k;
  k.name = "pauser";
  other.add_kind(k);
  RoomDef r;
  r.name = "r";
  other.add_room(r);
  other.start(0);
  EXPECT_EQ(other.first(kPauser), nullptr);
  Instance* p = other.create("pauser", 0, 0);
  EXPECT_EQ(other.first(kPauser), p);
  // This world has no kind or group of that name, which reads the same as one without members:
  // null.
  EXPECT_EQ(other.first(kBosses), nullptr);
  EXPECT_EQ(world->first(kPauser), nullptr);  // left with the first room
}

TEST_F(WorldTest, WithSurvivesRemovalOfTheMembersItWalks) {
  kind("m", 3);
  start_empty();
  Probe* a = make("m");
  Probe* b = make("m");
  make("m");
  int calls = 0;
  world->with("m", [&](Instance& i) {
    ++calls;
    // The list being walked must survive this. `b` is removed before its turn and skipped, so the
    // calls are for `a` and the third instance, two in all.
    if (&i == a) world->destroy(b);  // b is skipped
  });
  EXPECT_EQ(calls, 2);
}

TEST_F(WorldTest, ExistsReadsSmallNumbersAsObjectNumbers) {
  kind("candy1", 4);
  start_empty();
  EXPECT_FALSE(world->exists(4));
  Probe* c = make("candy1");
  EXPECT_TRUE(world->exists(4));
  // Instance ids start above the range of object numbers. That is how exists() can take either
  // kind of number: 4 asks about the object, a large value about one instance.
  EXPECT_GE(c->id(), World::kFirstInstanceId);
  EXPECT_TRUE(world->exists(c->id()));
  EXPECT_FALSE(world->exists(c->id() + 1));
}

// ---------------------------------------------------------------------------------------
// Deactivation

TEST_F(WorldTest, DeactivatedInstancesKeepTheirAlarmsAndStandStill) {
  auto& a = kind("a", 2);
  a.alarm = [&](Probe&, int) { log.push_back(F() + " alarm"); };
  a.step = [&](Probe& p) { p.v[0] += 1; };
  kind("pause", 1);
  start_empty();
  Probe* p = make("a");
  p->alarm[0] = 5;
  p->set_hspeed(2);
  Probe* keep = make("pause");
  run(2);  // alarm at 3 left
  world->deactivate_all_except(keep);
  // Deactivation applies to the instances present at the time of the call. This one, made
  // afterwards, is active and is the one counted below.
  make("a");  // made while paused: active
  run(10);
  EXPECT_EQ(p->v[0], 2);
  EXPECT_EQ(p->x, 4);
  // Two of the five counts were used before the pause and none during it. Frames 1 to 12 are then
  // over, so the remaining 3 end in frame 15.
  EXPECT_EQ(p->alarm[0], 3);
  EXPECT_EQ(world->count("a"), 1);
  world->activate_all();
  // Would let a further alarm show if the count had run on during the pause, since the log must
  // hold a single entry.
  run(3);
  EXPECT_EQ(log, (std::vector<std::string>{"15 alarm"}));
}

// ---------------------------------------------------------------------------------------
// Input

TEST_F(WorldTest, PressAndReleaseInOneFrameBothActInOrder) {
  auto& b = kind("button", 2, [](KindDef& d) { d.visible = false; });  // hit test ignores visibility
  b.press = [&](Probe& p) { log.push_back("press " + num_to_text(p.x)); };
  b.release = [&](Probe& p) { log.push_back("release " + num_to_text(p.x)); };
  b.global_press = [&](Probe& p) { log.push_back("global press " + num_to_text(p.x)); };
  b.global_release = [&](Probe& p) { log.push_back("global release " + num_to_text(p.x)); };
  b.step = [&](Probe& p) { log.push_back("step " + num_to_text(p.x)); };
  b.key_press = [&](Probe& p, Key k) { log.push_back(std::string("key ") + key_name(k) + " " + num_to_text(p.x)); };
  b.key_held = [&](Probe& p, Key k) { log.push_back(std::string("held ") + key_name(k) + " " + num_to_text(p.x)); };
  start_empty();
  // The pointer at (10, 10) is inside this button and outside the one at 100. The global events
  // reach both, the plain press and release only this one.
  make("button", 0, 0);
  make("button", 100, 0);
  Input in;
  in.pointer_x = 10;
  in.pointer_y = 10;
  in.pressed = in.released = true;
  in.key_pressed[static_cast<int>(Key::Space)] = true;
  in.key_held[static_cast<int>(Key::One)] = true;
  world->set_input(in);
  run(1);
  // Each kind of event goes to all its receivers before the next begins: key press, key held,
  // press, global press, release, global release, then the steps.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "key space 0", "key space 100", "held 1 0", "held 1 100", "press 0",
                     "global press 0", "global press 100", "release 0", "global release 0",
                     "global release 100", "step 0", "step 100"}));
  // The edges were spent; what is held goes on.
  log.clear();
  // No new input is set. The world must drop presses and releases after one frame by itself but
  // keep reporting held keys.
  run(1);
  EXPECT_EQ(log, (std::vector<std::string>{"held 1 0", "held 1 100", "step 0", "step 100"}));
}

TEST_F(WorldTest, PointerHitsTheTransformedBoxThroughTheView) {
  kind("b", 2, [](KindDef& d) { d.sprite = 1; }).press = [&](Probe& p) { log.push_back(num_to_text(p.x)); };
  room("map");
  world->start(0);
  world->view.x = 1000;
  Probe* b = make("b", 1100, 100);
  // The small sprite reaches 5 to each side, times 4 is 20. Unscaled, the box would be 1095 to
  // 1105 and miss the pointer, so the hit proves the scale is used.
  b->xscale = 4;  // box 1080..1120
  Input in;
  // The pointer is given in view coordinates; adding the view's x of 1000 gives 1082, just inside
  // the left edge.
  in.pointer_x = 82;  // room x 1082
  in.pointer_y = 100;
  in.pressed = true;
  world->set_input(in);
  run(1);
  EXPECT_EQ(log, (std::vector<std::string>{"1100"}));
  EXPECT_EQ(world->mouse_x(), 1082);
}

// ---------------------------------------------------------------------------------------
// Animation and motion

TEST_F(WorldTest, AtSpeedOneEveryFrameIsSeenAndTheEndRuns) {
  auto& h = kind("anim", 2);
  h.step = [&](Probe& p) { log.push_back(num_to_text(p.frame)); };
  h.animation_end = [&](Probe&) { log.push_back("end"); };
  // Alarms run before the step, so in frame 6 the step logs 2 instead of 1. The sequence then
  // continues with 3, the end event and 0.
  h.alarm = [](Probe& p, int) { p.frame = 2; };
  start_empty();
  Probe* a = make("anim");
  a->alarm[0] = 6;
  run(8);
  // 4 frames: 0 1 2 3, wrap; frame 2 set by the alarm in frame 6 is seen by that step.
  EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "2", "3", "end", "0", "2", "3", "end", "0"}));
}

TEST_F(WorldTest, FractionalAnimationWrapsAfterTheWholeCount) {
  int ends = 0;
  kind("anim", 2).animation_end = [&](Probe&) { ++ends; };
  start_empty();
  Probe* a = make("anim");
  // At 0.2 per frame the images last 20 frames: after 19 the position is 3.8, and the end event
  // must not come early when the last image is first shown.
  a->anim_speed = 0.2;
  run(19);
  EXPECT_EQ(ends, 0);
  EXPECT_DOUBLE_EQ(a->frame, 3.8);
  run(1);  // 20 steps of 0.2 = 4 frames exactly
  EXPECT_EQ(ends, 1);
  // Compared exactly: the rounding left by twenty additions of 0.2 must neither delay the wrap nor
  // leave a small remainder behind.
  EXPECT_EQ(a->frame, 0);
}

TEST_F(WorldTest, MotionStaysAndAddsToTheStepsOwnMove) {
  auto& h = kind("m", 2);
  h.step = [&](Probe& p) {
    log.push_back(num_to_text(p.xprevious) + ">" + num_to_text(p.x));
    // The step's own move of 1 and the motion of 3 add up to 4 per frame, which gives 12 after
    // three frames.
    p.x += 1;
  };
  start_empty();
  Probe* m = make("m");
  m->set_motion(0, 3);
  run(3);
  EXPECT_EQ(m->x, 12);
  // The previous position is taken just before the motion, after the step's own move.
  EXPECT_EQ(m->xprevious, 9);
  EXPECT_EQ(log, (std::vector<std::string>{"0>0", "1>4", "5>8"}));
}

TEST_F(WorldTest, MotionVectorAndSpeedAgree) {
  kind("m", 2);
  start_empty();
  Probe* m = make("m");
  // Angles run counterclockwise while y grows downward, so 90 degrees is up and gives a negative
  // vertical speed. The horizontal part is compared exactly, so no rounding residue may remain at
  // a right angle.
  m->set_motion(90, 4);
  EXPECT_EQ(m->hspeed(), 0);
  EXPECT_EQ(m->vspeed(), -4);
  // Adds (3, 0) to (0, -4): the length is 5 and the angle is that of a 3-4-5 triangle, about 53.13
  // degrees.
  m->motion_add(0, 3);  // vector addition
  EXPECT_DOUBLE_EQ(m->speed(), 5);
  EXPECT_NEAR(m->direction(), 53.1301, 1e-4);
  // Setting the components has to update speed and direction as well: (-2, 0) reads back as speed
  // 2 towards 180.
  m->set_hspeed(-2);
  m->set_vspeed(0);
  EXPECT_DOUBLE_EQ(m->direction(), 180);
  EXPECT_DOUBLE_EQ(m->speed(), 2);
  // Changes the length and keeps the direction, so a heading of 180 turns 6 into a horizontal
  // speed of -6.
  m->set_speed(6);
  EXPECT_DOUBLE_EQ(m->hspeed(), -6);
  m->x = m->y = 0;
  // The target lies straight below, which is 270 degrees and a positive vertical speed. The last
  // argument is the speed, not the distance.
  m->move_towards_point(0, 10, 2);
  EXPECT_DOUBLE_EQ(m->direction(), 270);
  EXPECT_DOUBLE_EQ(m->vspeed(), 2);
}

TEST_F(WorldTest, GravityAndFriction) {
  kind("m", 2);
  start_empty();
  Probe* fall = make("m");
  // Gravity raises the speed before the move of the same frame, so the four moves are 0.5, 1, 1.5
  // and 2, and y ends at 5.
  fall->gravity = 0.5;  // downward by default
  Probe* slide = make("m");
  slide->set_hspeed(3);
  // Friction also acts before the move: speed 3 becomes 2, then 1, then 0, for a distance of 3. In
  // the fourth frame the speed stays at 0 and does not turn negative.
  slide->friction = 1;
  run(4);
  EXPECT_DOUBLE_EQ(fall->vspeed(), 2);
  EXPECT_DOUBLE_EQ(fall->y, 0.5 + 1 + 1.5 + 2);
  EXPECT_DOUBLE_EQ(slide->speed(), 0);
  EXPECT_DOUBLE_EQ(slide->x, 2 + 1);
}

// ---------------------------------------------------------------------------------------
// Boxes and queries

TEST_F(WorldTest, CollisionBoxFollowsScaleAngleAndMask) {
  kind("b", 2);
  start_empty();
  struct Case { double xs, ys, angle; Instance::Box box; };
  // The origin at (100, 100) is the fixed point of scaling and turning. A scale of 2 by 0.5 makes
  // the 32 x 32 box 64 x 16, and a negative scale puts it on the other side of the origin with its
  // edges still in ascending order.
  const Case cases[] = {
      {1, 1, 0, {100, 100, 132, 132}},
      {2, 0.5, 0, {100, 100, 164, 116}},
      {1, -1, 0, {100, 68, 132, 100}},   // mirrored about the origin
      {-1, 1, 0, {68, 100, 100, 132}},
      {1, 1, 90, {100, 68, 132, 100}},   // turned counterclockwise on screen
      {1, 1, 180, {68, 68, 100, 100}},
  };
  for (const Case& c : cases) {
    Probe* b = make("b", 100, 100);
    b->xscale = c.xs;
    b->yscale = c.ys;
    b->angle = c.angle;
    // Compared with a small margin, because turning by 90 or 180 degrees goes through
    // trigonometry.
    const Instance::Box got = b->bbox();
    EXPECT_NEAR(got.l, c.box.l, 1e-9) << c.xs << " " << c.ys << " " << c.angle;
    EXPECT_NEAR(got.t, c.box.t, 1e-9) << c.xs << " " << c.ys << " " << c.angle;
    EXPECT_NEAR(got.r, c.box.r, 1e-9) << c.xs << " " << c.ys << " " << c.angle;
    EXPECT_NEAR(got.b, c.box.b, 1e-9) << c.xs << " " << c.ys << " " << c.angle;
  }
  Probe* m = make("b", 0, 0);
  // A mask takes the place of the sprite for collisions: the box becomes the small sprite's -5 to
  // 5 although the instance still shows the large one.
  m->mask = small;
  EXPECT_EQ(m->bbox().l, -5);
  EXPECT_EQ(m->bbox().r, 5);
  m->sprite = kNone;
  EXPECT_TRUE(m->has_box());  // the mask still gives a box
  m->mask = kNone;
  EXPECT_FALSE(m->has_box());
}

TEST_F(WorldTest, BoxDistancePointAndPlaceQueries) {
  kind("hero", 0);
  kind("wall", 6);
  start_empty();
  Probe* hero = make("hero", 0, 0);  // 0..32
  // With no wall to measure, the answer is a constant for "far" and not 0, which would mean
  // touching.
  EXPECT_EQ(world->box_distance(*hero, "wall"), World::kFar);
  Probe* w1 = make("wall", 62, 0);    // gap 30 on x
  // Its corner is 30 away on x and 40 on y, so the straight distance is 50. The nearer wall at 62
  // gives 30 and wins until it is moved.
  make("wall", 32 + 30, 32 + 40);     // gap 30 x, 40 y: 50
  EXPECT_DOUBLE_EQ(world->box_distance(*hero, "wall"), 30);
  w1->x = 10;
  // Overlapping boxes have distance 0, never a negative one.
  EXPECT_EQ(world->box_distance(*hero, 6), 0);
  w1->x = 1000;
  // The first wall is now 968 away, so the nearest is the second one again.
  EXPECT_DOUBLE_EQ(world->box_distance(*hero, "wall"), 50);
  EXPECT_EQ(world->instance_at_point(5, 5, "hero"), hero);
  // The last argument leaves one instance out, so the same point finds nobody.
  EXPECT_EQ(world->instance_at_point(5, 5, "hero", hero), nullptr);
  // The right edge does not belong to the box: x 32 is already outside 0 to 32, in line with edges
  // that merely touch not being a hit.
  EXPECT_EQ(world->instance_at_point(32, 5, "hero"), nullptr);
  // Asks about a position without moving the hero: at 980 its box would be 980 to 1012 and overlap
  // the wall at 1000.
  EXPECT_EQ(world->place_meeting(*hero, 980, 0, "wall"), w1);
  EXPECT_EQ(world->place_meeting(*hero, 0, 0, "wall"), nullptr);
  EXPECT_EQ(world->place_meeting(*hero, 0, 0, "hero"), nullptr);  // never itself
}

// ---------------------------------------------------------------------------------------
// Async answers

TEST_F(WorldTest, AsyncAnswersReachEveryActiveInstanceAfterAlarmsBeforeTheStep) {
  auto& g = kind("g", 2);
  g.async = [&](Probe& p, const AsyncEvent& e) { log.push_back("async " + std::to_string(e.id) + " " + num_to_text(p.x)); };
  g.alarm = [&](Probe&, int) { log.push_back("alarm"); };
  g.step = [&](Probe&) { log.push_back("step"); };
  start_empty();
  // The alarm of the first instance runs before either of them gets the async event, so the phases
  // are split by event and not by instance.
  make("g", 1, 0)->alarm[0] = 1;
  make("g", 2, 0);
  AsyncEvent e;
  e.id = 7;
  async.pending.push_back(e);
  run(1);
  EXPECT_EQ(log, (std::vector<std::string>{"alarm", "async 7 1", "async 7 2", "step", "step"}));
}

// ---------------------------------------------------------------------------------------
// Drawing

TEST_F(WorldTest, RoomDrawsByDepthThenTheInterfaceLayer) {
  auto& d = kind("d", 2);
  d.draw = [&](Probe& p) { world->draw_text(0, 0, "d" + num_to_text(p.depth) + "/" + num_to_text(p.v[0])); };
  d.gui_begin = [&](Probe& p) { world->draw_text(0, 0, "begin" + num_to_text(p.v[0])); };
  d.gui = [&](Probe& p) { world->draw_text(0, 0, "gui" + num_to_text(p.v[0])); };
  kind("plain", 3);  // default draw: its sprite
  start_empty();
  // The tag tells apart instances of equal depth: 1 and 4 share depth 0 and must come out in
  // creation order.
  auto at = [&](double depth, double tag) {
    Probe* p = make("d");
    p->depth = depth;
    p->v[0] = tag;
    return p;
  };
  at(0, 1);
  at(10, 2);
  at(-5, 3);
  at(0, 4);
  // Invisible, so tag 5 must be missing from the room drawing and from both interface phases.
  at(3, 5)->visible = false;
  Probe* plain = make("plain", 5, 6);
  // Greater depths are drawn first, so depth 5 places the sprite between the text at 10 and the
  // particles at 1.
  plain->depth = 5;
  plain->frame = 2;
  // The first argument is the owner, none here, and the second the depth, which sorts the system
  // among the instances: after depth 5 and before depth 0.
  const int ps = world->part_system_create(nullptr, 1);
  const int pt = world->part_type_create();
  world->part_particles_create(ps, 0, 0, pt, 1);
  world->effect_ring(10, 10, 2, kWhite);
  BackgroundLayer layer;
  layer.visible = true;
  layer.image = 0;
  world->backgrounds[1] = layer;
  // `layer` was copied into slot 1 by the assignment above, so this change affects only the copy
  // for slot 4, which is drawn after the instances and effects.
  layer.foreground = true;
  world->backgrounds[4] = layer;
  run(1);
  // In the interface part, all the begin events come before the first plain one, and each of the
  // two groups repeats the depth order of the room.
  EXPECT_EQ(gfx.log, (std::vector<std::string>{"room 0 0", "bg 1", "text d10/2", "cmd", "particle",
                                               "text d0/1", "text d0/4", "text d-5/3", "ring", "bg 4",
                                               "gui 1280 720", "text begin2", "text begin1", "text begin4",
                                               "text begin3", "text gui2", "text gui1", "text gui4",
                                               "text gui3", "end"}));
  // Index 2 follows the background and the text at depth 10.
  const DrawCmd& self = gfx.cmds[2];
  EXPECT_EQ(self.type, CmdType::Sprite);
  EXPECT_EQ(self.sprite, box);
  EXPECT_EQ(self.frame, 3);  // animated once before the draw
  EXPECT_EQ(self.x, 5);

  // A renderer that keeps no draws is sent none, but the frame and every draw event run.
  gfx.wanted = false;
  gfx.log.clear();
  gfx.cmds.clear();
  int draws = 0;
  // Replaces the callback of instances that already exist; `d` refers to the same Hooks they point
  // at.
  d.draw = [&](Probe&) {
    ++draws;
    world->draw_text(0, 0, "unseen");
  };
  run(1);
  EXPECT_EQ(gfx.log, (std::vector<std::string>{"room 0 0", "gui 1280 720", "end"}));
  EXPECT_TRUE(gfx.cmds.empty());
  EXPECT_EQ(draws, 4);  // the visible ones
}

TEST_F(WorldTest, DrawCallsCarryTheDrawingState) {
  kind("d", 2).draw = [&](Probe&) {
    world->draw_set_color(Color{1, 2, 3});
    world->draw_set_alpha(0.5);
    world->draw_set_font(4);
    world->draw_set_halign(HAlign::Center);
    world->draw_text(1, 2, "hi");
    // Takes the alpha set above, while the colour and alignment checks use the text command before
    // it.
    world->draw_rectangle(0, 0, 10, 10);
    world->draw_sprite(0, 1, 3, 4);
  };
  start_empty();
  make("d");
  run(1);
  // Asserted and not just expected, because the lines below index into the list.
  ASSERT_EQ(gfx.cmds.size(), 3u);
  EXPECT_EQ(gfx.cmds[0].font, 4);
  EXPECT_EQ(gfx.cmds[0].halign, HAlign::Center);
  EXPECT_EQ(gfx.cmds[0].color, (Color{1, 2, 3}));
  EXPECT_EQ(gfx.cmds[1].type, CmdType::Rect);
  EXPECT_EQ(gfx.cmds[1].alpha, 0.5);
  EXPECT_EQ(gfx.cmds[2].color, kWhite);  // sprites are not tinted by the drawing colour
  EXPECT_EQ(gfx.cmds[2].alpha, 0.5);
  // The state carries over to the next frame.
  EXPECT_EQ(world->draw_get_alpha(), 0.5);
}

TEST_F(WorldTest, WithoutARendererDrawEventsStillRun) {
  // A default Services has no renderer and no other service, so each accessor used below must
  // still return something that can be called.
  World bare(assets, Services{});
  KindDef d;
  d.name = "d";
  d.number = 1;
  Hooks h;
  int draws = 0;
  h.draw = [&](Probe& p) {
    ++draws;
    p.world().draw_text(0, 0, "x");
    p.world().draw_sprite(0, 0, 0, 0);
  };
  d.make = [&h] { return std::make_unique<Probe>(&h); };
  bare.add_kind(d);
  RoomDef r;
  r.name = "r";
  r.instances = {{"d", 0, 0}};
  bare.add_room(r);
  bare.start(0);
  bare.step_frame();
  EXPECT_EQ(draws, 1);
  // Absent services answer harmlessly.
  EXPECT_EQ(bare.audio().play(0, 10, false), kNoHandle);
  // With nothing stored, the read returns the default passed as the last argument.
  EXPECT_EQ(bare.ini().read_real("main", "candys", 5), 5);
  EXPECT_FALSE(bare.gfx().app_surface_enabled());
  EXPECT_EQ(bare.platform().display_width(), 1280);
  EXPECT_TRUE(bare.notifications().scheduled().empty());
}

// ---------------------------------------------------------------------------------------
// Particles

class ParticleTest : public WorldTest {
 protected:
  int type = 0;
  void SetUp() override {
    // Has to come first, since it creates the world that the next lines use.
    WorldTest::SetUp();
    // Fixes the random sequence, so the statistical checks give the same result in each run.
    world->rng().reseed(1);
    type = world->part_type_create();
    // Equal limits take chance out of the lifetime: each particle of this type lives 5 frames
    // unless a test changes it.
    world->part_type(type).life_min = world->part_type(type).life_max = 5;
  }
};

TEST_F(ParticleTest, ParticlesLiveTheirLifeAndMove) {
  start_empty();
  const int ps = world->part_system_create(nullptr, 0);
  ParticleType& t = world->part_type(type);
  t.speed_min = t.speed_max = 2;
  t.dir_min = t.dir_max = 0;
  world->part_particles_create(ps, 10, 20, type, 3);
  EXPECT_EQ(world->particle_count(ps), 3);
  // A lifetime of 5 covers five full moves, from 10 to 20 at 2 per frame. The particles go in the
  // sixth frame.
  run(5);
  EXPECT_EQ(world->particle_count(ps), 3);
  EXPECT_DOUBLE_EQ(world->part_system(ps)->particles[0].x, 20);
  run(1);
  EXPECT_EQ(world->particle_count(ps), 0);
  EXPECT_TRUE(world->part_system_exists(ps));  // run-long systems stay
}

TEST_F(ParticleTest, GravityIsCopiedAtBirth) {
  start_empty();
  const int ps = world->part_system_create(nullptr, 0);
  world->part_type(type).grav_amount = 1;
  world->part_type(type).grav_dir = 180;
  world->part_particles_create(ps, 0, 0, type, 1);
  // Changes the type after the first particle was born. That one keeps pulling left, by 1 and then
  // 2, to -3, while the one born afterwards stays at 0.
  world->part_type(type).grav_amount = 0;  // changed between bursts
  world->part_particles_create(ps, 0, 0, type, 1);
  run(2);
  const auto& p = world->part_system(ps)->particles;
  EXPECT_DOUBLE_EQ(p[0].x, -3);  // 1 then 2
  EXPECT_DOUBLE_EQ(p[1].x, 0);
}

TEST_F(ParticleTest, OwnedSystemsGoWithTheirOwnerOnceEmptyAndAtRoomEnd) {
  kind("shot", 3);
  room("a");
  room("b");
  world->start(0);
  Probe* shot = make("shot");
  const int ps = world->part_system_create(shot, 3);
  world->part_particles_create(ps, 0, 0, type, 1);
  run(1);
  // The system outlives its owner while a particle remains. The particle was one frame old here,
  // is alive after three more, and is gone after the next two, and the system goes with it.
  shot->destroy();
  run(3);
  EXPECT_TRUE(world->part_system_exists(ps));  // its last particle lives on
  run(2);
  EXPECT_FALSE(world->part_system_exists(ps));

  Probe* other = make("shot");
  const int ps2 = world->part_system_create(other, 3);
  // Long enough that the particle cannot run out during the test, so only the end of the room can
  // remove the system.
  world->part_type(type).life_min = world->part_type(type).life_max = 1000;
  world->part_particles_create(ps2, 0, 0, type, 1);
  // A system without an owner does not belong to the room and survives the change.
  const int forever = world->part_system_create(nullptr, 0);
  world->goto_room(1);
  run(1);
  EXPECT_FALSE(world->part_system_exists(ps2));
  EXPECT_TRUE(world->part_system_exists(forever));
}

TEST_F(ParticleTest, SystemsOfDeactivatedOwnersNeitherAdvanceNorDraw) {
  kind("owner", 3, [](KindDef& d) { d.sprite = kNone; });
  kind("pauser", 1, [](KindDef& d) { d.sprite = kNone; });
  start_empty();
  Probe* owner = make("owner");
  Probe* pauser = make("pauser");
  const int ps = world->part_system_create(owner, 0);
  world->part_type(type).speed_min = world->part_type(type).speed_max = 1;
  world->part_particles_create(ps, 0, 0, type, 1);
  world->deactivate_all_except(pauser);
  gfx.cmds.clear();
  // Twice the particle's lifetime of 5. That it is still there, at x 0, shows that its age stands
  // still as well as its position.
  run(10);
  EXPECT_EQ(world->particle_count(ps), 1);
  EXPECT_EQ(world->part_system(ps)->particles[0].x, 0);
  EXPECT_TRUE(std::none_of(gfx.cmds.begin(), gfx.cmds.end(),
                           [](const DrawCmd& c) { return c.type == CmdType::Particle; }));
  world->activate_all();
  run(1);
  // One step after waking it has moved by 1, so it carries on from where it stopped and does not
  // catch up.
  EXPECT_EQ(world->part_system(ps)->particles[0].x, 1);
}

TEST_F(ParticleTest, EmitterRegions) {
  start_empty();
  const int ps = world->part_system_create(nullptr, 0);
  const int em = world->part_emitter_create(ps);
  // Empties the system first, so each call returns only its own 2000 particles. They are copied
  // out at birth without stepping a frame, so they show the emitter's placement alone.
  auto burst = [&](double x1, double x2, double y1, double y2, Distribution d) {
    world->part_system(ps)->particles.clear();
    world->part_emitter_region(ps, em, x1, x2, y1, y2, RegionShape::Ellipse, d);
    world->part_emitter_burst(ps, em, type, 2000);
    return world->part_system(ps)->particles;
  };
  // Inside the ellipse 200 x 100 about (100, 50); Gaussian closer to the centre on average.
  double mean[2] = {};
  int k = 0;
  for (Distribution d : {Distribution::Even, Distribution::Gaussian}) {
    double sum = 0;
    for (const Particle& p : burst(0, 200, 0, 100, d)) {
      // Scales the ellipse to a unit circle, where being inside means a radius of at most 1 in any
      // direction.
      const double u = (p.x - 100) / 100, v = (p.y - 50) / 50;
      ASSERT_LE(u * u + v * v, 1 + 1e-9);
      sum += std::sqrt(u * u + v * v);
    }
    mean[k++] = sum / 2000;
  }
  // For an even spread over a disc, the average distance from the centre is two thirds of the
  // radius. A spread even in radius would give one half and crowd the middle.
  EXPECT_NEAR(mean[0], 2.0 / 3.0, 0.03);  // even over the area
  EXPECT_LT(mean[1], 0.5);
  // A flat region is a line, spread evenly along it.
  double lo = 1e9, hi = -1e9;
  for (const Particle& p : burst(0, 1280, 720, 720, Distribution::Even)) {
    ASSERT_EQ(p.y, 720);
    lo = std::min(lo, p.x);
    hi = std::max(hi, p.x);
  }
  // 2000 points over 1280 units lie about 0.64 apart on average, so both ends should be reached
  // closely.
  EXPECT_LT(lo, 10);
  EXPECT_GT(hi, 1270);
  // A vertical Gaussian line stays on it and inside its ends.
  for (const Particle& p : burst(1290, 1290, 0, 720, Distribution::Gaussian)) {
    ASSERT_EQ(p.x, 1290);
    ASSERT_GE(p.y, 0);
    ASSERT_LE(p.y, 720);
  }
  // A point region is a point.
  for (const Particle& p : burst(5, 5, 6, 6, Distribution::Gaussian)) {
    ASSERT_EQ(p.x, 5);
    ASSERT_EQ(p.y, 6);
  }
}

TEST_F(ParticleTest, AWiggleSwingsAboutTheCourseWithoutAddingUp) {
  start_empty();
  const int ps = world->part_system_create(nullptr, 0);
  ParticleType& t = world->part_type(type);
  t.speed_min = t.speed_max = 2;
  t.dir_min = t.dir_max = 90;
  t.dir_wiggle = 20;
  // As long as the run below, so all 50 particles are still there to be measured.
  t.life_min = t.life_max = 270;
  world->part_particles_create(ps, 0, 0, type, 50);
  run(270);
  ASSERT_EQ(world->particle_count(ps), 50);
  const double reach = 270 * 2;
  for (const Particle& p : world->part_system(ps)->particles) {
    // Each move of 2 is within 20 degrees of straight up, so it climbs at least 2 * cos(20). Over
    // 270 frames that is about 507 of 540 units up and at most 185 sideways. A wiggle that added
    // to the heading each frame could break both limits.
    EXPECT_LE(p.y, -reach * dcos(20) + 1e-6);  // always heading up within 20 degrees
    EXPECT_LE(std::fabs(p.x), reach * dsin(20) + 1e-6);
  }
}

TEST_F(ParticleTest, ParticleDrawCarriesTypeLook) {
  start_empty();
  const int ps = world->part_system_create(nullptr, 0);
  ParticleType& t = world->part_type(type);
  t.shape = Shape::Star;
  // The drawn scale is the particle's size times the type's scale: 0.1 * 4 = 0.4.
  t.size_min = t.size_max = 0.1;
  t.xscale = t.yscale = 4;
  t.c1 = Color{255, 255, 0};
  t.alpha_points = 2;
  t.a1 = 1;
  t.a2 = 0;
  t.life_min = t.life_max = 10;
  t.blend = Blend::Additive;
  world->part_particles_create(ps, 0, 0, type, 1);
  // Half of the lifetime of 10, so an alpha going from 1 to 0 is at 0.5.
  run(5);
  // Nothing else is drawn in this room, so the last command is the particle as it looked in the
  // fifth frame.
  const DrawCmd& c = gfx.cmds.back();
  EXPECT_EQ(c.type, CmdType::Particle);
  EXPECT_EQ(c.shape, Shape::Star);
  EXPECT_DOUBLE_EQ(c.xscale, 0.4);
  EXPECT_EQ(c.color, (Color{255, 255, 0}));
  EXPECT_DOUBLE_EQ(c.alpha, 0.5);
  EXPECT_EQ(c.blend, Blend::Additive);
}

// ---------------------------------------------------------------------------------------
// Paths

TEST_F(WorldTest, AssetAndRunTimePaths) {
  PathInfo p;
  p.name = "ult_path";
  // The segments are 5 (a 3-4-5 triangle) and 6 long, 11 in total. The third number of each point
  // does not enter the length.
  p.points = {{0, 0, 100}, {3, 4, 100}, {3, 10, 50}};
  // Added after the world was built and still found below, so the world reads the shared table and
  // not a copy taken at construction.
  assets.add_path(p);
  start_empty();
  const int ult = world->path_by_name("ult_path");
  EXPECT_EQ(ult, 0);
  EXPECT_EQ(world->path_by_name("nope"), kNone);
  EXPECT_EQ(world->path_point_count(ult), 3);
  EXPECT_EQ(world->path_point_x(ult, 1), 3);
  EXPECT_EQ(world->path_point_y(ult, 2), 10);
  EXPECT_DOUBLE_EQ(world->path_length(ult), 11);
  const int mine = world->path_add();
  // Paths from the assets and paths made at run time share one range of ids, so the same calls
  // serve both.
  EXPECT_NE(mine, ult);
  world->path_add_point(mine, 0, 0, 100);
  world->path_add_point(mine, 0, 7, 100);
  EXPECT_TRUE(world->path_exists(mine));
  EXPECT_DOUBLE_EQ(world->path_length(mine), 7);
  world->path_delete(mine);
  EXPECT_FALSE(world->path_exists(mine));
  // A deleted id reads as a path without points, so a late query gets 0 and not another path's
  // data.
  EXPECT_EQ(world->path_point_count(mine), 0);
}

}  // namespace
