// The world: rooms, object kinds, instances and the frame loop.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "rt/assets.h"
#include "rt/draw.h"
#include "rt/num.h"
#include "rt/particles.h"
#include "rt/random.h"
#include "rt/services.h"

namespace rt {

class World;
class Instance;

inline constexpr int kAlarmCount = 12;

// Whom a collision rule or a query names: an object number (a kind's own number, or a
// family's number, which stands for every member), a kind name (standing for its number,
// so a kind that names a family also stands for the members), a family name given to
// World::add_family, or a kind group name.
struct Sel {
  Sel(int number) : number(number) {}  // NOLINT(google-explicit-constructor)
  Sel(const char* name) : name(name) {}  // NOLINT(google-explicit-constructor)
  Sel(std::string name) : name(std::move(name)) {}  // NOLINT(google-explicit-constructor)
  int number = kNone;
  std::string name;
};

// A kind, family or group name that the game asks for again and again (its controller,
// its hero). Each world resolves it on first use and from then on finds it by the number
// the name was given here, without hashing the name; the world also remembers the first
// live instance it names until instances come, go or change activation. Make each one once
// (a constant) and use it with any world.
class Named {
 public:
  explicit Named(std::string name);
  Named(const Named&) = delete;
  Named& operator=(const Named&) = delete;
  const std::string& name() const { return name_; }
  int number() const { return number_; }

 private:
  std::string name_;
  int number_;
};

// One object kind. Instances of a kind are made by `make`; a kind that behaves as another
// simply shares its C++ class and differs in its definition.
struct KindDef {
  int number = kNone;             // place in the object list
  std::string name;
  std::function<std::unique_ptr<Instance>()> make;
  SpriteId sprite = kNone;        // default sprite
  double depth = 0;
  bool visible = true;
  bool persistent = false;
  std::vector<int> families;      // family numbers this kind belongs to (besides its own number)
  std::vector<std::string> groups;  // kind groups
  // Collision rules, in the order they run. Each frame, for every overlapping other
  // instance a rule names, on_collision runs once (rule index, other), the others in
  // creation order; an instance never meets itself.
  std::vector<Sel> collides;
};

// An instance. Game kinds derive from it and override the events they handle.
class Instance {
 public:
  virtual ~Instance() = default;

  // Events. Collision gets the rule's index in KindDef::collides and the other instance.
  virtual void on_create() {}
  virtual void on_destroy() {}
  virtual void on_step() {}
  virtual void on_alarm(int /*index*/) {}
  virtual void on_draw() { draw_self(); }  // default draw: the sprite
  // The interface layer: every visible instance's begin event, then every visible
  // instance's draw event, both in the room's depth order.
  virtual void on_draw_gui_begin() {}
  virtual void on_draw_gui() {}
  virtual void on_collision(int /*rule*/, Instance& /*other*/) {}
  // "On this instance" / "over this instance": the pointer's room position inside the
  // collision box, whether the instance is visible or not; no box, no such events.
  virtual void on_press() {}           // pointer pressed on this instance
  virtual void on_release() {}         // pointer released over this instance
  virtual void on_global_press() {}    // pointer pressed anywhere
  virtual void on_global_release() {}  // pointer released anywhere
  virtual void on_key_press(Key /*key*/) {}
  virtual void on_key_held(Key /*key*/) {}
  virtual void on_animation_end() {}
  virtual void on_room_start() {}
  virtual void on_async(const AsyncEvent& /*e*/) {}

  // Built-in fields. xprevious / yprevious: the position just before the frame's motion
  // is applied (after the step event's own move).
  double x = 0, y = 0, xstart = 0, ystart = 0, xprevious = 0, yprevious = 0;
  SpriteId sprite = kNone;
  SpriteId mask = kNone;  // collision sprite; kNone: the sprite
  double frame = 0, anim_speed = 1;
  double depth = 0;
  bool visible = true;
  bool persistent = false;
  double xscale = 1, yscale = 1, angle = 0;
  double alpha = 1;
  Color blend = kWhite;
  std::array<double, kAlarmCount> alarm{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  double gravity = 0, gravity_direction = 270, friction = 0;

  // Motion: speed and direction, kept in step with the vector hspeed / vspeed.
  double speed() const { return speed_; }
  double direction() const { return direction_; }
  double hspeed() const { return hspeed_; }
  double vspeed() const { return vspeed_; }
  void set_speed(double s);
  void set_direction(double d);
  void set_hspeed(double h);
  void set_vspeed(double v);
  void set_motion(double dir, double spd);  // both at once
  void motion_add(double dir, double spd);  // vector addition, direction re-derived
  void move_towards_point(double tx, double ty, double spd);  // sets the motion

  int id() const { return id_; }
  int kind() const { return kind_; }  // kind number
  const KindDef& def() const { return *def_; }
  const std::string& kind_name() const { return def_->name; }
  bool is_removed() const { return removed_; }
  bool is_active() const { return active_ && !removed_; }
  World& world() const { return *world_; }

  // Collision bounds in room coordinates (axis-aligned bounds of the transformed box).
  struct Box { double l, t, r, b; };
  Box bbox() const;
  Box bbox_at(double px, double py) const;
  bool has_box() const;

  // Drawing helpers.
  void draw_self();
  void destroy();  // runs the destroy event, then removes

 private:
  friend class World;
  Box rotated_box(const SpriteInfo& si, double px, double py) const;
  int id_ = 0;
  int kind_ = kNone;
  const KindDef* def_ = nullptr;
  World* world_ = nullptr;
  bool removed_ = false;
  bool active_ = true;
  double speed_ = 0, direction_ = 0, hspeed_ = 0, vspeed_ = 0;
  std::uint64_t seq_ = 0;  // creation order
  int slot_ = -1;          // place of its kind in the world's kind list
  std::size_t index_ = 0;  // place in the world's instance list
  bool dying_ = false;     // inside its destroy event
};

struct PlacedInstance {
  std::string kind;
  double x = 0, y = 0;
};

struct BackgroundLayer {
  BackgroundId image = kNone;
  bool visible = false;
  bool foreground = false;
  double x = 0, y = 0;
  double hspeed = 0, vspeed = 0;
  bool tile_h = true, tile_v = false;
  Color color = kWhite;  // multiplies the picture's colours
};

struct RoomDef {
  std::string name;
  double width = 1280, height = 720;
  Color clear = kBlack;
  View view;
  std::vector<PlacedInstance> instances;       // created in this order
  std::array<BackgroundLayer, 6> backgrounds{};
  std::function<void(World&)> start_code;      // runs after the placed instances
};

// Receives one line per traced event (room, create, destroy from the runtime; the
// headless services add theirs through World::trace).
using TraceSink = std::function<void(const std::string& line)>;

class World {
 public:
  World(AssetTable& assets, Services services);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- set-up ----
  void add_kind(KindDef def);
  void add_family(int number, std::string name);  // a number that stands for its members
  void add_room(RoomDef room);  // room numbers follow the order of adding
  void set_trace(TraceSink sink) { trace_ = std::move(sink); }
  void trace(const std::string& what);  // emits "F what"
  Settings settings;
  std::string data_dir = ".";
  std::string path_in_data(const std::string& file) const;

  // ---- running ----
  // Enters a room as the first room (frame 0): its placed instances, start code and
  // room-start events. `prelude` runs before the placed instances (used to make a
  // persistent instance before entering a room directly).
  void start(int room, const std::function<void(World&)>& prelude = {});
  // Input for the next frame. Its edges (pressed, released, key presses) act in that one
  // frame only; what is held stays until set again.
  void set_input(const Input& in) { input_ = in; }
  const Input& input() const { return input_; }
  // The pointer in room coordinates (the input's screen position through the view).
  double mouse_x() const;
  double mouse_y() const;
  void step_frame();  // one whole frame, then a pending room change
  long long frame() const { return frame_; }
  bool quit_requested() const { return quit_; }
  void request_quit() { quit_ = true; }

  // ---- rooms ----
  int room() const { return room_; }
  const std::string& room_name() const;
  int room_count() const { return static_cast<int>(rooms_.size()); }
  int room_id(const std::string& name) const;  // kNone when unknown
  const RoomDef& room_def(int id) const { return rooms_.at(static_cast<size_t>(id)); }
  void goto_room(int id);   // takes effect after the frame
  void goto_next_room();
  void restart_room();
  int room_next(int id) const;  // kNone after the last
  View view;
  double room_width() const;
  double room_height() const;
  std::array<BackgroundLayer, 6> backgrounds{};

  // ---- kinds and instances ----
  const KindDef* kind_def(int number) const;
  const KindDef* kind_def(const std::string& name) const;
  int kind_number(const std::string& name) const;  // kNone when unknown
  Instance* create(const std::string& kind, double x, double y);
  Instance* create(int number, double x, double y);
  template <class T>
  T* create_as(const std::string& kind, double x, double y) {
    return static_cast<T*>(create(kind, x, y));
  }
  void destroy(Instance* inst);  // destroy event, then removal
  void remove(Instance* inst);   // removal without the destroy event

  // Live = not removed and active.
  bool exists(const Sel& sel) const;
  // Instance ids start at kFirstInstanceId; a smaller number is read as an object number.
  bool exists(int instance_id) const;
  static constexpr int kFirstInstanceId = 100001;
  int count(const Sel& sel) const;
  Instance* first(const Sel& sel) const;  // the first live one in creation order, or null
  template <class T>
  T* first_as(const Sel& sel) const { return static_cast<T*>(first(sel)); }
  Instance* first(const Named& name) const;
  template <class T>
  T* first_as(const Named& name) const { return static_cast<T*>(first(name)); }
  bool exists(const Named& name) const { return first(name) != nullptr; }
  // The first live instance of `name` for which `pred` holds, in creation order, or null.
  Instance* find(const Named& name, const std::function<bool(const Instance&)>& pred) const;
  std::vector<Instance*> all(const Sel& sel) const;  // live ones in creation order
  // Runs fn once per live member, walking a snapshot; members removed meanwhile are skipped.
  void with(const Sel& sel, const std::function<void(Instance&)>& fn);
  Instance* by_id(int instance_id) const;  // live or not, null when gone
  bool matches(const Instance& inst, const Sel& sel) const;

  // Deactivation.
  void deactivate_all_except(Instance* keep);
  void activate(const Sel& sel);
  void activate_all();

  // Queries.
  // Gap between the collision bounds of `self` and the nearest live instance of sel
  // (0 when overlapping); kFar when none (or self has no box).
  static constexpr double kFar = 1e9;
  double box_distance(const Instance& self, const Sel& sel) const;
  // A live instance of sel whose box covers the point (excluding `except`), or null.
  Instance* instance_at_point(double px, double py, const Sel& sel, const Instance* except = nullptr) const;
  // A live instance of sel overlapping self's box placed at (px, py), or null.
  Instance* place_meeting(const Instance& self, double px, double py, const Sel& sel) const;
  static bool overlap(const Instance::Box& a, const Instance::Box& b);

  // ---- drawing (in room coordinates during the draw, interface coordinates in the GUI) ----
  void draw_set_color(Color c) { color_ = c; }
  Color draw_get_color() const { return color_; }
  void draw_set_alpha(double a) { alpha_ = a; }
  double draw_get_alpha() const { return alpha_; }
  void draw_set_font(FontId f) { font_ = f; }
  void draw_set_halign(HAlign h) { halign_ = h; }
  void draw_sprite(SpriteId s, double frame, double x, double y);
  void draw_sprite_ext(SpriteId s, double frame, double x, double y, double xs, double ys,
                       double angle, Color c, double alpha, Blend blend = Blend::Normal);
  void draw_sprite_stretched(SpriteId s, double frame, double x, double y, double w, double h);
  void draw_rectangle(double x1, double y1, double x2, double y2);  // filled, colour/alpha
  void draw_text(double x, double y, const std::string& text);
  void draw_text_ext(double x, double y, const std::string& text, double xs, double ys,
                     Color c, double alpha);
  void draw_strip(std::vector<Vertex> verts);
  void draw_surface(SurfaceId s, double x, double y, double xs = 1, double ys = 1);
  void effect_ring(double x, double y, double size, Color c);  // expanding ring above instances
  double gui_width() const { return gui_w_; }
  double gui_height() const { return gui_h_; }
  void set_gui_size(double w, double h) { gui_w_ = w; gui_h_ = h; }
  // The renderer; a do-nothing one when the services have none.
  Renderer& gfx() const;
  // Whether draw commands go anywhere (a renderer that keeps them): a draw that takes work
  // to prepare can be left out when not.
  bool drawing() const { return services_.renderer != nullptr && services_.renderer->wants_draws(); }

  // ---- particles ----
  int part_system_create(const Instance* owner, double depth);  // owner null: run-long
  ParticleSystem* part_system(int id);
  int part_type_create();
  ParticleType& part_type(int id);
  int part_emitter_create(int system);
  void part_emitter_region(int system, int emitter, double x1, double x2, double y1, double y2,
                           RegionShape shape, Distribution dist);
  void part_emitter_burst(int system, int emitter, int type, int count);
  void part_particles_create(int system, double x, double y, int type, int count);
  int particle_count(int system) const;
  bool part_system_exists(int id) const;

  // ---- paths ----
  int path_add();  // an empty run-time path
  void path_add_point(int path, double x, double y, double speed);
  void path_delete(int path);
  bool path_exists(int path) const;
  int path_point_count(int path) const;
  double path_point_x(int path, int n) const;
  double path_point_y(int path, int n) const;
  double path_length(int path) const;
  int path_by_name(const std::string& name) const;  // asset path id

  // ---- services and the rest ----
  AssetTable& assets() const { return assets_; }
  const Services& services() const { return services_; }
  // Each is a do-nothing stand-in when the services lack it.
  Audio& audio() const;
  IniStore& ini() const;
  Clock& clock() const;
  Notifications& notifications() const;
  Http& http() const;
  Platform& platform() const;
  Random& rng() { return rng_; }

 private:
  struct Impl;
  void enter_room(int id, const std::function<void(World&)>* prelude);
  void leave_room();
  void phase_alarms();
  void phase_async();
  void phase_input();
  void phase_step();
  void phase_animation();
  void phase_motion();
  void phase_collisions();
  void phase_particles();
  void phase_draw();
  void free_removed();
  void snapshot(std::vector<Instance*>& out) const;    // live instances, creation order
  void draw_order(std::vector<Instance*>& out) const;  // the same by depth
  struct Mask;
  Mask& sel_entry(const Sel& sel) const;
  Mask& named_entry(const Named& name) const;
  Instance* first_in(Mask& mask) const;
  void changed_live() const;
  const std::vector<char>& sel_mask(const Sel& sel) const;
  void fill_number_mask(int number, std::vector<char>& mask) const;
  void fill_name_mask(const std::string& name, std::vector<char>& mask) const;
  void refresh_masks();
  bool sel_has(const Instance& inst, const std::vector<char>& mask) const;
  void send(const DrawCmd& cmd) const;
  void emit_particle(ParticleSystem& ps, int type, double x, double y);
  std::unique_ptr<Impl> impl_;
  AssetTable& assets_;
  Services services_;
  Random rng_;
  std::vector<RoomDef> rooms_;
  int room_ = kNone;
  int pending_room_ = kNone;
  long long frame_ = 0;
  bool quit_ = false;
  Input input_;
  TraceSink trace_;
  Color color_ = kWhite;
  double alpha_ = 1;
  FontId font_ = kNone;
  HAlign halign_ = HAlign::Left;
  double gui_w_ = 1280, gui_h_ = 720;
};

// The collision box, inline: the frame loop asks for it very often.
inline bool Instance::has_box() const {
  const SpriteId s = mask != kNone ? mask : sprite;
  return world_ != nullptr && s >= 0 && s < world_->assets().sprite_count();
}

inline Instance::Box Instance::bbox() const { return bbox_at(x, y); }

inline Instance::Box Instance::bbox_at(double px, double py) const {
  const SpriteId id = mask != kNone ? mask : sprite;
  if (world_ == nullptr || id < 0 || id >= world_->assets().sprite_count()) return {px, py, px, py};
  const SpriteInfo& si = world_->assets().sprite_unchecked(id);
  // Inclusive pixel edges: the right and bottom edge pixels are covered too.
  const double l = (si.bbox_left - si.xorig) * xscale, r = (si.bbox_right + 1 - si.xorig) * xscale;
  const double t = (si.bbox_top - si.yorig) * yscale, b = (si.bbox_bottom + 1 - si.yorig) * yscale;
  if (angle == 0) {
    return {px + (l < r ? l : r), py + (t < b ? t : b), px + (l < r ? r : l), py + (t < b ? b : t)};
  }
  return rotated_box(si, px, py);
}

}  // namespace rt
