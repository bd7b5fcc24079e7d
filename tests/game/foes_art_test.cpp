// The art of the enemies, their shots, the explosion and the bosses: the points where shots
// leave lie on the pictures, firing poses differ from idle ones, every world's boss shares
// one geometry, and the sounds are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/game.h"
#include "rt/assets.h"
#include "tests/common/art_book.h"

namespace {

using test_art::book;

const rt::SpriteInfo& info(const std::string& name) {
  const int id = book().sprite_id(name);
  EXPECT_GE(id, 0) << name;
  static const rt::SpriteInfo none;
  return id < 0 ? none : book().sprite(id);
}

rt::Image frame(const std::string& name, int f) {
  return book().paint_sprite(book().sprite_id(name), f);
}

int alpha_at(const rt::Image& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return 0;
  return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3];
}

// Whether the picture is solid within `r` pixels of the point (origin + offset).
bool solid_near(const std::string& name, int f, double dx, double dy, int r) {
  const rt::SpriteInfo& s = info(name);
  const rt::Image img = frame(name, f);
  const int px = static_cast<int>(std::lround(s.xorig + dx));
  const int py = static_cast<int>(std::lround(s.yorig + dy));
  for (int y = py - r; y <= py + r; ++y)
    for (int x = px - r; x <= px + r; ++x)
      if (alpha_at(img, x, y) > 200) return true;
  return false;
}

// The share of pixels whose colour or opacity differ clearly between two pictures.
double changed(const rt::Image& a, const rt::Image& b) {
  size_t n = 0, total = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    if (a.rgba[i + 3] == 0 && b.rgba[i + 3] == 0) continue;
    ++total;
    int d = 0;
    for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(a.rgba[i + k] - b.rgba[i + k]));
    if (d > 40) ++n;
  }
  return total ? static_cast<double>(n) / total : 0;
}

double opacity(const rt::Image& img) {
  double sum = 0;
  for (size_t i = 3; i < img.rgba.size(); i += 4) sum += img.rgba[i] / 255.0;
  return sum;
}

// Two sprites that stand in for each other share their size, origin and box.
void expect_same_geometry(const rt::SpriteInfo& a, const rt::SpriteInfo& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.xorig, b.xorig);
  EXPECT_EQ(a.yorig, b.yorig);
  EXPECT_EQ(a.bbox_left, b.bbox_left);
  EXPECT_EQ(a.bbox_top, b.bbox_top);
  EXPECT_EQ(a.bbox_right, b.bbox_right);
  EXPECT_EQ(a.bbox_bottom, b.bbox_bottom);
}

struct Muzzle {
  const char* idle;
  const char* firing;  // nullptr: the shooter restarts its own animation
  double dx, dy;       // the muzzle from the origin, where the shot and its flash start
};

const Muzzle kMuzzles[] = {
    {"vrag2_s", "vrag2a_s", -17, 48},
    {"vrag3_s", "vrag3a_s", -71, 11},
    {"vrag4_s", "vrag4a_s", -48, 35},
    {"vrag6_s", nullptr, -61, 27},
};

TEST(EnemyArt, ShotsLeaveFromTheShootersGunOrMouth) {
  for (const Muzzle& m : kMuzzles) {
    SCOPED_TRACE(m.idle);
    EXPECT_TRUE(solid_near(m.idle, 0, m.dx, m.dy, 7));
    if (m.firing) {
      EXPECT_TRUE(solid_near(m.firing, 0, m.dx, m.dy, 7));
    }
  }
}

TEST(EnemyArt, FiringPoseDiffersFromEveryIdleFrameAndKeepsTheBox) {
  for (const Muzzle& m : kMuzzles) {
    if (!m.firing) continue;
    SCOPED_TRACE(m.firing);
    const rt::SpriteInfo& idle = info(m.idle);
    expect_same_geometry(info(m.firing), idle);
    const rt::Image shot = frame(m.firing, 1);
    for (int f = 0; f < idle.frames; ++f) EXPECT_GT(changed(shot, frame(m.idle, f)), 0.06) << f;
  }
  // The toad's loop opens with its spit: its first frames differ from the rest of the loop.
  EXPECT_GT(changed(frame("vrag6_s", 1), frame("vrag6_s", 25)), 0.03);
}

TEST(EnemyArt, BoxesLieInsideTheirPictures) {
  const char* names[] = {"vrag1_s",  "vrag2_s", "vrag2a_s", "vrag3_s", "vrag3a_s", "vrag4_s",
                         "vrag4a_s", "vrag5_s", "vrag6_s",  "bul1_s",  "bul2_s",   "bul3_s",
                         "bul6_s",   "bul7_s",  "bul8_s",   "bul9_s",  "boom_s",   "boss_s"};
  for (const char* n : names) {
    SCOPED_TRACE(n);
    const rt::SpriteInfo& s = info(n);
    EXPECT_GE(s.bbox_left, 0);
    EXPECT_GE(s.bbox_top, 0);
    EXPECT_LE(s.bbox_right, s.width - 1);
    EXPECT_LE(s.bbox_bottom, s.height - 1);
    EXPECT_LT(s.bbox_left + 10, s.bbox_right);
    EXPECT_LT(s.bbox_top + 10, s.bbox_bottom);
    // The origin, where the instance stands, is inside its box.
    EXPECT_GT(s.xorig, s.bbox_left);
    EXPECT_LT(s.xorig, s.bbox_right);
    EXPECT_GT(s.yorig, s.bbox_top);
    EXPECT_LT(s.yorig, s.bbox_bottom);
  }
}

TEST(EnemyArt, ExplosionFlaresAndFadesAway) {
  const rt::SpriteInfo& s = info("boom_s");
  ASSERT_GE(s.frames, 8);
  double peak = 0;
  for (int f = 0; f < s.frames; ++f) peak = std::max(peak, opacity(frame("boom_s", f)));
  EXPECT_LT(opacity(frame("boom_s", s.frames - 1)), peak * 0.25);
  EXPECT_GT(changed(frame("boom_s", 0), frame("boom_s", s.frames / 2)), 0.3);
}

TEST(EnemyArt, MuzzleFlashesStartAtTheirOrigin) {
  for (const char* n : {"vrag2b_s", "vrag3b_s", "vrag4b_s", "bossflash_s"}) {
    SCOPED_TRACE(n);
    const rt::SpriteInfo& s = info(n);
    EXPECT_GE(s.frames, 6);
    // Something shows within a few pixels left of the origin in the first frame.
    const rt::Image img = frame(n, 0);
    bool seen = false;
    for (int x = static_cast<int>(s.xorig) - 40; x <= s.xorig && !seen; ++x)
      seen = alpha_at(img, x, static_cast<int>(s.yorig)) > 100;
    EXPECT_TRUE(seen);
  }
}

// ---- Bosses -------------------------------------------------------------------------------

std::string boss_look(const std::string& name, int world) {
  return world <= 1 ? name : "boss" + std::to_string(world) + name.substr(4);
}

TEST(BossArt, EveryWorldHasItsOwnLookOfOneGeometry) {
  for (const char* base : {"boss_s", "bossb_s", "bossc_s"}) {
    const rt::SpriteInfo& one = info(base);
    for (int world = 2; world <= 5; ++world) {
      const std::string name = boss_look(base, world);
      SCOPED_TRACE(name);
      const rt::SpriteInfo& s = info(name);
      expect_same_geometry(s, one);
      EXPECT_EQ(s.frames, one.frames);
      EXPECT_GT(changed(frame(name, 0), frame(base, 0)), 0.3);
    }
  }
}

TEST(BossArt, TheBossesOwnLobsKeepTheLobsGeometry) {
  const rt::SpriteInfo& lob = info("bul9_s");
  for (const char* n : {"lob3_s", "lob4_s", "lob5_s"}) {
    SCOPED_TRACE(n);
    expect_same_geometry(info(n), lob);
  }
}

TEST(BossArt, AttacksReleaseAtFrameThirteenFromTheMouthAndTheLauncher) {
  for (int world = 1; world <= 5; ++world) {
    SCOPED_TRACE(world);
    const std::string attack = boss_look("bossb_s", world), lob = boss_look("bossc_s", world);
    ASSERT_GE(info(attack).frames, 14);
    ASSERT_GE(info(lob).frames, 14);
    EXPECT_TRUE(solid_near(attack, 13, -50, 89, 6));
    EXPECT_TRUE(solid_near(lob, 13, -123, -83, 6));
    // The release shows: frame 13 differs from the idle pose.
    EXPECT_GT(changed(frame(attack, 13), frame(boss_look("boss_s", world), 0)), 0.03);
    EXPECT_GT(changed(frame(lob, 13), frame(boss_look("boss_s", world), 0)), 0.01);
  }
}

// ---- Sounds -------------------------------------------------------------------------------

TEST(EnemyArt, EverySoundIsAShortAudibleEffect) {
  for (const char* n : {"bah1_so", "bah2_so", "bah3_so", "bossb1_so", "bossb2_so", "shot_dust_so",
                        "dragon_so", "frozen_so", "acide_so"}) {
    SCOPED_TRACE(n);
    const int id = book().sound_id(n);
    ASSERT_GE(id, 0);
    EXPECT_FALSE(book().sound(id).music);
    const rt::Samples s = book().synth_sound(id);
    const double seconds = static_cast<double>(s.data.size()) / s.rate;
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 2.5);
    float peak = 0;
    for (float v : s.data) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 1.0f);
  }
}

}  // namespace
