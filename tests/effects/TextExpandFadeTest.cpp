// The growing pop-up: it grows steadily, holds its colour for timerMax seconds, fades by one
// alpha a second on the text or the sprite, and goes in the first frame its alpha reaches 0.
#include <glm/glm.hpp>

#include "effects/TextExpandFade.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "tests/effects/PopUpScene.h"

namespace popup_test {
namespace {

using TextExpandFadeTest = PopUpTest;

const glm::vec4 kTemplateColour(0.2f, 0.4f, 0.6f, 1.0f);

struct GrowingPopUp : PopUpScene {
  kel::TextRenderer* text;
  kel::SpriteRenderer* sprite;
  TextExpandFade* pop;

  // The object carries both a text and a sprite, so a test sees which one the fade writes.
  GrowingPopUp(float frameTime, bool noText, float timerMax = 0.5f, float speed = 0.01f)
      : PopUpScene(frameTime) {
    text = &object().Add<kel::TextRenderer>("Wow", 0.3f);
    sprite = &object().Add<kel::SpriteRenderer>();
    text->color = sprite->color = kTemplateColour;
    pop = &object().Add<TextExpandFade>();
    pop->textColor = glm::vec4(1.0f, 0.9f, 0.5f, 1.0f);
    pop->speed = speed;
    pop->timerMax = timerMax;
    pop->noText = noText;
  }
};

TEST_F(TextExpandFadeTest, FadesTheSpriteOrTheTextAndGoesWhenTheAlphaReachesZero) {
  for (bool noText : {false, true}) {
    SCOPED_TRACE(noText ? "sprite" : "text");
    // Frames of 1/8 s are exact in binary: the timer passes 0.5 in the 5th frame, and eight
    // frames of fading bring the alpha to exactly 0 in the 12th.
    GrowingPopUp p(0.125f, noText);
    for (int frame = 1; frame <= 4; ++frame) p.Frame();
    EXPECT_EQ(p.text->color, kTemplateColour);
    EXPECT_EQ(p.sprite->color, kTemplateColour);
    p.Frame();
    const glm::vec4 faded(1.0f, 0.9f, 0.5f, 0.875f);
    EXPECT_EQ(noText ? p.sprite->color : p.text->color, faded);
    EXPECT_EQ(noText ? p.text->color : p.sprite->color, kTemplateColour) << "the other is left";
    for (int frame = 6; frame <= 11; ++frame) p.Frame();
    ASSERT_TRUE(p.popUp);
    EXPECT_EQ(p.FramesToGo(), 1);
  }
}

TEST_F(TextExpandFadeTest, GrowsAndFadesAlikeAtAnyFrameRate) {
  // 0.01 per 1/60 s: 0.6 a second, the whole life long. With one second at full colour, it is
  // gone a little over two seconds in, at 2.2 times its size.
  for (float frameTime : kFrameRates) {
    SCOPED_TRACE(FrameRateName(frameTime));
    GrowingPopUp p(frameTime, false, 1.0f);
    const int second = static_cast<int>(std::lround(1.0 / frameTime));
    for (int i = 0; i < second * 9 / 10; ++i) p.Frame();
    EXPECT_EQ(p.text->color, kTemplateColour) << "still at full colour";
    for (int i = second * 9 / 10; i < second; ++i) p.Frame();
    EXPECT_NEAR(p.object().localScale.x, 1.6f, 1e-3f);
    EXPECT_NEAR(1.0 + p.SecondsToGo(), 2.0, 1.5 * frameTime);
  }
}

TEST_F(TextExpandFadeTest, AClearColourGoesInTheFirstFrame) {
  GrowingPopUp p(1.0f / 60.0f, true, 5.0f);
  p.pop->textColor.a = 0.0f;
  EXPECT_EQ(p.FramesToGo(), 1);
}

}  // namespace
}  // namespace popup_test
