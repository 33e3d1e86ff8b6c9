/*
 * Runs the planet shop as a per-frame step: Update reads request flags raised elsewhere, carries
 * them out and clears them. Arrow requests move SaveManager::currentPlanet, a purchase changes
 * totalPoints and the ownership fields, and both end in RefreshPlanet, which derives the button
 * picture, price, title and ableToPlay from those fields. A short lock, shared through
 * waitForClick and timed by the instance, keeps one request from following another too closely.
 * Ownership reports go out from RefreshPlanet too, and their answers arrive through a callback.
 */
#include "progress/SelectMenu.h"

#include <array>
#include <string>

#include "engine/Blackboard.h"
#include "engine/GamesService.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "progress/PlanetCatalog.h"
#include "progress/SaveManager.h"
#include "round/gpgs.h"
#include "sound/AudioManager.h"

namespace {

// ResetStatics works through this table alone, so a static flag missing from it is not covered by
// the reset.
const kel::Blackboard board{"SelectMenu",
                            {{"pressLeft", SelectMenu::pressLeft},
                             {"pressRight", SelectMenu::pressRight},
                             {"buyIt", SelectMenu::buyIt},
                             {"ableToPlay", SelectMenu::ableToPlay},
                             {"refreshPlanet", SelectMenu::refreshPlanet},
                             {"refreshSpecial", SelectMenu::refreshSpecial},
                             {"waitForClick", SelectMenu::waitForClick}}};

// The lock lasts until its running sum of frame times is past this.
constexpr float kClickLock = 0.2f;
// Where the purchase and refusal effects appear: over the planet on show.
constexpr glm::vec3 kBuyEffectAt{0.0f, 0.9f, 0.0f};

void Show(const kel::ObjectRef& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void SelectMenu::ResetStatics() {
  board.Reset();
}

int* SelectMenu::Ownership(int planet) {
  // The order matters: planet N sits at index N - 1, so planet 21 is the entry at 20.
  static const std::array<int*, PlanetCatalog::kCount> owned{
      &SaveManager::planet01, &SaveManager::planet02, &SaveManager::planet03,
      &SaveManager::planet04, &SaveManager::planet05, &SaveManager::planet06,
      &SaveManager::planet07, &SaveManager::planet08, &SaveManager::planet09,
      &SaveManager::planet10, &SaveManager::planet11, &SaveManager::planet12,
      &SaveManager::planet13, &SaveManager::planet14, &SaveManager::planet15,
      &SaveManager::planet16, &SaveManager::planet17, &SaveManager::planet18,
      &SaveManager::planet19, &SaveManager::planet20, &SaveManager::planet21};
  return planet >= 1 && planet <= PlanetCatalog::kCount ? owned[planet - 1] : nullptr;
}

int* SelectMenu::ShowCounter(int planet) {
  static const std::array<int*, 5> counters{&SaveManager::planet17dc, &SaveManager::planet18dc,
                                            &SaveManager::planet19dc, &SaveManager::planet20dc,
                                            &SaveManager::planet21dc};
  // The lowest counted planet is 17, hence the offset: 17 reads entry 0 and 21 reads entry 4.
  return planet >= 17 && planet <= 21 ? counters[planet - 17] : nullptr;
}

bool* SelectMenu::ConfirmedFlag(int planet) {
  // Pointers to members, because these flags belong to each shop instance, unlike the static
  // fields behind Ownership. Planet 2 is entry 0 and planet 15 entry 13.
  static constexpr std::array<bool SelectMenu::*, 14> flags{
      &SelectMenu::planet02, &SelectMenu::planet03, &SelectMenu::planet04, &SelectMenu::planet05,
      &SelectMenu::planet06, &SelectMenu::planet07, &SelectMenu::planet08, &SelectMenu::planet09,
      &SelectMenu::planet10, &SelectMenu::planet11, &SelectMenu::planet12, &SelectMenu::planet13,
      &SelectMenu::planet14, &SelectMenu::planet15};
  return planet >= 2 && planet <= 15 ? &(this->*flags[planet - 2]) : nullptr;
}

void SelectMenu::Start() {
  RefreshPlanet();
}

void SelectMenu::Update() {
  if (yourPoints) {
    std::string shown = std::to_string(SaveManager::totalPoints);
    if (yourPoints->text != shown) yourPoints->text = shown;
  }
  // Each request is consumed whether or not the lock lets it act; a left and a right raised in
  // the same frame take the left step only, since the left step starts the lock.
  if (pressLeft) {
    // The lock is set after the call: PressLeft returns at once while waitForClick is true, so
    // setting it first would block the very request being served.
    PressLeft();
    waitForClick = true;
    pressLeft = false;
  }
  if (pressRight) {
    PressRight();
    waitForClick = true;
    pressRight = false;
  }
  if (buyIt) {
    BuyIt();
    waitForClick = true;
    buyIt = false;
  }
  // Requests during the lock do not restart it: it ends 0.2 s after it began, counting the frame
  // it began in.
  if (waitForClick) {
    waitForClickTimer += scene().time().deltaTime();
    // The comparison is strict. With frames of 0.03 s the sum is 0.18 after six and 0.21 after
    // seven, so the lock opens at the end of the seventh, and requests act again from the next
    // Update.
    if (waitForClickTimer > kClickLock) {
      waitForClick = false;
      waitForClickTimer = 0.0f;
    }
  }
  // Not subject to the lock, and handled last, so it shows the outcome of an arrow or purchase
  // from the same frame.
  if (refreshPlanet) {
    RefreshPlanet();
    refreshPlanet = false;
  }
}

void SelectMenu::PressLeft() {
  if (waitForClick) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMenuClick();
  int& p = SaveManager::currentPlanet;
  // Planet 1 wraps round to the last planet, and a number outside the range is brought back the
  // same way.
  if (p < 2 || p > PlanetCatalog::kCount) {
    p = PlanetCatalog::kCount;
  } else {
    --p;
    // Steps over a planet the arrows leave out: if 16 were such a planet, going left from 17 would
    // land on 15. Only one extra step is taken, so this relies on the catalog having no two such
    // neighbours and on planet 1 being reachable.
    if (!PlanetCatalog::Get(p).onArrows) --p;
  }
  refreshSpecial = true;
  RefreshPlanet();
}

void SelectMenu::PressRight() {
  if (waitForClick) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMenuClick();
  int& p = SaveManager::currentPlanet;
  if (p > PlanetCatalog::kCount - 1 || p < 1) {
    p = 1;
  } else {
    ++p;
    // The mirror of the skip in PressLeft; here the last planet must be reachable, or the extra
    // step would leave the range.
    if (!PlanetCatalog::Get(p).onArrows) ++p;
  }
  refreshSpecial = true;
  RefreshPlanet();
}

void SelectMenu::RefreshPlanet() {
  // A number outside 1 … 21 (a fault elsewhere) shows planet 1 throughout.
  const PlanetInfo& planet = PlanetCatalog::Get(SaveManager::currentPlanet);
  // Taken from the catalog entry rather than from currentPlanet, so ownership, counter and price
  // all concern the planet actually shown.
  const int p = planet.number;
  const int* owned = Ownership(p);
  if (owned && *owned == 1) {
    bool* confirmed = ConfirmedFlag(p);
    if (confirmed && !*confirmed) ReportAchievement(p);
    // Counting stops once the counter reaches 6, as 5 is the last value still raised.
    if (int* counter = ShowCounter(p); counter && *counter <= 5) ++*counter;
    turnOffBuy();
    ableToPlay = true;
  } else {
    ableToPlay = false;
    if (pointsNeeded) pointsNeeded->text = std::string(planet.priceText);
    // Must be set before turnOnBuy, which compares totalPoints with it to choose the button and
    // colour. The owned branch leaves the old price in place, which is why BuyIt also checks
    // ableToPlay.
    pointsNeededInt = planet.price;
    turnOnBuy();
  }
  Show(shadow, planet.shadow);
}

void SelectMenu::ReportAchievement(int planet) {
  kel::GamesService* service = gpgs::Service(scene());
  std::string_view id = gpgs::PlanetAchievement(planet);
  // Without a service or an achievement id nothing is sent and the confirmation flag stays false.
  if (!service || id.empty()) return;
  // The answer comes frames later, maybe after the shop (or its scene) is gone: it finds the shop
  // again through a handle, which then reads as none.
  kel::Ref<SelectMenu> self(this);
  service->ReportProgress(std::string(id), 100.0, [self, planet](bool ok) {
    // A failed report leaves the flag unset, so the next showing of the planet tries again.
    if (!ok) return;
    if (SelectMenu* shop = self.get()) {
      if (bool* confirmed = shop->ConfirmedFlag(planet)) *confirmed = true;
    }
  });
}

kel::TexturePtr SelectMenu::ForLanguage(const std::vector<kel::TexturePtr>& textures) {
  const int language = SaveManager::language;
  if (language >= 0 && static_cast<size_t>(language) < textures.size()) return textures[language];
  kel::LogWarning("the main button has no picture for language " + std::to_string(language));
  return nullptr;
}

void SelectMenu::SetButton(const std::vector<kel::TexturePtr>& textures) {
  if (!mainPlayButton) return;
  // With no picture for the language the button keeps the one it had.
  if (kel::TexturePtr picture = ForLanguage(textures)) mainPlayButton->texture = picture;
}

void SelectMenu::SetPointsColor(size_t entry) {
  if (yourPoints && entry < textColors.size()) yourPoints->color = textColors[entry];
}

void SelectMenu::turnOffBuy() {
  SetButton(mainPlayButtonTextures);
  Show(points, false);
  Show(title, true);
}

void SelectMenu::turnOnBuy() {
  Show(points, true);
  Show(title, false);
  if (SaveManager::totalPoints < pointsNeededInt) {
    SetButton(mainUnlockOffButtonTextures);
    SetPointsColor(2);
  } else {
    SetButton(mainUnlockOnButtonTextures);
    SetPointsColor(1);
  }
}

void SelectMenu::CreateAt(const kel::ObjectRef& original, glm::vec3 position) {
  if (original) scene().Instantiate(*original, position);
}

void SelectMenu::BuyIt() {
  if (waitForClick) return;
  GUIManager::disableTouchTemp = true;
  AudioManager* audio = AudioManager::Instance();
  // Having exactly the price is enough: 300 points against a price of 300 buys and leaves 0. An
  // owned planet takes the refusal branch, so it cannot be paid for twice.
  if (SaveManager::totalPoints >= pointsNeededInt && !ableToPlay) {
    if (audio) audio->BuyYes();
    CreateAt(buyYesParticle, kBuyEffectAt);
    SaveManager::totalPoints -= pointsNeededInt;
    if (SaveManager::planet01 == 0) SaveManager::planet01 = 1;
    if (int* owned = Ownership(SaveManager::currentPlanet)) *owned = 1;
    // Shows the planet as owned, which also reports its achievement.
    RefreshPlanet();
  } else {
    if (audio) audio->BuyNo();
    CreateAt(buyNoParticle, kBuyEffectAt);
  }
}
