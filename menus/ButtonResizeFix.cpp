#include "menus/ButtonResizeFix.h"

#include "engine/Blackboard.h"

namespace {

const kel::Blackboard board{"ButtonResizeFix", {{"fixSize", ButtonResizeFix::fixSize}}};

}  // namespace

void ButtonResizeFix::ResetStatics() {
  board.Reset();
}

const std::vector<ButtonResizeFix::Canonical>& ButtonResizeFix::Buttons() {
  using B = ButtonResizeFix;
  const glm::vec3 arrow(0.35f), button(0.3f), rowArrow(0.15f, 0.075f, 0.15f), wide(0.65f);
  static const std::vector<Canonical> buttons{
      {&B::Menu_ArrowLeft, "Menu_ArrowLeft", arrow},
      {&B::Menu_ArrowRight, "Menu_ArrowRight", arrow},
      {&B::MainPlayButton, "MainPlayButton", button},
      {&B::Options, "Options", button},
      {&B::Exit, "Exit", button},
      {&B::Language_ArrowLeft, "Language_ArrowLeft", rowArrow},
      {&B::Language_ArrowRight, "Language_ArrowRight", rowArrow},
      {&B::SFX_ArrowLeft, "SFX_ArrowLeft", rowArrow},
      {&B::SFX_ArrowRight, "SFX_ArrowRight", rowArrow},
      {&B::Music_ArrowLeft, "Music_ArrowLeft", rowArrow},
      {&B::Music_ArrowRight, "Music_ArrowRight", rowArrow},
      {&B::VibrateToggle, "VibrateToggle", button},
      {&B::ReduceMotionToggle, "ReduceMotionToggle", button},
      {&B::VideoMenu, "VideoMenu", button},
      {&B::CustomControls, "CustomControls", button},
      {&B::BackOptions, "BackOptions", button},
      {&B::ResArrowL, "ResArrowL", rowArrow},
      {&B::ResArrowR, "ResArrowR", rowArrow},
      {&B::ApplyButton, "ApplyButton", button},
      {&B::Windowed, "Windowed", button},
      {&B::Vsync, "Vsync", button},
      {&B::BackToOptions, "BackToOptions", button},
      {&B::SetControls, "SetControls", button},
      {&B::SetToDefault, "SetToDefault", button},
      {&B::BackToOptions2, "BackToOptions2", button},
      {&B::GoButton, "GoButton", button},
      {&B::BackFromGame, "BackFromGame", button},
      {&B::TweetScore, "TweetScore", button},
      {&B::LeaderBoards, "LeaderBoards", button},
      {&B::Thx_Website, "Thx_Website", wide},
      {&B::CloseThanks, "CloseThanks", button},
      {&B::InstructGoButton, "InstructGoButton", button},
  };
  return buttons;
}

void ButtonResizeFix::Update() {
  if (!fixSize) return;
  for (const Canonical& c : Buttons()) {
    if (kel::Object* b = (this->*c.button).get()) b->localScale = c.scale;
  }
  fixSize = false;
}
