#include "tests/round/RoundFixture.h"

#include <cmath>

#include "engine/AudioSource.h"
#include "engine/ParticleEffect.h"
#include "engine/SpriteRenderer.h"
#include "engine/StateRegistry.h"
#include "engine/TextRenderer.h"
#include "engine/TriggerVolume.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"

namespace round_test {

namespace {

// Stands in for GUIManager's first frame step until the menus exist: the frame factor, set before
// every other behaviour runs.
class FrameFactor : public kel::Script<FrameFactor> {
 public:
  int executionOrder() const override { return -1000; }
  void Update() override { GUIManager::scaler = scene().time().deltaTime() * 60.0f; }
};

kel::ParticleEffect& AddEffect(kel::Object& object) {
  auto& effect = object.Add<kel::ParticleEffect>();
  effect.playOnAwake = false;
  return effect;
}

}  // namespace

void RoundTest::SetUp() {
  kel::StateRegistry::ResetAll();
  // Also links SaveManager's own registration into this program.
  SaveManager::ResetStatics();
}

RoundFixture::RoundFixture(float frameTime_, kel::GamesService* games) : frameTime(frameTime_) {
  scene.time().ForceFrameTime(frameTime);
  scene.trace().KeepInMemory(true);
  if (games) {
    platform.games = games;
    scene.SetPlatform(&platform);
    scene.AddFrameStartHook([games] { games->Pump(); });
  }
  Build();
}

kel::Object& RoundFixture::Template(const std::string& name, const std::string& tag) {
  kel::Object& t = scene.CreateTemplate(name);
  t.tag = tag;
  return t;
}

// The sound manager with every source, and clips named after the operation that plays them, so a
// test reads "which operations sounded" from the sources' play events.
void RoundFixture::BuildAudioManager() {
  kel::Object& holder = scene.Create("AudioManager");
  auto& manager = holder.Add<AudioManager>();
  auto source = [&](const char* name) {
    return kel::Ref<kel::AudioSource>(&scene.Create(name, &holder).Add<kel::AudioSource>());
  };
  auto clip = [](const char* name) {
    return kel::AudioClip::Generate(name, 0.05, 8000, [](double) { return 0.0f; });
  };
  manager.musicPlayer = source("musicPlayer");
  manager.buttonPlayer = source("buttonPlayer");
  manager.buttonPlayer2 = source("buttonPlayer2");
  manager.buttonPlayer3 = source("buttonPlayer3");
  manager.FailPlayer = source("FailPlayer");
  manager.GameMusicPlayer = source("GameMusicPlayerOfManager");
  manager.BingPlayer1 = source("BingPlayer1");
  manager.BingPlayer2 = source("BingPlayer2");
  manager.BingPlayer3 = source("BingPlayer3");
  manager.BongPlayer1 = source("BongPlayer1");
  manager.BongPlayer2 = source("BongPlayer2");
  manager.BongPlayer3 = source("BongPlayer3");
  manager.ShrinkPopPlayer = source("ShrinkPopPlayer");
  manager.ExpandContractPlayer = source("ExpandContractPlayer");
  manager.EnemyExplodePlayer01 = source("EnemyExplodePlayer01");
  manager.EnemyExplodePlayer02 = source("EnemyExplodePlayer02");
  manager.EnemyExplodePlayer03 = source("EnemyExplodePlayer03");
  manager.WhooshPlayer = source("WhooshPlayer");
  manager.SuckedInPlayer01 = source("SuckedInPlayer01");
  manager.SuckedInPlayer02 = source("SuckedInPlayer02");
  manager.SuckedInPlayer03 = source("SuckedInPlayer03");
  manager.ReversePlayer = source("ReversePlayer");
  manager.BuyPlayer = source("BuyPlayer");
  manager.menuClickClip = clip("PlayMenuClick");
  manager.fail = clip("PlayFail");
  manager.bing = clip("PlayBing");
  manager.bong = clip("PlayBong");
  manager.shrinkPop = clip("PlayShrinkPop");
  manager.expand = clip("PlayExpand");
  manager.contract = clip("PlayContract");
  manager.enemyExplode = {clip("PlayEnemyExplode"), clip("PlayEnemyExplode"), clip("PlayEnemyExplode")};
  manager.whoosh = clip("PlayWhoosh");
  manager.suckedIn = clip("PlaySuckedIn");
  manager.reverse = clip("PlayReverse");
  manager.buyYes = clip("BuyYes");
  manager.buyNo = clip("BuyNo");
  manager.closeCall = clip("PlayCloseCall");
  manager.pointSound = clip("Point");
}

void RoundFixture::Build() {
  kel::Scene& s = scene;
  s.Create("FrameFactor").Add<FrameFactor>();
  BuildAudioManager();

  // The screen-edge markers. They come before the camera holder so that they are measured before
  // the round-start shake first moves the camera in the frame after RoundReset.
  kel::Object& boundsHolder = s.Create("ScreenBounds");
  auto& bounds = boundsHolder.Add<ScreenBoundsDefine>();
  auto marker = [&](const char* name, glm::vec3 at, glm::vec2 size) {
    kel::Object& m = s.Create(name, &boundsHolder);
    m.tag = "ScreenBounds";
    m.localPosition = at;
    m.Add<kel::TriggerVolume>(kel::TriggerVolume::Box(size));
    return &m;
  };
  screenLeft = marker("ScreenLeft", {-20.0f, 0.0f, 0.0f}, {0.1f, 40.0f});
  screenRight = marker("ScreenRight", {20.0f, 0.0f, 0.0f}, {0.1f, 40.0f});
  screenTop = marker("ScreenTop", {0.0f, 20.0f, 0.0f}, {40.0f, 0.1f});
  screenBottom = marker("ScreenBottom", {0.0f, -20.0f, 0.0f}, {40.0f, 0.1f});
  bounds.screenLeft = screenLeft;
  bounds.screenRight = screenRight;
  bounds.screenTop = screenTop;
  bounds.screenBottom = screenBottom;
  bounds.emptyObject = &s.Create("ScreenBoundsScratch", &boundsHolder);

  // The camera holder and the camera.
  camShaker = &s.Create("CamShaker");
  camShaker->tag = "CamShaker";
  camShaker->Add<CameraShakeNew>();
  kel::Object& cameraObject = s.Create("MainCamera", camShaker);
  cameraObject.localPosition = {0.0f, 0.0f, -10.0f};
  camera = &cameraObject.Add<kel::Camera>();
  s.SetMainCamera(camera);

  // The black hole and its effects.
  blackHole = &s.Create("BlackHole");
  blackHole->tag = "BlackHole";
  blackHole->localScale = glm::vec3(0.09f);
  blackHole->Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(2.0f));
  auto& inner = AddEffect(s.Create("BlackHoleInnerParticle", blackHole));
  auto& death1 = AddEffect(s.Create("DeathParticle01", blackHole));
  auto& death2 = AddEffect(s.Create("DeathParticle02", blackHole));

  // The scoring rings and their highlights.
  for (int i = 0; i < 4; ++i) {
    std::string tag = "BlackHoleZone" + std::to_string(i + 1);
    zones[i] = &s.Create(tag);
    zones[i]->tag = tag;
    zones[i]->Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kRingRadius[i]));
  }
  for (const char* tag :
       {"BlackHoleZone1a", "BlackHoleZone2a", "BlackHoleZone2b", "BlackHoleZone3a",
        "BlackHoleZone3b", "BlackHoleZone4a", "BlackHoleZone4b", "Zone01Sprite", "Zone02Sprite",
        "Zone03Sprite", "Zone04Sprite"}) {
    kel::Object& highlight = s.Create(tag);
    highlight.tag = tag;
    highlight.Add<kel::SpriteRenderer>().visible = false;
  }

  spawnLocation = &s.Create("SpawnLocation");
  kel::Object& musicObject = s.Create("GameMusicPlayer");
  music = &musicObject.Add<kel::AudioSource>();

  // The round screen.
  kel::Object& gui = s.Create("GameGUI");
  kel::Object& scoreVisible = s.Create("ScoreVisible", &gui);
  auto& scoreText = s.Create("PlayerScoreText", &scoreVisible).Add<kel::TextRenderer>();
  kel::Object& highScoreVisible = s.Create("HighScoreVisible", &gui);
  auto& highScoreText = s.Create("PlayerHighScoreText", &highScoreVisible).Add<kel::TextRenderer>();
  kel::Object& scoreBar = s.Create("ScoreBarMain", &gui);
  scoreBall = &s.Create("ScoreBall", &scoreBar);
  backButton = &s.Create("BackFromGame", &gui);
  backButton->tag = "Button";
  replayButton = &s.Create("GoButton", &gui);
  replayButton->tag = "Button";
  pauseMenu = &s.Create("PauseMenu", &gui);
  pauseMenu->SetActive(false);
  kel::Object& resume = s.Create("Pause-ResumeRound", pauseMenu);
  resume.tag = "Button";
  s.Create("Highlight", &resume);
  kel::Object& end = s.Create("Pause-EndRound", pauseMenu);
  end.tag = "Button";
  s.Create("Highlight", &end);

  // The planet.
  playerTemplate = &Template("PlayerMain", "PlayerMain");
  kel::Object& spinner = s.Create("PlayerSpinner", playerTemplate);
  spinner.tag = "PlayerSpinner";
  kel::Object& body = s.Create("PlayerActual", &spinner);
  body.tag = "PlayerActual";
  body.localPosition = {0.0f, kStartRadius, 0.0f};
  body.localScale = glm::vec3(0.03f);
  body.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kBodyRadius / 0.03f));
  kel::Object& extra = s.Create("Planet16Collider", &body);
  extra.SetActive(false);
  extra.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(5.0f));
  kel::Object& touch = s.Create("TouchParticle", playerTemplate);
  touch.SetActive(false);
  auto& planet = playerTemplate->Add<PlayerScript>();
  planet.playerActual = &body;
  planet.playerSpinner = &spinner;
  planet.touchParticle = &touch;
  planet.touchSound = &Template("TouchSound");
  planet.suckedIntoBlackholeParticle = &Template("SuckedIntoBlackholeParticle");
  auto& contacts = body.Add<PlayerActualScript>();
  contacts.playerExplode = &Template("PlayerExplode");
  contacts.closeCall1Particle = &Template("CloseCall1Pop");
  contacts.closeCall2Particle = &Template("CloseCall2Pop");
  contacts.closeCall3Particle = &Template("CloseCall3Pop");
  contacts.planet16ExtraCollider = &extra;

  // The round controller.
  gameplay = &s.Create("Gameplay").Add<Gameplay>();
  Gameplay& g = *gameplay;
  g.mainCamera = &cameraObject;
  g.replayButton = replayButton;
  g.backButton = backButton;
  g.highScoreVisible = &highScoreVisible;
  g.scoreVisible = &scoreVisible;
  g.playerScoreText = &scoreText;
  g.playerHighScoreText = &highScoreText;
  g.GameMusicPlayer = &musicObject;
  g.player = playerTemplate;
  g.blackHole = blackHole;
  g.blackHoleInnerParticle = &inner;
  g.deathParticle01 = &death1;
  g.deathParticle02 = &death2;
  g.blackholeExpand = &Template("BlackholeExpand");
  for (int i = 0; i < 8; ++i) g.enemiesToSpawn.push_back(&Template("Enemy" + std::to_string(i)));
  g.spawnLocation = spawnLocation;
  g.powerToSpawn = &Template("Power01");
  g.playerScoreBall = scoreBall;
  g.playerScoreBarMain = &scoreBar;
  g.explodeParticle = &Template("ExplodeParticle");
  g.pauseMenu = pauseMenu;
  g.pauseMenuPlay = &resume;
  g.pauseMenuExit = &end;
  g.pauseParticle = &Template("PauseParticle");
}

void RoundFixture::Frame() {
  std::vector<kel::InputEvent> events;
  events.swap(pending_);
  scene.Tick(frameTime, events);
}

void RoundFixture::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

int RoundFixture::FramesFor(double seconds) const {
  return static_cast<int>(std::lround(seconds / frameTime));
}

void RoundFixture::Run(double seconds) {
  Frames(FramesFor(seconds));
}

void RoundFixture::KeyDown(kel::KeyCode key) {
  kel::InputEvent e;
  e.kind = kel::InputEvent::Kind::KeyDown;
  e.key = key;
  Queue(e);
}

void RoundFixture::KeyUp(kel::KeyCode key) {
  kel::InputEvent e;
  e.kind = kel::InputEvent::Kind::KeyUp;
  e.key = key;
  Queue(e);
}

void RoundFixture::ButtonDown(const std::string& name) {
  kel::InputEvent e;
  e.kind = kel::InputEvent::Kind::ButtonDown;
  e.name = name;
  Queue(e);
}

void RoundFixture::ButtonUp(const std::string& name) {
  kel::InputEvent e;
  e.kind = kel::InputEvent::Kind::ButtonUp;
  e.name = name;
  Queue(e);
}

void RoundFixture::Axis(const std::string& name, float value) {
  kel::InputEvent e;
  e.kind = kel::InputEvent::Kind::Axis;
  e.name = name;
  e.value = value;
  Queue(e);
}

void RoundFixture::StartRound() {
  Gameplay::goButtonActivated = true;
  Frame();
}

void RoundFixture::StartRoundAndWaitForPlay() {
  StartRound();
  RunUntil([this] { return PlanetScript() && PlanetScript()->readyToPlay; }, 5.0);
}

PlayerScript* RoundFixture::PlanetScript() const {
  kel::Object* planet = Planet();
  return planet ? planet->Get<PlayerScript>() : nullptr;
}

PlayerActualScript* RoundFixture::BodyScript() const {
  kel::Object* body = Body();
  return body ? body->Get<PlayerActualScript>() : nullptr;
}

float RoundFixture::Radius() const {
  kel::Object* body = Body();
  return body ? body->localPosition.y : 0.0f;
}

float RoundFixture::Angle() const {
  kel::Object* body = Body();
  if (!body) return 0.0f;
  glm::vec3 p = body->position();
  return glm::degrees(std::atan2(p.y, p.x));
}

void RoundFixture::PlaceAt(float radius) {
  if (kel::Object* body = Body()) body->localPosition.y = radius;
}

kel::Object& RoundFixture::AddTrigger(const std::string& tag, glm::vec3 position, float radius) {
  kel::Object& o = scene.Create(tag);
  o.tag = tag;
  o.localPosition = position;
  o.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(radius));
  return o;
}

std::vector<std::string> RoundFixture::Sounds() {
  std::vector<std::string> names;
  for (const auto& e : scene.trace().EventsOf("sound")) {
    if (e["op"] == "play" && e["clip"].is_string()) names.push_back(e["clip"]);
  }
  return names;
}

int RoundFixture::SoundCount(const std::string& name) {
  int count = 0;
  for (const std::string& n : Sounds()) count += n == name ? 1 : 0;
  return count;
}

int RoundFixture::CountNamed(const std::string& name) const {
  int count = 0;
  scene.ForEachObject([&](kel::Object& o) {
    if (!o.parent() && o.name == name && !o.destroyPending()) ++count;
  });
  return count;
}

}  // namespace round_test
