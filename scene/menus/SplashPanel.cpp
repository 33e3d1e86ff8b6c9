#include "scene/menus/MenuKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"
#include "scene/Labels.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/MenuArt.h"

namespace scene::menukit {

void BuildSplash(kel::Scene& scene, Menus& m) {
  kel::Object& splash = PanelRoot(scene, "Splash", 0.0f, false);
  splash.localPosition.z = -5.0f;
  // The veil is the splash's own sprite: its fade (the first-launch overlay) fades it, and the
  // children follow its alpha.
  Sprite(splash, nullptr, vec2(80.0f), layer::kSplash, kel::BlendMode::Alpha,
         vec4(0.012f, 0.014f, 0.035f, 1.0f));
  kel::Object& logo = Child(splash, "Logo", vec3(0.0f, 0.2f, 0.0f));
  Sprite(logo, menuart::Logo(), menuart::kLogoSize, layer::kSplash + 2);
  Sprite(Child(logo, "Glow"), menuart::LogoGlow(), menuart::kLogoSize, layer::kSplash + 1,
         kel::BlendMode::Additive);
  Label(Child(splash, "Studio", vec3(0.0f, -0.85f, 0.0f)), "splash.studio", 0.24f,
        layer::kSplash + 2, kSoft, false);
  splash.Add<SplashFade>();
  splash.Add<FadeChildren>();
  m.splash = &splash;
}

}  // namespace scene::menukit

namespace scene {

void SplashFade::Start() {
  border = &object();
  if (auto* sprite = object().Get<kel::SpriteRenderer>()) color = sprite->color;
  color.a = 1.0f;
}

void SplashFade::Update() {
  const float dt = scene().time().deltaTime();
  if (SaveManager::timesOpened > 5) {
    GUIManager::disableTouch = false;
    scene().Destroy(border);
    return;
  }
  GUIManager::disableTouch = true;
  timer += dt;
  if (auto* sprite = object().Get<kel::SpriteRenderer>()) sprite->color = color;
  if (timer > 2.0f) {
    if (color.a <= colorLow) {
      goDown = false;
    } else if (goDown) {
      color.a -= dt / speed;
    }
  }
  if (color.a < 0.01f && timer > 3.25f) {
    GUIManager::disableTouch = false;
    scene().Destroy(border);
  }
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
