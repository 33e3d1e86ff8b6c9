#pragma once
// The whole scene as the program builds it (arena, sound and menus), headless, with the local
// games service in a folder of its own, for the menus' tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/LocalGamesService.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "scene/menus/MenuScene.h"

namespace menu_test {

class MenuFixture {
 public:
  enum class Build {
    // The arena and sound, and the menus' content alone: nothing moves the panels, so a test
    // sees the scene as it is built.
    Content,
    // The program's whole scene, the menus' own behaviours included.
    Program,
    // The menus' content without an arena.
    MenusOnly,
  };
  explicit MenuFixture(Build build = Build::Content);
  ~MenuFixture();

  kel::Scene scene;
  kel::Platform platform;
  std::filesystem::path dataDir;
  std::unique_ptr<kel::LocalGamesService> games;
  scene::Menus menus;

  void Frames(int count);
  // Live objects (active or not) with this name.
  int CountNamed(const std::string& name) const;
  // The first live object with this name, active or not.
  kel::Object* Named(const std::string& name) const;
};

// Every case starts from the class defaults of every blackboard.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

}  // namespace menu_test
