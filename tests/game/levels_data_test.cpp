// The level data: the strict loader, and the validator that proves every level with data
// keeps to what its design states (record, grid, order, counts, spacing, clearances,
// stretches, telling rows and points, candy marks).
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
#include "levels/level.h"

namespace {

using game::LevelPoint;
using game::LevelRecord;
using game::LevelRow;

// ---------------------------------------------------------------------------------------
// Loader

constexpr const char* kSmall =
    "# a tiny level\n"
    "level 4\n"
    "bonuses 2\n"
    "slot var1 6\n"
    "slot var2 7\n"
    "end candy0 1600 360\n"
    "rows 2\n"
    "points 2\n"
    "row! 2440 604 var1\n"
    "row 2440 71 var2   # equal x\n"
    "point! 1444 391\n"
    "point 3000 320 100\n";

TEST(LevelLoader, ReadsAWellFormedFile) {
  game::LoadError err;
  auto r = game::parse_level(kSmall, "t.txt", &err);
  ASSERT_TRUE(r) << err.text();
  EXPECT_EQ(r->level, 4);
  EXPECT_EQ(r->bonuses, 2);
  EXPECT_EQ(r->var[0], 6);
  EXPECT_EQ(r->var[2], rt::kNone);
  ASSERT_EQ(r->rows.size(), 2u);
  EXPECT_TRUE(r->rows[0].pinned);
  EXPECT_FALSE(r->rows[1].pinned);
  EXPECT_EQ(r->rows[1].slot, 2);
  EXPECT_EQ(r->rows[1].line, 10);
  EXPECT_EQ(r->number_of(r->rows[1]), 7);
  EXPECT_EQ(r->points[1].speed, 100);
  // Rendering and reading back gives the same record.
  auto again = game::parse_level(game::render_level(*r, "again"), "again", &err);
  ASSERT_TRUE(again) << err.text();
  EXPECT_EQ(game::render_level(*again, "again"), game::render_level(*r, "again"));
}

struct BadCase {
  const char* what;
  std::string from, to;  // replaced in kSmall
  int line;
  const char* reason;
};

class LevelLoaderFaults : public testing::TestWithParam<BadCase> {};

TEST_P(LevelLoaderFaults, NamesFileLineAndReason) {
  const BadCase c = GetParam();
  std::string text = kSmall;
  const auto at = text.find(c.from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, c.from.size(), c.to);
  game::LoadError err;
  EXPECT_FALSE(game::parse_level(text, "lev4.txt", &err)) << c.what;
  EXPECT_EQ(err.file, "lev4.txt");
  EXPECT_EQ(err.line, c.line) << c.what;
  EXPECT_NE(err.reason.find(c.reason), std::string::npos) << c.what << ": " << err.reason;
  EXPECT_EQ(err.text().rfind("lev4.txt", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelLoaderFaults,
    testing::Values(
        BadCase{"unknown keyword", "bonuses 2", "bonus 2", 3, "unknown keyword"},
        BadCase{"level out of range", "level 4", "level 51", 2, "1 to 50"},
        BadCase{"tier not whole", "bonuses 2", "bonuses 2.5", 3, "0 to 9"},
        BadCase{"slot name", "slot var2 7", "slot var0 7", 5, "var1 to var9"},
        BadCase{"slot twice", "slot var2 7", "slot var1 7", 5, "given twice"},
        BadCase{"row with an undeclared slot", "row 2440 71 var2", "row 2440 71 var3", 10,
                "not declared"},
        BadCase{"row value not a number", "row! 2440 604", "row! 2440 6o4", 9, "numbers"},
        BadCase{"row missing a value", "row! 2440 604 var1", "row! 2440 var1", 9, "row takes"},
        BadCase{"rows out of order", "row 2440 71", "row 2439 71", 10, "out of order"},
        BadCase{"path going back", "point 3000 320", "point 1000 320", 12, "decreases"},
        BadCase{"pinned header", "end candy0", "end! candy0", 6, "only rows and points"},
        BadCase{"count off", "rows 2", "rows 3", 0, "rows declares 3"},
        BadCase{"point count off", "points 2", "points 1", 0, "points declares 1"},
        BadCase{"no end", "end candy0 1600 360", "", 0, "no end"},
        BadCase{"not finite", "point! 1444 391", "point! 1444 nan", 11, "numbers"}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

TEST(LevelLoader, MissingFileIsAnErrorOfTheFile) {
  game::LoadError err;
  EXPECT_FALSE(game::load_level_file("/nonexistent/lev9.txt", &err));
  EXPECT_EQ(err.line, 0);
  EXPECT_EQ(err.file, "/nonexistent/lev9.txt");
}

// The compiled-in table is the data directory, file for file.
TEST(LevelLoader, CompiledInDataMatchesTheDataFiles) {
  for (int n = 1; n <= 50; ++n) {
    const std::string path = std::string(ZUBBO_LEVEL_DIR) + "/lev" + std::to_string(n) + ".txt";
    const bool on_disk = std::filesystem::exists(path);
    EXPECT_EQ(on_disk, !game::embedded_level_text(n).empty()) << n;
    if (!on_disk) continue;
    game::LoadError err;
    auto r = game::load_level_file(path, &err);
    ASSERT_TRUE(r) << err.text();
    ASSERT_NE(game::level_record(n), nullptr) << n;
    EXPECT_EQ(game::render_level(*r, ""), game::render_level(*game::level_record(n), "")) << n;
  }
}

// ---------------------------------------------------------------------------------------
// Helpers of the validator

int grid_col(double x) { return static_cast<int>(std::lround((9 * x - 13000) / 320)); }
double grid_x(int m) { return std::floor((13000 + 320.0 * m) / 9 + 0.5); }
double grid_y(int n) { return std::floor(320.0 * n / 9 + 0.5); }
bool on_grid_x(double x) { return grid_col(x) >= 0 && grid_x(grid_col(x)) == x; }
bool on_grid_y(double y) {
  const int n = static_cast<int>(std::lround(y * 9 / 320));
  return n >= 0 && n <= 22 && grid_y(n) == y;
}
bool is_mark(double x) { return x > 1350 && std::fmod(x - 1350, 100) == 0; }

// The path's y at x on its polyline (a point exactly at x counts).
double path_at(const LevelRecord& r, double x) {
  for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
    const LevelPoint& a = r.points[i];
    const LevelPoint& b = r.points[i + 1];
    if (a.x <= x && x <= b.x) {
      if (a.x == b.x) return a.y;
      return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
    }
  }
  return NAN;
}

bool is_top(const LevelRecord& r, const LevelRow& row) { return r.number_of(row) % 2 == 1; }
char kind_of(const LevelRecord& r, const LevelRow& row) { return is_top(r, row) ? 'T' : 'B'; }

// A stated range "a to b": every value inside within rounding, both ends reached.
void expect_range(const std::vector<double>& v, double lo, double hi, const std::string& what) {
  ASSERT_FALSE(v.empty()) << what;
  const auto [mn, mx] = std::minmax_element(v.begin(), v.end());
  EXPECT_LE(std::fabs(*mn - lo), 0.5 + 1e-9) << what << ": lowest " << *mn << ", stated " << lo;
  EXPECT_LE(std::fabs(*mx - hi), 0.5 + 1e-9) << what << ": highest " << *mx << ", stated " << hi;
}

std::vector<const LevelRow*> rows_in(const LevelRecord& r, double x0, double x1,
                                     char kind = 0, double y = NAN) {
  std::vector<const LevelRow*> out;
  for (const LevelRow& row : r.rows) {
    if (row.x < x0 || row.x > x1) continue;
    if (kind && kind_of(r, row) != kind) continue;
    if (!std::isnan(y) && row.y != y) continue;
    out.push_back(&row);
  }
  return out;
}

std::vector<double> gaps_of(const std::vector<const LevelRow*>& rows) {
  std::vector<double> g;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i]->x != rows[i - 1]->x) g.push_back(rows[i]->x - rows[i - 1]->x);
  }
  return g;
}

std::vector<double> path_at_rows(const LevelRecord& r, const std::vector<const LevelRow*>& rows) {
  std::vector<double> v;
  for (const LevelRow* row : rows) v.push_back(path_at(r, row->x));
  return v;
}

std::string kinds_of(const LevelRecord& r, const std::vector<const LevelRow*>& rows) {
  std::string s;
  for (const LevelRow* row : rows) s += kind_of(r, *row);
  return s;
}

std::vector<double> heights_of(const std::vector<const LevelRow*>& rows) {
  std::vector<double> h;
  for (const LevelRow* row : rows) h.push_back(row->y);
  return h;
}

// ---------------------------------------------------------------------------------------
// What each level states

struct Stated {
  int level;
  int rows, bottom_rows, top_rows, points;
  double first_point_x, last_point_x, path_ymin, path_ymax;
  double first_row_x, last_row_x;
  std::map<double, int> bottom_heights, top_heights;
  std::vector<double> equal_x;  // every x shared by two rows
  double bottom_clear_lo, bottom_clear_hi, top_clear_lo, top_clear_hi;
  double min_segment;
  std::vector<std::array<double, 3>> telling_rows;  // x, y, object number
  std::vector<std::array<double, 2>> telling_points;
};

const std::vector<Stated>& stated() {
  static const std::vector<Stated> s = {
      {1, 41, 31, 10, 108, 1622, 55276, 71, 640, 15738, 53889,
       {{604, 12}, {640, 2}, {676, 5}, {711, 6}, {747, 6}},
       {{36, 1}, {71, 2}, {107, 1}, {142, 6}},
       {},
       320, 498, 373, 486, 0, {}, {}},
      {2, 127, 75, 52, 173, 1444, 52431, 71, 640, 6102, 49942,
       {{569, 11}, {604, 31}, {640, 1}, {676, 3}, {711, 9}, {747, 11}, {782, 9}},
       {{0, 15}, {36, 3}, {71, 2}, {107, 1}, {142, 30}, {178, 1}},
       {27827, 35400, 37853, 38849, 39844, 40591, 42262, 43116, 43862, 49124, 49942},
       284, 498, 249, 604, 71,
       {{6102, 0, 7}, {7418, 782, 6}, {9409, 782, 6}, {9480, 36, 7}, {9551, 747, 6},
        {20787, 0, 7}, {23809, 569, 6}, {27827, 0, 7}, {27827, 604, 6}, {30458, 142, 7},
        {31382, 782, 6}, {35400, 711, 6}, {35400, 142, 7}, {37853, 0, 7}, {37853, 604, 6},
        {42262, 142, 7}, {42262, 782, 6}, {49942, 711, 6}, {49942, 36, 7}},
       {{1444, 391}, {1693, 391}, {8129, 142}, {17231, 640}, {17942, 71}, {20360, 640},
        {23951, 213}, {25409, 213}, {34796, 640}, {47844, 356}, {52431, 356}}},
      {3, 94, 51, 43, 245, 1444, 53071, 142, 640, 5604, 50227,
       {{569, 26}, {604, 15}, {640, 2}, {676, 1}, {711, 4}, {747, 1}, {782, 2}},
       {{0, 1}, {36, 2}, {71, 1}, {107, 5}, {142, 34}},
       {26227, 27293, 28040, 28680, 29533},
       273, 462, 249, 430, 35,
       {{5604, 569, 6}, {12858, 142, 7}, {14387, 569, 6}, {16556, 142, 7}, {22244, 107, 7},
        {26227, 0, 7}, {26227, 604, 6}, {27293, 782, 6}, {27293, 142, 7}, {28040, 711, 6},
        {28040, 36, 7}, {36396, 640, 6}, {36964, 142, 7}, {48662, 604, 6}, {50227, 71, 7}},
       {{1444, 356}, {2582, 356}, {4751, 640}, {5782, 356}, {5818, 462}, {8804, 640},
        {9658, 640}, {11969, 142}, {14636, 178}, {15738, 178}, {26938, 640}, {50120, 391},
        {53071, 391}}},
  };
  return s;
}

class LevelData : public testing::TestWithParam<Stated> {
 protected:
  void SetUp() override {
    rec_ = game::level_record(GetParam().level);
    if (!rec_) GTEST_SKIP() << "level " << GetParam().level << " has no data";
  }
  const LevelRecord& r() const { return *rec_; }
  const LevelRecord* rec_ = nullptr;
};

// 1. The record.
TEST_P(LevelData, Record) {
  const Stated& s = GetParam();
  EXPECT_EQ(r().level, s.level);
  EXPECT_EQ(r().var, game::world_slots(s.level));
  const game::EndObject eo = game::end_object(s.level);
  EXPECT_EQ(r().end_kind, eo.kind);
  EXPECT_EQ(r().end_x, eo.x);
  EXPECT_EQ(r().end_y, eo.y);
  EXPECT_EQ(static_cast<int>(r().rows.size()), s.rows);
  EXPECT_EQ(static_cast<int>(r().points.size()), s.points);
  for (const LevelRow& row : r().rows) {
    EXPECT_NE(r().number_of(row), rt::kNone) << "line " << row.line;
    EXPECT_TRUE(row.slot == 1 || row.slot == 2) << "line " << row.line;  // walls only
  }
  for (const LevelPoint& p : r().points) EXPECT_EQ(p.speed, 100) << "line " << p.line;
  EXPECT_EQ(r().points.front().x, s.first_point_x);
  EXPECT_EQ(r().points.back().x, s.last_point_x);
}

// 2. Grid, exact. 3. Order.
TEST_P(LevelData, GridAndOrder) {
  for (const LevelRow& row : r().rows) {
    EXPECT_TRUE(on_grid_x(row.x)) << "row line " << row.line;
    EXPECT_TRUE(on_grid_y(row.y)) << "row line " << row.line;
  }
  for (const LevelPoint& p : r().points) {
    EXPECT_TRUE(on_grid_x(p.x)) << "point line " << p.line;
    EXPECT_TRUE(on_grid_y(p.y)) << "point line " << p.line;
  }
  for (std::size_t i = 1; i < r().rows.size(); ++i) EXPECT_LE(r().rows[i - 1].x, r().rows[i].x);
  for (std::size_t i = 1; i < r().points.size(); ++i) {
    EXPECT_LT(r().points[i - 1].x, r().points[i].x) << "point line " << r().points[i].line;
  }
}

// 4. Ranges. 5. Counts and height inventories.
TEST_P(LevelData, RangesAndCounts) {
  const Stated& s = GetParam();
  EXPECT_EQ(r().rows.front().x, s.first_row_x);
  EXPECT_EQ(r().rows.back().x, s.last_row_x);
  for (const LevelRow& row : r().rows) {
    EXPECT_GE(row.x, r().points.front().x);
    EXPECT_LE(row.x, r().points.back().x);
  }
  std::vector<double> ys;
  for (const LevelPoint& p : r().points) ys.push_back(p.y);
  EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), s.path_ymin);
  EXPECT_EQ(*std::max_element(ys.begin(), ys.end()), s.path_ymax);
  std::map<double, int> bottoms, tops;
  for (const LevelRow& row : r().rows) ++(is_top(r(), row) ? tops : bottoms)[row.y];
  EXPECT_EQ(bottoms, s.bottom_heights);
  EXPECT_EQ(tops, s.top_heights);
  int b = 0, t = 0;
  for (const LevelRow& row : r().rows) {
    b += r().number_of(row) == game::obj::wall1;
    t += r().number_of(row) == game::obj::wall2;
  }
  EXPECT_EQ(b, s.bottom_rows);
  EXPECT_EQ(t, s.top_rows);
}

// 6. Equal-x groups: exactly the stated distances, two rows each.
TEST_P(LevelData, EqualXGroups) {
  std::map<double, int> per_x;
  for (const LevelRow& row : r().rows) ++per_x[row.x];
  std::vector<double> shared;
  for (const auto& [x, n] : per_x) {
    EXPECT_LE(n, 2) << x;
    if (n > 1) shared.push_back(x);
  }
  EXPECT_EQ(shared, GetParam().equal_x);
}

// 8. Candy marks and reachability.
TEST_P(LevelData, CandyMarks) {
  for (const LevelPoint& p : r().points) EXPECT_FALSE(is_mark(p.x)) << "point line " << p.line;
  const double last_x = r().points.back().x;
  double last_mark = 1450;
  while (last_mark + 100 < last_x) last_mark += 100;
  EXPECT_LT(r().points[r().points.size() - 2].x, last_mark);
  // Due by the counter at that mark (10 past it at speed 20), with room to spare.
  EXPECT_LE(r().rows.back().x, last_mark - 1150);
}

// 9. Clearance at each wall row, on the polyline.
TEST_P(LevelData, Clearance) {
  const Stated& s = GetParam();
  std::vector<double> below_top, above_bottom;
  for (const LevelRow& row : r().rows) {
    const double y = path_at(r(), row.x);
    (is_top(r(), row) ? below_top : above_bottom).push_back(is_top(r(), row) ? y - row.y : row.y - y);
  }
  expect_range(above_bottom, s.bottom_clear_lo, s.bottom_clear_hi, "path above bottom walls");
  expect_range(below_top, s.top_clear_lo, s.top_clear_hi, "path below top walls");
}

// 10 (part). Segment lengths, and the longest level stretch at the end.
TEST_P(LevelData, PathShape) {
  const Stated& s = GetParam();
  for (std::size_t i = 1; i < r().points.size(); ++i) {
    const LevelPoint& a = r().points[i - 1];
    const LevelPoint& b = r().points[i];
    EXPECT_GE(std::hypot(b.x - a.x, b.y - a.y), s.min_segment) << "point line " << b.line;
  }
  if (s.level == 1) return;  // level 1 is given point by point
  std::vector<double> runs;  // lengths of level stretches, in order
  for (std::size_t i = 0; i + 1 < r().points.size();) {
    std::size_t j = i;
    while (j + 1 < r().points.size() && r().points[j + 1].y == r().points[i].y) ++j;
    if (j > i) runs.push_back(r().points[j].x - r().points[i].x);
    i = j > i ? j : i + 1;
  }
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(r().points[r().points.size() - 2].y, r().points.back().y);
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) EXPECT_LT(runs[i], runs.back());
}

// 11. Telling rows and points, in table order.
TEST_P(LevelData, TellingRowsAndPoints) {
  const Stated& s = GetParam();
  std::size_t k = 0;
  for (const auto& t : s.telling_rows) {
    while (k < r().rows.size() && !(r().rows[k].x == t[0] && r().rows[k].y == t[1] &&
                                    r().number_of(r().rows[k]) == t[2])) {
      ++k;
    }
    EXPECT_LT(k, r().rows.size()) << "row (" << t[0] << ", " << t[1] << ", " << t[2] << ")";
    EXPECT_TRUE(k < r().rows.size() && r().rows[k].pinned) << t[0];
  }
  k = 0;
  for (const auto& t : s.telling_points) {
    while (k < r().points.size() && !(r().points[k].x == t[0] && r().points[k].y == t[1])) ++k;
    EXPECT_LT(k, r().points.size()) << "point (" << t[0] << ", " << t[1] << ")";
    EXPECT_TRUE(k < r().points.size() && r().points[k].pinned) << t[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelData, testing::ValuesIn(stated()),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

// ---------------------------------------------------------------------------------------
// 7 and 10: each level's spacing and stretches

TEST(LevelOutline, Level1IsTheGivenList) {
  const LevelRecord* r = game::level_record(1);
  ASSERT_NE(r, nullptr);
  for (const LevelRow& row : r->rows) EXPECT_TRUE(row.pinned);
  for (const LevelPoint& p : r->points) EXPECT_TRUE(p.pinned);
  const auto all = rows_in(*r, 0, 1e9);
  const auto g = gaps_of(all);
  EXPECT_EQ(*std::min_element(g.begin(), g.end()), 142);
  // Some statements of its outline, as a check of how the validator reads them.
  expect_range(path_at_rows(*r, rows_in(*r, 15738, 19364)), 263, 427, "five walls at 747");
  expect_range(path_at_rows(*r, rows_in(*r, 23382, 27969)), 457, 526, "four top walls");
  EXPECT_EQ(kinds_of(*r, rows_in(*r, 38920, 43329)), "BTBTBTBTB");
}

TEST(LevelOutline, Level2) {
  const LevelRecord* r = game::level_record(2);
  if (!r) GTEST_SKIP();
  using V = std::vector<double>;
  const auto all = rows_in(*r, 0, 1e9);
  auto g = gaps_of(all);
  EXPECT_LE(*std::max_element(g.begin(), g.end()), 1600);
  // "Mostly about 249": the median gap between consecutive rows, equal x counted as 0.
  std::vector<double> g0;
  for (std::size_t i = 1; i < all.size(); ++i) g0.push_back(all[i]->x - all[i - 1]->x);
  std::nth_element(g0.begin(), g0.begin() + static_cast<long>(g0.size() / 2), g0.end());
  EXPECT_NEAR(g0[g0.size() / 2], 249, 1);

  auto s1 = rows_in(*r, 6102, 7916);
  EXPECT_EQ(kinds_of(*r, s1), "TTTBBB");
  EXPECT_EQ(heights_of(s1), (V{0, 71, 142, 782, 676, 569}));

  auto s2 = rows_in(*r, 9409, 9800);
  EXPECT_EQ(heights_of(s2), (V{782, 36, 747, 142, 782, 71}));
  EXPECT_EQ(kinds_of(*r, s2), "BTBTBT");
  g = gaps_of(s2);
  EXPECT_EQ(*std::min_element(g.begin(), g.end()), 71);
  EXPECT_EQ(*std::max_element(g.begin(), g.end()), 107);
  expect_range(path_at_rows(*r, s2), 391, 498, "zigzag");

  auto s3 = rows_in(*r, 10689, 16164);
  EXPECT_EQ(kinds_of(*r, s3), "BTBBBTBBBTBBB");
  std::vector<double> bh;
  for (const LevelRow* row : s3) {
    if (kind_of(*r, *row) == 'T') {
      EXPECT_EQ(row->y, 142);
    } else {
      bh.push_back(row->y);
    }
  }
  expect_range(bh, 676, 747, "bottom walls 10689..16164");

  EXPECT_EQ(heights_of(rows_in(*r, 16947, 17089)), (V{142, 142}));
  EXPECT_EQ(kinds_of(*r, rows_in(*r, 16947, 17089)), "TT");
  EXPECT_EQ(heights_of(rows_in(*r, 17942, 19684)), (V{569, 569, 569}));
  EXPECT_EQ(kinds_of(*r, rows_in(*r, 17942, 19684)), "BBB");

  auto s5 = rows_in(*r, 20787, 22493);
  EXPECT_EQ(s5.size(), 7u);
  EXPECT_EQ(kinds_of(*r, s5), "TTTTTTT");
  for (const LevelRow* row : s5) EXPECT_EQ(row->y, 0);
  g = gaps_of(s5);
  for (double d : g) EXPECT_TRUE(d == 284 || d == 285) << d;
  expect_range(path_at_rows(*r, s5), 403, 604, "under the ceiling at 0");

  auto s6 = rows_in(*r, 23098, 24876);
  EXPECT_EQ(heights_of(s6), (V{747, 747, 676, 569, 569, 569, 569, 569, 569, 569}));
  EXPECT_EQ(kinds_of(*r, s6), "BBBBBBBBBB");
  auto floor6 = rows_in(*r, 23809, 24876);
  for (double d : gaps_of(floor6)) EXPECT_TRUE(d == 177 || d == 178) << d;
  expect_range(path_at_rows(*r, floor6), 213, 248, "floor at 569");

  auto s7 = rows_in(*r, 25587, 28858);
  EXPECT_EQ(s7.size(), 9u);
  std::vector<double> b7;
  int t0 = 0, t142 = 0;
  for (const LevelRow* row : s7) {
    if (kind_of(*r, *row) == 'B') b7.push_back(row->y);
    else (row->y == 0 ? t0 : t142) += 1;
  }
  expect_range(b7, 604, 747, "bottom walls 25587..28858");
  EXPECT_EQ(t0, 1);
  EXPECT_EQ(t142, 1);
  EXPECT_NEAR(path_at(*r, 27827), 301, 0.5);

  auto tops8 = rows_in(*r, 30458, 35151, 'T');
  EXPECT_EQ(tops8.size(), 20u);
  for (const LevelRow* row : tops8) EXPECT_EQ(row->y, 142);
  g = gaps_of(tops8);
  EXPECT_EQ(*std::min_element(g.begin(), g.end()), 213);
  EXPECT_EQ(*std::max_element(g.begin(), g.end()), 249);
  auto bottoms8 = rows_in(*r, 30458, 35151, 'B');
  EXPECT_EQ(heights_of(bottoms8), (V{782, 782, 782}));
  expect_range(path_at_rows(*r, rows_in(*r, 30458, 35151)), 467, 640, "under the ceiling at 142");
  EXPECT_EQ(path_at(*r, 35400), 391);

  auto floor9 = rows_in(*r, 36609, 43862, 'B', 604);
  EXPECT_EQ(floor9.size(), 28u);
  int breaks = 0;
  double break_from = 0, break_to = 0;
  for (std::size_t i = 1; i < floor9.size(); ++i) {
    const double d = floor9[i]->x - floor9[i - 1]->x;
    if (std::fabs(d - 782) <= 1) {
      ++breaks;
      break_from = floor9[i - 1]->x;
      break_to = floor9[i]->x;
    } else {
      EXPECT_TRUE(d == 248 || d == 249) << floor9[i]->x;
    }
  }
  EXPECT_EQ(breaks, 1);
  expect_range(path_at_rows(*r, floor9), 124, 320, "above the floor at 604");
  V pair_tops;
  for (const LevelRow* row : rows_in(*r, 36609, 43862, 'T', 0)) pair_tops.push_back(row->x);
  EXPECT_EQ(pair_tops, (V{37853, 38849, 39844, 40591, 43116, 43862}));
  auto deep = rows_in(*r, break_from, break_to, 'B', 782);
  EXPECT_EQ(deep.size(), 3u);
  EXPECT_TRUE(deep.front()->x < 42262 && deep.back()->x > 42262);
  EXPECT_EQ(rows_in(*r, 36609, 43862).size(), 38u);
  double dip = 0;
  for (const LevelPoint& p : r->points) {
    if (p.x > break_from && p.x < break_to) dip = std::max(dip, p.y);
  }
  EXPECT_EQ(dip, 498);

  auto s10 = rows_in(*r, 45071, 49942);
  EXPECT_EQ(heights_of(s10), (V{178, 604, 107, 640, 711, 36, 711, 36}));
  EXPECT_EQ(kinds_of(*r, s10), "TBTBBTBT");

  // The path reaches 640 six times.
  int visits = 0;
  for (std::size_t i = 0; i < r->points.size(); ++i) {
    if (r->points[i].y == 640 && (i == 0 || r->points[i - 1].y != 640)) ++visits;
  }
  EXPECT_EQ(visits, 6);
}

TEST(LevelOutline, Level3) {
  const LevelRecord* r = game::level_record(3);
  if (!r) GTEST_SKIP();
  using V = std::vector<double>;
  struct Run {
    double x0, x1;
    char kind;
    double y;
    std::size_t count;
    double gap_lo, gap_hi;    // stated spacing (0: none stated)
    double path_lo, path_hi;  // the path at these rows (0: none stated)
  };
  const Run runs[] = {
      {5604, 11898, 'B', 569, 7, 782, 0, 178, 249},
      {12858, 13924, 'T', 142, 7, 177, 178, 498, 564},
      {14387, 15809, 'B', 569, 9, 177, 178, 178, 209},
      {16556, 20716, 'T', 142, 15, 142, 463, 391, 520},
      {30316, 31560, 'B', 569, 8, 177, 178, 142, 209},
      {42369, 45533, 'B', 604, 5, 569, 0, 0, 0},
      {46493, 47524, 'T', 142, 4, 0, 0, 0, 0},
  };
  for (const Run& run : runs) {
    const std::string what = std::to_string(static_cast<int>(run.x0)) + ".." +
                             std::to_string(static_cast<int>(run.x1));
    auto rows = rows_in(*r, run.x0, run.x1);
    EXPECT_EQ(rows.size(), run.count) << what;
    for (const LevelRow* row : rows) {
      EXPECT_EQ(kind_of(*r, *row), run.kind) << what;
      EXPECT_EQ(row->y, run.y) << what;
    }
    auto g = gaps_of(rows);
    if (run.gap_lo > 0) {
      EXPECT_GE(*std::min_element(g.begin(), g.end()), run.gap_lo) << what;
    }
    if (run.gap_hi > 0) {
      EXPECT_LE(*std::max_element(g.begin(), g.end()), run.gap_hi) << what;
      if (run.gap_hi - run.gap_lo > 1) {  // a stated spread: both ends reached
        EXPECT_EQ(*std::min_element(g.begin(), g.end()), run.gap_lo) << what;
        EXPECT_EQ(*std::max_element(g.begin(), g.end()), run.gap_hi) << what;
      }
    }
    if (run.path_hi > 0) {
      expect_range(path_at_rows(*r, rows), run.path_lo, run.path_hi, what);
    }
  }

  auto e = rows_in(*r, 22244, 25373);
  EXPECT_EQ(kinds_of(*r, e), "TBTBTBT");
  V eb;
  for (const LevelRow* row : e) {
    if (kind_of(*r, *row) == 'T') {
      EXPECT_EQ(row->y, 107);
    } else {
      eb.push_back(row->y);
    }
  }
  expect_range(eb, 569, 604, "bottom walls 22244..25373");
  auto g = gaps_of(e);
  EXPECT_EQ(*std::min_element(g.begin(), g.end()), 462);
  EXPECT_EQ(*std::max_element(g.begin(), g.end()), 604);

  auto f = rows_in(*r, 25942, 29533);
  EXPECT_EQ(heights_of(f), (V{747, 676, 0, 604, 782, 142, 711, 36, 711, 36, 107, 782}));
  EXPECT_EQ(kinds_of(*r, f), "BBTBBTBTBTTB");
  expect_range(path_at_rows(*r, rows_in(*r, 26227, 29533)), 284, 463, "between the pairs");

  EXPECT_EQ(kinds_of(*r, rows_in(*r, 31561, 32947)), "TBT");
  EXPECT_TRUE(rows_in(*r, 32948, 36395).empty());  // the one open stretch

  auto sl = rows_in(*r, 36396, 41729);
  EXPECT_EQ(kinds_of(*r, sl), "BTBTBTBTBTB");
  V slb;
  for (const LevelRow* row : sl) {
    const double y = path_at(*r, row->x);
    if (kind_of(*r, *row) == 'T') {
      EXPECT_EQ(row->y, 142);
      EXPECT_GT(y, 360) << "away from the top wall at " << row->x;
    } else {
      slb.push_back(row->y);
      EXPECT_LT(y, 360) << "away from the bottom wall at " << row->x;
    }
  }
  expect_range(slb, 604, 640, "slalom bottom walls");
  g = gaps_of(sl);
  EXPECT_EQ(*std::min_element(g.begin(), g.end()), 462);
  EXPECT_EQ(*std::max_element(g.begin(), g.end()), 569);
  expect_range(path_at_rows(*r, sl), 204, 564, "slalom");

  auto k = rows_in(*r, 47916, 50227);
  EXPECT_EQ(heights_of(k), (V{711, 604, 604, 604, 711, 71}));
  EXPECT_EQ(kinds_of(*r, k), "BBBBBT");
  auto trio = rows_in(*r, 47917, 50226, 'B', 604);
  for (double d : gaps_of(trio)) EXPECT_TRUE(d == 142 || d == 143) << d;
  for (double y : path_at_rows(*r, trio)) EXPECT_EQ(y, 142);

  // Up to about 13000 the path zigzags between 142 and 640, often across under 100 units.
  int turns = 0, sharp = 0;
  for (std::size_t i = 1; i + 1 < r->points.size() && r->points[i].x < 13000; ++i) {
    const double d1 = r->points[i].y - r->points[i - 1].y;
    const double d2 = r->points[i + 1].y - r->points[i].y;
    if (d1 * d2 < 0) ++turns;
    if (r->points[i + 1].x - r->points[i].x < 100 && std::fabs(d2) >= 178) ++sharp;
  }
  EXPECT_GE(turns, 40);
  EXPECT_GE(sharp, 15);
}

}  // namespace
