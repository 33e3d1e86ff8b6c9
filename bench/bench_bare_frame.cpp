// The yardstick for the game's frames: a bare SDL2 program that opens a 1280×720 window with the
// chosen renderer and only clears and presents. It prints its mean main-thread work a frame and
// its peak resident memory, so bench_render_frame can set the game beside it in the same run.
//   bench_bare_frame software|opengl [frames]
#include <SDL.h>

#include "Measure.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {}  // namespace

int main(int argc, char** argv) {
  const char* driver = argc > 1 ? argv[1] : "software";
  const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare: %s\n", SDL_GetError());
    return 2;
  }
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                       std::strcmp(driver, "opengl") == 0 ? SDL_WINDOW_OPENGL : 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "bare: %s\n", SDL_GetError());
    return 2;
  }
  auto frame = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  };
  for (int i = 0; i < 60; ++i) frame();
  const double cpu0 = measure::ThreadSeconds(), wall0 = measure::WallSeconds();
  for (int i = 0; i < frames; ++i) frame();
  const double cpu = (measure::ThreadSeconds() - cpu0) / frames,
               wall = (measure::WallSeconds() - wall0) / frames;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::printf("bare renderer=%s cpu_ms=%.4f wall_ms=%.4f peak_kb=%ld\n", info.name, cpu * 1e3,
              wall * 1e3, measure::PeakKilobytes());
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
