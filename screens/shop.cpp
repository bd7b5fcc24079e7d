/*
 * Sells upgrade steps through a price table that the buttons write and the controller reads. When
 * created, the controller makes one button per row and has it fill in its price; after that each
 * button renews its entry in its own step, and its click ends in the controller's purchase.
 * Candies, steps and energy live in the shared General object, which is looked up for each call,
 * so drawing shows a purchase without being told of it.
 */
#include "screens/shop.h"

#include <memory>
#include <string>

#include "core/play.h"

namespace game {

namespace {

constexpr double kShopDepth = 0;
constexpr double kButtonDepth = -10;

constexpr double kSlotX[shop::kSteps] = {186, 320, 454, 588};  // step slots, left to right
constexpr double kIconX = 60;
constexpr double kPriceX = 750, kPriceDy = -19;
constexpr double kSmallCandyX = 852, kSmallCandyScale = 0.4;
constexpr double kTotalX = 120, kTotalY = 40;
constexpr double kTotalIconX = 260, kTotalIconY = 60, kTotalIconPerChar = 10;

bool valid_row(int row) { return row >= 1 && row <= shop::kRows; }

// At or above the limit, so a count over four is complete too.
bool complete(double steps) { return rt::ge(steps, shop::kSteps); }

Upgrading* find_shop(rt::World& w) { return dynamic_cast<Upgrading*>(w.first("upgrading")); }

void sprite_at(rt::World& w, const char* name, double frame, double x, double y, double scale = 1) {
  const rt::SpriteId s = w.assets().sprite_id(name);
  if (s != rt::kNone) w.draw_sprite_ext(s, frame, x, y, scale, scale, 0, rt::kWhite, 1);
}

}  // namespace

double upgrade_price(int row, double steps) {
  // Here 0 means not for sale rather than free, so a purchase must test for a complete row itself.
  // With two steps bought, row 2 asks 800 + 2800 = 3600 and the others 400 + 1400 = 1800.
  if (!valid_row(row) || complete(steps) || rt::lt(steps, 0)) return 0;
  return row == 2 ? 800 + 1400 * steps : 400 + 700 * steps;
}

// Gives a reference, so a caller's write lands in General. A row outside 1 to 5 falls through to
// upgr5; check it with valid_row first.
double& upgrade_steps(General& g, int row) {
  switch (row) {
    case 1:
      return g.upgr1;
    case 2:
      return g.upgr2;
    case 3:
      return g.upgr3;
    case 4:
      return g.upgr4;
    default:
      return g.upgr5;
  }
}

// ---- upgrading ----

double& Upgrading::cost(int row) {
  switch (row) {
    case 1:
      return cost1;
    case 2:
      return cost2;
    case 3:
      return cost3;
    case 4:
      return cost4;
    default:
      return cost5;
  }
}

void Upgrading::on_create() {
  rt::World& w = world();
  depth = kShopDepth;
  for (int row = 1; row <= shop::kRows; ++row) {
    auto* b = dynamic_cast<Up4*>(w.create("up4", shop::kButtonX, shop::row_y(row)));
    if (!b) continue;
    // Must come before refresh, which ignores a button whose row is still 0.
    b->set = row;
    // The price goes into the table now, and a complete row's button is hidden before the
    // room's first input can reach it.
    b->refresh();
  }
}

bool Upgrading::buy(int row) {
  rt::World& w = world();
  General* g = find_general(w);
  if (!g || !valid_row(row)) return false;
  double& steps = upgrade_steps(*g, row);
  // A copy, so the charge and the floating text show the same number whatever happens to the
  // table. With 1500 candies and one step in row 1 the price is 1100, leaving 400 and two steps.
  const double price = cost(row);
  // A complete row sells nothing, whatever its button shows.
  if (complete(steps) || !rt::ge(g->candys, price)) {
    w.ini().open(kSaveFile);  // looked at, nothing written
    w.ini().close();
    return false;
  }
  g->candys -= price;
  steps += 1;
  if (auto* t = dynamic_cast<FloatText*>(w.create("minusing", shop::kCostX, shop::kCostY))) {
    t->monet = price;
  }
  // Row 1 raises the current energy together with its cap, so the new room arrives filled.
  if (row == 1) {
    g->energy += shop::kEnergyPerStep;
    g->maxenergy += shop::kEnergyPerStep;
  }
  play_sound(w, "shop_so");
  // Comes after the fields have changed, so the save sees the new state.
  save_upgrade(w, row);  // the row's key, then "candys"
  return true;
}

void Upgrading::on_draw() {
  rt::World& w = world();
  General* g = find_general(w);
  if (!g) return;
  w.draw_set_alpha(1);
  w.draw_set_color(rt::kWhite);
  w.draw_set_halign(rt::HAlign::Center);
  const rt::FontId small = w.assets().font_id("newsmall_f");
  for (int row = 1; row <= shop::kRows; ++row) {
    const double y = shop::row_y(row);
    const double steps = upgrade_steps(*g, row);
    for (int i = shop::kSteps - 1; i >= 0; --i) sprite_at(w, "up2_s", 0, kSlotX[i], y);
    // Rows count from 1 and picture frames from 0.
    sprite_at(w, "up1_s", row - 1, kIconX, y);
    w.draw_set_font(small);
    draw_outlined_text(w, kPriceX, y + kPriceDy, complete(steps) ? "-" : rt::num_to_text(cost(row)),
                       2);
    sprite_at(w, "score1_s", 0, kSmallCandyX, y, kSmallCandyScale);
    // Drawn after the empty slots so the marks lie on top. Two steps mark slots 0 and 1; the bound
    // on i keeps the index inside kSlotX for larger counts.
    for (int i = 0; i < shop::kSteps && rt::lt(i, steps); ++i)
      sprite_at(w, "up3_s", 0, kSlotX[i], y);
  }
  const std::string total = rt::num_to_text(g->candys);
  // The icon moves right with the length of the number: "1500" has four characters, so x is 260 +
  // 40 = 300.
  sprite_at(w, "score1_s", 0, kTotalIconX + kTotalIconPerChar * static_cast<double>(total.size()),
            kTotalIconY);
  w.draw_set_font(w.assets().font_id("font0"));
  w.draw_set_halign(rt::HAlign::Center);
  draw_outlined_text(w, kTotalX, kTotalY, total, 3);
  draw_energy_bar(w, g->energy, g->maxenergy);
  w.draw_set_halign(rt::HAlign::Left);
}

// ---- up4 ----

void Up4::on_create() {
  FadeButton::on_create();
  depth = kButtonDepth;
  set = 0;
}

void Up4::refresh() {
  rt::World& w = world();
  General* g = find_general(w);
  Upgrading* shop = find_shop(w);
  if (!g || !shop || !valid_row(static_cast<int>(set))) return;
  const int row = static_cast<int>(set);
  const double steps = upgrade_steps(*g, row);
  shop->cost(row) = upgrade_price(row, steps);
  if (complete(steps)) visible = false;
}

void Up4::on_step() {
  FadeButton::on_step();
  // Repeated each step, so a purchase shows up as a new price, or as a hidden button, without any
  // call from the controller.
  refresh();
}

void Up4::on_draw() {
  if (sprite == rt::kNone) return;
  world().draw_sprite_ext(sprite, frame, x, y, xscale, yscale, 0, rt::kWhite, alpha);
}

// A hidden button must not sell, so it refuses the release.
bool Up4::takes_release() const { return visible; }

void Up4::act() {
  if (Upgrading* shop = find_shop(world())) shop->buy(static_cast<int>(set));
}

// ---- but_upgrade ----

void ButUpgrade::act() { goto_room_named(world(), "menu2"); }

// ---- the room ----

void fill_shop_room(rt::RoomDef& room) {
  room.width = 1280;
  room.height = 720;
  room.view = rt::View{0, 0, 1280, 720};
  room.clear = {38, 24, 64};
  // Emptied first, so a second fill does not place the controller twice.
  room.instances.clear();
  room.instances.push_back({"upgrading", 0, 0});
  room.instances.push_back({"but_upgrade", 1160, 643});
  room.start_code = [](rt::World& w) {
    rt::BackgroundLayer& l = w.backgrounds[0];
    l.image = w.assets().background_id("upgrade_bg");
    l.visible = l.image != rt::kNone;
    l.foreground = false;
    l.x = l.y = 0;
    l.hspeed = l.vspeed = 0;
    l.tile_h = l.tile_v = false;
  };
}

void add_shop_behaviours(Behaviours& b) {
  b["upgrading"].make = [] { return std::make_unique<Upgrading>(); };
  b["up4"].make = [] { return std::make_unique<Up4>(); };
  b["but_upgrade"].make = [] { return std::make_unique<ButUpgrade>(); };
}

}  // namespace game
