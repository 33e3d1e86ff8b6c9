#pragma once
// Puts every menu button back to its resting size after each release. The press feedback grows a
// button on press and shrinks it on release by arithmetic on its current scale, which drifts when
// presses overlap; InputManager::ButtonReleased raises fixSize, and the next frame writes the
// canonical scales below, on active and inactive panels alike. Without a release nothing is
// touched, so a button held down stays grown.
//
// Scene contract: one object, with a reference to each button named after it (the scene fills
// them from Buttons()). Thx_Twitter and Thx_OtherProjects are referenced but not restored.
#include <glm/glm.hpp>

#include <vector>

#include "engine/Object.h"

class ButtonResizeFix : public kel::Script<ButtonResizeFix> {
 public:
  static inline bool fixSize = false;
  static void ResetStatics();

  kel::ObjectRef Menu_ArrowLeft, Menu_ArrowRight;
  kel::ObjectRef MainPlayButton, Options, Exit;
  kel::ObjectRef Language_ArrowLeft, Language_ArrowRight, SFX_ArrowLeft, SFX_ArrowRight,
      Music_ArrowLeft, Music_ArrowRight;
  kel::ObjectRef VibrateToggle, ReduceMotionToggle, VideoMenu, CustomControls, BackOptions;
  kel::ObjectRef ResArrowL, ResArrowR;
  kel::ObjectRef ApplyButton, Windowed, Vsync, BackToOptions;
  kel::ObjectRef SetControls, SetToDefault, BackToOptions2;
  kel::ObjectRef GoButton, BackFromGame, TweetScore, LeaderBoards;
  kel::ObjectRef Thx_Website;
  kel::ObjectRef CloseThanks, InstructGoButton;
  kel::ObjectRef Thx_Twitter, Thx_OtherProjects;

  // One restored button: its reference, the scene object's name, its resting scale.
  struct Canonical {
    kel::ObjectRef ButtonResizeFix::*button;
    const char* name;  // "InstructGoButton" is the tutorial's "GoButton"
    glm::vec3 scale;
  };
  // In the order they are restored.
  static const std::vector<Canonical>& Buttons();

  void Update() override;
};
