/*
 * Builds the leaderboard panel once, hidden, and then runs it. The script sits on a root that
 * stays active while the visible part hangs under a content object, so Update can keep asking the
 * local games service for a request while nothing is drawn. A request leads to Open, which fills
 * the prepared texts and rows and shows the content; a key or a press on the close button leads to
 * Close. While open, Update holds GUIManager::disableTouch, the flag shared with the other menus,
 * and Close releases it.
 */
#include "scene/menus/MenuKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/LocalGamesService.h"
#include "engine/Physics.h"
#include "engine/Platform.h"
#include "engine/Replay.h"
#include "engine/Scene.h"
#include "engine/TextRenderer.h"
#include "engine/TriggerVolume.h"
#include "menus/GUIManager.h"
#include "progress/PlanetCatalog.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "round/gpgs.h"
#include "scene/Labels.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/MenuArt.h"
#include "sound/AudioManager.h"

namespace scene::menukit {

namespace {
// BuildLeaderboard names the button with this and WatchButton looks it up again by it; the panel
// keeps no reference of its own to the button.
constexpr const char* kWatchButton = "WatchBestRound";
const vec3 kGreenButton(0.25f, 0.7f, 0.45f);
}  // namespace

void BuildLeaderboard(kel::Scene& scene, Menus& m) {
  kel::Object& root = PanelRoot(scene, "LeaderboardPanel", 0.0f, true);
  auto& panel = root.Add<LeaderboardPanel>();
  // Depth decides what a probe meets first. At z -3 the content's blocker lies at -2.6, in front
  // of menu buttons at kButtonZ (-1), and the close and watch buttons at -3.1 lie in front of the
  // blocker.
  kel::Object& content = Child(root, "Content", vec3(0.0f, 0.0f, -3.0f));
  panel.content = &content;

  // Whatever lies under the panel is out of the pointer's reach while it is up.
  kel::Object& blocker = Child(content, "LeaderboardBlocker", vec3(0.0f, 0.0f, 0.4f));
  // A probe that lands beside the panel's buttons returns this object, which matches neither
  // pointer test in Update, so the press does nothing.
  blocker.tag = "Button";
  blocker.Add<kel::TriggerVolume>(kel::TriggerVolume::Box(vec2(80.0f)));
  Sprite(Child(content, "Veil"), nullptr, vec2(80.0f), layer::kBoard, kel::BlendMode::Alpha,
         vec4(0.0f, 0.0f, 0.02f, 0.62f));
  const vec2 size(6.3f, 7.2f);
  Sprite(Child(content, "Panel"), art::Panel(size), size, layer::kBoard + 1);

  const int text = layer::kBoard + 3;
  GlyphSprite(content, Glyph::Trophy, vec3(0.0f, 3.0f, 0.0f), 0.44f, text, kGold);
  Label(Child(content, "Heading", vec3(0.0f, 2.52f, 0.0f)), "leaderboard.title", 0.38f, text,
        vec4(0.86f, 0.92f, 1.0f, 1.0f))
      .fitBox = vec2(5.6f, 0.0f);

  Label(Child(content, "BestLabel", vec3(0.0f, 2.0f, 0.0f)), "leaderboard.best", 0.19f, text, kSoft)
      .fitBox = vec2(5.6f, 0.0f);
  panel.bestText = &Text(Child(content, "Best", vec3(0.0f, 1.58f, 0.0f)), "0", 0.56f, text, kGold);

  struct Stat {
    const char* key;
    float x;
    kel::Ref<kel::TextRenderer>* field;
  };
  const Stat stats[] = {{"leaderboard.rounds", -1.95f, &panel.roundsText},
                        {"leaderboard.near_misses", 0.0f, &panel.nearMissesText},
                        {"leaderboard.planets", 1.95f, &panel.planetsText}};
  for (const Stat& s : stats) {
    kel::Object& tile = Child(content, std::string("Stat-") + s.key, vec3(s.x, 0.76f, 0.0f));
    Sprite(tile, menuart::RowPlate(vec2(1.8f, 0.74f)), vec2(1.8f, 0.74f), layer::kBoard + 2);
    Label(Child(tile, "Label", vec3(0.0f, 0.17f, 0.0f)), s.key, 0.15f, text, kDim).fitBox =
        vec2(1.7f, 0.3f);
    *s.field = &Text(Child(tile, "Value", vec3(0.0f, -0.12f, 0.0f)), "0", 0.28f, text, kWhite);
  }

  // The achievements header carries the name of the (inert) achievements action.
  ButtonParts header = ButtonBase(content, "Achievements", vec3(0.0f, -0.02f, 0.0f),
                                  vec2(5.7f, 0.46f), vec3(1.0f), nullptr, layer::kBoard + 2);
  GlyphSprite(*header.object, Glyph::Medal, vec3(-2.62f, 0.0f, 0.0f), 0.32f, text, kGold);
  LeftLabel(Child(*header.object, "Label", vec3(-2.38f, 0.0f, 0.0f)), "leaderboard.achievements",
            0.21f, text, 3.6f, kSoft);
  kel::Object& count = Child(*header.object, "Count", vec3(2.8f, 0.0f, 0.0f));
  panel.countText = &Text(count, "0 / 23", 0.21f, text, kGold);
  panel.countText->align = kel::TextAlign::Right;
  Sprite(Child(*header.object, "Rule", vec3(0.0f, -0.25f, 0.0f)), menuart::SoftLight(),
         vec2(5.6f, 0.04f), text - 1, kel::BlendMode::Additive, vec4(0.45f, 0.6f, 1.0f, 0.6f));

  kel::Object& empty = Child(content, "NoAchievements", vec3(0.0f, -1.2f, 0.0f));
  Label(empty, "leaderboard.none", 0.22f, text, kDim, false).fitBox = vec2(5.4f, 0.7f);
  panel.emptyText = &empty;
  for (int i = 0; i < LeaderboardPanel::kRows; ++i) {
    const int column = i / (LeaderboardPanel::kRows / 2), line = i % (LeaderboardPanel::kRows / 2);
    kel::Object& row = Child(content, "Row" + std::to_string(i + 1),
                             vec3(column == 0 ? -2.8f : 0.1f, -0.46f - 0.245f * line, 0.0f));
    GlyphSprite(row, Glyph::Check, vec3(0.1f, 0.0f, 0.0f), 0.17f, text,
                vec4(0.45f, 0.95f, 0.6f, 1.0f));
    kel::TextRenderer& t = Text(Child(row, "Name", vec3(0.27f, 0.0f, 0.0f)), "", 0.17f, text,
                                vec4(0.92f, 0.94f, 1.0f, 1.0f), false);
    t.align = kel::TextAlign::Left;
    t.fitBox = vec2(2.55f, 0.23f);
    panel.rows[static_cast<size_t>(i)] = &row;
    panel.rowTexts[static_cast<size_t>(i)] = &t;
    row.SetActive(false);
  }
  kel::Object& more = Child(content, "More", vec3(2.85f, -2.72f, 0.0f));
  panel.moreText = &Text(more, "", 0.16f, text, kDim, false);
  panel.moreText->align = kel::TextAlign::Right;

  // Kept on the panel because Update compares the object under the pointer with it. The z of -0.1
  // is not zero, so ButtonBase uses it as given instead of kButtonZ.
  panel.closeButton = Button(content, "Back", vec3(-1.45f, -3.08f, -0.1f), vec2(2.2f, 0.58f), kBlue,
                             "leaderboard.close", Glyph::Close, 0.3f, layer::kBoard + 4)
                          .object;
  // Shown while the data folder holds a best round (Open looks); the program plays it.
  const vec2 watchSize(2.9f, 0.58f);
  // The empty key and missing glyph make Button add neither words nor symbol. Both are added by
  // hand below at the places Button would use, with the words at 0.36 of the height instead of
  // 0.4.
  ButtonParts watch = Button(content, kWatchButton, vec3(1.3f, -3.08f, -0.1f), watchSize,
                             kGreenButton, "", std::nullopt, 0.3f, layer::kBoard + 4);
  GlyphSprite(*watch.object, Glyph::Play,
              vec3(watch.Local(vec2(-0.5f * watchSize.x + 0.52f * watchSize.y, 0.0f)), 0.0f),
              watch.Local(watchSize.y * 0.56f), layer::kBoard + 6);
  kel::Object& watchLabel =
      Child(*watch.object, "Label", vec3(watch.Local(vec2(0.26f * watchSize.y, 0.0f)), 0.0f));
  Label(watchLabel, "leaderboard.watch", watch.Local(watchSize.y * 0.36f), layer::kBoard + 6)
      .fitBox = watch.Local(vec2(watchSize.x - 1.2f * watchSize.y, 0.8f * watchSize.y));
  content.SetActive(false);
  m.leaderboard = &root;
}

}  // namespace scene::menukit

namespace scene {

namespace {

using namespace menukit;  // NOLINT

// The local games service behind the scene, when the program runs one.
kel::LocalGamesService* LocalService(kel::Scene& scene) {
  // Null when there is no platform, when it has no games service, or when the service is of
  // another kind, so callers test the result.
  return scene.hasPlatform() ? dynamic_cast<kel::LocalGamesService*>(scene.platform().games)
                             : nullptr;
}

// Every achievement of the game, in the order the panel lists them.
std::vector<std::string_view> AllAchievements() {
  std::vector<std::string_view> all;
  for (const auto& a : gpgs::scoreAchievements) all.push_back(a.id);
  all.push_back(gpgs::achievement_near_missed);
  for (int planet = 2; planet <= 15; ++planet) all.push_back(gpgs::PlanetAchievement(planet));
  return all;
}

kel::Object* WatchButton(kel::Object* content) {
  return content ? content->FindChild(menukit::kWatchButton) : nullptr;
}

bool BestRoundKept(kel::Scene& scene) {
  if (!scene.hasPlatform() || scene.platform().dataDir.empty()) return false;
  // The error_code overload makes a file system error read as "no best round" instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(
      std::filesystem::path(scene.platform().dataDir) / kel::Replay::kBestRoundFile, ec);
}

}  // namespace

// Reads the scores, counters and files anew on each call, so the panel shows the state at the
// moment it opens. Each reference is tested first, so a part that was not built is skipped.
void LeaderboardPanel::Open() {
  open_ = true;
  pressed_ = false;
  kel::LocalGamesService* service = LocalService(scene());
  std::optional<long> best;
  std::vector<std::string> earned;
  if (service) {
    best = service->bestScore(std::string(gpgs::leaderboard_highestscores));
    earned = service->unlockedAchievements();
  }
  if (bestText) {
    bestText->text = best ? std::to_string(*best) : Labels::Current("leaderboard.no_score");
    bestText->font = Labels::Font(SaveManager::language, true);
    bestText->fontSize = best ? 0.62f : 0.32f;
  }
  if (roundsText) roundsText->text = std::to_string(SaveManager::gamesPlayed);
  if (nearMissesText) nearMissesText->text = std::to_string(SaveManager::nearMisses);
  int owned = 0;
  for (int planet = 1; planet <= PlanetCatalog::kCount; ++planet) {
    if (int* flag = SelectMenu::Ownership(planet); flag && *flag == 1) ++owned;
  }
  if (planetsText) planetsText->text = std::to_string(owned) + " / 21";

  // Only the game's own achievements, in the game's order.
  std::vector<std::string_view> shown;
  // Walking the game's list rather than the service's gives an id one row even if earned repeats
  // it, and keeps the count from passing the total.
  for (std::string_view id : AllAchievements()) {
    if (std::find(earned.begin(), earned.end(), id) != earned.end()) shown.push_back(id);
  }
  if (countText) {
    countText->text =
        std::to_string(shown.size()) + " / " + std::to_string(AllAchievements().size());
  }
  for (int i = 0; i < kRows; ++i) {
    const bool used = i < static_cast<int>(shown.size());
    // Sets the unused rows too, so rows shown at an earlier opening go off if fewer are needed
    // now.
    if (rows[static_cast<size_t>(i)]) rows[static_cast<size_t>(i)]->SetActive(used);
    if (used && rowTexts[static_cast<size_t>(i)]) {
      kel::TextRenderer& t = *rowTexts[static_cast<size_t>(i)];
      t.text = Labels::Current("achievement." + std::string(shown[static_cast<size_t>(i)]));
      t.font = Labels::Font(SaveManager::language, false);
    }
  }
  if (emptyText) emptyText->SetActive(shown.empty());
  if (moreText) {
    // The comparison has to guard the subtraction, which is unsigned and would wrap to a huge
    // number with fewer than kRows achievements. Three more than kRows gives "+ 3".
    moreText->text = shown.size() > static_cast<size_t>(kRows)
                         ? "+ " + std::to_string(shown.size() - kRows)
                         : std::string();
  }
  if (content) content->SetActive(true);
  if (kel::Object* watch = WatchButton(content.get())) watch->SetActive(BestRoundKept(scene()));
  // Taken before a press can enlarge the button, so Update and Close have the resting scale to
  // return to.
  if (closeButton) closeScale_ = closeButton->localScale;
  GUIManager::disableTouch = true;
}

void LeaderboardPanel::Close() {
  open_ = false;
  if (content) content->SetActive(false);
  // Needed when a key closes the panel while the pointer still holds the button enlarged.
  if (closeButton) closeButton->localScale = closeScale_;
  GUIManager::disableTouch = false;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMenuClick();
}

void LeaderboardPanel::Update() {
  // While closed, the panel does nothing but ask for a request. Returning straight after Open
  // keeps a key or press of that same frame from also closing the panel.
  if (!open_) {
    if (kel::LocalGamesService* service = LocalService(scene());
        service && service->TakeLeaderboardRequest()) {
      Open();
    }
    return;
  }
  // Held every frame: the menus under the panel must not see the pointer or the keys.
  GUIManager::disableTouch = true;
  // A request while the panel is up is already answered; it must not bring it back once closed.
  if (kel::LocalGamesService* service = LocalService(scene())) service->TakeLeaderboardRequest();
  const kel::Input& input = scene().input();
  if (input.GetKeyUp("escape") || input.GetKeyDown("b") || input.GetButtonDown("B Button") ||
      input.GetKeyDown("return") || input.GetKeyDown("enter") || input.GetKeyDown("space") ||
      input.GetButtonDown("A Button")) {
    Close();
    return;
  }
  kel::Camera* camera = scene().mainCamera();
  if (!camera || !closeButton) return;
  auto onClose = [&](glm::vec2 screen) {
    glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(screen, 0.0f));
    return scene().physics().OverlapPoint(glm::vec2(world)) == closeButton.get();
  };
  bool down = input.GetMouseButtonDown(0), up = input.GetMouseButtonUp(0);
  glm::vec2 at = input.mousePosition();
  // The first finger replaces the mouse position, while its begin and end are added to the mouse's
  // own press and release.
  if (input.touchCount() > 0) {
    const kel::Touch& touch = input.GetTouch(0);
    at = touch.position;
    down = down || touch.phase == kel::TouchPhase::Began;
    up = up || touch.phase == kel::TouchPhase::Ended;
  }
  // The watch button answers the press itself: the game waits while the best round plays.
  if (kel::Object* watch = WatchButton(content.get());
      down && watch && watch->activeInHierarchy() &&
      scene().physics().OverlapPoint(glm::vec2(camera->ScreenToWorldPoint(glm::vec3(at, 0.0f)))) ==
          watch) {
    // Returning here leaves the panel open and keeps the press from reaching the close test.
    kel::BestRoundRequest::Ask();
    return;
  }
  if (down && onClose(at)) {
    pressed_ = true;
    closeButton->localScale = closeScale_ + glm::vec3(0.035f, 0.035f, 0.0f);
  }
  // Closing takes a press and a release both on the button; sliding off before letting go only
  // restores the size. A press and release seen in one frame still work, since the press is
  // handled first.
  if (up && pressed_) {
    pressed_ = false;
    closeButton->localScale = closeScale_;
    if (onClose(at)) Close();
  }
}

}  // namespace scene
