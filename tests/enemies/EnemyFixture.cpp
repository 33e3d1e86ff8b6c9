#include "tests/enemies/EnemyFixture.h"

#include <algorithm>
#include <cmath>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/StateRegistry.h"
#include "engine/TriggerVolume.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"
#include "sound/AudioManager.h"

namespace enemy_test {

namespace {

// Stands in for GUIManager's first frame step: the frame factor, set before every other
// behaviour runs.
class FrameFactor : public kel::Script<FrameFactor> {
 public:
  int executionOrder() const override { return -1000; }
  void Update() override { GUIManager::scaler = scene().time().deltaTime() * 60.0f; }
};

struct SourceField {
  const char* name;
  kel::Ref<kel::AudioSource> AudioManager::*field;
};
const SourceField kSources[] = {
    {"musicPlayer", &AudioManager::musicPlayer},
    {"buttonPlayer", &AudioManager::buttonPlayer},
    {"buttonPlayer2", &AudioManager::buttonPlayer2},
    {"buttonPlayer3", &AudioManager::buttonPlayer3},
    {"FailPlayer", &AudioManager::FailPlayer},
    {"GameMusicPlayer", &AudioManager::GameMusicPlayer},
    {"BingPlayer1", &AudioManager::BingPlayer1},
    {"BingPlayer2", &AudioManager::BingPlayer2},
    {"BingPlayer3", &AudioManager::BingPlayer3},
    {"BongPlayer1", &AudioManager::BongPlayer1},
    {"BongPlayer2", &AudioManager::BongPlayer2},
    {"BongPlayer3", &AudioManager::BongPlayer3},
    {"ShrinkPopPlayer", &AudioManager::ShrinkPopPlayer},
    {"ExpandContractPlayer", &AudioManager::ExpandContractPlayer},
    {"EnemyExplodePlayer01", &AudioManager::EnemyExplodePlayer01},
    {"EnemyExplodePlayer02", &AudioManager::EnemyExplodePlayer02},
    {"EnemyExplodePlayer03", &AudioManager::EnemyExplodePlayer03},
    {"WhooshPlayer", &AudioManager::WhooshPlayer},
    {"SuckedInPlayer01", &AudioManager::SuckedInPlayer01},
    {"SuckedInPlayer02", &AudioManager::SuckedInPlayer02},
    {"SuckedInPlayer03", &AudioManager::SuckedInPlayer03},
    {"ReversePlayer", &AudioManager::ReversePlayer},
    {"BuyPlayer", &AudioManager::BuyPlayer},
};

// The sources each operation the enemies use plays on.
std::vector<std::string> SourcesOf(const std::string& operation) {
  if (operation == "PlayEnemyExplode") {
    return {"EnemyExplodePlayer01", "EnemyExplodePlayer02", "EnemyExplodePlayer03"};
  }
  if (operation == "PlaySuckedIn") {
    return {"SuckedInPlayer01", "SuckedInPlayer02", "SuckedInPlayer03"};
  }
  if (operation == "PlayReverse") return {"ReversePlayer"};
  ADD_FAILURE() << "no sources listed for " << operation;
  return {};
}

kel::AudioClipPtr Clip(const std::string& name) {
  return kel::AudioClip::Generate(
      name, 0.05, 8000, [](double t) { return static_cast<float>(0.2 * std::sin(t * 2000.0)); });
}

}  // namespace

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::Enemy01:
      return "Enemy01";
    case Kind::Enemy03:
      return "Enemy03";
    case Kind::Enemy04:
      return "Enemy04";
  }
  return "?";
}

void EnemyTest::SetUp() {
  kel::StateRegistry::ResetAll();
  // Also links SaveManager's own registration into this program.
  SaveManager::ResetStatics();
}

EnemyFixture::EnemyFixture(float frameTime_) : frameTime(frameTime_) {
  scene.time().ForceFrameTime(frameTime);
  scene.trace().KeepInMemory(true);
  Build();
}

kel::Object& EnemyFixture::Effect(const std::string& name) {
  kel::Object& t = scene.CreateTemplate(name);
  t.localRotation = glm::angleAxis(glm::radians(40.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  return t;
}

kel::Object& EnemyFixture::EnemyTemplate(Kind kind, const std::string& name, bool nested) {
  kel::Object& root = scene.CreateTemplate(name);
  kel::Object& body = scene.Create("Body", &root);
  body.localScale = glm::vec3(kBodyScale);
  kel::Object* carrier = &body;
  if (nested) {
    carrier = &scene.Create("Core", &body);
    carrier->localPosition = {0.0f, 0.1f / kBodyScale, 0.0f};
  }
  carrier->tag = NameOf(kind);
  carrier->Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kBodyRadius / kBodyScale));

  InboundEnemy* enemy = nullptr;
  switch (kind) {
    case Kind::Enemy01: {
      auto& e = carrier->Add<Enemy01>();
      e.suckedIntoBlackholeParticle = effects_[1];
      enemy = &e;
      break;
    }
    case Kind::Enemy03: {
      auto& e = carrier->Add<Enemy03>();
      e.switchDirectionParticle = effects_[2];
      enemy = &e;
      break;
    }
    case Kind::Enemy04: {
      auto& e = carrier->Add<Enemy04>();
      e.blackholeBlast = effects_[3];
      enemy = &e;
      break;
    }
  }
  enemy->enemyActual = &body;
  enemy->enemyExplodeParticle = effects_[0];
  return root;
}

void EnemyFixture::Build() {
  kel::Scene& s = scene;
  s.Create("FrameFactor").Add<FrameFactor>();

  kel::Object& audioObject = s.Create("AudioManager");
  auto& audio = audioObject.Add<AudioManager>();
  for (const SourceField& source : kSources) {
    audio.*source.field = &s.Create(source.name, &audioObject).Add<kel::AudioSource>();
  }
  audio.menuClickClip = Clip("menuClick");
  audio.fail = Clip("fail");
  audio.music1 = Clip("music1");
  audio.bing = Clip("bing");
  audio.bong = Clip("bong");
  audio.shrinkPop = Clip("shrinkPop");
  audio.expand = Clip("expand");
  audio.contract = Clip("contract");
  audio.enemyExplode = {Clip("enemyExplode1"), Clip("enemyExplode2"), Clip("enemyExplode3")};
  audio.whoosh = Clip("whoosh");
  audio.suckedIn = Clip("suckedIn");
  audio.reverse = Clip("reverse");
  audio.buyYes = Clip("buyYes");
  audio.buyNo = Clip("buyNo");
  audio.closeCall = Clip("closeCall");
  audio.pointSound = Clip("pointSound");

  camShaker = &s.Create("CamShaker");
  camShaker->tag = "CamShaker";
  shaker = &camShaker->Add<CameraShakeNew>();

  blackHole = &s.Create("BlackHole");
  blackHole->tag = "BlackHole";
  blackHole->localScale = glm::vec3(0.09f);
  blackHole->Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kBlackHoleRadius / 0.09f));

  planet = &s.Create("PlayerMain");
  planet->tag = "PlayerMain";
  spinner = &s.Create("PlayerSpinner", planet);
  spinner->tag = "PlayerSpinner";

  effects_[0] = &Effect("EnemyExplodeParticle");
  effects_[1] = &Effect("SuckedIntoBlackholeParticle");
  effects_[2] = &Effect("SwitchDirectionParticle");
  effects_[3] = &Effect("BlackholeBlast");
  for (Kind kind : {Kind::Enemy01, Kind::Enemy03, Kind::Enemy04}) {
    enemyTemplate[static_cast<int>(kind)] = &EnemyTemplate(kind, NameOf(kind), false);
  }
  nestedTemplate = &EnemyTemplate(Kind::Enemy01, "Enemy01Nested", true);
}

void EnemyFixture::Frame() {
  scene.Tick(frameTime);
}

void EnemyFixture::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

int EnemyFixture::FramesFor(double seconds) const {
  return static_cast<int>(std::lround(seconds / frameTime));
}

kel::Object& EnemyFixture::Spawn(Kind kind, glm::vec3 position) {
  return scene.Instantiate(*enemyTemplate[static_cast<int>(kind)], position);
}

kel::Object& EnemyFixture::SpawnNested(glm::vec3 position) {
  return scene.Instantiate(*nestedTemplate, position);
}

kel::Object& EnemyFixture::Body(kel::Object& root) {
  return *root.child(0);
}

kel::Object& EnemyFixture::AddBlast(glm::vec3 position, float radius) {
  kel::Object& blast = scene.Create("Blast");
  blast.tag = "Explode";
  blast.localPosition = position;
  blast.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(radius));
  return blast;
}

int EnemyFixture::SoundCount(const std::string& operation) {
  std::vector<std::string> sources = SourcesOf(operation);
  int played = 0;
  for (const auto& e : scene.trace().EventsOf("sound")) {
    if (e.value("op", "") != "play") continue;
    std::string source = e.value("source", "");
    if (std::find(sources.begin(), sources.end(), source) != sources.end()) ++played;
  }
  return played;
}

std::vector<kel::Object*> EnemyFixture::Copies(const std::string& name) const {
  std::vector<kel::Object*> found;
  scene.ForEachObject([&](kel::Object& o) {
    if (!o.parent() && o.name == name && !o.destroyPending()) found.push_back(&o);
  });
  return found;
}

}  // namespace enemy_test
