#pragma once
// The round controller: the single behaviour that runs a round of play. It owns the round's
// blackboard (the statics below, which the planet, the enemies, the power-up and the menus read
// and write), and once per frame it runs the black hole's end-of-round and start-of-round
// animations, the pause, the score display, the score ball that turns time spent in the scoring
// rings into points, the spawn clocks and the return to the main menu.
//
// Nothing calls into it: every request reaches it through the statics, and it acts on them in its
// next frame step.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Object.h"
#include "engine/ParticleEffect.h"
#include "engine/TextRenderer.h"

class Gameplay : public kel::Script<Gameplay> {
 public:
  // The round blackboard.
  static inline bool goButtonActivated = false;  // a round start is requested
  static inline bool firstRunGP = false;         // ... and it is entered from the main menu
  static inline bool gameOn = false;             // a round is in progress
  // The round is over: the planet is gone or the round was ended.
  static inline bool collided = false;
  static inline bool backToMainCheck = false;  // a return to the main menu is requested and running
  static inline bool timedButtons1 = false;    // the end-screen sequence is running
  static inline int32_t playerScore = 0;
  // The planet turns at (playerSpinSpeed − r) × 60 degrees/s.
  static inline float playerSpinSpeed = 3.75f;
  static inline float orbitShrinkSpeed = 0.0175f;  // radius change per 1/60 s
  // The planet is inside scoring ring 1 (innermost) … 4 (outermost).
  static inline bool pointZone1 = false, pointZone2 = false, pointZone3 = false, pointZone4 = false;
  // The black hole swells for a while (an enemy fed it).
  static inline bool blackHoleTempExpand = false;
  static inline bool blackHoleTempContract = false;  // ... and shrinks back
  // The spin direction; every writer sets the two as a complementary pair.
  static inline bool playerSpinLeft = true, playerSpinRight = false;
  // Mirrors `pause` for the behaviours that hold still in a pause.
  static inline bool isPaused = false;
  static inline bool unPauseResume = false;  // the pause panel's resume item was touched
  static inline bool unPauseEnd = false;     // the pause panel's end-round item was touched
  // The highlighted pause item, compared exactly: 2 = resume, 1 = end round.
  static inline float pauseMenuMenuSelected = 2.0f;
  // The round is a demo behind the main menu: it keeps no records and reports nothing.
  static inline bool demoRound = false;
  // The demo round is to stop at once and leave the arena as the menu had it.
  static inline bool demoStop = false;
  static void ResetStatics();

  // Scene references.
  kel::ObjectRef mainCamera;
  kel::ObjectRef replayButton, backButton;  // backButton being active means the end screen is up
  kel::ObjectRef highScoreVisible, scoreVisible;
  kel::Ref<kel::TextRenderer> playerScoreText, playerHighScoreText;
  kel::ObjectRef GameMusicPlayer;  // carries the music source the pause and the end screen bend
  kel::ObjectRef player;           // template: the planet
  kel::ObjectRef blackHole;        // at the origin; its local scale is its size
  kel::Ref<kel::ParticleEffect> blackHoleInnerParticle, deathParticle01, deathParticle02;
  kel::ObjectRef blackholeExpand;              // template: ring effect of a temporary swell
  std::vector<kel::ObjectRef> enemiesToSpawn;  // templates; at least 8
  kel::ObjectRef spawnLocation;                // marker of the next spawn point
  kel::ObjectRef powerToSpawn;                 // template: the power-up
  kel::ObjectRef playerScoreBall;              // its local x scale shows the progress to a point
  kel::ObjectRef playerScoreBarMain;
  kel::ObjectRef explodeParticle;  // template: burst on leaving for the main menu
  kel::ObjectRef pauseMenu;
  kel::ObjectRef pauseMenuPlay, pauseMenuExit;  // pause items; the first child is the highlight
  kel::ObjectRef pauseParticle;  // template: burst where the ball is when a round is ended paused

  // State.
  float timedButtons = 0.0f;  // seconds since the end-screen sequence began
  bool expandFix = false;
  bool expandSoundShake = false;
  bool camShake = false;
  kel::ObjectRef cam;
  bool doItOnce = true;  // RoundEnd has not yet run for this round
  bool blackHoleExpand = false;
  bool blackHoleContract = false;
  float blackHoleSizeSpeed = 1.5f;  // scale change per second
  float blackholeExpandTimer = 0.0f;
  float playerScoreBallValue = 0.0f;  // 0 … 1
  bool slowMusic = false;
  bool pause = false;
  bool pause01 = false;  // a pause has taken effect and the resume ramp is still due
  float joystickTimerTemp = 0.0f;
  bool backToMainExplode = true;
  bool backToMainGUIOff = true;
  float enemySpawnTimer01 = 0.0f, enemySpawnTimer02 = 2.25f;
  float powerSpawnTimer01 = 0.0f, powerSpawnTimer02 = 2.25f;
  bool ach5 = false, ach15 = false, ach25 = false, ach35 = false;
  bool ach45 = false, ach55 = false, ach65 = false, ach75 = false;
  std::string abutton = "A Button";
  std::string startbutton = "Start Button";
  std::string dpadVert = "VerticalDpad";
  // What a demo round puts back when it stops.
  struct DemoSnapshot {
    glm::vec3 holeScale{0.09f};
    glm::vec3 cameraPosition{0.0f};
    bool ringsOn = false;
    bool spinLeft = true;
    float radius = 0.0f;  // the last round's orbit radius, as published
    float bingPitch = 0.0f, bongPitch = 0.0f;
    bool vibrate = false;
  } demoSnapshot;

  void Start() override;
  void Update() override;

  // Prepares and starts a round.
  void RoundReset();
  // Closes a round: records, leaderboard, the end screen.
  void RoundEnd();
  // Moves spawnLocation to a random point just outside one edge of the screen.
  void ChooseSpawn();
  // Reports every score achievement the round's score has passed and the service has not yet
  // confirmed.
  void AchievementCheck();
  // Clears a demo round away at once (GameplayDemo.cpp).
  void DemoStop();

 private:
  void EndScreenTiming();
  void EndScreenSwell();
  void StartShrink();
  void TemporarySwell();
  void TemporaryShrink();
  void PauseRamp();
  void PausePanel();
  void PauseToggle();
  // A round whose window lost the focus pauses as the pause key pauses it.
  void FocusPause(bool focusWentAway);
  bool FocusWentAway();
  void ResumeFromPanel();
  void EndFromPanel();
  void ScoreBall();
  void PowerClock();
  void EnemyClock();
  void BackToMain();
  void EndScreenMusic();

  // Activates or deactivates a referenced object; nothing when the scene has none.
  static void Show(const kel::ObjectRef& object, bool active);
  void ShakeCamera();
  void SpawnEnemy(int index, glm::vec3 position);
  bool* AchievementFlag(int points);
  kel::AudioSource* music() const;
  float dt() const;

  int focusLossesSeen_ = 0;
};
