#pragma once
// The planet body's contacts: the only place where the round learns what happens to the planet.
// It keeps Gameplay's ring flags equal to the scoring ring the planet is in (lighting that ring
// and sounding a tone that rises inward and falls outward), scores close calls, and ends the round
// on the deadly contacts (the black hole, an enemy, a small black hole).
#include "engine/Object.h"

class PlayerActualScript : public kel::Script<PlayerActualScript> {
 public:
  // Pitch of the next ring tone, read by AudioManager::PlayBing / PlayBong.
  static inline float BingPlayerPitch = 0.0f;
  static inline float BongPlayerPitch = 0.0f;
  static void ResetStatics();

  kel::ObjectRef playerExplode;  // template: burst where the planet is hit by an enemy
  kel::ObjectRef closeCall1Particle, closeCall2Particle, closeCall3Particle;  // templates
  kel::ObjectRef planet16ExtraCollider;  // an extra volume of the body, used by planet 16 only
  kel::ObjectRef playerMain;             // found at start: the planet's root
  // Ring highlights, found at start by their tags.
  kel::ObjectRef blackHoleZone1a, blackHoleZone2a, blackHoleZone2b, blackHoleZone3a,
      blackHoleZone3b, blackHoleZone4a, blackHoleZone4b;
  kel::ObjectRef zone01Sprite, zone02Sprite, zone03Sprite, zone04Sprite;
  kel::ObjectRef cam;
  float soundTimer = 0.0f;  // seconds since the last ring tone
  // The near-miss achievement has been confirmed for this planet.
  bool checkIt = false;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(kel::Object& other) override;
  void OnTriggerExit2D(kel::Object& other) override;

 private:
  // Lights ring 1 … 4 and darkens the others; 0 darkens all.
  void ShowRing(int ring);
  // Sets the flag of ring 1 … 4 and clears the others; 0 clears all.
  static void SetRingFlags(int ring);
  // A ring tone at `pitch`, unless one sounded less than 0.25 s ago.
  void RingTone(float pitch, bool inward);
  void CloseCall(int points, const kel::ObjectRef& popUp);
};
