// The program's scene carries the controls screen and the button size restore, wired to what the
// menus built: every restored button exists and rests at the size the restore writes back.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "menus/ButtonResizeFix.h"
#include "progress/CustomControls.h"
#include "tests/scene/MenuFixture.h"

namespace menu_test {
namespace {

// The end screen's buttons are built at scale 1 with their layout in those units; until they are
// built at 0.3 the restore leaves them alone rather than shrink them.
const std::set<std::string> kNotYetAtCanonicalSize{"GoButton", "BackFromGame", "TweetScore",
                                                   "LeaderBoards"};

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
    if (kNotYetAtCanonicalSize.count(c.name)) {
      EXPECT_EQ(button, nullptr) << "a restore to 0.3 would shrink it";
      continue;
    }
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
