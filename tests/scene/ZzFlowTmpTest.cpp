#include <gtest/gtest.h>
#include "engine/Camera.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Screenshot.h"
#include "engine/LocalGamesService.h"
#include "engine/StateRegistry.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"
#include "round/Gameplay.h"
#include "scene/GameScene.h"
#include "scene/MenuScene.h"
namespace {
void Click(kel::Scene& s, const std::string& name) {
  kel::Object* o = s.FindByName(name);
  ASSERT_TRUE(o) << name;
  glm::vec2 p(s.mainCamera()->WorldToScreenPoint(o->position()));
  kel::InputEvent d; d.kind = kel::InputEvent::Kind::MouseDown; d.position = p;
  kel::InputEvent m; m.kind = kel::InputEvent::Kind::MouseMove; m.position = p;
  kel::InputEvent u = d; u.kind = kel::InputEvent::Kind::MouseUp;
  s.Tick(1/60.f, {m}); s.Tick(1/60.f, {d}); s.Tick(1/60.f, {u});
}
void RunFor(kel::Scene& s, float secs) { for (int i = 0; i < secs*60; ++i) s.Tick(1/60.f); }
void Shot(kel::Scene& s, const std::string& n) {
  auto r = kel::Renderer::CreateOffscreen(1280, 720); s.SetScreenSize({1280,720}); r->Render(s); kel::SaveScreenshot(*r, "/tmp/kv/flow-" + n + ".png");
}
TEST(ZzFlow, Play) {
  kel::StateRegistry::ResetAll();
  kel::Scene s; s.time().ForceFrameTime(1/60.f);
  kel::Platform platform; kel::LocalGamesService games("/tmp/kv/flowdata"); platform.games = &games; s.SetPlatform(&platform);
  s.AddFrameStartHook([&]{ games.Pump(); });
  scene::BuildGameScene(s);
  scene::BuildMenus(s);
  RunFor(s, 4.0f);
  Shot(s, "start");
  Click(s, "Options"); RunFor(s, 1.0f); Shot(s, "options");
  Click(s, "BackOptions"); RunFor(s, 1.0f);
  SaveManager::gamesPlayed = 1;
  Click(s, "MainPlayButton"); RunFor(s, 0.3f); Shot(s, "handover"); RunFor(s, 2.0f); Shot(s, "round");
  printf("gameOn %d\n", Gameplay::gameOn);
}
}
