#include "scene/menus/MenuKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "effects/FadeInAfterTime.h"
#include "effects/FadeInOut.h"
#include "effects/SwapTextureAfterTime.h"
#include "engine/Scene.h"
#include "menus/Instruct.h"
#include "scene/Labels.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/ArtSprite.h"
#include "scene/art/MenuArt.h"

namespace scene::menukit {

void BuildTutorial(kel::Scene& scene, Menus& m) {
  kel::Object& panel = PanelRoot(scene, "InstructPanel", 0.0f, false);
  m.instruct = &panel;

  auto prompt = [&](const std::string& name, const std::string& big, const std::string& small) {
    // Above the outer ring, with its second line just inside it: no ring runs through a word.
    kel::Object& p = Child(panel, name, vec3(0.0f, 3.97f, 0.0f));
    Label(p, big, 0.4f, layer::kText, vec4(0.9f, 0.95f, 1.0f, 1.0f)).fitBox = vec2(6.0f, 0.6f);
    Label(Child(p, "More", vec3(0.0f, -0.7f, 0.0f)), small, 0.24f, layer::kText, kSoft, false)
        .fitBox = vec2(6.0f, 0.6f);
    return &p;
  };
  kel::Object* prompt1 = prompt("InstructPrompt01", "tutorial.hold", "tutorial.hold_more");
  kel::Object* prompt2 = prompt("InstructPrompt02", "tutorial.rings", "tutorial.rings_more");
  prompt2->SetActive(false);

  // The touch hint: a finger with rings spreading from it, and its words.
  kel::Object& touch = Child(panel, "InstructTouch", vec3(0.0f, -3.98f, 0.0f));
  auto& ripple = Child(touch, "Ripple", vec3(-0.85f, 0.05f, 0.0f)).Add<ArtSprite>();
  ripple.texture = menuart::TouchRipple();
  ripple.size = vec2(0.62f);
  ripple.layer = layer::kText - 1;
  ripple.blend = kel::BlendMode::Additive;
  ripple.pulseAmount = 0.18f;
  ripple.pulseRate = 1.2f;
  ripple.ownPhase = false;
  // The finger taps: down onto the glass and up again.
  kel::Object& finger = Child(touch, "Finger", vec3(-0.85f, -0.02f, 0.0f));
  Sprite(finger, menuart::FingerTap(false), vec2(0.3f), layer::kText);
  auto& tap = finger.Add<SwapTextureAfterTime>();
  tap.objectToSwapTextures = {menuart::FingerTap(false), menuart::FingerTap(true)};
  tap.swapHowOften = 0.6f;
  kel::Object& words = Child(touch, "Words", vec3(-0.45f, 0.0f, 0.0f));
  LeftLabel(words, "tutorial.touch", 0.24f, layer::kText, 3.0f, kSoft);
  // The words breathe, so the eye finds them under the busy arena.
  auto& breathe = words.Add<FadeInOut>();
  breathe.colorLow = 0.45f;
  breathe.speed = 1.4f;

  ButtonParts go = Button(panel, "GoButton", vec3(0.0f, 0.0f, 0.0f), vec2(2.3f, 0.78f), kBlue,
                          "tutorial.go", Glyph::Play);
  kel::Object& ready = Child(*go.object, "Ready", vec3(0.0f, go.Local(0.72f), 0.0f));
  Label(ready, "tutorial.ready", go.Local(0.3f), layer::kText, kSoft).fitBox =
      go.Local(vec2(4.0f, 0.5f));
  // The words come up a moment after the button, once the eye has found it.
  auto& readyFade = ready.Add<FadeInAfterTime>();
  readyFade.howLong = 0.35f;
  readyFade.speed = 0.5f;
  readyFade.max = kSoft.a;
  go.object->SetActive(false);
  m.instructMenuGoButton = go.object;

  m.textParticle01 = &Effect(scene, "InstructTextParticle01", vec3(0.45f, 0.8f, 1.0f), 1.2f, 26);
  m.textParticle02 = &Effect(scene, "InstructTextParticle02", vec3(1.0f, 0.82f, 0.4f), 1.4f, 34);

  auto& instruct = panel.Add<Instruct>();
  instruct.goButton = go.object;
  instruct.instructTouch = &touch;
  instruct.instructPrompt01 = prompt1;
  instruct.instructPrompt02 = prompt2;
  instruct.textParticle01 = m.textParticle01;
  instruct.textParticle02 = m.textParticle02;
  // The round's pieces are the arena's: its black hole, and the templates the tutorial copies
  // when the arena provides them.
  instruct.blackHole = scene.FindByName("BlackHole", true);
  if (kel::Object* enemy = scene.FindTemplate("Enemy01")) instruct.enemiesToSpawn = {enemy};
}

}  // namespace scene::menukit
