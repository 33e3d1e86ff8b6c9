// The cost of one engine frame as the number of live objects grows. Every object carries a
// behaviour that moves it and a trigger volume, so the frame pays for updates, volume syncs and
// the contact search the way a busy round does.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/Scene.h"
#include "engine/TriggerVolume.h"

namespace {

// Circles about its home, so volumes cross each other's paths every frame.
class Drifter : public kel::Script<Drifter> {
 public:
  glm::vec2 home{0.0f};
  float phase = 0.0f;
  void Update() override {
    phase += scene().time().deltaTime() * 2.0f;
    object().localPosition =
        glm::vec3(home + 0.3f * glm::vec2(std::cos(phase), std::sin(phase)), 0.0f);
  }
};

// The crowd keeps the same density at every size (about one neighbour in reach), so the
// figures show how the frame grows with the number of objects, not with how packed they are.
void BuildCrowd(kel::Scene& scene, int count) {
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (int i = 0; i < count; ++i) {
    kel::Object& o = scene.Create("drifter");
    o.tag = "Enemy01";
    auto& drifter = o.Add<Drifter>();
    drifter.home = glm::vec2(static_cast<float>(i % side), static_cast<float>(i / side)) * 0.6f;
    drifter.phase = static_cast<float>(i) * 0.37f;
    o.localPosition = glm::vec3(drifter.home, 0.0f);
    o.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.1f));
  }
}

void BM_EngineFrame(benchmark::State& state) {
  kel::Scene scene;
  BuildCrowd(scene, static_cast<int>(state.range(0)));
  scene.time().ForceFrameTime(1.0f / 60.0f);
  scene.Tick(1.0f / 60.0f);  // starts everything
  for (auto _ : state) scene.Tick(1.0f / 60.0f);
  state.counters["objects"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_EngineFrame)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// An empty frame: the fixed cost that every frame pays.
void BM_EmptyFrame(benchmark::State& state) {
  kel::Scene scene;
  for (auto _ : state) scene.Tick(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
