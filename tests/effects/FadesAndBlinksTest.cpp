// The fades, pulses and blinks: each keeps its timing at any frame rate where it runs on time,
// the pause holds the ones on game time and not the pause menus' highlight, the fades end (and
// remove their objects) when they should, and the blinks keep their beats.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/CharacterBlink.h"
#include "effects/FadeAfterTime.h"
#include "effects/FadeInAfterTime.h"
#include "effects/FadeInOut.h"
#include "effects/FadeInOutXL.h"
#include "effects/FadeOnceInScreen.h"
#include "effects/ObjectBlink.h"
#include "effects/SelectedFlashingSpecial.h"
#include "effects/SwapTextureAfterTime.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/TriggerVolume.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"
#include "tests/effects/Stage.h"

namespace effects_test {
namespace {

kel::SpriteRenderer& SpriteOn(kel::Object& o, glm::vec4 color = glm::vec4(0.2f, 0.4f, 0.6f, 1.0f)) {
  auto& sprite = o.Add<kel::SpriteRenderer>();
  sprite.color = color;
  return sprite;
}

// The seconds from the first frame until `done` holds, or -1 within the limit.
template <class F>
double SecondsUntil(Stage& s, F done, double limit = 30.0) {
  for (int frame = 1; frame * s.dt <= limit; ++frame) {
    s.Frames(1);
    if (done()) return frame * s.dt;
  }
  return -1.0;
}

TEST(PulseTest, RunsBetweenItsLimitsAtTheSameRateAtAnyFrameRate) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(1.0f / dt);
    Stage s(dt);
    kel::Object& o = s.scene.Create("border");
    auto& sprite = SpriteOn(o);
    auto& pulse = o.Add<FadeInOut>();
    pulse.speed = 2.0f;  // a change of 1 in 2 s: from 1 down to 0.5 in 1 s
    float lowest = 1.0f, highest = 0.0f;
    const double down = SecondsUntil(s, [&] { return sprite.color.a <= 0.5f + 1e-4f; });
    EXPECT_NEAR(down, 1.0, 2.5 * dt);
    for (int i = 0; i < static_cast<int>(4.0f / dt); ++i) {
      s.Frames(1);
      lowest = std::min(lowest, sprite.color.a);
      highest = std::max(highest, sprite.color.a);
    }
    // Overshooting each limit by at most one step.
    EXPECT_GE(lowest, 0.5f - dt / 2.0f - 1e-4f);
    EXPECT_LE(highest, 1.0f + dt / 2.0f + 1e-4f);
    EXPECT_GT(highest, 0.95f);
    // The colour itself is kept; only the alpha moves.
    EXPECT_FLOAT_EQ(sprite.color.r, 0.2f);
  }
}

TEST(PulseTest, ThePauseHoldsThePulseButNotThePauseMenusHighlight) {
  Stage s;
  kel::Object& a = s.scene.Create("menu");
  auto& menuSprite = SpriteOn(a);
  a.Add<FadeInOut>();
  kel::Object& b = s.scene.Create("pauseHighlight");
  auto& pauseSprite = SpriteOn(b);
  b.Add<SelectedFlashingSpecial>();
  s.Frames(10);
  s.scene.time().SetTimeScale(0.0f);
  s.Frames(1);  // the first paused frame still applies the last frame's colour
  const float menuAlpha = menuSprite.color.a, pauseAlpha = pauseSprite.color.a;
  s.Frames(30);
  EXPECT_FLOAT_EQ(menuSprite.color.a, menuAlpha);
  EXPECT_GT(std::abs(pauseSprite.color.a - pauseAlpha), 0.2f);
}

TEST(PulseTest, TheHighlightRestartsFaintWhenTheMenusAsk) {
  Stage s;
  kel::Object& o = s.scene.Create("highlight");
  auto& sprite = SpriteOn(o);
  o.Add<SelectedFlashingSpecial>();
  s.Frames(1);
  EXPECT_NEAR(sprite.color.a, 0.1f, 1e-5f) << "faint from the start";
  s.Frames(40);
  ASSERT_GT(sprite.color.a, 0.5f);
  GUIManager::resetFlash = true;
  s.Frames(1);
  EXPECT_NEAR(sprite.color.a, 0.1f, 1e-5f);
  EXPECT_FALSE(GUIManager::resetFlash) << "taken by the first highlight that runs";
}

TEST(FadeTest, FadeAfterTimeWaitsThenRemovesItsObjectOnceClear) {
  struct Case {
    float howLong, speed;
  };
  for (Case c : {Case{0.0f, 0.5f}, Case{1.5f, 1.0f}}) {
    for (float dt : kFrameTimes) {
      SCOPED_TRACE(::testing::Message() << c.howLong << " s, " << 1.0f / dt << " fps");
      Stage s(dt);
      kel::Object& o = s.scene.Create("fading");
      SpriteOn(o);
      auto& fade = o.Add<FadeAfterTime>();
      fade.howLong = c.howLong;
      fade.speed = c.speed;
      kel::ObjectRef ref = &o;
      const double gone = SecondsUntil(s, [&] { return !ref; });
      // The alpha goes below 0 a frame after `speed` seconds of fading; the object goes with
      // that frame.
      EXPECT_NEAR(gone, c.howLong + c.speed, 3.0 * dt);
    }
  }
}

TEST(FadeTest, FadeOnceInScreenWaitsOffScreenHoweverLongAndReactsOnce) {
  Stage s;
  kel::Object& edge = s.scene.Create("ScreenLeft");
  edge.tag = "ScreenBounds";
  edge.localPosition = glm::vec3(-5.0f, 0.0f, 0.0f);
  edge.Add<kel::TriggerVolume>(kel::TriggerVolume::Box(glm::vec2(0.1f, 20.0f)));
  kel::Object& o = s.scene.Create("comet");
  o.localPosition = glm::vec3(-8.0f, 0.0f, 0.0f);
  auto& sprite = SpriteOn(o);
  auto& box = o.Add<kel::TriggerVolume>(kel::TriggerVolume::Box(glm::vec2(0.5f)));
  auto& fade = o.Add<FadeOnceInScreen>();
  fade.howLongBeforeFadeStarts = 0.5f;
  fade.howFastObjectFades = 0.5f;
  kel::ObjectRef ref = &o;
  s.Run(20.0);
  ASSERT_TRUE(ref);
  EXPECT_FALSE(fade.startFade);
  EXPECT_FLOAT_EQ(fade.timer, 0.0f) << "the delay starts only on screen";
  EXPECT_FLOAT_EQ(sprite.color.a, 1.0f);
  o.localPosition = glm::vec3(-5.0f, 0.0f, 0.0f);
  s.Frames(2);
  EXPECT_TRUE(fade.startFade);
  EXPECT_FALSE(box.enabled) << "its box is off, so it reacts only once";
  EXPECT_EQ(fade.temp.get(), &box);
  const double gone = SecondsUntil(s, [&] { return !ref; });
  EXPECT_NEAR(gone, 1.0, 0.05);
}

TEST(FadeTest, FadeInAfterTimeStopsJustAboveItsMaxAndStays) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(1.0f / dt);
    Stage s(dt);
    kel::Object& o = s.scene.Create("words");
    auto& text = o.Add<kel::TextRenderer>();
    text.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.9f);
    auto& fade = o.Add<FadeInAfterTime>();
    fade.howLong = 0.5f;
    fade.speed = 0.4f;
    fade.max = 0.8f;
    s.Frames(1);
    EXPECT_FLOAT_EQ(text.color.a, 0.0f) << "clear while it waits";
    const double done = SecondsUntil(s, [&] { return fade.done; });
    EXPECT_NEAR(done + dt, 0.5 + 0.4 * 0.8, 3.0 * dt);
    EXPECT_GT(fade.color.a, 0.8f);
    EXPECT_LE(fade.color.a, 0.8f + dt / 0.4f + 1e-4f);
    const float shown = text.color.a;
    s.Frames(30);
    EXPECT_FLOAT_EQ(text.color.a, shown) << "nothing more happens";
    EXPECT_NEAR(shown, fade.color.a - dt / 0.4f, 1e-4f) << "one step short of the last";
  }
}

TEST(FadeTest, TheFirstLaunchOverlayHoldsFadesAndGoes) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(1.0f / dt);
    Stage s(dt);
    SaveManager::timesOpened = 1;
    kel::Object& o = s.scene.Create("Splash");
    auto& sprite = SpriteOn(o);
    auto& overlay = o.Add<FadeInOutXL>();
    overlay.colorLow = 0.005f;
    overlay.speed = 1.0f;
    kel::ObjectRef ref = &o;
    s.Run(1.9);
    EXPECT_FLOAT_EQ(sprite.color.a, 1.0f) << "opaque for 2 s";
    EXPECT_TRUE(GUIManager::disableTouch);
    const double gone = SecondsUntil(s, [&] { return !ref; });
    // Opaque for 2 s, then 1 s of fading down below 0.01.
    EXPECT_NEAR(gone + 1.9, 3.25, 3.0 * dt);
    EXPECT_FALSE(GUIManager::disableTouch);
  }
}

TEST(FadeTest, FromTheSixthLaunchTheOverlayGoesInItsFirstFrame) {
  Stage s;
  SaveManager::timesOpened = 6;
  GUIManager::disableTouch = true;
  kel::Object& o = s.scene.Create("Splash");
  SpriteOn(o);
  o.Add<FadeInOutXL>().colorLow = 0.005f;
  kel::ObjectRef ref = &o;
  s.Frames(2);  // made, then started and run
  EXPECT_FALSE(ref);
  EXPECT_FALSE(GUIManager::disableTouch);
}

TEST(BlinkTest, ObjectBlinkKeepsItsOnAndOffTimes) {
  Stage s(0.125f);
  kel::Object& o = s.scene.Create("star");
  auto& sprite = SpriteOn(o);
  auto& blink = o.Add<ObjectBlink>();
  blink.timeOn = 1.0f;
  blink.timeOff = 0.25f;
  std::vector<bool> shown;
  for (int i = 0; i < 24; ++i) {
    s.Frames(1);
    shown.push_back(sprite.visible);
  }
  // Hidden in the frame the timer passes 1 s, shown in the frame it passes 0.25 s; the first
  // period counts from the first frame, each later one from the frame of the change.
  const std::vector<bool> expected{true,  true,  true,  true, true,  true,  true,  true,
                                   false, false, false, true, true,  true,  true,  true,
                                   true,  true,  true,  true, false, false, false, true};
  EXPECT_EQ(shown, expected);
}

TEST(BlinkTest, ObjectBlinkWithNoTimesTogglesEveryFrame) {
  Stage s;
  kel::Object& o = s.scene.Create("star");
  auto& sprite = SpriteOn(o);
  o.Add<ObjectBlink>();
  s.Frames(1);
  bool last = sprite.visible;
  for (int i = 0; i < 6; ++i) {
    s.Frames(1);
    EXPECT_NE(sprite.visible, last);
    last = sprite.visible;
  }
}

// Two pictures told apart by name.
struct Pictures {
  kel::TexturePtr a = kel::MakeTexture("a", 1, 1);
  kel::TexturePtr b = kel::MakeTexture("b", 1, 1);
};

TEST(BlinkTest, EyesStayOpenThreeSecondsAndShutAQuarterAtAnyFrameRate) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(1.0f / dt);
    Stage s(dt);
    Pictures p;
    kel::Object& o = s.scene.Create("alien");
    auto& sprite = o.Add<kel::SpriteRenderer>(p.b);
    o.Add<CharacterBlink>().characterBlinkTextures = {p.a, p.b};
    double shut = 0.0, firstBlink = -1.0;
    int blinks = 0;
    kel::TexturePtr last;
    for (int i = 0; i * dt < 14.0f; ++i) {
      s.Frames(1);
      if (i == 0) {
        EXPECT_EQ(sprite.texture, p.a) << "open from the start";
      }
      if (sprite.texture == p.b) shut += dt;
      if (last == p.a && sprite.texture == p.b && ++blinks == 1) firstBlink = (i + 1) * dt;
      last = sprite.texture;
    }
    // Open 3 s, shut 0.25 s, each plus up to a frame or two: four blinks in 14 s.
    EXPECT_EQ(blinks, 4);
    EXPECT_NEAR(firstBlink, 3.0, 2.5 * dt);
    EXPECT_NEAR(shut / blinks, 0.25, 2.5 * dt);
  }
}

TEST(BlinkTest, PicturesSwapOnTheirTimerAndOnlyBetweenTheirTwo) {
  Stage s(0.1f);
  Pictures p;
  kel::Object& o = s.scene.Create("finger");
  auto& sprite = o.Add<kel::SpriteRenderer>();
  auto& swap = o.Add<SwapTextureAfterTime>();
  swap.objectToSwapTextures = {p.a, p.b};
  swap.swapHowOften = 0.5f;
  std::vector<std::string> seen;
  for (int i = 0; i < 12; ++i) {
    s.Frames(1);
    seen.push_back(sprite.texture ? sprite.texture->name() : "-");
  }
  // The timer reaches 0.5 s in its fifth frame (floats summing 0.1 may need a sixth).
  int swaps = 0;
  for (size_t i = 1; i < seen.size(); ++i) swaps += seen[i] != seen[i - 1] ? 1 : 0;
  EXPECT_EQ(seen.front(), "a");
  EXPECT_EQ(swaps, 2);
  // A third picture put on by someone else is left alone.
  kel::TexturePtr other = kel::MakeTexture("other", 1, 1);
  sprite.texture = other;
  s.Frames(12);
  EXPECT_EQ(sprite.texture, other);
}

}  // namespace
}  // namespace effects_test
