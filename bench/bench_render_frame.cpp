// A round's frame beside a bare SDL2 program's clear-and-present frame, per renderer, in one run.
//   bench_render_frame software|opengl|headless [frames]
// software and opengl open a 1280×720 window with that SDL renderer (SDL_HINT_RENDER_DRIVER),
// warm a round up, and time Tick + Render + Present on the main thread (its CPU time, and wall
// time); then they run bench_bare_frame (next to this program) with the same driver and print
// the ratio. headless times the offscreen picture of a round frame (Render + Capture, what a
// headless screenshot costs before it is written). Each prints the process's peak resident memory
// (VmHWM), so run one mode per process.
#include <SDL.h>

#include "Measure.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SdlDisplay.h"
#include "engine/StateRegistry.h"
#include "round/Gameplay.h"
#include "scene/GameScene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Steering in bursts so the planet stays in play and enemies gather; a new round whenever one
// ends, so every frame belongs to a round or its end screen.
std::vector<kel::InputEvent> Steering(long frame) {
  std::vector<kel::InputEvent> events;
  if (!Gameplay::gameOn && !Gameplay::timedButtons1) Gameplay::goButtonActivated = true;
  if (frame % 90 == 0 || frame % 90 == 50) {
    kel::InputEvent e;
    e.kind = frame % 90 == 0 ? kel::InputEvent::Kind::KeyDown : kel::InputEvent::Kind::KeyUp;
    e.key = kel::KeyCode::Space;
    events.push_back(e);
  }
  return events;
}

void WarmUp(kel::Scene& scene) {
  Gameplay::goButtonActivated = true;
  for (long frame = 0; frame < 600; ++frame) scene.Tick(kFrame, Steering(frame));
  if (!Gameplay::gameOn) {
    std::fprintf(stderr, "warm-up did not leave a round under way\n");
    std::exit(3);
  }
}

struct Figures {
  double cpuMs = 0, wallMs = 0, renderCpuMs = 0;
};

int Windowed(const char* driver, int frames, const char* self) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
  kel::StateRegistry::ResetAll();
  kel::Platform platform;
  kel::Scene scene;
  scene.SetPlatform(&platform);
  std::string error;
  kel::SdlDisplayOptions options;
  options.title = "bench";
  options.vSyncCount = 0;
  auto window = kel::OpenSdlDisplay(options, &error);
  if (!window) {
    std::printf("skipped %s: no window (%s)\n", driver, error.c_str());
    return 0;
  }
  if (window->rendererName() != driver) {
    std::printf("skipped %s: SDL gave the %s renderer instead\n", driver,
                window->rendererName().c_str());
    return 0;
  }
  window->SetScene(&scene);
  platform.display = window.get();
  scene.time().ForceFrameTime(kFrame);
  scene::BuildGameScene(scene);
  WarmUp(scene);
  double presentCpu = 0;
  auto frame = [&](long i, double* renderCpu) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    scene.Tick(kFrame, Steering(i));
    const double r0 = measure::ThreadSeconds();
    window->renderer().Render(scene);
    const double p0 = measure::ThreadSeconds();
    window->renderer().Present();
    if (renderCpu) {
      *renderCpu += measure::ThreadSeconds() - r0;
      presentCpu += measure::ThreadSeconds() - p0;
    }
  };
  for (long i = 0; i < 60; ++i) frame(i, nullptr);
  Figures game;
  const double cpu0 = measure::ThreadSeconds(), wall0 = measure::WallSeconds();
  const long switches0 = measure::ThreadSwitches();
  double renderCpu = 0;
  for (long i = 0; i < frames; ++i) frame(60 + i, &renderCpu);
  const double switches = static_cast<double>(measure::ThreadSwitches() - switches0) / frames;
  game.cpuMs = (measure::ThreadSeconds() - cpu0) / frames * 1e3;
  game.wallMs = (measure::WallSeconds() - wall0) / frames * 1e3;
  game.renderCpuMs = renderCpu / frames * 1e3;
  const long peak = measure::PeakKilobytes();
  const auto& stats = window->renderer().stats();
  std::printf(
      "game renderer=%s cpu_ms=%.4f wall_ms=%.4f render_cpu_ms=%.4f present_cpu_ms=%.4f "
      "fps=%.1f batches=%zu from_bake=%zu switches=%.1f peak_kb=%ld\n",
      driver, game.cpuMs, game.wallMs, game.renderCpuMs, presentCpu / frames * 1e3,
      1e3 / game.wallMs, stats.batches, stats.fromBake, switches, peak);
  std::fflush(stdout);
  window.reset();

  std::string bare(self);
  bare = bare.substr(0, bare.find_last_of('/') + 1) + "bench_bare_frame " + driver + " " +
         std::to_string(frames);
  FILE* pipe = popen(bare.c_str(), "r");
  char line[512] = {};
  double bareCpu = 0, bareWall = 0;
  double bareSwitches = 0;
  long barePeak = 0;
  char name[64] = {};
  while (pipe && std::fgets(line, sizeof line, pipe)) {
    std::fputs(line, stdout);
    std::sscanf(line, "bare renderer=%63s cpu_ms=%lf wall_ms=%lf switches=%lf peak_kb=%ld", name,
                &bareCpu, &bareWall, &bareSwitches, &barePeak);
  }
  if (pipe) pclose(pipe);
  if (bareCpu > 0) {
    std::printf("ratio renderer=%s cpu=%.2fx wall=%.2fx peak_rss=%.2fx\n", driver,
                game.cpuMs / bareCpu, game.wallMs / bareWall,
                static_cast<double>(peak) / static_cast<double>(barePeak));
  }
  return 0;
}

int Headless(int frames) {
  kel::StateRegistry::ResetAll();
  kel::Platform platform;
  platform.headless = true;
  kel::Scene scene;
  scene.SetPlatform(&platform);
  scene.SetScreenSize(glm::ivec2(1280, 720));
  scene.time().ForceFrameTime(kFrame);
  scene::BuildGameScene(scene);
  WarmUp(scene);
  auto renderer = kel::Renderer::CreateOffscreen(1280, 720);
  double spent = 0;
  for (long i = 0; i < frames + 10; ++i) {
    scene.Tick(kFrame, Steering(i));
    const double t0 = measure::WallSeconds();
    renderer->Render(scene);
    auto picture = renderer->Capture();
    if (i >= 10) spent += measure::WallSeconds() - t0;
    if (!picture) return 4;
  }
  const auto& stats = renderer->stats();
  std::printf("headless screenshot_ms=%.3f commands=%zu batches=%zu from_bake=%zu peak_kb=%ld\n",
              spent / frames * 1e3, stats.commands, stats.batches, stats.fromBake,
              measure::PeakKilobytes());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "software";
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
  if (std::strcmp(mode, "headless") == 0) return Headless(frames);
  return Windowed(mode, frames, argv[0]);
}
