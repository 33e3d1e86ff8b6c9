#pragma once
// What the two volume meters share: which of the eleven pictures a volume shows.
#include <array>
#include <optional>
#include <vector>

#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

namespace volumesteps {

// The exact values the volume arrows step through, in single precision as the save file holds
// them, so a volume read back compares equal.
inline constexpr std::array<float, 11> kSteps{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f,
                                              0.6f, 0.7f, 0.8f, 0.9f, 1.0f};

// The picture entry of a volume, or none for a volume between the steps (a foreign save file):
// the meter then keeps what it shows.
inline std::optional<size_t> StepOf(float volume) {
  for (size_t i = 0; i < kSteps.size(); ++i) {
    if (volume == kSteps[i]) return i;
  }
  return std::nullopt;
}

inline void ShowStep(const kel::ObjectRef& picture, const std::vector<kel::TexturePtr>& steps,
                     float volume) {
  const std::optional<size_t> step = StepOf(volume);
  if (!step || *step >= steps.size() || !picture) return;
  if (auto* sprite = picture->Get<kel::SpriteRenderer>()) sprite->texture = steps[*step];
}

}  // namespace volumesteps
