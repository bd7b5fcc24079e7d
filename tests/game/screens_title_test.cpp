// The title's drop-in and its second picture, the music switch, the main menu's ways on,
// the share button and the credit text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "tests/game/screens_fixture.h"

namespace {

using screens_test::Screens;
using Layer = rt::HeadlessRenderer::Layer;
using core_test::Written;

// Plays through the title, main menu, credits and share button one frame at a time and checks what
// each leaves behind. A test builds its own Screens, enters a room, runs frames so that the room's
// objects come to exist, then sends presses, drags and releases at room coordinates. Results are
// read back from the instances, the save writes, the platform calls, the ordered trace and the
// list of draw commands. Frame counts matter: the title's controls appear only when the falling
// picture lands in frame 20, so tests that use them run 21 frames first.
constexpr double kMusX = 120, kMusY = 110;

// Looks for the first trace entry that ends in tail and hands back its index through at, which
// stays untouched when nothing matches. Comparing two such indices shows which of two effects came
// first.
bool traced(const Screens& s, const std::string& tail, size_t* at = nullptr) {
  for (size_t i = 0; i < s.trace.size(); ++i) {
    const std::string& l = s.trace[i];
    // The length test must come first: for an entry shorter than tail the unsigned subtraction
    // would wrap round.
    if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) {
      if (at) *at = i;
      return true;
    }
  }
  return false;
}

TEST(Title, PictureFallsAndLandsThenMakesItsControls) {
  Screens s;
  s.enter("menu");
  auto* name1 = s.first<game::Name1>("name1");
  ASSERT_NE(name1, nullptr);
  // The picture falls 25 pixels a frame, so frame 19 leaves it at 275, one move short of landing,
  // and frame 20 brings it to 300.
  s.run(19);
  EXPECT_EQ(name1->y, 275);
  EXPECT_EQ(name1->step, 1);
  EXPECT_FALSE(s.w().exists("but1"));
  EXPECT_EQ(s.plays("menu_start_so"), 0);
  s.run();
  EXPECT_EQ(name1->y, 300);
  EXPECT_EQ(name1->step, 3);
  const rt::Instance* play = s.w().first("but1");
  const rt::Instance* name2 = s.w().first("name2");
  const rt::Instance* mus = s.w().first("mus1");
  ASSERT_TRUE(play && name2 && mus);
  EXPECT_EQ(play->x, 640);
  EXPECT_EQ(play->y, 550);
  // xstart and ystart keep the place where it was made, so the check holds even if the picture has
  // already begun to move.
  EXPECT_EQ(name2->xstart, 790);
  EXPECT_EQ(name2->ystart, 330);
  EXPECT_EQ(mus->x, kMusX);
  EXPECT_EQ(mus->y, kMusY);
  EXPECT_EQ(s.plays("menu_start_so"), 1);
  // Thirty more frames show that the landing happens once: a repeat would add a second button or
  // play the sound again.
  s.run(30);
  EXPECT_EQ(s.w().count("but1"), 1);
  EXPECT_EQ(s.plays("menu_start_so"), 1);
}

TEST(Title, PicturePlacedLowStillMovesOnceAndLandsInItsFirstFrame) {
  Screens s;
  s.enter("credits");
  // 320 is already below the usual landing height of 300. The picture still makes its 25 pixel
  // move before it lands, which gives 345, and the play button follows 250 pixels below it at 595.
  auto* name1 = dynamic_cast<game::Name1*>(s.w().create("name1", 640, 320));
  s.run();
  EXPECT_EQ(name1->y, 345);
  EXPECT_EQ(name1->step, 3);
  EXPECT_EQ(s.w().first("but1")->y, 595);
}

TEST(Title, SecondPictureStopsWithinTenPixelsThenBlinks) {
  Screens s;
  s.enter("menu");
  s.run(20);  // the title lands; the second picture is made in this frame's step
  auto* name2 = s.first<game::Name2>("name2");
  ASSERT_NE(name2, nullptr);
  // 237.1 pixels to go at 10 a frame: 23 steps leave 7.1.
  s.run(22);
  EXPECT_EQ(name2->step, 1);
  EXPECT_EQ(name2->depth, 0);
  s.run();
  EXPECT_EQ(name2->step, 2);
  EXPECT_EQ(name2->depth, -1);
  // The picture stays where it stopped and is not snapped onto its target, so about 7.1 pixels
  // remain, while xx and yy hold the target itself.
  const double left = rt::point_distance(name2->x, name2->y, 890, 115);
  EXPECT_GT(left, 7);
  EXPECT_LT(left, 7.2);
  EXPECT_EQ(name2->xx, 890);
  EXPECT_EQ(name2->yy, 115);
  // 30 frames after arriving it blinks for 7 frames.
  s.run(29);
  EXPECT_EQ(name2->frame, 0);
  s.run();
  EXPECT_EQ(name2->frame, 1);
  s.run(6);
  EXPECT_EQ(name2->frame, 1);
  s.run();
  EXPECT_EQ(name2->frame, 0);
  // The next blink comes 60 to 90 frames later.
  int wait = 0;
  // The limit of 200 ends the loop if no blink ever comes, and the upper bound below then fails
  // instead of the test hanging.
  while (name2->frame == 0 && wait < 200) {
    s.run();
    ++wait;
  }
  EXPECT_GE(wait, 60);
  EXPECT_LE(wait, 90);
}

// Enters the title and waits for the music switch.
game::Mus1* title_switch(Screens& s) {
  s.enter("menu");
  // The switch is made when the picture lands in frame 20; one frame more lets it settle before it
  // is used.
  s.run(21);
  return s.first<game::Mus1>("mus1");
}

TEST(MusicSwitch, OffSinceLaunchThenOnThenOff) {
  Screens s;
  // The save must be in place before the title is entered, because the music setting is taken from
  // it on the way in.
  s.save_file("[main]\nmusic=2\n");
  auto* mus = title_switch(s);
  ASSERT_NE(mus, nullptr);
  const rt::SoundId track = s.w().assets().sound_id("music1_so");
  EXPECT_EQ(s.general().music, 2);
  EXPECT_FALSE(s.hb().audio.is_playing(track));  // a silent title
  EXPECT_EQ(mus->frame, 2);

  s.press(kMusX, kMusY);
  // Frame 2 is the switch in its off state and 3 the same state held down; the release then shows
  // frame 0 for on.
  EXPECT_EQ(mus->frame, 3);
  s.release(kMusX, kMusY);
  EXPECT_EQ(s.general().music, 1);
  EXPECT_TRUE(s.hb().audio.is_playing(track));
  EXPECT_EQ(mus->frame, 0);
  EXPECT_EQ(s.writes.back(), (Written{"main", "music", "1"}));
  // The analytics event goes out before anything changes.
  size_t event = 0, write = 0;
  ASSERT_TRUE(traced(s, "analytics event Menu Music", &event));
  ASSERT_TRUE(traced(s, "ini main music 1", &write));
  EXPECT_LT(event, write);

  s.tap(kMusX, kMusY);
  EXPECT_EQ(s.general().music, 2);
  EXPECT_FALSE(s.hb().audio.is_playing(track));
  EXPECT_EQ(mus->frame, 2);
  EXPECT_EQ(s.writes.back(), (Written{"main", "music", "2"}));
  EXPECT_TRUE(screens_test::saved(s.save_text(), "music", "2"));
  const auto& calls = s.hb().platform.calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "analytics event Menu Music"), 2);
  EXPECT_EQ(s.clicks(), 0);  // the switch has no click
}

// Only the place of the release counts here, unlike the share button, which also needs the press
// to begin on it.
TEST(MusicSwitch, AReleaseOverItAfterAPressElsewhereToggles) {
  Screens s;
  auto* mus = title_switch(s);
  // Without a saved setting the music starts on, so the first toggle must give 2.
  EXPECT_EQ(mus->frame, 0);
  s.press(400, 300);
  s.drag(kMusX, kMusY);
  s.release(kMusX, kMusY);
  EXPECT_EQ(s.general().music, 2);
  EXPECT_EQ(mus->frame, 2);
  // Pressed on it and released elsewhere: no toggle.
  s.press(kMusX, kMusY);
  s.drag(400, 300);
  s.release(400, 300);
  EXPECT_EQ(s.general().music, 2);
  EXPECT_EQ(mus->frame, 2);
}

TEST(Title, PlayButtonGoesToTheMainMenu) {
  Screens s;
  s.enter("menu");
  s.run(21);
  s.tap(640, 550);
  EXPECT_EQ(s.w().room_name(), "menu2");
  EXPECT_EQ(s.clicks(), 1);
}

// One main menu button and where a tap on it leads.
struct Way {
  const char* kind;
  const char* room;  // nullptr: quits
};

TEST(MainMenu, EveryButtonLeadsOn) {
  const Way cases[] = {{"men1", "map"},
                       {"men2", "upgrade"},
                       {"men4", "credits"},
                       {"men3", nullptr},
                       {"but_menu2", "menu"}};
  for (const Way& c : cases) {
    // A fresh run for each button, since the tap leaves the room or quits and the click count must
    // start from zero.
    Screens s;
    s.enter("menu2");
    s.run();
    const rt::Instance* b = s.w().first(c.kind);
    ASSERT_NE(b, nullptr) << c.kind;
    s.tap(b->x, b->y);
    EXPECT_EQ(s.clicks(), 1) << c.kind;
    if (c.room) {
      EXPECT_EQ(s.w().room_name(), c.room) << c.kind;
      EXPECT_FALSE(s.hb().platform.quit_requested()) << c.kind;
    } else {
      EXPECT_TRUE(s.hb().platform.quit_requested()) << c.kind;
      EXPECT_TRUE(s.w().quit_requested()) << c.kind;
    }
  }
}

TEST(Credits, BackButtonReturnsToTheMainMenu) {
  Screens s;
  s.enter("credits");
  s.run();
  s.tap(172, 607);
  EXPECT_EQ(s.w().room_name(), "menu2");
  EXPECT_EQ(s.clicks(), 1);
}

TEST(Credits, TextKeepsItsEmptyLinesAndTheLeadingBlank) {
  Screens s;
  s.enter("credits");
  s.run();
  const rt::Instance* ob = s.w().first("credits_ob");
  std::vector<rt::DrawCmd> fill, outline;
  for (const rt::DrawCmd& t : s.drawn(Layer::Room, rt::CmdType::Text)) {
    if (t.color == game::kFillColor) fill.push_back(t);
    if (t.color == game::kOutlineColor) outline.push_back(t);
  }
  // Stops the test here on a wrong count, because the checks below index four entries.
  ASSERT_EQ(fill.size(), 4u);
  // Each of the four texts is drawn four times in the outline colour, once per offset.
  EXPECT_EQ(outline.size(), 16u);
  EXPECT_EQ(fill[0].text, "PROGRAMMER:");
  EXPECT_EQ(fill[1].text, "Quorvel");
  EXPECT_EQ(fill[2].text, "ARTIST:");
  EXPECT_EQ(fill[3].text, " Brindo44");
  // Eight lines: the texts stand on lines 1, 3, 6 and 8, the block centred on y.
  const double line = (fill[1].y - fill[0].y) / 2;
  // The first two texts are two lines apart, so half their distance is the line height. With a
  // height of zero the spacing checks below would prove nothing.
  ASSERT_GT(line, 0);
  EXPECT_DOUBLE_EQ(fill[2].y - fill[0].y, line * 5);
  EXPECT_DOUBLE_EQ(fill[3].y - fill[0].y, line * 7);
  EXPECT_DOUBLE_EQ(fill[0].y, ob->y - line * 4);
  for (const rt::DrawCmd& t : fill) {
    EXPECT_EQ(t.x, ob->x);
    EXPECT_EQ(t.halign, rt::HAlign::Center);
    EXPECT_EQ(t.alpha, 1);
  }
  // The outline lies 3 pixels out.
  EXPECT_EQ(outline[0].x, fill[0].x + 3);
  EXPECT_EQ(outline[1].x, fill[0].x - 3);
}

TEST(Share, SavesTheSplashAndOpensTheShareSheetEachTime) {
  Screens s;
  s.enter("menu2");
  s.run();
  const rt::Instance* share = s.w().first("share");
  ASSERT_NE(share, nullptr);
  const std::string file = s.dir() + "/zb_splash.jpg";
  s.tap(share->x, share->y);
  EXPECT_EQ(s.clicks(), 1);
  EXPECT_TRUE(std::filesystem::exists(file));
  const std::string want =
      "share zb_splash.jpg " + s.w().settings.store_link + " Zubbo: Pim Pam 0 0 343 40";
  // Held by reference, so the later counts also see calls made after this line.
  const auto& calls = s.hb().platform.calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), want), 1);
  // Removing the picture shows that the second tap saves it again and does not rely on the file
  // from the first.
  std::filesystem::remove(file);
  s.tap(share->x, share->y);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), want), 2);
  EXPECT_EQ(s.w().room_name(), "menu2");
  // Press elsewhere, release over it: nothing (press-on-it rule).
  s.press(640, 40);
  s.release(share->x, share->y);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), want), 2);
}

}  // namespace
