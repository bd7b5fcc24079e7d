// The painter, the synthesiser and the art book.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "assets/art.h"
#include "assets/synth.h"
#include "core/game.h"
#include "tests/common/art_book.h"

namespace {

using test_art::book;

// ---- The book -----------------------------------------------------------------------------

TEST(ArtBook, EveryPaintedFrameHasItsSpriteSizeAndShowsSomething) {
  const rt::AssetTable& t = book();
  // Without this an empty book would pass, because the loops below would have nothing to check.
  ASSERT_GT(t.sprite_count(), 0);
  for (int id = 0; id < t.sprite_count(); ++id) {
    const rt::SpriteInfo& info = t.sprite(id);
    SCOPED_TRACE(info.name);
    EXPECT_GE(info.frames, 1);
    for (int f = 0; f < info.frames; ++f) {
      const rt::Image img = t.paint_sprite(id, f);
      // The size checks are assertions because the scan below relies on the buffer matching the
      // declared size; a wrong one ends the test here.
      ASSERT_EQ(img.width, info.width);
      ASSERT_EQ(img.height, info.height);
      ASSERT_EQ(img.rgba.size(), static_cast<size_t>(info.width) * info.height * 4);
      bool visible = false;
      // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 visits only
      // alpha. The scan stops at the first pixel that is not fully transparent.
      for (size_t i = 3; i < img.rgba.size() && !visible; i += 4) visible = img.rgba[i] > 0;
      EXPECT_TRUE(visible) << "frame " << f << " is empty";
    }
  }
  // Backgrounds are held to their declared size only; their content is not looked at.
  for (int id = 0; id < t.background_count(); ++id) {
    const rt::BackgroundInfo& info = t.background(id);
    SCOPED_TRACE(info.name);
    const rt::Image img = t.paint_background(id);
    EXPECT_EQ(img.width, info.width);
    EXPECT_EQ(img.height, info.height);
  }
}

TEST(ArtBook, NamesAreUniqueAndNumbersRepeatFromRunToRun) {
  // A second, independent installation to compare with the shared book. Any numbering that
  // depended on earlier calls would show up as a difference.
  rt::AssetTable again;
  game::install_assets(again);
  const rt::AssetTable& t = book();
  // The counts are asserted first, because the loops use the numbers of one table to index the
  // other.
  ASSERT_EQ(again.sprite_count(), t.sprite_count());
  ASSERT_EQ(again.sound_count(), t.sound_count());
  ASSERT_EQ(again.font_count(), t.font_count());
  ASSERT_EQ(again.background_count(), t.background_count());
  ASSERT_EQ(again.path_count(), t.path_count());
  // Inserting a name already present gives false. The set is emptied between kinds, so a sprite
  // and a sound may share a name but two sprites may not.
  std::set<std::string> seen;
  for (int id = 0; id < t.sprite_count(); ++id) {
    EXPECT_TRUE(seen.insert(t.sprite(id).name).second) << "sprite twice: " << t.sprite(id).name;
    EXPECT_EQ(again.sprite(id).name, t.sprite(id).name);
    // Looking a name up must lead back to the same number.
    EXPECT_EQ(t.sprite_id(t.sprite(id).name), id);
  }
  seen.clear();
  for (int id = 0; id < t.sound_count(); ++id) {
    EXPECT_TRUE(seen.insert(t.sound(id).name).second) << "sound twice: " << t.sound(id).name;
    EXPECT_EQ(again.sound(id).name, t.sound(id).name);
  }
  seen.clear();
  for (int id = 0; id < t.font_count(); ++id) {
    EXPECT_TRUE(seen.insert(t.font(id).name).second) << "font twice: " << t.font(id).name;
    EXPECT_EQ(again.font(id).name, t.font(id).name);
  }
  // The shared art is added first, so its numbers never move.
  EXPECT_EQ(t.font_id("font0"), 0);
  EXPECT_EQ(t.font_id("font1"), 1);
  EXPECT_EQ(t.font_id("newsmall_f"), 2);
  EXPECT_EQ(t.font_id("ed_f"), 3);
  EXPECT_EQ(t.sprite_id("logo_s"), 0);
  EXPECT_EQ(t.sprite_id("particle_s"), 1);
  EXPECT_EQ(t.sound_id("music1_so"), 0);
  EXPECT_EQ(t.sound_id("music2_so"), 1);
  EXPECT_EQ(t.sound_id("but1_so"), 2);
}

TEST(ArtBook, PaintersOutliveTheBookAndUnknownNumbersGiveNothing) {
  // Declared outside the inner block so that it lives longer than the book. Painting starts only
  // after the book is destroyed, so the table must own everything the painters need.
  rt::AssetTable t;
  {
    art::Book b(t);
    // The painted width depends on the frame number, so the result shows which frame reached the
    // painter: frame 1 fills x 0 and 1 of the top row.
    b.sprite({"dot_s", 8, 6, 4, 3, 0, 0, 7, 5, 2},
             [](art::Canvas& c, int frame) { c.fill_rect(0, 0, frame + 1, 1, {255, 0, 0, 255}); });
    b.sound({"beep_so"}, [] { return synth::blip(440, 440, 0.1); });
    b.install();
  }
  const rt::Image f1 = t.paint_sprite(0, 1);
  ASSERT_EQ(f1.width, 8);
  ASSERT_EQ(f1.height, 6);
  EXPECT_EQ(f1.rgba[1 * 4 + 3], 255);  // frame 1 paints two pixels
  EXPECT_EQ(f1.rgba[2 * 4 + 3], 0);
  // A tenth of a second at 44100 samples a second.
  EXPECT_EQ(t.synth_sound(0).data.size(), 4410u);
  // Only number 0 exists here, so these calls cover numbers past the end and below zero; both must
  // return empty data.
  EXPECT_TRUE(t.paint_sprite(5, 0).rgba.empty());
  EXPECT_TRUE(t.paint_sprite(-1, 0).rgba.empty());
  EXPECT_TRUE(t.synth_sound(3).data.empty());
}

TEST(ArtBook, PaintingOnSeveralThreadsGivesTheSamePictures) {
  const rt::AssetTable& t = book();
  const std::vector<std::string> names = {"logo_s", "particle_s", "moln_s", "scrr0_s", "scrr_s"};
  std::vector<std::vector<std::uint8_t>> alone;
  // The reference pictures, painted on one thread before the others start.
  for (const std::string& n : names) alone.push_back(t.paint_sprite(t.sprite_id(n), 0).rgba);
  // One result list per thread, all in place before the first thread starts. Each thread appends
  // only to its own list, so no lock is needed.
  std::vector<std::vector<std::vector<std::uint8_t>>> made(3);
  std::vector<std::thread> threads;
  for (size_t k = 0; k < made.size(); ++k) {
    // k is captured by value because the loop changes it while the thread runs; the rest is shared
    // by reference and outlives the join.
    threads.emplace_back([&, k] {
      for (size_t i = 0; i < names.size(); ++i) {
        // Each thread starts at a different name, so different painters overlap. Thread 1 begins
        // with particle_s and ends with logo_s; the comparison below applies the same shift.
        const std::string& n = names[(i + k) % names.size()];
        made[k].push_back(t.paint_sprite(t.sprite_id(n), 0).rgba);
      }
    });
  }
  // The results may be read only after every thread has finished.
  for (std::thread& th : threads) th.join();
  for (size_t k = 0; k < made.size(); ++k)
    for (size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(made[k][i], alone[(i + k) % names.size()]) << names[(i + k) % names.size()];
}

// ---- The canvas ---------------------------------------------------------------------------

int alpha_at(const rt::Image& img, int x, int y) {
  // Rows lie one after another, four bytes a pixel, alpha at offset 3. In a picture 20 wide, pixel
  // (5, 5) is number 105 and its alpha is byte 423. The position is not checked, so it must lie
  // inside the picture.
  return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3];
}
int red_at(const rt::Image& img, int x, int y) {
  return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
}

TEST(Canvas, EdgesAreAntiAliasedByCoverage) {
  art::Canvas c(20, 20);
  // The right edge at 10.5 covers half of column 10 and the bottom at 12.25 a quarter of row 12.
  // Out of 255 that makes about 128 and 64, and 32 where both meet; the tolerance of 1 allows for
  // rounding.
  c.fill_rect(2, 2, 10.5, 12.25, {255, 255, 255, 255});
  const rt::Image img = c.image();
  EXPECT_EQ(alpha_at(img, 5, 5), 255);
  EXPECT_NEAR(alpha_at(img, 10, 5), 128, 1);  // half the pixel
  EXPECT_NEAR(alpha_at(img, 5, 12), 64, 1);   // a quarter
  EXPECT_NEAR(alpha_at(img, 10, 12), 32, 1);  // half of a quarter
  EXPECT_EQ(alpha_at(img, 11, 5), 0);
  // A circle's rim pixels are partly covered, its inside fully.
  art::Canvas d(40, 40);
  d.fill_circle(20, 20, 10.3, {255, 255, 255, 255});
  const rt::Image di = d.image();
  EXPECT_EQ(alpha_at(di, 20, 20), 255);
  const int rim = alpha_at(di, 30, 20);  // centre 10.5 out: 0.3 of a pixel inside
  EXPECT_GT(rim, 0);
  EXPECT_LT(rim, 255);
  // This pixel's centre is 12.5 from the circle's centre, well past the radius of 10.3.
  EXPECT_EQ(alpha_at(di, 32, 20), 0);
}

TEST(Canvas, ImageIsStraightAlphaOfPremultipliedPaint) {
  art::Canvas c(4, 4);
  c.blend_pixel(1, 1, {200, 100, 50, 128});
  // The last argument scales the opacity: a quarter of 255 rounds to 64. The colour must still
  // read 200, which fails if the image keeps the premultiplied values.
  c.blend_pixel(2, 2, {200, 100, 50, 255}, 0.25);
  const rt::Image img = c.image();
  const uint8_t* p = &img.rgba[(1 * 4 + 1) * 4];
  EXPECT_EQ(p[0], 200);
  EXPECT_EQ(p[1], 100);
  EXPECT_EQ(p[2], 50);
  EXPECT_EQ(p[3], 128);
  EXPECT_EQ(red_at(img, 2, 2), 200);
  EXPECT_EQ(alpha_at(img, 2, 2), 64);
  // Over: half-transparent blue on opaque red.
  art::Canvas d(1, 1);
  d.clear({255, 0, 0, 255});
  d.blend_pixel(0, 0, {0, 0, 255, 128});
  const rt::Image di = d.image();
  // Blue covers 128 / 255 of the pixel and red keeps the other 127 / 255, while the result stays
  // opaque.
  EXPECT_NEAR(di.rgba[0], 127, 1);
  EXPECT_NEAR(di.rgba[2], 128, 1);
  EXPECT_EQ(di.rgba[3], 255);
}

// One row of the shape table: what to paint and two probe pixels. Both must lie inside the 64 x 64
// canvas and away from soft edges, since the outside one has to be exactly 0.
struct ShapeCase {
  const char* name;
  std::function<void(art::Canvas&)> paint;
  int in_x, in_y;    // a pixel the shape covers
  int out_x, out_y;  // one it leaves alone
};

TEST(Canvas, ShapesCoverTheirInsideAndLeaveTheOutside) {
  const art::RGBA k{255, 255, 255, 255};
  // The probes aim at the typical mistakes. The ring is tested in its empty middle and the round
  // rectangle at its cut corner. The thin ellipse is probed at x 56, where its half height is
  // still about 0.87, so row 32 is fully covered.
  const std::vector<ShapeCase> cases = {
      {"circle", [&](art::Canvas& c) { c.fill_circle(32, 32, 10, k); }, 32, 32, 32, 45},
      {"ellipse", [&](art::Canvas& c) { c.fill_ellipse(32, 32, 20, 6, k); }, 50, 32, 32, 40},
      {"thin ellipse ends", [&](art::Canvas& c) { c.fill_ellipse(32, 32.5, 30, 1.5, k); }, 56,
       32, 32, 35},
      {"round rect", [&](art::Canvas& c) { c.fill_round_rect(10, 10, 50, 30, 8, k); }, 12, 20,
       10, 10},
      {"polygon", [&](art::Canvas& c) { c.fill_polygon({{10, 10}, {50, 10}, {10, 50}}, k); },
       15, 15, 40, 40},
      {"line", [&](art::Canvas& c) { c.line(10, 10, 54, 54, 4, k); }, 40, 40, 10, 54},
      {"star", [&](art::Canvas& c) { c.star(32, 32, 20, 8, 5, 0, k); }, 32, 14, 32, 50},
      {"ring", [&](art::Canvas& c) { c.ring(32, 32, 15, 4, k); }, 47, 32, 32, 32},
      {"arc", [&](art::Canvas& c) { c.arc(32, 32, 15, 4, 0, 90, k); }, 32, 47, 17, 32},
      {"radial", [&](art::Canvas& c) { c.radial(32, 32, 12, k, {255, 255, 255, 0}); }, 32, 32,
       32, 46},
      {"gradient", [&](art::Canvas& c) { c.gradient_v(0, 0, 64, 20, k, k); }, 5, 5, 5, 30},
  };
  for (const ShapeCase& sc : cases) {
    SCOPED_TRACE(sc.name);
    // A new canvas for each shape, so paint from an earlier case cannot reach a probe.
    art::Canvas c(64, 64);
    sc.paint(c);
    const rt::Image img = c.image();
    EXPECT_GT(alpha_at(img, sc.in_x, sc.in_y), 200);
    EXPECT_EQ(alpha_at(img, sc.out_x, sc.out_y), 0);
  }
}

TEST(Canvas, LongThinEllipseIsWholeAlongItsAxis) {
  // Half a pixel high or more from 10 pixels in from each end.
  art::Canvas c(520, 20);
  // The axis runs through the middle of row 10. At x 60 the half height is about 1.5, enough to
  // cover row 9 as well, which is why the second loop starts further in than the first.
  c.fill_ellipse(260, 10.5, 250, 2.5, {255, 255, 255, 255});
  const rt::Image img = c.image();
  for (int x = 20; x < 500; ++x) EXPECT_GT(alpha_at(img, x, 10), 200) << x;
  for (int x = 60; x < 460; ++x) EXPECT_GT(alpha_at(img, x, 9), 100) << x;
}

TEST(Canvas, OutlineIsADarkRimOutsideTheShapeOnly) {
  art::Canvas c(64, 64);
  c.fill_circle(32, 32, 12, {250, 200, 60, 255});
  // The shape has radius 12, so a rim of 4 reaches to 16. The probes lie 14.5 from the centre,
  // within it, and 19.5, beyond it.
  c.outline({20, 10, 30, 255}, 4);
  const rt::Image img = c.image();
  EXPECT_EQ(red_at(img, 32, 32), 250);  // inside untouched
  EXPECT_EQ(alpha_at(img, 32 + 14, 32), 255);
  EXPECT_EQ(red_at(img, 32 + 14, 32), 20);  // the rim, 2 pixels out
  EXPECT_EQ(alpha_at(img, 32, 32 - 14), 255);
  EXPECT_EQ(alpha_at(img, 32 + 19, 32), 0);  // beyond 4 pixels
  EXPECT_EQ(alpha_at(img, 2, 2), 0);
  // Rims stack outwards.
  art::Canvas d(64, 64);
  d.fill_circle(32, 32, 10, {255, 255, 255, 255});
  // The first rim takes radius 10 to 13 in black and the second 13 to 16 in red. The probes at
  // 11.5 and 14.5 fall one in each, and the one at 18.5 lies past both.
  d.outline({{{0, 0, 0, 255}, 3}, {{255, 0, 0, 255}, 3}});
  const rt::Image di = d.image();
  EXPECT_EQ(red_at(di, 32 + 11, 32), 0);
  EXPECT_EQ(red_at(di, 32 + 14, 32), 255);
  EXPECT_EQ(alpha_at(di, 32 + 18, 32), 0);
}

TEST(Canvas, ShadeLightsTheSideTowardsTheLight) {
  art::Canvas c(64, 64);
  c.fill_circle(32, 32, 24, {128, 128, 128, 255});
  // The direction points to the light, here up and to the left. The flat grey of 128 is the
  // yardstick: brighter on that side, darker on the opposite one.
  c.shade(-1, -1, 0.5);
  const rt::Image img = c.image();
  EXPECT_GT(red_at(img, 18, 18), 128);
  EXPECT_LT(red_at(img, 46, 46), 128);
  EXPECT_EQ(alpha_at(img, 18, 18), 255);  // opacity stays
  EXPECT_EQ(alpha_at(img, 1, 1), 0);
}

TEST(Canvas, DrawClipCutAndTintWorkThroughAlpha) {
  art::Canvas part(10, 10);
  part.fill_rect(0, 0, 10, 10, {0, 255, 0, 255});
  art::Canvas c(30, 30);
  // Ten pixels from (5, 7) end at (14, 16), so that pixel is the last one painted and x 15 the
  // first left empty.
  c.draw(part, 5, 7);
  rt::Image img = c.image();
  EXPECT_EQ(alpha_at(img, 5, 7), 255);
  EXPECT_EQ(alpha_at(img, 14, 16), 255);
  EXPECT_EQ(alpha_at(img, 15, 16), 0);
  EXPECT_EQ(alpha_at(img, 4, 7), 0);
  // Half a pixel over: the edges share the colour.
  art::Canvas h(30, 30);
  // Shifted by half a pixel, the part covers half of column 5 and half of column 15, so its total
  // width stays ten.
  h.draw(part, 5.5, 7);
  img = h.image();
  EXPECT_NEAR(alpha_at(img, 5, 10), 128, 1);
  EXPECT_EQ(alpha_at(img, 10, 10), 255);
  EXPECT_NEAR(alpha_at(img, 15, 10), 128, 1);

  art::Canvas mask(30, 30);
  mask.fill_rect(0, 0, 10, 30, {0, 0, 0, 255});
  // Copies, so both operations start from the same square and c stays whole for the tint below.
  // The mask ends at x 10: clipping keeps columns 5 to 9, cutting keeps 10 to 14.
  art::Canvas kept = c, cut = c;
  kept.clip_to(mask);
  cut.cut_out(mask);
  const rt::Image ki = kept.image(), ci = cut.image();
  EXPECT_EQ(alpha_at(ki, 8, 10), 255);
  EXPECT_EQ(alpha_at(ki, 12, 10), 0);
  EXPECT_EQ(alpha_at(ci, 8, 10), 0);
  EXPECT_EQ(alpha_at(ci, 12, 10), 255);

  art::Canvas shadow(30, 30);
  // The shape comes from the part but colour and opacity from the argument, so the opaque green
  // square turns into black at 128.
  shadow.draw_silhouette(part, 2, 3, {0, 0, 0, 128});
  img = shadow.image();
  EXPECT_EQ(alpha_at(img, 2, 3), 128);
  EXPECT_EQ(red_at(img, 11, 12), 0);
  EXPECT_EQ(alpha_at(img, 12, 12), 0);

  // Each channel is multiplied by the tint: green drops to 0, and the full alpha of 255 becomes
  // 128.
  c.tint({0, 0, 0, 128});
  img = c.image();
  EXPECT_EQ(red_at(img, 8, 10), 0);
  EXPECT_EQ(img.rgba[(10 * 30 + 8) * 4 + 1], 0);
  EXPECT_EQ(alpha_at(img, 8, 10), 128);
}

// ---- The synthesiser -----------------------------------------------------------------------

void expect_clean(const rt::Samples& s) {
  // These assertions leave only this helper, and the calling test goes on. The check for finite
  // values comes first, so a NaN is reported as such.
  ASSERT_FALSE(s.data.empty());
  for (size_t i = 0; i < s.data.size(); ++i) {
    ASSERT_TRUE(std::isfinite(s.data[i])) << i;
    ASSERT_LE(std::fabs(s.data[i]), 1.0f) << i;
  }
}

TEST(Synth, EverySoundOfTheBookIsFiniteAndInRange) {
  const rt::AssetTable& t = book();
  for (int id = 0; id < t.sound_count(); ++id) {
    SCOPED_TRACE(t.sound(id).name);
    const rt::Samples s = t.synth_sound(id);
    EXPECT_EQ(s.rate, synth::kRate);
    expect_clean(s);
  }
}

TEST(Synth, MusicTracksLoopSeamlesslyForHalfAMinute) {
  const rt::AssetTable& t = book();
  for (const char* name : {"music1_so", "music2_so"}) {
    SCOPED_TRACE(name);
    const int id = t.sound_id(name);
    // A missing track gives a negative number, which must not reach the lookups below.
    ASSERT_GE(id, 0);
    EXPECT_TRUE(t.sound(id).music);
    const rt::Samples s = t.synth_sound(id);
    const double seconds = static_cast<double>(s.data.size()) / s.rate;
    EXPECT_GE(seconds, 20);
    EXPECT_LE(seconds, 30);
    // Wrapping round the end is no bigger a jump than the music makes anyway.
    double biggest = 0;
    // The largest step between neighbouring samples is the measure for the seam. The step from the
    // last sample back to the first must stay under half of it, or the loop would click.
    for (size_t i = 1; i < s.data.size(); ++i)
      biggest = std::max(biggest, static_cast<double>(std::fabs(s.data[i] - s.data[i - 1])));
    EXPECT_LT(std::fabs(s.data.front() - s.data.back()), biggest * 0.5);
    double energy = 0;
    for (float v : s.data) energy += static_cast<double>(v) * v;
    // The root of the mean square, a measure of loudness that a few single peaks cannot lift much.
    EXPECT_GT(std::sqrt(energy / s.data.size()), 0.05);  // not near silence
  }
  EXPECT_FALSE(t.sound(t.sound_id("but1_so")).music);
}

TEST(Synth, TheHeaderExamplesMakeTheirSounds) {
  rt::AssetTable t;
  art::Book b(t);
  b.sound({"jump_so"}, [] { return synth::blip(300, 900, 0.15, synth::Wave::square); });
  b.sound({"boom_so"}, [] { return synth::noise_burst(0.4, 1200); });
  b.sound({"coin_so"}, [] {
    // The parts play one after the other, so their lengths add up, whereas the mix below lasts as
    // long as its longest part.
    return synth::concat({synth::blip(988, 988, 0.06), synth::blip(1319, 1319, 0.2)});
  });
  b.sound({"hit_so"}, [] {
    return synth::mix({synth::blip(220, 80, 0.2, synth::Wave::triangle, 0.6),
                       synth::noise_burst(0.12, 3000, 0.4)});
  });
  b.sound({"win_so"}, [] {
    return synth::finish(synth::sequence(synth::notes("C5:.5 E5:.5 G5:.5 C6:1.5"), 150,
                                         synth::lead()));
  });
  b.install();
  // Seconds times 44100 for the first four sounds: 0.15, 0.4, 0.06 + 0.2 and 0.2. The jingle has
  // no entry because its ring adds to the written length.
  const std::vector<size_t> lengths = {6615, 17640, 11466, 8820};
  for (int id = 0; id < t.sound_count(); ++id) {
    SCOPED_TRACE(t.sound(id).name);
    const rt::Samples s = t.synth_sound(id);
    expect_clean(s);
    if (static_cast<size_t>(id) < lengths.size()) {
      EXPECT_EQ(s.data.size(), lengths[static_cast<size_t>(id)]);
    }
  }
  // The jingle: three beats at 150 a minute and the last note's ring.
  EXPECT_GT(t.synth_sound(4).data.size(), static_cast<size_t>(1.2 * 44100));
}

TEST(Synth, NoteNames) {
  // Covers both ends of the range, 0 and 127. G#9 would be 128 and so gives -1, as do an unknown
  // letter, a missing octave and trailing characters.
  const std::vector<std::pair<const char*, int>> cases = {
      {"A4", 69}, {"C4", 60}, {"c4", 60}, {"C#4", 61}, {"Bb3", 58}, {"E5", 76},
      {"C-1", 0}, {"G9", 127}, {"H2", -1}, {"C", -1}, {"C#", -1}, {"4", -1}, {"", -1},
      {"A4x", -1}, {"G#9", -1}};
  for (const auto& [name, m] : cases) EXPECT_EQ(synth::midi(name), m) << name;
  EXPECT_DOUBLE_EQ(synth::hz(69), 440.0);
  // Twelve semitones higher doubles the frequency.
  EXPECT_NEAR(synth::hz(81), 880.0, 1e-9);
}

TEST(Synth, NotesFromTextFollowOneAnother) {
  // Starts at beat 2 with velocity 0.5. E5 takes one beat and the rest half, so the plain number
  // 36 lands on 3.5. The bar sign and the three malformed words at the end must yield no notes.
  const std::vector<synth::Note> n = synth::notes("E5:1 r:.5 | 36:.25 bad X9:1 C4:", 2, 0.5);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_DOUBLE_EQ(n[0].beat, 2);
  EXPECT_DOUBLE_EQ(n[0].beats, 1);
  EXPECT_DOUBLE_EQ(n[0].pitch, 76);
  EXPECT_DOUBLE_EQ(n[0].velocity, 0.5);
  EXPECT_DOUBLE_EQ(n[1].beat, 3.5);
  EXPECT_DOUBLE_EQ(n[1].pitch, 36);
}

// Counts the sign changes between neighbours in the range, a rough measure of pitch. A zero sample
// counts as positive, and to must not exceed the number of samples.
int zero_crossings(const rt::Samples& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += (s.data[i - 1] < 0) != (s.data[i] < 0);
  return n;
}

TEST(Synth, TonesHaveTheirLengthSweepAndFadeToSilence) {
  for (synth::Wave w : {synth::Wave::sine, synth::Wave::square, synth::Wave::saw,
                        synth::Wave::triangle, synth::Wave::noise}) {
    SCOPED_TRACE(static_cast<int>(w));
    const rt::Samples s = synth::blip(300, 1200, 0.25, w);
    // A quarter of a second. Asserted, because back() and front() below need samples.
    ASSERT_EQ(s.data.size(), 11025u);
    expect_clean(s);
    EXPECT_LT(std::fabs(s.data.back()), 0.01f);  // no click at the end
    EXPECT_LT(std::fabs(s.data.front()), 0.05f);
  }
  const rt::Samples up = synth::blip(200, 1600, 0.5, synth::Wave::sine);
  const size_t half = up.data.size() / 2;
  // The pitch rises through the whole tone, so the later half holds more cycles; a sweep that
  // stood still would give about equal counts.
  EXPECT_GT(zero_crossings(up, half, up.data.size()), 2 * zero_crossings(up, 0, half));
  const rt::Samples n = synth::noise_burst(0.3, 800);
  expect_clean(n);
  EXPECT_EQ(n.data.size(), 13230u);
  // Noise has to repeat exactly, or a sound would differ from one synthesis to the next.
  EXPECT_EQ(synth::noise_burst(0.3, 800).data, n.data);  // the same every time
}

TEST(Synth, MixAddAndConcatLineUpInTime) {
  const rt::Samples a = synth::silence(0.1), b = synth::blip(440, 440, 0.2);
  EXPECT_EQ(synth::concat({a, b}).data.size(), a.data.size() + b.data.size());
  // The second part starts half a second in, at half gain. That is sample 22050, after the first
  // part has ended at 8820, so each can be checked alone.
  const rt::Samples m = synth::mix({{b}, {b, 0.5, 0.5}});
  EXPECT_EQ(m.data.size(), static_cast<size_t>(0.5 * synth::kRate) + b.data.size());
  EXPECT_FLOAT_EQ(m.data[100], b.data[100]);
  EXPECT_FLOAT_EQ(m.data[22050 + 100], b.data[100] * 0.5f);
}

TEST(Synth, LoopedSequenceWrapsTailsToTheStart) {
  // One long note in the last beat of a 4-beat loop at 120 bpm (2 s).
  const std::vector<synth::Note> n = {{3, 2, 69, 1}};
  const rt::Samples s = synth::sequence(n, 120, synth::lead(), 4);
  ASSERT_EQ(s.data.size(), static_cast<size_t>(2 * synth::kRate));
  double head = 0;
  // Sums the first tenth of a second, which would be silent without the wrapped tail because the
  // note itself begins much later.
  for (size_t i = 0; i < 4410; ++i) head += std::fabs(s.data[i]);
  EXPECT_GT(head, 1.0);  // the note rings on at the start of the loop
  const rt::Samples open = synth::sequence(n, 120, synth::lead());
  EXPECT_GT(open.data.size(), static_cast<size_t>(2.5 * synth::kRate));  // unlooped: grows
}

TEST(Synth, ResampleKeepsDurationAndSoftClipBounds) {
  rt::Samples s = synth::blip(440, 440, 0.5);
  // Only relabels the samples: the same 22050 now stand for a whole second. Doubling the rate must
  // then double their number to keep that second.
  s.rate = 22050;
  const rt::Samples up = synth::resample(s, 44100);
  EXPECT_EQ(up.rate, 44100);
  EXPECT_EQ(up.data.size(), s.data.size() * 2);
  rt::Samples loud = synth::blip(100, 100, 0.1);
  // The tenfold gain is there to drive the tone past full scale, so that the clipping has
  // something to bring back into range.
  synth::gain(loud, 10);
  synth::soft_clip(loud);
  expect_clean(loud);
}

}  // namespace
