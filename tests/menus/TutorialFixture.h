#pragma once
// The tutorial panel and what it plays with, built the way the real scene must be built:
//
//   ring highlights tagged "BlackHoleZone1a" … "Zone04Sprite" (the planet's contacts need them)
//   "TutorialBlackHole": "BlackHole"   circle trigger of 0.18 world units at (0, 0.8): the black
//                              hole the practice planet orbits (Instruct.blackHole), inactive
//                              until the tutorial shows it
//   "Instruct" (inactive until the first play)   Instruct, with children "GoButton": "Button",
//                              "InstructTouch" (inactive), "Prompt01" at (0, -2.5), "Prompt02"
//                              (inactive)
//   [T] "PlayerMain"           the planet as the round builds it: root "PlayerMain" >
//                              "PlayerSpinner" at the root > "PlayerActual" at local y 4.5, scale
//                              0.03, trigger 0.09 world; copied with its root at (0, 0.8)
//   [T] "PlayerMain2"          the same planet with its spinner at local (0, 0.8): copied with its
//                              root at the origin, it orbits the same black hole
//   [T] "PracticeEnemy", "TextParticle01", "TextParticle02"   plain stand-ins
//   "MainMenu", "GameGUI"      the panels the tutorial is entered from and left for
//   "Menus" (inactive)         GUIManager with only its panels set, for its button actions: its
//                              frame steps stay out of the tutorial's clocks
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "menus/Instruct.h"
#include "round/PlayerScript.h"
#include "support/ArenaFixture.h"

namespace tutorial_test {

// A power of two, so the tutorial's clocks add up exactly: 320 frames are 10 s.
inline constexpr float kFrameTime = 1.0f / 32.0f;
inline constexpr glm::vec3 kTutorialCentre{0.0f, 0.8f, 0.0f};

class TutorialFixture : public ::testing::Test, protected support::ArenaFixture {
 protected:
  TutorialFixture();

  kel::Object* panel = nullptr;
  Instruct* instruct = nullptr;
  kel::Object* goButton = nullptr;
  kel::Object* touchHint = nullptr;
  kel::Object* prompt1 = nullptr;
  kel::Object* prompt2 = nullptr;
  kel::Object* blackHole = nullptr;
  kel::Object* mainMenu = nullptr;
  kel::Object* gameGUI = nullptr;
  GUIManager* menus = nullptr;

  // The main menu's play button, with planet 1 owned: on the first game ever it opens the
  // tutorial panel instead of a round.
  void PressPlayOnFirstGame();
  // The tutorial's go button: leave it and ask for the first round.
  void PressGo();

  static int Seconds(double seconds) { return static_cast<int>(seconds / kFrameTime + 0.5); }

  kel::Object* Planet() const { return scene.FindWithTag("PlayerMain"); }
  PlayerScript* PlanetScript() const;
  float Radius() const;
  // Waits for the practice planet to come down to its playing radius.
  void WaitUntilSteerable();
  // Holds Space until the tutorial has seen the first hold; returns with it still held.
  void HoldUntilTouched();
  // Live copies of the template with this root name.
  int Copies(const std::string& name) const { return CountNamed(name); }

 private:
  kel::Object& PlanetTemplate(const std::string& name, glm::vec3 spinnerAt);
};

}  // namespace tutorial_test
