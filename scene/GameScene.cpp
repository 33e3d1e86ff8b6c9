#include "scene/GameScene.h"

#include <memory>

#include "engine/Camera.h"
#include "engine/ImageDraw.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"

namespace scene {

namespace {

// The orbit's outer ring has a radius of about 3.6; a little margin keeps it off the edges.
constexpr float kFitRadius = 3.9f;

void BuildCamera(kel::Scene& scene) {
  kel::Object& holder = scene.Create("CamShakerHolder");
  holder.tag = "CamShaker";
  kel::Object& cameraObject = scene.Create("Main Camera", &holder);
  cameraObject.localPosition = glm::vec3(0.0f, 0.0f, -10.0f);
  auto& camera = cameraObject.Add<kel::Camera>();
  camera.fitRadius = kFitRadius;
  camera.backgroundColor = glm::vec4(0.02f, 0.02f, 0.05f, 1.0f);
  scene.SetMainCamera(&camera);
}

std::shared_ptr<kel::Texture> StarField(uint32_t seed) {
  auto t = std::make_shared<kel::Texture>("stars", 512, 512);
  kel::Fill(*t, glm::vec4(0.0f));
  kel::Random random(seed);
  for (int i = 0; i < 260; ++i) {
    glm::vec2 at(random.Range(0.0f, 512.0f), random.Range(0.0f, 512.0f));
    float size = random.Range(0.4f, 1.6f);
    float warmth = random.Range(0.0f, 1.0f);
    glm::vec4 color(0.75f + 0.25f * warmth, 0.8f, 1.0f - 0.2f * warmth, random.Range(0.35f, 1.0f));
    kel::SoftDisc(*t, at, size, color, 1.0f);
  }
  return t;
}

std::shared_ptr<kel::Texture> BlackHoleGlow() {
  auto t = std::make_shared<kel::Texture>("black-hole-glow", 256, 256);
  kel::Fill(*t, glm::vec4(0.0f));
  kel::Glow(*t, glm::vec2(128.0f), 128.0f, glm::vec4(0.55f, 0.35f, 1.0f, 0.9f));
  kel::SoftDisc(*t, glm::vec2(128.0f), 40.0f, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), 3.0f);
  return t;
}

}  // namespace

void BuildGameScene(kel::Scene& scene) {
  BuildCamera(scene);
  kel::Object& stars = scene.Create("Stars");
  stars.Add<kel::SpriteRenderer>(StarField(7), glm::vec2(16.0f, 16.0f)).layer = -100;
  kel::Object& hole = scene.Create("BlackHole");
  hole.tag = "BlackHole";
  hole.Add<kel::SpriteRenderer>(BlackHoleGlow(), glm::vec2(2.0f, 2.0f));
}

}  // namespace scene
