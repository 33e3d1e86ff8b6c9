// The program's scene carries the controls screen and the button size restore, wired to what the
// menus built: every restored button exists and rests at the size the restore writes back.
#include <gtest/gtest.h>

#include <string>

#include "menus/ButtonResizeFix.h"
#include "progress/CustomControls.h"
#include "tests/scene/MenuFixture.h"

namespace menu_test {
namespace {

TEST(ControlsWiring, EveryRestoredButtonRestsAtItsCanonicalSize) {
  MenuFixture f(MenuFixture::Build::Program);
  ButtonResizeFix* sizes = nullptr;
  f.scene.ForEachObject([&](kel::Object& o) {
    if (auto* s = o.Get<ButtonResizeFix>()) sizes = s;
  });
  ASSERT_NE(sizes, nullptr);
  for (const ButtonResizeFix::Canonical& c : ButtonResizeFix::Buttons()) {
    SCOPED_TRACE(c.name);
    kel::Object* button = (sizes->*c.button).get();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->CompareTag("Button"));
    EXPECT_EQ(button->localScale, c.scale) << "the first release would change it";
  }
  EXPECT_EQ(sizes->InstructGoButton->parent()->name, "InstructPanel");
}

TEST(ControlsWiring, TheControlsScreenHasEveryReference) {
  MenuFixture f(MenuFixture::Build::Program);
  ASSERT_NE(f.menus.controlsMenu, nullptr);
  auto* controls = f.menus.controlsMenu->Get<CustomControls>();
  ASSERT_NE(controls, nullptr);
  EXPECT_TRUE(controls->customizedMenu && controls->defaultMenu && controls->button01);
  EXPECT_TRUE(controls->PressToSetButton01);
  EXPECT_TRUE(controls->customizeButton && controls->defaultsButton && controls->backButton);
  EXPECT_EQ(controls->customizeButtonOnTextures.size(), 26u);
  EXPECT_EQ(controls->backButtonOffTextures.size(), 26u);
}

}  // namespace
}  // namespace menu_test
