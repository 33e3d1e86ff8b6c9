/*
 * Drives a round as a set of small state machines, each switched on by a flag and stepped once per
 * frame from Update. A start request leads to RoundReset, and the first frame that sees collided
 * leads to RoundEnd; the end screen then unfolds on the timedButtons clock, which launches the
 * swell and later shows the buttons. Pause, score ball and spawn clocks run only while gameOn is
 * set. Animations and scoring use scaled time and so stand still in a pause, whereas the pause
 * panel and the resume ramp use real time. The music pitch doubles as the progress value of the
 * pause ramp.
 */
#include "round/Gameplay.h"

#include <string>

#include "engine/Blackboard.h"
#include "engine/Display.h"
#include "engine/Input.h"
#include "engine/KeyCodes.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "menus/MenuSpawner.h"
#include "progress/SaveManager.h"
#include "round/CameraShakeNew.h"
#include "round/PlayerActualScript.h"
#include "round/PlayerScript.h"
#include "round/gpgs.h"
#include "sound/AudioManager.h"
#include "sound/ControllerVibrate.h"

namespace {

// ResetStatics works through this list alone, so a new static in the header has to be entered here
// as well to take part in the reset. The statics have constant initialisers and therefore already
// hold their starting values when this object is constructed.
const kel::Blackboard board{"Gameplay",
                            {{"goButtonActivated", Gameplay::goButtonActivated},
                             {"firstRunGP", Gameplay::firstRunGP},
                             {"gameOn", Gameplay::gameOn},
                             {"collided", Gameplay::collided},
                             {"backToMainCheck", Gameplay::backToMainCheck},
                             {"timedButtons1", Gameplay::timedButtons1},
                             {"playerScore", Gameplay::playerScore},
                             {"playerSpinSpeed", Gameplay::playerSpinSpeed},
                             {"orbitShrinkSpeed", Gameplay::orbitShrinkSpeed},
                             {"pointZone1", Gameplay::pointZone1},
                             {"pointZone2", Gameplay::pointZone2},
                             {"pointZone3", Gameplay::pointZone3},
                             {"pointZone4", Gameplay::pointZone4},
                             {"blackHoleTempExpand", Gameplay::blackHoleTempExpand},
                             {"blackHoleTempContract", Gameplay::blackHoleTempContract},
                             {"playerSpinLeft", Gameplay::playerSpinLeft},
                             {"playerSpinRight", Gameplay::playerSpinRight},
                             {"isPaused", Gameplay::isPaused},
                             {"unPauseResume", Gameplay::unPauseResume},
                             {"unPauseEnd", Gameplay::unPauseEnd},
                             {"pauseMenuMenuSelected", Gameplay::pauseMenuMenuSelected},
                             {"demoRound", Gameplay::demoRound},
                             {"demoStop", Gameplay::demoStop}}};

// The black hole's normal size, and the size it swells to over the remains of a round.
constexpr float kPlayingScale = 0.09f;
constexpr float kEndScreenScale = 0.525f;
// A temporary swell stops at this size; it grows and shrinks at 1/64 of the normal speed.
constexpr float kTempSwellScale = 0.175f;
constexpr float kTempSwellSpeed = 0.015625f;

// Adds the same amount on each axis, so a uniform scale stays uniform and the animations below can
// test x alone.
void ScaleBy(kel::Object& object, float amount) {
  object.localScale += glm::vec3(amount);
}

}  // namespace

void Gameplay::ResetStatics() {
  board.Reset();
}

// Scaled time: it is zero while PauseRamp holds the time scale at 0, which is what freezes the
// score ball, the spawn clocks and the swells during a pause.
float Gameplay::dt() const {
  return scene().time().deltaTime();
}

void Gameplay::Show(const kel::ObjectRef& object, bool active) {
  if (object) object->SetActive(active);
}

kel::AudioSource* Gameplay::music() const {
  return GameMusicPlayer ? GameMusicPlayer->Get<kel::AudioSource>() : nullptr;
}

// Uses up the camShake request even when no shaker is found. StartShrink asks on each frame of the
// shrink; if the flag stayed set, the shake would restart every frame and take the already shaken
// pose as its new centre.
void Gameplay::ShakeCamera() {
  cam = scene().FindWithTag("CamShaker");
  if (CameraShakeNew* shaker = cam ? cam->Get<CameraShakeNew>() : nullptr) {
    shaker->ShakeExpandBlackHoleRoundEnd();
  }
  camShake = false;
}

void Gameplay::Start() {
  Show(backButton, false);
  Show(scoreVisible, false);
  Show(highScoreVisible, false);
  Show(replayButton, false);
  gameOn = false;
}

// The order matters. The demo snapshot has to be taken before RoundReset prepares the round,
// because DemoStop puts those values back. The focus count is read on every frame, in a round or
// not, so that a loss in the menus is not mistaken later for one during play.
void Gameplay::Update() {
  if (demoStop) DemoStop();
  const bool focusWentAway = FocusWentAway();
  if (timedButtons1) EndScreenTiming();
  if (goButtonActivated && demoRound) {
    demoSnapshot.holeScale = blackHole ? blackHole->localScale : demoSnapshot.holeScale;
    demoSnapshot.cameraPosition = mainCamera ? mainCamera->localPosition : glm::vec3(0.0f);
    demoSnapshot.ringsOn = MenuSpawner::ringsOn;
    demoSnapshot.spinLeft = playerSpinLeft;
    demoSnapshot.radius = PlayerScript::playerActualYPos;
    demoSnapshot.bingPitch = PlayerActualScript::BingPlayerPitch;
    demoSnapshot.bongPitch = PlayerActualScript::BongPlayerPitch;
    demoSnapshot.vibrate = ControllerVibrate::vibrate;
  }
  if (goButtonActivated) RoundReset();
  // collided stays true after the round is over, so doItOnce is what keeps RoundEnd from running
  // again on each following frame.
  if (collided && doItOnce) {
    RoundEnd();
    doItOnce = false;
  }
  if (blackHoleExpand) EndScreenSwell();
  if (blackHoleContract) StartShrink();
  if (blackHoleTempExpand) TemporarySwell();
  if (blackHoleTempContract) TemporaryShrink();

  if (gameOn) {
    // Runs before the toggle and the focus check, so a pause requested further down stops the
    // world in the next frame, not in this one.
    PauseRamp();
    if (pause) PausePanel();
    PauseToggle();
    FocusPause(focusWentAway);
    if (unPauseResume) ResumeFromPanel();
    if (unPauseEnd) EndFromPanel();
    Show(scoreVisible, true);
    if (playerScoreText) {
      playerScoreText->text = playerScore == 0 ? std::string() : std::to_string(playerScore);
    }
    // The end screen's buttons being up means the round is over: the ball holds still even if a
    // ring flag has not been cleared yet.
    if (!(backButton && backButton->activeSelf())) ScoreBall();
    PowerClock();
    EnemyClock();
  }

  if (playerHighScoreText) playerHighScoreText->text = std::to_string(SaveManager::bestScore);
  if (backToMainCheck) BackToMain();
  if (slowMusic) EndScreenMusic();
}

// Two stages on one clock: the swell from 0.75 s, the buttons and touch input from 1.25 s. The
// clock returns to 0 at the end, ready for the next round.
void Gameplay::EndScreenTiming() {
  timedButtons += dt();
  if (timedButtons >= 0.75f) {
    // The clock remains past 0.75 s for another half second, while the swell at its default speed
    // takes about 0.29 s. Without this latch the swell would be requested again after it had
    // finished.
    if (expandFix) {
      blackHoleExpand = true;
      expandFix = false;
    }
    // Only inside [0.75, 0.8]: a frame that steps over the window skips the sound and the shake,
    // the swell still starts.
    if (timedButtons <= 0.8f && expandSoundShake) {
      if (AudioManager* audio = AudioManager::Instance()) audio->PlayExpand();
      if (camShake) ShakeCamera();
      expandSoundShake = false;
    }
  }
  if (timedButtons >= 1.25f) {
    GUIManager::disableTouch = false;
    Show(backButton, true);
    Show(replayButton, true);
    Show(highScoreVisible, true);
    timedButtons1 = false;
    timedButtons = 0.0f;
  }
}

// Grows the hole a step per frame and does the closing work once, in the frame that finds the size
// reached. From 0.09 to 0.525 at 1.5 per second takes about 0.29 s, so it ends near 1.04 s on the
// end-screen clock, before the buttons appear.
void Gameplay::EndScreenSwell() {
  if (blackHoleInnerParticle) blackHoleInnerParticle->Stop(true);
  if (!blackHole) return;
  if (blackHole->localScale.x < kEndScreenScale) {
    ScaleBy(*blackHole, blackHoleSizeSpeed * dt());
    return;
  }
  if (deathParticle01) deathParticle01->Play();
  if (deathParticle02) deathParticle02->Play();
  // Removes the overshoot of the last step: at 60 frames per second a step is 0.025, so 18 steps
  // from 0.09 give 0.54.
  blackHole->localScale = glm::vec3(kEndScreenScale);
  blackHole->SetPosition(glm::vec3(0.0f));
  blackHoleExpand = false;
  if (playerScoreText) playerScoreText.object()->localPosition = glm::vec3(0.0f, 0.05f, 0.0f);
  for (kel::Object* planet : scene().FindAllWithTag("PlayerMain")) scene().Destroy(planet);
}

void Gameplay::StartShrink() {
  if (blackHoleInnerParticle) blackHoleInnerParticle->Play();
  if (deathParticle01) deathParticle01->Stop(true);
  if (deathParticle02) deathParticle02->Stop(true);
  if (camShake) ShakeCamera();
  if (!blackHole) {
    blackHoleContract = false;
    return;
  }
  if (blackHole->localScale.x > kPlayingScale) {
    ScaleBy(*blackHole, -blackHoleSizeSpeed * dt());
  } else {
    blackHole->localScale = glm::vec3(kPlayingScale);
    blackHole->SetPosition(glm::vec3(0.0f));
    blackHoleContract = false;
  }
}

// At the default speed the scale gains 1.5 / 64, about 0.023 per second, so going from 0.09 to
// 0.175 takes some 3.6 s, with a ring effect a little over every 0.2 s. With no hole in the scene
// it passes straight on to the shrink, which then clears both flags.
void Gameplay::TemporarySwell() {
  blackholeExpandTimer += dt();
  if (blackHole && blackHole->localScale.x <= kTempSwellScale) {
    ScaleBy(*blackHole, blackHoleSizeSpeed * kTempSwellSpeed * dt());
    if (blackholeExpandTimer > 0.2f) {
      if (blackholeExpand) scene().Instantiate(*blackholeExpand, glm::vec3(0.0f));
      blackholeExpandTimer = 0.0f;
    }
  } else {
    blackHoleTempExpand = false;
    blackHoleTempContract = true;
  }
}

// Outside a round it only drops the flags and leaves the scale alone, so that it does not work
// against the end-screen swell.
void Gameplay::TemporaryShrink() {
  if (!gameOn) {
    blackHoleTempExpand = false;
    blackHoleTempContract = false;
    return;
  }
  if (blackHole && blackHole->localScale.x > kPlayingScale) {
    ScaleBy(*blackHole, -blackHoleSizeSpeed * kTempSwellSpeed * dt());
  } else {
    if (blackHole) blackHole->localScale = glm::vec3(kPlayingScale);
    blackHoleTempExpand = false;
    blackHoleTempContract = false;
  }
}

// Pausing stops the world at once, while the pitch sinks by 0.005 per frame, about 100 frames from
// 1 to 0.5. Resuming is gradual and counts as finished when the pitch is back at 1. Without a
// music source the pitch reads as 1, so the first frame after a pause restores full speed
// directly.
void Gameplay::PauseRamp() {
  kel::AudioSource* source = music();
  float p = source ? source->pitch : 1.0f;
  kel::Time& time = scene().time();
  if (pause) {
    if (p >= 0.5f) {
      if (source) source->pitch = p - 0.005f;
      time.SetTimeScale(0.0f);
      pause01 = true;
      GUIManager::disableTouch = false;
    } else {
      // The pitch rests just below 0.5. A pause asked for in the first frames of a resume (the
      // pitch not yet back at 0.5, as at high frame rates) must still stop the world, or the
      // round would creep on at the ramp's time scale behind the pause panel.
      time.SetTimeScale(0.0f);
    }
  } else if (p < 1.0f) {
    // Only a pitch lowered by a pause is raised again; without this test the ramp would also fight
    // the slide of EndScreenMusic.
    if (pause01) {
      // Real time, since scaled time is zero here and the ramp would never leave 0. From a pitch
      // of 0.5 both climbs take 1.25 s (0.5 / 0.4 and 1 / 0.8). After a short pause the pitch
      // arrives first: from 0.9 it needs 0.25 s, the time scale is then only 0.2, and the last
      // branch jumps it to 1.
      float udt = time.unscaledDeltaTime();
      if (time.timeScale() < 1.0f) time.SetTimeScale(time.timeScale() + udt * 0.8f);
      if (source) source->pitch = p + udt * 0.4f;
    }
  } else if (pause01) {
    time.SetTimeScale(1.0f);
    if (source) source->pitch = 1.0f;
    pause = false;
    pause01 = false;
  }
}

// Runs on each paused frame: shows the highlight, moves the selection, then confirms. The
// highlight is drawn before the selection moves, so a change becomes visible one frame later.
void Gameplay::PausePanel() {
  kel::Input& input = scene().input();
  kel::Object* playHighlight = pauseMenuPlay ? pauseMenuPlay->child(0) : nullptr;
  kel::Object* exitHighlight = pauseMenuExit ? pauseMenuExit->child(0) : nullptr;
  auto highlight = [&](bool play, bool exit) {
    if (playHighlight) playHighlight->SetActive(play);
    if (exitHighlight) exitHighlight->SetActive(exit);
  };
  if (GUIManager::usingController) {
    if (pauseMenuMenuSelected == 2.0f) highlight(true, false);
    if (pauseMenuMenuSelected == 1.0f) highlight(false, true);
  } else {
    highlight(false, false);
  }

  // Real time, so a held key repeats every 0.2 s while the world stands still.
  joystickTimerTemp += scene().time().unscaledDeltaTime();
  float stick = input.GetAxis("Joystick Vertical");
  float dpad = input.GetAxis(dpadVert);
  bool up = stick < -0.85f || input.GetKey("up") || dpad == 1.0f || input.GetKeyDown("up");
  bool down = stick > 0.85f || input.GetKey("down") || dpad == -1.0f || input.GetKeyDown("down");
  // With two items, up and down both mean the other one. Zeroing the timer also stops the down
  // test from undoing an up swap in the same frame.
  auto swap = [&] {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMenuClick();
    if (pauseMenuMenuSelected == 1.0f) {
      pauseMenuMenuSelected = 2.0f;
    } else if (pauseMenuMenuSelected == 2.0f) {
      pauseMenuMenuSelected = 1.0f;
    }
    joystickTimerTemp = 0.0f;
  };
  if (joystickTimerTemp >= 0.2f && up) swap();
  if (joystickTimerTemp >= 0.2f && down) swap();

  if (input.GetButtonDown(abutton) || input.GetKeyDown("enter") || input.GetKeyDown("return")) {
    if (pauseMenuMenuSelected == 2.0f) {
      ResumeFromPanel();
    } else if (pauseMenuMenuSelected == 1.0f) {
      EndFromPanel();
    }
  }
}

// Only flips the flags and the panel; PauseRamp does the actual stopping and resuming. isPaused
// has to change together with pause, because other behaviours read the static.
void Gameplay::PauseToggle() {
  kel::Input& input = scene().input();
  // Releases, where the panel's confirm reacts to presses.
  if (!(input.GetKeyUp("p") || input.GetButtonUp(startbutton) ||
        input.GetKeyUp(kel::KeyCode::Escape))) {
    return;
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMenuClick();
  pause = !pause;
  isPaused = pause;
  Show(pauseMenu, pause);
}

// Compares for inequality, so several losses since the last call still give one answer: seen 2,
// now 4, returns true once and remembers 4.
bool Gameplay::FocusWentAway() {
  kel::Display* display = scene().hasPlatform() ? scene().platform().display : nullptr;
  if (!display) return false;
  // Counted, not sampled: a loss and a return between two frames still pauses.
  const int losses = display->focusLosses();
  const bool went = losses != focusLossesSeen_;
  focusLossesSeen_ = losses;
  return went;
}

// Can only start a pause. Getting the focus back does not end it; the player resumes with the key
// or the panel.
void Gameplay::FocusPause(bool focusWentAway) {
  // A round already paused stays as it is, and one that is over has nothing to hold.
  if (!focusWentAway || pause || (backButton && backButton->activeSelf())) return;
  pause = true;
  isPaused = true;
  Show(pauseMenu, true);
}

void Gameplay::ResumeFromPanel() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMenuClick();
  pause = false;
  Show(pauseMenu, false);
  isPaused = false;
  unPauseResume = false;
}

// Ends the round by raising collided, which Update turns into RoundEnd in the next frame. The time
// scale goes straight to 1 without the ramp, because the end-screen clock runs on scaled time and
// would otherwise stand still.
void Gameplay::EndFromPanel() {
  scene().time().SetTimeScale(1.0f);
  PlayerScript::playerDeath = false;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMenuClick();
  kel::Object* planet = scene().FindWithTag("PlayerMain");
  if (pauseParticle && playerScoreBall) {
    scene().Instantiate(*pauseParticle, playerScoreBall->position());
  }
  scene().Destroy(planet);
  collided = true;
  pause = false;
  Show(pauseMenu, false);
  isPaused = false;
  unPauseEnd = false;
}

// Fills the ball by the time spent in a ring and pays a point in the frame after it is full, at
// most one per frame. The excess is dropped: 0.99 + 0.016 becomes 0 and not 0.006. The scale is
// set after the payout, so the ball is not drawn past 1.
void Gameplay::ScoreBall() {
  if (playerScoreBallValue >= 1.0f) {
    ++playerScore;
    playerScoreBallValue = 0.0f;
    if (AudioManager* audio = AudioManager::Instance()) audio->Point();
    AchievementCheck();
  }
  if (playerScoreBall) playerScoreBall->localScale.x = playerScoreBallValue;
  float rate = 0.0f;
  // The innermost ring wins when several flags are set. A point takes 1 s in ring 1, about 1.33 s
  // in ring 2, 2 s in ring 3 and 4 s in ring 4, where time counts only once the orbit radius is
  // down to 3.3.
  if (pointZone1) {
    rate = 1.0f;
  } else if (pointZone2) {
    rate = 0.75f;
  } else if (pointZone3) {
    rate = 0.5f;
  } else if (pointZone4 && PlayerScript::playerActualYPos <= 3.3f) {
    rate = 0.25f;
  }
  playerScoreBallValue += dt() * rate;
}

// Repeats each frame while the request stands, with a latch on each step so that it happens once.
// The steps follow GUIManager's timer: the burst only up to 0.01, the clearing of the round's
// display from 0.15, which also ends the request. A first call that comes after 0.01 gets no burst
// but is still cleared up.
void Gameplay::BackToMain() {
  GUIManager::backFromTheGame = true;
  if (GUIManager::backToMainTimer <= 0.01f && backToMainExplode) {
    if (explodeParticle) scene().Instantiate(*explodeParticle, glm::vec3(0.0f));
    GUIManager::disableTouch = true;
    backToMainExplode = false;
  }
  if (GUIManager::backToMainTimer >= 0.15f && backToMainGUIOff) {
    backToMainGUIOff = false;
    MenuSpawner::ringsOn = true;
    timedButtons1 = false;
    timedButtons = 0.0f;
    collided = true;
    gameOn = false;
    Show(highScoreVisible, false);
    Show(scoreVisible, false);
    Show(backButton, false);
    Show(replayButton, false);
    backToMainCheck = false;
  }
}

// Lowers the pitch to just under 0.5, about 100 frames from 1, then stops and starts the track
// once. The pitch is left low here.
void Gameplay::EndScreenMusic() {
  kel::AudioSource* source = music();
  if (!source) {
    slowMusic = false;
    return;
  }
  // Per frame, not per second: the slide is a sound effect, not part of the game.
  if (source->pitch >= 0.5f) {
    source->pitch -= 0.005f;
  } else {
    source->Stop();
    source->Play();
    slowMusic = false;
  }
}

// AchievementCheck dereferences the result untested, so each points value in
// gpgs::scoreAchievements needs a case and a field here.
bool* Gameplay::AchievementFlag(int points) {
  switch (points) {
    case 5:
      return &ach5;
    case 15:
      return &ach15;
    case 25:
      return &ach25;
    case 35:
      return &ach35;
    case 45:
      return &ach45;
    case 55:
      return &ach55;
    case 65:
      return &ach65;
    case 75:
      return &ach75;
    default:
      return nullptr;
  }
}

// A flag is set only by a confirmed report, so a failed one is sent again at the next point. At a
// score of 15 with ach5 confirmed, only the 15-point entry goes out; with neither confirmed, both
// do.
void Gameplay::AchievementCheck() {
  if (demoRound) return;
  kel::GamesService* games = gpgs::Service(scene());
  if (!games) return;
  for (const auto& achievement : gpgs::scoreAchievements) {
    bool* flag = AchievementFlag(achievement.points);
    if (playerScore < achievement.points || *flag) continue;
    // The answer comes in a later frame, when this controller may be gone.
    kel::Ref<Gameplay> self(this);
    int points = achievement.points;
    games->ReportProgress(std::string(achievement.id), 100.0, [self, points](bool ok) {
      if (ok && self) *self->AchievementFlag(points) = true;
    });
  }
}
