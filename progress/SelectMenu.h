#pragma once
// The planet shop behind the main menu's planet display. Browsing is choosing: the planet on show
// is always SaveManager::currentPlanet and the next round flies it. An owned planet turns the main
// button into the play button (and reports the planet's achievement); any other shows its price
// and turns the button into an unlock button that spends the points of all rounds played.
//
// The menus only raise the request flags below; the shop acts on them in its next frame step.
//
// Scene contract (one object in the menu scene, active with the main menu):
//   points         the group that shows the price: pointsNeeded and yourPoints, so that the
//                  colour yourPoints keeps from the last price shown is hidden with it
//   title          shown instead of the price while the planet on show is owned
//   buyYesParticle, buyNoParticle   templates copied at (0, 0.9, 0) on a purchase / a refusal
//   mainPlayButton the main button's sprite; its picture comes from the three lists, one entry
//                  per language (SaveManager::language): play, unlock (affordable), unlock (dear)
//   shadow         shown beneath most planets (PlanetInfo::shadow)
//   textColors     at least three; entry 1 colours yourPoints when affordable, entry 2 when not
//   yourPoints     text: SaveManager::totalPoints;  pointsNeeded   text: the price on show
#include <glm/glm.hpp>

#include <vector>

#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Texture.h"

class SelectMenu : public kel::Script<SelectMenu> {
 public:
  // Requests from the menus: previous / next planet, buy the planet on show.
  static inline bool pressLeft = false;
  static inline bool pressRight = false;
  static inline bool buyIt = false;
  // The planet on show is owned: the main button starts a round.
  static inline bool ableToPlay = false;
  // Show the current planet again (menu start, back from the options).
  static inline bool refreshPlanet = false;
  // The planet decorations are to match the current planet; SpecialsEnable consumes it.
  static inline bool refreshSpecial = false;
  // Set for 0.2 s after each request acted on: arrow and buy requests meanwhile are consumed
  // without effect, never queued.
  static inline bool waitForClick = false;
  static void ResetStatics();

  kel::ObjectRef points;
  kel::ObjectRef title;
  kel::ObjectRef buyYesParticle;  // template
  kel::ObjectRef buyNoParticle;   // template
  kel::Ref<kel::SpriteRenderer> mainPlayButton;
  std::vector<kel::TexturePtr> mainPlayButtonTextures;
  std::vector<kel::TexturePtr> mainUnlockOnButtonTextures;
  std::vector<kel::TexturePtr> mainUnlockOffButtonTextures;
  kel::ObjectRef shadow;
  std::vector<glm::vec4> textColors;
  kel::Ref<kel::TextRenderer> yourPoints;
  kel::Ref<kel::TextRenderer> pointsNeeded;

  float waitForClickTimer = 0.0f;  // seconds the lock has lasted
  int pointsNeededInt = 0;         // the price of the planet on show
  // The service has confirmed planet N's achievement since this scene started; until then it is
  // reported every time the planet is shown owned.
  bool planet02 = false, planet03 = false, planet04 = false, planet05 = false, planet06 = false,
       planet07 = false, planet08 = false, planet09 = false, planet10 = false, planet11 = false,
       planet12 = false, planet13 = false, planet14 = false, planet15 = false;

  void Start() override;
  void Update() override;

  // Shows SaveManager::currentPlanet: play or price, the shadow, and the planet's report.
  void RefreshPlanet();
  void PressLeft();
  void PressRight();
  void BuyIt();
  // The price display on (with the unlock button) or off (with the play button).
  void turnOnBuy();
  void turnOffBuy();

  // Planet N's confirmation flag (planet02 … planet15), or null for planets without one.
  bool* ConfirmedFlag(int planet);
  // SaveManager's ownership field of planet N (planet01 … planet21), or null outside 1 … 21.
  static int* Ownership(int planet);
  // SaveManager's counter of planet N (planet17dc … planet21dc), or null for other planets.
  static int* ShowCounter(int planet);

 private:
  // The entry of a per-language list for SaveManager::language, or null when the list is short.
  static kel::TexturePtr ForLanguage(const std::vector<kel::TexturePtr>& textures);
  void SetButton(const std::vector<kel::TexturePtr>& textures);
  void SetPointsColor(size_t entry);
  void ReportAchievement(int planet);
  void CreateAt(const kel::ObjectRef& original, glm::vec3 position);
};
