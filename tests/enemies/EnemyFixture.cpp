#include "tests/enemies/EnemyFixture.h"

#include <cmath>

#include "engine/TriggerVolume.h"

namespace enemy_test {

namespace {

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

EnemyFixture::EnemyFixture(float frameTime_) : support::ArenaFixture(frameTime_) {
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
  support::AddFrameFactor(s);
  support::AddAudioManager(s, support::ShortSounds());
  shaker = &support::AddCamShaker(s);
  camShaker = &shaker->object();
  blackHole = &support::AddBlackHole(s);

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
  return support::PlaysOn(scene, SourcesOf(operation));
}

}  // namespace enemy_test
