// The pickup drop the runner calls after each candy it lays: every 20 + `ran` candies a
// pickup of the level's tier takes the place of the candy just laid.
#include <algorithm>

#include "core/bonus.h"
#include "levels/level.h"

namespace game {

double drop_gap_range(int tier) {
  if (tier <= 1) return 60;
  if (tier == 2) return 40;
  if (tier == 3) return 30;
  return 25;
}

int drop_slot(const std::array<double, 9>& sila, int tier, double n) {
  tier = std::clamp(tier, 1, static_cast<int>(sila.size()));
  double sum = 0;
  for (int slot = 1; slot < tier; ++slot) {
    sum += sila[static_cast<std::size_t>(slot - 1)];
    if (rt::ge(sum, n)) return slot;
  }
  return tier;
}

void bonus_scr(rt::World& w, LevelObject& lev) {
  // The tiers are 0 ... 9; a tier past the table's end drops as the last one does.
  const int tier = std::min(static_cast<int>(lev.bonuses), static_cast<int>(lev.sila.size()));
  if (tier <= 0) return;
  if (!rt::eq(lev.ddd, 20 + lev.ran)) return;
  lev.ddd = 0;
  lev.ran = static_cast<double>(w.rng().irandom(static_cast<long long>(drop_gap_range(tier))));
  double total = 0;
  for (int i = 0; i < tier; ++i) total += lev.sila[static_cast<std::size_t>(i)];
  const double n = static_cast<double>(w.rng().irandom(static_cast<long long>(total)));
  const int slot = drop_slot(lev.sila, tier, n);
  w.create(kDropKinds[static_cast<std::size_t>(slot - 1)], 1400, lev.yy);
}

}  // namespace game
