// A vertex colour becomes the same byte it always did: the quick rounding matches lround of the
// clamped value everywhere, halves and the floats either side of them included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/RendererParts.h"

namespace kel {
namespace {

uint8_t Reference(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

TEST(ColourByte, MatchesLroundOfTheClampedValue) {
  // Each step and each half step, and the floats right next to them.
  for (int k = 0; k <= 510; ++k) {
    const float at = static_cast<float>(k) / 510.0f;
    float v = at;
    for (int step = 0; step < 4; ++step) v = std::nextafter(v, -1.0f);
    for (int step = 0; step < 9; ++step, v = std::nextafter(v, 2.0f))
      ASSERT_EQ(Byte(v), Reference(v)) << v;
  }
  for (int i = 0; i <= 1 << 20; ++i) {
    const float v = static_cast<float>(i) / static_cast<float>(1 << 20);
    ASSERT_EQ(Byte(v), Reference(v)) << v;
  }
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float v;
    uint8_t expected;
  } edges[] = {{0.0f, 0},
               {-0.0f, 0},
               {-0.5f, 0},
               {-inf, 0},
               {std::numeric_limits<float>::denorm_min(), 0},
               {1.0f, 255},
               {1.5f, 255},
               {inf, 255},
               {0.5f / 255.0f, 1},
               {std::nextafter(0.5f / 255.0f, 0.0f), 0}};
  for (const auto& e : edges) EXPECT_EQ(Byte(e.v), e.expected) << e.v;
  EXPECT_EQ(Byte(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace kel
