#pragma once
// SDL's software renderer in a window of the offscreen video driver, or an OpenGL one, wrapped in
// our renderer, for the engine's drawing tests; and the video system started once per suite without
// OpenGL (through GL the offscreen driver loads libraries that keep allocations until exit).
#include <gtest/gtest.h>

#include <SDL.h>

#include <glm/glm.hpp>

#include <memory>
#include <string>

#include "engine/Renderer.h"

namespace kel::testing {

// A window and our renderer over SDL's, torn down in that order.
struct TestWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> renderer;

  TestWindow() = default;
  ~TestWindow() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
};

struct SoftwareWindow : TestWindow {
  explicit SoftwareWindow(glm::ivec2 size) {
    window = SDL_CreateWindow("test", 0, 0, size.x, size.y, SDL_WINDOW_RESIZABLE);
    if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (sdl) renderer = std::make_unique<Renderer>(sdl);
  }
};

// An OpenGL window, or no renderer where SDL gives another one.
struct GlWindow : TestWindow {
  explicit GlWindow(glm::ivec2 size) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    window = SDL_CreateWindow("gl", 0, 0, size.x, size.y, SDL_WINDOW_OPENGL);
    if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // Tests after this one in the same run ask for the software renderer.
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_RendererInfo info{};
    if (sdl && SDL_GetRendererInfo(sdl, &info) == 0 && std::string(info.name) == "opengl")
      renderer = std::make_unique<Renderer>(sdl);
  }
};

class SoftwareVideoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  static void TearDownTestSuite() {
    if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  static inline bool videoUp = false;
};

}  // namespace kel::testing
