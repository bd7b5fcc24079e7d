// Date-times as serial days since 1899-12-30, local wall-clock time.
#include "rt/datetime.h"

#include <cmath>
#include <cstdio>

namespace rt {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long days_from_civil(long long y, unsigned m, unsigned d) {
  // January and February count to the year before, which puts the leap day at the end of a year
  // that starts in March.
  y -= m <= 2;
  // Rounds down for negative years too: year -1 falls in era -1, not 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year. For 30 December the month index is 9: (153 * 9 + 2) / 5 = 275,
  // plus 30 - 1 gives 304.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of days_from_civil: splits off the 400-year era of 146097 days, then the year, the
// March-based month and the day.
void civil_from_days(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// The value is -25569, so serial day 25569 is 1970-01-01.
const long long kEpochOffset = days_from_civil(1899, 12, 30);  // days 1970 -> 1899-12-30
constexpr double kDaySeconds = 86400.0;

// Whole seconds since the serial epoch, rounded.
long long serial_seconds(DateTime t) {
  // NaN and infinities become the epoch itself, since llround has no defined result for them.
  if (!std::isfinite(t)) return 0;
  // Far beyond any calendar in use; keeps the rounding in range.
  constexpr double kLimit = 1e12;
  if (t > kLimit) t = kLimit;
  if (t < -kLimit) t = -kLimit;
  return std::llround(t * kDaySeconds);
}

// Division rounding down, needed before the epoch: second -1 belongs to day -1, where plain
// division would give day 0.
long long floor_div(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

DateTime make_datetime(int year, int month, int day, int hour, int minute, int second) {
  // Months and days out of range roll over the way calendar arithmetic does.
  long long y = year, m = month - 1;
  y += floor_div(m, 12);
  m -= floor_div(m, 12) * 12;
  // The day is added to the first of the month as a plain count, so day 0 is the last day of the
  // month before. Month 14 of 2023 has already become February 2024 here.
  const long long days = days_from_civil(y, static_cast<unsigned>(m + 1), 1) + (day - 1) - kEpochOffset;
  const double secs = hour * 3600.0 + minute * 60.0 + second;
  return static_cast<double>(days) + secs / kDaySeconds;
}

CivilTime to_civil(DateTime t) {
  // Rounding to whole seconds comes before the split, so a time a hair before midnight shows as
  // the next day's 00:00:00 and never as second 60.
  const long long s = serial_seconds(t);
  const long long days = floor_div(s, 86400);
  const long long rest = s - days * 86400;
  CivilTime c;
  civil_from_days(days + kEpochOffset, c.year, c.month, c.day);
  c.hour = static_cast<int>(rest / 3600);
  c.minute = static_cast<int>(rest / 60 % 60);
  c.second = static_cast<int>(rest % 60);
  return c;
}

DateTime date_inc_day(DateTime t, double days) { return t + days; }
DateTime date_inc_hour(DateTime t, double hours) { return t + hours / 24.0; }

// Compares the same rounded seconds that to_civil splits, so both agree on which day a time near
// midnight belongs to.
bool date_same_day(DateTime a, DateTime b) {
  return floor_div(serial_seconds(a), 86400) == floor_div(serial_seconds(b), 86400);
}

double date_second_span(DateTime a, DateTime b) { return std::fabs(a - b) * kDaySeconds; }

DateTime date_today_at(DateTime now, int hour, int minute, int second) {
  const long long days = floor_div(serial_seconds(now), 86400);
  return static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / kDaySeconds;
}

std::string datetime_iso(DateTime t) {
  const CivilTime c = to_civil(t);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                c.minute, c.second);
  return buf;
}

}  // namespace rt
