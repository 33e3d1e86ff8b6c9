#pragma once
// A small arena for the round's tests, built the way the real scene must be built for the round
// code to work. What the round code expects of the scene:
//
// Objects (name: tag, components; "[T]" marks a template, never in the scene until copied)
//   "Gameplay"                 Gameplay, with every scene reference below filled in
//   "AudioManager"             AudioManager (sets AudioManager::instance at start)
//   "BlackHole": "BlackHole"   at the origin, local scale 0.09 on all axes; circle trigger
//                              (radius 2 local = 0.18 world at playing size). Children carry the
//                              particle effects "BlackHoleInnerParticle", "DeathParticle01",
//                              "DeathParticle02" (Gameplay.blackHoleInnerParticle, deathParticle…);
//                              siblings, since playing or stopping an effect reaches its children
//   "BlackHoleZone1" … "4": tags of the same names; nested circle triggers about the origin,
//                              outer radii 1.0, 1.7, 2.5, 3.6
//   ring highlights, each active with a SpriteRenderer (PlayerActualScript finds them by tag at
//     its start and shows or hides the sprite; a missing "BlackHoleZone1a" destroys the planet):
//     tags "BlackHoleZone1a", "BlackHoleZone2a", "BlackHoleZone2b", "BlackHoleZone3a",
//     "BlackHoleZone3b", "BlackHoleZone4a", "BlackHoleZone4b", "Zone01Sprite" … "Zone04Sprite"
//   "CamShaker": "CamShaker"   CameraShakeNew, at the origin; child "MainCamera" with the scene's
//                              main Camera at local (0, 0, -10) (Gameplay.mainCamera)
//   "ScreenBounds"             ScreenBoundsDefine; children "ScreenLeft", "ScreenRight",
//                              "ScreenTop", "ScreenBottom" (tag "ScreenBounds", box triggers along
//                              their edges) and "ScreenBoundsScratch" (emptyObject). Created before
//                              "CamShaker", so that its frame step runs first: it re-measures the
//                              screen in the frame after RoundReset, and the round-start shake
//                              would otherwise have moved the camera already.
//   "SpawnLocation"            the spawn marker (Gameplay.spawnLocation)
//   "GameMusicPlayer"          AudioSource: the music the pause and the end screen bend
//   "GameGUI" (round screen), children:
//     "ScoreVisible" > "PlayerScoreText" (TextRenderer)      Gameplay.scoreVisible, playerScoreText
//     "HighScoreVisible" > "PlayerHighScoreText" (TextRenderer)
//     "ScoreBarMain" > "ScoreBall"   the ball's local x scale is the fill, 0 … 1
//     "BackFromGame", "GoButton": "Button"   the end screen's back and replay buttons
//     "PauseMenu" (inactive) > "Pause-ResumeRound", "Pause-EndRound": "Button", each with its
//                              highlight "Highlight" as first child
//   [T] "PlayerMain": "PlayerMain"   PlayerScript; children "PlayerSpinner": "PlayerSpinner" >
//         "PlayerActual": "PlayerActual" (PlayerActualScript, circle trigger radius 3 local =
//         0.09 world at the body's scale 0.03, starting at local y 4.5, which is the starting
//         orbit radius) > "Planet16Collider" (inactive, its own trigger); and "TouchParticle"
//         (inactive) under the root
//   [T] "Enemy0" … "Enemy7"    the enemy list (Gameplay.enemiesToSpawn), plain objects here
//   [T] "Power01", "BlackholeExpand", "ExplodeParticle", "PauseParticle", "PlayerExplode",
//       "CloseCall1Pop", "CloseCall2Pop", "CloseCall3Pop", "TouchSound",
//       "SuckedIntoBlackholeParticle"   plain objects standing in for effects and pop-ups:
//       Gameplay.powerToSpawn, blackholeExpand, explodeParticle, pauseParticle;
//       PlayerActualScript.playerExplode, closeCall1Particle … closeCall3Particle;
//       PlayerScript.touchSound, suckedIntoBlackholeParticle
//
// Other tags the round code looks for: "Timer" (destroyed when a round ends), "CloseCall",
// "CloseCall2", "CloseCall3" (close-call triggers, worth 1, 2, 3 points when the planet leaves
// them), "Enemy01" … "Enemy06" and "Enemy02Blackhole" (deadly contacts).
//
// The camera is the scene's main camera (Scene::SetMainCamera). GUIManager sets
// GUIManager::scaler first thing every frame; until the menus exist a stand-in
// behaviour that runs before all others does it here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GamesServiceDoubles.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/StateRegistry.h"
#include "round/CameraShakeNew.h"
#include "round/Gameplay.h"
#include "round/PlayerActualScript.h"
#include "round/PlayerScript.h"
#include "round/ScreenBoundsDefine.h"
#include "sound/AudioManager.h"
#include "support/ArenaFixture.h"

namespace round_test {

// The ring triggers' outer radii, innermost first.
inline constexpr float kRingRadius[4] = {1.0f, 1.7f, 2.5f, 3.6f};
// The planet body's trigger radius in world units at its playing scale.
inline constexpr float kBodyRadius = support::kPlanetBodyRadius;
inline constexpr float kStartRadius = support::kStartRadius;

class RoundFixture : public support::ArenaFixture {
 public:
  // Builds the arena; `games` (not owned) answers the games-service reports, or none.
  explicit RoundFixture(float frameTime = 1.0f / 60.0f, kel::GamesService* games = nullptr);

  Gameplay* gameplay = nullptr;
  kel::Object* blackHole = nullptr;
  kel::Object* zones[4] = {};
  kel::Object* camShaker = nullptr;
  kel::Camera* camera = nullptr;
  kel::Object* screenLeft = nullptr;
  kel::Object* screenRight = nullptr;
  kel::Object* screenTop = nullptr;
  kel::Object* screenBottom = nullptr;
  kel::Object* spawnLocation = nullptr;
  kel::AudioSource* music = nullptr;
  kel::Object* scoreBall = nullptr;
  kel::Object* backButton = nullptr;
  kel::Object* replayButton = nullptr;
  kel::Object* pauseMenu = nullptr;
  kel::Object* playerTemplate = nullptr;

  void ButtonDown(const std::string& name) {
    Queue(support::NamedEvent(kel::InputEvent::Kind::ButtonDown, name));
  }
  void ButtonUp(const std::string& name) {
    Queue(support::NamedEvent(kel::InputEvent::Kind::ButtonUp, name));
  }
  void Axis(const std::string& name, float value) {
    Queue(support::NamedEvent(kel::InputEvent::Kind::Axis, name, value));
  }

  // Starts a round and runs until the planet has come down to the playing radius and is steered.
  void StartRoundAndWaitForPlay();

  // The planet's parts; null when there is none.
  kel::Object* Planet() const { return scene.FindWithTag("PlayerMain"); }
  kel::Object* Body() const { return scene.FindWithTag("PlayerActual"); }
  kel::Object* Spinner() const { return scene.FindWithTag("PlayerSpinner"); }
  PlayerScript* PlanetScript() const;
  PlayerActualScript* BodyScript() const;
  CameraShakeNew* Shaker() const { return camShaker->Get<CameraShakeNew>(); }
  float Radius() const;
  // The planet's angle about the centre in degrees, unwrapped across frames by the caller.
  float Angle() const;
  // Sets the orbit radius directly (tests that need the planet in a given ring).
  void PlaceAt(float radius);

  // A trigger object with `tag` at `position` (a stand-in enemy, close call, …).
  kel::Object& AddTrigger(const std::string& tag, glm::vec3 position, float radius);

  // The names of the sound operations asked for, in order.
  std::vector<std::string> Sounds() { return support::PlayedClips(scene); }
  int SoundCount(const std::string& name) { return support::PlayCount(scene, name); }

 private:
  void Build();
  kel::Object& Template(const std::string& name, const std::string& tag = "Untagged") {
    return support::ArenaFixture::Template(name, tag);
  }
};

// Every case starts from the class defaults of every blackboard.
class RoundTest : public support::BlackboardTest {};

}  // namespace round_test
