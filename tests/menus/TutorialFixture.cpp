/*
 * Builds the tutorial's scene and the few actions its tests drive it with. The constructor creates
 * the panel, the planet templates and the menus, and links them by pointer. A test then presses
 * play, waits until the planet can be steered, holds Space and presses go. The planet is looked up
 * by tag on each call, since it is a copy made while the tutorial runs.
 */
#include "tests/menus/TutorialFixture.h"

#include "progress/SelectMenu.h"
#include "round/Gameplay.h"
#include "round/PlayerActualScript.h"

namespace tutorial_test {

TutorialFixture::TutorialFixture() : support::ArenaFixture(kFrameTime) {
  // Class defaults before anything reads them, also while the scene is built.
  support::ResetBlackboards();

  support::AddRingHighlights(scene);

  blackHole = &support::AddBlackHole(scene, "TutorialBlackHole", kTutorialCentre, 1.0f);
  blackHole->SetActive(false);

  panel = &scene.Create("Instruct");
  instruct = &panel->Add<Instruct>();
  goButton = &scene.Create("GoButton", panel);
  goButton->tag = "Button";
  touchHint = &scene.Create("InstructTouch", panel);
  touchHint->SetActive(false);
  prompt1 = &scene.Create("Prompt01", panel);
  prompt1->localPosition = {0.0f, -2.5f, 0.0f};
  prompt2 = &scene.Create("Prompt02", panel);
  prompt2->SetActive(false);
  panel->SetActive(false);

  instruct->enemiesToSpawn = {&Template("PracticeEnemy"), &Template("UnusedEnemy")};
  instruct->player = &PlanetTemplate("PlayerMain", glm::vec3(0.0f));
  instruct->player2 = &PlanetTemplate("PlayerMain2", kTutorialCentre);
  instruct->goButton = goButton;
  instruct->blackHole = blackHole;
  instruct->instructTouch = touchHint;
  instruct->instructPrompt01 = prompt1;
  instruct->instructPrompt02 = prompt2;
  instruct->textParticle01 = &Template("TextParticle01");
  instruct->textParticle02 = &Template("TextParticle02");

  mainMenu = &scene.Create("MainMenu");
  gameGUI = &scene.Create("GameGUI");
  gameGUI->SetActive(false);
  kel::Object& menusObject = scene.Create("Menus");
  menusObject.SetActive(false);
  menus = &menusObject.Add<GUIManager>();
  menus->mainMenu = mainMenu;
  menus->instruct = panel;
  menus->gameGUI = gameGUI;
}

// The effect templates take the planet's name as prefix, so copies of "PlayerMainExplode" and
// "PlayerMain2Explode" can be counted apart.
kel::Object& TutorialFixture::PlanetTemplate(const std::string& name, glm::vec3 spinnerAt) {
  support::PlanetFrame frame = support::AddPlanetFrame(scene, name, spinnerAt, 3.0f);
  kel::Object& root = *frame.root;
  kel::Object& spinner = *frame.spinner;
  kel::Object& body = *frame.body;
  body.Add<PlayerActualScript>().playerExplode = &Template(name + "Explode");
  auto& planet = root.Add<PlayerScript>();
  planet.playerActual = &body;
  planet.playerSpinner = &spinner;
  planet.touchSound = &Template(name + "TouchSound");
  planet.suckedIntoBlackholeParticle = &Template(name + "Swallowed");
  return root;
}

void TutorialFixture::PressPlayOnFirstGame() {
  // The shop shows planet 1, owned from the start. The pointer's release and the menu return
  // (neither of which runs here) clear the touch lock and the visit flag.
  SelectMenu::ableToPlay = true;
  GUIManager::disableTouch = false;
  GUIManager::playOnce = false;
  menus->ButtonPressed("MainPlayButton");
}

void TutorialFixture::PressGo() {
  // Clears the lock by hand, because ButtonPressed ignores presses while it is set.
  GUIManager::disableTouch = false;
  menus->ButtonPressed("GoButton");
}

PlayerScript* TutorialFixture::PlanetScript() const {
  kel::Object* planet = Planet();
  return planet ? planet->Get<PlayerScript>() : nullptr;
}

// The body hangs below the spinner, so its local y is its distance from the orbit's centre.
// Without a planet the result is 0, which is no real radius.
float TutorialFixture::Radius() const {
  kel::Object* body = scene.FindWithTag("PlayerActual");
  return body ? body->localPosition.y : 0.0f;
}

void TutorialFixture::WaitUntilSteerable() {
  // The planet may not exist yet on the first frames, hence the null check. A failed assertion
  // leaves only this helper; the calling test runs on.
  ASSERT_TRUE(RunUntil([this] { return PlanetScript() && PlanetScript()->readyToPlay; }, 5.0));
}

void TutorialFixture::HoldUntilTouched() {
  // The key is not released here, so a test that needs the planet let go must do that itself.
  KeyDown(kel::KeyCode::Space);
  ASSERT_TRUE(RunUntil([] { return Instruct::hasTouched; }, 1.0));
}

}  // namespace tutorial_test
