// Seeded random numbers. One generator per world; everything that draws from it is
// deterministic for a given seed.
#pragma once
#include <cstdint>

namespace rt {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);
  // Whole number 0..n, both ends included (n may be negative: n..0).
  long long irandom(long long n);
  // Whole number a..b, both ends included.
  long long irandom_range(long long a, long long b);
  // Real in [0, n).
  double random(double n);
  // Real in [a, b).
  double random_range(double a, double b);
  // Standard normal deviate (for Gaussian emitter regions).
  double gaussian();
  std::uint64_t next_u64();

 private:
  std::uint64_t s_[4]{};
};

}  // namespace rt
