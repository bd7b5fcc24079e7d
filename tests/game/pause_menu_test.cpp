// The pause button and the pause menu of a level: the pause, the menu's three ways out, a
// level that goes on exactly where it stood, and the restart paid with energy.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/general.h"
#include "core/globals.h"
#include "core/pause.h"
#include "levels/level.h"
#include "tests/game/pause_fixture.h"

namespace {

using game::globals;
using pause_test::PausedLevel;
using Layer = rt::HeadlessRenderer::Layer;
using namespace pause_test;  // NOLINT(google-build-using-namespace): the control places

// Names the active members of the `pauses` group, so the result is empty whenever no menu is open.
// The order of the list matters, because callers compare it with a fixed sequence of kinds.
std::vector<std::string> menu_kinds(rt::World& w) {
  std::vector<std::string> out;
  for (rt::Instance* i : w.all("pauses")) out.push_back(i->kind_name());
  return out;
}

// Counts the button's own sprite on the Gui layer of the last drawn frame. It looks at output, not
// at `vis`, so at least one frame must have been stepped after the change under test: 1 means
// shown, 0 hidden.
int pause_button_draws(PausedLevel& lv) {
  const int id = lv.w().assets().sprite_id("bot1_s");
  int n = 0;
  for (const auto& l : lv.gfx().last_frame()) {
    if (l.layer == Layer::Gui && l.cmd.type == rt::CmdType::Sprite && l.cmd.sprite == id) ++n;
  }
  return n;
}

// ---- the pause ----

TEST(PauseButton, ReleaseAfterAPressOnItStoresAndStopsTheLayersAndOpensTheMenu) {
  PausedLevel lv;
  lv.step(30);
  std::array<double, 6> speeds{};
  // The speeds are copied before the pause, since pausing sets the layers to 0 and the stored
  // values need something independent to be compared with.
  for (std::size_t i = 0; i < 6; ++i) speeds[i] = lv.w().backgrounds[i].hspeed;
  ASSERT_DOUBLE_EQ(speeds[0], -20);
  ASSERT_DOUBLE_EQ(lv.w().backgrounds[2].vspeed, 0.5);
  EXPECT_EQ(pause_button_draws(lv), 1);

  // The tap is a whole frame of its own: press and release arrive in one input and the world steps
  // once, so the results below are those at the end of that frame.
  lv.pause();
  game::PauseButton& b = lv.button();
  const double stored[6] = {b.sp0, b.sp1, b.sp2, b.sp3, b.sp4, b.sp5};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(stored[i], speeds[i]) << i;
    EXPECT_EQ(lv.w().backgrounds[i].hspeed, 0) << i;
  }
  EXPECT_EQ(lv.w().backgrounds[2].vspeed, 0);
  EXPECT_EQ(lv.clicks(), 1);
  EXPECT_EQ(b.vis, 0);
  EXPECT_EQ(b.frame, 0);
  EXPECT_EQ(globals().paused, 1);
  EXPECT_GE(globals().pause_BG, 0);
  EXPECT_EQ(menu_kinds(lv.w()), (std::vector<std::string>{"bot0", "bot2", "bot3", "bot4"}));
  const std::pair<const char*, std::pair<double, double>> places[] = {
      {"bot0", {640, 200}}, {"bot2", {340, 400}}, {"bot3", {640, 600}}, {"bot4", {940, 400}}};
  for (const auto& [kind, at] : places) {
    const rt::Instance* m = lv.w().first(kind);
    ASSERT_NE(m, nullptr) << kind;
    EXPECT_EQ(m->x, at.first) << kind;
    EXPECT_EQ(m->y, at.second) << kind;
    // A smaller depth is drawn further in front. The menu therefore has to stay below the button's
    // depth and above -9100, or it would slip behind the picture or cover the cost text.
    EXPECT_LT(m->depth, lv.button().depth) << kind << " in front of the picture";
    EXPECT_GT(m->depth, -9100) << kind << " behind the floating cost text";
  }
  // The helper also asks for `main`, `hero1` and `levs`. Their absence from the list shows that
  // they are frozen, not merely that the menu was added.
  EXPECT_EQ(lv.active_kinds(),
            (std::vector<std::string>{"general", "bot1", "bot0", "bot2", "bot3", "bot4"}));
  // The button is hidden while the menu is open.
  EXPECT_EQ(pause_button_draws(lv), 0);
}

struct Gesture {
  const char* name;
  double press_x, press_y, release_x, release_y;
};

void PrintTo(const Gesture& g, std::ostream* o) { *o << g.name; }

class PauseButtonGesture : public testing::TestWithParam<Gesture> {};

// Press and release come in two separate frames here, so the button has to remember where the
// press began. With only one half on it there is no click sound, no menu and no stopped layer, and
// its image is back at frame 0.
TEST_P(PauseButtonGesture, OnlyAPressAndAReleaseBothOnItPause) {
  const Gesture g = GetParam();
  PausedLevel lv;
  lv.step(10);
  lv.press_at(g.press_x, g.press_y);
  lv.release_at(g.release_x, g.release_y);
  EXPECT_EQ(globals().paused, 0);
  EXPECT_EQ(lv.clicks(), 0);
  EXPECT_EQ(lv.button().vis, 1);
  EXPECT_EQ(lv.button().frame, 0);
  EXPECT_TRUE(menu_kinds(lv.w()).empty());
  EXPECT_DOUBLE_EQ(lv.w().backgrounds[0].hspeed, -20);
}

// One case for each missing half: the press lands elsewhere and the release on the button, then
// the other way round.
INSTANTIATE_TEST_SUITE_P(Slides, PauseButtonGesture,
                         testing::Values(Gesture{"OntoIt", kNowhereX, kNowhereY, kPauseX, kPauseY},
                                         Gesture{"OffIt", kPauseX, kPauseY, kNowhereX, kNowhereY}),
                         [](const testing::TestParamInfo<Gesture>& i) { return std::string(i.param.name); });

// The counterpart of the slides: the press alone only switches the button to image 1, and the
// pause waits for the release in the next frame.
TEST(PauseButton, HeldPressThenReleaseOnItPauses) {
  PausedLevel lv;
  lv.step(10);
  lv.press_at(kPauseX, kPauseY);
  EXPECT_EQ(lv.button().frame, 1);
  lv.release_at(kPauseX, kPauseY);
  EXPECT_EQ(globals().paused, 1);
}

TEST(PauseButton, WhileTheMenuIsOpenATapOnItsPlaceDoesNothing) {
  PausedLevel lv;
  lv.step(10);
  lv.pause();
  // The picture's id is kept to tell a second capture from none: a new capture would change the id
  // or raise the image count above 1.
  const double picture = globals().pause_BG;
  lv.step(5);
  lv.pause();
  EXPECT_EQ(lv.clicks(), 1);
  EXPECT_EQ(globals().pause_BG, picture);
  EXPECT_EQ(lv.gfx().image_count(), 1);
  EXPECT_EQ(menu_kinds(lv.w()).size(), 4u);
  EXPECT_EQ(pause_button_draws(lv), 0);
}

TEST(PauseMenu, FadesInOverTwentyFramesAndDrawsOverThePicture) {
  PausedLevel lv;
  lv.step(10);
  lv.pause();  // made in the input of this frame: they step in it
  for (const char* k : {"bot0", "bot2", "bot3", "bot4"}) EXPECT_DOUBLE_EQ(lv.w().first(k)->alpha, 0.05) << k;
  // Each step adds 0.05. The pause frame gave the first 0.05, so 18 more frames make 19 * 0.05 =
  // 0.95, still below 1, and the next one completes the twenty.
  lv.step(18);
  for (const char* k : {"bot0", "bot2", "bot3", "bot4"}) EXPECT_LT(lv.w().first(k)->alpha, 1) << k;
  lv.step(1);
  for (const char* k : {"bot0", "bot2", "bot3", "bot4"}) EXPECT_DOUBLE_EQ(lv.w().first(k)->alpha, 1) << k;

  // Room drawing, back to front: the picture, then the menu; the restart button's own
  // sprite, its energy bar and its cost text "-1" at (685, 587).
  const auto& frame = lv.gfx().last_frame();
  // Gives the position of the first matching command on the Room layer, or -1 if there is none.
  // Commands are listed in drawing order, so a higher position is painted later and lies on top.
  auto first_index = [&](auto pred) {
    for (std::size_t i = 0; i < frame.size(); ++i)
      if (frame[i].layer == Layer::Room && pred(frame[i].cmd)) return static_cast<long>(i);
    return -1L;
  };
  const rt::AssetTable& as = lv.w().assets();
  const long picture = first_index([](const rt::DrawCmd& c) { return c.type == rt::CmdType::SpriteStretch; });
  // Without this check a missing picture would give -1, and every sprite found would count as
  // being in front of it. Once it holds, a menu sprite that was not drawn gives -1 itself and
  // fails the comparison below.
  ASSERT_GE(picture, 0);
  for (const char* s : {"bot0_s", "bot2_s", "bot3_s", "bot4_s", "moln_s", "scrr_s"}) {
    const int id = as.sprite_id(s);
    const long at = first_index([id](const rt::DrawCmd& c) { return c.type == rt::CmdType::Sprite && c.sprite == id; });
    EXPECT_GT(at, picture) << s;
  }
  const auto texts = lv.drawn(rt::CmdType::Text);
  // The text alone could match some other "-1", so position and colour are part of the search.
  // They pin it to the cost on the restart button.
  const auto cost = std::find_if(texts.begin(), texts.end(), [](const rt::DrawCmd& c) {
    return c.text == "-1" && c.x == 685 && c.y == 587 && c.color == game::kFillColor;
  });
  ASSERT_NE(cost, texts.end());
  EXPECT_EQ(cost->halign, rt::HAlign::Center);
  EXPECT_EQ(cost->xscale, 1);
  const auto bar = std::find_if(texts.begin(), texts.end(), [](const rt::DrawCmd& c) { return c.text == "20  20"; });
  EXPECT_NE(bar, texts.end()) << "the energy bar of general's energy";
}

TEST(PauseMenu, EverythingButTheMenuAndGeneralStaysFrozenWithItsAlarms) {
  PausedLevel lv;
  lv.step(200);
  std::vector<rt::Instance*> level = level_instances(lv.w());
  // Ids are collected while the level is still active. Frozen instances drop out of searches by
  // kind, but `by_id` still reaches them, so the same set can be read again during the pause.
  std::vector<int> ids;
  for (rt::Instance* i : level) ids.push_back(i->id());
  lv.pause();
  // Builds the state lines afresh at each call, in the fixed order of `ids`, so two results can be
  // compared as a whole. An instance destroyed in the meantime would have no line to give, so the
  // set must stay alive.
  auto lines = [&] {
    std::vector<std::string> out;
    for (int id : ids) out.push_back(instance_line(*lv.w().by_id(id)));
    return out;
  };
  const auto frozen = lines();
  const auto layers = lv.w().backgrounds;
  const double gen_alarm = lv.g.general().alarm[2];
  lv.step(300);
  EXPECT_EQ(lines(), frozen);
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(lv.w().backgrounds[k].x, layers[k].x) << k;
    EXPECT_EQ(lv.w().backgrounds[k].y, layers[k].y) << k;
  }
  EXPECT_EQ(lv.active_kinds(),
            (std::vector<std::string>{"general", "bot1", "bot0", "bot2", "bot3", "bot4"}));
  // A repeating alarm whose period divides 300, such as 30, would show its old count again after
  // the long wait. Three more frames move it off that count, so a running `general` can be told
  // from a frozen one.
  lv.step(3);
  EXPECT_NE(lv.g.general().alarm[2], gen_alarm);
}

// ---- the ways out ----

struct Drift {
  // `dire` is what the test writes into the level object, and `vspeed` is what layer 2 must get
  // from it on the resume: 1 gives 0.5, 2 gives -0.5.
  double dire, vspeed;
};

void PrintTo(const Drift& d, std::ostream* o) { *o << "dire " << d.dire; }

class PauseResume : public testing::TestWithParam<Drift> {};

TEST_P(PauseResume, RestoresTheLayersAndTakesLayerTwosDriftFromTheLevelObject) {
  const Drift d = GetParam();
  PausedLevel lv;
  lv.step(30);
  // The level object is fetched before the pause because a frozen instance is no longer found by
  // kind or group. The pointer stays usable, which lets the test change `dire` while the level
  // stands still.
  game::LevelObject* lev = lv.lev();
  ASSERT_NE(lev, nullptr);
  lv.pause();
  const game::PauseButton& b = lv.button();
  const double stored[6] = {b.sp0, b.sp1, b.sp2, b.sp3, b.sp4, b.sp5};
  lev->dire = d.dire;                // as if its drift had turned just before
  // 7 is neither of the two expected drifts nor the 0 set by the pause. Ending at 0.5 or -0.5 thus
  // proves that the resume works the value out from `dire` and does not keep or restore an old
  // one.
  lv.w().backgrounds[2].vspeed = 7;  // whatever it was before
  lv.step(40);
  // The id has to be saved here, as the resume resets `pause_BG` to -1 and the test still wants to
  // ask whether that image exists.
  const auto picture = static_cast<rt::SpriteId>(globals().pause_BG);

  // What the resume has done, seen before anything steps.
  std::array<double, 6> speeds{};
  double vspeed = 0;
  bool seen = false;
  // The probe reads the layers between the button's release and the steps of the same frame.
  // Reading after `tap` returns would be too late, since the woken level has stepped by then.
  // `seen` guards against comparing the zeros the variables start with.
  lv.probe().released = [&] {
    for (std::size_t i = 0; i < 6; ++i) speeds[i] = lv.w().backgrounds[i].hspeed;
    vspeed = lv.w().backgrounds[2].vspeed;
    seen = true;
  };
  lv.tap(kResumeX, kResumeY);
  ASSERT_TRUE(seen);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(speeds[i], stored[i]) << i;
  EXPECT_EQ(vspeed, d.vspeed);
  // One click sound came from the pause and one from the resume.
  EXPECT_EQ(lv.clicks(), 2);
  EXPECT_EQ(globals().paused, 0);
  EXPECT_EQ(globals().pause_BG, -1);
  EXPECT_FALSE(lv.gfx().image_exists(picture));
  EXPECT_TRUE(menu_kinds(lv.w()).empty());
  EXPECT_EQ(lv.button().vis, 1);
  EXPECT_TRUE(lv.w().exists("main"));
  EXPECT_EQ(pause_button_draws(lv), 1);
  EXPECT_TRUE(lv.drawn(rt::CmdType::SpriteStretch).empty());
}

INSTANTIATE_TEST_SUITE_P(Dire, PauseResume, testing::Values(Drift{1, 0.5}, Drift{2, -0.5}),
                         [](const testing::TestParamInfo<Drift>& i) {
                           return i.param.dire == 1 ? std::string("Down") : std::string("Up");
                         });

// A run paused for 300 frames and resumed goes on, frame for frame, as a run never paused.
class PauseExactResume : public testing::TestWithParam<int> {};

TEST_P(PauseExactResume, ThePausedRunMatchesARunNeverPaused) {
  const int before = GetParam();
  constexpr int kAfter = 700;
  // The run-wide globals are one set per process: the two runs go one after the other.
  std::vector<std::string> plain;
  std::uint64_t plain_random = 0;
  std::string plain_start;
  {
    // The inner block ends the first level before the second is built, so the two never use the
    // shared globals at the same time.
    PausedLevel lv;
    lv.step(before);
    plain_start = level_state(lv.w());
    // Entry k of `plain` is the state after `before` + k + 1 frames, so entry 0 belongs to the
    // frame in which the other run is paused.
    for (int k = 0; k < kAfter; ++k) {
      lv.step(1);
      plain.push_back(level_state(lv.w()));
    }
    // The generator is copied and the number drawn from the copy, so looking at it does not
    // advance the level's own sequence.
    rt::Random r = lv.w().rng();
    plain_random = r.next_u64();
    // Two nearly empty levels would agree too easily, so the run must end with more than ten
    // instances in play.
    EXPECT_GT(level_instances(lv.w()).size(), 10u);
  }
  PausedLevel lv;
  lv.step(before);
  // Checks that both runs are alike up to the pause. Without that, a difference found later could
  // not be blamed on the pause.
  ASSERT_EQ(level_state(lv.w()), plain_start);
  lv.pause();
  // The pause frame and these 299 make the 300 frames of standstill. The tap that follows is
  // already the first frame of play.
  lv.step(299);
  lv.tap(kResumeX, kResumeY);
  ASSERT_EQ(globals().paused, 0);
  // The paused run stopped after the alarms of its pause frame and goes on from the input
  // of its resume frame: its resume frame stands for the plain run's pause frame.
  for (int k = 0; k < kAfter; ++k) {
    // For k = 0 the frame has been stepped by the resume tap. Stepping again would compare the
    // paused run one frame ahead of the plain one.
    if (k > 0) lv.step(1);
    ASSERT_EQ(level_state(lv.w()), plain[static_cast<std::size_t>(k)]) << "frame " << k << " after the resume";
  }
  rt::Random r = lv.w().rng();
  // An equal next number means that both runs drew equally often: neither the menu nor the 300
  // frames took a random number from the level's sequence.
  EXPECT_EQ(r.next_u64(), plain_random);
}

INSTANTIATE_TEST_SUITE_P(PauseFrames, PauseExactResume, testing::Values(59, 137));

TEST(PauseMenu, MapResumesAndLeavesForTheMapFreeAndBankingNothing) {
  PausedLevel lv;
  lv.step(30);
  const double candys = lv.g.general().candys;
  // The running total is put 40 above the stored one, so banking the attempt would show as a
  // changed `general` value or as a write of `candys`.
  globals().candys = candys + 40;  // the attempt's candies
  lv.pause();
  lv.step(5);
  double energy = -1;
  // The energy is read right at the release, before `general` steps and can refill it. Read any
  // later, a charge for leaving could already be hidden. The starting -1 shows up if the probe
  // never ran.
  lv.probe().released = [&] { energy = lv.g.general().energy; };
  lv.tap(kMapX, kMapY);
  EXPECT_EQ(lv.clicks(), 2);
  EXPECT_EQ(energy, lv.g.general().maxenergy);
  EXPECT_EQ(lv.w().room_name(), "map");
  EXPECT_EQ(globals().paused, 0);
  EXPECT_EQ(lv.gfx().image_count(), 0);
  EXPECT_EQ(lv.g.general().candys, candys);
  for (const auto& wr : lv.g.writes) EXPECT_NE(wr.key, "candys");
}

struct Slide {
  const char* name;
  double press_x, press_y, release_x, release_y;
};

void PrintTo(const Slide& s, std::ostream* o) { *o << s.name; }

class PauseMenuSlide : public testing::TestWithParam<Slide> {};

// Each slide must leave the menu exactly as it was. The single click is the one of the pause
// itself.
TEST_P(PauseMenuSlide, APressAndAReleaseNotBothOnAButtonDoNothing) {
  const Slide s = GetParam();
  PausedLevel lv;
  lv.step(10);
  lv.pause();
  lv.step(5);
  lv.press_at(s.press_x, s.press_y);
  lv.release_at(s.release_x, s.release_y);
  // 25 frames are more than the 20 a restart takes, so a restart begun by mistake would have ended
  // the pause by the time of the checks.
  lv.step(25);
  EXPECT_EQ(lv.clicks(), 1);
  EXPECT_EQ(globals().paused, 1);
  EXPECT_EQ(menu_kinds(lv.w()).size(), 4u);
  EXPECT_EQ(lv.w().room_name(), "level1");
  EXPECT_FALSE(lv.w().exists("minusing2"));
}

// Both halves are tried for each of the three buttons. The last case starts on one button and ends
// on another, which must trigger neither of them.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PauseMenuSlide,
    testing::Values(Slide{"OntoResume", kNowhereX, kNowhereY, kResumeX, kResumeY},
                    Slide{"OffResume", kResumeX, kResumeY, kNowhereX, kNowhereY},
                    Slide{"OntoRestart", kNowhereX, kNowhereY, kRestartX, kRestartY},
                    Slide{"OffRestart", kRestartX, kRestartY, kNowhereX, kNowhereY},
                    Slide{"OntoMap", kNowhereX, kNowhereY, kMapX, kMapY},
                    Slide{"OffMap", kMapX, kMapY, kNowhereX, kNowhereY},
                    Slide{"ResumeToMap", kResumeX, kResumeY, kMapX, kMapY}),
    [](const testing::TestParamInfo<Slide>& i) { return std::string(i.param.name); });

// ---- the restart ----

TEST(PauseRestart, PaidWithOneEnergyAndEnteredTwentyFramesLater) {
  PausedLevel lv;
  lv.step(30);
  game::General& g = lv.g.general();
  const double candys = g.candys;
  globals().candys = candys + 40;
  // A restart leads back to a room of the same name, so the name cannot prove it. A new controller
  // id can, together with the old id being gone.
  const int main_id = lv.w().first("main")->id();
  lv.pause();
  lv.step(5);
  lv.gfx().clear_calls();
  double energy = -1;
  lv.probe().released = [&] { energy = g.energy; };
  lv.tap(kRestartX, kRestartY);
  EXPECT_EQ(energy, g.maxenergy - 1) << "paid from general's energy";
  EXPECT_EQ(lv.clicks(), 2);
  // All three buttons are blocked at once, not just the one pressed, so no second way out can be
  // chosen while the restart is pending.
  for (const char* k : {"bot2", "bot3", "bot4"}) {
    EXPECT_EQ(dynamic_cast<game::PauseMenuButton*>(lv.w().first(k))->block, 1) << k;
  }
  auto* cost = dynamic_cast<game::FloatText*>(lv.w().first("minusing2"));
  ASSERT_NE(cost, nullptr);
  EXPECT_EQ(cost->x, 980);
  EXPECT_EQ(cost->y, 134) << "it steps in the frame it was made";
  EXPECT_EQ(cost->monet, 1);
  EXPECT_EQ(cost->text(), "-1");

  lv.step(19);
  EXPECT_EQ(globals().paused, 1) << "the restart is pending";
  EXPECT_EQ(lv.w().by_id(main_id)->id(), main_id);
  EXPECT_EQ(lv.w().room_name(), "level1");
  // The text moves 4 a step and has now stepped 20 times, once in the paying frame and 19 times
  // since: 130 + 80 = 210.
  EXPECT_DOUBLE_EQ(cost->y, 130 + 4 * 20);

  lv.step(1);  // the 20th frame: the resume sequence, then the room starts again
  EXPECT_EQ(lv.w().room_name(), "level1");
  ASSERT_NE(lv.w().first("main"), nullptr);
  EXPECT_NE(lv.w().first("main")->id(), main_id);
  EXPECT_EQ(lv.w().by_id(main_id), nullptr);
  EXPECT_EQ(globals().paused, 0);
  EXPECT_EQ(globals().pause_BG, -1);
  EXPECT_EQ(lv.gfx().image_count(), 0);
  EXPECT_EQ(lv.button().vis, 1);
  EXPECT_FALSE(lv.w().exists("minusing2"));
  EXPECT_TRUE(menu_kinds(lv.w()).empty());
  // The 40 candies of the attempt are dropped: the running total falls back to the stored one, and
  // nothing is written under `candys`.
  EXPECT_EQ(g.candys, candys);
  EXPECT_EQ(globals().candys, candys) << "the attempt's candies are not banked";
  for (const auto& wr : lv.g.writes) EXPECT_NE(wr.key, "candys");
}

TEST(PauseRestart, WithTooLittleEnergyNothingHappens) {
  PausedLevel lv;
  lv.step(30);
  lv.pause();
  lv.step(5);
  // 0.5 is below the price of 1. It has to be set directly before the tap, because any frame in
  // between would let `general` fill it up again.
  lv.g.general().energy = 0.5;  // refilled in general's step, after the input
  lv.tap(kRestartX, kRestartY);
  EXPECT_EQ(lv.clicks(), 1);
  EXPECT_FALSE(lv.w().exists("minusing2"));
  EXPECT_EQ(dynamic_cast<game::PauseMenuButton*>(lv.w().first("bot3"))->block, 0);
  // An alarm at -1 is not running, so no restart has been scheduled.
  EXPECT_EQ(lv.w().first("bot3")->alarm[0], -1);
  // Twice the restart delay passes without the pause ending. These frames also give `general` the
  // time to refill the energy for the second attempt.
  lv.step(40);
  EXPECT_EQ(globals().paused, 1);
  // With the reserve full again the restart is taken.
  lv.tap(kRestartX, kRestartY);
  EXPECT_EQ(lv.clicks(), 2);
  EXPECT_TRUE(lv.w().exists("minusing2"));
}

TEST(PauseRestart, WhilePendingTheButtonsShowTheirPressButNoneActs) {
  PausedLevel lv;
  lv.step(30);
  const int main_id = lv.w().first("main")->id();
  lv.pause();
  lv.step(5);
  lv.tap(kRestartX, kRestartY);  // paid: the room restarts 20 frames after this one
  auto* restart = dynamic_cast<game::PauseRestart*>(lv.w().first("bot3"));
  lv.step(2);
  // Blocking stops the action but not the feedback: the held button still shows image 1 at size
  // 0.9, and its cost text shrinks along with it.
  lv.press_at(kRestartX, kRestartY);
  EXPECT_EQ(restart->frame, 1);
  EXPECT_DOUBLE_EQ(restart->size, 0.9);
  lv.step(1);
  const auto texts = lv.drawn(rt::CmdType::Text);
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                          [](const rt::DrawCmd& c) { return c.text == "-1" && c.xscale == 0.9 && c.yscale == 0.9; }));
  // Press and release were both on the restart button, which would normally count as a click. Only
  // the block keeps it from being paid a second time.
  lv.release_at(kRestartX, kRestartY);
  EXPECT_EQ(restart->frame, 0);
  EXPECT_DOUBLE_EQ(restart->size, 1);
  lv.tap(kResumeX, kResumeY);
  lv.tap(kMapX, kMapY);
  // Still the two clicks of the pause and of the paid restart. The blocked release and both taps
  // add none.
  EXPECT_EQ(lv.clicks(), 2);
  EXPECT_EQ(lv.w().count("minusing2"), 1);
  EXPECT_EQ(globals().paused, 1);
  EXPECT_EQ(lv.w().room_name(), "level1");
  lv.step(12);  // 2 + 1 + 1 + 1 + 1 + 1 + 12 = 19 frames after the paying one
  // The controller is still there one frame before the end, so the presses in between have neither
  // shortened nor restarted the countdown.
  EXPECT_NE(lv.w().by_id(main_id), nullptr);
  lv.step(1);
  EXPECT_EQ(lv.w().by_id(main_id), nullptr) << "the room started again";
  EXPECT_EQ(lv.w().room_name(), "level1");
  EXPECT_EQ(globals().paused, 0);
}

TEST(PauseButton, PausingAgainAfterAResumeStoresTheSpeedsAnew) {
  PausedLevel lv;
  lv.step(30);
  lv.pause();
  lv.step(3);
  lv.tap(kResumeX, kResumeY);
  lv.lev()->sp = 10;  // as at a slow-down
  // In this level the layers follow `sp`, so the level needs to run before they move at the new
  // speed and can be stored by the next pause.
  lv.step(2);
  lv.pause();
  const game::PauseButton& b = lv.button();
  const double stored[6] = {b.sp0, b.sp1, b.sp2, b.sp3, b.sp4, b.sp5};
  // With `sp` at 10 the stored speeds are -10 times each layer's factor. Values left over from the
  // first pause would still belong to the old speed, -20 in layer 0.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(stored[i], -10 * game::kLayerFactors[i]) << i;
  EXPECT_EQ(lv.gfx().image_count(), 1);
  EXPECT_EQ(menu_kinds(lv.w()).size(), 4u);
}

}  // namespace
