#pragma once
// A scene with nothing in it but a pop-up and the frame factor that the menus set first thing in
// every frame (GUIManager::scaler), for the pop-up and timed-removal behaviours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/StateRegistry.h"
#include "menus/GUIManager.h"

namespace popup_test {

// Stands in for GUIManager's first frame step.
class FrameFactor : public kel::Script<FrameFactor> {
 public:
  int executionOrder() const override { return -1000; }
  void Update() override { GUIManager::scaler = scene().time().deltaTime() * 60.0f; }
};

struct PopUpScene {
  kel::Scene scene;
  float frameTime;
  kel::ObjectRef popUp;

  explicit PopUpScene(float frameTime_ = 1.0f / 60.0f) : frameTime(frameTime_) {
    scene.time().ForceFrameTime(frameTime);
    scene.Create("FrameFactor").Add<FrameFactor>();
    popUp = &scene.Create("PopUp");
  }
  kel::Object& object() { return *popUp; }
  void Frame() { scene.Tick(frameTime); }
  // Frames until the pop-up is gone, up to `limit` seconds; -1 when it stays.
  int FramesToGo(double limit = 10.0) {
    for (int frame = 1; frame <= static_cast<int>(limit / frameTime); ++frame) {
      Frame();
      if (!popUp) return frame;
    }
    return -1;
  }
  double SecondsToGo(double limit = 10.0) {
    int frames = FramesToGo(limit);
    return frames < 0 ? -1.0 : frames * static_cast<double>(frameTime);
  }
};

inline const float kFrameRates[] = {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f};

inline std::string FrameRateName(float frameTime) {
  return std::to_string(static_cast<int>(std::lround(1.0f / frameTime))) + "fps";
}

// Every case starts from the class defaults of every blackboard.
class PopUpTest : public ::testing::Test {
 protected:
  void SetUp() override { kel::StateRegistry::ResetAll(); }
};

}  // namespace popup_test
