/*
 * Renders a scene off screen, saves the image for a person to look at and keeps the pixels so
 * tests can ask for the colour at a world position. Take makes the Picture; At maps a world point
 * through the camera to a pixel, and the two searches call At over a square grid spaced by the
 * reading's step, which must be above zero for them to end.
 */
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/Renderer.h"
#include "engine/Screenshot.h"

namespace support {

std::string PicturePath(const std::string& name) {
  const char* dir = std::getenv("KELVANE_PICTURE_DIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

glm::vec3 Picture::At(glm::vec2 world) const {
  glm::vec3 s = camera->WorldToScreenPoint(glm::vec3(world, 0.0f));
  // Screen y runs upward and pixel rows downward, so y is flipped: in a picture 600 high, screen y
  // 0 reads row 599.
  int x = static_cast<int>(s.x), y = pixels->height() - 1 - static_cast<int>(s.y);
  if (reading.clampToEdge) {
    x = std::clamp(x, 0, pixels->width() - 1);
    y = std::clamp(y, 0, pixels->height() - 1);
  }
  return glm::vec3(pixels->GetPixel(x, y));
}

glm::vec3 Picture::BrightestNear(glm::vec2 world, float radius) const {
  glm::vec3 best(0.0f);
  for (float dy = -radius; dy <= radius; dy += reading.step) {
    for (float dx = -radius; dx <= radius; dx += reading.step) {
      glm::vec3 c = At(world + glm::vec2(dx, dy));
      if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
    }
  }
  return best;
}

glm::vec3 Picture::BodyColour(glm::vec2 world, float radius) const {
  glm::vec3 sum(0.0f);
  int lit = 0;
  for (float dy = -radius; dy <= radius; dy += reading.step) {
    for (float dx = -radius; dx <= radius; dx += reading.step) {
      if (dx * dx + dy * dy > radius * radius) continue;
      glm::vec3 c = At(world + glm::vec2(dx, dy));
      const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
      // Needs a bright channel and a spread between channels: white (1, 1, 1) has spread 0 and is
      // dropped, while (0.8, 0.4, 0.2) has 0.6 and counts.
      if (hi < 0.35f || hi - lo < 0.25f) continue;
      sum += c;
      ++lit;
    }
  }
  return lit > 0 ? sum / static_cast<float>(lit) : glm::vec3(0.0f);
}

Picture Take(const kel::Scene& scene, const kel::Camera& camera, const std::string& file,
             Reading reading) {
  glm::ivec2 size = scene.screenSize();
  std::string error;
  auto renderer = kel::Renderer::CreateOffscreen(size.x, size.y, &error);
  EXPECT_TRUE(renderer) << error;
  if (!renderer) return {};
  renderer->Render(scene, camera);
  EXPECT_TRUE(kel::SaveScreenshot(*renderer, PicturePath(file), &error)) << error;
  // The picture keeps a pointer to the camera, so the camera must outlive it, and moving the
  // camera afterwards changes which pixels At reads.
  return Picture{renderer->Capture(), &camera, reading};
}

}  // namespace support
