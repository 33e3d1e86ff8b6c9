// The tutorial teaches the orbit about a black hole of its own, above the arena's: while it runs
// that hole is the only one on screen and in play, drawn as the arena's, and the arena's comes
// back the moment the tutorial goes, by its go button or any other way. Played in the program's
// scene from the first press of play, as a first-time player meets it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/Screenshot.h"
#include "engine/Texture.h"
#include "engine/TriggerVolume.h"
#include "menus/GUIManager.h"
#include "menus/Instruct.h"
#include "progress/SaveManager.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/ArtSprite.h"
#include "scene/menus/MenuWiring.h"
#include "tests/scene/MenuFixture.h"

namespace menu_test {
namespace {

constexpr glm::ivec2 kScreen{1280, 720};

// Visible sprites of one of the hole's pictures, wherever they are.
std::vector<scene::ArtSprite*> Shown(kel::Scene& scene, const scene::art::Levels& levels) {
  std::vector<scene::ArtSprite*> found;
  scene.ForEachObject([&](kel::Object& o) {
    if (o.isTemplate() || !o.activeInHierarchy()) return;
    for (scene::ArtSprite* s : o.GetAll<scene::ArtSprite>()) {
      if (s->enabled && s->levels == levels) found.push_back(s);
    }
  });
  return found;
}

// Live, active volumes tagged as a black hole.
int HoleVolumes(kel::Scene& scene) {
  int count = 0;
  for (kel::Object* o : scene.FindAllWithTag("BlackHole")) {
    if (auto* t = o->Get<kel::TriggerVolume>(); t && t->enabled) ++count;
  }
  return count;
}

float Light(const kel::Texture& p, const kel::Camera& camera, glm::vec3 world) {
  const glm::vec3 s = camera.WorldToScreenPoint(world);
  const glm::vec4 c = p.GetPixel(static_cast<int>(s.x), kScreen.y - 1 - static_cast<int>(s.y));
  return c.r + c.g + c.b;
}

class TutorialHoleTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    SaveManager::gamesPlayed = 0;
    f = std::make_unique<MenuFixture>(MenuFixture::Build::Program);
    f->scene.SetScreenSize(kScreen);
    // Past the first launch's splash.
    f->Frames(250);
    arenaHole = f->scene.FindByName("BlackHole", true);
    ASSERT_NE(arenaHole, nullptr);
  }

  void Press(const char* button) {
    GUIManager* gui = nullptr;
    f->scene.ForEachObject([&](kel::Object& o) {
      if (!gui) gui = o.Get<GUIManager>();
    });
    ASSERT_NE(gui, nullptr);
    for (int i = 0; i < 180 && GUIManager::disableTouch; ++i) f->Frames(1);
    ASSERT_FALSE(GUIManager::disableTouch) << "the touch lock never let go";
    gui->ButtonPressed(button);
  }

  // The first play opens the tutorial, as the play button does.
  void StartTutorial() {
    Press("MainPlayButton");
    f->Frames(30);
    ASSERT_TRUE(Instruct::instructActive);
    ASSERT_TRUE(f->menus.instruct->activeInHierarchy());
  }

  std::shared_ptr<kel::Texture> Picture(const std::string& path) {
    std::string error;
    auto renderer = kel::Renderer::CreateOffscreen(kScreen.x, kScreen.y, &error);
    EXPECT_TRUE(renderer) << error;
    if (!renderer) return nullptr;
    renderer->Render(f->scene);
    EXPECT_TRUE(kel::SaveScreenshot(*renderer, path, &error)) << error;
    return renderer->Capture();
  }

  // Exactly the arena's hole is drawn and in play, at the centre of the arena.
  void ExpectTheArenasHoleAlone() {
    auto cores = Shown(f->scene, scene::art::BlackHoleCore());
    ASSERT_EQ(cores.size(), 1u);
    EXPECT_TRUE(cores.front()->object().IsChildOf(*arenaHole));
    EXPECT_TRUE(arenaHole->activeInHierarchy());
    EXPECT_EQ(HoleVolumes(f->scene), 1);
  }

  std::unique_ptr<MenuFixture> f;
  kel::Object* arenaHole = nullptr;
};

TEST_F(TutorialHoleTest, OneBlackHoleDrawnAsTheArenasAtTheTutorialsCentre) {
  StartTutorial();
  ASSERT_NE(f->scene.FindWithTag("PlayerMain"), nullptr) << "the practice planet came";

  // One horizon, one accretion disc, one halo: the tutorial's, where its planet orbits.
  auto cores = Shown(f->scene, scene::art::BlackHoleCore());
  ASSERT_EQ(cores.size(), 1u);
  EXPECT_NEAR(glm::distance(cores.front()->object().position(), scene::kTutorialCentre), 0.0f,
              1e-4f);
  EXPECT_FALSE(cores.front()->object().IsChildOf(*arenaHole));
  EXPECT_EQ(Shown(f->scene, scene::art::BlackHoleRim()).size(), 1u);
  EXPECT_EQ(Shown(f->scene, scene::art::BlackHoleHalo()).size(), 4u) << "four quarters of one";
  EXPECT_FALSE(arenaHole->activeInHierarchy());
  // Only the hole on screen can take the planet or an enemy.
  EXPECT_EQ(HoleVolumes(f->scene), 1);
  kel::Object* practice = f->scene.FindWithTag("PlayerSpinner");
  ASSERT_NE(practice, nullptr);
  EXPECT_NEAR(glm::distance(practice->position(), scene::kTutorialCentre), 0.0f, 1e-4f);

  // On screen: a dark horizon at the tutorial's centre, none at the arena's.
  auto p = Picture("/tmp/kelvane-tutorial-one-hole.png");
  ASSERT_TRUE(p);
  const kel::Camera& camera = *f->scene.mainCamera();
  EXPECT_LT(Light(*p, camera, scene::kTutorialCentre), 0.1f);
  EXPECT_GT(Light(*p, camera, glm::vec3(0.0f)), 0.3f) << "a second horizon at the origin";

  // Still one as the practice planet sinks into view.
  f->Frames(100);
  EXPECT_FALSE(arenaHole->activeInHierarchy());
  EXPECT_EQ(Shown(f->scene, scene::art::BlackHoleCore()).size(), 1u);
  Picture("/tmp/kelvane-tutorial-practice.png");
}

TEST_F(TutorialHoleTest, TheArenasHoleComesBackWhenTheTutorialEnds) {
  StartTutorial();
  Instruct::instructReadyToPlay = true;
  Press("GoButton");
  f->Frames(1);
  ASSERT_FALSE(Instruct::instructActive);
  ExpectTheArenasHoleAlone();
  f->Frames(60);
  ExpectTheArenasHoleAlone();
  Picture("/tmp/kelvane-tutorial-after.png");
}

TEST_F(TutorialHoleTest, TheArenasHoleComesBackWhenTheTutorialIsLeftEarly) {
  StartTutorial();
  // Whatever takes the tutorial's panel away takes its hole with it.
  f->menus.instruct->SetActive(false);
  f->Frames(1);
  ExpectTheArenasHoleAlone();
  // ... and a second run has its own hole alone again.
  f->menus.instruct->SetActive(true);
  f->Frames(2);
  EXPECT_FALSE(arenaHole->activeInHierarchy());
  EXPECT_EQ(Shown(f->scene, scene::art::BlackHoleCore()).size(), 1u);
}

}  // namespace
}  // namespace menu_test
