#pragma once

#include <cstdint>

namespace fw {

// A small, seedable generator whose draws are the same on every platform, so a recorded game
// replays the same way.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { this->seed(seed); }
  void seed(std::uint64_t seed);
  // Uniform integer in [lo, hi], both inclusive.
  int randInt(int lo, int hi);
  // Uniform real in [lo, hi).
  float randReal(float lo, float hi);
  std::uint64_t next();

 private:
  std::uint64_t state_[4]{};
};

}  // namespace fw
