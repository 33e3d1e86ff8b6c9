// The plain timer that removes effects: gone in the first frame after its lifetime, held by a
// pause like everything on scaled time.
#include <gtest/gtest.h>

#include "effects/DestroyAfterTime.h"
#include "engine/Scene.h"

namespace {

struct TimedObject {
  kel::Scene scene;
  kel::ObjectRef object;

  explicit TimedObject(float lifetime) {
    // Exact in binary, so "after" is not decided by rounding.
    scene.time().ForceFrameTime(0.125f);
    kel::Object& o = scene.Create("effect");
    o.Add<DestroyAfterTime>().timer2 = lifetime;
    scene.Create("child", &o);
    object = &o;
  }
  // Frames until the object is gone, up to a limit.
  int FramesToGo(int limit = 100) {
    for (int frame = 1; frame <= limit; ++frame) {
      scene.Tick(0.125f);
      if (!object) return frame;
    }
    return -1;
  }
};

}  // namespace

TEST(DestroyAfterTimeTest, RemovesItsObjectInTheFirstFrameAfterItsLifetime) {
  struct Case {
    float lifetime;
    int frames;  // of 1/8 s; the object starts in its first frame and counts from then on
  };
  for (Case c : {Case{2.0f, 17}, Case{0.25f, 3}, Case{0.0f, 1}}) {
    TimedObject t(c.lifetime);
    EXPECT_EQ(t.FramesToGo(), c.frames) << c.lifetime;
    EXPECT_EQ(t.scene.liveObjectCount(), 0u) << "its children go with it";
  }
}

TEST(DestroyAfterTimeTest, WaitsOutAPause) {
  TimedObject t(0.5f);
  t.scene.time().SetTimeScale(0.0f);
  for (int i = 0; i < 50; ++i) t.scene.Tick(0.125f);
  EXPECT_TRUE(t.object);
  t.scene.time().SetTimeScale(1.0f);
  EXPECT_EQ(t.FramesToGo(), 5);
}
