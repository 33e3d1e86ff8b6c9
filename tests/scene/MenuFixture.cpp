/*
 * Builds a headless menu scene for each test. MenuTest::SetUp first puts the shared state back to
 * its defaults; a MenuFixture then makes a data folder, hands the games service to the platform
 * and adds the content its Build value asks for. Frames steps that scene by a fixed 1/60 s, and
 * the destructor removes the folder.
 */
#include "tests/scene/MenuFixture.h"

#include <unistd.h>
#include <atomic>

#include "engine/StateRegistry.h"
#include "progress/SaveManager.h"
#include "scene/GameScene.h"
#include "scene/arena/ArenaScene.h"
#include "scene/sound/AudioScene.h"

namespace menu_test {

namespace {

std::filesystem::path FreshDir() {
  static std::atomic<int> serial{0};
  // The process id keeps test programs that run at once apart, and the counter keeps fixtures
  // within one program apart. A folder left under a reused id is emptied before use.
  auto dir = std::filesystem::temp_directory_path() /
             ("kelvane-menu-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

void MenuTest::SetUp() {
  kel::StateRegistry::ResetAll();
  SaveManager::ResetStatics();
}

MenuFixture::MenuFixture(Build build) : dataDir(FreshDir()) {
  scene.time().ForceFrameTime(1.0f / 60.0f);
  games = std::make_unique<kel::LocalGamesService>(dataDir);
  platform.games = games.get();
  platform.dataDir = dataDir.string();
  scene.SetPlatform(&platform);
  scene.AddFrameStartHook([this] { games->Pump(); });
  switch (build) {
    case Build::Content:
      scene::BuildAudioManager(scene);
      scene::BuildArena(scene, scene.Find("AudioManager/GameMusicPlayer", true));
      menus = scene::BuildMenuContent(scene);
      break;
    case Build::Program:
      scene::BuildGameScene(scene);
      menus = scene::FindMenus(scene);
      break;
    case Build::MenusOnly:
      menus = scene::BuildMenuContent(scene);
      break;
  }
}

MenuFixture::~MenuFixture() {
  // With an error code remove_all reports a failure instead of throwing, which a destructor must
  // not do.
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
}

void MenuFixture::Frames(int count) {
  for (int i = 0; i < count; ++i) scene.Tick(1.0f / 60.0f);
}

int MenuFixture::CountNamed(const std::string& name) const {
  int count = 0;
  scene.ForEachObject([&](kel::Object& o) { count += o.name == name ? 1 : 0; });
  return count;
}

kel::Object* MenuFixture::Named(const std::string& name) const {
  return scene.FindByName(name, true);
}

}  // namespace menu_test
