// The developer's keys: each press of q, w or r flips its group (holding does nothing more), e
// grants exactly 500 shop points and shows its template, and 2 … 6 copy that enemy of the list in
// at the spawn marker, which then moves to a new point beyond an edge of the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/KeyCodes.h"
#include "engine/Scene.h"
#include "engine/StateRegistry.h"
#include "progress/SaveManager.h"
#include "round/DebugFunctions.h"
#include "round/Gameplay.h"

namespace {

// Builds a small scene around one DebugFunctions and drives it through simulated key events, so
// that the tests can compare its fields, the objects' active flags and the copies in the scene
// before and after a press. The scene creates every object and the raw pointers here only refer to
// them, so they hold only as long as the scene does. State is reset on the way in and again on the
// way out, because the points and the round flag are static and would otherwise carry over between
// tests.
struct DebugScene {
  kel::Scene scene;
  DebugFunctions* keys = nullptr;
  std::vector<kel::Object*> group1, group2, group4;
  kel::Object* swapped = nullptr;
  kel::Object* marker = nullptr;
  kel::Camera* camera = nullptr;

  DebugScene() {
    kel::StateRegistry::ResetAll();
    scene.time().ForceFrameTime(1.0f / 60.0f);
    // The last test compares against a fresh generator with this same seed, so the two numbers
    // must change together.
    scene.random().Seed(31);
    kel::Object& cameraObject = scene.Create("MainCamera");
    cameraObject.localPosition = {0.0f, 0.0f, -10.0f};
    camera = &cameraObject.Add<kel::Camera>();
    camera->orthographicSize = 5.0f;
    scene.SetMainCamera(camera);

    keys = &scene.Create("DebugFunctions").Add<DebugFunctions>();
    // Fills the component's own list and returns the same objects, so a test can check them
    // without going through the component.
    auto group = [this](const std::string& name, int count, std::vector<kel::ObjectRef>& refs) {
      std::vector<kel::Object*> objects;
      for (int i = 0; i < count; ++i) {
        objects.push_back(&scene.Create(name + std::to_string(i)));
        refs.push_back(objects.back());
      }
      return objects;
    };
    group1 = group("first", 2, keys->debug01objects);
    group2 = group("second", 3, keys->debug02objects);
    group4 = group("fourth", 2, keys->debug04objects);
    swapped = &scene.Create("swapped");
    keys->debug04object = swapped;
    keys->debug03objects = &scene.CreateTemplate("PointsShown");
    // Eight templates, more than the keys reach: entries 0, 1 and 7 exist, so finding no copy of
    // them means their digits are not bound, not that the list was too short. The number in each
    // name is its index, which is also the digit that copies it.
    for (int i = 0; i < 8; ++i) {
      keys->enemiesToSpawn.push_back(&scene.CreateTemplate("Enemy" + std::to_string(i)));
    }
    marker = &scene.Create("DebugSpawnLocation");
    keys->spawnLocation = marker;
    // This first frame comes after all the fields are filled; the digit test expects the marker to
    // be at a valid spawn point already when the constructor returns.
    scene.Tick(1.0f / 60.0f);
  }
  ~DebugScene() { kel::StateRegistry::ResetAll(); }

  // Sends one key change and plays one frame with it. The key then counts as held through later
  // ticks without events, until the matching up event is sent.
  void Key(kel::KeyCode key, bool down) {
    kel::InputEvent e;
    e.kind = down ? kel::InputEvent::Kind::KeyDown : kel::InputEvent::Kind::KeyUp;
    e.key = key;
    scene.Tick(1.0f / 60.0f, {e});
  }
  // Down for three frames, then up.
  void Press(kel::KeyCode key) {
    Key(key, true);
    scene.Tick(1.0f / 60.0f);
    scene.Tick(1.0f / 60.0f);
    Key(key, false);
  }
  // Copies keep their template's name, and the templates themselves are not visited, so an enemy
  // that was never copied counts 0.
  int Copies(const std::string& name) const {
    int n = 0;
    scene.ForEachObject([&](kel::Object& o) { n += o.name == name ? 1 : 0; });
    return n;
  }
  std::vector<glm::vec3> CopyPositions(const std::string& name) const {
    std::vector<glm::vec3> at;
    scene.ForEachObject([&](kel::Object& o) {
      if (o.name == name) at.push_back(o.position());
    });
    return at;
  }
};

// Reads each object's own flag, and is true for an empty group.
bool AllActive(const std::vector<kel::Object*>& group, bool active) {
  for (kel::Object* o : group) {
    if (o->activeSelf() != active) return false;
  }
  return true;
}

// Beyond one edge by 15 % of the screen, its free coordinate within 4 of the centre line and not
// on it.
void ExpectSpawnPoint(const DebugScene& d, glm::vec3 at) {
  // 15 % of the full screen is 30 % of the half extent, hence 1.3: with a half height of 5 the
  // point lies at 6.5 above or below the centre. A corner fails as well, since its free coordinate
  // would then be 6.5, over the limit of 4.
  const glm::vec2 half = d.camera->halfExtents();
  const bool side = std::abs(std::abs(at.x) - 1.3f * half.x) < 1e-3f;
  const bool topOrBottom = std::abs(std::abs(at.y) - 1.3f * half.y) < 1e-3f;
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_TRUE(side || topOrBottom) << at.x << ", " << at.y;
  const float along = side ? at.y : at.x;
  EXPECT_LE(std::abs(along), 4.0f);
  EXPECT_NE(along, 0.0f);
  // On the play plane: from a point in depth the copies crawled toward the centre.
  EXPECT_EQ(at.z, 0.0f);
}

TEST(DebugFunctionsTest, EachPressFlipsItsGroupAndHoldingDoesNothingMore) {
  struct Case {
    char key;
    std::vector<kel::Object*> DebugScene::*group;
    bool DebugFunctions::*state;
  };
  for (Case c : {Case{'q', &DebugScene::group1, &DebugFunctions::debug01},
                 Case{'w', &DebugScene::group2, &DebugFunctions::debug02},
                 Case{'r', &DebugScene::group4, &DebugFunctions::debug04}}) {
    // A fresh scene for each key, so the groups not under test are still active as created when
    // they are checked at the end.
    DebugScene d;
    const std::vector<kel::Object*>& group = d.*c.group;
    for (kel::Object* o : group) o->SetActive(false);
    // Off at construction: the first press shows the group.
    d.Press(kel::LetterKey(c.key));
    EXPECT_TRUE(AllActive(group, true)) << c.key;
    EXPECT_TRUE(d.keys->*c.state) << c.key;
    d.Key(kel::LetterKey(c.key), true);
    for (int i = 0; i < 30; ++i) d.scene.Tick(1.0f / 60.0f);
    EXPECT_TRUE(AllActive(group, false)) << c.key << ": one press while held";
    EXPECT_FALSE(d.keys->*c.state) << c.key;
    d.Key(kel::LetterKey(c.key), false);
    d.Press(kel::LetterKey(c.key));
    EXPECT_TRUE(AllActive(group, true)) << c.key;
    // The other groups never moved.
    for (auto other : {&DebugScene::group1, &DebugScene::group2, &DebugScene::group4}) {
      if (other == c.group) continue;
      EXPECT_TRUE(AllActive(d.*other, true)) << c.key;
    }
  }
}

// The group and the single object both start active. The first press leaves the group on and turns
// the object off, so activity follows the key's state and is not each object's own flag inverted.
TEST(DebugFunctionsTest, GroupFourTradesPlacesWithItsOneObject) {
  DebugScene d;
  d.Press(kel::LetterKey('r'));
  EXPECT_TRUE(AllActive(d.group4, true));
  EXPECT_FALSE(d.swapped->activeSelf());
  d.Press(kel::LetterKey('r'));
  EXPECT_TRUE(AllActive(d.group4, false));
  EXPECT_TRUE(d.swapped->activeSelf());
}

TEST(DebugFunctionsTest, EGrantsFiveHundredPointsAPressAndShowsThemAtTheOrigin) {
  DebugScene d;
  // An uneven start shows that the points are added to the total, not written over it: 37, then
  // 537, 1037 and 1537.
  SaveManager::totalPoints = 37;
  d.Key(kel::LetterKey('e'), true);
  // With the frame of the key event, 21 frames of holding still grant 500 once.
  for (int i = 0; i < 20; ++i) d.scene.Tick(1.0f / 60.0f);
  EXPECT_EQ(SaveManager::totalPoints, 537);
  d.Key(kel::LetterKey('e'), false);
  d.Press(kel::LetterKey('e'));
  EXPECT_EQ(SaveManager::totalPoints, 1037);
  EXPECT_EQ(d.CopyPositions("PointsShown"),
            (std::vector<glm::vec3>{glm::vec3(0.0f), glm::vec3(0.0f)}));

  // Without the template the points still come.
  d.keys->debug03objects.Reset();
  d.Press(kel::LetterKey('e'));
  EXPECT_EQ(SaveManager::totalPoints, 1537);
}

TEST(DebugFunctionsTest, DigitsTwoToSixCopyThatEnemyAtTheMarkerAndMoveIt) {
  DebugScene d;
  ASSERT_FALSE(Gameplay::gameOn) << "enemies come outside a round too";
  ExpectSpawnPoint(d, d.marker->position());
  for (int digit = 2; digit <= 6; ++digit) {
    // Read before the press, because the copy is made at the old point and the marker moves on in
    // the same press.
    const glm::vec3 at = d.marker->position();
    d.Press(kel::DigitKey(digit));
    const std::string name = "Enemy" + std::to_string(digit);
    // Press holds the key for three frames, so a list of exactly one position also shows that
    // holding makes no second copy.
    EXPECT_EQ(d.CopyPositions(name), std::vector<glm::vec3>{at}) << digit;
    EXPECT_NE(d.marker->position(), at) << "a new spawn point after each copy";
    ExpectSpawnPoint(d, d.marker->position());
  }
  // 0, 1 and 7 are not keys of it.
  for (int digit : {0, 1, 7}) d.Press(kel::DigitKey(digit));
  for (int index : {0, 1, 7}) EXPECT_EQ(d.Copies("Enemy" + std::to_string(index)), 0);
}

TEST(DebugFunctionsTest, ASpawnPointOnEveryEdgeInTime) {
  DebugScene d;
  bool left = false, right = false, top = false, bottom = false;
  for (int i = 0; i < 60; ++i) {
    // Called directly, without a key or a frame: the marker has moved by the time the call
    // returns, and no enemy is copied.
    d.keys->ChooseSpawn();
    glm::vec3 at = d.marker->position();
    ExpectSpawnPoint(d, at);
    left = left || at.x < -d.camera->halfExtents().x;
    right = right || at.x > d.camera->halfExtents().x;
    top = top || at.y > d.camera->halfExtents().y;
    bottom = bottom || at.y < -d.camera->halfExtents().y;
  }
  EXPECT_TRUE(left && right && top && bottom);
}

TEST(DebugFunctionsTest, AShortListOrAMissingMarkerDoesNoHarm) {
  DebugScene d;
  // Leaves indices 0 to 3 with the last one empty, so key 3 meets an empty entry and keys 4 to 6
  // point past the end.
  d.keys->enemiesToSpawn.resize(4);
  d.keys->enemiesToSpawn[3].Reset();
  for (int digit = 3; digit <= 6; ++digit) d.Press(kel::DigitKey(digit));
  for (int index = 3; index <= 6; ++index) EXPECT_EQ(d.Copies("Enemy" + std::to_string(index)), 0);
  // Entry 2 is still valid, so only the marker is missing now: the enemy is copied all the same,
  // at the origin.
  d.keys->spawnLocation.Reset();
  d.Press(kel::DigitKey(2));
  EXPECT_EQ(d.CopyPositions("Enemy2"), std::vector<glm::vec3>{glm::vec3(0.0f)});
}

TEST(DebugFunctionsTest, HavingTheKeysNeverDrawsFromTheGamesGenerator) {
  DebugScene d;
  for (int digit = 2; digit <= 6; ++digit) d.Press(kel::DigitKey(digit));
  // A single draw in between would have moved the scene's generator on, so its next value would no
  // longer be the first one of this seed. That covers the spawn points chosen during setup as well
  // as the five after the copies.
  kel::Random untouched(31);
  EXPECT_EQ(d.scene.random().Value(), untouched.Value());
}

}  // namespace
