#pragma once
// A score pop-up ("+3"): it swells toward one and a half times its size and, once it is nearly
// there, fades out and removes itself.
//
// The template it expects: one object with a TextRenderer and this behaviour; actualText is the
// text that shows scoreText (usually the same TextRenderer). The own TextRenderer's colour is the
// pop-up's colour; its alpha is taken as 1 whatever the template says.
#include <glm/glm.hpp>

#include <string>

#include "engine/Object.h"
#include "engine/TextRenderer.h"

class ScoreExplode : public kel::Script<ScoreExplode> {
 public:
  kel::ObjectRef text;  // the own object, found at start
  kel::Ref<kel::TextRenderer> actualText;
  glm::vec4 color{1.0f};
  std::string scoreText;

  void Start() override;
  void Update() override;

 private:
  void Swell();
  void Fade();
};
