// The world's random numbers: xoshiro256** seeded through splitmix64.
#include "rt/random.h"

#include <cmath>
#include <limits>

namespace rt {

namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
  x += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

constexpr double kTwoPi = 6.283185307179586476925286766559;

}  // namespace

void Random::reseed(std::uint64_t seed) {
  std::uint64_t x = seed;
  for (auto& s : s_) s = splitmix64(x);
}

std::uint64_t Random::next_u64() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

// Uniform whole number in 0..bound, bound included, without modulo bias.
static std::uint64_t bounded(Random& r, std::uint64_t bound) {
  if (bound == std::numeric_limits<std::uint64_t>::max()) return r.next_u64();
  const std::uint64_t span = bound + 1;
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                              std::numeric_limits<std::uint64_t>::max() % span;
  std::uint64_t v;
  do {
    v = r.next_u64();
  } while (v >= limit);
  return v % span;
}

long long Random::irandom(long long n) {
  if (n >= 0) return static_cast<long long>(bounded(*this, static_cast<std::uint64_t>(n)));
  // n..0: count down from 0 by a draw over the magnitude.
  const std::uint64_t mag = static_cast<std::uint64_t>(-(n + 1)) + 1;
  return -static_cast<long long>(bounded(*this, mag));
}

long long Random::irandom_range(long long a, long long b) {
  if (a > b) std::swap(a, b);
  const std::uint64_t span = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
  return static_cast<long long>(static_cast<std::uint64_t>(a) + bounded(*this, span));
}

double Random::random(double n) {
  // 53 random bits: a real in [0, 1), never 1.
  const double u = static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
  const double v = u * n;
  // Guard the top end against rounding up to n itself.
  if (n > 0 && v >= n) return std::nextafter(n, 0.0);
  if (n < 0 && v <= n) return std::nextafter(n, 0.0);
  return v;
}

double Random::random_range(double a, double b) {
  if (a == b) return a;
  const double v = a + random(b - a);
  if ((b > a && v >= b) || (b < a && v <= b)) return std::nextafter(b, a);
  return v;
}

double Random::gaussian() {
  // Box-Muller; u1 in (0, 1] keeps the logarithm finite.
  const double u1 = 1.0 - random(1.0);
  const double u2 = random(1.0);
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(kTwoPi * u2);
}

}  // namespace rt
