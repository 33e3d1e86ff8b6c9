// The splash the window shows at once, while the game's content is made, hands over to the menus'
// own splash panel. A player must not see that hand-over: both draw the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "progress/SaveManager.h"
#include "scene/GameScene.h"
#include "tests/scene/MenuFixture.h"

namespace menu_test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::shared_ptr<kel::Texture> Picture(kel::Scene& scene) {
  scene.SetScreenSize({kWidth, kHeight});
  std::string error;
  auto renderer = kel::Renderer::CreateOffscreen(kWidth, kHeight, &error);
  EXPECT_TRUE(renderer) << error;
  if (!renderer) return nullptr;
  renderer->Render(scene);
  return renderer->Capture();
}

class StartUpSplashTest : public MenuTest {};

TEST_F(StartUpSplashTest, ShowsWhatTheMenusSplashShowsWhenItTakesOver) {
  SaveManager::timesOpened = 1;  // a first launch: the splash holds, opaque, for 2 s
  MenuFixture f(MenuFixture::Build::Program);
  f.menus.splash->SetActive(true);
  f.Frames(3);
  auto game = Picture(f.scene);

  kel::Scene startUp;
  scene::BuildStartUpSplash(startUp);
  auto first = Picture(startUp);
  ASSERT_TRUE(game && first);

  const auto& a = game->pixels();
  const auto& b = first->pixels();
  ASSERT_EQ(a.size(), b.size());
  int worst = 0;
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int d = std::abs(int(a[i]) - int(b[i]));
    worst = std::max(worst, d);
    differing += d != 0;
  }
  EXPECT_EQ(worst, 0) << differing << " channel values differ";
}

}  // namespace
}  // namespace menu_test
