#include "engine/Random.h"

#include <cmath>
#include <limits>
#include <utility>

namespace fw {

namespace {

std::uint64_t splitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr std::uint64_t rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::seed(std::uint64_t seed) {
  // splitmix64 spreads any seed (even 0) over the whole state, which must not be all zero.
  std::uint64_t x = seed;
  for (std::uint64_t& s : state_) s = splitMix64(x);
}

// xoshiro256**
std::uint64_t Random::next() {
  const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

int Random::randInt(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  const std::uint64_t range =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - static_cast<std::int64_t>(lo)) + 1;
  // Draws below the threshold would make the low residues more likely than the others.
  const std::uint64_t threshold = (0 - range) % range;
  std::uint64_t x = next();
  while (x < threshold) x = next();
  return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(x % range));
}

float Random::randReal(float lo, float hi) {
  if (!(hi > lo)) return lo;
  const double unit = static_cast<double>(next() >> 11) * 0x1.0p-53;
  const float r = static_cast<float>(lo + (static_cast<double>(hi) - lo) * unit);
  // Rounding to float may land on hi itself; the range is half-open.
  if (r >= hi) return std::nextafter(hi, lo);
  return r < lo ? lo : r;
}

}  // namespace fw
