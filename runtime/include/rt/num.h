// Numbers as the game sees them: reals compared with a rounding tolerance,
// and the one way numbers turn into text and back.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Two reals that differ by no more than this count as equal.
inline constexpr double kEpsilon = 1e-9;

inline bool eq(double a, double b) { return (a > b ? a - b : b - a) <= kEpsilon; }
inline bool ne(double a, double b) { return !eq(a, b); }
inline bool lt(double a, double b) { return a < b - kEpsilon; }
inline bool gt(double a, double b) { return a > b + kEpsilon; }
inline bool le(double a, double b) { return a <= b + kEpsilon; }
inline bool ge(double a, double b) { return a >= b - kEpsilon; }

// A whole number (within rounding) as its digits, anything else with two decimals;
// never an exponent. -0 prints as "0".
std::string num_to_text(double v);
// Reads a decimal number (optional sign, digits, optional fraction, surrounding blanks
// allowed). Anything else, NaN or infinity: nullopt.
std::optional<double> text_to_num(std::string_view s);
// A whole number 0 .. limit written as plain decimal digits (no sign, no blanks); nullopt
// for anything else, a number above the limit included.
std::optional<unsigned long long> whole_from_text(std::string_view s, unsigned long long limit);

// Degrees helpers: angles counterclockwise from +x as seen on screen, y grows downward.
double dcos(double deg);  // |result| < kEpsilon snaps to 0
double dsin(double deg);
double point_direction(double x1, double y1, double x2, double y2);  // 0..360
double point_distance(double x1, double y1, double x2, double y2);
double angle_difference(double a, double b);  // a - b folded into (-180, 180]
double lengthdir_x(double len, double deg);
double lengthdir_y(double len, double deg);

}  // namespace rt
