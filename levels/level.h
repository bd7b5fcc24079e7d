// The level record and the level runner shared by the fifty level objects `lev1` ... `lev50`,
// the strict loader of the level data files and the pickup-drop hook the runner calls.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/world.h"

namespace game {

// ---------------------------------------------------------------------------------------
// The worlds' table (levels/data/worlds.txt): the kinds level rows create, each level's kind
// slots, end object and pickup tier. The game and tools/levelgen read the same file.

inline constexpr int kSlotCount = 9;

// Where a data file is malformed, and why.
struct LoadError {
  std::string file;
  int line = 0;  // 0: the file as a whole
  std::string reason;
  std::string text() const;  // "file:line: reason"
};

enum class KindRole { Bottom, Top, Enemy };

struct KindInfo {
  std::string name;  // "wall1", "vrag3", ...
  int number = 0;    // object number
  KindRole role = KindRole::Enemy;
};

// The object made when the distance counter reaches the candy path's last point.
struct EndObject {
  std::string kind;
  double x = 0, y = 0;
};

struct WorldTable {
  std::vector<KindInfo> kinds;
  std::array<std::vector<int>, 51> slots;  // per level: the object numbers of var1, var2, ...
  std::array<EndObject, 51> ends;
  std::array<int, 51> tiers{};

  const KindInfo* kind(std::string_view name) const;
  const KindInfo* kind(int number) const;
};

// Reads the worlds' table. Every line must be well formed, every kind known, and each of
// "slots", "end" and "tier" must cover every level 1 to 50 exactly once.
std::optional<WorldTable> parse_world_table(std::string_view text, const std::string& file,
                                            LoadError* err);
// The table compiled into the game. Should it not read (which the tests rule out), the
// fault goes to standard error once and every level is left without slots or data.
const WorldTable& world_table();

// ---------------------------------------------------------------------------------------
// The level record as the data files hold it

// One spawn row: at distance `x` an instance of the kind in slot `slot` (1 ... 9, `var1` ...
// `var9`) at height `y`. `pinned` marks a value the level's design fixes; `line` is the
// line of the data file it came from (0 when made in code).
struct LevelRow {
  double x = 0, y = 0;
  int slot = 1;
  bool pinned = false;
  int line = 0;
};

// One candy-path point; `speed` is the runtime's per-point path speed (100, never read).
struct LevelPoint {
  double x = 0, y = 0;
  double speed = 100;
  bool pinned = false;
  int line = 0;
};

struct LevelRecord {
  int level = 0;  // 1 ... 50
  std::array<int, kSlotCount> var{rt::kNone, rt::kNone, rt::kNone, rt::kNone, rt::kNone,
                                  rt::kNone, rt::kNone, rt::kNone, rt::kNone};  // object numbers
  EndObject end{"candy0", 1600, 360};
  std::vector<LevelRow> rows;      // sorted by x
  std::vector<LevelPoint> points;  // x never decreasing

  // The object number a row creates (the value of its slot).
  int number_of(const LevelRow& r) const { return var[static_cast<std::size_t>(r.slot - 1)]; }
};

// Reads a level data file's text. `file` names it in errors. Every line must be well formed
// and the record complete and consistent: the level's kinds from the worlds' table, the
// declared counts, rows sorted by x inside the path's x range, path x never decreasing,
// every value on the level grid. On the first fault it answers nullopt and fills `err`.
// `table` defaults to the compiled-in worlds' table.
std::optional<LevelRecord> parse_level(std::string_view text, const std::string& file,
                                       LoadError* err, const WorldTable* table = nullptr);
// Reads a data file from disk (the same checks; a missing file is an error at line 0).
std::optional<LevelRecord> load_level_file(const std::string& path, LoadError* err);
// Renders a record in the data-file format (parse_level(render_level(r)) gives r back).
std::string render_level(const LevelRecord& r, const std::string& heading);

// The level grid: y = round(320 n / 9) for n 0 ... 22, x = round((13000 + 320 m) / 9) for m >= 0.
bool on_level_grid_x(double x);
bool on_level_grid_y(double y);

// The data compiled into the game: the text of level n's file, empty when the level has
// no data yet.
std::string_view embedded_level_text(int level);
// The parsed record of level n, read once from the compiled-in text; null when the level
// has no data (or, which the tests rule out, its data is malformed: the fault then goes to
// the debug output when the level object is created).
const LevelRecord* level_record(int level);

// Kind slots of level n, from the worlds' table (object numbers; rt::kNone unset).
std::array<int, kSlotCount> world_slots(int level);
// The end object of level n, from the worlds' table.
EndObject end_object(int level);
// The pickup tier the level controller gives level n (0 outside 1 ... 50).
int level_tier(int level);

// ---------------------------------------------------------------------------------------
// The level object

// Horizontal speeds of the six background layers as multiples of -`sp`.
inline constexpr std::array<double, 6> kLayerFactors{1.0, 0.5, 0.6, 0.5, 0.75, 1.0};

class LevelObject : public rt::Instance {
 public:
  explicit LevelObject(int level) : level(level) {}

  const int level;  // 1 ... 50

  // The record, in the order the creation sets it.
  double bonuses = 0;  // bonus tier of the pickup drop; set by `main` right after creation
  double ending = 1;   // 1 until the end object is made
  double sp = 20;      // level speed: distance units a frame, and the layers' speed
  double ddd = 0;      // candies laid since the last pickup drop
  double ran = 20;     // random part of the drop interval
  double dire = 1;     // layer 2's drift: 1 down (+0.5), 2 up (-0.5)
  double rast = 1300;  // distance counter
  double start = 0;    // next spawn row
  double vsego = 0;    // next candy mark, 0 until the first is set
  double pth1 = 0, pth2 = 1;  // the candy-path points that bracketed the last mark
  double var1 = rt::kNone, var2 = rt::kNone, var3 = rt::kNone, var4 = rt::kNone,
         var5 = rt::kNone, var6 = rt::kNone, var7 = rt::kNone, var8 = rt::kNone,
         var9 = rt::kNone;  // kind slots: object numbers
  double counter = 0;       // number of spawn rows
  int path = rt::kNone;     // the candy path, a run-time path owned by this object
  std::vector<double> xxx, yyy, nam;  // the spawn table

  // Set by the runner.
  double dist = 100;  // mark spacing
  double num = 0;     // number of candy-path points
  double yy = 0;      // y of the candy laid last

  // Kept for the pickup drop: the weights of the nine pickup slots.
  std::array<double, 9> sila{10, 60, 50, 30, 20, 10, 40, 20, 10};

  // The end object of this level.
  std::string end_kind = "candy0";
  double end_x = 1600, end_y = 360;

  // False when the level has no data yet: the room then shows that and idles.
  bool built = false;
  std::vector<double> path_x, path_y;  // the candy path's points (the runner reads these)

  void on_create() override;
  void on_alarm(int index) override;
  void on_step() override;
  void on_draw() override;  // draws only the "not built yet" notice
  void on_destroy() override;

  // Sets the six layers' horizontal speeds from `sp`.
  void set_layer_speeds();
  // The bracket of a candy mark on the candy path: sets `pth1`, `pth2` and `yy` and answers
  // true with the candy's y when the mark lies inside the path, false (nothing set) when
  // it lies before its first point or beyond its last.
  bool candy_at(double mark, double* y);
};

// `lev000`, the stand-alone course: candies along the path asset `demo_path` at its own
// speed 25, a mark every 200 distance units, and a pair of walls 312 above and below every
// fourth candy laid; no rows, no pickup drop, no end object. A member of `levs`, so that
// the hero takes its base speed from it and the controller's speed changes reach it; it
// makes the level controller `main` at its creation when the room has none. The room
// `demo` holds it.
class StandAlone : public LevelObject {
 public:
  StandAlone() : LevelObject(0) {}
  double val1 = 0;  // candies laid since the last wall pair

  void on_create() override;
  void on_step() override;
  void on_draw() override {}
  void on_destroy() override {}  // the path is an asset, not this object's
};

// The live level object, or null.
LevelObject* find_level(rt::World& w);

// The pickup drop, run as the level object right after each candy it lays.
void bonus_scr(rt::World& w, LevelObject& lev);

// The six background layers of level n's world (images, tiling, placement); the level
// object puts them into its room at creation when the room has none of its own.
std::array<rt::BackgroundLayer, 6> level_backgrounds(const rt::AssetTable& assets, int level);

}  // namespace game
