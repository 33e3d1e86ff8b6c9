// The cost of one typical round frame (the whole game scene, a round under way with enemies on
// the field) beside an empty engine frame, both simulated and both drawn offscreen, in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// Every kind on screen at once: two of each enemy (the burst spawners wait off screen), a
// burst's pods, a small black hole and a power-up, put back every second as they fly in, are
// swallowed or explode, simulated and drawn. Its time is reported as a ratio to an empty engine
// frame (ticked, and ticked and cleared) measured in the same run.
struct Field {
  std::vector<kel::ObjectRef> copies;

  void Refill(kel::Scene& scene) {
    for (const kel::ObjectRef& c : copies) {
      if (c) scene.Destroy(c);
    }
    copies.clear();
    const struct {
      const char* name;
      std::vector<glm::vec2> at;
    } kinds[] = {
        {"Enemy01", {{-3.4f, 2.6f}, {4.4f, -2.9f}}},
        {"Enemy03", {{-4.6f, 0.9f}, {5.6f, 2.7f}}},
        {"Enemy04", {{-6.2f, -1.0f}, {3.0f, 2.9f}}},
        {"Enemy02", {{-4.4f, -2.7f}, {6.0f, 0.4f}}},
        {"Enemy06", {{7.7f, 1.3f}, {6.4f, -1.9f}}},
        {"Enemy05", {{0.0f, 0.0f}, {0.0f, 0.0f}}},
        {"Enemy05Pod", {{-3.3f, 3.7f}, {-2.5f, 3.35f}, {-1.7f, 3.0f}}},
        {"Enemy02BlackHole", {{-3.2f, -0.9f}}},
        {"Power01", {{1.5f, -3.7f}}},
    };
    for (const auto& kind : kinds) {
      const kel::Object* original = scene.FindTemplate(kind.name);
      if (!original) {
        std::fprintf(stderr, "the game scene has no template %s\n", kind.name);
        std::abort();
      }
      for (glm::vec2 at : kind.at) {
        copies.push_back(&scene.Instantiate(*original, glm::vec3(at, 0.0f)));
      }
    }
  }
  int OnField() const {
    int n = 0;
    for (const kel::ObjectRef& c : copies) n += c ? 1 : 0;
    return n;
  }
};

// The mean seconds of an empty engine frame over `frames`, drawn (cleared) or not.
double EmptyFrameSeconds(bool drawn, int frames) {
  kel::Scene scene;
  auto renderer = kel::Renderer::CreateOffscreen(1280, 720);
  for (int i = 0; i < 60; ++i) scene.Tick(kFrame);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    scene.Tick(kFrame);
    if (drawn) renderer->Clear(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  }
  std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / frames;
}

void BM_EveryKindFrameRendered(benchmark::State& state) {
  RoundScene round;
  auto renderer = kel::Renderer::CreateOffscreen(1280, 720);
  Field field;
  field.Refill(round.scene);
  long frame = 0;
  double onField = 0.0, spent = 0.0, simulated = 0.0;
  for (auto _ : state) {
    if (frame % 60 == 59) {
      state.PauseTiming();
      field.Refill(round.scene);
      state.ResumeTiming();
    }
    if (!Gameplay::gameOn && !Gameplay::timedButtons1) Gameplay::goButtonActivated = true;
    std::vector<kel::InputEvent> events;
    if (frame % 90 == 0 || frame % 90 == 50) {
      kel::InputEvent e;
      e.kind = frame % 90 == 0 ? kel::InputEvent::Kind::KeyDown : kel::InputEvent::Kind::KeyUp;
      e.key = kel::KeyCode::Space;
      events.push_back(e);
    }
    auto start = std::chrono::steady_clock::now();
    round.scene.Tick(kFrame, events);
    auto ticked = std::chrono::steady_clock::now();
    renderer->Render(round.scene);
    auto drawn = std::chrono::steady_clock::now();
    simulated += std::chrono::duration<double>(ticked - start).count();
    spent += std::chrono::duration<double>(drawn - start).count();
    onField += field.OnField();
    ++frame;
  }
  const double mean = spent / static_cast<double>(frame);
  const double meanSimulated = simulated / static_cast<double>(frame);
  const double empty = EmptyFrameSeconds(false, 20000), emptyDrawn = EmptyFrameSeconds(true, 2000);
  state.counters["onField"] = onField / static_cast<double>(frame);
  state.counters["objects"] = static_cast<double>(round.scene.liveObjectCount());
  state.counters["simulatedUs"] = meanSimulated * 1e6;
  state.counters["emptyUs"] = empty * 1e6;
  state.counters["emptyDrawnUs"] = emptyDrawn * 1e6;
  // Ratios: the whole frame to an empty drawn frame and to an empty engine frame; the
  // simulation alone to an empty engine frame.
  state.counters["xEmptyDrawn"] = mean / emptyDrawn;
  state.counters["xEmptyFrame"] = mean / empty;
  state.counters["simXEmptyFrame"] = meanSimulated / empty;
}
BENCHMARK(BM_EveryKindFrameRendered)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
