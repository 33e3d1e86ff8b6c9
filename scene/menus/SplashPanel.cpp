#include "scene/menus/MenuKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "effects/FadeInOutXL.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "scene/GameScene.h"
#include "scene/Labels.h"
#include "scene/arena/ArenaScene.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/MenuArt.h"

namespace scene::menukit {

namespace {

constexpr vec4 kVeilColour{0.012f, 0.014f, 0.035f, 1.0f};

// The splash's look: a dark veil, the logo in its glow, the studio's name. The splash the window
// shows at once while the game's content is made and the menus' splash panel are built from this
// one description, so the hand-over between them shows no seam. The window's own splash has
// nothing under it to veil: its clear is the veil's colour, and a first frame without the veil is
// a few milliseconds sooner on a software GPU, which compiles a shader for every kind of draw.
kel::Object& SplashLook(kel::Scene& scene, bool active, bool veiled) {
  kel::Object& splash = PanelRoot(scene, "Splash", 0.0f, active);
  splash.localPosition.z = -5.0f;
  // The veil is the splash's own sprite: its fade (the first-launch overlay) fades it, and the
  // children follow its alpha.
  if (veiled)
    Sprite(splash, nullptr, vec2(80.0f), layer::kSplash, kel::BlendMode::Alpha, kVeilColour);
  kel::Object& logo = Child(splash, "Logo", vec3(0.0f, 0.2f, 0.0f));
  Sprite(logo, menuart::Logo(), menuart::kLogoSize, layer::kSplash + 2);
  Sprite(Child(logo, "Glow"), menuart::LogoGlow(), menuart::kLogoSize, layer::kSplash + 1,
         kel::BlendMode::Additive);
  Label(Child(splash, "Studio", vec3(0.0f, -0.85f, 0.0f)), "splash.studio", 0.24f,
        layer::kSplash + 2, kSoft, false);
  return splash;
}

}  // namespace

void BuildSplash(kel::Scene& scene, Menus& m) {
  kel::Object& splash = SplashLook(scene, false, true);
  // Below 0.01, so that the fade reaches the point where the overlay goes.
  splash.Add<FadeInOutXL>().colorLow = 0.005f;
  splash.Add<FadeChildren>();
  m.splash = &splash;
}

}  // namespace scene::menukit

namespace scene {

void BuildStartUpSplash(kel::Scene& scene) {
  menuart::KeepBakedSplashText();
  kel::Object& cameraObject = scene.Create("MainCamera");
  cameraObject.localPosition = glm::vec3(0.0f, 0.0f, -10.0f);
  auto& camera = cameraObject.Add<kel::Camera>();
  camera.fitRadius = kFitRadius;
  camera.backgroundColor = menukit::kVeilColour;
  scene.SetMainCamera(&camera);
  menukit::SplashLook(scene, true, false);
}

void FadeChildren::Start() {
  parts_.clear();
  for (kel::Object* c : object().children()) {
    std::vector<kel::Object*> stack{c};
    while (!stack.empty()) {
      kel::Object* o = stack.back();
      stack.pop_back();
      float alpha = 1.0f;
      if (auto* s = o->Get<kel::SpriteRenderer>()) alpha = s->color.a;
      if (auto* t = o->Get<kel::TextRenderer>()) alpha = t->color.a;
      parts_.push_back({o, alpha});
      for (kel::Object* k : o->children()) stack.push_back(k);
    }
  }
}

void FadeChildren::LateUpdate() {
  auto* own = object().Get<kel::SpriteRenderer>();
  if (!own) return;
  const float alpha = std::clamp(own->color.a, 0.0f, 1.0f);
  for (const Part& part : parts_) {
    if (!part.object) continue;
    if (auto* s = part.object->Get<kel::SpriteRenderer>()) s->color.a = part.alpha * alpha;
    if (auto* t = part.object->Get<kel::TextRenderer>()) t->color.a = part.alpha * alpha;
  }
}

}  // namespace scene
