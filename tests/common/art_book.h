// The game's whole art book, made once for every test of a binary that looks at it.
#pragma once
#include "core/game.h"
#include "rt/assets.h"

namespace test_art {

inline const rt::AssetTable& book() {
  static const rt::AssetTable t = [] {
    rt::AssetTable a;
    game::install_assets(a);
    return a;
  }();
  return t;
}

}  // namespace test_art
