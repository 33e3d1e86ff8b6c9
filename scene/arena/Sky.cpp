#include "scene/arena/ArenaKit.h"

#include "engine/Random.h"
#include "engine/Scene.h"

namespace scene::arenakit {

// The sky: a nebula band, two repeating star layers of different periods (so the repeat never
// lines up) and scattered bright stars, all of it wide enough for any window and a shaken camera.
void BuildSky(kel::Scene& scene) {
  kel::Object& sky = scene.Create("StarsGameplay");
  sky.localPosition = {0.0f, 0.0f, 5.0f};
  Tiled(sky, "Nebula", art::Nebula(), 2.0f * art::kNebulaExtent, 4, layer::kSky,
        kel::BlendMode::Additive);
  constexpr float kReach = 12.0f;
  for (int layerIndex = 0; layerIndex < 2; ++layerIndex) {
    kel::TexturePtr tile = art::StarTile(layerIndex);
    float side = static_cast<float>(tile->width()) / art::kPixelsPerUnit;
    int count = static_cast<int>(std::ceil(2.0f * kReach / side));
    // Offset so the tiles' seams are not at the centre of the arena.
    vec2 start(
        -0.5f * side * static_cast<float>(count) + 0.37f * side * static_cast<float>(layerIndex),
        -0.5f * side * static_cast<float>(count) - 0.21f * side * static_cast<float>(layerIndex));
    for (int y = 0; y < count; ++y) {
      for (int x = 0; x < count; ++x) {
        kel::Object& t = Child(
            sky, "Stars" + std::to_string(layerIndex),
            vec3(start + vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) * side,
                 0.0f));
        Sprite(t, tile, vec2(side), layer::kStars, kel::BlendMode::Additive);
      }
    }
  }
  kel::Random random(977);
  static const vec3 kTints[] = {{0.75f, 0.85f, 1.0f},
                                {1.0f, 1.0f, 1.0f},
                                {1.0f, 0.9f, 0.75f},
                                {0.85f, 0.8f, 1.0f},
                                {1.0f, 0.78f, 0.6f}};
  for (int i = 0; i < 46; ++i) {
    vec2 at(random.Range(-kReach, kReach), random.Range(-kReach, kReach));
    // The arena itself stays clear of the brightest stars.
    if (glm::length(at) < 4.0f && random.Value() < 0.7f) continue;
    float size = random.Range(0.26f, 0.56f);
    vec3 tint = kTints[random.Range(0, 5)];
    Sprite(Child(sky, "BrightStar", vec3(at, 0.0f)), art::BrightStar(), vec2(size),
           layer::kBrightStars, kel::BlendMode::Additive, vec4(tint, random.Range(0.55f, 1.0f)));
  }
  Tiled(sky, "Vignette", art::Vignette(), 2.0f * art::kVignetteExtent, 6, layer::kVignette,
        kel::BlendMode::Alpha);
  // None of it moves or changes, so the renderer bakes it into one picture of the screen instead
  // of blending four screens of light every frame.
  for (kel::SpriteRenderer* sprite : sky.GetAllInChildren<kel::SpriteRenderer>()) {
    sprite->isStatic = true;
  }
}

}  // namespace scene::arenakit
