// The pause scripts on their own: what `game_pause` freezes and keeps running, the two
// ways it captures the pause picture, and what `game_resume` undoes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/pause.h"
#include "rt/headless.h"
#include "tests/game/pause_fixture.h"

namespace {

using game::globals;
using pause_test::PausedLevel;
using Pixel = rt::HeadlessRenderer::Pixel;
using Layer = rt::HeadlessRenderer::Layer;

// Every instance of the room with its state line, by id: deactivated ones included.
std::map<int, std::string> lines_of(rt::World& w, const std::vector<int>& ids) {
  std::map<int, std::string> out;
  for (int id : ids) {
    // An id whose instance no longer exists is left out. The map is then shorter than the id list,
    // so a comparison of sizes or of maps notices the loss.
    if (const rt::Instance* i = w.by_id(id)) out[id] = pause_test::instance_line(*i);
  }
  return out;
}

// Turns a list into ids, to be taken before a pause: afterwards the same instances can be reached
// by id but not by kind.
std::vector<int> ids_of(const std::vector<rt::Instance*>& list) {
  std::vector<int> ids;
  for (const rt::Instance* i : list) ids.push_back(i->id());
  return ids;
}

// Counts the calls that begin with `head`. Searching backwards from position 0 can match only at
// the very start, so the arguments after the name do not matter.
int count_calls(const std::vector<std::string>& calls, const std::string& head) {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                        [&](const std::string& c) { return c.rfind(head, 0) == 0; }));
}

TEST(PauseScripts, FreezeEverythingButTheCallerAndGeneralKeepingFieldsAndAlarms) {
  PausedLevel lv;
  lv.step(150);  // candies, a wall or two, alarms half run
  const std::vector<int> level = ids_of(pause_test::level_instances(lv.w()));
  ASSERT_GT(level.size(), 5u);
  game::General& g = lv.g.general();

  EXPECT_EQ(game::game_is_paused(), 0);
  // The script is called directly, without input or menu. The button is passed as the caller and
  // stays active for that reason, which leaves just two kinds running.
  game::game_pause(lv.button());
  EXPECT_EQ(game::game_is_paused(), 1);
  EXPECT_EQ(globals().paused, 1);
  EXPECT_GE(globals().pause_BG, 0);
  EXPECT_EQ(lv.active_kinds(), (std::vector<std::string>{"general", "bot1"}));
  // Frozen instances cannot be reached through their kind or group.
  EXPECT_FALSE(lv.w().exists("main"));
  EXPECT_EQ(lv.w().first("levs"), nullptr);
  EXPECT_EQ(lv.w().first("heroes"), nullptr);

  const auto frozen = lines_of(lv.w(), level);
  ASSERT_EQ(frozen.size(), level.size());
  // Earlier frames have saved too, so the count starts from the writes present now. 300 frames at
  // one save every 30 give the 10 expected below.
  const std::size_t writes = lv.g.writes.size();
  lv.step(300);
  EXPECT_EQ(lines_of(lv.w(), level), frozen);
  // `general` runs on: its energy clock is saved every 30 frames.
  const auto saved = std::count_if(lv.g.writes.begin() + static_cast<long>(writes), lv.g.writes.end(),
                                   [](const core_test::Written& x) { return x.key == "starttime"; });
  EXPECT_EQ(saved, 10);
  EXPECT_TRUE(g.is_active());
  // Nothing of the level is drawn: the room layer holds the layers and the picture only.
  EXPECT_TRUE(lv.drawn(rt::CmdType::Sprite).empty());
  EXPECT_TRUE(lv.drawn(rt::CmdType::Text).empty());
  EXPECT_TRUE(lv.drawn(rt::CmdType::Strip).empty());
  ASSERT_EQ(lv.drawn(rt::CmdType::SpriteStretch).size(), 1u);

  // An instance made during the pause takes part at once.
  auto* cost = dynamic_cast<game::FloatText*>(lv.w().create("minusing2", 980, 130));
  ASSERT_NE(cost, nullptr);
  lv.step(1);
  // One step moves the text by 4, from 130 to 134. The freeze therefore applies to what existed
  // when the pause began and not to what is created later.
  EXPECT_DOUBLE_EQ(cost->y, 134);
  EXPECT_TRUE(cost->is_active());
}

TEST(PauseScripts, PausingTwiceKeepsTheFirstPictureAndChangesNothing) {
  PausedLevel lv;
  lv.step(30);
  game::game_pause(lv.button());
  const double picture = globals().pause_BG;
  // This is a copy, not a reference, so it keeps the list as it stood after the first capture and
  // can be compared with the list after the second call.
  const auto calls = lv.gfx().calls();
  const auto active = lv.active_kinds();
  lv.step(5);
  game::game_pause(lv.button());
  EXPECT_EQ(globals().pause_BG, picture);
  EXPECT_EQ(globals().paused, 1);
  EXPECT_EQ(lv.gfx().image_count(), 1);
  EXPECT_EQ(lv.gfx().calls(), calls) << "no second capture";
  EXPECT_EQ(lv.active_kinds(), active);
}

TEST(PauseScripts, ResumingWithoutAPauseDoesNothing) {
  PausedLevel lv;
  lv.step(40);
  const std::string before = pause_test::level_state(lv.w());
  const auto calls = lv.gfx().calls();
  globals().pause_physics = 1;  // not even consulted
  game::game_resume(lv.button());
  EXPECT_EQ(globals().paused, 0);
  EXPECT_EQ(globals().pause_BG, -1);
  EXPECT_EQ(lv.gfx().calls(), calls);
  // The full state text is compared, so a resume without a pause may not touch a speed, an alarm
  // or a layer either.
  EXPECT_EQ(pause_test::level_state(lv.w()), before);
  // The globals are one set for the whole process, so the value is put back for the tests that
  // follow.
  globals().pause_physics = 0;
}

TEST(PauseScripts, ResumeDeletesThePictureAndWakesEveryInstanceWhereItStood) {
  PausedLevel lv;
  lv.step(100);
  const std::vector<int> level = ids_of(pause_test::level_instances(lv.w()));
  game::game_pause(lv.button());
  const auto picture = static_cast<rt::SpriteId>(globals().pause_BG);
  ASSERT_TRUE(lv.gfx().image_exists(picture));
  const auto frozen = lines_of(lv.w(), level);
  lv.step(50);

  game::game_resume(lv.button());
  EXPECT_EQ(globals().paused, 0);
  EXPECT_EQ(globals().pause_BG, -1);
  EXPECT_FALSE(lv.gfx().image_exists(picture));
  EXPECT_EQ(lv.gfx().image_count(), 0);
  // The check goes by id over the list taken before the pause, so it covers every instance of the
  // level and not just the kinds that a search would name.
  for (int id : level) EXPECT_TRUE(lv.w().by_id(id)->is_active()) << frozen.at(id);
  EXPECT_EQ(lines_of(lv.w(), level), frozen) << "resuming itself moves nothing";
  // The next frame counts the alarms on from the counts they had.
  auto* lev = lv.lev();
  ASSERT_NE(lev, nullptr);
  const double a0 = lev->alarm[0];
  lv.step(1);
  // The 50 paused frames cost the alarm nothing: it stood at `a0` when the level woke, and one
  // frame takes off exactly 1.
  EXPECT_DOUBLE_EQ(lev->alarm[0], a0 - 1);
  EXPECT_TRUE(lv.drawn(rt::CmdType::SpriteStretch).empty()) << "no picture after the resume";
}

// ---- capture ----

// A frame with translucent drawing: with blending off a half-transparent rectangle leaves
// half alpha in the drawing surface.
void draw_translucent(PausedLevel& lv) {
  // The drawing hangs on a probe, so it is repeated in every frame in which the probe is active.
  // With blending off the alpha of 0.5 is stored as it is, 127.5 rounded to 128. Opacity, colour
  // and blending are set back at the end, or whatever is drawn next would inherit them.
  pause_test::Probe& p = lv.probe(-50);
  p.drawn = [&lv] {
    rt::World& w = lv.w();
    w.gfx().set_blend_enabled(false);
    w.draw_set_color({200, 100, 50});
    w.draw_set_alpha(0.5);
    w.draw_rectangle(400, 300, 500, 400);
    w.draw_set_alpha(1);
    w.draw_set_color(rt::kWhite);
    w.gfx().set_blend_enabled(true);
  };
}

struct SurfaceSize {
  double w, h;
};

void PrintTo(const SurfaceSize& s, std::ostream* o) { *o << s.w << " x " << s.h; }

class PauseCaptureSurface : public testing::TestWithParam<SurfaceSize> {};

TEST_P(PauseCaptureSurface, CopyHoldsTheFrameColoursOpaqueAndIsStretchedOverTheScreen) {
  const SurfaceSize size = GetParam();
  PausedLevel lv;
  // The size is set before any frame is drawn, so that the frame captured later was rendered at
  // that size.
  lv.gfx().resize_app_surface(size.w, size.h);
  draw_translucent(lv);
  lv.step(20);
  rt::HeadlessRenderer& r = lv.gfx();
  const int pw = r.pixel_width(rt::kNone), ph = r.pixel_height(rt::kNone);
  // The premise: the frame left translucent pixels in the drawing surface.
  const int cx = static_cast<int>(450 * size.w / 1280), cy = static_cast<int>(350 * size.h / 720);
  // The sample point is the middle of the rectangle, (450, 350) on the logical screen, scaled to
  // the surface. At 900 x 506.25 that is 316.4 and 246.1, cut down to pixel (316, 246).
  ASSERT_EQ(r.pixel(rt::kNone, cx, cy), (Pixel{200, 100, 50, 128}));
  r.clear_calls();

  game::game_pause(lv.button());
  const auto id = static_cast<rt::SpriteId>(globals().pause_BG);
  const rt::Image* pic = r.image(id);
  ASSERT_NE(pic, nullptr);
  ASSERT_EQ(pic->width, pw);
  ASSERT_EQ(pic->height, ph);
  // Wrong pixels are counted and checked once after the loops, so a bad capture gives one failure
  // with a number and not one for each pixel.
  int translucent = 0, wrong = 0;
  for (int y = 0; y < ph; ++y) {
    for (int x = 0; x < pw; ++x) {
      // Pixels lie row by row with four bytes each, so pixel (x, y) starts at (y * width + x) * 4
      // and its alpha is the fourth byte. No frame has run since the pause, so the surface still
      // holds what was captured.
      const std::size_t k = (static_cast<std::size_t>(y) * pw + x) * 4;
      const Pixel s = r.pixel(rt::kNone, x, y);
      if (pic->rgba[k + 3] != 255) ++translucent;
      if (pic->rgba[k] != s.r || pic->rgba[k + 1] != s.g || pic->rgba[k + 2] != s.b) ++wrong;
    }
  }
  EXPECT_EQ(translucent, 0);
  EXPECT_EQ(wrong, 0);
  // The temporary surface is gone and drawing is back to all channels with blending.
  EXPECT_EQ(r.surface_count(), 0);
  const std::string w = rt::num_to_text(size.w), h = rt::num_to_text(size.h);
  // The order matters. The clear makes the temporary surface opaque, and alpha writes are then
  // switched off so that the copy brings colours only and cannot lower that alpha. The drawing
  // state is restored before the target is reset, and the image is taken before the surface is
  // freed.
  EXPECT_EQ(r.calls(), (std::vector<std::string>{
                           "surface_create 1 " + w + " " + h, "surface_set_target 1", "clear 1 0 0 0 1",
                           "set_color_write 1 1 1 0", "set_blend_enabled 0", "set_color_write 1 1 1 1",
                           "set_blend_enabled 1", "surface_reset_target",
                           "image_from_surface 1 0 0 " + w + " " + h + " -> " + std::to_string(id),
                           "surface_free 1"}));

  // Next frame: the picture stretched over the whole logical screen, opaque everywhere.
  lv.step(1);
  const auto stretched = lv.drawn(rt::CmdType::SpriteStretch);
  ASSERT_EQ(stretched.size(), 1u);
  EXPECT_EQ(stretched[0].sprite, id);
  EXPECT_EQ(stretched[0].x, 0);
  EXPECT_EQ(stretched[0].y, 0);
  // The target is the logical screen of 1280 x 720 for both surface sizes, so a capture of 900 x
  // 506.25 is scaled up to fill it.
  EXPECT_EQ(stretched[0].x2, 1280);
  EXPECT_EQ(stretched[0].y2, 720);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{1279, 0}, std::pair{0, 719}, std::pair{1279, 719}}) {
    EXPECT_EQ(r.pixel(rt::HeadlessRenderer::kScreen, x, y).a, 255) << x << "," << y;
  }
  EXPECT_EQ(r.pixel(rt::HeadlessRenderer::kScreen, 450, 350), (Pixel{200, 100, 50, 255}));
}

// One surface matches the logical screen and one is smaller with a fractional height, which also
// puts the scaling and the number text of the calls to the test.
INSTANTIATE_TEST_SUITE_P(Sizes, PauseCaptureSurface,
                         testing::Values(SurfaceSize{1280, 720}, SurfaceSize{900, 506.25}),
                         [](const testing::TestParamInfo<SurfaceSize>& i) {
                           return i.param.w == 1280 ? std::string("Full") : std::string("Small");
                         });

TEST(PauseCaptureFile, WithoutTheDrawingSurfaceAScreenshotInTheDataFolderIsThePicture) {
  PausedLevel lv;
  rt::HeadlessRenderer& r = lv.gfx();
  r.set_app_surface_enabled(false);
  draw_translucent(lv);
  lv.step(20);
  const std::string file = lv.g.dir() + "/" + game::kPauseFile;
  // The file must be absent at first, otherwise finding it after the pause would not prove that
  // the pause wrote it.
  ASSERT_FALSE(std::filesystem::exists(file));
  r.clear_calls();

  game::game_pause(lv.button());
  ASSERT_TRUE(std::filesystem::exists(file));
  const auto id = static_cast<rt::SpriteId>(globals().pause_BG);
  EXPECT_EQ(r.calls(), (std::vector<std::string>{"save_screenshot " + file,
                                                 "image_from_file " + file + " -> " + std::to_string(id)}));
  const rt::Image* pic = r.image(id);
  ASSERT_NE(pic, nullptr);
  ASSERT_EQ(pic->width, 1280);
  ASSERT_EQ(pic->height, 720);
  const auto png = rt::read_png(file);
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->rgba, pic->rgba);
  int translucent = 0, wrong = 0;
  for (int y = 0; y < 720; ++y) {
    for (int x = 0; x < 1280; ++x) {
      const std::size_t k = (static_cast<std::size_t>(y) * 1280 + x) * 4;
      // With the drawing surface off, the frame went straight to the screen, so the picture is
      // compared with the screen's pixels here.
      const Pixel s = r.pixel(rt::HeadlessRenderer::kScreen, x, y);
      if (pic->rgba[k + 3] != 255) ++translucent;
      if (pic->rgba[k] != s.r || pic->rgba[k + 1] != s.g || pic->rgba[k + 2] != s.b) ++wrong;
    }
  }
  EXPECT_EQ(translucent, 0);
  EXPECT_EQ(wrong, 0);
  lv.step(1);
  const auto stretched = lv.drawn(rt::CmdType::SpriteStretch);
  ASSERT_EQ(stretched.size(), 1u);
  EXPECT_EQ(stretched[0].x2, 1280);
  EXPECT_EQ(stretched[0].y2, 720);
  EXPECT_EQ(r.pixel(rt::HeadlessRenderer::kScreen, 450, 350), (Pixel{200, 100, 50, 255}));

  // The file stays after the resume; the next pause overwrites it with its own frame.
  game::game_resume(lv.button());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(r.image_count(), 0);
  // The new frame gets a blue square in its upper left corner. The second capture must therefore
  // differ from the first, and a file that was not overwritten would be noticed.
  lv.probe(-60).drawn = [&lv] {
    lv.w().draw_set_color({0, 0, 255});
    lv.w().draw_rectangle(0, 0, 100, 100);
    lv.w().draw_set_color(rt::kWhite);
  };
  lv.step(2);
  game::game_pause(lv.button());
  EXPECT_EQ(r.image_count(), 1);
  const auto again = rt::read_png(file);
  ASSERT_TRUE(again.has_value());
  // The file and the new picture must agree with each other and differ from the first capture.
  // Either check alone could pass with a stale file or a stale image.
  EXPECT_EQ(again->rgba, r.image(static_cast<rt::SpriteId>(globals().pause_BG))->rgba);
  EXPECT_NE(again->rgba, png->rgba);
}

TEST(PauseCaptureFile, APictureThatCannotBeMadeLeavesThePauseWithoutOne) {
  PausedLevel lv;
  lv.gfx().set_app_surface_enabled(false);
  lv.step(10);
  // The folder does not exist, so the screenshot cannot be written there and no picture can be
  // loaded.
  lv.w().data_dir = lv.g.dir() + "/no/such/folder";
  game::game_pause(lv.button());
  EXPECT_EQ(globals().paused, 1);
  // -1 stands for no picture. The pause itself holds all the same, and the next frame has nothing
  // to stretch over the screen.
  EXPECT_EQ(globals().pause_BG, -1);
  EXPECT_EQ(lv.active_kinds(), (std::vector<std::string>{"general", "bot1"}));
  lv.step(1);
  EXPECT_TRUE(lv.drawn(rt::CmdType::SpriteStretch).empty());
  lv.gfx().clear_calls();
  game::game_resume(lv.button());
  EXPECT_EQ(globals().paused, 0);
  // With no picture made there is no image to delete, so the resume may not ask the renderer for
  // it, yet it still wakes the level.
  EXPECT_EQ(count_calls(lv.gfx().calls(), "image_delete"), 0);
  EXPECT_TRUE(lv.w().exists("main"));
}

}  // namespace
