#pragma once
// Fades an object out once it has come onto the screen: nothing happens while it is outside,
// however long; when its box first touches a screen edge ("ScreenBounds") it waits
// howLongBeforeFadeStarts seconds, fades out (a change of 1 taking howFastObjectFades seconds)
// and removes itself. Its box is switched off on that first touch, so it reacts only once.
//
// Sits on an object with a sprite or a text and a box trigger volume.
#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/TriggerVolume.h"

class FadeOnceInScreen : public kel::Script<FadeOnceInScreen> {
 public:
  kel::ObjectRef fadeThisObject;  // the own object, set at start
  glm::vec4 color{1.0f};
  bool goDown = false;
  float timer = 0.0f;
  float howLongBeforeFadeStarts = 0.0f;
  float howFastObjectFades = 1.0f;
  bool done = false;
  bool startFade = false;
  kel::Ref<kel::TriggerVolume> temp;  // the own box, kept when it is switched off

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(kel::Object& other) override;
};
