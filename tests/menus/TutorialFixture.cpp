#include "tests/menus/TutorialFixture.h"

#include "engine/SpriteRenderer.h"
#include "engine/StateRegistry.h"
#include "engine/TriggerVolume.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "round/Gameplay.h"
#include "round/PlayerActualScript.h"

namespace tutorial_test {

TutorialFixture::TutorialFixture() {
  // Class defaults before anything reads them, also while the scene is built.
  kel::StateRegistry::ResetAll();
  SaveManager::ResetStatics();
  scene.time().ForceFrameTime(kFrameTime);

  for (const char* tag :
       {"BlackHoleZone1a", "BlackHoleZone2a", "BlackHoleZone2b", "BlackHoleZone3a",
        "BlackHoleZone3b", "BlackHoleZone4a", "BlackHoleZone4b", "Zone01Sprite", "Zone02Sprite",
        "Zone03Sprite", "Zone04Sprite"}) {
    kel::Object& highlight = scene.Create(tag);
    highlight.tag = tag;
    highlight.Add<kel::SpriteRenderer>().visible = false;
  }

  blackHole = &scene.Create("TutorialBlackHole");
  blackHole->tag = "BlackHole";
  blackHole->localPosition = kTutorialCentre;
  blackHole->Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.18f));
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

kel::Object& TutorialFixture::Template(const std::string& name) {
  return scene.CreateTemplate(name);
}

kel::Object& TutorialFixture::PlanetTemplate(const std::string& name, glm::vec3 spinnerAt) {
  kel::Object& root = scene.CreateTemplate(name);
  root.tag = "PlayerMain";
  kel::Object& spinner = scene.Create("PlayerSpinner", &root);
  spinner.tag = "PlayerSpinner";
  spinner.localPosition = spinnerAt;
  kel::Object& body = scene.Create("PlayerActual", &spinner);
  body.tag = "PlayerActual";
  body.localPosition = {0.0f, 4.5f, 0.0f};
  body.localScale = glm::vec3(0.03f);
  body.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(3.0f));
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
  GUIManager::disableTouch = false;
  menus->ButtonPressed("GoButton");
}

void TutorialFixture::Frame() {
  std::vector<kel::InputEvent> events;
  events.swap(pending_);
  scene.Tick(kFrameTime, events);
}

void TutorialFixture::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

void TutorialFixture::KeyDown(kel::KeyCode key) {
  kel::InputEvent e;
  e.kind = kel::InputEvent::Kind::KeyDown;
  e.key = key;
  Queue(e);
}

void TutorialFixture::KeyUp(kel::KeyCode key) {
  kel::InputEvent e;
  e.kind = kel::InputEvent::Kind::KeyUp;
  e.key = key;
  Queue(e);
}

PlayerScript* TutorialFixture::PlanetScript() const {
  kel::Object* planet = Planet();
  return planet ? planet->Get<PlayerScript>() : nullptr;
}

float TutorialFixture::Radius() const {
  kel::Object* body = scene.FindWithTag("PlayerActual");
  return body ? body->localPosition.y : 0.0f;
}

void TutorialFixture::WaitUntilSteerable() {
  ASSERT_TRUE(RunUntil([this] { return PlanetScript() && PlanetScript()->readyToPlay; }, 5.0));
}

void TutorialFixture::HoldUntilTouched() {
  KeyDown(kel::KeyCode::Space);
  ASSERT_TRUE(RunUntil([] { return Instruct::hasTouched; }, 1.0));
}

std::vector<kel::Object*> TutorialFixture::CopiesOf(const std::string& name) const {
  std::vector<kel::Object*> copies;
  scene.ForEachObject([&](kel::Object& o) {
    if (!o.parent() && o.name == name && !o.destroyPending()) copies.push_back(&o);
  });
  return copies;
}

int TutorialFixture::Copies(const std::string& name) const {
  return static_cast<int>(CopiesOf(name).size());
}

}  // namespace tutorial_test
