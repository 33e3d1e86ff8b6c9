// Aiming: the object's forward axis (+z) points at the object tagged "LookAtThis" every frame,
// its up as near the world's up as the aim allows.
#include <gtest/gtest.h>

#include "effects/LookAtTarget.h"
#include "tests/effects/Stage.h"

namespace effects_test {
namespace {

glm::vec3 Forward(const kel::Object& o) {
  return o.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}

struct Aim {
  Stage stage;
  kel::Object& target = stage.scene.Create("target");
  kel::Object& watcher = stage.scene.Create("watcher");

  Aim() {
    target.tag = "LookAtThis";
    watcher.localPosition = {1.0f, 1.0f, 0.0f};
    watcher.Add<LookAtTarget>();
  }
  void ExpectAimedAt(glm::vec3 at) {
    glm::vec3 want = glm::normalize(at - watcher.position());
    EXPECT_LT(glm::length(Forward(watcher) - want), 1e-4f)
        << "aimed at " << at.x << ", " << at.y << ", " << at.z;
  }
};

TEST(LookAtTargetTest, FollowsTheTargetWithTheWorldsUpAsUp) {
  Aim a;
  a.target.localPosition = {4.0f, 1.0f, 4.0f};
  a.stage.Frames(1);
  a.ExpectAimedAt({4.0f, 1.0f, 4.0f});
  // Level aim: the object is not rolled, its up is the world's.
  EXPECT_LT(glm::length(a.watcher.up() - glm::vec3(0.0f, 1.0f, 0.0f)), 1e-4f);

  a.target.localPosition = {-2.0f, 3.0f, -1.0f};
  a.stage.Frames(1);
  a.ExpectAimedAt({-2.0f, 3.0f, -1.0f});
  EXPECT_GT(a.watcher.up().y, 0.0f) << "never upside down";
}

TEST(LookAtTargetTest, AimsStraightUpAndDownAndHoldsStillOnTopOfItsTarget) {
  Aim a;
  for (glm::vec3 at : {glm::vec3(1.0f, 5.0f, 0.0f), glm::vec3(1.0f, -5.0f, 0.0f)}) {
    a.target.localPosition = at;
    a.stage.Frames(1);
    a.ExpectAimedAt(at);
  }
  const glm::quat before = a.watcher.rotation();
  a.target.localPosition = a.watcher.localPosition;
  a.stage.Frames(1);
  EXPECT_LT(DegreesBetween(a.watcher.rotation(), before), 1e-3f);
}

TEST(LookAtTargetTest, TheTargetIsFoundOnceAtStart) {
  Aim a;
  a.target.localPosition = {1.0f, 1.0f, 5.0f};
  a.stage.Frames(1);
  // A second tagged object later does not take over.
  kel::Object& other = a.stage.scene.Create("other");
  other.tag = "LookAtThis";
  other.localPosition = {6.0f, 1.0f, 1.0f};
  a.stage.Frames(1);
  a.ExpectAimedAt({1.0f, 1.0f, 5.0f});
}

}  // namespace
}  // namespace effects_test
