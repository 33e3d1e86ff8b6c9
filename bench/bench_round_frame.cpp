// The cost of one typical round frame (the whole game scene, a round under way with enemies on
// the field) beside an empty engine frame, both simulated and both drawn offscreen, in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/StateRegistry.h"
#include "round/Gameplay.h"
#include "scene/GameScene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Ten seconds into a round, steering in bursts so the planet stays in play and enemies gather.
void WarmUpRound(kel::Scene& scene) {
  Gameplay::goButtonActivated = true;
  for (int frame = 0; frame < 600; ++frame) {
    std::vector<kel::InputEvent> events;
    if (frame % 90 == 0 || frame % 90 == 50) {
      kel::InputEvent e;
      e.kind = frame % 90 == 0 ? kel::InputEvent::Kind::KeyDown : kel::InputEvent::Kind::KeyUp;
      e.key = kel::KeyCode::Space;
      events.push_back(e);
    }
    scene.Tick(kFrame, events);
  }
}

// Enemies flying in the live scene (templates and swallowed ones aside).
int EnemiesOnField(const kel::Scene& scene) {
  int count = 0;
  for (const char* tag : {"Enemy01", "Enemy03", "Enemy04"}) {
    for (const kel::Object* o : scene.FindAllWithTag(tag)) {
      if (!o->isTemplate() && o->activeInHierarchy()) ++count;
    }
  }
  return count;
}

struct RoundScene {
  kel::Platform platform;
  kel::Scene scene;
  RoundScene() {
    kel::StateRegistry::ResetAll();
    scene.SetPlatform(&platform);
    scene.time().ForceFrameTime(kFrame);
    scene::BuildGameScene(scene);
    WarmUpRound(scene);
    // A frame of anything but a round under way would measure the wrong thing.
    if (!Gameplay::gameOn || EnemiesOnField(scene) == 0) {
      std::fprintf(stderr, "warm-up did not leave a round under way with enemies on the field\n");
      std::abort();
    }
  }
};

// A fixed stretch of play (100 s) in which a new round starts whenever one ends, steering in
// bursts, so every measured frame belongs to a round or its end screen.
void BM_RoundFrame(benchmark::State& state) {
  RoundScene round;
  long frame = 0;
  double enemies = 0.0;
  for (auto _ : state) {
    if (!Gameplay::gameOn && !Gameplay::timedButtons1) Gameplay::goButtonActivated = true;
    std::vector<kel::InputEvent> events;
    if (frame % 90 == 0 || frame % 90 == 50) {
      kel::InputEvent e;
      e.kind = frame % 90 == 0 ? kel::InputEvent::Kind::KeyDown : kel::InputEvent::Kind::KeyUp;
      e.key = kel::KeyCode::Space;
      events.push_back(e);
    }
    round.scene.Tick(kFrame, events);
    ++frame;
  }
  enemies = EnemiesOnField(round.scene);
  state.counters["objects"] = static_cast<double>(round.scene.liveObjectCount());
  state.counters["enemies"] = enemies;
}
BENCHMARK(BM_RoundFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

void BM_EmptyEngineFrame(benchmark::State& state) {
  kel::Scene scene;
  for (auto _ : state) scene.Tick(kFrame);
}
BENCHMARK(BM_EmptyEngineFrame)->Unit(benchmark::kMicrosecond);

void BM_RoundFrameRendered(benchmark::State& state) {
  RoundScene round;
  auto renderer = kel::Renderer::CreateOffscreen(1280, 720);
  for (auto _ : state) {
    round.scene.Tick(kFrame);
    renderer->Render(round.scene);
  }
  state.counters["enemies"] = EnemiesOnField(round.scene);
  state.counters["roundOn"] = Gameplay::gameOn ? 1.0 : 0.0;
}
BENCHMARK(BM_RoundFrameRendered)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrameRendered(benchmark::State& state) {
  kel::Scene scene;
  auto renderer = kel::Renderer::CreateOffscreen(1280, 720);
  for (auto _ : state) {
    scene.Tick(kFrame);
    renderer->Clear(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  }
}
BENCHMARK(BM_EmptyFrameRendered)->Unit(benchmark::kMicrosecond);

}  // namespace
