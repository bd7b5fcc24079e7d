// The upgrade shop: prices by row and step, purchases and their refusals, what a purchase
// saves and in which order, and what the shop draws in the frame of a purchase.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include "core/play.h"
#include "screens/shop.h"
#include "tests/game/screens_fixture.h"

namespace {

using screens_test::Screens;
using Layer = rt::HeadlessRenderer::Layer;
using core_test::Written;

// Checks the upgrade shop from its price table to the save file. The Shop helper enters the room
// with a chosen candy total and steps per row, and its lookups find buttons, texts and sprites by
// their exact place in the last drawn frame. Most tests then tap a row's button and compare the
// game state, the writes in their order, the sounds and the drawing of that same frame. Refused
// purchases are checked just as closely: they must leave the total, the steps and the save
// untouched.
constexpr double kButtonX = 950;
// Rows count from 1 and stand 115 pixels apart, so row 3 lies at 183 + 230 = 413.
double row_y(int row) { return 183 + 115.0 * (row - 1); }

// Holds a running game in the shop room together with the lookups the tests share.
struct Shop {
  Screens s;
  // Enters the shop with these candies and steps (rows 1 ... 5).
  explicit Shop(double candys, std::vector<double> steps = {0, 0, 0, 0, 0}) {
    // The values are set during the entry, before the room makes its buttons, so a row that starts
    // complete has its button hidden from the outset.
    s.enter("upgrade", [candys, steps](game::General& g) {
      g.candys = candys;
      // Reads steps at row - 1 for all five rows, so a caller that passes its own list must give
      // five entries.
      for (int row = 1; row <= 5; ++row) game::upgrade_steps(g, row) = steps[row - 1];
      // The energy cap must agree with the first row's steps: none give 20, four give 28. The
      // reserve starts full.
      g.maxenergy = 20 + 2 * g.upgr1;
      g.energy = g.maxenergy;
    });
  }
  game::Upgrading& shop() { return *s.first<game::Upgrading>("upgrading"); }
  // Finds the button by the row number in its set field and returns nullptr when no button carries
  // it, so tests check the result before using it.
  game::Up4* button(int row) {
    for (rt::Instance* i : s.w().all("up4")) {
      auto* b = dynamic_cast<game::Up4*>(i);
      if (b && b->set == row) return b;
    }
    return nullptr;
  }
  void tap_row(int row) { s.tap(kButtonX, row_y(row)); }
  // The texts drawn in the fill colour at (x, y) in the last frame.
  std::vector<std::string> filled_at(double x, double y) {
    // The colour test drops copies drawn in any other colour, and exact comparison works because
    // the expected places are whole numbers.
    std::vector<std::string> out;
    for (const rt::DrawCmd& c : s.drawn(Layer::Room, rt::CmdType::Text))
      if (c.x == x && c.y == y && c.color == game::kFillColor) out.push_back(c.text);
    return out;
  }
  std::vector<rt::DrawCmd> sprites_on_row(const std::string& name, int row) {
    // Keeps the order of drawing, which the layout test relies on when it compares x positions.
    std::vector<rt::DrawCmd> out;
    for (const rt::DrawCmd& c : s.drawn_sprite(Layer::Room, name))
      if (c.y == row_y(row)) out.push_back(c);
    return out;
  }
  std::string price_shown(int row) {
    const auto t = filled_at(750, row_y(row) - 19);
    // Any count other than one comes back as a note such as "(2 texts)", which can match no price
    // and shows up in the failure message.
    return t.size() == 1 ? t[0] : "(" + std::to_string(t.size()) + " texts)";
  }
};

// ---- prices ----

TEST(ShopPrice, EveryRowAndStep) {
  // A step costs 400 plus 700 for each one already bought, and the second row costs double.
  struct Case {
    int row;
    double prices[4];  // with 0, 1, 2, 3 steps bought
  };
  const Case cases[] = {
      {1, {400, 1100, 1800, 2500}}, {2, {800, 2200, 3600, 5000}}, {3, {400, 1100, 1800, 2500}},
      {4, {400, 1100, 1800, 2500}}, {5, {400, 1100, 1800, 2500}},
  };
  double all = 0;
  for (const Case& c : cases) {
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ(game::upgrade_price(c.row, n), c.prices[n]) << "row " << c.row << " steps " << n;
      all += c.prices[n];
    }
    EXPECT_EQ(game::upgrade_price(c.row, 4), 0) << "a complete row has no price";
  }
  // Four rows at 5800 each make 23200, and the second row adds 11600. This is the total that buys
  // the whole shop.
  EXPECT_EQ(all, 34800);
}

TEST(ShopPrice, TheTableAndTheDrawingFollowTheStepsOfEachRow) {
  for (int n = 0; n <= 4; ++n) {
    Shop t(0, {double(n), double(n), double(n), double(n), double(n)});
    t.s.run();
    for (int row = 1; row <= 5; ++row) {
      SCOPED_TRACE("row " + std::to_string(row) + " steps " + std::to_string(n));
      EXPECT_EQ(t.shop().cost(row), game::upgrade_price(row, n));
      // A complete row shows a dash, not its price of 0.
      EXPECT_EQ(t.price_shown(row), n == 4 ? "-" : rt::num_to_text(game::upgrade_price(row, n)));
      EXPECT_EQ(t.sprites_on_row("up2_s", row).size(), 4u);
      EXPECT_EQ(t.sprites_on_row("up3_s", row).size(), static_cast<size_t>(n));
      ASSERT_NE(t.button(row), nullptr);
      EXPECT_EQ(t.button(row)->visible, n < 4);
    }
  }
}

TEST(ShopLayout, RowsIconsStepsAndButtonsStandAtTheirPlaces) {
  // Two steps in the first row give the check of the filled steps more than one position to
  // compare.
  Shop t(0, {2, 0, 0, 0, 0});
  t.s.run();
  for (int row = 1; row <= 5; ++row) {
    const auto* b = t.button(row);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 950);
    EXPECT_EQ(b->y, row_y(row));
    const auto icon = t.sprites_on_row("up1_s", row);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].x, 60);
    EXPECT_EQ(icon[0].frame, row - 1);
    const auto slots = t.sprites_on_row("up2_s", row);
    std::vector<double> xs;
    for (const auto& c : slots) xs.push_back(c.x);
    // The empty slots are drawn from right to left, 134 pixels apart, while the filled steps below
    // run from left to right.
    EXPECT_EQ(xs, (std::vector<double>{588, 454, 320, 186}));
  }
  // Filled steps over the slots from the left.
  const auto filled = t.sprites_on_row("up3_s", 1);
  ASSERT_EQ(filled.size(), 2u);
  EXPECT_EQ(filled[0].x, 186);
  EXPECT_EQ(filled[1].x, 320);
  EXPECT_EQ(t.s.w().count("up4"), 5);
}

TEST(ShopLayout, TheCandyIconMovesTenPixelsRightPerDigitOfTheTotal) {
  // The icon stands at 260 plus 10 per digit: "0" gives 270, "1100" gives 300 and "34800" gives
  // 310.
  for (const auto& [candys, x] : {std::pair{0.0, 270.0}, std::pair{1100.0, 300.0}, std::pair{34800.0, 310.0}}) {
    Shop t(candys);
    t.s.run();
    bool found = false;
    for (const auto& c : t.s.drawn_sprite(Layer::Room, "score1_s"))
      if (c.y == 60 && c.xscale == 1) found = found || c.x == x;
    EXPECT_TRUE(found) << candys;
    EXPECT_EQ(t.filled_at(120, 40), (std::vector<std::string>{rt::num_to_text(candys)}));
  }
}

// ---- purchases ----

TEST(ShopBuy, ExactlyThePriceBuysAndLeavesNothing) {
  // With one step bought the third row costs 1100, exactly the total, so this fails if the shop
  // asks for more candies than the price.
  Shop t(1100, {0, 0, 1, 0, 0});
  t.s.run(3);
  t.tap_row(3);
  game::General& g = t.s.general();
  EXPECT_EQ(g.candys, 0);
  EXPECT_EQ(g.upgr3, 2);
  EXPECT_EQ(t.s.plays("shop_so"), 1);
  EXPECT_EQ(t.s.clicks(), 0) << "the buy button plays no click";
  // The floating cost starts just under the total; the frame already shows the new state.
  auto* cost = t.s.first<game::FloatText>("minusing");
  ASSERT_NE(cost, nullptr);
  EXPECT_EQ(cost->monet, 1100);
  EXPECT_EQ(cost->x, 120);
  EXPECT_EQ(cost->y, 60 + 4) << "it has stepped once since";
  EXPECT_EQ(t.filled_at(120, 40), (std::vector<std::string>{"0"}));
  EXPECT_EQ(t.price_shown(3), "1800");
  EXPECT_EQ(t.sprites_on_row("up3_s", 3).size(), 2u);
  // Nothing else changed.
  EXPECT_EQ(g.upgr1 + g.upgr2 + g.upgr4 + g.upgr5, 0);
}

TEST(ShopBuy, APressAndAReleaseOverTheButtonInSeparateFramesBuy) {
  Shop t(400);
  t.s.run();
  t.s.press(kButtonX, row_y(5));
  // Frame 1 shows the button held down. The purchase waits for the release.
  EXPECT_EQ(t.button(5)->frame, 1);
  t.s.release(kButtonX, row_y(5));
  EXPECT_EQ(t.button(5)->frame, 0);
  EXPECT_EQ(t.s.general().upgr5, 1);
}

TEST(ShopBuy, APressThatBeganOutsideTheButtonBuysNothing) {
  Shop t(5000);
  t.s.run();
  t.s.press(kButtonX, 40);
  t.s.drag(kButtonX, row_y(2));
  t.s.release(kButtonX, row_y(2));
  EXPECT_EQ(t.s.general().upgr2, 0);
  EXPECT_EQ(t.s.general().candys, 5000);
  EXPECT_TRUE(t.s.writes.empty());
}

TEST(ShopBuy, TooFewCandiesChangeNothingShowNothingAndWriteNothing) {
  // The second row's next step costs 2200, so the total is a single candy short.
  Shop t(2199, {0, 1, 0, 0, 0});
  t.s.run();
  t.tap_row(2);
  t.s.run();
  const game::General& g = t.s.general();
  EXPECT_EQ(g.candys, 2199);
  EXPECT_EQ(g.upgr2, 1);
  EXPECT_EQ(t.s.w().count("minusing"), 0);
  EXPECT_EQ(t.s.plays("shop_so"), 0);
  EXPECT_TRUE(t.s.writes.empty());
  // The file has not been created at all, so neither entering the shop nor the refusal saves
  // anything.
  EXPECT_FALSE(std::filesystem::exists(t.s.dir() + "/info.ini"));
  EXPECT_EQ(t.price_shown(2), "2200");
  EXPECT_TRUE(t.button(2)->visible);
}

TEST(ShopBuy, TheFourthStepShowsTheDashFourStepsAndHidesItsButtonInTheSameFrame) {
  // The last step of the second row costs 5000, which uses up the whole total.
  Shop t(5000, {0, 3, 0, 0, 0});
  t.s.run();
  t.tap_row(2);
  EXPECT_EQ(t.s.general().upgr2, 4);
  EXPECT_EQ(t.s.general().candys, 0);
  EXPECT_FALSE(t.button(2)->visible);
  EXPECT_EQ(t.price_shown(2), "-");
  EXPECT_EQ(t.sprites_on_row("up3_s", 2).size(), 4u);
  EXPECT_EQ(t.s.drawn_sprite(Layer::Room, "up4_s").size(), 4u) << "the other rows' buttons";
  // It stays hidden, and further taps buy nothing.
  t.s.general().candys = 100000;
  t.tap_row(2);
  t.s.run(5);
  EXPECT_FALSE(t.button(2)->visible);
  EXPECT_EQ(t.s.general().upgr2, 4);
  EXPECT_EQ(t.s.general().candys, 100000);
}

TEST(ShopBuy, ACompleteRowSellsNothingEvenInTheRoomsFirstFrame) {
  // No frame is run before the checks, so the buttons must be hidden by their creation and not by
  // a later step.
  Shop t(100000, {4, 4, 4, 4, 4});
  for (int row = 1; row <= 5; ++row) {
    ASSERT_NE(t.button(row), nullptr);
    EXPECT_FALSE(t.button(row)->visible) << "hidden from its creation, row " << row;
  }
  t.tap_row(4);  // frame 1: the first input the room sees
  const game::General& g = t.s.general();
  EXPECT_EQ(g.upgr4, 4);
  EXPECT_EQ(g.candys, 100000);
  // 20 plus 2 for each of the four steps: the refused tap in another row has not moved the cap.
  EXPECT_EQ(g.maxenergy, 28);
  EXPECT_TRUE(t.s.writes.empty());
  EXPECT_EQ(t.s.plays("shop_so"), 0);
  EXPECT_EQ(t.s.w().count("minusing"), 0);
}

TEST(ShopBuy, ACompleteRowRefusesEvenWhenItsButtonIsShown) {
  Shop t(100000, {0, 0, 0, 0, 4});
  t.s.run();
  t.button(5)->visible = true;  // as it would stand in the first frame without the guard
  // The refusal must come from buy itself, since the button is now visible and no longer stands in
  // the way.
  EXPECT_FALSE(t.shop().buy(5));
  t.tap_row(5);
  EXPECT_EQ(t.s.general().upgr5, 4);
  EXPECT_EQ(t.s.general().candys, 100000);
  EXPECT_TRUE(t.s.writes.empty());
}

TEST(ShopBuy, TheFirstRowRaisesTheEnergyAndItsCapByTwoAtOnce) {
  Shop t(400);
  t.s.run();
  EXPECT_EQ(t.s.general().energy, 20);
  t.tap_row(1);
  const game::General& g = t.s.general();
  EXPECT_EQ(g.upgr1, 1);
  EXPECT_EQ(g.maxenergy, 22);
  EXPECT_EQ(g.energy, 22);
  // The reserve and the cap are drawn as one text, already raised in the frame of the purchase.
  EXPECT_EQ(t.filled_at(980, 55), (std::vector<std::string>{"22  22"}));
  // The energy and the cap are not the shop's to save.
  EXPECT_EQ(t.s.writes, (std::vector<Written>{{"upgrade", "upgr1", "1"}, {"main", "candys", "0"}}));
}

TEST(ShopBuy, OtherRowsLeaveTheEnergyAlone) {
  // The four first steps cost 800 + 3 * 400 = 2000, so every tap in the loop can be paid for.
  Shop t(10000);
  t.s.run();
  for (int row = 2; row <= 5; ++row) t.tap_row(row);
  EXPECT_EQ(t.s.general().maxenergy, 20);
  EXPECT_EQ(t.s.general().energy, 20);
}

// ---- the save file ----

TEST(ShopSave, EachPurchaseWritesItsRowsKeyThenTheCandyTotal) {
  // The total runs from 3000 to 1900 and then 1500. The third tap would need 1800, so it must add
  // no write.
  Shop t(3000, {0, 0, 1, 0, 0});
  t.s.run();
  t.tap_row(3);  // 1100
  t.tap_row(4);  // 400
  t.tap_row(3);  // 1800: 300 short
  EXPECT_EQ(t.s.writes, (std::vector<Written>{{"upgrade", "upgr3", "2"},
                                              {"main", "candys", "1900"},
                                              {"upgrade", "upgr4", "1"},
                                              {"main", "candys", "1500"}}));
  // A fresh file: its sections and keys in the order they were first written.
  std::vector<std::string> lines;
  std::string line;
  // The added newline closes the last line, which would otherwise never reach the list if the file
  // does not end in one.
  for (char ch : t.s.save_text() + "\n") {
    if (ch != '\n') {
      // Spaces and carriage returns are dropped, so only the order and content of the lines are
      // compared.
      if (ch != ' ' && ch != '\r') line += ch;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
  }
  // The candy total was written twice but appears once with its latest value, and upgr4 joins the
  // section that upgr3 opened.
  EXPECT_EQ(lines, (std::vector<std::string>{"[upgrade]", "upgr3=2", "upgr4=1", "[main]", "candys=1500"}));
}

// ---- back ----

TEST(ShopBack, TheBackButtonGoesToTheMainMenuWithTheClick) {
  Shop t(0);
  t.s.run();
  auto* back = t.s.first<game::ButUpgrade>("but_upgrade");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->xx, back->x);
  EXPECT_EQ(back->yy, back->y);
  // The tap goes to the stored place xx, yy, which the checks above have shown to be where the
  // button stands.
  t.s.tap(back->xx, back->yy);
  EXPECT_EQ(t.s.clicks(), 1);
  EXPECT_EQ(t.s.w().room_name(), "menu2");
}

}  // namespace
