// The button size restore: after every release each menu button is back at its resting size,
// whatever the press feedback's arithmetic left behind; without a release nothing is touched.
#include <gtest/gtest.h>

#include <string>

#include "menus/ButtonResizeFix.h"
#include "tests/menus/MenuFixture.h"

namespace menu_test {
namespace {

class ButtonSizes : public MenuFixture {
 protected:
  void SetUp() override {
    sizes = &scene.Create("ButtonResizeFix").Add<ButtonResizeFix>();
    for (const ButtonResizeFix::Canonical& c : ButtonResizeFix::Buttons()) {
      std::string name = c.name;
      kel::Object* button = name == "InstructGoButton" ? ButtonIn("Instruct", "GoButton")
                            : name == "GoButton"       ? ButtonIn("GameGUI", "GoButton")
                                                       : Named(name);
      if (!button) continue;
      button->localScale = c.scale;
      sizes->*c.button = button;
    }
    Boot();
  }

  // Every button the menus have is at its resting size.
  void ExpectRestingSizes() {
    int checked = 0;
    for (const ButtonResizeFix::Canonical& c : ButtonResizeFix::Buttons()) {
      kel::Object* button = (sizes->*c.button).get();
      if (!button) continue;
      ++checked;
      EXPECT_EQ(button->localScale, c.scale) << c.name;
    }
    EXPECT_GT(checked, 20);
  }

  kel::Object& Options() { return *ButtonIn("MainMenu", "Options"); }
  ButtonResizeFix* sizes = nullptr;
};

TEST_F(ButtonSizes, TheReleaseRestoresEverySizeAfterOverlappingPresses) {
  input->useTouch = true;
  const glm::vec2 at = ScreenOf(Options());
  TouchDown(0, at);
  Frame();
  EXPECT_FLOAT_EQ(Options().localScale.x, 0.3f + 0.035f);
  // What overlapping presses leave behind: the held button grown twice, others grown or shrunk
  // once too often, on active and inactive panels alike.
  kel::Object& exit = *ButtonIn("MainMenu", "Exit");
  exit.localScale = glm::vec3(0.335f, 0.3f, 0.3f);
  kel::Object& back = *ButtonIn("ControlsMenu", "BackToOptions2");
  ASSERT_FALSE(back.activeInHierarchy());
  back.localScale = glm::vec3(0.265f, 0.265f, 0.3f);
  kel::Object& arrow = *Named("Language_ArrowLeft");
  arrow.localScale = glm::vec3(0.185f, 0.11f, 0.15f);
  Options().localScale += glm::vec3(0.035f, 0.035f, 0.0f);

  TouchUp(0, at);
  Frames(2);
  ExpectRestingSizes();
  EXPECT_FALSE(ButtonResizeFix::fixSize);
}

TEST_F(ButtonSizes, WithoutAReleaseNothingIsTouched) {
  MouseMove(ScreenOf(Options()));
  MouseDown();
  Frames(5);
  EXPECT_FLOAT_EQ(Options().localScale.x, 0.3f + 0.035f) << "a held button stays grown";
  kel::Object& exit = *ButtonIn("MainMenu", "Exit");
  exit.localScale = glm::vec3(0.5f);
  Frames(3);
  EXPECT_EQ(exit.localScale, glm::vec3(0.5f));

  MouseUp();
  Frame();
  ExpectRestingSizes();
}

}  // namespace
}  // namespace menu_test
