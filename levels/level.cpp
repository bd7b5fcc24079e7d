// The level record, its strict loader and the scroll-and-spawn runner of the level objects.
#include "levels/level.h"

#include <algorithm>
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

std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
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
  if (!v || std::floor(*v) != *v || std::fabs(*v) > 1e6) return std::nullopt;
  return static_cast<int>(*v);
}

// "var1" ... "var9" -> 1 ... 9.
std::optional<int> read_slot(std::string_view s) {
  if (s.size() != 4 || s.substr(0, 3) != "var" || s[3] < '1' || s[3] > '9') return std::nullopt;
  return s[3] - '0';
}

}  // namespace

std::optional<LevelRecord> parse_level(std::string_view text, const std::string& file,
                                       LoadError* err) {
  LevelRecord r;
  int line_no = 0;
  int declared_rows = -1, declared_points = -1;
  bool have_level = false, have_end = false, have_bonuses = false;
  std::array<bool, kSlotCount> slot_seen{};
  auto fail = [&](int line, std::string reason) -> std::optional<LevelRecord> {
    if (err) *err = LoadError{file, line, std::move(reason)};
    return std::nullopt;
  };

  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = split_words(line);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    std::string_view key = w[0];
    bool pinned = false;
    if (key.size() > 1 && key.back() == '!') {
      pinned = true;
      key.remove_suffix(1);
    }
    const std::string k(key);
    auto want = [&](std::size_t n) { return w.size() == n; };
    if (pinned && k != "row" && k != "point") return fail(line_no, "only rows and points can be pinned");

    if (k == "level") {
      if (!want(2)) return fail(line_no, "level takes one number");
      if (have_level) return fail(line_no, "level given twice");
      auto n = read_whole(w[1]);
      if (!n || *n < 1 || *n > 50) return fail(line_no, "level must be a whole number 1 to 50");
      r.level = *n;
      have_level = true;
    } else if (k == "bonuses") {
      if (!want(2)) return fail(line_no, "bonuses takes one number");
      auto n = read_whole(w[1]);
      if (!n || *n < 0 || *n > 9) return fail(line_no, "bonuses must be a whole number 0 to 9");
      r.bonuses = *n;
      have_bonuses = true;
    } else if (k == "slot") {
      if (!want(3)) return fail(line_no, "slot takes a slot name and an object number");
      auto s = read_slot(w[1]);
      if (!s) return fail(line_no, "slot name must be var1 to var9");
      auto n = read_whole(w[2]);
      if (!n || *n < 0) return fail(line_no, "slot value must be an object number");
      const auto i = static_cast<std::size_t>(*s - 1);
      if (slot_seen[i]) return fail(line_no, "slot " + std::string(w[1]) + " given twice");
      slot_seen[i] = true;
      r.var[i] = *n;
    } else if (k == "end") {
      if (!want(4)) return fail(line_no, "end takes a kind name and x y");
      auto x = read_number(w[2]);
      auto y = read_number(w[3]);
      if (!x || !y) return fail(line_no, "end position must be two numbers");
      r.end_kind = std::string(w[1]);
      r.end_x = *x;
      r.end_y = *y;
      have_end = true;
    } else if (k == "rows" || k == "points") {
      if (!want(2)) return fail(line_no, k + " takes one count");
      auto n = read_whole(w[1]);
      if (!n || *n < 0) return fail(line_no, k + " count must be a whole number");
      (k == "rows" ? declared_rows : declared_points) = *n;
    } else if (k == "row") {
      if (!want(4)) return fail(line_no, "row takes x y slot");
      auto x = read_number(w[1]);
      auto y = read_number(w[2]);
      auto s = read_slot(w[3]);
      if (!x || !y) return fail(line_no, "row x and y must be numbers");
      if (!s) return fail(line_no, "row slot must be var1 to var9");
      if (!slot_seen[static_cast<std::size_t>(*s - 1)]) {
        return fail(line_no, "row names " + std::string(w[3]) + ", which is not declared");
      }
      if (!r.rows.empty() && *x < r.rows.back().x) return fail(line_no, "rows out of order by x");
      r.rows.push_back({*x, *y, *s, pinned, line_no});
    } else if (k == "point") {
      if (!want(3) && !want(4)) return fail(line_no, "point takes x y and an optional speed");
      auto x = read_number(w[1]);
      auto y = read_number(w[2]);
      if (!x || !y) return fail(line_no, "point x and y must be numbers");
      double speed = 100;
      if (want(4)) {
        auto s = read_number(w[3]);
        if (!s) return fail(line_no, "point speed must be a number");
        speed = *s;
      }
      if (!r.points.empty() && *x < r.points.back().x) {
        return fail(line_no, "path x decreases");
      }
      r.points.push_back({*x, *y, speed, pinned, line_no});
    } else {
      return fail(line_no, "unknown keyword '" + k + "'");
    }
    if (end == text.size()) break;
  }
  if (!have_level) return fail(0, "no level line");
  if (!have_bonuses) return fail(0, "no bonuses line");
  if (!have_end) return fail(0, "no end line");
  if (declared_rows < 0 || declared_points < 0) return fail(0, "rows and points counts missing");
  if (static_cast<int>(r.rows.size()) != declared_rows) {
    return fail(0, "rows declares " + std::to_string(declared_rows) + ", file has " +
                       std::to_string(r.rows.size()));
  }
  if (static_cast<int>(r.points.size()) != declared_points) {
    return fail(0, "points declares " + std::to_string(declared_points) + ", file has " +
                       std::to_string(r.points.size()));
  }
  if (r.points.size() < 2) return fail(0, "the candy path needs two points at least");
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
  return parse_level(ss.str(), path, err);
}

std::string render_level(const LevelRecord& r, const std::string& heading) {
  std::ostringstream o;
  std::istringstream h(heading);
  for (std::string line; std::getline(h, line);) o << "# " << line << "\n";
  o << "level " << r.level << "\n";
  o << "bonuses " << rt::num_to_text(r.bonuses) << "\n";
  for (std::size_t i = 0; i < r.var.size(); ++i) {
    if (r.var[i] != rt::kNone) o << "slot var" << i + 1 << " " << r.var[i] << "\n";
  }
  o << "end " << r.end_kind << " " << rt::num_to_text(r.end_x) << " " << rt::num_to_text(r.end_y)
    << "\n";
  o << "rows " << r.rows.size() << "\npoints " << r.points.size() << "\n\n";
  o << "# row x y slot: a spawn row, due at distance x; '!' marks a value the level fixes\n";
  for (const LevelRow& row : r.rows) {
    o << (row.pinned ? "row! " : "row ") << rt::num_to_text(row.x) << " "
      << rt::num_to_text(row.y) << " var" << row.slot << "\n";
  }
  o << "\n# point x y: the candy path\n";
  for (const LevelPoint& p : r.points) {
    o << (p.pinned ? "point! " : "point ") << rt::num_to_text(p.x) << " " << rt::num_to_text(p.y);
    if (p.speed != 100) o << " " << rt::num_to_text(p.speed);
    o << "\n";
  }
  return o.str();
}

std::string_view embedded_level_text(int level) {
  if (level < 1 || level > 50) return {};
  const char* t = level_data::kTexts[level];
  return t ? std::string_view(t) : std::string_view();
}

namespace {

struct Parsed {
  std::optional<LevelRecord> record;
  LoadError error;
  bool has_text = false;
};

const Parsed& parsed(int level) {
  static std::map<int, Parsed> cache;
  auto it = cache.find(level);
  if (it != cache.end()) return it->second;
  Parsed p;
  const std::string_view text = embedded_level_text(level);
  p.has_text = !text.empty();
  if (p.has_text) {
    p.record = parse_level(text, "lev" + std::to_string(level) + ".txt", &p.error);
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

std::array<int, kSlotCount> world_slots(int level) {
  constexpr int n = rt::kNone;
  if (level <= 5) return {6, 7, n, n, n, n, n, n, n};
  if (level <= 10) return {6, 7, 90, n, n, n, n, n, n};
  if (level <= 20) return {8, 9, 90, 91, n, n, n, n, n};
  if (level <= 22) return {10, 11, 90, 91, n, n, n, n, n};
  if (level <= 30) return {10, 11, 90, 91, 94, 93, n, n, n};
  if (level <= 32) return {12, 13, 90, 91, 94, 93, n, n, n};
  if (level <= 36) return {12, 13, 90, 91, 94, 93, 95, n, n};
  if (level <= 40) return {12, 13, 90, 91, 94, 93, 95, 96, n};
  if (level <= 42) return {14, 15, 90, 91, 94, 93, 95, 96, n};
  return {14, 15, 90, 91, 94, 93, 95, 96, 92};
}

EndObject end_object(int level) {
  if (level % 10 == 0) return {"boss" + std::to_string(level / 10), 1438, 334};
  return {"candy0", 1600, 360};
}

// ---------------------------------------------------------------------------------------
// The level object

LevelObject* find_level(rt::World& w) { return w.first_as<LevelObject>("levs"); }

void LevelObject::set_layer_speeds() {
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

  bonuses = built ? rec->bonuses : 0;
  ending = 1;
  sp = 20;
  ddd = 0;
  ran = 20;
  set_layer_speeds();
  alarm[0] = 60;
  dire = 1;
  w.backgrounds[2].vspeed = 0.5;
  if (Main* m = w.first_as<Main>("main")) m->sp = sp;
  rast = 1300;
  start = 0;
  vsego = 0;
  pth1 = 0;
  pth2 = 1;

  const EndObject eo = end_object(level);
  end_kind = eo.kind;
  end_x = eo.x;
  end_y = eo.y;
  std::array<int, kSlotCount> slots = world_slots(level);
  if (built) {
    slots = rec->var;
    end_kind = rec->end_kind;
    end_x = rec->end_x;
    end_y = rec->end_y;
  }
  double* vars[kSlotCount] = {&var1, &var2, &var3, &var4, &var5, &var6, &var7, &var8, &var9};
  for (std::size_t i = 0; i < slots.size(); ++i) *vars[i] = slots[i];

  path = w.path_add();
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
    nam.push_back(rec->number_of(r));
  }
  path_x.reserve(rec->points.size());
  path_y.reserve(rec->points.size());
  for (const LevelPoint& p : rec->points) {
    w.path_add_point(path, p.x, p.y, p.speed);
    path_x.push_back(p.x);
    path_y.push_back(p.y);
  }
}

void LevelObject::on_alarm(int index) {
  if (index != 0) return;
  alarm[0] = 60;
  if (rt::eq(dire, 1)) {
    dire = 2;
    world().backgrounds[2].vspeed = -0.5;
  } else {
    dire = 1;
    world().backgrounds[2].vspeed = 0.5;
  }
}

void LevelObject::on_step() {
  if (!built) return;
  rt::World& w = world();
  set_layer_speeds();
  rast += sp;
  if (!rt::gt(rast, 1350)) return;
  dist = 100;
  num = static_cast<double>(path_x.size());
  if (rt::eq(vsego, 0)) vsego = 1350 + dist;

  if (rt::ge(rast, vsego)) {
    const double mark = vsego;
    // The bracket: the last point below the mark and the first above it.
    int below = -1, above = -1;
    for (std::size_t i = 0; i < path_x.size(); ++i) {
      if (rt::lt(path_x[i], mark)) {
        below = static_cast<int>(i);
      } else if (rt::gt(path_x[i], mark)) {
        above = static_cast<int>(i);
        break;
      }
    }
    const bool inside = below >= 0 && above >= 0;
    if (inside) {
      pth1 = below;
      pth2 = above;
      const auto a = static_cast<std::size_t>(below), b = static_cast<std::size_t>(above);
      const double y = path_y[a] + (mark - path_x[a]) * (path_y[b] - path_y[a]) / (path_x[b] - path_x[a]);
      yy = y;
      w.create(obj::candy1, 1400, y);
      while (start < counter && rt::ge(rast, xxx[static_cast<std::size_t>(start)])) {
        const auto k = static_cast<std::size_t>(start);
        w.create(static_cast<int>(nam[k]), 1400 - (rast - xxx[k]), yyy[k]);
        start += 1;
      }
      ddd += 1;
      bonus_scr(w, *this);
    }
    vsego += dist;
  }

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
  path = rt::kNone;
}

}  // namespace game
