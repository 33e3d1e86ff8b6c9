// The display services: the null display's record of calls, the frame limiter's schedule, and the
// SDL window opened on SDL's offscreen driver (so no screen is needed).
#include <gtest/gtest.h>

// The engine keeps SDL to itself; this test of its SDL backend reaches the library directly.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/Camera.h"
#include "engine/Display.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SdlDisplay.h"
#include "engine/SpriteRenderer.h"

namespace kel {
namespace {

using namespace std::chrono_literals;
using Clock = FrameLimiter::Clock;

TEST(NullDisplayTest, RecordsWhatItIsAskedAndKeepsItsSize) {
  NullDisplay display;
  EXPECT_EQ(display.screenSize(), glm::ivec2(1280, 720));
  ASSERT_FALSE(display.supportedResolutions().empty());
  EXPECT_EQ(display.supportedResolutions().back(), (Resolution{1920, 1080, 60}));

  display.SetResolution(1920, 1080, true);
  display.SetVSyncCount(0);
  display.SetTargetFrameRate(60);
  display.SetCursorVisible(false);
  display.Quit();
  EXPECT_EQ(display.calls(),
            (std::vector<std::string>{"SetResolution 1920x1080 fullscreen", "SetVSyncCount 0",
                                      "SetTargetFrameRate 60", "SetCursorVisible 0", "Quit"}));
  EXPECT_TRUE(display.fullScreen());
  EXPECT_EQ(display.requested(), (Resolution{1920, 1080, 60}));
  EXPECT_EQ(display.screenSize(), glm::ivec2(1280, 720));
  EXPECT_EQ(display.vSyncCount(), 0);
  EXPECT_EQ(display.targetFrameRate(), 60);
  EXPECT_FALSE(display.cursorVisible());
  EXPECT_TRUE(display.quitRequested());

  display.SetVSyncCount(-3);
  EXPECT_EQ(display.vSyncCount(), 0);
  NullDisplay noModes({640, 480}, {});
  EXPECT_EQ(noModes.supportedResolutions(), (std::vector<Resolution>{{640, 480, 60}}));
}

TEST(FrameLimiterTest, HoldsTheRateWithoutDriftOrBursts) {
  FrameLimiter limiter;
  const Clock::time_point t0{};
  EXPECT_EQ(limiter.Delay(t0, 50), Clock::duration::zero());  // the schedule starts
  // A frame that took 5 ms waits out the rest of its 20.
  EXPECT_EQ(limiter.Delay(t0 + 5ms, 50), 15ms);
  // Woken a little late: the next deadline is still on the grid, so the rate stays exact.
  EXPECT_EQ(limiter.Delay(t0 + 22ms, 50), 18ms);
  // A little late for a deadline: no wait, the grid kept.
  EXPECT_EQ(limiter.Delay(t0 + 65ms, 50), Clock::duration::zero());
  EXPECT_EQ(limiter.Delay(t0 + 70ms, 50), 10ms);
  // A stall of many frames: no burst of catching up, the schedule starts again.
  EXPECT_EQ(limiter.Delay(t0 + 500ms, 50), Clock::duration::zero());
  EXPECT_EQ(limiter.Delay(t0 + 505ms, 50), 15ms);
  // No limit, and a new rate restarts the schedule.
  EXPECT_EQ(limiter.Delay(t0 + 506ms, -1), Clock::duration::zero());
  EXPECT_EQ(limiter.Delay(t0 + 507ms, 0), Clock::duration::zero());
  EXPECT_EQ(limiter.Delay(t0 + 508ms, 100), Clock::duration::zero());
  EXPECT_EQ(limiter.Delay(t0 + 509ms, 100), 9ms);
}

TEST(FrameLimiterTest, TheRateComesFromVSyncAndTheTarget) {
  struct NoVSync : NullDisplay {
    bool vSyncWorking() const override { return false; }
  };
  struct Case {
    int vsync, target;
    bool vsyncWorks;
    int rate;
  };
  const Case cases[] = {
      {0, 60, true, 60},   // vsync off: the target
      {0, -1, true, 0},    // vsync off, no target: unlimited
      {1, 60, true, 0},    // vsync on: the refresh paces the loop, the target is ignored
      {1, -1, false, 60},  // vsync asked for but not working: the refresh rate instead
      {2, -1, false, 30},
  };
  for (const Case& c : cases) {
    NoVSync broken;
    NullDisplay working;
    Display& d = c.vsyncWorks ? static_cast<Display&>(working) : broken;
    d.SetVSyncCount(c.vsync);
    d.SetTargetFrameRate(c.target);
    EXPECT_EQ(FrameLimiter::RateFor(d), c.rate) << c.vsync << " " << c.target;
  }
}

class SdlDisplayTest : public ::testing::Test {
 protected:
  // The offscreen driver opens windows without a screen; CTest sets it, a hand run may not. It
  // would draw (and present) through the machine's OpenGL if it found one, so software drawing
  // is asked for: the same pixels everywhere, and none of the GL driver's never-freed
  // allocations for the leak checker.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  }
};

TEST_F(SdlDisplayTest, OpensAWindowThatTellsTheSceneItsSize) {
  std::string error;
  SdlDisplayOptions options;
  options.title = "Kelvane";
  auto display = OpenSdlDisplay(options, &error);
  ASSERT_TRUE(display) << error;
  EXPECT_STREQ(SDL_GetWindowTitle(display->window()), "Kelvane");
  EXPECT_EQ(display->screenSize(), glm::ivec2(1280, 720));
  EXPECT_FALSE(display->fullScreen());
  EXPECT_FALSE(display->supportedResolutions().empty());
  EXPECT_GT(display->currentResolution().refreshRate, 0);

  Scene scene;
  scene.SetScreenSize({1, 1});
  display->SetScene(&scene);
  EXPECT_EQ(scene.screenSize(), glm::ivec2(1280, 720));
  display->SetResolution(800, 600, false);
  EXPECT_EQ(display->screenSize(), glm::ivec2(800, 600));
  EXPECT_EQ(scene.screenSize(), glm::ivec2(800, 600));
  display->SetResolution(0, -5, false);  // ignored
  EXPECT_EQ(display->screenSize(), glm::ivec2(800, 600));

  display->SetVSyncCount(0);
  EXPECT_EQ(display->vSyncCount(), 0);
  EXPECT_FALSE(display->vSyncWorking());
  display->SetCursorVisible(false);
  EXPECT_FALSE(display->cursorVisible());

  // The window draws and can be read back before it is shown.
  Camera& camera = scene.Create("Camera").Add<Camera>();
  camera.backgroundColor = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
  scene.SetMainCamera(&camera);
  scene.Create("sprite").Add<SpriteRenderer>().color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
  display->renderer().Render(scene);
  auto picture = display->renderer().Capture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 800);
  EXPECT_EQ(picture->height(), 600);
  EXPECT_GT(picture->GetPixel(400, 300).r, 0.9f);
  EXPECT_GT(picture->GetPixel(5, 5).b, 0.9f);
  display->renderer().Present();
}

TEST_F(SdlDisplayTest, TheCloseButtonAsksToQuitWhoeverReadsTheEvents) {
  auto display = OpenSdlDisplay();
  ASSERT_TRUE(display);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // Another part of the program drains the queue; the display still sees the event.
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  EXPECT_TRUE(display->quitRequested());
}

TEST_F(SdlDisplayTest, NoDisplayGivesAnErrorNotACrash) {
  const char* before = std::getenv("SDL_VIDEODRIVER");
  std::string saved = before ? before : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::string error;
  auto display = OpenSdlDisplay({}, &error);
  if (saved.empty()) {
    unsetenv("SDL_VIDEODRIVER");
  } else {
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  }
  EXPECT_FALSE(display);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace kel
