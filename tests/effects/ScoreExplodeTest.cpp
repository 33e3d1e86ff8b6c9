// The score pop-up: it swells toward 1.5, starts fading once it is past 1.35, and goes when its
// alpha has run out, taking as long at any frame rate.
#include <glm/glm.hpp>

#include "effects/ScoreExplode.h"
#include "engine/TextRenderer.h"
#include "tests/effects/PopUpScene.h"

namespace popup_test {
namespace {

using ScoreExplodeTest = PopUpTest;

struct ScorePopUp : PopUpScene {
  kel::TextRenderer* text;
  ScoreExplode* pop;

  explicit ScorePopUp(float frameTime = 1.0f / 60.0f, float startScale = 1.0f)
      : PopUpScene(frameTime) {
    object().localScale = glm::vec3(startScale);
    text = &object().Add<kel::TextRenderer>("", 0.3f);
    // A half-clear template colour: the pop-up still starts fully opaque.
    text->color = glm::vec4(1.0f, 0.8f, 0.3f, 0.5f);
    pop = &object().Add<ScoreExplode>();
    pop->actualText = text;
    pop->scoreText = "+3";
  }
  // The first frame whose end finds the pop-up less than opaque; -1 when none does.
  int FirstFadingFrame(int limit) {
    for (int frame = 1; frame <= limit && popUp; ++frame) {
      Frame();
      if (pop->color.a < 1.0f) return frame;
    }
    return -1;
  }
};

TEST_F(ScoreExplodeTest, ShowsItsScoreInItsTemplateColourAtFullAlpha) {
  ScorePopUp p;
  p.Frame();
  EXPECT_EQ(p.text->text, "+3");
  EXPECT_EQ(p.pop->color, glm::vec4(1.0f, 0.8f, 0.3f, 1.0f));
  // Not fading yet: the colour it shows is still the template's own.
  EXPECT_FLOAT_EQ(p.text->color.a, 0.5f);
}

TEST_F(ScoreExplodeTest, FromScaleOneStartsFadingInThe48thFrame) {
  ScorePopUp p;
  EXPECT_EQ(p.FirstFadingFrame(200), 48);
  EXPECT_GT(p.object().localScale.x, 1.35f);
  EXPECT_LT(p.object().localScale.x, 1.5f);
  EXPECT_FLOAT_EQ(p.object().localScale.y, p.object().localScale.x);
  EXPECT_NEAR(p.text->color.a, 0.98f, 1e-5f);
  // 0.02 a frame: 50 frames from full to nothing, the last of them a frame either way.
  int more = p.FramesToGo();
  EXPECT_GE(more, 49);
  EXPECT_LE(more, 51);
}

TEST_F(ScoreExplodeTest, AlreadyFullSizeItFadesFromTheFirstFrameWithoutSwelling) {
  for (float start : {1.5f, 2.0f}) {
    ScorePopUp p(1.0f / 60.0f, start);
    p.Frame();
    EXPECT_FLOAT_EQ(p.object().localScale.x, start);
    EXPECT_NEAR(p.text->color.a, 0.98f, 1e-5f) << start;
  }
}

TEST_F(ScoreExplodeTest, SwellsFadesAndGoesInTheSameTimeAtAnyFrameRate) {
  // At 60 fps: 48 frames of swell, then about 50 of fading.
  const double fadeFrom = 48.0 / 60.0, lifetime = (48.0 + 50.0) / 60.0;
  for (float frameTime : kFrameRates) {
    SCOPED_TRACE(FrameRateName(frameTime));
    ScorePopUp p(frameTime);
    int fading = p.FirstFadingFrame(1000);
    EXPECT_NEAR(fading * frameTime, fadeFrom, 1.5 * frameTime);
    double total = fading * frameTime + p.SecondsToGo();
    EXPECT_NEAR(total, lifetime, 2.5 * frameTime);
  }
}

TEST_F(ScoreExplodeTest, HoldsStillInAPause) {
  ScorePopUp p;
  p.Frame();
  p.scene.time().SetTimeScale(0.0f);
  const float scale = p.object().localScale.x;
  for (int i = 0; i < 300; ++i) p.Frame();
  EXPECT_TRUE(p.popUp);
  EXPECT_FLOAT_EQ(p.object().localScale.x, scale);
  p.scene.time().SetTimeScale(1.0f);
  EXPECT_GT(p.FramesToGo(), 0);
}

}  // namespace
}  // namespace popup_test
