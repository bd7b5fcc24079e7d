// Numbers, text, comparisons, random numbers, date-times and key names.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "rt/datetime.h"
#include "rt/num.h"
#include "rt/random.h"
#include "rt/services.h"

namespace {

using namespace rt;

TEST(NumToText, Table) {
  struct Case { double v; const char* text; };
  // Values within rounding of a whole number are written without decimals, all others with exactly
  // two. The last entry gives 101.00 because the double nearest to 101.005 lies slightly below it.
  const Case cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {5, "5"},
      {-3, "-3"},
      {2.5, "2.50"},
      {1.0 / 3.0, "0.33"},
      {2.0 / 3.0, "0.67"},
      {-2.25, "-2.25"},
      {1e20, "100000000000000000000"},
      {-1e15, "-1000000000000000"},
      {0.1 + 0.2, "0.30"},
      {20 * 0.05 + 0.0, "1"},        // within rounding of a whole number
      {1.0000000000000002, "1"},
      {2.999, "3.00"},               // not whole, two decimals
      {-0.001, "0.00"},              // no "-0.00"
      {101.005, "101.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(num_to_text(c.v), c.text) << c.v;
}

// Counters that grow by tenths land on 0.9999999999999999 after ten steps, which must read as 1
// and not as 1.00.
TEST(NumToText, StepsOfATenthGiveWholeText) {
  double v = 0;
  for (int i = 0; i < 10; ++i) v += 0.1;
  EXPECT_NE(v, 1.0);  // the floating-point sum is not exactly 1 ...
  EXPECT_EQ(num_to_text(v), "1");  // ... but is written as one
}

TEST(TextToNum, Table) {
  struct Case { const char* text; std::optional<double> v; };
  // White space around the number is ignored, but everything between must be one plain decimal
  // number. Anything else gives no value, which keeps bad text apart from a real 0.
  const Case cases[] = {
      {"0", 0.0},
      {"42", 42.0},
      {"-3", -3.0},
      {"+7", 7.0},
      {"2.50", 2.5},
      {" 12.5 ", 12.5},
      {"\t100\n", 100.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"00012", 12.0},
      {"100000000000000000000", 1e20},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"1e5", std::nullopt},   // decimal reading only, no exponent
      {"1E5", std::nullopt},
      {"0x10", std::nullopt},
      {"nan", std::nullopt},
      {"NaN", std::nullopt},
      {"inf", std::nullopt},
      {"-infinity", std::nullopt},
      {"--1", std::nullopt},
      {"1.2.3", std::nullopt},
      {"Daily_46000", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = text_to_num(c.text);
    // Stops the test when one side has a value and the other has none, so both may be dereferenced
    // below.
    ASSERT_EQ(got.has_value(), c.v.has_value()) << '"' << c.text << '"';
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.v) << '"' << c.text << '"';
    }
  }
}

TEST(TextToNum, HugeDigitStringsThatOverflowFail) {
  // 400 nines are far above the largest double, about 1.8e308. The reading fails instead of giving
  // infinity.
  EXPECT_FALSE(text_to_num(std::string(400, '9')).has_value());
}

TEST(TextToNum, RoundTripsWholeAndTwoDecimalText) {
  // None of these needs more than two decimals, so the text loses nothing and the same number
  // comes back.
  for (double v : {0.0, 7.0, -12.0, 3.25, 123456789.0, -0.5}) {
    const auto back = text_to_num(num_to_text(v));
    ASSERT_TRUE(back.has_value());
    EXPECT_DOUBLE_EQ(*back, v);
  }
}

// The number of steps of `inc` from `from` until `done` holds.
template <class Done>
int steps_until(double from, double inc, Done done) {
  // The value is built up by repeated addition, so it gathers the same rounding errors as a
  // counter changed once a frame.
  double v = from;
  for (int n = 1; n <= 1000; ++n) {
    v += inc;
    if (done(v)) return n;
  }
  // After 1000 steps the search gives up with -1, which no expected count equals, so a condition
  // that is never met fails the test instead of hanging it.
  return -1;
}

TEST(Compare, RoundingErrorCountsAsEqual) {
  // Ten steps of 0.1 reach 0 and 1 exactly.
  EXPECT_EQ(steps_until(1, -0.1, [](double v) { return le(v, 0); }), 10);
  EXPECT_EQ(steps_until(0, 0.1, [](double v) { return ge(v, 1); }), 10);
  // Fifty steps of 0.02 down from 1 reach 0 in the 50th.
  EXPECT_EQ(steps_until(1, -0.02, [](double v) { return le(v, 0); }), 50);
  // Twenty steps of 0.05 reach 1 in the 20th, and pass it first in the 21st.
  EXPECT_EQ(steps_until(0, 0.05, [](double v) { return ge(v, 1); }), 20);
  // After twenty steps the sum is a tiny amount above 1. gt counts that as equal and needs the
  // next step to 1.05, while the plain comparison below already stops at 20.
  EXPECT_EQ(steps_until(0, 0.05, [](double v) { return gt(v, 1); }), 21);
  // What plain comparison would get wrong.
  EXPECT_EQ(steps_until(0, 0.05, [](double v) { return v > 1; }), 20);
  EXPECT_TRUE(eq(dcos(90), 0));
  // Exact zeros, where the cosine of a rounded half pi would give about 6e-17. This keeps straight
  // movement from drifting sideways.
  EXPECT_EQ(dcos(90), 0.0);
  EXPECT_EQ(dsin(180), 0.0);
  // A difference of 1e-12 is within the tolerance and one of 0.001 is outside it.
  EXPECT_TRUE(lt(1, 1.1) && !lt(1, 1 + 1e-12) && !gt(1 + 1e-12, 1) && ne(1, 1.001));
}

TEST(Degrees, DirectionsAndDifferences) {
  // Angles run anticlockwise from the right, while y grows downward, so a point above the start
  // has a negative y and the direction 90.
  EXPECT_DOUBLE_EQ(point_direction(0, 0, 10, 0), 0);
  EXPECT_DOUBLE_EQ(point_direction(0, 0, 0, -10), 90);  // up on screen
  EXPECT_DOUBLE_EQ(point_direction(0, 0, -10, 0), 180);
  EXPECT_DOUBLE_EQ(point_direction(0, 0, 0, 10), 270);
  EXPECT_DOUBLE_EQ(point_distance(0, 0, 3, 4), 5);
  // The result is the short way round with its sign: 10 - 350 = -340, and a full turn added gives
  // 20.
  EXPECT_DOUBLE_EQ(angle_difference(10, 350), 20);
  EXPECT_DOUBLE_EQ(angle_difference(350, 10), -20);
  EXPECT_DOUBLE_EQ(angle_difference(180, 0), 180);
  EXPECT_DOUBLE_EQ(angle_difference(0, 180), 180);  // folded into (-180, 180]
  EXPECT_DOUBLE_EQ(lengthdir_x(10, 180), -10);
  // Follows the same convention as point_direction: 90 is up, so the y part is negative.
  EXPECT_DOUBLE_EQ(lengthdir_y(10, 90), -10);
  EXPECT_EQ(lengthdir_x(10, 90), 0.0);
}

TEST(Random, WholeDrawsIncludeBothEnds) {
  Random r(7);
  std::set<long long> seen;
  // The seed is fixed, so the run is repeatable, and 4000 draws from four values leave practically
  // no chance of missing one.
  for (int i = 0; i < 4000; ++i) {
    const long long v = r.irandom(3);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<long long>{0, 1, 2, 3}));
  seen.clear();
  // A negative bound turns the range round: the draws run from -2 up to 0, with both ends
  // included.
  for (int i = 0; i < 4000; ++i) seen.insert(r.irandom(-2));
  EXPECT_EQ(seen, (std::set<long long>{-2, -1, 0}));
  seen.clear();
  for (int i = 0; i < 4000; ++i) seen.insert(r.irandom_range(5, 7));
  EXPECT_EQ(seen, (std::set<long long>{5, 6, 7}));
  EXPECT_EQ(r.irandom(0), 0);
}

TEST(Random, WholeDrawsAreEvenlySpread) {
  Random r(11);
  int counts[4] = {};
  const int n = 40000;
  for (int i = 0; i < n; ++i) ++counts[r.irandom(3)];
  // Each value is expected 10000 times, give or take 1000. The natural spread is about 87, so only
  // a real bias fails, such as ends that come up half as often.
  for (int c : counts) EXPECT_NEAR(c, n / 4, n / 40);
}

TEST(Random, RealDrawsStayBelowTheTop) {
  Random r(3);
  double lo = 1e9, hi = -1e9;
  for (int i = 0; i < 20000; ++i) {
    const double v = r.random(2);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    const double w = r.random_range(-1, 1);
    ASSERT_GE(w, -1);
    ASSERT_LT(w, 1);
  }
  EXPECT_GE(lo, 0);
  EXPECT_LT(hi, 2);
  // With 20000 draws over a range of 2, some must come within 0.01 of each end. This shows that
  // the range is filled, not only respected.
  EXPECT_LT(lo, 0.01);
  EXPECT_GT(hi, 1.99);
  // A range of no width gives its one value.
  EXPECT_EQ(r.random_range(4, 4), 4);
}

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const auto x = a.next_u64();
    EXPECT_EQ(x, b.next_u64());
    // Gathers over all draws, since two different seeds may agree now and then but not a hundred
    // times in a row.
    differs |= x != c.next_u64();
  }
  EXPECT_TRUE(differs);
  a.reseed(5);
  b.reseed(5);
  EXPECT_EQ(a.irandom(1000000), b.irandom(1000000));
}

TEST(Random, GaussianIsCentredWithUnitSpread) {
  Random r(9);
  double sum = 0, sq = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double g = r.gaussian();
    ASSERT_TRUE(std::isfinite(g));
    sum += g;
    sq += g * g;
  }
  // The mean of 20000 draws strays by about 0.007 and the mean square by about 0.01, so 0.05
  // leaves ample room for chance.
  EXPECT_NEAR(sum / n, 0, 0.05);
  EXPECT_NEAR(sq / n, 1, 0.05);
}

TEST(DateTime, SerialDaysFromTheEpoch) {
  // Day 0 is 30 December 1899, and the fraction is the time of day: noon on 1 January 1900 is two
  // days and a half later.
  EXPECT_DOUBLE_EQ(make_datetime(1899, 12, 30, 0, 0, 0), 0);
  EXPECT_DOUBLE_EQ(make_datetime(1900, 1, 1, 12, 0, 0), 2.5);
  EXPECT_DOUBLE_EQ(make_datetime(2000, 1, 1, 0, 0, 0), 36526);
  EXPECT_EQ(datetime_iso(make_datetime(2026, 12, 27, 20, 0, 0)), "2026-12-27T20:00:00");
  EXPECT_EQ(datetime_iso(make_datetime(2024, 2, 29, 23, 59, 59)), "2024-02-29T23:59:59");
  // Out-of-range days roll over.
  EXPECT_EQ(datetime_iso(make_datetime(2026, 12, 32, 0, 0, 0)), "2027-01-01T00:00:00");
}

TEST(DateTime, AddingADayKeepsTheWallClockTime) {
  // Across the end of March (a clock change in many places) and a year end.
  for (DateTime start : {make_datetime(2026, 3, 28, 20, 0, 0), make_datetime(2026, 10, 24, 20, 0, 0),
                         make_datetime(2026, 12, 31, 20, 0, 0)}) {
    for (int d = 1; d <= 5; ++d) {
      // A day is added as a whole number of days with no time zone involved, so 20:00 stays 20:00
      // even where local clocks change.
      const CivilTime c = to_civil(date_inc_day(start, d));
      EXPECT_EQ(c.hour, 20);
      EXPECT_EQ(c.minute, 0);
      EXPECT_EQ(c.second, 0);
    }
  }
  // 2026 is not a leap year, so the day after 28 February is 1 March.
  const CivilTime c = to_civil(date_inc_day(make_datetime(2026, 2, 28, 20, 0, 0), 1));
  EXPECT_EQ(c.month, 3);
  EXPECT_EQ(c.day, 1);
  EXPECT_EQ(datetime_iso(date_inc_hour(make_datetime(2026, 5, 1, 23, 0, 0), 2)),
            "2026-05-02T01:00:00");
}

TEST(DateTime, SameDayAndSpans) {
  const DateTime morning = make_datetime(2026, 6, 1, 0, 0, 1);
  const DateTime evening = make_datetime(2026, 6, 1, 23, 59, 59);
  const DateTime next = make_datetime(2026, 6, 2, 0, 0, 0);
  EXPECT_TRUE(date_same_day(morning, evening));
  EXPECT_FALSE(date_same_day(evening, next));
  // A day has 86400 seconds, and one is missing at each end. The tolerance is needed because the
  // times are fractions of days, which cannot hold every second exactly.
  EXPECT_NEAR(date_second_span(morning, evening), 86398, 1e-4);
  EXPECT_NEAR(date_second_span(evening, morning), 86398, 1e-4);  // positive either way
  EXPECT_NEAR(date_second_span(evening, next), 1, 1e-4);
  // Keeps the date and replaces the time of day, even when the new time is later than the old one.
  EXPECT_EQ(datetime_iso(date_today_at(make_datetime(2026, 6, 1, 9, 30, 0), 20, 0, 0)),
            "2026-06-01T20:00:00");
}

TEST(DateTime, CivilTimeRoundsToTheNearestSecond) {
  const DateTime t = make_datetime(2026, 1, 1, 10, 0, 0) + 0.4 / 86400;
  EXPECT_EQ(to_civil(t).second, 0);
  // Six tenths of a second round up to the next one, and the carry runs through minute and hour
  // into the next day. Cutting off instead would give 23:59:59, and no carry would give a second
  // of 60.
  const DateTime u = make_datetime(2026, 1, 1, 23, 59, 59) + 0.6 / 86400;
  EXPECT_EQ(datetime_iso(u), "2026-01-02T00:00:00");
}

TEST(Keys, NamesBothWays) {
  // Each pair is tested in both directions, so the name given for a key must also be read back as
  // that key.
  const std::pair<Key, const char*> names[] = {{Key::Space, "space"}, {Key::Enter, "enter"},
                                               {Key::Ctrl, "ctrl"},   {Key::Shift, "shift"},
                                               {Key::Left, "left"},   {Key::One, "1"}};
  for (auto [k, n] : names) {
    EXPECT_STREQ(key_name(k), n);
    EXPECT_EQ(key_from_name(n), k);
  }
  // Names must match in case, and an unknown or empty name gives no key instead of a default one.
  EXPECT_FALSE(key_from_name("Space").has_value());
  EXPECT_FALSE(key_from_name("").has_value());
}

}  // namespace
