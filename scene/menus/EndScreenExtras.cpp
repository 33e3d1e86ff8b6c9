/*
 * Gives the end screen its leaderboard and share buttons, reusing what the scene already has and
 * making the rest. ActiveWith, at the end, copies one object's active state to another each frame,
 * which lets a group made here follow the back button.
 */
#include "scene/menus/MenuKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "engine/Scene.h"

namespace scene::menukit {

void BuildEndScreenExtras(kel::Scene& scene, Menus& m) {
  m.gameGUI = scene.FindByName("GameGUI", true);
  kel::Object* group = FindIn(m.gameGUI, "HighScoreVisible");
  kel::Object* tweet = scene.FindByName("TweetScore", true);
  kel::Object* leaders = scene.FindByName("LeaderBoards", true);
  if (!group) {
    // No end-screen group to join: one of ours, that comes and goes with the back button.
    kel::Object& own =
        m.gameGUI ? Child(*m.gameGUI, "EndScreenExtras") : scene.Create("EndScreenExtras");
    auto& follow = (m.gameGUI ? *m.gameGUI : own).Add<ActiveWith>();
    follow.source = scene.FindByName("BackFromGame", true);
    follow.target = &own;
    group = &own;
  }
  m.endScreenExtras = group;
  const vec2 small(0.78f, 0.66f);
  // Made only when the lookup found none, so the scene never gets a second one from here. The two
  // buttons are 0.78 wide and 1.0 apart, which leaves 0.22 between them.
  if (!leaders) {
    leaders = Button(*group, "LeaderBoards", vec3(0.0f, -3.1f, 0.0f), small, kSlate, "",
                     Glyph::Trophy, 0.3f, 50)
                  .object;
  }
  if (!tweet) {
    tweet = Button(*group, "TweetScore", vec3(1.0f, -3.1f, 0.0f), small, kSlate, "",
                   Glyph::Megaphone, 0.3f, 50)
                .object;
  }
  m.gameplayMenuTweet = tweet;
  m.gameplayMenuLeaders = leaders;
}

}  // namespace scene::menukit

namespace scene {

void ActiveWith::LateUpdate() {
  if (!target) return;
  // A missing source counts as inactive, so the target is hidden.
  const bool want = source && source->activeSelf();
  if (target->activeSelf() != want) target->SetActive(want);
}

}  // namespace scene
