// Numbers to text and back, and the degree helpers.
#include "rt/num.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rt {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;
}  // namespace

// Values within kEpsilon of a whole number print without decimals, others with two: 3 gives "3"
// and 2.5 gives "2.50".
std::string num_to_text(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  const double whole = std::round(v);
  // The largest double has 309 digits before the point, so sign, point and two decimals fit.
  char buf[400];
  if (std::fabs(v - whole) <= kEpsilon) {
    if (whole == 0) return "0";  // also -0 and tiny rounding residue
    auto res = std::to_chars(buf, buf + sizeof buf, whole, std::chars_format::fixed, 0);
    return std::string(buf, res.ptr);
  }
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  std::string s(buf, res.ptr);
  if (s == "-0.00") return "0.00";
  return s;
}

std::optional<double> text_to_num(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  bool negative = false;
  // The sign is taken off by hand because from_chars refuses a leading '+'. A second sign then
  // fails the digit scan.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // digits [ '.' digits ], at least one digit in all; nothing else.
  std::size_t i = 0, digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') { ++i; ++digits; }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { ++i; ++digits; }
  }
  // So "5.", ".5" and "-3.5" pass, while "", "." and "1e3" are refused.
  if (digits == 0 || i != s.size()) return std::nullopt;
  double v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return negative ? -v : v;
}

std::optional<unsigned long long> whole_from_text(std::string_view s, unsigned long long limit) {
  if (s.empty()) return std::nullopt;
  unsigned long long v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<unsigned long long>(c - '0');
    // Tests before multiplying, so v can't overflow. With limit 255, "256" arrives at v = 25, d =
    // 6, and 25 > (255 - 6) / 10 = 24 refuses it; "255" passes with 25 against 25.
    if (d > limit || v > (limit - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

double dcos(double deg) {
  const double r = std::cos(deg * kRad);
  // Cuts rounding residue to an exact 0, so motion along one axis doesn't creep along the other.
  return std::fabs(r) < kEpsilon ? 0.0 : r;
}

double dsin(double deg) {
  const double r = std::sin(deg * kRad);
  return std::fabs(r) < kEpsilon ? 0.0 : r;
}

// Degrees in [0, 360), counterclockwise with y pointing down: from (0, 0) to (0, -1) is 90. Equal
// points give 0.
double point_direction(double x1, double y1, double x2, double y2) {
  if (x1 == x2 && y1 == y2) return 0;
  double d = std::atan2(-(y2 - y1), x2 - x1) / kRad;
  if (d < 0) d += 360;
  // A tiny negative angle plus 360 can round to 360 itself, which must read as 0.
  if (d >= 360) d -= 360;
  return d;
}

double point_distance(double x1, double y1, double x2, double y2) {
  return std::hypot(x2 - x1, y2 - y1);
}

// The signed turn from b to a, in (-180, 180]: for 10 and 350 the remainder is -340, and adding
// 360 gives 20.
double angle_difference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

double lengthdir_x(double len, double deg) { return len * dcos(deg); }
// Negated because y grows downwards while angles grow counterclockwise.
double lengthdir_y(double len, double deg) { return -len * dsin(deg); }

}  // namespace rt
