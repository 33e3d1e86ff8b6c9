#pragma once
// SDL's software renderer in a window of the offscreen video driver, wrapped in our renderer, for
// the engine's drawing tests; and the video system started once per suite without OpenGL (through
// GL the offscreen driver loads libraries that keep allocations until exit).
#include <gtest/gtest.h>

#include <SDL.h>

#include <glm/glm.hpp>

#include <memory>

#include "engine/Renderer.h"

namespace kel::testing {

struct SoftwareWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> renderer;

  explicit SoftwareWindow(glm::ivec2 size) {
    window = SDL_CreateWindow("test", 0, 0, size.x, size.y, SDL_WINDOW_RESIZABLE);
    if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (sdl) renderer = std::make_unique<Renderer>(sdl);
  }
  ~SoftwareWindow() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
  }
  SoftwareWindow(const SoftwareWindow&) = delete;
  SoftwareWindow& operator=(const SoftwareWindow&) = delete;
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
