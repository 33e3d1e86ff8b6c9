#include "tests/menus/MenuFixture.h"

#include <cmath>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"
#include "engine/Trace.h"
#include "engine/TriggerVolume.h"
#include "menus/Links.h"
#include "progress/SaveManager.h"
#include "round/MainToGameplaySpinScript.h"
#include "sound/AudioManager.h"
#include "support/ArenaFixture.h"

namespace menu_test {

namespace {

constexpr glm::vec2 kButtonSize{1.2f, 0.6f};
constexpr float kParked = 10.0f;

kel::AudioClipPtr Tone(const std::string& name, double seconds) {
  return kel::AudioClip::Generate(name, seconds, 8000, [](double t) {
    return static_cast<float>(0.25 * std::sin(2.0 * 3.14159265 * 440.0 * t));
  });
}

}  // namespace

MenuFixture::MenuFixture() : games(std::make_unique<kel::ConfirmingGamesService>()) {
  // Class defaults before anything reads them, also while the scene is built.
  support::ResetBlackboards();
  prefs = std::make_unique<kel::PreferenceStore>(dir.path());
  files = std::make_unique<kel::SaveFileLibrary>(dir.path());
  SaveManager::UseStores(prefs.get(), files.get());
  kel::Trace::Global().Clear();
  kel::Trace::Global().KeepInMemory(true);

  platform.display = &display;
  platform.os = &os;
  platform.games = games.get();
  platform.preferences = prefs.get();
  platform.saveFiles = files.get();
  platform.dataDir = dir.path().string();
  scene.SetPlatform(&platform);
  scene.trace().KeepInMemory(true);
  scene.time().ForceFrameTime(kFrameTime);
  scene.AddFrameStartHook([this] { games->Pump(); });

  kel::Object& cameraObject = scene.Create("MainCamera");
  cameraObject.localPosition = {0.0f, 0.0f, -10.0f};
  auto& camera = cameraObject.Add<kel::Camera>();
  camera.orthographicSize = 5.0f;
  scene.SetMainCamera(&camera);

  kel::Object& audioObject = scene.Create("AudioManager");
  auto& audio = audioObject.Add<AudioManager>();
  audio.menuClickClip = Tone("menuClickClip", 0.05);
  audio.music1 = Tone("music1", 2.0);
  for (const char* name : {"buttonPlayer", "buttonPlayer2", "buttonPlayer3", "GameMusicPlayer"}) {
    kel::Object& child = scene.Create(name, &audioObject);
    child.Add<kel::AudioSource>();
  }
  audio.buttonPlayer = audioObject.FindChild("buttonPlayer")->Get<kel::AudioSource>();
  audio.buttonPlayer2 = audioObject.FindChild("buttonPlayer2")->Get<kel::AudioSource>();
  audio.buttonPlayer3 = audioObject.FindChild("buttonPlayer3")->Get<kel::AudioSource>();
  musicSource = audioObject.FindChild("GameMusicPlayer");
  musicSource->Get<kel::AudioSource>()->clip = audio.music1;
  audio.GameMusicPlayer = musicSource->Get<kel::AudioSource>();

  background = &scene.Create("BlackHoleZone4");
  background->tag = "BlackHoleZone4";
  background->localPosition = {0.0f, 0.0f, 1.0f};
  background->Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(3.6f));

  mainMenu = &Panel("MainMenu", glm::vec3(0.0f), true);
  Button("MainPlayButton", *mainMenu, {0.0f, -1.0f});
  Button("Options", *mainMenu, {-3.0f, -3.5f});
  Button("Exit", *mainMenu, {3.0f, -3.5f});
  selectArrows = &scene.Create("SelectArrows", mainMenu);
  Button("Menu_ArrowLeft", *selectArrows, {-3.0f, 0.9f});
  Button("Menu_ArrowRight", *selectArrows, {3.0f, 0.9f});

  optionsMenu = &Panel("OptionsMenu", {0.0f, kParked, 0.0f}, false);
  Button("Language_ArrowLeft", *optionsMenu, {-3.0f, 3.0f});
  Button("Language_ArrowRight", *optionsMenu, {3.0f, 3.0f});
  Button("SFX_ArrowLeft", *optionsMenu, {-3.0f, 2.0f});
  Button("SFX_ArrowRight", *optionsMenu, {3.0f, 2.0f});
  Button("Music_ArrowLeft", *optionsMenu, {-3.0f, 1.0f});
  Button("Music_ArrowRight", *optionsMenu, {3.0f, 1.0f});
  kel::Object& vibrate = Button("VibrateToggle", *optionsMenu, {0.0f, 0.0f});
  Button("VideoMenu", *optionsMenu, {-3.0f, -1.5f});
  Button("CustomControls", *optionsMenu, {3.0f, -1.5f});
  Button("BackOptions", *optionsMenu, {0.0f, -3.5f});

  videoMenu = &Panel("VideoOptionsMenu", {0.0f, kParked, 0.0f}, false);
  Button("BackToOptions", *videoMenu, {0.0f, -3.5f});
  controlsMenu = &Panel("ControlsMenu", {0.0f, kParked, 0.0f}, false);
  Button("BackToOptions2", *controlsMenu, {0.0f, -3.5f});

  gameGUI = &Panel("GameGUI", glm::vec3(0.0f), false);
  Button("TweetScore", *gameGUI, {-4.5f, -3.0f});
  kel::Object& leaders = Button("LeaderBoards", *gameGUI, {-1.5f, -3.0f});
  Button("GoButton", *gameGUI, {1.5f, -3.0f});
  Button("BackFromGame", *gameGUI, {4.5f, -3.0f});

  instructPanel = &Panel("Instruct", glm::vec3(0.0f), false);
  Button("GoButton", *instructPanel, {0.0f, -3.0f});

  thanks = &Panel("Thanks", glm::vec3(0.0f), false);
  Button("Thx_Website", *thanks, {0.0f, 0.0f});
  Button("CloseThanks", *thanks, {0.0f, -3.0f});
  splash = &Panel("Splash", glm::vec3(0.0f), false);

  kel::Object& player = Template("PlayerMain");
  player.tag = "PlayerMain";
  kel::Object& spinner = Template("MainToGameplaySpinner");
  spinner.localScale = glm::vec3(0.3f);
  spinner.Add<MainToGameplaySpinScript>().player = &player;

  kel::Object& gameplayObject = scene.Create("Gameplay");
  gameplay = &gameplayObject.Add<Gameplay>();
  gameplay->player = &player;
  gameplay->mainCamera = &cameraObject;
  gameplay->GameMusicPlayer = musicSource;
  gameplay->spawnLocation = &scene.Create("SpawnLocation");
  gameplay->enemiesToSpawn = support::PlainEnemies(scene);

  for (int language = 0; language < Links::kLanguageCount; ++language) {
    vibrateOn.push_back(
        std::make_shared<kel::Texture>("vibrateOn" + std::to_string(language), 1, 1));
    vibrateOff.push_back(
        std::make_shared<kel::Texture>("vibrateOff" + std::to_string(language), 1, 1));
  }

  kel::Object& guiObject = scene.Create("GUIManager");
  gui = &guiObject.Add<GUIManager>();
  gui->mainMenu = mainMenu;
  gui->optionsMenu = optionsMenu;
  gui->videoMenu = videoMenu;
  gui->controlsMenu = controlsMenu;
  gui->gameGUI = gameGUI;
  gui->instruct = instructPanel;
  gui->thanks = thanks;
  gui->splash = splash;
  gui->selectArrows = selectArrows;
  gui->stars01 = &scene.Create("Stars01");
  gui->stars02 = &scene.Create("Stars02");
  gui->GameMusicPlayer = musicSource->Get<kel::AudioSource>();
  gui->MainToGameplaySpinner = &spinner;
  gui->MainToGameplayParticle = &Template("MainToGameplayParticle");
  gui->toThanksParticle = &Template("ToThanksParticle");
  gui->exitParticle = &Template("ExitParticle");
  gui->vibrateButton = &vibrate.Add<kel::SpriteRenderer>();
  gui->vibrateButtonOnTextures = vibrateOn;
  gui->vibrateButtonOffTextures = vibrateOff;
  gui->gameplayMenuLeaders = &leaders;

  kel::Object& inputObject = scene.Create("InputManager");
  input = &inputObject.Add<InputManager>();
  input->guiManager = gui;
}

MenuFixture::~MenuFixture() {
  kel::Trace::Global().KeepInMemory(false);
  kel::Trace::Global().Clear();
  SaveManager::ResetStatics();
}

kel::Object& MenuFixture::Panel(const std::string& name, glm::vec3 at, bool active) {
  kel::Object& panel = scene.Create(name);
  panel.localPosition = at;
  panel.SetActive(active);
  return panel;
}

kel::Object& MenuFixture::Button(const std::string& name, kel::Object& panel, glm::vec2 at) {
  kel::Object& button = scene.Create(name, &panel);
  button.tag = "Button";
  button.localPosition = glm::vec3(at, 0.0f);
  button.Add<kel::TriggerVolume>(kel::TriggerVolume::Box(kButtonSize));
  return button;
}

kel::Object& MenuFixture::Template(const std::string& name) {
  return scene.CreateTemplate(name);
}

void MenuFixture::UseGames(std::unique_ptr<kel::RecordingGamesService> service) {
  games = std::move(service);
  platform.games = games.get();
}

void MenuFixture::StartUp() {
  Frame();
}

void MenuFixture::Boot() {
  StartUp();
  for (int i = 0; i < FramesIn(3.0) && GUIManager::disableTouch; ++i) Frame();
  ASSERT_FALSE(GUIManager::disableTouch) << "the start-up's touch lock heals";
  ClearCounts();
}

void MenuFixture::Frame() {
  std::vector<kel::InputEvent> events;
  events.swap(pending_);
  scene.Tick(kFrameTime, events);
}

void MenuFixture::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

kel::Object* MenuFixture::Named(const std::string& name) const {
  return scene.FindByName(name, true);
}

kel::Object* MenuFixture::ButtonIn(const std::string& panel, const std::string& name) const {
  kel::Object* p = Named(panel);
  return p ? p->FindChild(name) : nullptr;
}

glm::vec2 MenuFixture::ScreenAt(glm::vec3 world) const {
  glm::vec3 p = scene.mainCamera()->WorldToScreenPoint(world);
  return {p.x, p.y};
}

void MenuFixture::MouseMove(glm::vec2 screen) {
  pointer_ = screen;
  Queue(support::PointerEvent(kel::InputEvent::Kind::MouseMove, screen));
}

void MenuFixture::MouseDown() {
  Queue(support::PointerEvent(kel::InputEvent::Kind::MouseDown, pointer_));
}

void MenuFixture::MouseUp() {
  Queue(support::PointerEvent(kel::InputEvent::Kind::MouseUp, pointer_));
}

void MenuFixture::Click(const kel::Object& object) {
  MouseMove(ScreenOf(object));
  MouseDown();
  Frame();
  MouseUp();
  Frame();
}

void MenuFixture::TouchDown(int finger, glm::vec2 screen) {
  Queue(support::TouchEvent(kel::InputEvent::Kind::TouchDown, finger, screen));
}

void MenuFixture::TouchMove(int finger, glm::vec2 screen) {
  Queue(support::TouchEvent(kel::InputEvent::Kind::TouchMove, finger, screen));
}

void MenuFixture::TouchUp(int finger, glm::vec2 screen) {
  Queue(support::TouchEvent(kel::InputEvent::Kind::TouchUp, finger, screen));
}

int MenuFixture::Clicks() {
  return support::PlayCount(scene, "menuClickClip");
}

int MenuFixture::Saves() const {
  return static_cast<int>(kel::Trace::Global().EventsOf("save_file_write").size());
}

std::vector<std::string> MenuFixture::ButtonEvents() {
  std::vector<std::string> names;
  for (const auto& e : scene.trace().EventsOf("button")) names.push_back(e["name"]);
  return names;
}

std::vector<std::string> MenuFixture::ScreenEvents() {
  std::vector<std::string> changes;
  for (const auto& e : scene.trace().EventsOf("screen")) {
    changes.push_back(e["from"].get<std::string>() + ">" + e["to"].get<std::string>());
  }
  return changes;
}

int MenuFixture::LiveCopies(const std::string& name) const {
  int count = 0;
  scene.ForEachObject([&](kel::Object& o) {
    if (o.name == name && !o.isTemplate() && !o.destroyPending()) ++count;
  });
  return count;
}

void MenuFixture::ClearCounts() {
  scene.trace().Clear();
  kel::Trace::Global().Clear();
  display.ClearCalls();
}

}  // namespace menu_test
