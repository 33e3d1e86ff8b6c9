// The aspect layout: which factor each screen shape gets, what the factor does to the listed
// objects, and a desktop window that changes shape or has one the table does not know.
#include "progress/ResolutionManager.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Scene.h"

namespace {

class ResolutionManagerTest : public ::testing::Test {
 protected:
  ResolutionManagerTest() {
    scene.time().ForceFrameTime(1.0f / 60.0f);
    scene.SetMainCamera(&scene.Create("MainCamera").Add<kel::Camera>());
    layout = &scene.Create("ResolutionManager").Add<ResolutionManager>();
    // Each factor its own value, so a wrong row shows.
    layout->scale4x5 = 1.1f;
    layout->scale3x4 = 1.2f;
    layout->scale2x3 = 1.3f;
    layout->scale10x16 = 1.4f;
    layout->scale9x16 = 1.5f;
    layout->scale16x9 = 1.6f;
    layout->scale3x5 = 1.7f;
    layout->scaleNOOKTablet = 1.8f;
    layout->scaleNOOKTablet2 = 1.9f;
  }
  void Frame() { scene.Tick(1.0f / 60.0f); }

  kel::Scene scene;
  ResolutionManager* layout = nullptr;
};

TEST_F(ResolutionManagerTest, TheFirstRowWithinAHundredthPicksTheFactor) {
  struct Case {
    glm::ivec2 screen;
    float factor;
  } const cases[] = {
      {{754, 1000}, 1.2f},   // 0.754: row 2, 3:4
      {{1080, 1920}, 1.5f},  // 0.5625: row 5, 9:16 (0.0009 off)
      {{1920, 1080}, 1.6f},  // 16:9
      {{800, 1000}, 1.1f},   // 4:5
      {{600, 1000}, 1.7f},   // 3:5, row 7, before the tablet at 0.5858
      {{659, 1000}, 1.3f},   // 0.659: row 3 (2:3) comes before row 10
      {{539, 1000}, 1.9f},   // the second tablet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    scene.SetScreenSize(c.screen);
    layout->CalculateAspectRatio();
    EXPECT_FLOAT_EQ(layout->scaleFactor, c.factor);
  }
}

// A desktop window of a shape the table does not know (16:10, 4:3, 21:9) keeps its layout as
// built: a fixed 1.5 would stretch every listed object by half again.
TEST_F(ResolutionManagerTest, AnUnknownShapeKeepsTheLayoutAsBuilt) {
  for (glm::ivec2 screen :
       {glm::ivec2(1600, 1000), glm::ivec2(1024, 768), glm::ivec2(2520, 1080)}) {
    scene.SetScreenSize(screen);
    EXPECT_EQ(layout->FactorFor(static_cast<float>(screen.x) / static_cast<float>(screen.y)),
              nullptr);
    layout->CalculateAspectRatio();
    EXPECT_EQ(layout->scaleFactor, ResolutionManager::kUnknownShapeScale);
  }
}

TEST_F(ResolutionManagerTest, StretchesAndMovesTheListedObjectsAlongXOnly) {
  scene.SetScreenSize({754, 1000});  // factor 1.2
  kel::Object& wide = scene.Create("Wide");
  wide.localScale = {0.5f, 0.7f, 1.0f};
  kel::Object& moved = scene.Create("Moved");
  moved.localPosition = {2.0f, 3.0f, 4.0f};
  kel::Object& centred = scene.Create("Centred");
  centred.localPosition = {-1.0f, 0.5f, 0.0f};
  layout->toScale = {&wide};
  layout->toReposition = {&moved};
  layout->toCenter = {&centred};
  Frame();
  EXPECT_FLOAT_EQ(wide.localScale.x, 0.6f);
  EXPECT_FLOAT_EQ(wide.localScale.y, 0.7f);
  EXPECT_FLOAT_EQ(moved.position().x, 2.4f);
  EXPECT_FLOAT_EQ(moved.position().y, 3.0f);
  EXPECT_FLOAT_EQ(moved.position().z, 4.0f);
  EXPECT_FLOAT_EQ(centred.position().x, -1.2f);

  // The window changes shape: the factor is applied to the layout as built, never on top of
  // the last one, so going back gives back exactly what was there.
  scene.SetScreenSize({1080, 1920});  // 1.5
  Frame();
  EXPECT_FLOAT_EQ(wide.localScale.x, 0.75f);
  EXPECT_FLOAT_EQ(moved.position().x, 3.0f);
  scene.SetScreenSize({1600, 1000});  // unknown: as built
  Frame();
  EXPECT_FLOAT_EQ(wide.localScale.x, 0.5f);
  EXPECT_FLOAT_EQ(moved.position().x, 2.0f);
  EXPECT_FLOAT_EQ(centred.position().x, -1.0f);
}

TEST_F(ResolutionManagerTest, AListedObjectThatIsGoneIsSkipped) {
  kel::Object& gone = scene.Create("Gone");
  layout->toScale = {&gone, nullptr};
  layout->toReposition = {nullptr};
  Frame();
  scene.Destroy(&gone);
  Frame();
  scene.SetScreenSize({754, 1000});
  Frame();
  Frame();
  SUCCEED();
}

}  // namespace
