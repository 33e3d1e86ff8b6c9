#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/Camera.h"
#include "engine/Scene.h"

namespace {

constexpr float kTolerance = 1e-4f;
constexpr float kWide = 80.0f / 9.0f;  // half width of a 16:9 view five high

struct Conversion {
  const char* name;
  glm::ivec2 screen;
  glm::vec3 at;  // where the camera stands
  float turn;    // degrees about z
  float size;    // orthographic half height
  float fitRadius;
  bool shaken;  // at and turn belong to a holder; the camera sits 10 below it
  glm::vec3 viewport;
  glm::vec3 world;
};

glm::quat TurnZ(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

kel::Camera& MakeCamera(kel::Scene& scene, const Conversion& c) {
  scene.SetScreenSize(c.screen);
  kel::Object* holder = nullptr;
  if (c.shaken) {
    holder = &scene.Create("CamShaker");
    holder->localPosition = c.at;
    holder->localRotation = TurnZ(c.turn);
  }
  kel::Object& o = scene.Create("camera", holder);
  if (c.shaken) {
    o.localPosition = glm::vec3(0.0f, 0.0f, -10.0f);
  } else {
    o.localPosition = c.at;
    o.localRotation = TurnZ(c.turn);
  }
  kel::Camera& camera = o.Add<kel::Camera>();
  camera.orthographicSize = c.size;
  camera.fitRadius = c.fitRadius;
  return camera;
}

TEST(Camera, ConvertsBetweenScreenViewportAndWorld) {
  const glm::ivec2 landscape{1280, 720};
  const glm::ivec2 portrait{720, 1280};
  const glm::vec3 below{0.0f, 0.0f, -10.0f};
  const Conversion cases[] = {
      {"centre",
       landscape,
       below,
       0.0f,
       5.0f,
       0.0f,
       false,
       {0.5f, 0.5f, 10.0f},
       {0.0f, 0.0f, 0.0f}},
      {"bottom left",
       landscape,
       below,
       0.0f,
       5.0f,
       0.0f,
       false,
       {0.0f, 0.0f, 0.0f},
       {-kWide, -5.0f, -10.0f}},
      {"top right",
       landscape,
       below,
       0.0f,
       5.0f,
       0.0f,
       false,
       {1.0f, 1.0f, 10.0f},
       {kWide, 5.0f, 0.0f}},
      {"portrait top right",
       portrait,
       below,
       0.0f,
       5.0f,
       0.0f,
       false,
       {1.0f, 1.0f, 0.0f},
       {2.8125f, 5.0f, -10.0f}},
      {"moved",
       landscape,
       {2.0f, 3.0f, -10.0f},
       0.0f,
       5.0f,
       0.0f,
       false,
       {0.5f, 0.5f, 10.0f},
       {2.0f, 3.0f, 0.0f}},
      {"moved right edge",
       landscape,
       {2.0f, 3.0f, -10.0f},
       0.0f,
       5.0f,
       0.0f,
       false,
       {1.0f, 0.5f, 0.0f},
       {2.0f + kWide, 3.0f, -10.0f}},
      {"turned right edge",
       landscape,
       below,
       90.0f,
       5.0f,
       0.0f,
       false,
       {1.0f, 0.5f, 10.0f},
       {0.0f, kWide, 0.0f}},
      {"turned top edge",
       landscape,
       below,
       90.0f,
       5.0f,
       0.0f,
       false,
       {0.5f, 1.0f, 10.0f},
       {-5.0f, 0.0f, 0.0f}},
      {"fit landscape top",
       landscape,
       below,
       0.0f,
       5.0f,
       4.0f,
       false,
       {0.5f, 1.0f, 10.0f},
       {0.0f, 4.0f, 0.0f}},
      {"fit landscape right",
       landscape,
       below,
       0.0f,
       5.0f,
       4.0f,
       false,
       {1.0f, 0.5f, 10.0f},
       {64.0f / 9.0f, 0.0f, 0.0f}},
      {"fit portrait right",
       portrait,
       below,
       0.0f,
       5.0f,
       4.0f,
       false,
       {1.0f, 0.5f, 10.0f},
       {4.0f, 0.0f, 0.0f}},
      {"fit portrait top",
       portrait,
       below,
       0.0f,
       5.0f,
       4.0f,
       false,
       {0.5f, 1.0f, 10.0f},
       {0.0f, 64.0f / 9.0f, 0.0f}},
      {"fit square corner",
       {800, 800},
       below,
       0.0f,
       5.0f,
       4.0f,
       false,
       {1.0f, 1.0f, 10.0f},
       {4.0f, 4.0f, 0.0f}},
      {"shaken holder",
       landscape,
       {0.5f, 0.0f, 0.0f},
       90.0f,
       5.0f,
       0.0f,
       true,
       {1.0f, 0.5f, 10.0f},
       {0.5f, kWide, 0.0f}},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.name);
    kel::Scene scene;
    const kel::Camera& camera = MakeCamera(scene, c);
    glm::vec3 screen(glm::vec2(c.viewport) * glm::vec2(c.screen), c.viewport.z);

    ExpectNear(camera.ViewportToWorldPoint(c.viewport), c.world);
    ExpectNear(camera.WorldToViewportPoint(c.world), c.viewport);
    ExpectNear(camera.ScreenToWorldPoint(screen), c.world);
    ExpectNear(camera.WorldToScreenPoint(c.world), screen);
    ExpectNear(camera.ScreenToViewportPoint(screen), c.viewport);
    ExpectNear(camera.ViewportToScreenPoint(c.viewport), screen);

    // Any point there and back lands where it started.
    for (glm::vec3 p : {glm::vec3(0.13f, 0.77f, 2.0f), glm::vec3(-0.4f, 1.3f, -3.0f)}) {
      ExpectNear(camera.WorldToViewportPoint(camera.ViewportToWorldPoint(p)), p);
      ExpectNear(camera.ViewportToWorldPoint(camera.WorldToViewportPoint(p)), p);
      glm::vec3 pixels(p.x * 1000.0f, p.y * 1000.0f, p.z);
      ExpectNear(camera.WorldToScreenPoint(camera.ScreenToWorldPoint(pixels)), pixels);
    }
  }
}

TEST(Camera, FitsTheCircleToTheShorterSide) {
  struct Fit {
    glm::ivec2 screen;
    float fitRadius;
    float aspect;
    float halfHeight;
  } fits[] = {
      {{1280, 720}, 0.0f, 16.0f / 9.0f, 5.0f},  // no fit: the orthographic size
      {{1280, 720}, 4.0f, 16.0f / 9.0f, 4.0f},
      {{720, 1280}, 4.0f, 9.0f / 16.0f, 64.0f / 9.0f},
      {{1000, 1000}, 4.0f, 1.0f, 4.0f},
  };
  for (const Fit& f : fits) {
    SCOPED_TRACE(testing::Message() << f.screen.x << "x" << f.screen.y << " fit " << f.fitRadius);
    kel::Scene scene;
    scene.SetScreenSize(f.screen);
    kel::Camera& camera = scene.Create("camera").Add<kel::Camera>();
    camera.fitRadius = f.fitRadius;
    EXPECT_NEAR(camera.aspect(), f.aspect, kTolerance);
    EXPECT_NEAR(camera.halfHeight(), f.halfHeight, kTolerance);
    if (f.fitRadius > 0.0f) {
      glm::vec2 half = camera.halfExtents();
      EXPECT_NEAR(std::min(half.x, half.y), f.fitRadius, kTolerance);
    }
  }
}

TEST(Camera, EmptyScreenGivesFiniteAnswers) {
  // A minimised window reports no pixels at all.
  kel::Scene scene;
  scene.SetScreenSize({0, 0});
  kel::Camera& camera = scene.Create("camera").Add<kel::Camera>();
  camera.fitRadius = 4.0f;
  for (glm::vec3 p : {camera.ScreenToWorldPoint(glm::vec3(10.0f, 10.0f, 0.0f)),
                      camera.WorldToScreenPoint(glm::vec3(1.0f, 1.0f, 0.0f)),
                      camera.ScreenToViewportPoint(glm::vec3(5.0f, 5.0f, 0.0f))}) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}

}  // namespace
