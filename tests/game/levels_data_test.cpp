// The level data as the game reads it: the worlds' table and the strict loader of the level
// data files. Whether each level keeps its outline is proved by tools/levelgen (its own
// tests in the suite run it over every outline).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/objects.h"
#include "core/play.h"
#include "core_fixture.h"
#include "levels/level.h"

namespace {

using game::LevelPoint;
using game::LevelRecord;
using game::LevelRow;

// ---------------------------------------------------------------------------------------
// Loader

constexpr const char* kSmall =
    "# a tiny level\n"
    "level 7\n"
    "rows 3\n"
    "points 2\n"
    "row! 2440 604 wall1\n"
    "row 2440 71 wall2   # equal x\n"
    "row 2689 320 vrag1\n"
    "point! 1444 391\n"
    "point 3080 320\n";

TEST(LevelLoader, ReadsAWellFormedFile) {
  game::LoadError err;
  auto r = game::parse_level(kSmall, "t.txt", &err);
  // An ASSERT because r is dereferenced from here on, and after a failed read it holds no record.
  ASSERT_TRUE(r) << err.text();
  EXPECT_EQ(r->level, 7);
  // Slots and end object come from the worlds' table.
  EXPECT_EQ(r->var[0], 6);
  EXPECT_EQ(r->var[2], 90);
  // Three slots are filled for level 7 (6, 7 and 90), and the next one must read as kNone rather
  // than as some object number.
  EXPECT_EQ(r->var[3], rt::kNone);
  EXPECT_EQ(r->end.kind, "candy0");
  ASSERT_EQ(r->rows.size(), 3u);
  EXPECT_TRUE(r->rows[0].pinned);
  EXPECT_FALSE(r->rows[1].pinned);
  // Slots count from 1 while `var` counts from 0: wall2 is slot 2, so number_of gives var[1],
  // which is 7; vrag1 is slot 3 and gives var[2], which is 90.
  EXPECT_EQ(r->rows[1].slot, 2);
  EXPECT_EQ(r->rows[1].line, 6);
  EXPECT_EQ(r->number_of(r->rows[1]), 7);
  EXPECT_EQ(r->number_of(r->rows[2]), 90);
  // The file gives a point just x and y, so the 100 is filled in by the loader. A third value on
  // the line is a fault, as the "point speed" case below shows.
  EXPECT_EQ(r->points[1].speed, 100);
  // Rendering and reading back gives the same record.
  auto again = game::parse_level(game::render_level(*r, "again"), "again", &err);
  ASSERT_TRUE(again) << err.text();
  // The records are compared through their rendered text, with the same title on both sides so
  // that the title cannot make them differ.
  EXPECT_EQ(game::render_level(*again, "again"), game::render_level(*r, "again"));
}

// One edit that spoils a good text, and the fault it must cause. Keep `from` long enough to hit
// the intended place, since the first match is the one replaced.
struct BadCase {
  const char* what;
  std::string from, to;  // replaced in kSmall
  // Counted from 1 in the text after the edit; 0 when the fault belongs to the file as a whole, as
  // with missing counts.
  int line;
  const char* reason;
};

// Puts `to` in place of `from` in `text` and reads it with `read`: the fault must name the
// file, the line and the reason.
template <typename Read>
void expect_fault(const BadCase& c, std::string text, const std::string& file, Read read) {
  const auto at = text.find(c.from);
  // Guards the table itself: if kSmall or kWorlds is reworded and `from` no longer occurs, the
  // case fails here instead of testing an unspoiled text.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, c.from.size(), c.to);
  game::LoadError err;
  EXPECT_FALSE(read(text, &err)) << c.what;
  EXPECT_EQ(err.file, file);
  EXPECT_EQ(err.line, c.line) << c.what;
  // A substring match, so a case may quote just the telling part of the message.
  EXPECT_NE(err.reason.find(c.reason), std::string::npos) << c.what << ": " << err.reason;
  // rfind with position 0 can match at the start alone, so this asks that the full message begin
  // with the file name.
  EXPECT_EQ(err.text().rfind(file, 0), 0u);
}

// GoogleTest takes letters, digits and underscores in a parameter name, hence "row off the grid"
// becomes row_off_the_grid. Names must also be unique within a suite, so two `what` texts must
// differ in more than punctuation.
std::string case_name(const testing::TestParamInfo<BadCase>& info) {
  std::string n = info.param.what;
  for (char& ch : n) {
    // The cast matters: isalnum is undefined for a negative char.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
}

class LevelLoaderFaults : public testing::TestWithParam<BadCase> {};

TEST_P(LevelLoaderFaults, NamesFileLineAndReason) {
  // The lambda turns the optional result into a bool, which lets the level and world table readers
  // share expect_fault.
  expect_fault(GetParam(), kSmall, "lev7.txt", [](const std::string& t, game::LoadError* e) {
    return game::parse_level(t, "lev7.txt", e).has_value();
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelLoaderFaults,
    testing::Values(
        BadCase{"unknown keyword", "rows 3", "row 3", 3, "row takes"},
        BadCase{"not a keyword", "points 2", "path 2", 4, "unknown keyword"},
        BadCase{"level out of range", "level 7", "level 51", 2, "1 to 50"},
        BadCase{"level not first", "# a tiny level\n", "rows 3\n", 1, "begin with its level"},
        BadCase{"a kind the level has no slot for", "row 2689 320 vrag1", "row 2689 320 vrag2", 7,
                "no slot of level 7 holds 'vrag2'"},
        BadCase{"a slot name instead of a kind", "row 2440 71 wall2", "row 2440 71 var2", 6,
                "no slot"},
        BadCase{"row value not a number", "row! 2440 604", "row! 2440 6o4", 5, "numbers"},
        BadCase{"row missing a value", "row! 2440 604 wall1", "row! 2440 wall1", 5, "row takes"},
        BadCase{"rows out of order", "row 2689 320", "row 2404 320", 7, "out of order"},
        BadCase{"row off the grid", "row 2689 320", "row 2690 320", 7, "off the level grid"},
        BadCase{"row height off the grid", "row 2689 320", "row 2689 321", 7, "off the level grid"},
        BadCase{"row beyond the path", "point 3080 320", "point 2582 320", 7,
                "outside the candy path"},
        BadCase{"path going back", "point 3080 320", "point 3080 320\npoint 2689 320", 10, "decreases"},
        BadCase{"point off the grid", "point 3080 320", "point 3081 320", 9, "off the level grid"},
        BadCase{"point speed", "point 3080 320", "point 3080 320 100", 9, "point takes x y"},
        BadCase{"pinned count", "rows 3", "rows! 3", 3, "only rows and points"},
        BadCase{"row count off", "rows 3", "rows 4", 3, "rows declares 4, the file has 3"},
        BadCase{"point count off", "points 2", "points 1", 4, "points declares 1"},
        BadCase{"counts missing", "points 2\n", "", 0, "counts missing"},
        BadCase{"not finite", "point! 1444 391", "point! 1444 nan", 8, "numbers"}),
    case_name);

// A file stops at its first fault: nothing of it is kept.
TEST(LevelLoader, NeverHalfRead) {
  std::string text = kSmall;
  text += "row 9999 320 wall1\n";  // out of order, after everything else was well formed
  game::LoadError err;
  EXPECT_FALSE(game::parse_level(text, "lev7.txt", &err));
  EXPECT_EQ(err.line, 10);
}

TEST(LevelLoader, MissingFileIsAnErrorOfTheFile) {
  game::LoadError err;
  EXPECT_FALSE(game::load_level_file("/nonexistent/lev9.txt", &err));
  EXPECT_EQ(err.line, 0);
  EXPECT_EQ(err.file, "/nonexistent/lev9.txt");
}

// The worlds' table.

constexpr const char* kWorlds =
    "kind wall1 6 bottom\n"
    "kind wall2 7 top\n"
    "kind vrag1 90 enemy\n"
    "slots 1-9 wall1 wall2\n"
    "slots 10-50 wall1 wall2 vrag1\n"
    "end 1-49 candy0 1600 360\n"
    "end 50 boss5 1438 334\n"
    "tier 1-50 3\n";

TEST(WorldTable, ReadsAWellFormedTable) {
  game::LoadError err;
  auto t = game::parse_world_table(kWorlds, "w.txt", &err);
  ASSERT_TRUE(t) << err.text();
  // The per-level vectors are indexed by the level number itself, not by level minus one. Levels 9
  // and 10 are the two sides of the border between the "slots" ranges.
  EXPECT_EQ(t->slots[9], (std::vector<int>{6, 7}));
  EXPECT_EQ(t->slots[10], (std::vector<int>{6, 7, 90}));
  EXPECT_EQ(t->ends[50].kind, "boss5");
  EXPECT_EQ(t->ends[50].x, 1438);
  EXPECT_EQ(t->tiers[17], 3);
  ASSERT_NE(t->kind("wall2"), nullptr);
  EXPECT_EQ(t->kind("wall2")->role, game::KindRole::Top);
  // A kind can be looked up by name or by object number; both must lead to the same entry.
  EXPECT_EQ(t->kind(90)->name, "vrag1");
  // A level file read against this table takes its slots from it.
  auto r = game::parse_level("level 12\nrows 1\npoints 2\nrow 2440 320 vrag1\npoint 1444 320\npoint 3080 320\n",
                             "lev12.txt", &err, &*t);
  ASSERT_TRUE(r) << err.text();
  // Level 12 falls in "slots 10-50", whose third kind is vrag1, so its number 90 lands in var[2].
  EXPECT_EQ(r->var[2], 90);
}

class WorldTableFaults : public testing::TestWithParam<BadCase> {};

TEST_P(WorldTableFaults, NamesFileLineAndReason) {
  expect_fault(GetParam(), kWorlds, "worlds.txt", [](const std::string& t, game::LoadError* e) {
    return game::parse_world_table(t, "worlds.txt", e).has_value();
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorldTableFaults,
    testing::Values(
        BadCase{"unknown kind in slots", "slots 1-9 wall1 wall2", "slots 1-9 wall1 wall3", 4,
                "unknown kind 'wall3'"},
        BadCase{"a level twice", "slots 10-50", "slots 9-50", 5, "slots of level 9 already given on line 4"},
        BadCase{"a level left out", "end 50 boss5", "end 49 boss5", 7, "end of level 49 already given"},
        BadCase{"no tier for a level", "tier 1-50 3", "tier 1-49 3", 0, "no tier for level 50"},
        BadCase{"levels backwards", "end 1-49", "end 49-1", 6, "N or N-M"},
        BadCase{"a role", "kind vrag1 90 enemy", "kind vrag1 90 flying", 3, "bottom, top or enemy"},
        BadCase{"a number twice", "kind vrag1 90", "kind vrag1 7", 3, "given twice"},
        BadCase{"tier out of range", "tier 1-50 3", "tier 1-50 10", 8, "0 to 9"}),
    case_name);

// The compiled-in table: every kind's number is the object list's, and the controller's
// tiers are the table's.
TEST(WorldTable, CompiledInTableAgreesWithTheObjectList) {
  const game::WorldTable& t = game::world_table();
  ASSERT_EQ(t.kinds.size(), 17u);
  core_test::Game g;
  // The room does not matter here; entering one gives a World whose kind definitions can be looked
  // up.
  rt::World& w = g.enter("logo");
  for (const game::KindInfo& k : t.kinds) {
    const rt::KindDef* def = w.kind_def(k.name);
    ASSERT_NE(def, nullptr) << k.name;
    EXPECT_EQ(def->number, k.number) << k.name;
  }
  for (int n = 1; n <= 50; ++n) {
    EXPECT_EQ(game::level_bonus_tier(n), t.tiers[static_cast<std::size_t>(n)]);
    // Must stay an ASSERT: the next two checks index slots 0 and 1. Each level's first slot is a
    // bottom kind and its second a top kind.
    ASSERT_GE(t.slots[static_cast<std::size_t>(n)].size(), 2u) << n;
    EXPECT_EQ(t.kind(t.slots[static_cast<std::size_t>(n)][0])->role, game::KindRole::Bottom) << n;
    EXPECT_EQ(t.kind(t.slots[static_cast<std::size_t>(n)][1])->role, game::KindRole::Top) << n;
  }
  EXPECT_EQ(game::level_bonus_tier(16), 4);
  EXPECT_EQ(game::end_object(30).kind, "boss3");
  EXPECT_EQ(game::world_slots(43)[8], 92);
}

// The compiled-in table is the data directory, file for file.
TEST(LevelLoader, CompiledInDataMatchesTheDataFiles) {
  for (int n = 1; n <= 50; ++n) {
    const std::string path = std::string(ZUBBO_LEVEL_DIR) + "/lev" + std::to_string(n) + ".txt";
    const bool on_disk = std::filesystem::exists(path);
    // Checked in both directions: a data file without embedded text fails, and so does embedded
    // text without a file. Levels that have neither are skipped below.
    EXPECT_EQ(on_disk, !game::embedded_level_text(n).empty()) << n;
    if (!on_disk) continue;
    game::LoadError err;
    auto r = game::load_level_file(path, &err);
    ASSERT_TRUE(r) << err.text();
    ASSERT_NE(game::level_record(n), nullptr) << n;
    // The file is parsed afresh and both records are rendered under the same empty title, so a
    // file edited without rebuilding the embedded copy shows up as a difference in the text.
    EXPECT_EQ(game::render_level(*r, ""), game::render_level(*game::level_record(n), "")) << n;
  }
}

}  // namespace
