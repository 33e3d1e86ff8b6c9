// The cost of one engine frame as the number of live objects grows. Every object carries a
// behaviour that moves it and a trigger volume, so the frame pays for updates, volume syncs and
// the contact search the way a busy round does.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/Scene.h"
#include "engine/TriggerVolume.h"

namespace {

class Drifter : public kel::Script<Drifter> {
 public:
  float phase = 0.0f;
  void Update() override {
    phase += scene().time().deltaTime();
    kel::Object& o = object();
    o.localPosition.x = std::cos(phase + o.localPosition.z) * 4.0f;
    o.localPosition.y = std::sin(phase * 0.5f + o.localPosition.z) * 4.0f;
  }
};

void BuildCrowd(kel::Scene& scene, int count) {
  for (int i = 0; i < count; ++i) {
    kel::Object& o = scene.Create("drifter");
    o.tag = "Enemy01";
    o.localPosition.z = static_cast<float>(i) * 0.37f;
    o.Add<Drifter>();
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
