// Every screen the player can face, in every window shape from tall portrait to wide cinema: each
// button lies wholly inside the camera's view and no two buttons cover each other, also after
// the window changes shape while the game runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Display.h"
#include "engine/SpriteRenderer.h"
#include "engine/TriggerVolume.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"
#include "tests/scene/MenuFixture.h"

namespace menu_test {
namespace {

struct Rect {
  glm::vec2 min, max;
  bool Inside(const Rect& outer, float slack) const {
    return glm::all(glm::greaterThanEqual(min, outer.min - slack)) &&
           glm::all(glm::lessThanEqual(max, outer.max + slack));
  }
  float OverlapArea(const Rect& o) const {
    glm::vec2 size = glm::min(max, o.max) - glm::max(min, o.min);
    return size.x > 0.0f && size.y > 0.0f ? size.x * size.y : 0.0f;
  }
};

struct Placed {
  kel::Object* button;
  Rect rect;
};

// The button's box on screen, in world units.
Rect WorldRect(kel::Object& button) {
  const auto* box = button.Get<kel::TriggerVolume>();
  glm::vec2 scale = glm::abs(glm::vec2(button.lossyScale()));
  glm::vec2 centre = glm::vec2(button.position()) + box->offset * scale;
  glm::vec2 half = 0.5f * box->size * scale;
  return {centre - half, centre + half};
}

kel::Object* FindIn(kel::Object* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name == name) return root;
  for (size_t i = 0; i < root->childCount(); ++i) {
    if (kel::Object* found = FindIn(root->child(i), name)) return found;
  }
  return nullptr;
}

std::vector<Placed> ActiveButtons(kel::Scene& scene) {
  std::vector<Placed> found;
  scene.ForEachObject([&](kel::Object& o) {
    if (o.CompareTag("Button") && o.activeInHierarchy() && o.Get<kel::TriggerVolume>()) {
      found.push_back({&o, WorldRect(o)});
    }
  });
  return found;
}

struct Shape {
  const char* name;
  glm::ivec2 pixels;
};
const Shape kShapes[] = {{"4:3", {1024, 768}},           {"16:10", {1680, 1050}},
                         {"16:9", {1920, 1080}},         {"21:9", {2520, 1080}},
                         {"9:16", {1080, 1920}},         {"9:21", {1080, 2520}},
                         {"smallest window", {480, 360}}};

class ScreenShapeLayout : public MenuTest {
 protected:
  // One screen at a time, at rest where the screen state machine puts it.
  void ShowOnly(kel::Object* shown) {
    for (kel::Object* panel : Panels()) {
      if (!panel) continue;
      panel->SetActive(panel == shown);
      if (panel == shown) panel->localPosition = glm::vec3(0.0f);
    }
  }
  std::vector<kel::Object*> Panels() {
    return {f.menus.mainMenu, f.menus.optionsMenu, f.menus.videoMenu, f.menus.controlsMenu,
            f.menus.instruct, f.menus.thanks,      f.menus.gameGUI,   f.menus.leaderboard};
  }
  // The round's screen as it ends (the end screen) or while paused.
  void RoundScreen(bool paused) {
    ShowOnly(f.menus.gameGUI);
    for (const char* name : {"GoButton", "BackFromGame", "HighScoreVisible"}) {
      kel::Object* o = FindIn(f.menus.gameGUI, name);
      ASSERT_NE(o, nullptr) << name;
      o->SetActive(!paused);
    }
    FindIn(f.menus.gameGUI, "PauseMenu")->SetActive(paused);
  }

  void ExpectLaidOut(const std::string& screen) {
    kel::Camera* camera = f.scene.mainCamera();
    ASSERT_NE(camera, nullptr);
    glm::vec2 centre(camera->object().position());
    glm::vec2 half = camera->halfExtents();
    const Rect view{centre - half, centre + half};
    std::vector<Placed> buttons = ActiveButtons(f.scene);
    EXPECT_FALSE(buttons.empty()) << screen;
    for (size_t i = 0; i < buttons.size(); ++i) {
      const Placed& a = buttons[i];
      EXPECT_TRUE(a.rect.Inside(view, 1e-4f))
          << screen << ": " << a.button->name << " spans (" << a.rect.min.x << ", " << a.rect.min.y
          << ")-(" << a.rect.max.x << ", " << a.rect.max.y << "), the view (" << view.min.x << ", "
          << view.min.y << ")-(" << view.max.x << ", " << view.max.y << ")";
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const Placed& b = buttons[j];
        // A row's arrows stand on the row's plate, which is a hover target of its own.
        const bool onItsPlate = a.button->parent() == b.button->parent() &&
                                (a.rect.Inside(b.rect, 1e-4f) || b.rect.Inside(a.rect, 1e-4f));
        if (onItsPlate) continue;
        EXPECT_LT(a.rect.OverlapArea(b.rect), 1e-4f)
            << screen << ": " << a.button->name << " and " << b.button->name << " overlap";
      }
    }
  }

  void ExpectEveryScreenLaidOut(const std::string& shape) {
    struct Screen {
      const char* name;
      kel::Object* panel;
    };
    const Screen screens[] = {
        {"main menu", f.menus.mainMenu},      {"options", f.menus.optionsMenu},
        {"video options", f.menus.videoMenu}, {"controls", f.menus.controlsMenu},
        {"tutorial", f.menus.instruct},       {"thanks", f.menus.thanks}};
    for (const Screen& s : screens) {
      ASSERT_NE(s.panel, nullptr) << s.name;
      ShowOnly(s.panel);
      // The tutorial's go button comes up after the first practice holds.
      if (s.panel == f.menus.instruct) f.menus.instructMenuGoButton->SetActive(true);
      ExpectLaidOut(shape + ", " + s.name);
    }
    RoundScreen(false);
    ExpectLaidOut(shape + ", end screen");
    RoundScreen(true);
    ExpectLaidOut(shape + ", pause");
  }

  MenuFixture f{MenuFixture::Build::Content};
};

TEST_F(ScreenShapeLayout, EveryButtonIsOnScreenAndClearOfTheOthersInEveryShape) {
  for (const Shape& shape : kShapes) {
    f.scene.SetScreenSize(shape.pixels);
    ExpectEveryScreenLaidOut(shape.name);
  }
}

// The program's own scene, running: the window is dragged from landscape to portrait and back
// while the game runs, and the layout follows.
TEST_F(ScreenShapeLayout, TheLayoutFollowsAWindowThatChangesShapeWhileRunning) {
  MenuFixture program(MenuFixture::Build::Program);
  for (const Shape& shape : {kShapes[2], kShapes[4], kShapes[3]}) {
    program.scene.SetScreenSize(shape.pixels);
    program.Frames(2);
    kel::Camera* camera = program.scene.mainCamera();
    ASSERT_NE(camera, nullptr);
    // The arena's circle fits the shorter side, whichever it is.
    glm::vec2 half = camera->halfExtents();
    EXPECT_NEAR(std::min(half.x, half.y), 4.25f, 1e-3f) << shape.name;
    for (kel::Object* button :
         {program.Named("MainPlayButton"), program.Named("Options"), program.Named("Exit")}) {
      ASSERT_NE(button, nullptr);
      EXPECT_FLOAT_EQ(button->lossyScale().x, button->lossyScale().y)
          << shape.name << ": " << button->name << " is not stretched";
    }
  }
}

// The video screen's switch shows what the window does: full screen on a first start (the
// default), windowed after the switch, and the screen size under the arrows.
TEST_F(ScreenShapeLayout, TheVideoScreenShowsTheWindowAsItIs) {
  MenuFixture program(MenuFixture::Build::Program);
  kel::NullDisplay display;
  program.platform.display = &display;
  program.Frames(2);
  kel::Object* windowed = FindIn(program.menus.videoMenu, "Windowed");
  ASSERT_NE(windowed, nullptr);
  auto* face = windowed->Get<kel::SpriteRenderer>();
  EXPECT_TRUE(display.fullScreen());
  EXPECT_EQ(face->texture, program.menus.windowedOn[0]);
  EXPECT_EQ(program.menus.resolutionText->text, "1280x720");

  GUIManager* gui = nullptr;
  program.scene.ForEachObject([&](kel::Object& o) {
    if (auto* g = o.Get<GUIManager>()) gui = g;
  });
  ASSERT_NE(gui, nullptr);
  GUIManager::disableTouch = false;
  gui->ButtonPressed("Windowed");
  program.Frames(2);
  EXPECT_EQ(SaveManager::windowedMode, 1);
  EXPECT_FALSE(display.fullScreen());
  EXPECT_EQ(face->texture, program.menus.windowedOff[0]);
}

}  // namespace
}  // namespace menu_test
