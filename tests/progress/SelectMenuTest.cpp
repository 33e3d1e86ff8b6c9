// The planet shop: browsing, prices, buying, the click lock and the planet achievements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GamesServiceDoubles.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/StateRegistry.h"
#include "engine/TextRenderer.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "round/gpgs.h"
#include "sound/AudioManager.h"
#include "support/ArenaFixture.h"

namespace {

using Kind = kel::GamesServiceCall::Kind;

constexpr int kLanguages = 26;
const glm::vec4 kAffordable{0.2f, 1.0f, 0.2f, 1.0f};
const glm::vec4 kTooDear{1.0f, 0.2f, 0.2f, 1.0f};

std::vector<kel::TexturePtr> Pictures(const std::string& kind) {
  std::vector<kel::TexturePtr> pictures;
  for (int i = 0; i < kLanguages; ++i) {
    pictures.push_back(std::make_shared<kel::Texture>(kind + std::to_string(i), 1, 1));
  }
  return pictures;
}

// The main menu's shop object and the sound manager, with a games service chosen per case.
class ShopFixture : public support::ArenaFixture {
 public:
  explicit ShopFixture(kel::GamesService* games = nullptr, float frameTime = 1.0f / 60.0f)
      : support::ArenaFixture(frameTime, games) {
    support::AddAudioManager(
        scene, support::SoundsNamed(
                   {{"menuClickClip", "click"}, {"buyYes", "buyYes"}, {"buyNo", "buyNo"}}));

    shopObject = &scene.Create("SelectMenu");
    shop = &shopObject->Add<SelectMenu>();
    points = &scene.Create("Points", shopObject);
    shop->points = points;
    shop->pointsNeeded = &scene.Create("PointsNeeded", points).Add<kel::TextRenderer>();
    shop->yourPoints = &scene.Create("YourPoints", points).Add<kel::TextRenderer>();
    title = &scene.Create("Title", shopObject);
    shop->title = title;
    shadow = &scene.Create("Shadow", shopObject);
    shop->shadow = shadow;
    button = &scene.Create("MainPlayButton", shopObject).Add<kel::SpriteRenderer>();
    shop->mainPlayButton = button;
    shop->mainPlayButtonTextures = play = Pictures("play");
    shop->mainUnlockOnButtonTextures = unlockOn = Pictures("unlockOn");
    shop->mainUnlockOffButtonTextures = unlockOff = Pictures("unlockOff");
    shop->textColors = {glm::vec4(1.0f), kAffordable, kTooDear};
    shop->buyYesParticle = &scene.CreateTemplate("BuyYesParticle");
    shop->buyNoParticle = &scene.CreateTemplate("BuyNoParticle");
  }

  kel::Object* shopObject = nullptr;
  SelectMenu* shop = nullptr;
  kel::Object* points = nullptr;
  kel::Object* title = nullptr;
  kel::Object* shadow = nullptr;
  kel::SpriteRenderer* button = nullptr;
  std::vector<kel::TexturePtr> play, unlockOn, unlockOff;

  // Raises a request and runs the frame that acts on it.
  void Request(bool& flag) {
    flag = true;
    Frame();
  }
  // Runs until the click lock is over.
  void WaitForLock() {
    for (int i = 0; i < 100 && SelectMenu::waitForClick; ++i) Frame();
  }
  const std::string& YourPointsText() const { return shop->yourPoints->text; }
  const std::string& PriceText() const { return shop->pointsNeeded->text; }
  // The clips started on the sound sources, in order.
  std::vector<std::string> Played() { return support::PlayedClips(scene); }
  int Copies(const std::string& name) const {
    int n = 0;
    scene.ForEachObject([&](kel::Object& o) { n += !o.parent() && o.name == name ? 1 : 0; });
    return n;
  }
};

class SelectMenuTest : public support::BlackboardTest {};

struct ArrowCase {
  int from;
  bool right;
  int to;
};

class SelectMenuArrowTest : public SelectMenuTest,
                            public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(SelectMenuArrowTest, ArrowsStepAroundPlanetSixteen) {
  SaveManager::currentPlanet = GetParam().from;
  ShopFixture f;
  f.Frame();
  SelectMenu::refreshSpecial = false;
  f.Request(GetParam().right ? SelectMenu::pressRight : SelectMenu::pressLeft);
  EXPECT_EQ(SaveManager::currentPlanet, GetParam().to);
  EXPECT_TRUE(SelectMenu::refreshSpecial) << "the decorations are asked to follow";
  EXPECT_FALSE(SelectMenu::pressLeft || SelectMenu::pressRight);
  EXPECT_EQ(f.Played(), std::vector<std::string>{"click"});
}

INSTANTIATE_TEST_SUITE_P(Edges, SelectMenuArrowTest,
                         ::testing::Values(ArrowCase{15, true, 17}, ArrowCase{17, false, 15},
                                           ArrowCase{21, true, 1}, ArrowCase{1, false, 21},
                                           ArrowCase{16, false, 15}, ArrowCase{16, true, 17},
                                           ArrowCase{8, true, 9}, ArrowCase{8, false, 7}));

TEST_F(SelectMenuTest, ATourOfTheArrowsVisitsTwentyPlanetsInOrder) {
  ShopFixture f;
  f.Frame();
  auto tour = [&](bool& arrow) {
    std::vector<int> seen;
    for (int i = 0; i < 20; ++i) {
      f.Request(arrow);
      seen.push_back(SaveManager::currentPlanet);
      f.WaitForLock();
    }
    return seen;
  };
  std::vector<int> rightward;
  for (int p = 2; p <= 21; ++p) {
    if (p != 16) rightward.push_back(p);
  }
  rightward.push_back(1);
  std::vector<int> leftward(rightward.rbegin() + 1, rightward.rend());
  leftward.push_back(1);
  EXPECT_EQ(tour(SelectMenu::pressRight), rightward);
  EXPECT_EQ(tour(SelectMenu::pressLeft), leftward);
}

// Each planet as the shop shows it when not owned: the price and the shadow beneath it.
struct PriceCase {
  int planet;
  const char* price;
  bool shadow;
};

class SelectMenuPriceTest : public SelectMenuTest,
                            public ::testing::WithParamInterface<PriceCase> {};

TEST_P(SelectMenuPriceTest, ANotOwnedPlanetShowsItsPrice) {
  const PriceCase& c = GetParam();
  SaveManager::currentPlanet = c.planet;
  SaveManager::planet01 = 0;
  ShopFixture f;
  f.Frame();
  EXPECT_FALSE(SelectMenu::ableToPlay);
  EXPECT_EQ(f.PriceText(), c.price);
  EXPECT_EQ(f.shop->pointsNeededInt, std::stoi(c.price));
  EXPECT_TRUE(f.points->activeSelf());
  EXPECT_FALSE(f.title->activeSelf());
  EXPECT_EQ(f.shadow->activeSelf(), c.shadow);
}

INSTANTIATE_TEST_SUITE_P(
    AllPlanets, SelectMenuPriceTest,
    ::testing::Values(PriceCase{1, "0", true}, PriceCase{2, "25", true}, PriceCase{3, "25", true},
                      PriceCase{4, "50", true}, PriceCase{5, "50", true}, PriceCase{6, "50", true},
                      PriceCase{7, "75", true}, PriceCase{8, "75", true}, PriceCase{9, "50", true},
                      PriceCase{10, "200", true}, PriceCase{11, "200", false},
                      PriceCase{12, "150", true}, PriceCase{13, "150", false},
                      PriceCase{14, "250", true}, PriceCase{15, "300", true},
                      PriceCase{16, "500", false}, PriceCase{17, "150", true},
                      PriceCase{18, "100", false}, PriceCase{19, "100", false},
                      PriceCase{20, "100", false}, PriceCase{21, "100", false}),
    [](const auto& info) { return "Planet" + std::to_string(info.param.planet); });

TEST_F(SelectMenuTest, BrowsingShowsPlayForOwnedAndUnlockByWhatThePlayerCanAfford) {
  SaveManager::language = 3;
  SaveManager::totalPoints = 60;
  SaveManager::planet02 = 1;
  SaveManager::currentPlanet = 2;
  ShopFixture f;
  f.Frame();
  EXPECT_TRUE(SelectMenu::ableToPlay);
  EXPECT_EQ(f.button->texture, f.play[3]);
  EXPECT_FALSE(f.points->activeSelf());
  EXPECT_TRUE(f.title->activeSelf());
  EXPECT_EQ(f.YourPointsText(), "60");

  f.Request(SelectMenu::pressRight);  // planet 3: 25, affordable
  EXPECT_FALSE(SelectMenu::ableToPlay);
  EXPECT_EQ(f.PriceText(), "25");
  EXPECT_EQ(f.button->texture, f.unlockOn[3]);
  EXPECT_EQ(f.shop->yourPoints->color, kAffordable);
  EXPECT_TRUE(f.points->activeSelf());
  EXPECT_FALSE(f.title->activeSelf());

  f.WaitForLock();
  f.Request(SelectMenu::pressRight);  // planet 4: 50, affordable
  f.WaitForLock();
  f.Request(SelectMenu::pressRight);  // planet 5: 50, still affordable
  f.WaitForLock();
  SaveManager::totalPoints = 49;
  f.Request(SelectMenu::refreshPlanet);
  EXPECT_EQ(f.button->texture, f.unlockOff[3]);
  EXPECT_EQ(f.shop->yourPoints->color, kTooDear);
  EXPECT_EQ(f.YourPointsText(), "49") << "the points on show follow the total every frame";
}

TEST_F(SelectMenuTest, BuyingWithExactlyEnoughPointsUnlocksThePlanet) {
  kel::ConfirmingGamesService games;
  SaveManager::totalPoints = 25;
  SaveManager::currentPlanet = 2;
  ShopFixture f(&games);
  f.Frame();
  ASSERT_EQ(f.button->texture, f.unlockOn[0]);
  f.Request(SelectMenu::buyIt);
  EXPECT_EQ(SaveManager::totalPoints, 0);
  EXPECT_EQ(SaveManager::planet02, 1);
  EXPECT_TRUE(SelectMenu::ableToPlay);
  EXPECT_EQ(f.button->texture, f.play[0]);
  EXPECT_TRUE(GUIManager::disableTouchTemp) << "a short touch lock after every attempt";
  EXPECT_EQ(f.Played(), std::vector<std::string>{"buyYes"});
  ASSERT_EQ(f.Copies("BuyYesParticle"), 1);
  EXPECT_EQ(f.Copies("BuyNoParticle"), 0);
  EXPECT_EQ(games.IdsOf(Kind::ReportProgress),
            std::vector<std::string>{std::string(gpgs::achievement_mercuryish)});
  EXPECT_EQ(f.YourPointsText(), "25") << "the text catches up in the next frame";
  f.Frame();
  EXPECT_EQ(f.YourPointsText(), "0");
  f.scene.ForEachObject([](kel::Object& o) {
    if (o.name == "BuyYesParticle") {
      EXPECT_EQ(o.position(), glm::vec3(0.0f, 0.9f, 0.0f));
    }
  });
}

struct RefusalCase {
  const char* name;
  int points;
  bool owned;
};

class SelectMenuRefusalTest : public SelectMenuTest,
                              public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SelectMenuRefusalTest, ARefusedBuyChangesNothing) {
  SaveManager::totalPoints = GetParam().points;
  SaveManager::planet02 = GetParam().owned ? 1 : 0;
  SaveManager::currentPlanet = 2;
  ShopFixture f;
  f.Frame();
  const bool wasAbleToPlay = SelectMenu::ableToPlay;
  f.Request(SelectMenu::buyIt);
  EXPECT_EQ(SaveManager::totalPoints, GetParam().points);
  EXPECT_EQ(SaveManager::planet02, GetParam().owned ? 1 : 0);
  EXPECT_EQ(SelectMenu::ableToPlay, wasAbleToPlay);
  EXPECT_EQ(f.Played(), std::vector<std::string>{"buyNo"});
  EXPECT_EQ(f.Copies("BuyNoParticle"), 1);
  EXPECT_EQ(f.Copies("BuyYesParticle"), 0);
  EXPECT_TRUE(GUIManager::disableTouchTemp);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectMenuRefusalTest,
                         ::testing::Values(RefusalCase{"OneShort", 24, false},
                                           RefusalCase{"AlreadyOwned", 500, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectMenuTest, OneShortShowsTheTooDearButton) {
  SaveManager::totalPoints = 24;
  SaveManager::currentPlanet = 2;
  ShopFixture f;
  f.Frame();
  EXPECT_EQ(f.button->texture, f.unlockOff[0]);
  EXPECT_EQ(f.shop->yourPoints->color, kTooDear);
}

TEST_F(SelectMenuTest, TheClickLockLastsTwoTenthsOfASecondFromItsStart) {
  // Tenths add up exactly in binary for two steps: 0.1 + 0.1 is 0.2, which is not past the lock.
  ShopFixture f(nullptr, 0.1f);
  f.Frame();
  f.Request(SelectMenu::pressRight);
  EXPECT_EQ(SaveManager::currentPlanet, 2);
  EXPECT_TRUE(SelectMenu::waitForClick);

  // Requests during the lock are consumed without effect and do not restart it.
  f.Request(SelectMenu::pressRight);
  EXPECT_EQ(SaveManager::currentPlanet, 2);
  EXPECT_FALSE(SelectMenu::pressRight);
  f.Request(SelectMenu::buyIt);
  EXPECT_FALSE(SelectMenu::buyIt);
  EXPECT_FALSE(GUIManager::disableTouchTemp) << "a locked buy does not even lock touch";
  EXPECT_FALSE(SelectMenu::waitForClick) << "0.3 s after the lock began";
  EXPECT_EQ(f.Played(), std::vector<std::string>{"click"});

  f.Request(SelectMenu::pressRight);
  EXPECT_EQ(SaveManager::currentPlanet, 3);
}

TEST_F(SelectMenuTest, LeftAndRightInOneFrameTakeTheLeftStepOnly) {
  SaveManager::currentPlanet = 5;
  ShopFixture f;
  f.Frame();
  SelectMenu::pressLeft = true;
  SelectMenu::pressRight = true;
  f.Frame();
  EXPECT_EQ(SaveManager::currentPlanet, 4);
  EXPECT_FALSE(SelectMenu::pressLeft || SelectMenu::pressRight);
  f.WaitForLock();
  EXPECT_EQ(SaveManager::currentPlanet, 4) << "the right request was not queued";
}

// What the shop reports when it shows each planet owned: planets 2 to 15 their achievement,
// the others nothing.
TEST_F(SelectMenuTest, OwnedPlanetsReportTheirAchievement) {
  const std::vector<std::string_view> expected{
      {},
      gpgs::achievement_mercuryish,
      gpgs::achievement_venusish,
      gpgs::achievement_moonish,
      gpgs::achievement_marsish,
      gpgs::achievement_jupiterish,
      gpgs::achievement_saturnish,
      gpgs::achievement_uranusish,
      gpgs::achievement_neptunish,
      gpgs::achievement_sunish,
      gpgs::achievement_borgish,
      gpgs::achievement_pixelish,
      gpgs::achievement_dogeish,
      gpgs::achievement_blackholeish,
      gpgs::achievement_thatsnotamoonish,
      {},
      {},
      {},
      {},
      {},
      {},
  };
  for (int p = 1; p <= 21; ++p) {
    SCOPED_TRACE(p);
    kel::StateRegistry::ResetAll();
    SaveManager::ResetStatics();
    *SelectMenu::Ownership(p) = 1;
    SaveManager::currentPlanet = p;
    kel::ConfirmingGamesService games;
    ShopFixture f(&games);
    f.Frame();
    auto calls = games.CallsOf(Kind::ReportProgress);
    if (expected[p - 1].empty()) {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].id, expected[p - 1]);
      EXPECT_EQ(calls[0].value, 100.0);
    }
  }
}

TEST_F(SelectMenuTest, NotOwnedPlanetsReportNothing) {
  SaveManager::currentPlanet = 5;
  kel::ConfirmingGamesService games;
  ShopFixture f(&games);
  f.Frame();
  f.Request(SelectMenu::refreshPlanet);
  EXPECT_TRUE(games.calls().empty());
}

// Shows planet 2 owned, then asks the shop to show it again `times` more times.
std::vector<std::string> ReportsOverShows(ShopFixture& f, kel::RecordingGamesService& games,
                                          int times) {
  f.Frame();
  f.Frame();  // any answer to the first report arrives here
  for (int i = 0; i < times; ++i) {
    f.Request(SelectMenu::refreshPlanet);
    f.Frame();
  }
  return games.IdsOf(Kind::ReportProgress);
}

TEST_F(SelectMenuTest, AConfirmedPlanetIsReportedOnce) {
  SaveManager::planet02 = 1;
  SaveManager::currentPlanet = 2;
  kel::ConfirmingGamesService games;
  ShopFixture f(&games);
  EXPECT_EQ(ReportsOverShows(f, games, 3).size(), 1u);
  EXPECT_TRUE(f.shop->planet02);
  EXPECT_FALSE(f.shop->planet03);
}

TEST_F(SelectMenuTest, ARejectedPlanetIsReportedAtEveryShow) {
  SaveManager::planet02 = 1;
  SaveManager::currentPlanet = 2;
  kel::RejectingGamesService games;
  games.SetAuthenticated(true);
  ShopFixture f(&games);
  EXPECT_EQ(ReportsOverShows(f, games, 3).size(), 4u);
  EXPECT_FALSE(f.shop->planet02);
}

TEST_F(SelectMenuTest, AnUnansweredPlanetIsReportedUntilALateConfirmation) {
  SaveManager::planet02 = 1;
  SaveManager::currentPlanet = 2;
  kel::SilentGamesService games;
  ShopFixture f(&games);
  EXPECT_EQ(ReportsOverShows(f, games, 2).size(), 3u) << "sent even with nobody signed in";
  EXPECT_FALSE(f.shop->planet02);
  games.ReleaseHeld(true);
  f.Frame();
  EXPECT_TRUE(f.shop->planet02);
  games.ClearCalls();
  f.Request(SelectMenu::refreshPlanet);
  EXPECT_TRUE(games.calls().empty());
}

TEST_F(SelectMenuTest, AnAnswerAfterTheShopIsGoneIsDropped) {
  SaveManager::planet02 = 1;
  SaveManager::currentPlanet = 2;
  kel::SilentGamesService games;
  {
    ShopFixture f(&games);
    f.Frame();
    f.scene.Destroy(f.shopObject);
    f.Frame();
    games.ReleaseHeld(true);
    f.Frame();
  }
  // And once the whole scene is gone.
  {
    ShopFixture f(&games);
    f.Frame();
  }
  games.ReleaseHeld(true);
  games.Pump();
  SUCCEED();
}

TEST_F(SelectMenuTest, ShowingALatePlanetCountsUpToSix) {
  SaveManager::planet18 = 1;
  SaveManager::currentPlanet = 18;
  ShopFixture f;
  f.Frame();  // the first show, at start
  for (int i = 0; i < 6; ++i) f.Request(SelectMenu::refreshPlanet);
  EXPECT_EQ(SaveManager::planet18dc, 6);
  EXPECT_EQ(SaveManager::planet17dc + SaveManager::planet19dc + SaveManager::planet20dc +
                SaveManager::planet21dc,
            0);
  SaveManager::planet18 = 0;
  SaveManager::planet18dc = 2;
  f.Request(SelectMenu::refreshPlanet);
  EXPECT_EQ(SaveManager::planet18dc, 2) << "only owned planets count";
}

TEST_F(SelectMenuTest, AMissingLanguagePictureKeepsTheButtonAsItIs) {
  SaveManager::currentPlanet = 1;
  ShopFixture f;
  f.shop->mainPlayButtonTextures.resize(2);
  SaveManager::language = 5;
  f.Frame();
  EXPECT_EQ(f.button->texture, nullptr);
  EXPECT_TRUE(SelectMenu::ableToPlay);
}

}  // namespace
