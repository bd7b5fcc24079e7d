// The world: kinds, rooms, instances, the frame loop, queries, drawing, particles, paths.
#include "rt/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <utility>

#include "rt/null_renderer.h"

namespace rt {

namespace {

// ---- stand-ins for absent services ----

class NullAudio final : public Audio {
 public:
  SoundHandle play(SoundId, int, bool) override { return kNoHandle; }
  void stop(SoundId) override {}
  bool is_playing(SoundId) const override { return false; }
  void set_pitch(SoundHandle, double) override {}
};

class NullIni final : public IniStore {
 public:
  void open(const std::string&) override {}
  // Reads hand back the caller's default, just as for a key that isn't there.
  std::string read_string(const std::string&, const std::string&, const std::string& def) override {
    return def;
  }
  double read_real(const std::string&, const std::string&, double def) override { return def; }
  void write_string(const std::string&, const std::string&, const std::string&) override {}
  void write_real(const std::string&, const std::string&, double) override {}
  bool close() override { return false; }  // nothing was stored
};

class NullClock final : public Clock {
 public:
  DateTime now() const override { return 0; }
};

class NullNotifications final : public Notifications {
 public:
  int schedule(DateTime, const std::string&, const std::string&, const std::string&) override {
    return 0;
  }
  std::vector<ScheduledNotification> scheduled() const override { return {}; }
  void cancel(int) override {}
};

class NullHttp final : public Http {
 public:
  int get(const std::string&) override { return kNone; }
};

class NullPlatform final : public Platform {
 public:
  void open_url(const std::string&) override {}
  void share(const std::string&, const std::string&, const std::string&, double, double, double,
             double) override {}
  void analytics_start(const std::string&, bool) override {}
  void analytics_screen(const std::string&) override {}
  void analytics_event(const std::string&, const std::string&) override {}
  void message(const std::string&) override {}
  void debug(const std::string&) override {}
  // The same 1280 by 720 that mouse_x and mouse_y use as the pointer's range.
  double display_width() const override { return 1280; }
  double display_height() const override { return 720; }
  std::string language() const override { return "en"; }
  void quit() override {}
  void set_double_click_emulation(bool) override {}
};

// One object per service type, made on first use and shared by every World in the process. The
// Null classes above have no fields, so they carry nothing from one world to another.
template <class T>
T& stand_in() {
  static T t;
  return t;
}

// Snaps a value that lies within rounding of a whole number onto it.
double snap(double v) {
  // Adding 0.1 ten times gives 0.9999999999999999. Snapped to 1, it lets an animation wrap on the
  // frame where it should, not one later.
  const double r = std::round(v);
  return std::fabs(v - r) <= kEpsilon ? r : v;
}

// Splits the path ids: from here on they are paths made by path_add, below it indexes into the
// asset table. find_path relies on the split.
constexpr int kFirstRuntimePath = 100000;
constexpr int kRingLife = 20;

// ---- the uniform grid of the collision pass ----

// The instances the collision rules may name, by cell. Built once per pass as one flat
// array (cells in order, each cell's entries together); an instance that a rule moves
// is marked stale there and kept, with its new box, in a small side list per cell.
struct Grid {
  struct Entry {
    Instance::Box b;
    // Index into the world's instance list, which isn't compacted during a pass.
    std::uint32_t idx;
    int x0, y0;  // the first cell of its span
  };
  // The default span is empty (x1 < x0), so loops over it do nothing. Spans include both ends.
  struct Span { int x0 = 0, y0 = 0, x1 = -1, y1 = -1; };
  // The grid's origin and the reciprocal of its cell size; a coordinate becomes a cell by (v - ox)
  // * inv.
  double ox = 0, oy = 0, inv = 1.0 / 64;
  int nx = 1, ny = 1;
  // The entries of cell c are flat[start[c]] up to, but not including, flat[start[c + 1]].
  std::vector<std::uint32_t> start;  // per cell, into flat; one more at the end
  std::vector<Entry> flat;
  std::vector<char> stale;           // per instance index
  std::vector<Span> side_span;       // per instance index; in the side lists when x1 >= 0
  std::vector<std::vector<Entry>> side;
  bool any_side = false;

  // Positions outside the grid are clamped to the edge cells. Stored and queried boxes go through
  // the same mapping, which keeps their order, so two boxes that overlap outside the bounds still
  // share a cell.
  int cx(double v) const {
    const double c = (v - ox) * inv;
    if (!(c >= 0)) return 0;  // also NaN
    if (c >= nx) return nx - 1;
    return static_cast<int>(c);
  }
  int cy(double v) const {
    const double c = (v - oy) * inv;
    if (!(c >= 0)) return 0;
    if (c >= ny) return ny - 1;
    return static_cast<int>(c);
  }
  Span span_of(const Instance::Box& b) const { return {cx(b.l), cy(b.t), cx(b.r), cy(b.b)}; }

  // boxes/in: per instance index, the box and whether it takes part.
  void build(const std::vector<Instance::Box>& boxes, const std::vector<char>& in) {
    const std::size_t n = boxes.size();
    const auto ncells = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    // A counting sort. The first walk counts each cell's entries one slot high, and the running
    // sum turns the counts into offsets: counts 2, 0, 1 become start 0, 2, 2, 3. The second walk
    // then drops the entries in place.
    start.assign(ncells + 1, 0);
    stale.assign(n, 0);
    side_span.assign(n, Span{});
    // Not cleared: spans of instances that take no part may be left from an earlier pass, and both
    // walks skip them through `in`.
    spans.resize(n);
    any_side = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (!in[i]) continue;
      const Span s = spans[i] = span_of(boxes[i]);
      for (int y = s.y0; y <= s.y1; ++y)
        for (int x = s.x0; x <= s.x1; ++x) ++start[static_cast<std::size_t>(y * nx + x) + 1];
    }
    for (std::size_t c = 0; c < ncells; ++c) start[c + 1] += start[c];
    flat.resize(start[ncells]);
    std::vector<std::uint32_t>& fill = scratch;
    // The write positions are a copy, because `start` itself must keep the offsets for query().
    fill.assign(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
      if (!in[i]) continue;
      const Span s = spans[i];
      const Entry e{boxes[i], static_cast<std::uint32_t>(i), s.x0, s.y0};
      for (int y = s.y0; y <= s.y1; ++y)
        for (int x = s.x0; x <= s.x1; ++x) flat[fill[static_cast<std::size_t>(y * nx + x)]++] = e;
    }
  }

  // An instance in the grid was moved by a rule: from now on its box is `b`.
  void move(std::size_t idx, const Instance::Box& b) {
    // Instances made after build() have no entry here.
    if (idx >= stale.size()) return;
    // The side lists are sized and emptied on the first move of a pass, so a pass without moves
    // doesn't touch them.
    if (!any_side) {
      side.resize(start.size() - 1);
      for (auto& c : side) c.clear();
      any_side = true;
    }
    stale[idx] = 1;
    // A second move must first take out the entries of the one before, or query() would report the
    // instance at its old place as well.
    const Span o = side_span[idx];
    for (int y = o.y0; y <= o.y1; ++y)
      for (int x = o.x0; x <= o.x1; ++x) {
        auto& c = side[static_cast<std::size_t>(y * nx + x)];
        for (std::size_t k = 0; k < c.size(); ++k)
          if (c[k].idx == idx) {
            // Filling the gap with the last entry breaks the order within the cell, which is
            // harmless because gather() sorts its candidates.
            c[k] = c.back();
            c.pop_back();
            break;
          }
      }
    const Span s = span_of(b);
    side_span[idx] = s;
    const Entry e{b, static_cast<std::uint32_t>(idx), s.x0, s.y0};
    for (int y = s.y0; y <= s.y1; ++y)
      for (int x = s.x0; x <= s.x1; ++x) side[static_cast<std::size_t>(y * nx + x)].push_back(e);
  }

  // Adds to `out` the entries whose boxes overlap `b`, each once (in the cell holding
  // the top left corner of the overlap), unordered.
  void query(const Instance::Box& box, std::vector<std::size_t>& out) const {
    const Instance::Box b = box;
    const Span s = span_of(b);
    const Entry* fl = flat.data();
    const std::uint32_t* st = start.data();
    const char* sl = stale.data();
    // The overlap's top left corner lies in the cell where both spans begin.
    auto take = [&](const Entry& e, int x, int y) {
      // A box covering several cells is stored in each, so only one cell may report it. If the
      // query spans columns 2..4 and the entry 3..5, both in row 1, only cell (3, 1) passes.
      return (b.l < e.b.r) & (e.b.l < b.r) & (b.t < e.b.b) & (e.b.t < b.b) &
             (x == std::max(s.x0, e.x0)) & (y == std::max(s.y0, e.y0));
    };
    for (int y = s.y0; y <= s.y1; ++y)
      for (int x = s.x0; x <= s.x1; ++x) {
        const auto c = static_cast<std::size_t>(y * nx + x);
        const std::uint32_t end = st[c + 1];
        for (std::uint32_t k = st[c]; k < end; ++k) {
          const Entry& e = fl[k];
          // Side entries need no stale test: move() keeps just the newest box there.
          if (take(e, x, y) && !sl[e.idx]) out.push_back(e.idx);
        }
        if (any_side)
          for (const Entry& e : side[c])
            if (take(e, x, y)) out.push_back(e.idx);
      }
  }

 private:
  std::vector<std::uint32_t> scratch;
  std::vector<Span> spans;
};

// Where a particle is in its wiggle swing, -1..1.
double wiggle(const Particle& p) {
  // One full swing takes kWiggleFrames frames. The phase counts in whole turns, so 0.25 shifts a
  // particle by a quarter of a swing.
  return std::sin(6.283185307179586 * (p.age / static_cast<double>(kWiggleFrames) + p.wiggle_phase));
}

struct Ring {
  double x = 0, y = 0, size = 0;
  Color color;
  int age = 0;
};

// Exact comparison on purpose: even a tiny shift has to reach the grid.
bool same_box(const Instance::Box& a, const Instance::Box& b) {
  return a.l == b.l && a.t == b.t && a.r == b.r && a.b == b.b;
}

}  // namespace

// ---------------------------------------------------------------------------------------

struct World::Mask {
  // One flag per kind slot; nonzero means the selector covers that kind.
  std::vector<char> kinds;
  Instance* first = nullptr;
  std::uint64_t first_at = 0;  // live_changes when `first` was found; 0: never
};

struct World::Impl {
  // Held by pointer so that a KindDef stays at its address while the vector grows. Instances keep
  // a pointer to theirs.
  std::vector<std::unique_ptr<KindDef>> kinds;
  std::unordered_map<int, int> kind_by_number;        // number -> slot
  std::unordered_map<std::string, int> kind_by_name;  // name -> slot
  std::unordered_map<std::string, int> family_by_name;
  std::unordered_map<int, std::string> family_names;

  // Masks over kind slots, per number and per name; brought up to date when kinds change.
  std::unordered_map<int, Mask> number_masks;
  // References to elements of an unordered_map survive rehashing. `named` and `rule_masks` store
  // pointers into these two maps, so entries must not be erased.
  std::unordered_map<std::string, Mask> name_masks;
  Mask empty_mask;
  std::vector<Mask*> named;  // by Named::number, resolved on first use
  // Bumped whenever an instance comes, goes or changes activation: a mask's remembered
  // first live instance holds while the count is the one it was found at.
  std::uint64_t live_changes = 1;
  // Per kind slot: the masks of its collision rules, in rule order.
  std::vector<std::vector<const std::vector<char>*>> rule_masks;
  std::vector<char> rule_masks_ready;

  // Removed instances stay here, only flagged, until free_removed(). Pointers held by a running
  // walk therefore stay good.
  std::vector<std::unique_ptr<Instance>> list;  // creation order
  // Holds flagged instances too, so a lookup has to test removed_.
  std::unordered_map<int, Instance*> by_id;
  bool any_removed = false;
  int next_id = World::kFirstInstanceId;
  std::uint64_t next_seq = 1;

  // A map keeps the systems in id order, which is the order of making, and its elements don't move
  // when others are added.
  std::map<int, ParticleSystem> systems;
  int next_system = 1;
  std::vector<ParticleType> types;
  ParticleType dummy_type;

  std::map<int, PathInfo> paths;
  int next_path = kFirstRuntimePath;

  std::vector<Ring> rings;

  Grid grid;
  std::vector<std::size_t> cand, walk;
  std::vector<Instance::Box> boxes;
  std::vector<char> in_grid;
  // The instances the current rule of the current mover has already met.
  std::vector<Instance*> done;
  // The kinds the collision rules of the present kinds name, worked out again only when the
  // set of present kinds (or the kinds themselves) changes.
  std::vector<char> present, last_present, wanted;
  // This value equals no real kind count, so the next collision pass works out `wanted` afresh.
  std::size_t wanted_kinds = static_cast<std::size_t>(-1);
  bool any_rule = false;

  // Instance lists for the walks of the frame, lent out and given back so that a steady
  // frame allocates none.
  std::vector<std::vector<Instance*>> spare_lists;
  std::vector<ParticleSystem*> draw_systems;
};

namespace {

// An instance list borrowed from the world for one walk.
class Borrowed {
 public:
  // Takes a spare list if there is one, otherwise starts with an empty one. Walks can nest, each
  // with its own list.
  explicit Borrowed(std::vector<std::vector<Instance*>>& spare) : spare_(spare) {
    if (!spare_.empty()) {
      list_ = std::move(spare_.back());
      spare_.pop_back();
      list_.clear();
    }
  }
  // Giving back in the destructor covers early returns as well; the list's capacity is what gets
  // reused.
  ~Borrowed() { spare_.push_back(std::move(list_)); }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
  std::vector<Instance*>& get() { return list_; }

 private:
  std::vector<std::vector<Instance*>>& spare_;
  std::vector<Instance*> list_;
};

}  // namespace

// ---- Instance ----

void Instance::set_speed(double s) {
  speed_ = s;
  hspeed_ = lengthdir_x(s, direction_);
  vspeed_ = lengthdir_y(s, direction_);
}

void Instance::set_direction(double d) {
  // Brings the angle into [0, 360): -90 becomes 270.
  d = std::fmod(d, 360.0);
  if (d < 0) d += 360;
  direction_ = d;
  hspeed_ = lengthdir_x(speed_, direction_);
  vspeed_ = lengthdir_y(speed_, direction_);
}

void Instance::set_motion(double dir, double spd) {
  dir = std::fmod(dir, 360.0);
  if (dir < 0) dir += 360;
  // The direction must be stored first, because set_speed derives both components from it.
  direction_ = dir;
  set_speed(spd);
}

void Instance::set_hspeed(double h) {
  hspeed_ = h;
  // From here speed is a length, so a negative speed turns positive and the direction is turned to
  // match. With both components at 0 there is no heading to derive and the old one stays.
  speed_ = std::hypot(hspeed_, vspeed_);
  if (hspeed_ != 0 || vspeed_ != 0) direction_ = point_direction(0, 0, hspeed_, vspeed_);
}

void Instance::set_vspeed(double v) {
  vspeed_ = v;
  speed_ = std::hypot(hspeed_, vspeed_);
  if (hspeed_ != 0 || vspeed_ != 0) direction_ = point_direction(0, 0, hspeed_, vspeed_);
}

// Adds a second motion as a vector, then rederives speed and direction from the sum. Adding 3 at 0
// degrees to 4 at 90 degrees gives speed 5.
void Instance::motion_add(double dir, double spd) {
  hspeed_ += lengthdir_x(spd, dir);
  vspeed_ += lengthdir_y(spd, dir);
  speed_ = std::hypot(hspeed_, vspeed_);
  if (hspeed_ != 0 || vspeed_ != 0) direction_ = point_direction(0, 0, hspeed_, vspeed_);
}

// Sets the motion once and does not stop at the target. If the target is the instance's own
// position, point_direction gives 0 and it heads right.
void Instance::move_towards_point(double tx, double ty, double spd) {
  set_motion(point_direction(x, y, tx, ty), spd);
}

// The upright box around the scaled and turned sprite box: turns the four corners about the
// sprite's origin, takes the extremes and shifts them to (px, py).
Instance::Box Instance::rotated_box(const SpriteInfo& si, double px, double py) const {
  // The right and bottom edges of the sprite box are inclusive pixels, hence the + 1: left 0 and
  // right 15 make a width of 16. A negative scale swaps the edges, which the min and max below put
  // right.
  const double l = (si.bbox_left - si.xorig) * xscale, r = (si.bbox_right + 1 - si.xorig) * xscale;
  const double t = (si.bbox_top - si.yorig) * yscale, b = (si.bbox_bottom + 1 - si.yorig) * yscale;
  const double c = dcos(angle), s = dsin(angle);
  const double xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
  Box out{1e300, 1e300, -1e300, -1e300};
  for (int i = 0; i < 4; ++i) {
    // Counterclockwise on screen with y down.
    const double rx = xs[i] * c + ys[i] * s;
    // At 90 degrees the corner (1, 0) goes to (0, -1), which is up on screen.
    const double ry = -xs[i] * s + ys[i] * c;
    out.l = std::min(out.l, rx);
    out.r = std::max(out.r, rx);
    out.t = std::min(out.t, ry);
    out.b = std::max(out.b, ry);
  }
  return {px + out.l, py + out.t, px + out.r, py + out.b};
}

void Instance::draw_self() {
  if (sprite == kNone || world_ == nullptr) return;
  world_->draw_sprite_ext(sprite, frame, x, y, xscale, yscale, angle, blend, alpha);
}

void Instance::destroy() {
  if (world_ != nullptr) world_->destroy(this);
}

// ---- World: set-up ----

World::World(AssetTable& assets, Services services)
    : impl_(std::make_unique<Impl>()), assets_(assets), services_(services) {}

// Defined here, where Impl is a complete type, as unique_ptr needs for deleting it.
World::~World() = default;

// Adds a kind in the next slot. If the number or name is already taken, lookups go to the new
// kind, while the old one keeps its slot and its instances.
void World::add_kind(KindDef def) {
  const int slot = static_cast<int>(impl_->kinds.size());
  if (def.number != kNone) impl_->kind_by_number[def.number] = slot;
  impl_->kind_by_name[def.name] = slot;
  // Moves `def` away, so both maps have to be filled before this.
  impl_->kinds.push_back(std::make_unique<KindDef>(std::move(def)));
  refresh_masks();
}

void World::add_family(int number, std::string name) {
  impl_->family_by_name[name] = number;
  // The name is moved only after it has served as a key above.
  impl_->family_names[number] = std::move(name);
  refresh_masks();
}

void World::add_room(RoomDef room) { rooms_.push_back(std::move(room)); }

void World::trace(const std::string& what) {
  // Each traced line starts with the frame number.
  if (trace_) trace_(std::to_string(frame_) + " " + what);
}

std::string World::path_in_data(const std::string& file) const {
  if (data_dir.empty()) return file;
  if (data_dir.back() == '/') return data_dir + file;
  return data_dir + "/" + file;
}

// ---- selectors ----

void World::fill_number_mask(int number, std::vector<char>& mask) const {
  const Impl& m = *impl_;
  mask.assign(m.kinds.size(), 0);
  for (std::size_t i = 0; i < m.kinds.size(); ++i) {
    const KindDef& k = *m.kinds[i];
    if (k.number == number ||
        std::find(k.families.begin(), k.families.end(), number) != k.families.end())
      mask[i] = 1;
  }
}

// A kind's name stands for its number (so for its family too), then a family's name,
// then a group's.
void World::fill_name_mask(const std::string& name, std::vector<char>& mask) const {
  const Impl& m = *impl_;
  auto k = m.kind_by_name.find(name);
  if (k != m.kind_by_name.end()) {
    const KindDef& def = *m.kinds[static_cast<std::size_t>(k->second)];
    if (def.number != kNone) {
      fill_number_mask(def.number, mask);
    } else {
      // A kind without a number is marked by its slot alone. Passing kNone to fill_number_mask
      // would pick out every numberless kind.
      mask.assign(m.kinds.size(), 0);
      mask[static_cast<std::size_t>(k->second)] = 1;
    }
    return;
  }
  auto f = m.family_by_name.find(name);
  if (f != m.family_by_name.end()) {
    fill_number_mask(f->second, mask);
    return;
  }
  mask.assign(m.kinds.size(), 0);
  for (std::size_t i = 0; i < m.kinds.size(); ++i) {
    const auto& g = m.kinds[i]->groups;
    if (std::find(g.begin(), g.end(), name) != g.end()) mask[i] = 1;
  }
}

// Kinds or families were added: every mask handed out is brought up to date in place,
// so references to them stay good.
void World::refresh_masks() {
  Impl& m = *impl_;
  // Forces the collision pass to recompute which kinds its rules name, even if the set of present
  // kinds looks the same.
  m.wanted_kinds = static_cast<std::size_t>(-1);
  for (auto& [number, mask] : m.number_masks) fill_number_mask(number, mask.kinds);
  for (auto& [name, mask] : m.name_masks) fill_name_mask(name, mask.kinds);
  // Makes each mask's remembered first instance out of date, since the mask may now cover other
  // kinds.
  changed_live();
}

// Finds or builds the mask of a selector. A name takes precedence over a number, and a selector
// with neither gets the empty mask, which covers no kind. The reference stays good because entries
// are refreshed in place.
World::Mask& World::sel_entry(const Sel& sel) const {
  Impl& m = *impl_;
  if (sel.name.empty()) {
    if (sel.number == kNone) return m.empty_mask;
    auto it = m.number_masks.find(sel.number);
    if (it != m.number_masks.end()) return it->second;
    Mask& mask = m.number_masks[sel.number];
    fill_number_mask(sel.number, mask.kinds);
    return mask;
  }
  auto it = m.name_masks.find(sel.name);
  if (it != m.name_masks.end()) return it->second;
  Mask& mask = m.name_masks[sel.name];
  fill_name_mask(sel.name, mask.kinds);
  return mask;
}

const std::vector<char>& World::sel_mask(const Sel& sel) const { return sel_entry(sel).kinds; }

// Resolves a Named once per world and afterwards reaches its mask by plain index, without hashing
// the name again.
World::Mask& World::named_entry(const Named& name) const {
  Impl& m = *impl_;
  const auto n = static_cast<std::size_t>(name.number());
  if (n >= m.named.size()) m.named.resize(n + 1, nullptr);
  if (!m.named[n]) m.named[n] = &sel_entry(Sel(name.name()));
  return *m.named[n];
}

// Has to be called after any change to removed_, active_ or the instance list. If a call is left
// out, first_in() can return an instance that is gone or inactive.
void World::changed_live() const { ++impl_->live_changes; }

namespace {
// Numbers are unique across the process, so each World can use them as indexes into its own
// `named` table.
std::atomic<int> g_next_named{0};
}  // namespace

Named::Named(std::string name) : name_(std::move(name)), number_(g_next_named++) {}

bool World::sel_has(const Instance& inst, const std::vector<char>& mask) const {
  // An instance that no World has placed may have no slot, and the empty mask has no entries; both
  // count as no match.
  return inst.slot_ >= 0 && static_cast<std::size_t>(inst.slot_) < mask.size() &&
         mask[static_cast<std::size_t>(inst.slot_)] != 0;
}

bool World::matches(const Instance& inst, const Sel& sel) const {
  return sel_has(inst, sel_mask(sel));
}

// ---- rooms ----

const std::string& World::room_name() const {
  // The function returns a reference, so the empty answer needs an object that outlives the call.
  static const std::string none;
  if (room_ < 0 || room_ >= room_count()) return none;
  return rooms_[static_cast<std::size_t>(room_)].name;
}

int World::room_id(const std::string& name) const {
  for (std::size_t i = 0; i < rooms_.size(); ++i)
    if (rooms_[i].name == name) return static_cast<int>(i);
  return kNone;
}

// Only notes the wish; the change happens at the end of step_frame(). Of several requests in one
// frame the last valid one wins, and an invalid id is ignored.
void World::goto_room(int id) {
  if (id >= 0 && id < room_count()) pending_room_ = id;
}

void World::goto_next_room() {
  const int next = room_next(room_);
  if (next != kNone) goto_room(next);
}

void World::restart_room() {
  if (room_ != kNone) pending_room_ = room_;
}

// Gives kNone for the last room, so goto_next_room() does nothing there.
int World::room_next(int id) const {
  if (id < 0 || id + 1 >= room_count()) return kNone;
  return id + 1;
}

double World::room_width() const {
  return room_ >= 0 && room_ < room_count() ? rooms_[static_cast<std::size_t>(room_)].width : 0;
}

double World::room_height() const {
  return room_ >= 0 && room_ < room_count() ? rooms_[static_cast<std::size_t>(room_)].height : 0;
}

// Scales the pointer from a 1280 by 720 range into the view: with view.x = 100, view.w = 640 and
// the pointer at 640 the result is 100 + 320 = 420.
double World::mouse_x() const { return view.x + input_.pointer_x * view.w / 1280.0; }
double World::mouse_y() const { return view.y + input_.pointer_y * view.h / 720.0; }

// Clears the room for the next one: flags all instances except persistent ones, drops particle
// systems whose owner goes, and frees the flagged instances. Systems without an owner live on into
// the next room.
void World::leave_room() {
  Impl& m = *impl_;
  for (auto& p : m.list) {
    Instance& inst = *p;
    if (inst.removed_ || inst.persistent) continue;
    inst.removed_ = true;  // no destroy event, no trace
    m.any_removed = true;
    changed_live();
  }
  for (auto it = m.systems.begin(); it != m.systems.end();) {
    ParticleSystem& ps = it->second;
    if (ps.owner != kNone) {
      auto o = m.by_id.find(ps.owner);
      if (o == m.by_id.end() || o->second->removed_) {
        // The system goes at once, particles included. When an owner is destroyed in play,
        // phase_particles() lets the particles run out first.
        it = m.systems.erase(it);
        continue;
      }
    }
    ++it;
  }
  m.rings.clear();
  free_removed();
}

// Sets up a room in a fixed order: view and backgrounds, the prelude, the placed instances with
// their create events, the room's start code, and last the room start event. Only start() passes a
// prelude; a change of room has none.
void World::enter_room(int id, const std::function<void(World&)>* prelude) {
  room_ = id;
  // A copy: the events below may add rooms.
  const RoomDef r = rooms_[static_cast<std::size_t>(id)];
  view = r.view;
  backgrounds = r.backgrounds;
  trace("room " + r.name);
  if (prelude && *prelude) (*prelude)(*this);
  // Each create event runs before the next instance is placed, so it can't yet find later ones. A
  // kind name that isn't known is skipped.
  for (const PlacedInstance& p : r.instances) create(p.kind, p.x, p.y);
  if (r.start_code) r.start_code(*this);
  Borrowed snap(impl_->spare_lists);
  // Taken after all creation, so instances from the prelude and start code, and persistent ones
  // from the previous room, get the room start event too.
  snapshot(snap.get());
  for (Instance* inst : snap.get())
    if (inst->is_active()) inst->on_room_start();
}

void World::start(int room, const std::function<void(World&)>& prelude) {
  frame_ = 0;
  pending_room_ = kNone;
  // An invalid room leaves the world as it is, apart from the frame counter and the pending room.
  if (room < 0 || room >= room_count()) return;
  enter_room(room, &prelude);
}

// ---- the frame ----

void World::snapshot(std::vector<Instance*>& out) const {
  out.clear();
  for (const auto& p : impl_->list)
    if (!p->removed_ && p->active_) out.push_back(p.get());
}

// Runs one frame. Motion comes before collisions, so rules see the new positions, and drawing
// comes last, after particles have aged. Room changes and the freeing of instances wait until no
// phase is walking a list.
void World::step_frame() {
  ++frame_;
  phase_alarms();
  phase_async();
  phase_input();
  phase_step();
  phase_animation();
  phase_motion();
  phase_collisions();
  phase_particles();
  phase_draw();
  // The edges of this frame's input are spent.
  input_.pressed = input_.released = false;
  for (bool& k : input_.key_pressed) k = false;
  if (pending_room_ != kNone) {
    const int target = pending_room_;
    // Cleared before entering, so that a goto_room() called while the room is being set up is kept
    // for the end of the next frame.
    pending_room_ = kNone;
    leave_room();
    enter_room(target, nullptr);
  }
  // Catches instances removed in this frame and those removed while a new room was being set up.
  free_removed();
}

// Counts the alarms down and runs those that reach zero. All of an instance's alarms are counted
// before the first event runs, so an alarm set inside on_alarm() isn't shortened in the same
// frame.
void World::phase_alarms() {
  Borrowed snap(impl_->spare_lists);
  snapshot(snap.get());
  for (Instance* inst : snap.get()) {
    if (!inst->is_active()) continue;
    bool fired[kAlarmCount] = {};
    bool any = false;
    for (int i = 0; i < kAlarmCount; ++i) {
      double& a = inst->alarm[static_cast<std::size_t>(i)];
      // Zero and negative alarms are idle. An alarm of 1 fires in this phase; 2.5 goes to 1.5,
      // 0.5, -0.5 and fires on the third frame.
      if (a > 0) {
        a -= 1;
        if (le(a, 0)) {
          // Turned off before the event, which may set it again.
          a = -1;
          fired[i] = true;
          any = true;
        }
      }
    }
    if (!any) continue;
    for (int i = 0; i < kAlarmCount; ++i) {
      if (!fired[i]) continue;
      // An earlier alarm event may have removed or deactivated the instance; its remaining alarms
      // are then dropped.
      if (!inst->is_active()) break;
      inst->on_alarm(i);
    }
  }
}

void World::phase_async() {
  if (services_.async == nullptr) return;
  for (const AsyncEvent& e : services_.async->poll()) {
    // A fresh snapshot per event, so an instance made while handling one event receives the next.
    Borrowed snap(impl_->spare_lists);
    snapshot(snap.get());
    for (Instance* inst : snap.get())
      if (inst->is_active()) inst->on_async(e);
  }
}

void World::phase_input() {
  const bool keys = std::any_of(std::begin(input_.key_pressed), std::end(input_.key_pressed),
                                [](bool b) { return b; }) ||
                    std::any_of(std::begin(input_.key_held), std::end(input_.key_held),
                                [](bool b) { return b; });
  if (!keys && !input_.pressed && !input_.released) return;
  Borrowed borrowed(impl_->spare_lists);
  std::vector<Instance*>& snap = borrowed.get();
  // One snapshot serves all input events of the frame, so an instance made by a key event doesn't
  // also receive this frame's press.
  snapshot(snap);
  // All key press events go out before any held events, and a key flagged as both causes both.
  for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    if (input_.key_pressed[k])
      for (Instance* inst : snap)
        if (inst->is_active()) inst->on_key_press(static_cast<Key>(k));
  for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    if (input_.key_held[k])
      for (Instance* inst : snap)
        if (inst->is_active()) inst->on_key_held(static_cast<Key>(k));
  auto over = [this](const Instance& inst) {
    if (!inst.has_box()) return false;
    const Instance::Box b = inst.bbox();
    // Read anew on each test, because an earlier handler may have moved the view.
    const double px = mouse_x(), py = mouse_y();
    // The right and bottom edges are outside, so two boxes that touch don't both claim the
    // pointer.
    return px >= b.l && px < b.r && py >= b.t && py < b.b;
  };
  // Instances under the pointer are told first, then all active ones, so an instance that was hit
  // gets both events.
  if (input_.pressed) {
    for (Instance* inst : snap)
      if (inst->is_active() && over(*inst)) inst->on_press();
    for (Instance* inst : snap)
      if (inst->is_active()) inst->on_global_press();
  }
  if (input_.released) {
    for (Instance* inst : snap)
      if (inst->is_active() && over(*inst)) inst->on_release();
    for (Instance* inst : snap)
      if (inst->is_active()) inst->on_global_release();
  }
}

void World::phase_step() {
  Borrowed snap(impl_->spare_lists);
  snapshot(snap.get());
  for (Instance* inst : snap.get())
    if (inst->is_active()) inst->on_step();
}

// Advances the sprite frames and wraps them at either end, telling the instance when that happens.
void World::phase_animation() {
  Borrowed walk(impl_->spare_lists);
  snapshot(walk.get());
  for (Instance* inst : walk.get()) {
    if (!inst->is_active()) continue;
    // Also skips an instance whose sprite is none, since its number is outside the table.
    if (inst->sprite < 0 || inst->sprite >= assets_.sprite_count()) continue;
    // At least one frame, so fmod never divides by zero.
    const double frames = std::max(1, assets_.sprite(inst->sprite).frames);
    inst->frame = snap(inst->frame + inst->anim_speed);
    bool ended = false;
    if (inst->frame >= frames) {
      // With 4 frames, 3.5 + 1 = 4.5 wraps to 0.5.
      inst->frame = snap(std::fmod(inst->frame, frames));
      ended = true;
    } else if (inst->frame < 0) {
      // Backwards play: with 4 frames, -0.5 wraps to 3.5.
      inst->frame = snap(std::fmod(inst->frame, frames) + frames);
      // Exactly one length back, such as -4, leaves a remainder of 0, and adding 4 lands one past
      // the last frame.
      if (inst->frame >= frames) inst->frame = 0;
      ended = true;
    }
    // Runs after the wrap, so the event sees the new frame and may change it or the sprite.
    if (ended) inst->on_animation_end();
  }
}

// Moves each instance by its own motion: friction first, then gravity, then the position.
void World::phase_motion() {
  Borrowed snap(impl_->spare_lists);
  snapshot(snap.get());
  for (Instance* inst : snap.get()) {
    if (!inst->is_active()) continue;
    // Holds the place before this move but after whatever the step event did to x and y.
    inst->xprevious = inst->x;
    inst->yprevious = inst->y;
    if (inst->friction != 0 && inst->speed_ != 0) {
      const double s = inst->speed_;
      // Friction pulls the speed towards 0 and stops there: speed 1 with friction 3 gives 0, and
      // speed -2 with friction 0.5 gives -1.5.
      const double ns = s > 0 ? std::max(0.0, s - inst->friction) : std::min(0.0, s + inst->friction);
      inst->set_speed(ns);
    }
    // Gravity is added as a vector, so it can change direction as well as speed.
    if (inst->gravity != 0) inst->motion_add(inst->gravity_direction, inst->gravity);
    inst->x += inst->hspeed_;
    inst->y += inst->vspeed_;
  }
}

// Runs the collision rules. It finds the kinds that rules of present kinds name, files their boxes
// in the grid, then walks the instances in creation order and their rules in rule order. Each
// overlap calls on_collision() at once, so a handler may move, remove or create instances in
// mid-pass, and the grid and the candidates are brought up to date as it goes.
void World::phase_collisions() {
  Impl& m = *impl_;
  const std::size_t nk = m.kinds.size();
  // Resolves a kind's collision selectors to masks on first use and keeps the pointers. Masks are
  // refreshed in place, so the pointers stay good when kinds are added. The tables grow here if
  // kinds came after the last pass.
  auto rules_of = [&](int slot) -> const std::vector<const std::vector<char>*>& {
    const auto s = static_cast<std::size_t>(slot);
    if (m.rule_masks.size() < m.kinds.size()) {
      m.rule_masks.resize(m.kinds.size());
      m.rule_masks_ready.resize(m.kinds.size(), 0);
    }
    if (!m.rule_masks_ready[s]) {
      for (const Sel& sel : m.kinds[s]->collides) m.rule_masks[s].push_back(&sel_mask(sel));
      m.rule_masks_ready[s] = 1;
    }
    return m.rule_masks[s];
  };
  // Which kinds any rule of a present kind names; those go into the grid. Worked out
  // again only when the set of present kinds with rules changes.
  std::vector<char>& present = m.present;
  present.assign(nk, 0);
  for (const auto& p : m.list) {
    // Deactivated instances count as present too, since a handler may activate them during the
    // pass.
    if (p->removed_ || p->slot_ < 0) continue;
    const auto s = static_cast<std::size_t>(p->slot_);
    if (!m.kinds[s]->collides.empty()) present[s] = 1;
  }
  // refresh_masks() sets wanted_kinds to an impossible value, so new kinds or families lead here
  // even if the present set is unchanged.
  if (m.wanted_kinds != nk || present != m.last_present) {
    m.last_present = present;
    m.wanted_kinds = nk;
    m.wanted.assign(nk, 0);
    m.any_rule = false;
    for (std::size_t s = 0; s < nk; ++s) {
      if (!present[s]) continue;
      m.any_rule = true;
      for (const auto* mask : rules_of(static_cast<int>(s)))
        for (std::size_t k = 0; k < nk && k < mask->size(); ++k)
          if ((*mask)[k]) m.wanted[k] = 1;
    }
  }
  // With no rules among the present kinds, no grid is built.
  if (!m.any_rule) return;
  const std::vector<char>& wanted = m.wanted;

  // Instances below this index can have a grid entry; those made during the pass get indexes from
  // here on. Indexes hold for the whole pass because the list is compacted only in free_removed().
  const std::size_t n0 = m.list.size();
  Grid& g = m.grid;
  // Bounds and a cell size from the boxes taking part.
  double l = 1e300, t = 1e300, r = -1e300, b = -1e300, sum = 0;
  std::size_t count = 0;
  std::vector<Instance::Box>& boxes = m.boxes;
  std::vector<char>& in_grid = m.in_grid;
  boxes.resize(n0);
  in_grid.assign(n0, 0);
  for (std::size_t i = 0; i < n0; ++i) {
    Instance& inst = *m.list[i];
    // Inactive instances are let in as well: they may be activated during the pass, and gather()
    // leaves them out until then.
    if (inst.removed_ || inst.slot_ < 0 || !wanted[static_cast<std::size_t>(inst.slot_)] ||
        !inst.has_box())
      continue;
    const Instance::Box bx = inst.bbox();
    // One infinite or NaN edge would spoil the bounds and the cell size for all the others.
    if (!std::isfinite(bx.l) || !std::isfinite(bx.t) || !std::isfinite(bx.r) || !std::isfinite(bx.b))
      continue;
    boxes[i] = bx;
    in_grid[i] = 1;
    l = std::min(l, bx.l);
    t = std::min(t, bx.t);
    r = std::max(r, bx.r);
    b = std::max(b, bx.b);
    // The longer side of each box, for the average that sets the cell size.
    sum += std::max(bx.r - bx.l, bx.b - bx.t);
    ++count;
  }
  if (count > 0) {
    const double w = r - l, h = b - t;
    // About twice the typical box: most boxes then fall in one to four cells.
    double cell = std::max(8.0, 2 * sum / static_cast<double>(count));
    // No more cells than about two per instance, so a sparse room stays cheap to clear.
    const double max_cells = std::max(64.0, 2.0 * static_cast<double>(count));
    // Ten boxes of 16 spread over 2000 by 1000 start with a cell of 32, which would need about
    // 2048 cells against a limit of 64. The cell grows to sqrt(2000000 / 64) + 1, about 178,
    // giving 12 by 6 cells.
    if ((w / cell + 1) * (h / cell + 1) > max_cells) cell = std::max(cell, std::sqrt(w * h / max_cells) + 1);
    while ((w / cell + 1) * (h / cell + 1) > max_cells * 2) cell *= 1.25;
    // Keeps both sides within 256 cells, which matters when the boxes lie in a long thin strip.
    cell = std::max({cell, w / 256.0, h / 256.0});
    g.inv = 1.0 / cell;
    g.ox = l;
    g.oy = t;
    g.nx = std::clamp(static_cast<int>(w / cell) + 1, 1, 256);
    g.ny = std::clamp(static_cast<int>(h / cell) + 1, 1, 256);
  } else {
    // No box takes part, yet the grid still needs one valid cell: instances made during the pass
    // may bring rules that query it.
    g.inv = 1.0 / 64;
    g.ox = g.oy = 0;
    g.nx = g.ny = 1;
  }
  g.build(boxes, in_grid);

  std::vector<std::size_t>& cand = m.cand;
  std::vector<Instance*>& done = m.done;
  // Gathers the live others of rule `mask` whose cells meet `box`, in creation order.
  auto gather = [&](const Instance& self, const Instance::Box& box, const std::vector<char>& mask) {
    // The grid's answer is only a first choice. Inactive instances, kinds outside the mask, the
    // mover itself and instances this rule has already met are filtered out here, by squeezing the
    // survivors to the front of `cand`.
    cand.clear();
    g.query(box, cand);
    // These have no grid entry, so each is offered as a candidate whatever its position.
    for (std::size_t i = n0; i < m.list.size(); ++i) cand.push_back(i);  // made during the pass
    std::size_t w = 0;
    for (std::size_t idx : cand) {
      // The grid's boxes are those of the pass start, kept up to date for every instance
      // a rule has run on; the overlap is tested again at dispatch.
      Instance& o = *m.list[idx];
      if (&o == &self || !o.is_active() || !sel_has(o, mask)) continue;
      // Without this, a mover that is still touching an instance after moving would meet it again
      // and again.
      if (std::find(done.begin(), done.end(), &o) != done.end()) continue;
      cand[w++] = idx;
    }
    cand.resize(w);
    // The grid answers cell by cell. Sorting the indexes restores creation order, so the order of
    // events doesn't depend on the cell size.
    if (w > 1) std::sort(cand.begin(), cand.end());
  };

  // Walk by index: instances made during the pass get their turn too.
  for (std::size_t i = 0; i < m.list.size(); ++i) {
    // The instance itself stays put when the list grows during a handler; only the pointer to it
    // in the list is moved.
    Instance* a = m.list[i].get();
    if (!a->is_active() || a->slot_ < 0) continue;
    const std::size_t rule_count = m.kinds[static_cast<std::size_t>(a->slot_)]->collides.size();
    for (std::size_t ri = 0; ri < rule_count; ++ri) {
      if (!a->is_active()) break;
      if (!a->has_box()) break;
      // Refers to the mask and not to the rule table, which may be resized if a handler adds
      // kinds.
      const std::vector<char>& mask = *rules_of(a->slot_)[ri];
      done.clear();
      Instance::Box abox = a->bbox();
      gather(*a, abox, mask);
      std::vector<std::size_t>& list = m.walk;
      // The walk needs a list of its own, because gather() refills `cand` while the walk is going
      // on. Swapping keeps both buffers for reuse.
      list.swap(cand);
      for (std::size_t k = 0; k < list.size(); ++k) {
        Instance* o = m.list[list[k]].get();
        if (!o->is_active() || !o->has_box()) continue;
        const Instance::Box obox = o->bbox();
        // Tested on current boxes: an earlier handler may have moved the other away, and instances
        // made during the pass come in without any position test.
        if (!overlap(abox, obox)) continue;
        // Noted before the handler runs, so that a new gather() after a move leaves this one out.
        done.push_back(o);
        // Only the instance that has the rule is told, with the rule's index. The other gets an
        // event only through a rule of its own.
        a->on_collision(static_cast<int>(ri), *o);
        // A mover that is gone or has lost its box ends this rule; the checks at the top of the
        // rule loop then end the rest.
        if (!a->is_active() || !a->has_box()) break;
        // Keep the grid in step with the two that may have moved.
        if (o->index_ < n0 && in_grid[o->index_] && !o->removed_ && o->has_box()) {
          const Instance::Box now = o->bbox();
          if (!same_box(obox, now)) g.move(o->index_, now);
        }
        const Instance::Box anow = a->bbox();
        if (!same_box(abox, anow)) {
          if (a->index_ < n0 && in_grid[a->index_]) {
            g.move(a->index_, anow);
          }
          abox = anow;
          gather(*a, abox, mask);  // the mover meets what it now overlaps
          list.swap(cand);
          // The loop's ++k wraps this to 0, so the walk starts over on the new list. `done` keeps
          // it from repeating earlier meetings.
          k = static_cast<std::size_t>(-1);
        }
      }
    }
  }
}

// Ages and moves particles, scrolls the backgrounds and ages the rings. A system stands still
// while its owner is deactivated, and once the owner is gone it lasts until its last particle
// dies.
void World::phase_particles() {
  Impl& m = *impl_;
  for (auto it = m.systems.begin(); it != m.systems.end();) {
    ParticleSystem& ps = it->second;
    bool paused = false;
    if (ps.owner != kNone) {
      auto o = m.by_id.find(ps.owner);
      // The owner is looked up by id, so an owner that has already been freed is simply not found.
      if (o == m.by_id.end() || o->second->removed_)
        ps.owner_gone = true;
      else if (!o->second->active_)
        paused = true;
    }
    if (!paused) {
      std::size_t w = 0;
      for (std::size_t i = 0; i < ps.particles.size(); ++i) {
        // Works on a copy and writes survivors back at w, which never passes i. This drops dead
        // particles without disturbing the order of the rest.
        Particle p = ps.particles[i];
        ++p.age;
        // The age rises before the test, so a particle of life 1 is kept once, at age 1, and
        // dropped in the next frame.
        if (p.age > p.life || p.type < 0 || p.type >= static_cast<int>(m.types.size())) continue;
        const ParticleType& t = m.types[static_cast<std::size_t>(p.type)];
        p.speed = std::max(0.0, p.speed + t.speed_incr);
        p.dir += t.dir_incr;
        p.size = std::max(0.0, p.size + t.size_incr);
        // Gravity builds up in a velocity of its own, apart from speed and direction, so it
        // doesn't turn p.dir.
        p.hs += p.grav_x;
        p.vs += p.grav_y;
        double spd = p.speed, dir = p.dir;
        // The wiggle bends only this frame's movement; the stored speed and direction stay on
        // their steady course.
        if (t.speed_wiggle != 0 || t.dir_wiggle != 0) {
          const double wg = wiggle(p);
          spd = std::max(0.0, p.speed + t.speed_wiggle * wg);
          dir = p.dir + t.dir_wiggle * wg;
        }
        // The sine and cosine are worked out again only when speed or direction has changed; a
        // steady particle reuses its last movement.
        if (spd != p.moved_speed || dir != p.moved_dir) {
          p.moved_speed = spd;
          p.moved_dir = dir;
          p.move_x = lengthdir_x(spd, dir);
          p.move_y = lengthdir_y(spd, dir);
        }
        p.x += p.move_x + p.hs;
        p.y += p.move_y + p.vs;
        p.angle += t.orient_incr;
        ps.particles[w++] = p;
      }
      ps.particles.resize(w);
    }
    // An empty system is kept while its owner exists, or if it has none, because more particles
    // may be added.
    if (ps.owner_gone && ps.particles.empty()) {
      it = m.systems.erase(it);
      continue;
    }
    ++it;
  }
  // The offsets grow without being wrapped here.
  for (BackgroundLayer& layer : backgrounds) {
    layer.x += layer.hspeed;
    layer.y += layer.vspeed;
  }
  // Rings are kept through age 20, where they have faded to alpha 0, and erased at 21.
  for (Ring& ring : m.rings) ++ring.age;
  m.rings.erase(std::remove_if(m.rings.begin(), m.rings.end(),
                               [](const Ring& ring) { return ring.age > kRingLife; }),
                m.rings.end());
}

// Sorts by depth only when the snapshot isn't already in order. The second comparison falls back
// on seq_, because std::sort may otherwise swap instances of equal depth.
void World::draw_order(std::vector<Instance*>& out) const {
  snapshot(out);
  // Deeper first, at equal depth in creation order (the order the snapshot holds).
  auto deeper = [](const Instance* a, const Instance* b) { return a->depth > b->depth; };
  auto before = [](const Instance* a, const Instance* b) {
    return a->depth > b->depth || (!(b->depth > a->depth) && a->seq_ < b->seq_);
  };
  if (!std::is_sorted(out.begin(), out.end(), deeper)) std::sort(out.begin(), out.end(), before);
}

// Draws one frame from back to front: background layers, instances mixed with particle systems by
// depth, rings, foreground layers, then the interface. The draw events run even without a
// renderer, so game code in them behaves the same.
void World::phase_draw() {
  Impl& m = *impl_;
  Renderer* gfx = services_.renderer;
  // Where the runtime's own draws go: nowhere when the renderer keeps no draws.
  Renderer* cmds = drawing() ? gfx : nullptr;
  if (gfx) {
    // The room's own clear colour, or black when no room has been entered.
    const Color clear = room_ >= 0 && room_ < room_count()
                            ? rooms_[static_cast<std::size_t>(room_)].clear
                            : kBlack;
    gfx->begin_room(view, clear);
  }
  // Called twice: for the layers behind the instances before they are drawn, and for those in
  // front afterwards.
  auto draw_layers = [&](bool fore) {
    if (!cmds) return;
    for (std::size_t i = 0; i < backgrounds.size(); ++i) {
      const BackgroundLayer& layer = backgrounds[i];
      if (!layer.visible || layer.foreground != fore || layer.image == kNone) continue;
      DrawCmd c;
      c.type = CmdType::Background;
      c.sprite = layer.image;
      c.x = layer.x;
      c.y = layer.y;
      // A background has no animation frame, so the field carries the layer's index.
      c.frame = static_cast<double>(i);
      c.tiled_h = layer.tile_h;
      c.tiled_v = layer.tile_v;
      c.color = layer.color;
      cmds->draw(c);
    }
  };
  draw_layers(false);

  // Instances and particle systems by depth: higher depth first; at equal depth the
  // instances in creation order, then the systems in order of making.
  Borrowed borrowed(m.spare_lists);
  std::vector<Instance*>& insts = borrowed.get();
  draw_order(insts);
  std::vector<ParticleSystem*>& systems = m.draw_systems;
  // The buffer is kept between frames. Its pointers lead into the systems map, whose elements stay
  // put when a draw event adds a system.
  systems.clear();
  if (cmds) {
    for (auto& [id, ps] : m.systems) {
      if (ps.particles.empty()) continue;
      if (ps.owner != kNone) {
        auto o = m.by_id.find(ps.owner);
        // A system paused by its deactivated owner is hidden too. If the owner is gone, the
        // remaining particles are still drawn.
        if (o != m.by_id.end() && !o->second->removed_ && !o->second->active_) continue;
      }
      systems.push_back(&ps);
    }
    // Deeper first, at equal depth in order of making (the map's order).
    std::sort(systems.begin(), systems.end(), [](const ParticleSystem* a, const ParticleSystem* b) {
      return a->depth > b->depth || (!(b->depth > a->depth) && a->id < b->id);
    });
  }
  auto draw_system = [&](ParticleSystem& ps) {
    for (const Particle& p : ps.particles) {
      if (p.type < 0 || p.type >= static_cast<int>(m.types.size())) continue;
      const ParticleType& t = m.types[static_cast<std::size_t>(p.type)];
      // The share of its life a particle has used: age 5 of 20 gives 0.25, which with three
      // colours is halfway from c1 to c2.
      const double f = p.life > 0 ? std::clamp(static_cast<double>(p.age) / p.life, 0.0, 1.0) : 1.0;
      auto mix = [](Color a, Color b, double u) {
        auto ch = [u](std::uint8_t x, std::uint8_t y) {
          // The bytes widen to int before the subtraction, so fading from a brighter to a darker
          // channel works.
          return static_cast<std::uint8_t>(std::lround(x + (y - x) * u));
        };
        return Color{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
      };
      DrawCmd c;
      c.type = CmdType::Particle;
      c.shape = t.shape;
      c.sprite = t.shape == Shape::Sprite ? t.sprite : kNone;
      c.x = p.x;
      c.y = p.y;
      // Lets particles without a size or direction wiggle skip the sine.
      const bool wiggles = t.size_wiggle != 0 || t.dir_wiggle != 0;
      const double w = wiggles ? wiggle(p) : 0;
      const double size = std::max(0.0, wiggles ? p.size + t.size_wiggle * w : p.size);
      c.xscale = size * t.xscale;
      c.yscale = size * t.yscale;
      // A relative orientation turns with the direction of flight, wiggle included; otherwise the
      // angle stands alone.
      c.angle = t.orient_relative ? (wiggles ? p.dir + t.dir_wiggle * w : p.dir) + p.angle : p.angle;
      if (t.color_points >= 3)
        c.color = f < 0.5 ? mix(t.c1, t.c2, f * 2) : mix(t.c2, t.c3, (f - 0.5) * 2);
      else if (t.color_points == 2)
        c.color = mix(t.c1, t.c2, f);
      else
        c.color = t.c1;
      if (t.alpha_points >= 3)
        c.alpha = f < 0.5 ? t.a1 + (t.a2 - t.a1) * f * 2 : t.a2 + (t.a3 - t.a2) * (f - 0.5) * 2;
      else if (t.alpha_points == 2)
        c.alpha = t.a1 + (t.a2 - t.a1) * f;
      else
        c.alpha = t.a1;
      c.blend = t.blend;
      cmds->draw(c);
    }
  };
  // Merges two sorted lists. Systems strictly deeper than the next instance are drawn before it,
  // so at equal depth the instances come first. Those left over follow after the loop.
  std::size_t si = 0;
  for (Instance* inst : insts) {
    while (si < systems.size() && systems[si]->depth > inst->depth) draw_system(*systems[si++]);
    if (inst->is_active() && inst->visible) inst->on_draw();
  }
  while (si < systems.size()) draw_system(*systems[si++]);

  if (cmds) {
    for (const Ring& ring : m.rings) {
      const double u = static_cast<double>(ring.age) / kRingLife;
      DrawCmd c;
      c.type = CmdType::Ring;
      c.x = ring.x;
      c.y = ring.y;
      // The size is held to 0..2, for a final radius of 40 to 160. At size 1 and age 10 of 20 the
      // radius is 40 * 2 * 0.5 = 40 and the alpha 0.5.
      const double radius = 40.0 * std::pow(2.0, std::clamp(ring.size, 0.0, 2.0)) * u;
      c.xscale = c.yscale = radius;
      c.color = ring.color;
      c.alpha = 1.0 - u;
      cmds->draw(c);
    }
  }
  draw_layers(true);

  // The interface layer: all begin events, then all draw events.
  if (gfx) gfx->begin_gui(gui_w_, gui_h_);
  // Ordered afresh, since the draw events may have created or removed instances or changed depths.
  draw_order(insts);
  for (Instance* inst : insts)
    if (inst->is_active() && inst->visible) inst->on_draw_gui_begin();
  for (Instance* inst : insts)
    if (inst->is_active() && inst->visible) inst->on_draw_gui();
  if (gfx) gfx->end_frame();
}

// Deletes the flagged instances and closes the gaps, keeping creation order. Pointers to the
// deleted ones go bad here, so it must not run while a walk or handler still holds them.
void World::free_removed() {
  Impl& m = *impl_;
  if (!m.any_removed) return;
  m.any_removed = false;
  changed_live();
  std::size_t w = 0;
  for (std::size_t i = 0; i < m.list.size(); ++i) {
    if (m.list[i]->removed_) {
      // Must come before the reset, which destroys the id being read.
      m.by_id.erase(m.list[i]->id_);
      m.list[i].reset();
      continue;
    }
    if (w != i) m.list[w] = std::move(m.list[i]);
    // The collision pass finds grid entries through index_, so it has to follow each shift.
    m.list[w]->index_ = w;
    ++w;
  }
  m.list.resize(w);
}

// ---- kinds and instances ----

const KindDef* World::kind_def(int number) const {
  auto it = impl_->kind_by_number.find(number);
  return it == impl_->kind_by_number.end() ? nullptr
                                           : impl_->kinds[static_cast<std::size_t>(it->second)].get();
}

const KindDef* World::kind_def(const std::string& name) const {
  auto it = impl_->kind_by_name.find(name);
  return it == impl_->kind_by_name.end() ? nullptr
                                         : impl_->kinds[static_cast<std::size_t>(it->second)].get();
}

// Gives kNone both for an unknown name and for a kind that has no number.
int World::kind_number(const std::string& name) const {
  const KindDef* d = kind_def(name);
  return d ? d->number : kNone;
}

// Makes an instance, copies the kind's defaults, registers it and then runs its create event.
// Gives null for an unknown kind or when the kind's factory returns nothing.
Instance* World::create(const std::string& kind, double x, double y) {
  auto it = impl_->kind_by_name.find(kind);
  if (it == impl_->kind_by_name.end()) return nullptr;
  const KindDef& def = *impl_->kinds[static_cast<std::size_t>(it->second)];
  // A kind without a factory of its own gets a plain Instance.
  std::unique_ptr<Instance> p = def.make ? def.make() : std::make_unique<Instance>();
  if (!p) return nullptr;
  Instance* inst = p.get();
  inst->x = inst->xstart = inst->xprevious = x;
  inst->y = inst->ystart = inst->yprevious = y;
  inst->sprite = def.sprite;
  inst->depth = def.depth;
  inst->visible = def.visible;
  inst->persistent = def.persistent;
  inst->id_ = impl_->next_id++;
  inst->kind_ = def.number;
  inst->def_ = &def;
  inst->world_ = this;
  inst->slot_ = it->second;
  inst->seq_ = impl_->next_seq++;
  inst->index_ = impl_->list.size();
  impl_->list.push_back(std::move(p));
  impl_->by_id[inst->id_] = inst;
  changed_live();
  // Runs last, when the instance can already be found by id and selector. It may even remove the
  // instance; the returned pointer then stays good only until free_removed().
  inst->on_create();
  // Traced after the event, so the line shows the position the event left. Instances made inside
  // the event are traced before this one.
  if (trace_)
    trace("create " + def.name + " " + num_to_text(inst->x) + " " + num_to_text(inst->y));
  return inst;
}

Instance* World::create(int number, double x, double y) {
  const KindDef* d = kind_def(number);
  return d ? create(d->name, x, y) : nullptr;
}

// Runs the destroy event, then removes the instance. During the event it still counts as existing,
// and dying_ stops a handler that destroys its own instance from recursing.
void World::destroy(Instance* inst) {
  if (inst == nullptr || inst->removed_ || inst->dying_) return;
  inst->dying_ = true;
  inst->on_destroy();
  inst->dying_ = false;
  remove(inst);
}

// Flags the instance without running any event. Its memory stays until free_removed(), so walks
// that hold it can go on.
void World::remove(Instance* inst) {
  if (inst == nullptr || inst->removed_) return;
  inst->removed_ = true;
  impl_->any_removed = true;
  changed_live();
  for (auto& [id, ps] : impl_->systems)
    if (ps.owner == inst->id_) ps.owner_gone = true;
  if (trace_)
    trace("destroy " + inst->kind_name() + " " + num_to_text(inst->x) + " " + num_to_text(inst->y));
}

bool World::exists(const Sel& sel) const { return first(sel) != nullptr; }

bool World::exists(int instance_id) const {
  // Numbers below the first instance id mean a kind or a family, so one function takes both.
  if (instance_id < kFirstInstanceId) return exists(Sel(instance_id));
  const Instance* i = by_id(instance_id);
  return i != nullptr && i->is_active();
}

int World::count(const Sel& sel) const {
  const auto& mask = sel_mask(sel);
  int n = 0;
  for (const auto& p : impl_->list)
    if (p->is_active() && sel_has(*p, mask)) ++n;
  return n;
}

// Finds the oldest active instance a mask covers and remembers it, null included, until the next
// changed_live(). A new mask has first_at 0 while the counter starts at 1, so it can't pass as
// already searched.
Instance* World::first_in(Mask& mask) const {
  if (mask.first_at == impl_->live_changes) return mask.first;
  mask.first = nullptr;
  for (const auto& p : impl_->list) {
    if (p->is_active() && sel_has(*p, mask.kinds)) {
      mask.first = p.get();
      break;
    }
  }
  mask.first_at = impl_->live_changes;
  return mask.first;
}

Instance* World::first(const Sel& sel) const { return first_in(sel_entry(sel)); }

Instance* World::first(const Named& name) const { return first_in(named_entry(name)); }

// Searches in creation order and stops at the first match. The predicate goes in the way of the
// cached first instance, so each call walks the list.
Instance* World::find(const Named& name, const std::function<bool(const Instance&)>& pred) const {
  const auto& mask = named_entry(name).kinds;
  for (const auto& p : impl_->list)
    if (p->is_active() && sel_has(*p, mask) && pred(*p)) return p.get();
  return nullptr;
}

std::vector<Instance*> World::all(const Sel& sel) const {
  const auto& mask = sel_mask(sel);
  std::vector<Instance*> out;
  for (const auto& p : impl_->list)
    if (p->is_active() && sel_has(*p, mask)) out.push_back(p.get());
  return out;
}

void World::with(const Sel& sel, const std::function<void(Instance&)>& fn) {
  // Walks a separate copy of the matches, so fn may create or destroy instances; those it makes
  // are not visited.
  for (Instance* inst : all(sel))
    if (inst->is_active()) fn(*inst);
}

// Gives null for a removed instance even before it is freed, but does return a deactivated one.
Instance* World::by_id(int instance_id) const {
  auto it = impl_->by_id.find(instance_id);
  return it == impl_->by_id.end() || it->second->removed_ ? nullptr : it->second;
}

// With a null `keep`, every instance is deactivated.
void World::deactivate_all_except(Instance* keep) {
  for (auto& p : impl_->list)
    if (p.get() != keep && !p->removed_) p->active_ = false;
  changed_live();
}

void World::activate(const Sel& sel) {
  const auto& mask = sel_mask(sel);
  for (auto& p : impl_->list)
    if (!p->removed_ && sel_has(*p, mask)) p->active_ = true;
  changed_live();
}

void World::activate_all() {
  for (auto& p : impl_->list)
    if (!p->removed_) p->active_ = true;
  changed_live();
}

// ---- queries ----

bool World::overlap(const Instance::Box& a, const Instance::Box& b) {
  // Strict comparisons: boxes that only share an edge, such as 0..16 and 16..32, don't overlap.
  return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

// The shortest gap between self's box and any matching box; 0 when they overlap or touch, kFar
// when self has no box or nothing matches.
double World::box_distance(const Instance& self, const Sel& sel) const {
  if (!self.has_box()) return kFar;
  const Instance::Box a = self.bbox();
  const auto& mask = sel_mask(sel);
  double best = kFar;
  for (const auto& p : impl_->list) {
    if (p.get() == &self || !p->is_active() || !sel_has(*p, mask) || !p->has_box()) continue;
    const Instance::Box b = p->bbox();
    // At most one of the two differences is positive, and neither when the boxes overlap on this
    // axis. Gaps of 3 across and 4 down give a distance of 5.
    const double dx = std::max({0.0, a.l - b.r, b.l - a.r});
    const double dy = std::max({0.0, a.t - b.b, b.t - a.b});
    const double d = std::hypot(dx, dy);
    if (d < best) best = d;
  }
  return best;
}

// Returns the first hit in creation order, which need not be the one drawn on top.
Instance* World::instance_at_point(double px, double py, const Sel& sel, const Instance* except) const {
  const auto& mask = sel_mask(sel);
  for (const auto& p : impl_->list) {
    if (p.get() == except || !p->is_active() || !sel_has(*p, mask) || !p->has_box()) continue;
    const Instance::Box b = p->bbox();
    if (px >= b.l && px < b.r && py >= b.t && py < b.b) return p.get();
  }
  return nullptr;
}

// Tests self's box as if it stood at (px, py), without moving it, and returns the oldest instance
// it would overlap.
Instance* World::place_meeting(const Instance& self, double px, double py, const Sel& sel) const {
  if (!self.has_box()) return nullptr;
  const Instance::Box a = self.bbox_at(px, py);
  const auto& mask = sel_mask(sel);
  for (const auto& p : impl_->list) {
    if (p.get() == &self || !p->is_active() || !sel_has(*p, mask) || !p->has_box()) continue;
    if (overlap(a, p->bbox())) return p.get();
  }
  return nullptr;
}

// ---- drawing ----

void World::send(const DrawCmd& cmd) const {
  if (services_.renderer) services_.renderer->draw(cmd);
}

void World::draw_sprite(SpriteId s, double frame, double x, double y) {
  // Takes the current alpha but not the current colour: the sprite is drawn untinted.
  draw_sprite_ext(s, frame, x, y, 1, 1, 0, kWhite, alpha_);
}

void World::draw_sprite_ext(SpriteId s, double frame, double x, double y, double xs, double ys,
                            double angle, Color c, double alpha, Blend blend) {
  // Skips filling a command that nobody would keep.
  if (!drawing()) return;
  DrawCmd cmd;
  cmd.type = CmdType::Sprite;
  cmd.sprite = s;
  cmd.frame = frame;
  cmd.x = x;
  cmd.y = y;
  cmd.xscale = xs;
  cmd.yscale = ys;
  cmd.angle = angle;
  cmd.color = c;
  cmd.alpha = alpha;
  cmd.blend = blend;
  send(cmd);
}

void World::draw_sprite_stretched(SpriteId s, double frame, double x, double y, double w, double h) {
  if (!drawing()) return;
  DrawCmd cmd;
  cmd.type = CmdType::SpriteStretch;
  cmd.sprite = s;
  cmd.frame = frame;
  cmd.x = x;
  cmd.y = y;
  // The command holds two opposite corners, so width and height are turned into the far one.
  cmd.x2 = x + w;
  cmd.y2 = y + h;
  cmd.color = kWhite;
  cmd.alpha = alpha_;
  send(cmd);
}

void World::draw_rectangle(double x1, double y1, double x2, double y2) {
  if (!drawing()) return;
  DrawCmd cmd;
  cmd.type = CmdType::Rect;
  cmd.x = x1;
  cmd.y = y1;
  cmd.x2 = x2;
  cmd.y2 = y2;
  // Colour and alpha come from the current drawing state, unlike for sprites, which take or fix
  // their own colour.
  cmd.color = color_;
  cmd.alpha = alpha_;
  send(cmd);
}

void World::draw_text(double x, double y, const std::string& text) {
  draw_text_ext(x, y, text, 1, 1, color_, alpha_);
}

void World::draw_text_ext(double x, double y, const std::string& text, double xs, double ys, Color c,
                          double alpha) {
  if (!drawing()) return;
  DrawCmd cmd;
  cmd.type = CmdType::Text;
  cmd.x = x;
  cmd.y = y;
  cmd.text = text;
  cmd.xscale = xs;
  cmd.yscale = ys;
  cmd.color = c;
  cmd.alpha = alpha;
  // Font and alignment come from the drawing state even here, where scale, colour and alpha are
  // passed in.
  cmd.font = font_;
  cmd.halign = halign_;
  send(cmd);
}

void World::draw_strip(std::vector<Vertex> verts) {
  if (!drawing()) return;
  DrawCmd cmd;
  cmd.type = CmdType::Strip;
  cmd.verts = std::move(verts);
  cmd.color = color_;
  cmd.alpha = alpha_;
  send(cmd);
}

void World::draw_surface(SurfaceId s, double x, double y, double xs, double ys) {
  if (!drawing()) return;
  DrawCmd cmd;
  cmd.type = CmdType::Surface;
  cmd.surface = s;
  cmd.x = x;
  cmd.y = y;
  cmd.xscale = xs;
  cmd.yscale = ys;
  cmd.color = kWhite;
  cmd.alpha = alpha_;
  send(cmd);
}

// Adds the ring to the world's state, so it can be called in any phase: phase_particles() ages it
// and phase_draw() draws it above the instances.
void World::effect_ring(double x, double y, double size, Color c) {
  impl_->rings.push_back(Ring{x, y, size, c, 0});
}

// This and the following getters always return a usable object, so callers need no null test for a
// service that isn't there.
Renderer& World::gfx() const {
  return services_.renderer ? *services_.renderer : stand_in<NullRenderer>();
}
Audio& World::audio() const { return services_.audio ? *services_.audio : stand_in<NullAudio>(); }
IniStore& World::ini() const { return services_.ini ? *services_.ini : stand_in<NullIni>(); }
Clock& World::clock() const { return services_.clock ? *services_.clock : stand_in<NullClock>(); }
Notifications& World::notifications() const {
  return services_.notifications ? *services_.notifications : stand_in<NullNotifications>();
}
Http& World::http() const { return services_.http ? *services_.http : stand_in<NullHttp>(); }
Platform& World::platform() const {
  return services_.platform ? *services_.platform : stand_in<NullPlatform>();
}

// ---- particles ----

int World::part_system_create(const Instance* owner, double depth) {
  const int id = impl_->next_system++;
  ParticleSystem ps;
  ps.id = id;
  ps.depth = depth;
  ps.owner = owner ? owner->id() : kNone;
  // An owner that is already removed marks the system at once, so it goes as soon as it holds no
  // particles.
  ps.owner_gone = owner != nullptr && owner->is_removed();
  impl_->systems.emplace(id, std::move(ps));
  return id;
}

ParticleSystem* World::part_system(int id) {
  auto it = impl_->systems.find(id);
  return it == impl_->systems.end() ? nullptr : &it->second;
}

bool World::part_system_exists(int id) const { return impl_->systems.count(id) != 0; }

int World::part_type_create() {
  impl_->types.emplace_back();
  return static_cast<int>(impl_->types.size()) - 1;
}

// Returns a reference into a vector, which goes bad when part_type_create() makes it grow.
ParticleType& World::part_type(int id) {
  if (id < 0 || id >= static_cast<int>(impl_->types.size())) {
    // Reset on each call, so that settings written to one unknown type don't show up when another
    // is read.
    impl_->dummy_type = ParticleType{};  // writes to an unknown type go nowhere
    return impl_->dummy_type;
  }
  return impl_->types[static_cast<std::size_t>(id)];
}

int World::part_emitter_create(int system) {
  ParticleSystem* ps = part_system(system);
  if (!ps) return kNone;
  ps->emitters.emplace_back();
  // Emitter ids are indexes within their own system, so they mean nothing for another one.
  return static_cast<int>(ps->emitters.size()) - 1;
}

void World::part_emitter_region(int system, int emitter, double x1, double x2, double y1, double y2,
                                RegionShape shape, Distribution dist) {
  ParticleSystem* ps = part_system(system);
  if (!ps || emitter < 0 || emitter >= static_cast<int>(ps->emitters.size())) return;
  Emitter& e = ps->emitters[static_cast<std::size_t>(emitter)];
  // Sorting the corners keeps the half widths in part_emitter_burst() from going negative.
  e.x1 = std::min(x1, x2);
  e.x2 = std::max(x1, x2);
  e.y1 = std::min(y1, y2);
  e.y2 = std::max(y1, y2);
  e.shape = shape;
  e.dist = dist;
}

// Rolls one particle's starting values from its type's ranges. The order of the draws matters:
// moving, adding or dropping one changes everything that follows from the same seed.
void World::emit_particle(ParticleSystem& ps, int type, double x, double y) {
  if (type < 0 || type >= static_cast<int>(impl_->types.size())) return;
  const ParticleType& t = impl_->types[static_cast<std::size_t>(type)];
  Particle p;
  p.type = type;
  p.x = x;
  p.y = y;
  p.size = rng_.random_range(t.size_min, t.size_max);
  p.speed = rng_.random_range(t.speed_min, t.speed_max);
  p.dir = rng_.random_range(t.dir_min, t.dir_max);
  p.angle = rng_.random_range(t.orient_min, t.orient_max);
  // The pull is worked out once as a vector, so the particle keeps it even if the type's gravity
  // changes later.
  if (t.grav_amount != 0) {
    p.grav_x = lengthdir_x(t.grav_amount, t.grav_dir);
    p.grav_y = lengthdir_y(t.grav_amount, t.grav_dir);
  }
  // The two limits may come in either order.
  p.life = static_cast<int>(rng_.irandom_range(std::min(t.life_min, t.life_max),
                                               std::max(t.life_min, t.life_max)));
  // Drawn only for types that wiggle, so the others don't use up a random number.
  if (t.speed_wiggle != 0 || t.dir_wiggle != 0 || t.size_wiggle != 0) p.wiggle_phase = rng_.random(1.0);
  // At least one frame, so the particle survives its first update and is drawn once.
  if (p.life < 1) p.life = 1;
  ps.particles.push_back(p);
}

// Scatters `count` particles over an emitter's region. Each point is chosen as (u, v) in -1..1 and
// then stretched by the half extents around the region's centre. An unknown system or emitter does
// nothing.
void World::part_emitter_burst(int system, int emitter, int type, int count) {
  ParticleSystem* ps = part_system(system);
  if (!ps || emitter < 0 || emitter >= static_cast<int>(ps->emitters.size())) return;
  // A copy, so the region stays fixed for the whole burst.
  const Emitter e = ps->emitters[static_cast<std::size_t>(emitter)];
  const double cx = (e.x1 + e.x2) / 2, cy = (e.y1 + e.y2) / 2;
  const double rx = (e.x2 - e.x1) / 2, ry = (e.y2 - e.y1) / 2;
  const bool gauss = e.dist == Distribution::Gaussian;
  // One coordinate in [-1, 1]: even, or Gaussian (three deviations to the edge) held inside.
  auto unit = [&]() {
    if (!gauss) return rng_.random_range(-1.0, 1.0);
    return std::clamp(rng_.gaussian() / 3.0, -1.0, 1.0);
  };
  for (int n = 0; n < count; ++n) {
    double u = 0, v = 0;
    if (rx == 0 || ry == 0) {
      // A line (or a point): spread along it.
      u = rx == 0 ? 0 : unit();
      v = ry == 0 ? 0 : unit();
    } else if (e.shape == RegionShape::Rectangle) {
      u = unit();
      v = unit();
    } else if (!gauss) {
      // The square root spreads the points evenly over the area. The inner half of the radius
      // holds a quarter of the disc, and a draw of 0.25 gives exactly r = 0.5.
      const double r = std::sqrt(rng_.random(1.0));
      const double a = rng_.random(360.0);
      u = r * dcos(a);
      v = r * dsin(a);
    } else {
      u = rng_.gaussian() / 3.0;
      v = rng_.gaussian() / 3.0;
      // Points beyond the edge are pulled straight back onto the rim; clamping u and v one by one
      // would leave points in the corners outside the ellipse.
      const double d = std::hypot(u, v);
      if (d > 1) {
        u /= d;
        v /= d;
      }
    }
    emit_particle(*ps, type, cx + u * rx, cy + v * ry);
  }
}

void World::part_particles_create(int system, double x, double y, int type, int count) {
  ParticleSystem* ps = part_system(system);
  if (!ps) return;
  for (int n = 0; n < count; ++n) emit_particle(*ps, type, x, y);
}

int World::particle_count(int system) const {
  auto it = impl_->systems.find(system);
  return it == impl_->systems.end() ? 0 : static_cast<int>(it->second.particles.size());
}

// ---- paths ----

namespace {
// Looks an id up on its own side of kFirstRuntimePath. Gives null when it is unknown there.
const PathInfo* find_path(const AssetTable& assets, const std::map<int, PathInfo>& paths, int id) {
  if (id >= kFirstRuntimePath) {
    auto it = paths.find(id);
    return it == paths.end() ? nullptr : &it->second;
  }
  if (id >= 0 && id < assets.path_count()) return &assets.path(id);
  return nullptr;
}
}  // namespace

// Ids only count up, so the id of a deleted path is not given to a new one.
int World::path_add() {
  const int id = impl_->next_path++;
  impl_->paths[id] = PathInfo{};
  return id;
}

void World::path_add_point(int path, double x, double y, double speed) {
  // Searches the runtime paths alone, so paths of the asset table can't be changed; other ids are
  // ignored.
  auto it = impl_->paths.find(path);
  if (it != impl_->paths.end()) it->second.points.push_back(PathPoint{x, y, speed});
}

void World::path_delete(int path) { impl_->paths.erase(path); }

bool World::path_exists(int path) const { return find_path(assets_, impl_->paths, path) != nullptr; }

int World::path_point_count(int path) const {
  const PathInfo* p = find_path(assets_, impl_->paths, path);
  return p ? static_cast<int>(p->points.size()) : 0;
}

double World::path_point_x(int path, int n) const {
  const PathInfo* p = find_path(assets_, impl_->paths, path);
  // An unknown path or an index outside it reads as 0, which can't be told from a real coordinate
  // of 0. path_point_count() gives the valid range.
  if (!p || n < 0 || n >= static_cast<int>(p->points.size())) return 0;
  return p->points[static_cast<std::size_t>(n)].x;
}

double World::path_point_y(int path, int n) const {
  const PathInfo* p = find_path(assets_, impl_->paths, path);
  if (!p || n < 0 || n >= static_cast<int>(p->points.size())) return 0;
  return p->points[static_cast<std::size_t>(n)].y;
}

// Sums the straight pieces between points and, for a closed path, the piece back to the start.
// Four corners of a square of side 10 give 30 when open and 40 when closed; fewer than two points
// give 0.
double World::path_length(int path) const {
  const PathInfo* p = find_path(assets_, impl_->paths, path);
  if (!p || p->points.size() < 2) return 0;
  double len = 0;
  for (std::size_t i = 1; i < p->points.size(); ++i)
    len += point_distance(p->points[i - 1].x, p->points[i - 1].y, p->points[i].x, p->points[i].y);
  if (p->closed)
    len += point_distance(p->points.back().x, p->points.back().y, p->points.front().x,
                          p->points.front().y);
  return len;
}

// Only asset paths have names to look up; an unknown name gives -1.
int World::path_by_name(const std::string& name) const { return assets_.path_id(name); }

}  // namespace rt
