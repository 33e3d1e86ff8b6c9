// The button actions: the one table from button names to what they do, and the small handlers
// they share with the controller navigation.
#include <array>
#include <cmath>

#include "enemies/SpecialBlackHoles.h"
#include "engine/GamesService.h"
#include "engine/OsServices.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "menus/Instruct.h"
#include "menus/LanguageSetting.h"
#include "menus/Links.h"
#include "menus/MenuSpawner.h"
#include "progress/CustomControls.h"
#include "progress/ResolutionMenu.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "round/Gameplay.h"
#include "sound/AudioManager.h"
#include "sound/MusicVolumeImages.h"
#include "sound/SFXVolumeImages.h"

namespace {

// Single-precision constants, so a value read back from the save file compares equal.
constexpr std::array<float, 11> kVolumeGrid{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f,
                                            0.6f, 0.7f, 0.8f, 0.9f, 1.0f};

// One step down the grid. A value off the grid (a foreign save file) goes to the grid value below
// it rather than leave the arrows dead; one that is not a number goes to the end.
float VolumeDown(float volume) {
  if (!std::isfinite(volume)) return kVolumeGrid.front();
  for (auto it = kVolumeGrid.rbegin(); it != kVolumeGrid.rend(); ++it) {
    if (*it < volume) return *it;
  }
  return volume;
}

float VolumeUp(float volume) {
  if (!std::isfinite(volume)) return kVolumeGrid.back();
  for (float step : kVolumeGrid) {
    if (step > volume) return step;
  }
  return volume;
}

constexpr int kLastLanguage = Links::kLanguageCount - 1;

// The touch lock heals 2 s after it is taken (GUIManager::TouchLockRelease). The thanks screen
// takes it as if 1.5 s ago: its buttons answer half a second after it comes in.
constexpr float kTouchLockHeal = 2.0f;
constexpr float kThanksSettle = 0.5f;

}  // namespace

const std::vector<GUIManager::NamedAction>& GUIManager::Actions() {
  using Link = Links::Link;
  static const std::vector<NamedAction> actions{
      {"GoButton",
       [](GUIManager& g) {
         if (Gameplay::timedButtons1) return;
         disableTouch = true;
         if (Instruct::instructActive) {
           Instruct::TutorialExit(g.scene());
           Show(g.instruct, false);
           g.gameGUION();
           g.TraceScreen("tutorial", "round");
         }
         Gameplay::goButtonActivated = true;
       }},
      {"Options",
       [](GUIManager& g) {
         g.ToggleRefresh();
         optionsToMain = false;
         mainToOptions = true;
         g.PlayMenuClick();
       }},
      {"Back", [](GUIManager& g) { g.PlayMenuClick(); }},
      {"BackOptions",
       [](GUIManager& g) {
         g.PlayMenuClick();
         g.ToggleRefresh();
         optionsToMain = true;
         mainToOptions = false;
       }},
      {"BackFromGame",
       [](GUIManager& g) {
         if (!playOnce || gameplayMenuSelected != 4.0f) return;
         gameplayMenuSelected = 3.0f;
         Gameplay::backToMainCheck = true;
         gameplayToMain = true;
         g.PlayMenuClick();
       }},
      {"MainPlayButton",
       [](GUIManager& g) {
         if (!SelectMenu::ableToPlay) {
           SelectMenu::buyIt = true;
           return;
         }
         if (playOnce) return;
         SpecialBlackHoles::RefreshBlackHoles = true;
         disableTouch = true;
         g.PlayMenuClick();
         playOnce = true;
         if (SaveManager::gamesPlayed < 1) {
           // The very first game goes through the tutorial.
           MenuSpawner::ringsOn = false;
           g.mainmenuOFF();
           Show(g.instruct, true);
           Instruct::instructActive = true;
           g.TraceScreen("main", "tutorial");
         } else {
           g.gameGUION();
           mainToGameplay = true;
           Gameplay::firstRunGP = true;
           Gameplay::goButtonActivated = true;
         }
       }},
      {"SFX_ArrowLeft",
       [](GUIManager& g) {
         g.PlayMenuClick();
         g.AudioDown();
       }},
      {"SFX_ArrowRight",
       [](GUIManager& g) {
         g.PlayMenuClick();
         g.AudioUp();
       }},
      {"Music_ArrowLeft",
       [](GUIManager& g) {
         g.PlayMenuClick();
         g.MusicDown();
       }},
      {"Music_ArrowRight",
       [](GUIManager& g) {
         g.PlayMenuClick();
         g.MusicUp();
       }},
      {"VibrateToggle",
       [](GUIManager& g) {
         g.PlayMenuClick();
         g.VibrateToggle();
       }},
      {"ReduceMotionToggle",
       [](GUIManager& g) {
         g.PlayMenuClick();
         SaveManager::reduceMotion = SaveManager::reduceMotion == 1 ? 0 : 1;
         g.ToggleRefresh();
       }},
      {"LeaderBoards", [](GUIManager& g) { g.LeaderBoards(); }},
      {"Achievements", [](GUIManager& g) { g.Achievements(); }},
      {"Exit",
       [](GUIManager& g) {
         if (!IsActive(g.mainMenu)) return;
         AudioManager::turnOffMusic = true;
         g.CreateAt(g.toThanksParticle, glm::vec3(0.0f));
         g.PlayMenuClick();
         g.mainmenuOFF();
         Show(g.thanks, true);
         // Its close button sits where Exit was: a quick second click must not quit the game
         // before the player has seen the thanks.
         disableTouch = true;
         g.disableTouchTimer = kTouchLockHeal - kThanksSettle;
         g.TraceScreen("main", "thanks");
       }},
      {"Thx_Website", [](GUIManager& g) { g.OpenLink(Links::Get(Link::DeveloperStorePage)); }},
      {"TweetScore", [](GUIManager& g) { g.TweetScore(); }},
      {"Website1", [](GUIManager& g) { g.OpenLink(Links::Get(Link::ChatInvite)); }},
      {"DiscordFellwick", [](GUIManager& g) { g.OpenLink(Links::Get(Link::ChatInvite)); }},
      {"TwitterFellwick", [](GUIManager& g) { g.OpenLink(Links::Get(Link::MicroblogProfile)); }},
      {"RateFellwick", [](GUIManager& g) { g.OpenLink(Links::Get(Link::GameStorePage)); }},
      {"MusicBy", [](GUIManager& g) { g.OpenLink(Links::Get(Link::MusicCredit)); }},
      {"CloseThanks", [](GUIManager& g) { g.ExitRequest(); }},
      {"Language_ArrowLeft", [](GUIManager& g) { g.LanguageLeft(); }},
      {"Language_ArrowRight", [](GUIManager& g) { g.LanguageRight(); }},
      {"Menu_ArrowLeft", [](GUIManager&) { SelectMenu::pressLeft = true; }},
      {"Menu_ArrowRight", [](GUIManager&) { SelectMenu::pressRight = true; }},
      {"Pause-ResumeRound", [](GUIManager&) { Gameplay::unPauseResume = true; }},
      {"Pause-EndRound", [](GUIManager&) { Gameplay::unPauseEnd = true; }},
      {"VideoMenu",
       [](GUIManager& g) {
         g.PlayMenuClick();
         optionsToVideo = true;
       }},
      {"ApplyButton",
       [](GUIManager& g) {
         g.PlayMenuClick();
         ResolutionMenu::ApplyButton = true;
       }},
      {"BackToOptions",
       [](GUIManager& g) {
         g.PlayMenuClick();
         videoToOptions = true;
       }},
      {"Vsync",
       [](GUIManager& g) {
         g.PlayMenuClick();
         ResolutionMenu::verticalSyncToggle = true;
       }},
      {"StarsToggle",
       [](GUIManager& g) {
         g.PlayMenuClick();
         ResolutionMenu::starsToggle = true;
       }},
      {"ResArrowL",
       [](GUIManager& g) {
         g.PlayMenuClick();
         ResolutionMenu::ResArrowLeftButton = true;
       }},
      {"ResArrowR",
       [](GUIManager& g) {
         g.PlayMenuClick();
         ResolutionMenu::ResArrowRightButton = true;
       }},
      {"Windowed",
       [](GUIManager& g) {
         g.PlayMenuClick();
         ResolutionMenu::WindowedToggle();
       }},
      {"CustomControls",
       [](GUIManager& g) {
         g.PlayMenuClick();
         optionsToControls = true;
       }},
      // While a rebinding waits for its input, the controls screen's buttons wait too.
      {"SetControls",
       [](GUIManager&) {
         if (!CustomControls::customizing) CustomControls::customize = true;
       }},
      {"SetToDefault",
       [](GUIManager&) {
         if (!CustomControls::customizing) CustomControls::defaults = true;
       }},
      {"BackToOptions2",
       [](GUIManager& g) {
         if (CustomControls::customizing) return;
         g.PlayMenuClick();
         controlsToOptions = true;
       }},
  };
  return actions;
}

void GUIManager::ButtonPressed(std::string_view name) {
  if (name.empty() || disableTouch) return;
  for (const NamedAction& action : Actions()) {
    if (action.name != name) continue;
    scene().trace().Event("button", {{"name", name}});
    action.run(*this);
    return;
  }
}

void GUIManager::PlayMenuClick() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMenuClick();
}

void GUIManager::AudioDown() {
  SaveManager::audioVolume = VolumeDown(SaveManager::audioVolume);
  AudioManager::setVol = true;
  SFXVolumeImages::sfxImageRefresh = true;
}

void GUIManager::AudioUp() {
  SaveManager::audioVolume = VolumeUp(SaveManager::audioVolume);
  AudioManager::setVol = true;
  SFXVolumeImages::sfxImageRefresh = true;
}

void GUIManager::MusicDown() {
  SaveManager::musicVolume = VolumeDown(SaveManager::musicVolume);
  AudioManager::setVol = true;
  MusicVolumeImages::musicImageRefresh = true;
}

void GUIManager::MusicUp() {
  SaveManager::musicVolume = VolumeUp(SaveManager::musicVolume);
  AudioManager::setVol = true;
  MusicVolumeImages::musicImageRefresh = true;
}

void GUIManager::VibrateToggle() {
  SaveManager::vibrate = SaveManager::vibrate == 0 ? 1 : 0;
  ToggleRefresh();
}

void GUIManager::ToggleRefresh() {
  if (!vibrateButton) return;
  const auto& pictures =
      SaveManager::vibrate == 1 ? vibrateButtonOnTextures : vibrateButtonOffTextures;
  const int language = SaveManager::language;
  if (language < 0 || language >= static_cast<int>(pictures.size())) return;
  if (pictures[language]) vibrateButton->texture = pictures[language];
  // The reduced-motion switch wears the same two faces as the vibration one.
  kel::Object* calm = scene().FindByName("ReduceMotionToggle", true);
  auto* face = calm ? calm->Get<kel::SpriteRenderer>() : nullptr;
  const auto& calmPictures =
      SaveManager::reduceMotion == 1 ? vibrateButtonOnTextures : vibrateButtonOffTextures;
  if (face && language < static_cast<int>(calmPictures.size()) && calmPictures[language]) {
    face->texture = calmPictures[language];
  }
}

void GUIManager::LanguageLeft() {
  // A language outside the list (a foreign save file) comes back in at the far end.
  const int language = SaveManager::language;
  SaveManager::language = language <= 0 || language > kLastLanguage ? kLastLanguage : language - 1;
  LanguageSetting::refreshLanguage = true;
  PlayMenuClick();
  ToggleRefresh();
}

void GUIManager::LanguageRight() {
  const int language = SaveManager::language;
  SaveManager::language = language >= kLastLanguage || language < 0 ? 0 : language + 1;
  LanguageSetting::refreshLanguage = true;
  PlayMenuClick();
  ToggleRefresh();
}

void GUIManager::LeaderBoards() {
  // The local service has no screen of its own: the game's leaderboard panel takes the request
  // (LocalGamesService::TakeLeaderboardRequest).
  kel::GamesService* games = scene().hasPlatform() ? scene().platform().games : nullptr;
  if (games) games->ShowLeaderboardUI();
}

void GUIManager::TweetScore() {
  if (std::optional<std::string> url =
          Links::ShareUrl(SaveManager::language, SaveManager::bestScore)) {
    OpenLink(*url);
  }
}

void GUIManager::OpenLink(std::string_view url) {
  kel::OsServices* os = scene().hasPlatform() ? scene().platform().os : nullptr;
  if (os && !url.empty()) os->OpenURL(std::string(url));
}

void GUIManager::ExitRequest() {
  // Asked twice (a key and the button in one frame), the exit still saves and quits once.
  if (exitBool) return;
  SaveForQuit();
  PlayMenuClick();
  CreateAt(exitParticle, glm::vec3(0.0f));
  exitBool = true;
}
