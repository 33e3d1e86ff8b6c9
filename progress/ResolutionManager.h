#pragma once
// Fits a scene's layout to the screen's shape: a horizontal scale factor picked from a table of
// known aspect ratios (width over height, as the main camera sees it) stretches the x scale of the
// objects in toScale and moves those in toReposition and toCenter along x. The nine factors are
// scene data; the table only says which one each shape gets.
//
// A desktop window can take any shape and change it at any time, so the factor is picked again
// whenever the aspect changes (a resize, a switch to full screen), and always applied to the
// layout as it was built, never to an already stretched one. A shape that matches no row keeps the
// layout as built (factor 1): stretching an unknown shape by a fixed 1.5 would only distort it.
#include <string>
#include <vector>

#include "engine/Object.h"

class ResolutionManager : public kel::Script<ResolutionManager> {
 public:
  static constexpr float kUnknownShapeScale = 1.0f;
  static constexpr const char* kNotFound = "Aspect Ratio not found";

  // The horizontal scale for each aspect ratio.
  float scale4x5 = 1.0f;
  float scale3x4 = 1.0f;
  float scale2x3 = 1.0f;
  float scale10x16 = 1.0f;
  float scale9x16 = 1.0f;
  float scale16x9 = 1.0f;
  float scale3x5 = 1.0f;
  float scaleNOOKTablet = 1.0f;
  float scaleNOOKTablet2 = 1.0f;
  std::vector<kel::ObjectRef> toScale;
  std::vector<kel::ObjectRef> toReposition;
  std::vector<kel::ObjectRef> toCenter;

  // The factor in use.
  float scaleFactor = 1.0f;

  // Sets scaleFactor from the table for the main camera's aspect.
  void CalculateAspectRatio();
  // The factor the table gives for an aspect; nothing when no row matches.
  const float* FactorFor(float aspect) const;

  void Start() override;
  void Update() override;

 private:
  struct Built {
    kel::ObjectRef object;
    float x = 0.0f;  // local scale x, or world position x
  };
  void Remember();
  void Layout();
  float CameraAspect() const;

  std::vector<Built> scaled_, moved_;
  float laidOutFor_ = 0.0f;  // the aspect the layout was last fitted to
};
