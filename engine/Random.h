#pragma once
// A seedable generator with its own arithmetic, so the same seed gives the same numbers on every
// compiler and standard library.
#include <cstdint>

namespace kel {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  // An integer in [min, max): never max. An empty or inverted range yields min.
  int Range(int min, int max);
  // A float in [min, max]: either end may come out.
  float Range(float min, float max);
  // A float in [0, 1].
  float Value();

 private:
  uint64_t Next();
  uint64_t state_ = 0;
};

}  // namespace kel
