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

inline constexpr int kSlotCount = 9;

struct LevelRecord {
  int level = 0;                 // 1 ... 50
  double bonuses = 0;            // the level's own tier; the controller overwrites it
  std::array<int, kSlotCount> var{rt::kNone, rt::kNone, rt::kNone, rt::kNone, rt::kNone,
                                  rt::kNone, rt::kNone, rt::kNone, rt::kNone};  // object numbers
  std::string end_kind = "candy0";  // the end object
  double end_x = 1600, end_y = 360;
  std::vector<LevelRow> rows;     // sorted by x
  std::vector<LevelPoint> points; // x never decreasing

  // The object number a row creates (the value of its slot).
  int number_of(const LevelRow& r) const { return var[static_cast<std::size_t>(r.slot - 1)]; }
};

// Where a data file is malformed, and why.
struct LoadError {
  std::string file;
  int line = 0;  // 0: the file as a whole
  std::string reason;
  std::string text() const;  // "file:line: reason"
};

// Reads a level data file's text. `file` names it in errors. Every line must be well formed
// and the record complete and consistent (declared counts, slots, sorted rows, rising x);
// on the first fault it answers nullopt and fills `err`.
std::optional<LevelRecord> parse_level(std::string_view text, const std::string& file,
                                       LoadError* err);
// Reads a data file from disk (the same checks; a missing file is an error at line 0).
std::optional<LevelRecord> load_level_file(const std::string& path, LoadError* err);
// Renders a record in the data-file format (parse_level(render_level(r)) gives r back).
std::string render_level(const LevelRecord& r, const std::string& heading);

// The data compiled into the game: the text of level n's file, empty when the level has
// no data yet.
std::string_view embedded_level_text(int level);
// The parsed record of level n, read once from the compiled-in text; null when the level
// has no data (or, which the tests rule out, its data is malformed: the fault then goes to
// the debug output when the level object is created).
const LevelRecord* level_record(int level);

// Kind slots by world, as the level table gives them (object numbers; rt::kNone unset).
std::array<int, kSlotCount> world_slots(int level);
// The end object of level n: `candy0` at (1600, 360), on levels 10, 20, ... 50 the boss of
// the world at (1438, 334).
struct EndObject {
  std::string kind;
  double x = 0, y = 0;
};
EndObject end_object(int level);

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
};

// The live level object, or null.
LevelObject* find_level(rt::World& w);

// The pickup drop, run as the level object right after each candy it lays.
void bonus_scr(rt::World& w, LevelObject& lev);

// The six background layers of level n's world (images, tiling, placement); the level
// object puts them into its room at creation when the room has none of its own.
std::array<rt::BackgroundLayer, 6> level_backgrounds(const rt::AssetTable& assets, int level);

}  // namespace game
