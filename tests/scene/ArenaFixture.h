#pragma once
// The real arena, with an audio manager that plays short stand-in clips, driven frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "scene/arena/ArenaScene.h"

namespace scene_test {

class ArenaFixture {
 public:
  explicit ArenaFixture(glm::ivec2 screen = {1280, 720});

  kel::Scene scene;
  scene::Arena arena;

  void Frame();
  void Run(double seconds);
  // The steer input, as the Space key.
  void Hold();
  void Release();
  void StartRound();

  kel::Object* Body() const { return scene.FindWithTag("PlayerActual"); }
  // Live enemy roots (the copies of the enemy templates).
  int LiveEnemies() const;

 private:
  std::vector<kel::InputEvent> pending_;
};

// Every case starts from the class defaults of every blackboard.
class ArenaTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

}  // namespace scene_test
