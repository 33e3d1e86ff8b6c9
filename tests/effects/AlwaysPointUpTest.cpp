// Upright holders act after every per-frame step, so no turn made in a frame is left standing:
// not their parent's, not one made on the object itself, whichever was created first.
#include <gtest/gtest.h>

#include "effects/AlwaysPointUp.h"
#include "effects/FixRotation.h"
#include "effects/SimpleRotate.h"
#include "round/Gameplay.h"
#include "tests/effects/Stage.h"

namespace effects_test {
namespace {

const glm::quat kUpright(1.0f, 0.0f, 0.0f, 0.0f);

// A face on a spinning arm, with a second spinner on the face itself. The holder is added before
// either spinner, so a holder that ran in the ordinary per-frame pass would run first and lose.
template <class Holder>
struct SpinningArm {
  Stage stage;
  kel::Object& arm;
  kel::Object& face;
  Holder& holder;

  explicit SpinningArm(float dt)
      : stage(dt),
        arm(stage.scene.Create("arm")),
        face(stage.scene.Create("face", &arm)),
        holder(face.Add<Holder>()) {
    face.localPosition = {0.0f, 2.0f, 0.0f};
    face.Add<SimpleRotate>().speed = 5.0f;
    arm.Add<SimpleRotate>().speed = 2.0f;
  }
};

TEST(AlwaysPointUpTest, StaysUprightEveryFrameOfARoundWhateverTurnsIt) {
  for (float dt : kFrameTimes) {
    SpinningArm<AlwaysPointUp> a(dt);
    Gameplay::gameOn = true;
    for (int i = 0; i < 40; ++i) {
      a.stage.Frames(1);
      ASSERT_LT(DegreesBetween(a.face.rotation(), kUpright), 0.01f)
          << "frame " << i << ", dt " << dt;
    }
    // The arm itself went on turning, carrying the face round the centre.
    EXPECT_GT(DegreesBetween(a.arm.rotation(), kUpright), 1.0f);
    EXPECT_GT(glm::length(a.face.position() - glm::vec3(0.0f, 2.0f, 0.0f)), 0.1f);
  }
}

TEST(AlwaysPointUpTest, LeavesTheRotationAloneWhileNoRoundIsOn) {
  SpinningArm<AlwaysPointUp> a(1.0f / 60.0f);
  a.stage.Run(0.5);
  // Both turns stand: 2 and 5 degrees per 1/60 s for 30 frames.
  EXPECT_LT(DegreesBetween(a.face.rotation(), AboutZ(210.0f)), 0.05f);
  Gameplay::gameOn = true;
  a.stage.Frames(1);
  EXPECT_LT(DegreesBetween(a.face.rotation(), kUpright), 0.01f);
}

TEST(FixRotationTest, HoldsTheWorldRotationItWasMadeWithEveryFrame) {
  SpinningArm<FixRotation> a(1.0f / 144.0f);
  // Made at 40 degrees in the world: the arm's 25 and its own 15.
  a.arm.localRotation = AboutZ(25.0f);
  a.face.localRotation = AboutZ(15.0f);
  for (int i = 0; i < 60; ++i) {
    a.stage.Frames(1);
    ASSERT_LT(DegreesBetween(a.face.rotation(), AboutZ(40.0f)), 0.01f) << "frame " << i;
  }
}

TEST(FixRotationTest, HoldsOutsideARoundToo) {
  SpinningArm<FixRotation> a(1.0f / 30.0f);
  ASSERT_FALSE(Gameplay::gameOn);
  a.stage.Run(1.0);
  EXPECT_LT(DegreesBetween(a.face.rotation(), kUpright), 0.01f);
}

}  // namespace
}  // namespace effects_test
