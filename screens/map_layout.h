// Where the level map's fifty buttons stand: a road that winds across the map in four
// rows, left to right, then back. The map's picture paints the same road.
#pragma once

namespace game::map_layout {

inline constexpr double kRoomW = 2560, kRoomH = 1240;
inline constexpr int kLevels = 50;
inline constexpr int kRows = 4;
inline constexpr int kPerRow[kRows] = {13, 13, 12, 12};
inline constexpr double kRowY[kRows] = {150, 480, 810, 1120};
inline constexpr double kLeft = 200, kRight = 2360;

struct Point {
  double x, y;
};

// Centre of the button of a level, 1 to 50.
constexpr Point button(int level) {
  int row = 0, first = 1;
  while (row < kRows - 1 && level >= first + kPerRow[row]) {
    first += kPerRow[row];
    ++row;
  }
  const int i = level - first;  // place in its row
  const int n = kPerRow[row];
  const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
  const double along = kLeft + (kRight - kLeft) * t;
  const double x = row % 2 == 0 ? along : kLeft + kRight - along;
  // A gentle wave along the row.
  const double wave[4] = {0, -34, 0, 34};
  return {x, kRowY[row] + wave[i % 4]};
}

}  // namespace game::map_layout
