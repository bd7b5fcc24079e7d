// Where the level map's fifty buttons stand: two roads across a wide map, the upper one
// left to right (levels 1 to 25), the lower one back from right to left (26 to 50), joined
// by the road running down the map's right edge. The map's picture paints the same road.
//
// The buttons stand in columns 140 pixels apart, 80 in from the room's edges, and the room
// is as wide as the screen plus a whole number of columns: so whichever button the view
// is centred on, and at either end of the scroll, every button is whole on the screen or
// wholly off it. Within a road the heights wave by a few dozen pixels, and the two roads
// lie so far apart that a view never shows both: the buttons on the screen keep to its
// middle band, clear of the counters above and the back and play buttons below.
#pragma once

namespace game::map_layout {

inline constexpr double kRoomW = 3520, kRoomH = 1540;
inline constexpr int kLevels = 50;
inline constexpr int kPerRoad = 25;
inline constexpr double kColumn = 140, kEdge = 80;
// The heights of the buttons along each road, from its start.
inline constexpr double kUpper[kPerRoad] = {458, 483, 478, 450, 431, 443, 473, 485, 466,
                                            438, 433, 458, 483, 478, 450, 431, 443, 473,
                                            485, 466, 438, 433, 458, 483, 478};
inline constexpr double kLower[kPerRoad] = {1170, 1170, 1123, 1084, 1099, 1150, 1178, 1150, 1099,
                                            1084, 1123, 1170, 1170, 1123, 1084, 1099, 1150, 1178,
                                            1150, 1099, 1084, 1123, 1170, 1170, 1123};

struct Point {
  double x, y;
};

// Centre of the button of a level, 1 to 50.
constexpr Point button(int level) {
  const int i = level - 1;
  if (i < kPerRoad) return {kEdge + kColumn * i, kUpper[i]};
  const int k = i - kPerRoad;
  return {kEdge + kColumn * (kPerRoad - 1 - k), kLower[k]};
}

}  // namespace game::map_layout
