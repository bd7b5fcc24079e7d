// Start-up: the drawing surface's size, the fade of the first room, the room order and
// the first frames of a launch as the trace shows them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/objects.h"
#include "core_fixture.h"

namespace {

using core_test::Game;

struct SurfaceCase {
  double dw, dh, w, h;
};

TEST(CoreStartup, SurfaceSizeKeeps16by9AtMost1280x720) {
  const SurfaceCase cases[] = {
      {1280, 720, 1280, 720},       // the base size itself
      {1024, 768, 1280, 720},       // 4:3 landscape, 768 high: wider than the display
      {2560, 1440, 1280, 720},      // large landscape
      {800, 480, 480 * 16.0 / 9.0, 480},
      {900, 1600, 900, 506.25},     // portrait 900 wide, unrounded
      {720, 1280, 720, 405},
      {480, 800, 480, 270},
      {1440, 2560, 1280, 720},      // portrait at least 1280 wide
      {1000, 1000, 1280, 720},      // square takes the landscape rule
  };
  for (const SurfaceCase& c : cases) {
    const game::SurfaceSize s = game::surface_size(c.dw, c.dh);
    EXPECT_DOUBLE_EQ(s.w, c.w) << c.dw << " x " << c.dh;
    EXPECT_DOUBLE_EQ(s.h, c.h) << c.dw << " x " << c.dh;
  }
}

TEST(CoreStartup, FirstRoomResizesTheDrawingSurfaceFromTheDisplay) {
  Game g;
  g.hb().platform.set_display(900, 1600);
  g.launch();
  EXPECT_DOUBLE_EQ(g.hb().renderer.app_surface_width(), 900);
  EXPECT_DOUBLE_EQ(g.hb().renderer.app_surface_height(), 506.25);
}

// The cover's opacity as drawn in each frame, until the room changes.
TEST(CoreStartup, FadeFramesAndHandOverAt110) {
  Game g;
  rt::World& w = g.launch();
  ASSERT_EQ(w.room_name(), "logo");
  std::vector<double> cover(111, -1);
  for (long long f = 1; f <= 110; ++f) {
    // Input changes nothing: a touch every frame.
    rt::Input in;
    in.pressed = in.released = in.held = true;
    w.set_input(in);
    g.run(1);
    ASSERT_EQ(w.frame(), f);
    for (const auto& l : g.hb().renderer.last_frame()) {
      if (l.cmd.type == rt::CmdType::Rect && l.cmd.color == rt::kBlack && l.cmd.x2 == 1280) {
        cover[static_cast<size_t>(f)] = l.cmd.alpha;
      }
    }
    if (f < 110) {
      ASSERT_EQ(w.room_name(), "logo") << "frame " << f;
    }
  }
  EXPECT_EQ(w.room_name(), "menu");
  EXPECT_EQ(w.room(), game::room::menu);

  for (int f = 1; f <= 110; ++f) {
    double want;
    if (f < 10) want = 1;
    else if (f <= 19) want = 1 - 0.1 * (f - 9);
    else if (f < 90) want = 0;
    else if (f <= 99) want = 0.1 * (f - 89);
    else want = 1;
    EXPECT_NEAR(cover[static_cast<size_t>(f)], want, 1e-9) << "frame " << f;
    EXPECT_GE(cover[static_cast<size_t>(f)], 0) << "frame " << f;
    EXPECT_LE(cover[static_cast<size_t>(f)], 1) << "frame " << f;
  }
  // `general` came along; the fader did not.
  EXPECT_TRUE(w.exists("general"));
  EXPECT_FALSE(w.exists("logo_ob"));
}

TEST(CoreStartup, RoomOrder) {
  Game g;
  rt::World& w = g.launch();
  const char* screens[] = {"logo",    "menu", "menu2", "map",    "upgrade",
                           "credits", "victory", "lose", "winner", "newcard"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(w.room_id(screens[i]), i) << screens[i];
  for (int n = 1; n <= 50; ++n) {
    EXPECT_EQ(w.room_id("level" + std::to_string(n)), n + 9);
    const rt::RoomDef& r = w.room_def(n + 9);
    ASSERT_EQ(r.instances.size(), 2u);
    EXPECT_EQ(r.instances[0].kind, "main");
    EXPECT_EQ(r.instances[1].kind, "hero1");
  }
  // The stand-alone course's room comes after the campaign, so the level rooms keep their
  // numbers.
  EXPECT_EQ(w.room_count(), 61);
  EXPECT_EQ(w.room_id("demo"), 60);
  const rt::RoomDef& demo = w.room_def(60);
  ASSERT_EQ(demo.instances.size(), 2u);
  EXPECT_EQ(demo.instances[0].kind, "lev000");
  EXPECT_EQ(demo.instances[1].kind, "hero1");
  EXPECT_EQ(w.room_next(w.room_id("demo")), rt::kNone);
}

// The first 110 frames of a launch, as the trace records them.
void expect_launch_trace(const std::vector<std::string>& lines) {
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  auto starts = [&](const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind(prefix, 0) == 0;
    });
  };
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "0 room logo");
  EXPECT_TRUE(has("0 http https://zubbo.example.org/zubbo/version.php"));
  EXPECT_EQ(starts("0 notify "), 5);
  EXPECT_EQ(starts("90 ini main starttime "), 1);
  EXPECT_TRUE(has("90 ini main energy 20"));
  // Nothing reaches the save file before frame 90.
  for (const std::string& l : lines) {
    const long long frame = std::atoll(l.c_str());
    if (l.find(" ini ") != std::string::npos) {
      EXPECT_GE(frame, 90) << l;
    }
  }
  EXPECT_TRUE(has("110 room menu"));
}

TEST(CoreStartup, LaunchTrace) {
  Game g;
  g.launch();
  g.run(110);
  expect_launch_trace(g.trace);
}

// The same through the simulator's command line, from an empty data folder.
TEST(CoreStartup, SimulatorTraceFromTheFirstRoom) {
  const std::string sim = ZUBBO_SIM;
  if (!std::filesystem::exists(sim)) GTEST_SKIP() << "zubbo-sim not built";
  const std::string dir = core_test::fresh_dir();
  const std::string cmd = "'" + sim + "' --frames 110 --trace --data-dir '" + dir + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<std::string> lines;
  char buf[4096];
  while (fgets(buf, sizeof buf, p) != nullptr) {
    std::string l(buf);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    lines.push_back(l);
  }
  ASSERT_EQ(pclose(p), 0);
  expect_launch_trace(lines);
}

}  // namespace
