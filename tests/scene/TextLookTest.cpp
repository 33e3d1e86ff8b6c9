// The menus' small words as a player reads them: pictures of the tutorial's second line and of the
// controls panel, drawn headless into /tmp/kelvane-tutorial-subtitle.png and
// /tmp/kelvane-controls.png (with three-times enlargements beside them), and every label of the
// menus at least 14 px to the em on a 1280 × 720 screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/Screenshot.h"
#include "engine/TextRenderer.h"
#include "progress/SaveManager.h"
#include "tests/scene/MenuFixture.h"

namespace menu_test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
// Line height to em of the game's Latin font.
constexpr float kLineToEm = 1.36f;

void ShowOnly(MenuFixture& f, kel::Object* panel) {
  for (kel::Object* p : {f.menus.mainMenu, f.menus.optionsMenu, f.menus.videoMenu,
                         f.menus.controlsMenu, f.menus.instruct, f.menus.thanks, f.menus.gameGUI}) {
    if (p && p != panel) p->SetActive(false);
  }
  panel->localPosition = glm::vec3(0.0f);
  panel->SetActive(true);
  f.Frames(20);
}

// The text's block on screen, in pixels from the top left, grown by `margin`.
glm::ivec4 ScreenBox(const kel::Camera& camera, const kel::TextRenderer& text, int margin) {
  glm::vec2 size = text.LocalSize();
  glm::vec2 lo(text.align == kel::TextAlign::Left    ? 0.0f
               : text.align == kel::TextAlign::Right ? -size.x
                                                     : -size.x * 0.5f,
               -size.y * 0.5f);
  glm::vec2 a(1e9f), b(-1e9f);
  const glm::mat4 world = text.object().localToWorldMatrix();
  for (glm::vec2 corner : {lo, lo + size}) {
    glm::vec3 s = camera.WorldToScreenPoint(glm::vec3(world * glm::vec4(corner, 0.0f, 1.0f)));
    glm::vec2 p(s.x, static_cast<float>(kHeight) - s.y);
    a = glm::min(a, p);
    b = glm::max(b, p);
  }
  return glm::ivec4(std::max(0, static_cast<int>(a.x) - margin),
                    std::max(0, static_cast<int>(a.y) - margin),
                    std::min(kWidth, static_cast<int>(b.x) + margin + 1),
                    std::min(kHeight, static_cast<int>(b.y) + margin + 1));
}

// A part of the picture, each pixel `zoom` times over.
std::shared_ptr<kel::Texture> Crop(const kel::Texture& picture, glm::ivec4 box, int zoom) {
  auto out = kel::MakeTexture("crop", (box.z - box.x) * zoom, (box.w - box.y) * zoom);
  for (int y = 0; y < out->height(); ++y) {
    for (int x = 0; x < out->width(); ++x) {
      out->SetPixel(x, y, picture.GetPixel(box.x + x / zoom, box.y + y / zoom));
    }
  }
  return out;
}

std::shared_ptr<kel::Texture> Shoot(MenuFixture& f) {
  f.scene.SetScreenSize({kWidth, kHeight});
  auto renderer = kel::Renderer::CreateOffscreen(kWidth, kHeight);
  if (!renderer) return nullptr;
  renderer->Render(f.scene);
  return renderer->Capture();
}

void SaveCrops(const kel::Texture& picture, glm::ivec4 box, const std::string& name) {
  std::string error;
  EXPECT_TRUE(kel::SavePng(*Crop(picture, box, 1), "/tmp/" + name + ".png", &error)) << error;
  EXPECT_TRUE(kel::SavePng(*Crop(picture, box, 3), "/tmp/" + name + "-3x.png", &error)) << error;
}

class TextLookTest : public MenuTest {};

TEST_F(TextLookTest, TutorialSubtitleAndControlsPanelPictures) {
  MenuFixture f;
  const kel::Camera* camera = f.scene.mainCamera();
  ASSERT_TRUE(camera);

  ShowOnly(f, f.menus.instruct);
  kel::Object* prompt = f.Named("InstructPrompt01");
  ASSERT_TRUE(prompt);
  kel::Object* more = nullptr;
  for (kel::Object* child : prompt->children()) {
    if (child->name == "More") more = child;
  }
  ASSERT_TRUE(more);
  auto* subtitle = more->Get<kel::TextRenderer>();
  ASSERT_TRUE(subtitle && !subtitle->text.empty());
  auto picture = Shoot(f);
  ASSERT_TRUE(picture);
  SaveCrops(*picture, ScreenBox(*camera, *subtitle, 12), "kelvane-tutorial-subtitle");

  ShowOnly(f, f.menus.controlsMenu);
  picture = Shoot(f);
  ASSERT_TRUE(picture);
  // From the heading down to the custom button's row: the panel's explaining words.
  kel::Object* how = f.Named("HowToSteer");
  ASSERT_TRUE(how && how->Get<kel::TextRenderer>());
  glm::ivec4 box = ScreenBox(*camera, *how->Get<kel::TextRenderer>(), 16);
  box.x = std::max(0, box.x - 60);
  box.z = std::min(kWidth, box.z + 60);
  box.y = std::max(0, box.y - 80);
  box.w = std::min(kHeight, box.w + 150);
  SaveCrops(*picture, box, "kelvane-controls");
}

// Every label the menus show, on each panel as it is shown, is drawn at least 14 px to the em.
TEST_F(TextLookTest, EveryMenuLabelIsAtLeastFourteenPixelsToTheEm) {
  MenuFixture f;
  f.scene.SetScreenSize({kWidth, kHeight});
  const kel::Camera* camera = f.scene.mainCamera();
  ASSERT_TRUE(camera);
  const float pixelsPerUnit = static_cast<float>(kHeight) / (2.0f * camera->halfHeight());
  for (kel::Object* panel : {f.menus.mainMenu, f.menus.optionsMenu, f.menus.videoMenu,
                             f.menus.controlsMenu, f.menus.instruct, f.menus.thanks}) {
    ASSERT_TRUE(panel);
    ShowOnly(f, panel);
    std::vector<kel::Object*> open{panel};
    while (!open.empty()) {
      kel::Object* o = open.back();
      open.pop_back();
      if (!o->activeInHierarchy()) continue;
      for (kel::Object* child : o->children()) open.push_back(child);
      const auto* text = o->Get<kel::TextRenderer>();
      if (!text || !text->enabled || !text->visible || text->text.empty()) continue;
      const float scale = glm::length(glm::vec3(o->localToWorldMatrix()[1]));
      const float em = text->fontSize * scale * pixelsPerUnit / kLineToEm;
      EXPECT_GE(em, 14.0f) << panel->name << " / " << o->name << " \"" << text->text << '"';
    }
  }
}

}  // namespace
}  // namespace menu_test
