// The desktop window's conventions: Alt+Enter is the full-screen key, the window never shrinks
// below the smallest the game lays out, full screen keeps the window's own size to come back to,
// and the display follows the keyboard focus.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/Display.h"
#include "engine/Scene.h"
#include "engine/SdlDisplay.h"
#include "engine/SdlInput.h"

namespace kel {
namespace {

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event WindowEvent(Uint32 windowId, SDL_WindowEventID what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId;
  e.window.event = static_cast<Uint8>(what);
  return e;
}

struct Seen {
  InputEvent::Kind kind;
  KeyCode key;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> Keys(SdlEventTranslator& t, const SDL_Event& e) {
  std::vector<Seen> seen;
  for (const InputEvent& out : t.Translate(e)) seen.push_back({out.kind, out.key});
  return seen;
}

constexpr KeyCode kF11 = SdlEventTranslator::kF11;
constexpr auto kDown = InputEvent::Kind::KeyDown;
constexpr auto kUp = InputEvent::Kind::KeyUp;

TEST(FullScreenKey, AltEnterReadsAsF11FromPressToReleaseAndIsNoConfirm) {
  SdlEventTranslator t;
  EXPECT_EQ(Keys(t, Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)), (std::vector<Seen>{{kDown, kF11}}));
  // Alt let go first: the Enter still ends as the F11 it began as.
  EXPECT_EQ(Keys(t, Key(SDL_KEYUP, SDLK_RETURN)), (std::vector<Seen>{{kUp, kF11}}));
  EXPECT_EQ(Keys(t, Key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT)),
            (std::vector<Seen>{{kDown, kF11}}));
  EXPECT_EQ(Keys(t, Key(SDL_KEYUP, SDLK_KP_ENTER, KMOD_RALT)), (std::vector<Seen>{{kUp, kF11}}));
  // Without Alt, Enter confirms as ever; F11 is F11.
  EXPECT_EQ(Keys(t, Key(SDL_KEYDOWN, SDLK_RETURN)), (std::vector<Seen>{{kDown, KeyCode::Return}}));
  EXPECT_EQ(Keys(t, Key(SDL_KEYUP, SDLK_RETURN)), (std::vector<Seen>{{kUp, KeyCode::Return}}));
  EXPECT_EQ(Keys(t, Key(SDL_KEYDOWN, SDLK_F11)), (std::vector<Seen>{{kDown, kF11}}));
}

TEST(FullScreenKey, LosingTheFocusWhileHeldReleasesItOnce) {
  SdlEventTranslator t;
  Keys(t, Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
  EXPECT_EQ(Keys(t, WindowEvent(0, SDL_WINDOWEVENT_FOCUS_LOST)), (std::vector<Seen>{{kUp, kF11}}));
  EXPECT_EQ(Keys(t, Key(SDL_KEYUP, SDLK_RETURN)), (std::vector<Seen>{{kUp, KeyCode::Return}}));
}

TEST(DisplayFocus, CountsEveryLossSoALossBetweenTwoLooksIsSeen) {
  NullDisplay display;
  EXPECT_TRUE(display.hasFocus());
  display.SetFocus(false);
  display.SetFocus(false);  // still away: one loss
  display.SetFocus(true);
  EXPECT_TRUE(display.hasFocus());
  EXPECT_EQ(display.focusLosses(), 1);
  display.SetFocus(false);
  EXPECT_EQ(display.focusLosses(), 2);
}

TEST(DisplayWindowedSize, TheRecordingDisplayKeepsTheWindowsSizeThroughFullScreen) {
  NullDisplay display(glm::ivec2(1280, 720));
  EXPECT_EQ(display.windowedSize(), glm::ivec2(1280, 720));
  display.SetResolution(1600, 900, true);
  EXPECT_EQ(display.windowedSize(), glm::ivec2(1600, 900));
  display.SetResolution(100, 50, false);
  EXPECT_EQ(display.windowedSize(), Display::kMinimumWindow);
}

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  }
};

TEST_F(SdlWindowTest, NeverSmallerThanTheSmallestWindowAndDrawnAtTheDrawablesSize) {
  auto display = OpenSdlDisplay();
  ASSERT_TRUE(display);
  EXPECT_NE(SDL_GetWindowFlags(display->window()) & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
  int minW = 0, minH = 0;
  SDL_GetWindowMinimumSize(display->window(), &minW, &minH);
  EXPECT_EQ(glm::ivec2(minW, minH), Display::kMinimumWindow);
  display->SetResolution(200, 100, false);
  EXPECT_EQ(display->screenSize(), Display::kMinimumWindow);
  int drawW = 0, drawH = 0;
  SDL_GetRendererOutputSize(SDL_GetRenderer(display->window()), &drawW, &drawH);
  EXPECT_EQ(display->screenSize(), glm::ivec2(drawW, drawH));
}

TEST_F(SdlWindowTest, FullScreenCoversTheDesktopAndGivesTheWindowBackItsSize) {
  auto display = OpenSdlDisplay();
  ASSERT_TRUE(display);
  display->SetResolution(1024, 640, false);
  display->SetResolution(1024, 640, true);
  EXPECT_TRUE(display->fullScreen());
  EXPECT_EQ(SDL_GetWindowFlags(display->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
            static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP))
      << "the desktop's own mode, no mode change";
  EXPECT_EQ(display->windowedSize(), glm::ivec2(1024, 640));
  display->SetResolution(display->windowedSize().x, display->windowedSize().y, false);
  EXPECT_FALSE(display->fullScreen());
  EXPECT_EQ(display->screenSize(), glm::ivec2(1024, 640));
}

TEST_F(SdlWindowTest, TheDisplayFollowsTheKeyboardFocus) {
  auto display = OpenSdlDisplay();
  ASSERT_TRUE(display);
  const Uint32 id = SDL_GetWindowID(display->window());
  EXPECT_TRUE(display->HandleEvent(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST)));
  EXPECT_FALSE(display->hasFocus());
  EXPECT_TRUE(display->HandleEvent(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED)));
  EXPECT_TRUE(display->hasFocus());
  EXPECT_EQ(display->focusLosses(), 1);
  // Another window's focus is not ours.
  EXPECT_FALSE(display->HandleEvent(WindowEvent(id + 1, SDL_WINDOWEVENT_FOCUS_LOST)));
  EXPECT_TRUE(display->hasFocus());
}

}  // namespace
}  // namespace kel
