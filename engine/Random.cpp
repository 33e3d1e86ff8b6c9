#include "engine/Random.h"

#include <algorithm>

namespace kel {

void Random::Seed(uint64_t seed) {
  state_ = seed;
  // Stir once so that small seeds do not start with small numbers.
  Next();
}

// splitmix64: tiny, fast and well distributed, with no hidden state.
uint64_t Random::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

float Random::Value() {
  // 24 bits over (2^24 - 1) so that both 0 and 1 can come out.
  return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
  float t = Value();
  // Weighted as (1 - t, t) rather than min + (max - min) * t: that sum can round below max at
  // t = 1 (for [-5, 0.1], say), and max - min can overflow.
  float v = min * (1.0f - t) + max * t;
  return std::clamp(v, std::min(min, max), std::max(min, max));
}

}  // namespace kel
