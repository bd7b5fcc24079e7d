// `general` and the save file: what a launch reads, what each writer writes and in which
// order, the checks on damaged values, the music per room and the Space key.
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "core_fixture.h"

namespace {

using core_test::Game;
using core_test::Written;

TEST(CoreSave, FirstLaunchWithoutSaveFile) {
  Game g;
  const rt::DateTime launch = g.hb().clock.now();
  g.launch();
  game::General& gen = g.general();
  EXPECT_EQ(gen.candys, 0);
  EXPECT_EQ(gen.level, 1);
  EXPECT_EQ(gen.music, 1);
  EXPECT_EQ(gen.win, 0);
  EXPECT_EQ(gen.version, 100);
  EXPECT_EQ(gen.time, 0);
  EXPECT_EQ(gen.starttime, launch);
  EXPECT_EQ(gen.upgr1 + gen.upgr2 + gen.upgr3 + gen.upgr4 + gen.upgr5, 0);
  EXPECT_EQ(gen.maxenergy, 20);
  EXPECT_EQ(gen.energy, 10);  // the first step fills it
  EXPECT_EQ(gen.lev_cost, 2);
  EXPECT_EQ(gen.maxtime, 300);
  EXPECT_EQ(gen.cantime, 0);
  EXPECT_EQ(gen.music_playing, rt::kNoHandle);  // the menu track's handle is not kept
  EXPECT_TRUE(gen.persistent);
  EXPECT_DOUBLE_EQ(g.world().gui_width(), 1280);
  EXPECT_DOUBLE_EQ(g.world().gui_height(), 720);
  EXPECT_FALSE(g.hb().platform.double_click_emulation());
  EXPECT_TRUE(g.hb().audio.is_playing(g.world().assets().sound_id("music1_so")));

  g.run(1);
  EXPECT_EQ(gen.energy, 20);
  // Defaults are never written back: nothing until alarm 1, 90 frames after creation.
  g.run(88);
  EXPECT_TRUE(g.writes.empty());
  EXPECT_FALSE(g.has_save());
  g.run(1);
  ASSERT_EQ(g.writes.size(), 3u);
  EXPECT_EQ(g.writes[0].key, "starttime");
  EXPECT_EQ(g.writes[1], (Written{"main", "time", "0"}));
  EXPECT_EQ(g.writes[2], (Written{"main", "energy", "20"}));
  g.run(29);
  EXPECT_EQ(g.writes.size(), 3u);
  g.run(1);
  EXPECT_EQ(g.writes.size(), 6u);  // every 30 frames from then on
}

TEST(CoreSave, ReadsEveryKey) {
  Game g;
  g.save_file(
      "[main]\ncandys=1234\nlevel=17\nmusic=1\nwin=1\nversion=105\ntime=12.50\n"
      "starttime=46000.5\nenergy=22\n[upgrade]\nupgr1=1\nupgr2=2\nupgr3=3\nupgr4=4\nupgr5=0\n");
  g.launch();
  game::General& gen = g.general();
  EXPECT_EQ(gen.candys, 1234);
  EXPECT_EQ(gen.level, 17);
  EXPECT_EQ(gen.win, 1);
  EXPECT_EQ(gen.version, 105);
  EXPECT_DOUBLE_EQ(gen.time, 12.5);
  EXPECT_DOUBLE_EQ(gen.starttime, 46000.5);
  EXPECT_EQ(gen.upgr1, 1);
  EXPECT_EQ(gen.upgr2, 2);
  EXPECT_EQ(gen.upgr3, 3);
  EXPECT_EQ(gen.upgr4, 4);
  EXPECT_EQ(gen.upgr5, 0);
  EXPECT_EQ(gen.maxenergy, 22);
  EXPECT_EQ(gen.energy, 22);
}

TEST(CoreSave, StoredEnergyAboveTheCapIsLowered) {
  Game g;
  g.save_file("[main]\nenergy=30\n[upgrade]\nupgr1=2\n");
  g.launch();
  EXPECT_EQ(g.general().maxenergy, 24);
  EXPECT_EQ(g.general().energy, 24);
}

TEST(CoreSave, MusicOffStartsNoTrackInAnyRoom) {
  Game g;
  g.save_file("[main]\nmusic=2\n");
  rt::World& w = g.launch();
  for (const char* room : {"menu", "map", "lose", "victory", "newcard", "map"}) {
    w.goto_room(w.room_id(room));
    g.run(1);
    ASSERT_EQ(w.room_name(), room);
  }
  for (const std::string& c : g.hb().audio.calls()) EXPECT_EQ(c.rfind("play music", 0), std::string::npos) << c;
  EXPECT_EQ(g.general().music_playing, rt::kNoHandle);
}

// The menu track runs through the menus, the play track from a level through its result
// screens and restarts; neither is restarted by a room of its own group.
TEST(CoreSave, MusicByRoom) {
  Game g;
  rt::World& w = g.launch();
  rt::HeadlessAudio& a = g.hb().audio;
  const rt::SoundId menu = w.assets().sound_id("music1_so");
  const rt::SoundId play = w.assets().sound_id("music2_so");
  auto plays = [&](const char* name) {
    return std::count_if(a.calls().begin(), a.calls().end(), [&](const std::string& c) {
      return c.rfind(std::string("play ") + name + " 10 loop", 0) == 0;
    });
  };
  auto go = [&](const char* room) {
    w.goto_room(w.room_id(room));
    g.run(1);
  };
  EXPECT_EQ(plays("music1_so"), 1);
  go("menu");
  go("menu2");
  go("map");
  EXPECT_EQ(plays("music1_so"), 1);
  go("lose");
  EXPECT_FALSE(a.is_playing(menu));
  EXPECT_TRUE(a.is_playing(play));
  const rt::SoundHandle h = g.general().music_playing;
  EXPECT_NE(h, rt::kNoHandle);
  EXPECT_TRUE(a.handle_playing(h));
  w.restart_room();
  g.run(1);
  go("victory");
  go("newcard");
  EXPECT_EQ(plays("music2_so"), 1);
  EXPECT_EQ(g.general().music_playing, h);
  go("map");
  EXPECT_TRUE(a.is_playing(menu));
  EXPECT_FALSE(a.is_playing(play));
  EXPECT_EQ(plays("music1_so"), 2);
}

// Damaged values are held to what the game can use; a value that is no number at all
// takes its key's default.
struct Damaged {
  const char* file;
  double game::General::*field;
  double want;
};

TEST(CoreSave, OutOfRangeValuesAreHeld) {
  using G = game::General;
  const Damaged cases[] = {
      {"[upgrade]\nupgr1=-10\n", &G::upgr1, 0},
      {"[upgrade]\nupgr1=-10\n", &G::maxenergy, 20},
      {"[upgrade]\nupgr1=7\n", &G::maxenergy, 28},
      {"[upgrade]\nupgr3=2.5\n", &G::upgr3, 2},
      {"[upgrade]\nupgr5=-1\n", &G::upgr5, 0},
      {"[main]\nlevel=0\n", &G::level, 1},
      {"[main]\nlevel=99\n", &G::level, 50},
      {"[main]\nlevel=abc\n", &G::level, 1},
      {"[main]\nwin=2\n", &G::win, 1},
      {"[main]\nwin=-3\n", &G::win, 0},
      {"[main]\ncandys=-100\n", &G::candys, 0},
      {"[main]\ncandys=12.7\n", &G::candys, 12},
      {"[main]\ncandys=nan\n", &G::candys, 0},
      {"[main]\nenergy=-5\n", &G::energy, 0},
      {"[main]\nenergy=inf\n", &G::energy, 10},
      {"[main]\ntime=-50\n", &G::time, 0},
      {"[main]\ntime=1e400\n", &G::time, 0},
      {"[main]\nversion=oops\n", &G::version, 100},
  };
  for (const Damaged& c : cases) {
    Game g;
    g.save_file(c.file);
    g.launch();
    EXPECT_EQ(g.general().*c.field, c.want) << c.file;
    g.run(31);  // the energy bar and the clock survive whatever was read
    EXPECT_TRUE(std::isfinite(g.general().energy)) << c.file;
    EXPECT_EQ(g.general().energy, g.general().maxenergy) << c.file;
  }
}

TEST(CoreSave, StarttimeThatIsNoDateTakesNow) {
  Game g;
  g.save_file("[main]\nstarttime=yesterday\n");
  const rt::DateTime now = g.hb().clock.now();
  g.launch();
  EXPECT_EQ(g.general().starttime, now);
}

// Every writer of the file with its keys in order.
TEST(CoreSave, WritersAndTheirKeyOrder) {
  Game g;
  rt::World& w = g.launch();
  game::General& gen = g.general();
  gen.candys = 345;
  gen.level = 12;
  gen.music = 2;
  gen.upgr3 = 2;
  gen.version = 101.5;

  struct Case {
    const char* name;
    std::function<bool()> write;
    std::vector<Written> want;
  };
  const std::vector<Case> cases = {
      {"victory", [&] { return game::save_result(w, true); },
       {{"main", "candys", "345"}, {"main", "level", "12"}}},
      {"defeat", [&] { return game::save_result(w, false); }, {{"main", "candys", "345"}}},
      {"music", [&] { return game::save_music(w); }, {{"main", "music", "2"}}},
      {"winner", [&] { return game::save_win(w); }, {{"main", "win", "1"}}},
      {"shop", [&] { return game::save_upgrade(w, 3); },
       {{"upgrade", "upgr3", "2"}, {"main", "candys", "345"}}},
      {"version", [&] { return game::save_version(w); }, {{"main", "version", "101.50"}}},
  };
  for (const Case& c : cases) {
    g.writes.clear();
    EXPECT_TRUE(c.write()) << c.name;
    EXPECT_EQ(g.writes, c.want) << c.name;
  }

  // The energy clock: the current date-time (not the field), then time and energy.
  gen.time = 12.345;
  gen.starttime = 1;
  g.writes.clear();
  EXPECT_TRUE(game::save_energy_clock(w));
  ASSERT_EQ(g.writes.size(), 3u);
  EXPECT_EQ(g.writes[0].section, "main");
  EXPECT_EQ(g.writes[0].key, "starttime");
  EXPECT_NEAR(std::stod(g.writes[0].value), g.hb().clock.now(), 1.0 / 86400);
  EXPECT_EQ(g.writes[1], (Written{"main", "time", "12.35"}));
  EXPECT_EQ(g.writes[2], (Written{"main", "energy", "10"}));

  // The file holds what the writers wrote, in the two sections.
  const std::string text = g.save_text();
  EXPECT_NE(text.find("[upgrade]"), std::string::npos);
  EXPECT_NE(text.find("upgr3"), std::string::npos);
  EXPECT_EQ(text.find("upgr1"), std::string::npos);  // defaults are not written
}

// A date-time written by the energy clock reads back within a second at the next launch.
TEST(CoreSave, StarttimeSurvivesARestart) {
  const std::string dir = core_test::fresh_dir();
  rt::DateTime saved = 0;
  {
    Game g(dir);
    g.hb().clock.set(rt::make_datetime(2026, 3, 14, 15, 9, 26) + 0.5 / 86400);
    g.launch();
    g.run(90);
    saved = g.hb().clock.now();
  }
  Game g(dir);
  g.hb().clock.set(saved + 1);
  g.launch();
  EXPECT_NEAR(g.general().starttime, saved, 1.0 / 86400 / 1000);
}

// A write that cannot finish leaves the old file and says so.
TEST(CoreSave, FailedWriteKeepsTheOldFile) {
  Game g;
  g.save_file("[main]\ncandys=77\n");
  rt::World& w = g.launch();
  const std::string before = g.save_text();
  g.hb().ini.set_before_rename([] { return false; });
  g.general().candys = 5;
  EXPECT_FALSE(game::save_result(w, false));
  EXPECT_EQ(g.save_text(), before);
  EXPECT_FALSE(g.hb().platform.debug_lines().empty());
}

TEST(CoreSave, SpaceOpensAnEmptyMessageBoxInEveryRoom) {
  for (const char* room : {"logo", "menu", "map", "victory"}) {
    Game g;
    rt::World& w = std::string(room) == "logo" ? g.launch() : g.enter(room);
    rt::Input in;
    in.key_pressed[static_cast<int>(rt::Key::Space)] = true;
    w.set_input(in);
    g.run(1);
    ASSERT_FALSE(g.hb().platform.messages().empty()) << room;
    EXPECT_EQ(g.hb().platform.messages().front(), "") << room;
  }
}

// Entering a room directly makes `general` as the first room does.
TEST(CoreSave, MakeGeneralForADirectStart) {
  Game g;
  g.save_file("[main]\ncandys=9\n");
  rt::World& w = g.enter("menu2");
  EXPECT_EQ(w.count("general"), 1);
  EXPECT_EQ(g.general().candys, 9);
  w.goto_room(w.room_id("map"));
  g.run(1);
  EXPECT_EQ(w.count("general"), 1);
}

}  // namespace

namespace {

// A save the game cannot read at all, or only in part, never costs the player progress:
// what can be read is read, one line says what happened, and the original survives the
// clock saves that follow.
TEST(CoreSave, DamagedOrUnreadableSaveNeverLosesProgress) {
  struct Case {
    const char* name;
    std::function<void(Game&)> make;
    double candys, level;
    const char* said;
  };
  const std::string nul("\0[main]\ncandys = 1234\nlevel = 7\n", 31);
  const std::vector<Case> cases = {
      {"NUL first", [&](Game& g) { g.save_file(nul); }, 1234, 7, "damaged"},
      {"a folder", [](Game& g) { std::filesystem::create_directory(g.dir() + "/info.ini"); }, 0, 1, "folder"},
      {"a FIFO", [](Game& g) { ASSERT_EQ(::mkfifo((g.dir() + "/info.ini").c_str(), 0644), 0); }, 0, 1,
       "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    c.make(g);
    g.launch();
    EXPECT_EQ(g.general().candys, c.candys);
    EXPECT_EQ(g.general().level, c.level);
    g.run(200);  // four clock saves
    EXPECT_EQ(g.writes.size(), 12u);
    const auto& debug = g.hb().platform.debug_lines();
    ASSERT_FALSE(debug.empty());
    EXPECT_NE(debug[0].find(g.dir() + "/info.ini"), std::string::npos) << debug[0];
    EXPECT_NE(debug[0].find(c.said), std::string::npos) << debug[0];
    if (c.candys > 0) {
      EXPECT_EQ(core_test::read_file(g.dir() + "/info.ini.damaged"), nul);
      EXPECT_NE(g.save_text().find("candys = 1234\nlevel = 7\n"), std::string::npos) << g.save_text();
      EXPECT_EQ(debug.size(), 2u);  // what was found, and where the copy went
    } else {
      EXPECT_FALSE(std::filesystem::is_regular_file(g.dir() + "/info.ini"));
      EXPECT_EQ(debug.size(), 1u);
    }
  }
}

}  // namespace

namespace {

// Saving in the background changes nothing the game or its trace shows: the same values in
// the same order at the same frames, and the same file at the end.
TEST(CoreSave, BackgroundSavesShowTheSameAsSavesAtOnce) {
  std::vector<std::vector<std::string>> traces;
  std::vector<std::string> files;
  for (const bool background : {false, true}) {
    Game g;
    g.hb().ini.set_background(background);
    g.save_file("[main]\ncandys=9\n; kept\nlevel=4\n[upgrade]\nupgr1=1\n");
    g.hb().clock.set_step(1.0 / 60);
    rt::World& w = g.launch();
    g.run(200);
    g.general().candys = 345;
    game::save_result(w, true);
    g.run(100);
    traces.push_back(g.trace);
    EXPECT_TRUE(g.hb().ini.flush());
    files.push_back(g.save_text());
  }
  EXPECT_EQ(traces[0], traces[1]);
  EXPECT_EQ(files[0], files[1]);
  EXPECT_NE(files[1].find("candys = 345\n\n; kept\nlevel = 4\nstarttime = "), std::string::npos) << files[1];
}

}  // namespace
