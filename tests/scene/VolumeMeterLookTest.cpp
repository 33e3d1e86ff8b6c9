// The options panel's volume meters in the program's scene: each meter follows every press of
// its arrows, and pictures of the panel with both meters at 0, 0.3 and 1.0 (and of the menus'
// moving parts: the background video, the tutorial's tapping finger, the thanks screen's alien)
// are written where a person can look at them (KELVANE_PICTURE_DIR, or /tmp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Renderer.h"
#include "engine/Screenshot.h"
#include "engine/SpriteRenderer.h"
#include "menus/GUIManager.h"
#include "menus/MenuSpawner.h"
#include "progress/SaveManager.h"
#include "sound/MusicVolumeImages.h"
#include "sound/SFXVolumeImages.h"
#include "tests/scene/MenuFixture.h"

namespace menu_test {
namespace {

std::string PictureDir() {
  const char* dir = std::getenv("KELVANE_PICTURE_DIR");
  return dir && *dir ? dir : "/tmp";
}

void Shoot(kel::Scene& scene, const std::string& name) {
  scene.SetScreenSize({1280, 720});
  std::string error;
  auto renderer = kel::Renderer::CreateOffscreen(1280, 720, &error);
  ASSERT_TRUE(renderer) << error;
  renderer->Render(scene);
  const std::string path = PictureDir() + "/kelvane-" + name + ".png";
  ASSERT_TRUE(kel::SaveScreenshot(*renderer, path, &error)) << error;
}

GUIManager* FindGUIManager(kel::Scene& scene) {
  GUIManager* gui = nullptr;
  scene.ForEachObject([&](kel::Object& o) {
    if (!gui) gui = o.Get<GUIManager>();
  });
  return gui;
}

void ShowOnly(MenuFixture& f, kel::Object* panel) {
  for (kel::Object* p : {f.menus.mainMenu, f.menus.optionsMenu, f.menus.videoMenu,
                         f.menus.controlsMenu, f.menus.instruct, f.menus.thanks, f.menus.gameGUI}) {
    if (p && p != panel) p->SetActive(false);
  }
  panel->localPosition = glm::vec3(0.0f);
  panel->SetActive(true);
  f.Frames(20);
}

class VolumeMeterLookTest : public MenuTest {};

// The picture a meter shows, as its step.
int StepShown(const MenuFixture& f, kel::Object* meter) {
  const auto* sprite = meter->Get<kel::SpriteRenderer>();
  for (size_t i = 0; i < f.menus.volumeSteps.size(); ++i) {
    if (sprite->texture == f.menus.volumeSteps[i]) return static_cast<int>(i);
  }
  return -1;
}

TEST_F(VolumeMeterLookTest, TheMetersFollowEveryPressOfTheirArrows) {
  SaveManager::timesOpened = 9;  // no splash in the way
  MenuFixture f(MenuFixture::Build::Program);
  f.Frames(5);
  SaveManager::audioVolume = 0.9f;
  SaveManager::musicVolume = 0.0f;
  ShowOnly(f, f.menus.optionsMenu);
  GUIManager* gui = FindGUIManager(f.scene);
  ASSERT_TRUE(gui);
  EXPECT_EQ(StepShown(f, f.menus.sfxVolumeImage), 9);
  EXPECT_EQ(StepShown(f, f.menus.musicVolumeImage), 0);
  gui->ButtonPressed("SFX_ArrowLeft");
  f.Frames(1);
  gui->ButtonPressed("SFX_ArrowLeft");
  f.Frames(1);
  EXPECT_EQ(StepShown(f, f.menus.sfxVolumeImage), 7);
  for (int step = 1; step <= 10; ++step) {
    gui->ButtonPressed("Music_ArrowRight");
    f.Frames(1);
    EXPECT_EQ(StepShown(f, f.menus.musicVolumeImage), step);
  }
}

TEST_F(VolumeMeterLookTest, PicturesOfTheMetersAtNoneSomeAndFull) {
  SaveManager::timesOpened = 9;
  MenuFixture f;
  struct Case {
    float volume;
    const char* name;
  };
  for (Case c : {Case{0.0f, "meters-0.0"}, Case{0.3f, "meters-0.3"}, Case{1.0f, "meters-1.0"}}) {
    SaveManager::audioVolume = c.volume;
    SaveManager::musicVolume = c.volume;
    ShowOnly(f, f.menus.optionsMenu);
    // The panel stays up while the volumes change: the meters' flags bring the change in.
    SFXVolumeImages::sfxImageRefresh = true;
    MusicVolumeImages::musicImageRefresh = true;
    f.Frames(2);
    const int step = static_cast<int>(c.volume * 10.0f + 0.5f);
    EXPECT_EQ(StepShown(f, f.menus.sfxVolumeImage), step);
    EXPECT_EQ(StepShown(f, f.menus.musicVolumeImage), step);
    Shoot(f.scene, std::string("options-") + c.name);
  }
}

TEST_F(VolumeMeterLookTest, PicturesOfTheMenusMovingParts) {
  SaveManager::timesOpened = 9;
  MenuFixture f;
  ShowOnly(f, f.menus.mainMenu);
  // Well into a clip of the background video.
  f.Frames(8 * 60);
  Shoot(f.scene, "video-main");
  ShowOnly(f, f.menus.thanks);
  Shoot(f.scene, "thanks-alien");
  MenuSpawner::ringsOn = false;
  ShowOnly(f, f.menus.instruct);
  f.Frames(40);  // the finger down
  Shoot(f.scene, "tutorial-finger");
}

}  // namespace
}  // namespace menu_test
