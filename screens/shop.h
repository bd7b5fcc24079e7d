// The upgrade shop, room `upgrade`: the controller `upgrading` draws five rows of four
// steps with their prices, the candy total and the energy bar, and makes one buy button
// `up4` per row; `but_upgrade` goes back to the main menu. A bought step is saved at once.
#pragma once
#include <array>

#include "core/game.h"
#include "core/general.h"
#include "rt/world.h"
#include "screens/buttons.h"

namespace game {

namespace shop {
inline constexpr int kRows = 5;
inline constexpr int kSteps = 4;                    // a row with this many steps is complete
inline constexpr double kRowY0 = 183;               // row 1
inline constexpr double kRowGap = 115;              // between rows
inline constexpr double kButtonX = 950;             // the buy buttons
inline constexpr double kCostX = 120, kCostY = 60;  // where the floating cost text starts
inline constexpr double kEnergyPerStep = 2;         // row 1: energy and cap per step

// The y of row r (1 ... 5).
constexpr double row_y(int row) { return kRowY0 + kRowGap * (row - 1); }
}  // namespace shop

// The price of the next step of row `row` (1 ... 5) with `steps` bought (0 ... 3): row 2
// 800 + 1400 n, the others 400 + 700 n. A complete row, or an unknown one, has no price: 0.
double upgrade_price(int row, double steps);

// The steps field of row `row` (1 ... 5) of `general`: upgr1 ... upgr5.
double& upgrade_steps(General& g, int row);

// `upgrading`: the shop controller. `cost1` ... `cost5` are the rows' next prices.
class Upgrading : public rt::Instance {
 public:
  double cost1 = 0, cost2 = 0, cost3 = 0, cost4 = 0, cost5 = 0;
  double& cost(int row);

  void on_create() override;
  void on_draw() override;

  // Buys the next step of `row` at the price in the table: refused, with nothing changed,
  // when the row is complete or the candies do not reach the price. True when bought.
  bool buy(int row);
};

// `up4`: the buy button of one row.
class Up4 : public FadeButton {
 public:
  Up4() : FadeButton(Rule::PressOnIt) {}
  double set = 0;  // its row, 1 ... 5, given by `upgrading` right after the creation

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  // Writes the row's price into the table and hides the button for good once the row is
  // complete.
  void refresh();

 protected:
  void act() override;
  bool takes_release() const override;
};

// `but_upgrade`: back to `menu2`, centred on its own placed position.
class ButUpgrade : public ScreenButton {
 protected:
  void act() override;
};

// The placed instances, the backdrop and the view of the room `upgrade`.
void fill_shop_room(rt::RoomDef& room);

}  // namespace game
