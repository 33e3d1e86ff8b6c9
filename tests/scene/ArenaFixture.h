#pragma once
// The real arena, with an audio manager that plays short stand-in clips, driven frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "scene/arena/ArenaScene.h"
#include "support/ArenaFixture.h"

namespace scene_test {

class ArenaFixture : public support::ArenaFixture {
 public:
  explicit ArenaFixture(glm::ivec2 screen = {1280, 720});

  scene::Arena arena;

  kel::Object* Body() const { return scene.FindWithTag("PlayerActual"); }
  // Live enemy roots (the copies of the enemy templates).
  int LiveEnemies() const;
  // Into a round, the planet brought down to its orbit and kept weaving through rings 3 and 4
  // for `turns` holds and releases.
  void PlayRound(int turns);
  // One more turn, then the planet put in ring 3 (so its highlight shows) with no streak from
  // where it was. False when there is no planet.
  bool PutInRing3();
};

// Every case starts from the class defaults of every blackboard.
class ArenaTest : public support::BlackboardTest {};

}  // namespace scene_test
