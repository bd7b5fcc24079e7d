// `lev000`: the stand-alone course on the path asset `demo_path`.
#include "core/objects.h"
#include "core/play.h"
#include "levels/level.h"

namespace game {

void StandAlone::on_create() {
  rt::World& w = world();
  if (w.backgrounds[0].image == rt::kNone) {
    const auto layers = level_backgrounds(w.assets(), 1);
    for (std::size_t i = 0; i < layers.size(); ++i) w.backgrounds[i] = layers[i];
  }
  path = w.path_by_name("demo_path");
  built = path != rt::kNone;
  sp = 25;
  set_layer_speeds();
  alarm[0] = 60;
  dire = 1;
  w.backgrounds[2].vspeed = 0.5;
  // The controller comes first: its speed is ours, and the hero, made after us, takes both.
  Main* m = w.first_as<Main>("main");
  if (!m) m = dynamic_cast<Main*>(w.create("main", kMainX, kMainY));
  if (m) m->sp = sp;
  rast = 1300;
  vsego = 0;
  pth1 = 0;
  pth2 = 1;
  val1 = 0;
  if (built) {
    const int n = w.path_point_count(path);
    for (int i = 0; i < n; ++i) {
      path_x.push_back(w.path_point_x(path, i));
      path_y.push_back(w.path_point_y(path, i));
    }
  }
}

void StandAlone::on_step() {
  rt::World& w = world();
  rast += sp;  // the layers keep the speeds of the creation
  dist = 200;
  if (!rt::gt(rast, 1350)) return;
  if (rt::eq(vsego, 0)) vsego = 1350 + dist;
  if (!rt::ge(rast, vsego)) return;
  double y = 0;
  if (candy_at(vsego, &y)) {
    w.create(obj::candy1, 1350, y);
    val1 += 1;
    if (rt::gt(val1, 3)) {
      if (rt::Instance* top = w.create("wall1", 1350, y - 312)) top->yscale = -1;
      w.create("wall1", 1350, y + 312);
      val1 = 0;
    }
  }
  vsego += dist;
}

}  // namespace game
