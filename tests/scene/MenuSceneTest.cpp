// The menus' scene as the menu code expects it: every button of the action table, the panels
// where the screen state machine moves them, buttons a probe can reach, panels that fit any
// screen, 21 planets that all look different, labels that all exist, and the small behaviours of
// the scene (the leaderboard panel, the planet's name, the splash's fade, the end-screen group).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "enemies/SpecialsEnable.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/TriggerVolume.h"
#include "menus/GUIManager.h"
#include "menus/InputManager.h"
#include "progress/PlanetCatalog.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "round/Gameplay.h"
#include "round/MainToGameplaySpinScript.h"
#include "round/gpgs.h"
#include "scene/Labels.h"
#include "scene/art/PlanetArt.h"
#include "tests/scene/MenuFixture.h"

namespace menu_test {
namespace {

// The button names of the action table, in its order.
const std::array<const char*, 40> kActionTable = {"GoButton",
                                                  "Options",
                                                  "Back",
                                                  "BackOptions",
                                                  "BackFromGame",
                                                  "MainPlayButton",
                                                  "SFX_ArrowLeft",
                                                  "SFX_ArrowRight",
                                                  "Music_ArrowLeft",
                                                  "Music_ArrowRight",
                                                  "VibrateToggle",
                                                  "LeaderBoards",
                                                  "Achievements",
                                                  "Exit",
                                                  "Thx_Website",
                                                  "TweetScore",
                                                  "Website1",
                                                  "DiscordFellwick",
                                                  "TwitterFellwick",
                                                  "RateFellwick",
                                                  "MusicBy",
                                                  "CloseThanks",
                                                  "Language_ArrowLeft",
                                                  "Language_ArrowRight",
                                                  "Menu_ArrowLeft",
                                                  "Menu_ArrowRight",
                                                  "Pause-ResumeRound",
                                                  "Pause-EndRound",
                                                  "VideoMenu",
                                                  "ApplyButton",
                                                  "BackToOptions",
                                                  "Vsync",
                                                  "StarsToggle",
                                                  "ResArrowL",
                                                  "ResArrowR",
                                                  "Windowed",
                                                  "CustomControls",
                                                  "SetControls",
                                                  "SetToDefault",
                                                  "BackToOptions2"};

// Returns every match, inactive objects included, so a button built twice shows up in the count
// instead of hiding behind the first one found.
std::vector<kel::Object*> Named(const kel::Scene& scene, const std::string& name) {
  std::vector<kel::Object*> found;
  scene.ForEachObject([&](kel::Object& o) {
    if (o.name == name) found.push_back(&o);
  });
  return found;
}

// Lists a parent before its children. It does not filter by state, so callers that care about what
// is showing test activeInHierarchy themselves.
void Collect(kel::Object& o, std::vector<kel::Object*>& out) {
  out.push_back(&o);
  for (kel::Object* c : o.children()) Collect(*c, out);
}

// A null root gives an empty list, so a loop over it simply does nothing.
std::vector<kel::Object*> Tree(kel::Object* root) {
  std::vector<kel::Object*> all;
  if (root) Collect(*root, all);
  return all;
}

// Shows one panel where the screen state machine leaves an arriving panel, all others off.
void ShowOnly(MenuFixture& f, kel::Object* panel) {
  // The leaderboard is not in this list: it keeps running when another panel is shown, and when it
  // is the panel asked for, all seven of these go off.
  for (kel::Object* p : {f.menus.mainMenu, f.menus.optionsMenu, f.menus.videoMenu,
                         f.menus.controlsMenu, f.menus.instruct, f.menus.thanks, f.menus.gameGUI}) {
    if (p && p != panel) p->SetActive(false);
  }
  panel->localPosition = glm::vec3(0.0f);
  panel->SetActive(true);
  // One tick gives the behaviours of the newly shown panel a chance to run before the test looks
  // at it.
  f.Frames(1);
}

class MenuSceneTest : public MenuTest {};

TEST_F(MenuSceneTest, EveryActionButtonExistsOnceTaggedWithATriggerAndAHighlight) {
  MenuFixture f;
  for (const char* name : kActionTable) {
    std::vector<kel::Object*> found = Named(f.scene, name);
    // The go button is both the tutorial's and the end screen's: the same action starts a round.
    const size_t expected = std::string(name) == "GoButton" ? 2u : 1u;
    ASSERT_EQ(found.size(), expected) << name;
    for (kel::Object* b : found) {
      EXPECT_EQ(b->tag, "Button") << name;
      auto* volume = b->Get<kel::TriggerVolume>();
      ASSERT_TRUE(volume) << name;
      EXPECT_EQ(volume->shape, kel::TriggerVolume::Shape::Box) << name;
      // The box size is local, so it is multiplied by the world scale: at a scale of 0.3 a box
      // must be more than about 0.67 wide to pass the 0.2 limit.
      EXPECT_GT(volume->size.x * b->lossyScale().x, 0.2f) << name << " is too small to hit";
      EXPECT_GT(volume->size.y * b->lossyScale().y, 0.2f) << name << " is too small to hit";
      // Its highlight is its first child, off until a controller selects it.
      ASSERT_GT(b->childCount(), 0u) << name;
      // The highlight is found by position, not by name, so any other part of a button has to be
      // added after it.
      EXPECT_EQ(b->child(0)->name, "Highlight") << name;
      EXPECT_FALSE(b->child(0)->activeSelf()) << name;
    }
  }
  ASSERT_TRUE(f.menus.instructMenuGoButton);
  // Two objects are called GoButton; the handle must be the tutorial's, not the end screen's.
  EXPECT_TRUE(f.menus.instructMenuGoButton->IsChildOf(*f.menus.instruct));
}

TEST_F(MenuSceneTest, PanelsStartWhereTheScreenStateMachineExpectsThem) {
  MenuFixture f;
  struct Case {
    const char* name;
    kel::Object* panel;
    float y;
    bool active;
  };
  // Where each panel rests before its first slide: options, video and controls wait 10 units up,
  // the others at 0, and only the main menu starts active.
  const Case cases[] = {
      {"main menu", f.menus.mainMenu, 0.0f, true}, {"options", f.menus.optionsMenu, 10.0f, false},
      {"video", f.menus.videoMenu, 10.0f, false},  {"controls", f.menus.controlsMenu, 10.0f, false},
      {"tutorial", f.menus.instruct, 0.0f, false}, {"thanks", f.menus.thanks, 0.0f, false},
      {"splash", f.menus.splash, 0.0f, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.panel) << c.name;
    EXPECT_FALSE(c.panel->parent()) << c.name << " must be a root, moved on its own";
    // No frame has run yet, so the positions are still the values the builder wrote and can be
    // compared exactly.
    EXPECT_EQ(c.panel->localPosition.x, 0.0f) << c.name;
    EXPECT_EQ(c.panel->localPosition.y, c.y) << c.name;
    EXPECT_EQ(c.panel->activeSelf(), c.active) << c.name;
  }
  ASSERT_TRUE(f.menus.leaderboard);
  EXPECT_TRUE(f.menus.leaderboard->activeSelf()) << "it must run to see a request";
  // The root object is active from the start, and its Content child is the part that opens and
  // closes. No sprite may be found under the root before a request is made.
  EXPECT_FALSE(f.menus.leaderboard->GetInChildren<kel::SpriteRenderer>()) << "nothing shows";
  // The tutorial's second prompt waits for its turn; the go button for the end of the tutorial.
  EXPECT_FALSE(f.Named("InstructPrompt02")->activeSelf());
  EXPECT_FALSE(f.menus.instructMenuGoButton->activeSelf());
}

TEST_F(MenuSceneTest, ButtonsRestAtTheScalesTheSizeRestoreWritesBack) {
  MenuFixture f;
  struct Case {
    const char* name;
    glm::vec3 scale;
  };
  // Arrows are flattened, half as high in scale as they are wide, while a normal button is scaled
  // evenly.
  const glm::vec3 arrow(0.15f, 0.075f, 0.15f), normal(0.3f);
  const Case cases[] = {
      {"Menu_ArrowLeft", glm::vec3(0.35f)},
      {"Menu_ArrowRight", glm::vec3(0.35f)},
      {"MainPlayButton", normal},
      {"Options", normal},
      {"Exit", normal},
      {"Language_ArrowLeft", arrow},
      {"Language_ArrowRight", arrow},
      {"SFX_ArrowLeft", arrow},
      {"SFX_ArrowRight", arrow},
      {"Music_ArrowLeft", arrow},
      {"Music_ArrowRight", arrow},
      {"VibrateToggle", normal},
      {"VideoMenu", normal},
      {"CustomControls", normal},
      {"BackOptions", normal},
      {"ResArrowL", arrow},
      {"ResArrowR", arrow},
      {"ApplyButton", normal},
      {"Windowed", normal},
      {"Vsync", normal},
      {"BackToOptions", normal},
      {"SetControls", normal},
      {"SetToDefault", normal},
      {"BackToOptions2", normal},
      {"Thx_Website", glm::vec3(0.65f)},
      {"CloseThanks", normal},
  };
  for (const Case& c : cases) {
    kel::Object* b = f.Named(c.name);
    ASSERT_TRUE(b) << c.name;
    // The comparison is exact on purpose: a button built at a slightly different scale would
    // change size as soon as the restore wrote its own value.
    EXPECT_EQ(b->localScale, c.scale) << c.name;
  }
  // Checked through its handle, because a search for GoButton could return the end screen's button
  // instead.
  EXPECT_EQ(f.menus.instructMenuGoButton->localScale, normal);
}

// A probe at the middle of each button finds that button and nothing in front of it: not a
// ring of the arena behind, not a neighbour, not the plate of its row.
TEST_F(MenuSceneTest, APointerOnAButtonFindsThatButton) {
  MenuFixture f;
  SaveManager::currentPlanet = 3;  // not owned: the price and the points are on show too
  int probed = 0;
  for (kel::Object* panel : {f.menus.mainMenu, f.menus.optionsMenu, f.menus.videoMenu,
                             f.menus.controlsMenu, f.menus.thanks, f.menus.leaderboard}) {
    // The request has to come before the frame that ShowOnly runs, since the panel opens during
    // that frame. The leaderboard is last in the list, so its buttons are not open while the other
    // panels are probed.
    if (panel == f.menus.leaderboard) f.games->ShowLeaderboardUI();
    ShowOnly(f, panel);
    if (panel == f.menus.leaderboard) {
      // Without this check a panel that stayed closed would have no active buttons, and the loop
      // below would pass without probing it.
      ASSERT_TRUE(f.menus.leaderboard->Get<scene::LeaderboardPanel>()->open());
    }
    for (kel::Object* o : Tree(panel)) {
      if (o->tag != "Button" || !o->activeInHierarchy() || o->name == "LeaderboardBlocker")
        continue;
      glm::vec3 at = o->position();
      // The objects themselves are compared, so a different object that happens to carry the same
      // name still fails.
      EXPECT_EQ(f.scene.physics().OverlapPoint(glm::vec2(at)), o) << o->name;
      ++probed;
    }
  }
  // Guards against a test that passes by skipping: if panels came up inactive, no probe would run
  // and no expectation would fail.
  EXPECT_GE(probed, 36);
}

// Bounds of what an object draws, in world units; empty when it draws nothing visible.
struct Box {
  // Starts inside out, so the first Add sets both corners and empty() holds until then. A single
  // point gives a box of no size, which does not count as empty.
  glm::vec2 lo{1e9f}, hi{-1e9f};
  bool empty() const { return lo.x > hi.x; }
  void Add(glm::vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
};

// Measures the object's own sprite and text but not its children; callers walk the tree and
// measure each object in turn.
Box Drawn(const kel::Object& o) {
  Box box;
  const glm::mat4 world = o.localToWorldMatrix();
  auto quad = [&](glm::vec2 size, glm::vec2 pivot) {
    // The pivot is a fraction of the size: a quad of 2 by 1 with pivot (0.5, 0.5) runs from (-1,
    // -0.5) to (1, 0.5). All four corners are transformed because, on a turned object, the
    // extremes need not come from lo and hi.
    glm::vec2 lo = -pivot * size, hi = lo + size;
    for (glm::vec2 corner : {lo, hi, glm::vec2(lo.x, hi.y), glm::vec2(hi.x, lo.y)}) {
      box.Add(glm::vec2(world * glm::vec4(corner, 0.0f, 1.0f)));
    }
  };
  // A sprite with an alpha of 0.05 or less counts as not drawn, so an almost clear one does not
  // widen the box.
  if (auto* s = o.Get<kel::SpriteRenderer>(); s && s->enabled && s->visible && s->color.a > 0.05f) {
    quad(s->size, s->pivot);
  }
  if (auto* t = o.Get<kel::TextRenderer>(); t && t->visible && !t->text.empty()) {
    glm::vec2 size = t->LocalSize();
    // The pivot follows the alignment: a text 3 wide covers 0 to 3 when left aligned, -3 to 0 when
    // right aligned and -1.5 to 1.5 when centred. In height it is centred in each case.
    glm::vec2 pivot(t->align == kel::TextAlign::Left    ? 0.0f
                    : t->align == kel::TextAlign::Right ? 1.0f
                                                        : 0.5f,
                    0.5f);
    quad(size, pivot);
  }
  return box;
}

TEST_F(MenuSceneTest, EveryPanelFitsTheScreenInLandscapeAndPortrait) {
  SaveManager::currentPlanet = 7;  // the widest planet, rings and all
  MenuFixture f;
  // One request is enough for all three screen sizes: the panel opens in the first frame, and
  // nothing in this test closes it.
  f.games->ShowLeaderboardUI();
  int checked = 0;
  for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(720, 1280), glm::ivec2(1024, 768)}) {
    f.scene.SetScreenSize(screen);
    // Read again for each screen, after its size is set: the visible area follows the screen's
    // shape, and a value taken earlier would belong to the screen before.
    const glm::vec2 half = f.scene.mainCamera()->halfExtents();
    for (kel::Object* panel :
         {f.menus.mainMenu, f.menus.optionsMenu, f.menus.videoMenu, f.menus.controlsMenu,
          f.menus.instruct, f.menus.thanks, f.menus.leaderboard}) {
      // The frame run in here comes after the size change, so a part that places itself by the
      // screen can do so before it is measured.
      ShowOnly(f, panel);
      for (kel::Object* o : Tree(panel)) {
        if (!o->activeInHierarchy()) continue;
        Box box = Drawn(*o);
        // An empty box would pass all four checks below, as its lo is 1e9 and its hi is -1e9, and
        // would pad the count of things checked without testing anything.
        if (box.empty()) continue;
        // Veils cover the whole screen on purpose.
        if (box.hi.x - box.lo.x > 20.0f) continue;
        // A box that just touches the edge still fits. Each side has its own check, so a failure
        // tells which object leaves which screen and where.
        EXPECT_GE(box.lo.x, -half.x) << o->name << " at " << screen.x << "x" << screen.y;
        EXPECT_LE(box.hi.x, half.x) << o->name << " at " << screen.x << "x" << screen.y;
        EXPECT_GE(box.lo.y, -half.y) << o->name << " at " << screen.x << "x" << screen.y;
        EXPECT_LE(box.hi.y, half.y) << o->name << " at " << screen.x << "x" << screen.y;
        ++checked;
      }
    }
  }
  // Three screens with seven panels each must yield plenty of drawn objects; a low count means
  // that panels were not showing when they were measured.
  EXPECT_GT(checked, 300);
}

// No two buttons of a panel overlap, and every label stays on its own button.
TEST_F(MenuSceneTest, ButtonsDoNotOverlapAndTheirWordsFitOnThem) {
  SaveManager::currentPlanet = 3;
  MenuFixture f;
  // The panel has to be open when its turn comes at the end of the list, or it would have no
  // active buttons to compare.
  f.games->ShowLeaderboardUI();
  for (kel::Object* panel : {f.menus.mainMenu, f.menus.optionsMenu, f.menus.videoMenu,
                             f.menus.controlsMenu, f.menus.thanks, f.menus.leaderboard}) {
    ShowOnly(f, panel);
    std::vector<std::pair<kel::Object*, Box>> buttons;
    for (kel::Object* o : Tree(panel)) {
      if (o->tag != "Button" || !o->activeInHierarchy() || o->name == "LeaderboardBlocker")
        continue;
      // Row plates lie under their arrows on purpose: they are hover targets.
      if (o->name == "Language" || o->name == "AudioEnabler" || o->name == "MusicEnabler") continue;
      auto* v = o->Get<kel::TriggerVolume>();
      Box box;
      // The area compared is the trigger box, because that is what the pointer hits: a size of 2
      // at a scale of 0.3 reaches 0.3 to each side of the position. Anything tagged Button
      // therefore has to carry a TriggerVolume.
      glm::vec2 halfSize = v->size * 0.5f * glm::vec2(o->lossyScale());
      box.Add(glm::vec2(o->position()) - halfSize);
      box.Add(glm::vec2(o->position()) + halfSize);
      buttons.emplace_back(o, box);
      // Each word drawn on the button stays within it.
      for (kel::Object* part : Tree(o)) {
        auto* t = part->Get<kel::TextRenderer>();
        // Only parts named Label are held to the button's width, so a new word on a button needs
        // that name to be measured.
        if (!t || part->name != "Label" || !part->activeInHierarchy()) continue;
        Box words = Drawn(*part);
        EXPECT_GE(words.lo.x, box.lo.x) << o->name;
        EXPECT_LE(words.hi.x, box.hi.x) << o->name;
      }
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
      // Starting after i compares each pair once and keeps a button from being compared with
      // itself.
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const Box& a = buttons[i].second;
        const Box& b = buttons[j].second;
        // Boxes overlap only if they do so in both x and y. The comparisons are strict, so
        // neighbours may share an edge: with 0 to 1 beside 1 to 2, 1 < 1 is false and there is no
        // overlap.
        bool overlap = a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y;
        EXPECT_FALSE(overlap) << buttons[i].first->name << " and " << buttons[j].first->name;
      }
    }
  }
}

// Mean difference per channel between two pictures of the same size.
double Difference(const kel::Texture& a, const kel::Texture& b) {
  double sum = 0.0;
  // Every channel counts, alpha included, so areas that are equal in both pictures pull the mean
  // down.
  for (size_t i = 0; i < a.pixels().size(); ++i) {
    sum += std::abs(static_cast<int>(a.pixels()[i]) - static_cast<int>(b.pixels()[i]));
  }
  // Brought to the range 0 to 1: a difference of 51 in every channel gives 51 / 255 = 0.2.
  return sum / static_cast<double>(a.pixels().size()) / 255.0;
}

TEST_F(MenuSceneTest, All21PlanetsLookDifferent) {
  std::vector<kel::TexturePtr> skins = scene::planets::SkinList();
  // The list is indexed by the planet's number, so 21 planets need 22 entries and the loop starts
  // at 1.
  ASSERT_EQ(skins.size(), 22u);
  for (int a = 1; a <= PlanetCatalog::kCount; ++a) {
    ASSERT_TRUE(skins[a]);
    ASSERT_EQ(skins[a]->width(), scene::planets::kSkinPixels) << a;
    ASSERT_EQ(skins[a]->height(), scene::planets::kSkinPixels) << a;
    EXPECT_GT(scene::planets::LevelsOf(skins[a].get()).size(), 3u) << a;
    for (int b = a + 1; b <= PlanetCatalog::kCount; ++b) {
      // The 21 planets make 210 pairs. A mean difference of 0.02 is about 5 of 255 steps over the
      // whole picture, so a few changed pixels are not enough to pass.
      EXPECT_GT(Difference(*skins[a], *skins[b]), 0.02) << "planets " << a << " and " << b;
    }
  }
}

TEST_F(MenuSceneTest, TheShopShowsTheChosenPlanetItsExtrasAndItsPrice) {
  // Set before the fixture is built, and expected again below as the text of YourPoints.
  SaveManager::totalPoints = 10;
  MenuFixture f;
  kel::Object* globe = f.menus.menuPlanet->FindChild("Globe");
  kel::Object* extras = f.menus.menuPlanet->FindChild("Extras");
  kel::Object* shadow = f.menus.menuPlanet->FindChild("Shadow");
  kel::Object* title = f.menus.mainMenuPlay->FindChild("Title");
  kel::Object* points = f.menus.mainMenuPlay->FindChild("Points");
  ASSERT_TRUE(globe && extras && shadow && title && points);
  struct Case {
    int planet;
    bool owned;
  };
  // Owned and unowned planets alternate, so each case also has to undo the one before: the price
  // must go away again and the previous model must be switched off.
  for (Case c : {Case{7, true}, Case{11, false}, Case{1, true}, Case{20, false}}) {
    SaveManager::currentPlanet = c.planet;
    *SelectMenu::Ownership(c.planet) = c.owned ? 1 : 0;
    // The test writes the chosen planet and its ownership directly instead of pressing an arrow,
    // so it also raises the flags that ask the shop to refresh.
    SelectMenu::refreshPlanet = true;
    SelectMenu::refreshSpecial = true;
    f.Frames(2);
    const PlanetInfo& info = PlanetCatalog::Get(c.planet);
    auto* sprite = globe->Get<kel::SpriteRenderer>();
    EXPECT_EQ(sprite->enabled, info.globe) << c.planet;
    // A planet that does not use the globe has its sprite switched off, so the texture left on it
    // does not matter.
    if (info.globe) {
      EXPECT_EQ(sprite->texture, scene::planets::SkinList()[c.planet]) << c.planet;
    }
    for (const PlanetInfo& other : PlanetCatalog::All()) {
      // A null slot means that this number has no model and is passed over. A slot that exists
      // must be filled, and going through every planet catches a model left on by the previous
      // case.
      kel::ObjectRef* model = extras->Get<SpecialsEnable>()->ModelOf(other.number);
      if (!model) continue;
      ASSERT_TRUE(*model) << other.number;
      EXPECT_EQ((*model)->activeSelf(), other.number == c.planet)
          << c.planet << "/" << other.number;
    }
    EXPECT_EQ(shadow->activeSelf(), info.shadow) << c.planet;
    // Title and Points take turns in the same shop: an owned planet shows its title, an unowned
    // one shows its price and the player's points.
    EXPECT_EQ(title->activeSelf(), c.owned) << c.planet;
    EXPECT_EQ(points->activeSelf(), !c.owned) << c.planet;
    if (!c.owned) {
      EXPECT_EQ(f.Named("PointsNeeded")->Get<kel::TextRenderer>()->text, info.priceText);
      EXPECT_EQ(f.Named("YourPoints")->Get<kel::TextRenderer>()->text, "10");
    }
    // The label keys use two digits, so planet 7 is looked up as planet.07 and planet 11 as
    // planet.11.
    EXPECT_EQ(f.Named("PlanetName")->Get<kel::TextRenderer>()->text,
              scene::Labels::Get(std::string("planet.") + (c.planet < 10 ? "0" : "") +
                                 std::to_string(c.planet)));
  }
}

TEST_F(MenuSceneTest, TheHandOverCopyLooksLikeTheChosenPlanet) {
  SaveManager::currentPlanet = 14;
  MenuFixture f;
  ASSERT_TRUE(f.menus.mainToGameplaySpinner);
  EXPECT_TRUE(f.menus.mainToGameplaySpinner->isTemplate());
  // The template itself is only a pattern, so the look is checked on a copy, made the way the game
  // would make one.
  kel::Object& copy = f.scene.Instantiate(*f.menus.mainToGameplaySpinner, glm::vec3(0, 0.9f, 0));
  // Gives the copy's behaviours a frame to follow the chosen planet before its skin and models are
  // checked.
  f.Frames(1);
  // With equal scales the planet does not change size at the moment the copy takes over from the
  // one in the menu.
  EXPECT_EQ(copy.localScale, f.menus.menuPlanet->localScale);
  auto* globe = copy.FindChild("Globe")->Get<kel::SpriteRenderer>();
  EXPECT_TRUE(globe->enabled);
  EXPECT_EQ(globe->texture, scene::planets::SkinList()[14]);
  EXPECT_TRUE(copy.FindChild("Extras/planet14")->activeSelf());
  EXPECT_FALSE(copy.FindChild("Extras/planet07")->activeSelf());
  // These effects have to stay templates: as live objects they would already be part of the scene
  // before anything asked for them.
  for (kel::Object* effect : {f.menus.mainToGameplayParticle, f.menus.toThanksParticle,
                              f.menus.exitParticle, f.menus.buyYesParticle, f.menus.buyNoParticle,
                              f.menus.textParticle01, f.menus.textParticle02}) {
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->isTemplate()) << effect->name;
  }
}

TEST_F(MenuSceneTest, EveryLabelTheMenusShowIsInTheEnglishTable) {
  MenuFixture f;
  const scene::PoCatalog& english = scene::Labels::English();
  int labels = 0;
  // The walk includes inactive objects, so labels on panels that have not been shown yet are
  // checked too.
  f.scene.ForEachObject([&](kel::Object& o) {
    for (auto* t : o.GetAll<scene::TranslatedText>()) {
      ++labels;
      EXPECT_TRUE(english.Has(t->key)) << t->key << " on " << o.name;
    }
  });
  // Keeps the test from passing on a scene where hardly any label was found.
  EXPECT_GT(labels, 40);
  // The labels the menus pick while they run.
  for (int planet = 1; planet <= PlanetCatalog::kCount; ++planet) {
    EXPECT_TRUE(
        english.Has(std::string("planet.") + (planet < 10 ? "0" : "") + std::to_string(planet)));
  }
  // These labels have keys built from achievement ids while the game runs, so the walk above
  // cannot find them: the score achievements, the near miss and one for each of planets 2 to 15.
  std::vector<std::string_view> achievements;
  for (const auto& a : gpgs::scoreAchievements) achievements.push_back(a.id);
  achievements.push_back(gpgs::achievement_near_missed);
  for (int planet = 2; planet <= 15; ++planet)
    achievements.push_back(gpgs::PlanetAchievement(planet));
  for (std::string_view id : achievements) {
    EXPECT_TRUE(english.Has("achievement." + std::string(id))) << id;
  }
  EXPECT_TRUE(english.Has("leaderboard.no_score"));
  EXPECT_EQ(f.menus.mainPlayButtonTexts.size(), 26u);
  // The first entry is the English one; the list has 26 in all, the same length as the picture
  // lists.
  EXPECT_EQ(f.menus.mainPlayButtonTexts[0], "PLAY");
}

TEST_F(MenuSceneTest, PictureListsHaveAnEntryForEveryLanguageAndEveryVolumeStep) {
  MenuFixture f;
  for (const auto* list :
       {&f.menus.vibrateOn, &f.menus.vibrateOff, &f.menus.windowedOn, &f.menus.windowedOff,
        &f.menus.vsyncOn, &f.menus.vsyncOff, &f.menus.customizeOn, &f.menus.customizeOff,
        &f.menus.defaultsOn, &f.menus.defaultsOff, &f.menus.backOn, &f.menus.backOff}) {
    // A list shorter than the number of languages would have no picture for the last ones, so the
    // length is checked before the entries.
    ASSERT_EQ(list->size(), 26u);
    for (const auto& t : *list) EXPECT_TRUE(t);
  }
  // If on and off shared one picture, pressing the toggle would change nothing on screen.
  EXPECT_NE(f.menus.vibrateOn[0], f.menus.vibrateOff[0]);
  ASSERT_EQ(f.menus.volumeSteps.size(), 11u);
  // Eleven pictures cover the volume steps 0 to 10. Neighbours must differ, or a press of the
  // arrow would seem to have had no effect.
  for (size_t i = 1; i < 11; ++i) EXPECT_NE(f.menus.volumeSteps[i], f.menus.volumeSteps[i - 1]);
  auto* shop = f.menus.shop->Get<SelectMenu>();
  EXPECT_EQ(shop->mainPlayButtonTextures.size(), 26u);
  EXPECT_NE(shop->mainUnlockOnButtonTextures[0], shop->mainUnlockOffButtonTextures[0]);
}

class LeaderboardPanelTest : public MenuTest {
 protected:
  // A click at a world point, through the mouse as the player makes it.
  static void Click(MenuFixture& f, glm::vec3 world) {
    // Mouse events carry screen coordinates, so the world point goes through the camera at the
    // current screen size.
    glm::vec2 screen(f.scene.mainCamera()->WorldToScreenPoint(world));
    kel::InputEvent down;
    down.kind = kel::InputEvent::Kind::MouseDown;
    down.position = screen;
    kel::InputEvent up = down;
    up.kind = kel::InputEvent::Kind::MouseUp;
    // Press and release go into separate ticks, so the scene sees one frame with the button held
    // before the frame that lets it go.
    f.scene.Tick(1.0f / 60.0f, {down});
    f.scene.Tick(1.0f / 60.0f, {up});
  }
  // This child is what opens and closes; the leaderboard object above it stays active so that it
  // can notice requests.
  static kel::Object* Content(MenuFixture& f) { return f.menus.leaderboard->FindChild("Content"); }
};

TEST_F(LeaderboardPanelTest, ShowsTheBestScoreAndTheEarnedAchievementsInTheGamesOrder) {
  // The save values are set before the fixture exists, so the scene is built with them already in
  // place.
  SaveManager::gamesPlayed = 9;
  SaveManager::nearMisses = 51;
  SaveManager::planet04 = 1;
  MenuFixture f;
  f.games->ReportScore(77, std::string(gpgs::leaderboard_highestscores), nullptr);
  // Earned out of order, with one that is not the game's.
  for (std::string_view id : {gpgs::achievement_moonish, std::string_view("someone.else"),
                              gpgs::achievement_5_points, gpgs::achievement_near_missed}) {
    f.games->ReportProgress(std::string(id), 100.0, nullptr);
  }
  f.Frames(1);
  // Reporting a score and achievements must not open the panel; only a request to show it does.
  EXPECT_FALSE(Content(f)->activeSelf());
  f.games->ShowLeaderboardUI();
  f.Frames(1);
  ASSERT_TRUE(Content(f)->activeSelf());
  EXPECT_TRUE(GUIManager::disableTouch) << "the menus under the panel are locked";
  EXPECT_EQ(f.Named("Best")->Get<kel::TextRenderer>()->text, "77");
  EXPECT_EQ(f.Named("Stat-leaderboard.rounds")->FindChild("Value")->Get<kel::TextRenderer>()->text,
            "9");
  EXPECT_EQ(
      f.Named("Stat-leaderboard.near_misses")->FindChild("Value")->Get<kel::TextRenderer>()->text,
      "51");
  // Planet 4 is set above, and one more counts as owned without the test setting it, which makes
  // 2.
  EXPECT_EQ(f.Named("Stat-leaderboard.planets")->FindChild("Value")->Get<kel::TextRenderer>()->text,
            "2 / 21");
  // Four achievements were reported, but someone.else is not among the game's 23 and is left out
  // of the count.
  EXPECT_EQ(f.Named("Count")->Get<kel::TextRenderer>()->text, "3 / 23");
  // The order the rows must have, although moonish was reported first and the five points
  // achievement after it.
  const std::vector<std::string> expected = {
      scene::Labels::Get("achievement." + std::string(gpgs::achievement_5_points)),
      scene::Labels::Get("achievement." + std::string(gpgs::achievement_near_missed)),
      scene::Labels::Get("achievement." + std::string(gpgs::achievement_moonish))};
  for (int i = 0; i < scene::LeaderboardPanel::kRows; ++i) {
    // Row names count from 1 while i counts from 0, so expected[0] belongs to Row1. Rows without
    // an achievement still exist but have to be off.
    kel::Object* row = f.Named("Row" + std::to_string(i + 1));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->activeSelf(), i < 3) << i;
    if (i < 3) {
      EXPECT_EQ(row->FindChild("Name")->Get<kel::TextRenderer>()->text, expected[i]);
    }
  }
  EXPECT_FALSE(f.Named("NoAchievements")->activeSelf());
}

TEST_F(LeaderboardPanelTest, ClosesOnItsCloseButtonAndOnTheBackKeyAndUnlocksTheMenus) {
  MenuFixture f;
  f.games->ShowLeaderboardUI();
  f.Frames(1);
  ASSERT_TRUE(Content(f)->activeSelf());
  // Nothing has been reported in this test, so the panel shows its empty list notice and its text
  // for no score.
  EXPECT_TRUE(f.Named("NoAchievements")->activeSelf());
  EXPECT_EQ(f.Named("Best")->Get<kel::TextRenderer>()->text,
            scene::Labels::Get("leaderboard.no_score"));

  // A click beside the button does nothing; held for a while, the lock does not heal by itself.
  Click(f, glm::vec3(2.0f, 2.8f, 0.0f));
  // 150 frames are 2.5 s, long enough for a lock that ran out by itself to show.
  f.Frames(150);
  EXPECT_TRUE(Content(f)->activeSelf());
  EXPECT_TRUE(GUIManager::disableTouch);

  kel::Object* close = f.Named("Back");
  // Kept from before the click, since pressing may change the button's size. After closing it must
  // be back at rest, or the next opening would show it still pressed.
  const glm::vec3 rest = close->localScale;
  f.games->ShowLeaderboardUI();
  f.games->ShowLeaderboardUI();
  Click(f, close->position());
  EXPECT_FALSE(Content(f)->activeSelf());
  EXPECT_FALSE(GUIManager::disableTouch);
  EXPECT_EQ(close->localScale, rest);

  // The requests made while it was up were answered by it: it does not come back by itself.
  f.Frames(2);
  EXPECT_FALSE(Content(f)->activeSelf());

  // A new request must open the panel again: using up the earlier ones must not have stopped it
  // listening.
  f.games->ShowLeaderboardUI();
  f.Frames(1);
  ASSERT_TRUE(Content(f)->activeSelf());
  // The same event serves for press and release; only its kind changes, so both carry the Escape
  // key, one tick apart.
  kel::InputEvent escape;
  escape.kind = kel::InputEvent::Kind::KeyDown;
  escape.key = kel::KeyCode::Escape;
  f.scene.Tick(1.0f / 60.0f, {escape});
  escape.kind = kel::InputEvent::Kind::KeyUp;
  f.scene.Tick(1.0f / 60.0f, {escape});
  EXPECT_FALSE(Content(f)->activeSelf());
  EXPECT_FALSE(GUIManager::disableTouch);
}

TEST_F(LeaderboardPanelTest, WithoutTheLocalServiceItNeverShows) {
  MenuFixture f;
  // Taken away after the scene is built, so the panel has to cope with a missing service while it
  // runs. The fixture still owns the service and pumps it; only the platform no longer points to
  // it.
  f.platform.games = nullptr;
  f.Frames(3);
  EXPECT_FALSE(Content(f)->activeSelf());
  EXPECT_FALSE(GUIManager::disableTouch);
}

TEST_F(MenuSceneTest, TheEndScreenGroupHoldsShareAndLeaderboardOnce) {
  MenuFixture f;
  ASSERT_TRUE(f.menus.gameGUI);
  ASSERT_TRUE(f.menus.endScreenExtras);
  EXPECT_TRUE(f.menus.endScreenExtras->IsChildOf(*f.menus.gameGUI));
  for (kel::Object* b : {f.menus.gameplayMenuTweet, f.menus.gameplayMenuLeaders}) {
    ASSERT_TRUE(b);
    // Both buttons have to sit under the group, because switching the group is what shows and
    // hides them together.
    EXPECT_TRUE(b->IsChildOf(*f.menus.endScreenExtras)) << b->name;
  }
}

// A round screen without the arena's end-screen group: the menus make their own, which comes
// and goes with the end screen's back button.
TEST_F(MenuSceneTest, WithoutAnEndScreenGroupTheMenusMakeOneThatFollowsTheBackButton) {
  // First a scene without any round screen, where the share button must still be made; then one
  // built by hand that has a GameGUI and its back button but no group.
  MenuFixture bare(MenuFixture::Build::MenusOnly);
  EXPECT_TRUE(bare.menus.gameplayMenuTweet);
  kel::Scene scene;
  scene.time().ForceFrameTime(1.0f / 60.0f);
  kel::Object& gui = scene.Create("GameGUI");
  kel::Object& back = scene.Create("BackFromGame", &gui);
  // Switched off before the menus are built, so the group has to start hidden along with it.
  back.SetActive(false);
  scene::Menus menus = scene::BuildMenuContent(scene);
  ASSERT_TRUE(menus.endScreenExtras);
  EXPECT_EQ(menus.endScreenExtras->name, "EndScreenExtras");
  EXPECT_TRUE(menus.gameplayMenuTweet->IsChildOf(*menus.endScreenExtras));
  EXPECT_TRUE(menus.gameplayMenuLeaders->IsChildOf(*menus.endScreenExtras));
  // The group follows the back button while the scene runs, so each change below needs a tick
  // before it can be seen.
  scene.Tick(1.0f / 60.0f);
  EXPECT_FALSE(menus.endScreenExtras->activeSelf());
  back.SetActive(true);
  scene.Tick(1.0f / 60.0f);
  EXPECT_TRUE(menus.endScreenExtras->activeSelf());
  back.SetActive(false);
  scene.Tick(1.0f / 60.0f);
  EXPECT_FALSE(menus.endScreenExtras->activeSelf());
}

TEST_F(MenuSceneTest, TheSplashHoldsThenFadesAsAWholeAndGoes) {
  SaveManager::timesOpened = 1;
  MenuFixture f;
  // The reference turns false once its object is destroyed, which the last checks rely on. The
  // three pointers below do not, so they must not be used after the splash has gone.
  kel::ObjectRef splash = f.menus.splash;
  auto* veil = splash->Get<kel::SpriteRenderer>();
  auto* logo = splash->FindChild("Logo")->Get<kel::SpriteRenderer>();
  auto* studio = splash->FindChild("Studio")->Get<kel::TextRenderer>();
  splash->SetActive(true);
  // 60 frames are 1 s, well inside the hold.
  f.Frames(60);
  EXPECT_EQ(veil->color.a, 1.0f) << "opaque for its first 2 s";
  EXPECT_TRUE(GUIManager::disableTouch) << "nothing under it acts while it shows";
  f.Frames(90);  // 2.5 s: half way through the fade
  // The fade runs from 2 s to 3 s, so at 150 frames it has covered half: 1 - 0.5 = 0.5. The
  // tolerance of 0.05 allows for about three frames.
  EXPECT_NEAR(veil->color.a, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(logo->color.a, veil->color.a);
  // The studio's name is drawn at 0.9 when fully shown and fades in proportion, so at half way it
  // is near 0.45 while the veil is near 0.5.
  EXPECT_NEAR(studio->color.a, 0.9f * veil->color.a, 1e-5f);
  f.Frames(60);  // 3.5 s
  EXPECT_FALSE(splash) << "gone once clear";
  EXPECT_FALSE(GUIManager::disableTouch);
}

TEST_F(MenuSceneTest, FromTheSixthLaunchTheSplashGoesAtOnce) {
  SaveManager::timesOpened = 6;
  MenuFixture f;
  kel::ObjectRef splash = f.menus.splash;
  splash->SetActive(true);
  // Set by hand to show that the splash releases the lock even when it goes without holding or
  // fading.
  GUIManager::disableTouch = true;
  f.Frames(1);
  EXPECT_FALSE(splash);
  EXPECT_FALSE(GUIManager::disableTouch);
}

// The program's one call: the content and the menus' own behaviours, wired to it.
TEST_F(MenuSceneTest, TheProgramsSceneWiresTheScreenStateMachineAndThePointer) {
  MenuFixture f(MenuFixture::Build::Program);
  kel::Scene& scene = f.scene;
  const scene::Menus& m = f.menus;
  std::vector<GUIManager*> guis;
  scene.ForEachObject([&](kel::Object& o) {
    if (auto* g = o.Get<GUIManager>()) guis.push_back(g);
  });
  // Two state machines would move the same panels against each other, so there must be exactly one
  // before its fields are read.
  ASSERT_EQ(guis.size(), 1u);
  GUIManager& gui = *guis[0];
  // The objects are compared by identity: the state machine has to hold the very panels the
  // content built, or it would move something else.
  EXPECT_EQ(gui.mainMenu, m.mainMenu);
  EXPECT_EQ(gui.optionsMenu, m.optionsMenu);
  EXPECT_EQ(gui.videoMenu, m.videoMenu);
  EXPECT_EQ(gui.controlsMenu, m.controlsMenu);
  EXPECT_EQ(gui.gameGUI, m.gameGUI);
  EXPECT_EQ(gui.instruct, m.instruct);
  EXPECT_EQ(gui.thanks, m.thanks);
  EXPECT_EQ(gui.splash, m.splash);
  EXPECT_EQ(gui.selectArrows, m.selectArrows);
  EXPECT_EQ(gui.MainToGameplaySpinner, m.mainToGameplaySpinner);
  EXPECT_EQ(gui.MainToGameplayParticle, m.mainToGameplayParticle);
  EXPECT_EQ(gui.toThanksParticle, m.toThanksParticle);
  EXPECT_EQ(gui.exitParticle, m.exitParticle);
  EXPECT_EQ(gui.gameplayMenuLeaders, m.gameplayMenuLeaders);
  EXPECT_TRUE(gui.GameMusicPlayer);
  ASSERT_TRUE(gui.vibrateButton);
  EXPECT_EQ(gui.vibrateButton.object(), m.optionsMenuVibrate);
  EXPECT_EQ(gui.vibrateButtonOnTextures.size(), 26u);
  EXPECT_EQ(gui.vibrateButtonOffTextures.size(), 26u);
  kel::Object* input = scene.FindByName("InputManager", true);
  ASSERT_TRUE(input && input->Get<InputManager>());
  EXPECT_EQ(input->Get<InputManager>()->guiManager.get(), &gui);
  auto* spin = m.mainToGameplaySpinner->Get<MainToGameplaySpinScript>();
  ASSERT_TRUE(spin);
  // The player is compared with the template of that name, not with a live object in the scene.
  EXPECT_EQ(spin->player, scene.FindTemplate("PlayerMain"));

  // Wiring again adds nothing.
  scene::WireMenus(scene, m);
  int count = 0;
  scene.ForEachObject([&](kel::Object& o) { count += o.Get<GUIManager>() ? 1 : 0; });
  EXPECT_EQ(count, 1);
  // The spinner is a template and is checked by itself; a second script on it would be carried
  // over into every copy.
  EXPECT_EQ(m.mainToGameplaySpinner->GetAll<MainToGameplaySpinScript>().size(), 1u);
}

// The wired menus with the pointer: the splash goes, a click on the options slides them in and
// back, and a click on play flies the shop's planet up into a round.
TEST_F(MenuSceneTest, TheWiredMenusAnswerThePointer) {
  MenuFixture f(MenuFixture::Build::Program);
  kel::Scene& scene = f.scene;
  const scene::Menus& m = f.menus;
  auto run = [&](float seconds) {
    // Whole frames only: 4 s makes 240 ticks.
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) scene.Tick(1.0f / 60.0f);
  };
  auto click = [&](kel::Object* button) {
    // In a lambda this leaves only the lambda: a missing button records a failure and skips the
    // click, and the rest of the test still runs.
    ASSERT_TRUE(button);
    kel::InputEvent move;
    move.kind = kel::InputEvent::Kind::MouseMove;
    move.position = glm::vec2(scene.mainCamera()->WorldToScreenPoint(button->position()));
    kel::InputEvent down = move, up = move;
    down.kind = kel::InputEvent::Kind::MouseDown;
    up.kind = kel::InputEvent::Kind::MouseUp;
    // The pointer gets a tick of its own over the button before the press, as a real mouse would
    // reach it first.
    scene.Tick(1.0f / 60.0f, {move});
    scene.Tick(1.0f / 60.0f, {down});
    scene.Tick(1.0f / 60.0f, {up});
  };
  kel::ObjectRef splash = m.splash;
  // 4 s outlasts the splash's 2 s hold and 1 s fade. Until it has gone, touch is locked and the
  // clicks below would do nothing.
  run(4.0f);
  EXPECT_FALSE(splash) << "the first launch's splash is gone after its fade";

  click(m.mainMenuOptions);
  run(1.0f);
  EXPECT_TRUE(m.optionsMenu->activeSelf());
  // The slide has to end exactly on its target, so a panel that stops just short of it fails.
  EXPECT_EQ(m.optionsMenu->localPosition.y, 0.0f);
  EXPECT_FALSE(m.mainMenu->activeSelf());
  click(m.optionsMenuBack);
  run(1.0f);
  EXPECT_TRUE(m.mainMenu->activeSelf());
  EXPECT_EQ(m.mainMenu->localPosition.y, 0.0f);
  EXPECT_FALSE(m.optionsMenu->activeSelf());

  SaveManager::gamesPlayed = 1;  // not the first game: no tutorial
  click(m.mainMenuPlay);
  scene.Tick(1.0f / 60.0f);
  int flying = 0;
  scene.ForEachObject([&](kel::Object& o) { flying += o.name == "MainToGameplaySpinner" ? 1 : 0; });
  // Counted right after the click: one press must launch the planet a single time.
  EXPECT_EQ(flying, 1);
  // Two seconds give the planet time to finish its flight. By then the round is on, a player is in
  // the scene and the main menu has been switched off.
  run(2.0f);
  EXPECT_TRUE(Gameplay::gameOn);
  EXPECT_TRUE(scene.FindWithTag("PlayerMain"));
  EXPECT_FALSE(m.mainMenu->activeSelf());
}

}  // namespace
}  // namespace menu_test
