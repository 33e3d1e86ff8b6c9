// The yardstick for the game's frames: a bare SDL2 program that opens a 1280×720 window with the
// chosen renderer and only clears and presents. It prints its mean main-thread work a frame and
// its peak resident memory, so bench_render_frame can set the game beside it in the same run.
//   bench_bare_frame software|opengl [frames] [--draws N [--same]]
// With --draws it also draws what a round's frame is made of once its sky and light are baked: one
// picture over the whole window, then N small ones, each with its own texture and switching
// between alpha and additive blending as the round's sprites do (--same: all with one texture and
// one blend). That is what the renderer's state changes alone cost, without any of the game.
#include <SDL.h>

#include "Measure.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSpriteSize = 128;
constexpr int kSpriteTextures = 32;

SDL_Texture* FilledTexture(SDL_Renderer* renderer, int w, int h, Uint32 argb) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!texture) return nullptr;
  const std::vector<Uint32> pixels(static_cast<size_t>(w) * h, argb);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
  return texture;
}

struct RoundShape {
  int draws = 0;
  bool same = false;
  SDL_Texture* backdrop = nullptr;
  std::vector<SDL_Texture*> sprites;

  bool Make(SDL_Renderer* renderer) {
    if (draws == 0) return true;
    backdrop = FilledTexture(renderer, kWidth, kHeight, 0xff102040);
    for (int i = 0; i < kSpriteTextures; ++i)
      sprites.push_back(FilledTexture(renderer, kSpriteSize, kSpriteSize, 0x80ffffff));
    for (SDL_Texture* t : sprites)
      if (!t) return false;
    return backdrop != nullptr;
  }
  void Draw(SDL_Renderer* renderer) const {
    if (draws == 0) return;
    SDL_SetTextureBlendMode(backdrop, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, backdrop, nullptr, nullptr);
    for (int i = 0; i < draws; ++i) {
      SDL_Texture* sprite = same ? sprites[0] : sprites[static_cast<size_t>(i % kSpriteTextures)];
      const bool additive = !same && i % 2 == 1;
      SDL_SetTextureBlendMode(sprite, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
      const SDL_Rect where{(i * 97) % (kWidth - kSpriteSize), (i * 53) % (kHeight - kSpriteSize),
                           kSpriteSize, kSpriteSize};
      SDL_RenderCopy(renderer, sprite, nullptr, &where);
    }
  }
};

bool ReadShape(int argc, char** argv, RoundShape* shape) {
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--same") == 0) {
      shape->same = true;
    } else if (std::strcmp(argv[i], "--draws") == 0 && i + 1 < argc) {
      shape->draws = std::atoi(argv[++i]);
      if (shape->draws < 0 || shape->draws > 10000) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* driver = argc > 1 ? argv[1] : "software";
  const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
  RoundShape shape;
  if (frames <= 0 || !ReadShape(argc, argv, &shape)) {
    std::fprintf(stderr, "usage: bench_bare_frame software|opengl [frames] [--draws N [--same]]\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare: %s\n", SDL_GetError());
    return 2;
  }
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                       std::strcmp(driver, "opengl") == 0 ? SDL_WINDOW_OPENGL : 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer || !shape.Make(renderer)) {
    std::fprintf(stderr, "bare: %s\n", SDL_GetError());
    return 2;
  }
  auto frame = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    shape.Draw(renderer);
    SDL_RenderPresent(renderer);
  };
  for (int i = 0; i < 60; ++i) frame();
  const double cpu0 = measure::ThreadSeconds(), wall0 = measure::WallSeconds();
  const long switches0 = measure::ThreadSwitches();
  for (int i = 0; i < frames; ++i) frame();
  const double switches = static_cast<double>(measure::ThreadSwitches() - switches0) / frames;
  const double cpu = (measure::ThreadSeconds() - cpu0) / frames,
               wall = (measure::WallSeconds() - wall0) / frames;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  if (shape.draws > 0) {
    std::printf("bare renderer=%s draws=%d textures=%s cpu_ms=%.4f wall_ms=%.4f switches=%.1f\n",
                info.name, shape.draws, shape.same ? "one" : "each", cpu * 1e3, wall * 1e3,
                switches);
  } else {
    std::printf("bare renderer=%s cpu_ms=%.4f wall_ms=%.4f switches=%.1f peak_kb=%ld\n", info.name,
                cpu * 1e3, wall * 1e3, switches, measure::PeakKilobytes());
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
