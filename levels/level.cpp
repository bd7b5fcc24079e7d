// The level record, its strict loader and the scroll-and-spawn runner of the level objects.
#include "levels/level.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "core/objects.h"
#include "core/play.h"
#include "levels/level_data.h"

namespace game {

// ---------------------------------------------------------------------------------------
// Loader

std::string LoadError::text() const {
  std::string s = file;
  if (line > 0) s += ":" + std::to_string(line);
  return s + ": " + reason;
}

namespace {

// The words are views into `line`, so they last only as long as the text behind it. Runs of blanks
// count as one separator and never yield an empty word.
std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // After trailing blanks both indices stand at the end, and nothing is added.
    if (j > i) w.push_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

// A number of the data files: a plain decimal, finite.
std::optional<double> read_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  return rt::text_to_num(s);
}

std::optional<int> read_whole(std::string_view s) {
  auto v = read_number(s);
  // The limit of a million keeps the cast to `int` in range. Negative numbers pass, so callers
  // test the sign or range themselves.
  if (!v || std::floor(*v) != *v || std::fabs(*v) > 1e6) return std::nullopt;
  return static_cast<int>(*v);
}

}  // namespace

namespace {

// Walks the lines of a text: `fn(line_no, words)` for each line that has words after the
// comment ('#' to the end of the line) is cut off; `fn` answers false to stop.
template <typename Fn>
void for_each_line(std::string_view text, Fn fn) {
  int line_no = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // For a last line without a newline this goes one past the size, which ends the loop.
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so that reported numbers match the lines
    // of the file.
    ++line_no;
    // Files with CRLF line ends leave a carriage return here, which would otherwise stick to the
    // last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = split_words(line);
    if (w.empty()) continue;
    if (!fn(line_no, w)) return;
  }
}

// "7" or "21-29" -> [first, last], inside 1 ... 50.
std::optional<std::pair<int, int>> read_levels(std::string_view s) {
  // "21-29" is cut at the dash into 21 and 29, while "7" has no dash and serves as both ends. "-5"
  // leaves an empty first number and is refused, as is a falling range such as "9-3".
  const auto dash = s.find('-');
  auto a = read_whole(s.substr(0, dash));
  auto b = dash == std::string_view::npos ? a : read_whole(s.substr(dash + 1));
  if (!a || !b || *a < 1 || *b > 50 || *a > *b) return std::nullopt;
  return std::make_pair(*a, *b);
}

}  // namespace

// The result points into `kinds`, so it is valid only until that vector grows or the table goes
// away. Null means that the name is unknown.
const KindInfo* WorldTable::kind(std::string_view name) const {
  for (const KindInfo& k : kinds) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

const KindInfo* WorldTable::kind(int number) const {
  for (const KindInfo& k : kinds) {
    if (k.number == number) return &k;
  }
  return nullptr;
}

// Reading stops at the first fault, and a table is returned only if levels 1 to 50 each have
// slots, an end and a tier. A `kind` line must come before the `slots` lines that use it;
// otherwise the order is free.
std::optional<WorldTable> parse_world_table(std::string_view text, const std::string& file,
                                            LoadError* err) {
  WorldTable t;
  // Each array is indexed by the level itself, so entry 0 is unused. It holds the line that
  // covered the level, and 0 means not covered yet, as lines count from 1.
  std::array<int, 51> slots_line{}, end_line{}, tier_line{};
  std::optional<LoadError> fault;
  // Returning false lets a handler record the fault and stop the walk in a single `return
  // fail(...)`.
  auto fail = [&](int line, std::string reason) {
    fault = LoadError{file, line, std::move(reason)};
    return false;
  };
  // Marks levels first..last as covered by `line`; a level covered twice is a fault.
  auto cover = [&](std::array<int, 51>& seen, std::pair<int, int> levels, int line,
                   const char* what) {
    for (int n = levels.first; n <= levels.second; ++n) {
      if (seen[static_cast<std::size_t>(n)]) {
        return fail(line, std::string(what) + " of level " + std::to_string(n) +
                              " already given on line " + std::to_string(seen[static_cast<std::size_t>(n)]));
      }
      seen[static_cast<std::size_t>(n)] = line;
    }
    return true;
  };
  for_each_line(text, [&](int line, const std::vector<std::string_view>& w) {
    const std::string k(w[0]);
    if (k == "kind") {
      if (w.size() != 4) return fail(line, "kind takes a name, an object number and a role");
      auto n = read_whole(w[2]);
      if (!n || *n < 0) return fail(line, "kind number must be a whole number");
      KindRole role;
      if (w[3] == "bottom") {
        role = KindRole::Bottom;
      } else if (w[3] == "top") {
        role = KindRole::Top;
      } else if (w[3] == "enemy") {
        role = KindRole::Enemy;
      } else {
        return fail(line, "kind role must be bottom, top or enemy");
      }
      // Names and numbers must both be unique, because the table is searched by either and the
      // first match wins.
      if (t.kind(w[1])) return fail(line, "kind " + std::string(w[1]) + " given twice");
      if (t.kind(*n)) return fail(line, "object number " + std::string(w[2]) + " given twice");
      t.kinds.push_back({std::string(w[1]), *n, role});
      return true;
    }
    if (k == "slots" || k == "end" || k == "tier") {
      if (w.size() < 2) return fail(line, k + " needs the levels it is for");
      auto levels = read_levels(w[1]);
      if (!levels) return fail(line, "levels must be N or N-M within 1 to 50");
      if (k == "slots") {
        if (w.size() < 3 || w.size() > 2 + kSlotCount) return fail(line, "slots takes 1 to 9 kinds");
        std::vector<int> numbers;
        for (std::size_t i = 2; i < w.size(); ++i) {
          const KindInfo* kind = t.kind(w[i]);
          if (!kind) return fail(line, "unknown kind '" + std::string(w[i]) + "'");
          // `parse_level` finds a row's slot by the kind's name, so a kind held by two slots would
          // make the second one unreachable.
          if (std::find(numbers.begin(), numbers.end(), kind->number) != numbers.end()) {
            return fail(line, "kind " + std::string(w[i]) + " in two slots");
          }
          numbers.push_back(kind->number);
        }
        // Coverage is marked only after the whole line has been validated, and the levels are
        // filled in only if none of them was taken.
        if (!cover(slots_line, *levels, line, "slots")) return false;
        for (int n = levels->first; n <= levels->second; ++n) t.slots[static_cast<std::size_t>(n)] = numbers;
      } else if (k == "end") {
        if (w.size() != 5) return fail(line, "end takes levels, a kind name and x y");
        auto x = read_number(w[3]);
        auto y = read_number(w[4]);
        if (!x || !y) return fail(line, "end position must be two numbers");
        if (!cover(end_line, *levels, line, "end")) return false;
        for (int n = levels->first; n <= levels->second; ++n) {
          // The kind name of the end object is kept as written; it is not looked up among the
          // `kind` lines.
          t.ends[static_cast<std::size_t>(n)] = {std::string(w[2]), *x, *y};
        }
      } else {
        if (w.size() != 3) return fail(line, "tier takes levels and one tier");
        auto tier = read_whole(w[2]);
        if (!tier || *tier < 0 || *tier > 9) return fail(line, "tier must be a whole number 0 to 9");
        if (!cover(tier_line, *levels, line, "tier")) return false;
        for (int n = levels->first; n <= levels->second; ++n) t.tiers[static_cast<std::size_t>(n)] = *tier;
      }
      return true;
    }
    return fail(line, "unknown keyword '" + k + "'");
  });
  if (!fault) {
    for (int n = 1; n <= 50 && !fault; ++n) {
      const auto i = static_cast<std::size_t>(n);
      if (!slots_line[i]) fault = LoadError{file, 0, "no slots for level " + std::to_string(n)};
      else if (!end_line[i]) fault = LoadError{file, 0, "no end object for level " + std::to_string(n)};
      else if (!tier_line[i]) fault = LoadError{file, 0, "no tier for level " + std::to_string(n)};
    }
  }
  if (fault) {
    if (err) *err = *fault;
    return std::nullopt;
  }
  return t;
}

// Parsed on first use and kept for the whole run. A table that fails is reported once on stderr
// and replaced by an empty one, so callers get a reference either way.
const WorldTable& world_table() {
  static const WorldTable table = [] {
    LoadError err;
    auto t = parse_world_table(level_data::kWorlds, "worlds.txt", &err);
    if (t) return *t;
    std::fprintf(stderr, "zubbo: %s\n", err.text().c_str());
    return WorldTable{};
  }();
  return table;
}

// Grid columns stand at (13000 + 320m) / 9, rounded, for m from 0 up: 1444, 1480, 1516 and so on.
// The nearest m is found first and its column worked out again; 1450 also gives m = 0, hence 1444,
// and is refused.
bool on_level_grid_x(double x) {
  const double m = std::round((9 * x - 13000) / 320);
  return m >= 0 && std::floor((13000 + 320 * m) / 9 + 0.5) == x;
}

// The 23 rows stand at 320n / 9, rounded, for n from 0 to 22: 0, 36, 71 and on to 782.
bool on_level_grid_y(double y) {
  const double n = std::round(9 * y / 320);
  return n >= 0 && n <= 22 && std::floor(320 * n / 9 + 0.5) == y;
}

// A null `table` means the built-in one. Each line is checked as it is read, then the totals at
// the end; the first fault wins, and it is copied out only if `err` is given.
std::optional<LevelRecord> parse_level(std::string_view text, const std::string& file,
                                       LoadError* err, const WorldTable* table) {
  const WorldTable& t = table ? *table : world_table();
  LevelRecord r;
  int declared_rows = -1, declared_points = -1;
  int rows_line = 0, points_line = 0;
  std::vector<std::string> kinds;  // the level's slot kinds by name
  std::optional<LoadError> fault;
  auto fail = [&](int line, std::string reason) {
    fault = LoadError{file, line, std::move(reason)};
    return false;
  };

  for_each_line(text, [&](int line, const std::vector<std::string_view>& w) {
    std::string_view key = w[0];
    bool pinned = false;
    // The length test leaves a lone "!" as it is, so it is reported as an unknown keyword rather
    // than becoming an empty one.
    if (key.size() > 1 && key.back() == '!') {
      pinned = true;
      key.remove_suffix(1);
    }
    const std::string k(key);
    if (pinned && k != "row" && k != "point") return fail(line, "only rows and points can be pinned");
    // Rows name their kinds, and the level decides which kinds are allowed, so its line must be
    // read before the others.
    if (k != "level" && r.level == 0) return fail(line, "the file must begin with its level line");

    if (k == "level") {
      if (w.size() != 2) return fail(line, "level takes one number");
      if (r.level != 0) return fail(line, "level given twice");
      auto n = read_whole(w[1]);
      if (!n || *n < 1 || *n > 50) return fail(line, "level must be a whole number 1 to 50");
      r.level = *n;
      const auto& numbers = t.slots[static_cast<std::size_t>(r.level)];
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        r.var[i] = numbers[i];
        // The lookup is not tested for null: a slot number must belong to a declared kind.
        // `parse_world_table` ensures this, and a table passed in by a caller has to as well.
        // `kinds` and `var` share their indices.
        kinds.push_back(t.kind(numbers[i])->name);
      }
      r.end = t.ends[static_cast<std::size_t>(r.level)];
      return true;
    }
    if (k == "rows" || k == "points") {
      if (w.size() != 2) return fail(line, k + " takes one count");
      auto n = read_whole(w[1]);
      if (!n || *n < 0) return fail(line, k + " count must be a whole number");
      // The counts start at -1, so a declared 0 still counts as given and a second line for it is
      // refused.
      int& declared = k == "rows" ? declared_rows : declared_points;
      if (declared >= 0) return fail(line, k + " given twice");
      declared = *n;
      (k == "rows" ? rows_line : points_line) = line;
      return true;
    }
    if (k == "row") {
      if (w.size() != 4) return fail(line, "row takes x y and a kind");
      auto x = read_number(w[1]);
      auto y = read_number(w[2]);
      if (!x || !y) return fail(line, "row x and y must be numbers");
      const auto slot = std::find(kinds.begin(), kinds.end(), w[3]);
      if (slot == kinds.end()) {
        std::string known;
        for (const std::string& name : kinds) known += " " + name;
        return fail(line, "no slot of level " + std::to_string(r.level) + " holds '" +
                              std::string(w[3]) + "' (its slots:" + known + ")");
      }
      if (!on_level_grid_x(*x) || !on_level_grid_y(*y)) return fail(line, "row off the level grid");
      // The runner walks the rows with an index that only moves forward, so a row out of order
      // would be held up behind a later one. Equal x values are allowed.
      if (!r.rows.empty() && *x < r.rows.back().x) return fail(line, "rows out of order by x");
      // Slots count from 1 in the record, while `kinds` counts from 0.
      r.rows.push_back({*x, *y, static_cast<int>(slot - kinds.begin()) + 1, pinned, line});
      return true;
    }
    if (k == "point") {
      if (w.size() != 3) return fail(line, "point takes x y");
      auto x = read_number(w[1]);
      auto y = read_number(w[2]);
      if (!x || !y) return fail(line, "point x and y must be numbers");
      if (!on_level_grid_x(*x) || !on_level_grid_y(*y)) return fail(line, "point off the level grid");
      // Points may share an x, but may not go back: `candy_at` and the range check below both rely
      // on the order.
      if (!r.points.empty() && *x < r.points.back().x) return fail(line, "path x decreases");
      r.points.push_back({*x, *y, 100, pinned, line});
      return true;
    }
    return fail(line, "unknown keyword '" + k + "'");
  });
  if (!fault) {
    if (r.level == 0) {
      fail(0, "no level line");
    } else if (declared_rows < 0 || declared_points < 0) {
      fail(0, "rows and points counts missing");
    } else if (static_cast<int>(r.rows.size()) != declared_rows) {
      // Comparing with the declared counts catches a file that was cut short or lost a line, which
      // is otherwise still well formed.
      fail(rows_line, "rows declares " + std::to_string(declared_rows) + ", the file has " +
                          std::to_string(r.rows.size()));
    } else if (static_cast<int>(r.points.size()) != declared_points) {
      fail(points_line, "points declares " + std::to_string(declared_points) + ", the file has " +
                            std::to_string(r.points.size()));
    } else if (r.points.size() < 2) {
      fail(points_line, "the candy path needs two points at least");
    } else {
      for (const LevelRow& row : r.rows) {
        // `front` and `back` exist because the branch above has refused fewer than two points, and
        // they are the smallest and largest x because the points are in order.
        if (row.x < r.points.front().x || row.x > r.points.back().x) {
          fail(row.line, "row outside the candy path's x range");
          break;
        }
      }
    }
  }
  if (fault) {
    if (err) *err = *fault;
    return std::nullopt;
  }
  return r;
}

std::optional<LevelRecord> load_level_file(const std::string& path, LoadError* err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (err) *err = LoadError{path, 0, "cannot open the file"};
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The file was opened in binary mode, so any carriage returns are still in the text; the line
  // walker strips them.
  return parse_level(ss.str(), path, err);
}

// Writes the text form that `parse_level` reads, with the counts taken from the lists themselves.
// Kind names come from the built-in table, even for a record that was parsed with another one; a
// number it lacks is written as "?".
std::string render_level(const LevelRecord& r, const std::string& heading) {
  std::ostringstream o;
  std::istringstream h(heading);
  for (std::string line; std::getline(h, line);) o << "# " << line << "\n";
  o << "level " << r.level << "\n";
  o << "rows " << r.rows.size() << "\npoints " << r.points.size() << "\n\n";
  const WorldTable& t = world_table();
  for (const LevelRow& row : r.rows) {
    const KindInfo* kind = t.kind(r.number_of(row));
    o << (row.pinned ? "row! " : "row ") << rt::num_to_text(row.x) << " " << rt::num_to_text(row.y)
      << " " << (kind ? kind->name : std::string("?")) << "\n";
  }
  o << "\n";
  for (const LevelPoint& p : r.points) {
    o << (p.pinned ? "point! " : "point ") << rt::num_to_text(p.x) << " " << rt::num_to_text(p.y)
      << "\n";
  }
  return o.str();
}

std::string_view embedded_level_text(int level) {
  if (level < 1 || level > 50) return {};
  const char* t = level_data::kTexts[level];
  return t ? std::string_view(t) : std::string_view();
}

namespace {

// Three outcomes are told apart: no text at all, a text that was refused, with the reason in
// `error`, and a usable `record`.
struct Parsed {
  std::optional<LevelRecord> record;
  LoadError error;
  bool has_text = false;
};

// Failures are cached too, so each level is parsed at most once. References into a `std::map`
// survive later insertions, which is why the reference returned here and the pointer from
// `level_record` stay valid.
const Parsed& parsed(int level) {
  static std::map<int, Parsed> cache;
  auto it = cache.find(level);
  if (it != cache.end()) return it->second;
  Parsed p;
  const std::string_view text = embedded_level_text(level);
  p.has_text = !text.empty();
  if (p.has_text) {
    p.record = parse_level(text, "lev" + std::to_string(level) + ".txt", &p.error);
    // A sound text filed under the wrong number is refused as well, for example one stored for
    // level 7 that states level 8.
    if (p.record && p.record->level != level) {
      p.error = LoadError{"lev" + std::to_string(level) + ".txt", 0,
                          "the file states level " + std::to_string(p.record->level)};
      p.record.reset();
    }
  }
  return cache.emplace(level, std::move(p)).first->second;
}

}  // namespace

const LevelRecord* level_record(int level) {
  const Parsed& p = parsed(level);
  return p.record ? &*p.record : nullptr;
}

// Slots the level does not use hold `rt::kNone`, and so do all nine for a level outside 1 to 50.
std::array<int, kSlotCount> world_slots(int level) {
  std::array<int, kSlotCount> v;
  v.fill(rt::kNone);
  if (level < 1 || level > 50) return v;
  const auto& numbers = world_table().slots[static_cast<std::size_t>(level)];
  for (std::size_t i = 0; i < numbers.size() && i < v.size(); ++i) v[i] = numbers[i];
  return v;
}

EndObject end_object(int level) {
  if (level < 1 || level > 50) return {"candy0", 1600, 360};
  return world_table().ends[static_cast<std::size_t>(level)];
}

int level_tier(int level) {
  if (level < 1 || level > 50) return 0;
  return world_table().tiers[static_cast<std::size_t>(level)];
}

// ---------------------------------------------------------------------------------------
// The level object

namespace {
const rt::Named kLevs("levs");
}  // namespace

LevelObject* find_level(rt::World& w) { return w.first_as<LevelObject>(kLevs); }

void LevelObject::set_layer_speeds() {
  // The minus sign makes the layers run left as the course advances. `on_step` repeats this, so a
  // change of `sp` reaches the backgrounds at the next step.
  for (std::size_t i = 0; i < kLayerFactors.size(); ++i) {
    world().backgrounds[i].hspeed = -sp * kLayerFactors[i];
  }
}

void LevelObject::on_create() {
  rt::World& w = world();
  const LevelRecord* rec = level_record(level);
  built = rec != nullptr;
  if (built && rec->level != level) built = false;

  // The room's layers, unless the room brings its own.
  if (w.backgrounds[0].image == rt::kNone) {
    const auto layers = level_backgrounds(w.assets(), level);
    for (std::size_t i = 0; i < layers.size(); ++i) w.backgrounds[i] = layers[i];
  }

  bonuses = 1;  // the level's own tier, which the controller replaces at once
  ending = 1;
  sp = 20;
  ddd = 0;
  ran = 20;
  // This must follow both the copying of the layers, which replaces them whole with their speeds,
  // and the setting of `sp`.
  set_layer_speeds();
  alarm[0] = 60;
  dire = 1;
  w.backgrounds[2].vspeed = 0.5;
  if (Main* m = find_main(w)) m->sp = sp;
  // `rast` is the distance scrolled so far. At 20 a step it goes 1320, 1340, 1360, and only the
  // third value passes the 1350 that `on_step` waits for.
  rast = 1300;
  start = 0;
  vsego = 0;
  pth1 = 0;
  pth2 = 1;

  const EndObject eo = end_object(level);
  end_kind = eo.kind;
  end_x = eo.x;
  end_y = eo.y;
  const std::array<int, kSlotCount> slots = world_slots(level);
  // Pointers to the nine separate fields let the loop below fill them by index.
  double* vars[kSlotCount] = {&var1, &var2, &var3, &var4, &var5, &var6, &var7, &var8, &var9};
  for (std::size_t i = 0; i < slots.size(); ++i) *vars[i] = slots[i];

  path = w.path_add();
  // A level without a record keeps an empty path and no rows. `on_step` then does nothing, and
  // `on_draw` shows a message in place of the course.
  if (!built) {
    counter = 0;
    const Parsed& p = parsed(level);
    if (p.has_text) {
      w.platform().debug("level " + std::to_string(level) + ": " + p.error.text());
    } else {
      w.platform().debug("level " + std::to_string(level) + " is not built yet");
    }
    return;
  }
  counter = static_cast<double>(rec->rows.size());
  xxx.reserve(rec->rows.size());
  yyy.reserve(rec->rows.size());
  nam.reserve(rec->rows.size());
  for (const LevelRow& r : rec->rows) {
    xxx.push_back(r.x);
    yyy.push_back(r.y);
    // The object number is stored here, not the slot, so spawning needs no further lookup.
    nam.push_back(rec->number_of(r));
  }
  path_x.reserve(rec->points.size());
  path_y.reserve(rec->points.size());
  for (const LevelPoint& p : rec->points) {
    w.path_add_point(path, p.x, p.y, p.speed);
    // The points are kept here as well as in the world's path, because `candy_at` searches these
    // two arrays.
    path_x.push_back(p.x);
    path_y.push_back(p.y);
  }
}

void LevelObject::on_alarm(int index) {
  if (index != 0) return;
  // The alarm rearms itself, and each leg of 60 steps at half a pixel moves the layer 30 pixels
  // before it turns.
  alarm[0] = 60;
  if (rt::eq(dire, 1)) {
    dire = 2;
    world().backgrounds[2].vspeed = -0.5;
  } else {
    dire = 1;
    world().backgrounds[2].vspeed = 0.5;
  }
}

// Finds the height of the candy path at `mark` by a straight line between two points. With (1444,
// 356) and (1480, 284), mark 1450 gives 356 + 6 * (-72) / 36 = 344. When `mark` is not strictly
// inside the path it returns false and leaves `*y` and `yy` alone.
bool LevelObject::candy_at(double mark, double* y) {
  // The bracket: the last point below the mark and the first above it.
  int below = -1, above = -1;
  for (std::size_t i = 0; i < path_x.size(); ++i) {
    // A point exactly at the mark is neither below nor above it, so the line then runs between its
    // neighbours. As the two ends lie strictly on either side, their x values differ and the
    // division cannot be by zero.
    if (rt::lt(path_x[i], mark)) {
      below = static_cast<int>(i);
    } else if (rt::gt(path_x[i], mark)) {
      above = static_cast<int>(i);
      break;
    }
  }
  if (below < 0 || above < 0) return false;
  pth1 = below;
  pth2 = above;
  const auto a = static_cast<std::size_t>(below), b = static_cast<std::size_t>(above);
  *y = path_y[a] + (mark - path_x[a]) * (path_y[b] - path_y[a]) / (path_x[b] - path_x[a]);
  yy = *y;
  return true;
}

void LevelObject::on_step() {
  if (!built) return;
  rt::World& w = world();
  set_layer_speeds();
  rast += sp;
  if (!rt::gt(rast, 1350)) return;
  dist = 100;
  num = static_cast<double>(path_x.size());
  // Zero stands for "not set yet"; the first candy mark is 1450.
  if (rt::eq(vsego, 0)) vsego = 1350 + dist;

  // At most one mark is handled in a step. At speed 20 the first, 1450, is met when `rast` is
  // 1460, and the following ones come every fifth step.
  if (rt::ge(rast, vsego)) {
    double y = 0;
    if (candy_at(vsego, &y)) {
      w.create(obj::candy1, 1400, y);
      // Rows are released only in a step that also lays a candy, and then all those passed so far
      // go at once. The test against `counter` comes first, as it guards the index.
      while (start < counter && rt::ge(rast, xxx[static_cast<std::size_t>(start)])) {
        const auto k = static_cast<std::size_t>(start);
        // Since rows wait for a candy mark, their position is corrected by the distance already
        // scrolled past them: a row at 1444, released when `rast` is 1460, appears at 1384 instead
        // of 1400.
        w.create(static_cast<int>(nam[k]), 1400 - (rast - xxx[k]), yyy[k]);
        start += 1;
      }
      ddd += 1;
      // The drop reads `ddd` and `yy`, so it must come after the count above and after `candy_at`
      // has stored the height.
      bonus_scr(w, *this);
    }
    // The mark moves on even when no candy was laid, so a mark outside the path does not hold up
    // those after it.
    vsego += dist;
  }

  // Once the last path point has been passed the end object is made; clearing `ending` keeps later
  // steps from making another.
  if (!path_x.empty() && rt::ge(rast, path_x.back()) && rt::eq(ending, 1)) {
    ending = 0;
    w.create(end_kind, end_x, end_y);
  }
}

void LevelObject::on_draw() {
  if (built) return;
  rt::World& w = world();
  w.draw_set_font(w.assets().font_id("font1"));
  w.draw_set_halign(rt::HAlign::Center);
  w.draw_set_color({255, 254, 101});
  w.draw_text(640, 330, "Level " + std::to_string(level) + " is not built yet");
  w.draw_set_halign(rt::HAlign::Left);
  w.draw_set_color(rt::kWhite);
}

void LevelObject::on_destroy() {
  if (path != rt::kNone) world().path_delete(path);
  // Clearing the handle keeps a second call from deleting the same path again.
  path = rt::kNone;
}

}  // namespace game
